#pragma once
// How velmora-cli tells a reader's or writer's result: the notes and the error on standard
// error as the editor shows them, then the command's own failure line with the reason, then
// which check a malformed file failed.

#include <string>

#include "formats/FileResult.h"
#include "platform/Platform.h"

namespace velmora::cli {

// Returns result.ok; on failure `failure` ("Error Loading file: NAME") follows the result's
// own messages.
bool ReportFileResult(const FileResult& result, Platform& platform, const std::string& failure);

} // namespace velmora::cli
