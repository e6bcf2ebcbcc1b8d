/*
 * Turns results and questions into platform messages and choosers: an export passes
 * AnswerWriteQuestions before its write and ShowFileResult after it.
 */
#include "formats/FileReport.h"

#include "formats/ExportNotices.h"

namespace velmora {

bool ShowFileResult(const FileResult& result, Platform& platform) {
    for (const FileNote& note : result.notes)
        platform.ShowMessage(note.title, note.text);
    // A failure with a reason but no error text shows no error here; WithReason lets the caller's
    // own message carry that reason.
    if (!result.ok && !result.error.empty())
        platform.ShowError(result.reason.empty() ? result.error
                                                 : result.error + "\n" + result.reason);
    return result.ok;
}

std::string WithReason(const std::string& text, const FileResult& result) {
    if (result.ok || !result.error.empty() || result.reason.empty())
        return text;
    return text + "\n" + result.reason;
}

std::optional<std::vector<std::string>> AnswerWriteQuestions(const WriteQuestions& questions,
                                                             Platform& platform) {
    if (!ConfirmExport(questions.notices, platform))
        return std::nullopt;
    std::vector<std::string> chosen;
    for (const FileChooser& chooser : questions.choosers) {
        auto file = platform.ChooseOpenFile(chooser);
        // Cancelling one chooser drops the files already picked, so the writer gets one file per
        // chooser or is not called.
        if (!file)
            return std::nullopt;
        chosen.push_back(std::move(*file));
    }
    return chosen;
}

} // namespace velmora
