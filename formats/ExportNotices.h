#pragma once
// The warnings and questions a Quake model export raises before it writes, answered through
// the platform; velmora-cli prints them instead and, with --strict, refuses to write.

#include <vector>

#include "formats/FileResult.h"
#include "platform/Platform.h"

namespace velmora {

// Shows the notices in order. False when the export must end: a refusal, or No to a question.
bool ConfirmExport(const std::vector<ExportNotice>& notices, Platform& platform);

} // namespace velmora
