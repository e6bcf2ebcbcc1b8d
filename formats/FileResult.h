#pragma once
// What a reader or writer hands back instead of talking to the user: success, the message of a
// failure, the notes to show in order, and (for exports) the questions to answer before the
// write. The document commands show them through the platform (formats/FileReport.h).

#include <string>
#include <utility>
#include <vector>

#include "platform/FileChooser.h"

namespace velmora {

// One message box: its title and its text.
struct FileNote {
    std::string title;
    std::string text;
};

struct FileResult {
    bool ok = false;
    // The failure's message, shown titled "Error"; empty when the failure has none of its own
    // (the caller's "Error Loading file: ..." then stands alone).
    std::string error;
    // Shown in order, before the error: skins that could not be loaded, and the like.
    std::vector<FileNote> notes;
    // A reader that loads skins with a palette loaded at least one (MD2: skin 0's palette is
    // then the one to show the document through).
    bool skinPaletteLoaded = false;

    explicit operator bool() const { return ok; }

    static FileResult Success() { return FileResult{true, {}, {}, false}; }
    static FileResult Failure(std::string message = {}) {
        return FileResult{false, std::move(message), {}, false};
    }
};

// What an export must tell or ask before it writes.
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

// The questions of an export, answered in order before the write: the notices first, then one
// file per chooser (the answers go to the writer in the choosers' order). A refusal, No or a
// cancelled chooser ends the export.
struct WriteQuestions {
    std::vector<ExportNotice> notices;
    std::vector<FileChooser> choosers;
};

} // namespace velmora
