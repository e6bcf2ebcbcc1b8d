#pragma once
// What a reader or writer hands back instead of talking to the user: success, the message of a
// failure, the notes to show in order, and (for exports) the questions to answer before the
// write. The document commands show them through the platform (formats/FileReport.h).

#include <string>
#include <system_error>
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
    // Why the file could not be opened, read or written, in the system's words ("Permission
    // denied", "No space left on device"): the second line of the failure's message.
    std::string reason;
    // Which check a malformed file failed ("triangle 12 names vertex 900 of 324"), for
    // velmora-cli; the editor shows the message alone.
    std::string detail;
    // Shown in order, before the error: skins that could not be loaded, and the like.
    std::vector<FileNote> notes;
    // A reader that loads skins with a palette loaded at least one (MD2: skin 0's palette is
    // then the one to show the document through).
    bool skinPaletteLoaded = false;

    explicit operator bool() const { return ok; }

    static FileResult Success() { return FileResult{true, {}, {}, {}, {}, false}; }
    static FileResult Failure(std::string message = {}) {
        return FileResult{false, std::move(message), {}, {}, {}, false};
    }
    // A file that cannot be opened, read or written, and why; `message` is the failure's own
    // (a reader has none: the caller's "Error Loading file: ..." carries the reason).
    static FileResult SystemError(const std::error_code& why, std::string message = {}) {
        return FileResult{false, std::move(message), why ? why.message() : std::string(), {}, {},
                          false};
    }
    // A file that opens but is not what its kind promises.
    static FileResult Malformed(std::string message, std::string check) {
        return FileResult{false, std::move(message), {}, std::move(check), {}, false};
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
