#include "formats/FileReport.h"

#include "formats/ExportNotices.h"

namespace velmora {

bool ShowFileResult(const FileResult& result, Platform& platform) {
    for (const FileNote& note : result.notes)
        platform.ShowMessage(note.title, note.text);
    if (!result.ok && !result.error.empty())
        platform.ShowError(result.error);
    return result.ok;
}

std::optional<std::vector<std::string>> AnswerWriteQuestions(const WriteQuestions& questions,
                                                             Platform& platform) {
    if (!ConfirmExport(questions.notices, platform))
        return std::nullopt;
    std::vector<std::string> chosen;
    for (const FileChooser& chooser : questions.choosers) {
        auto file = platform.ChooseOpenFile(chooser);
        if (!file)
            return std::nullopt;
        chosen.push_back(std::move(*file));
    }
    return chosen;
}

} // namespace velmora
