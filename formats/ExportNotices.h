#pragma once
// The warnings and questions a Quake model export raises before it writes. The editor shows
// them through the platform; velmora-cli prints them and, with --strict, refuses to write.

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace velmora {

struct ExportNotice {
    enum class Kind {
        Refusal,  // nothing can be written
        Warning,  // shown, then the export goes on
        Question, // Yes goes on, No ends the export
    };
    Kind kind;
    std::string title;
    std::string text;
};

// Shows the notices in order. False when the export must end: a refusal, or No to a question.
bool ConfirmExport(const std::vector<ExportNotice>& notices, Platform& platform);

} // namespace velmora
