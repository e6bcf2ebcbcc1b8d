/*
 * Carries an export from the menu click to the written file. ChooseTarget settles the folder, the
 * proposed name and the target, then marks the platform busy; ExportMd2 or ExportMdl puts the
 * questions, writes and shows the result; Finish records the file and ends the busy state. Once
 * ChooseTarget has returned a file, Finish must therefore run whether or not the write succeeded.
 * A cancelled dialog returns before the busy state, the folder or the model is touched.
 */
#include "formats/ExportCommands.h"

#include <algorithm>
#include <cctype>

#include "formats/FileReport.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"

namespace velmora {

namespace {
// The result keeps its dot, so "a.md2" gives ".MD2". Taking each character as unsigned char keeps
// std::toupper defined for bytes from 128 up.
std::string UpperExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

FileChooser ExportDlg(const char* title, const char* ext, const char* filter,
                      const std::string& folder, const std::string& fileName) {
    FileChooser c;
    c.title = title;
    c.defaultExt = ext;
    c.filter = filter;
    c.initialFolder = folder;
    c.fileName = fileName;
    c.overwritePrompt = true;
    return c;
}
} // namespace

FileChooser MD2ExportDlg(const std::string& folder, const std::string& fileName) {
    return ExportDlg("Export to MD2 File...", "MD2", "Quake Model Files (*.MD2)|*.MD2", folder,
                     fileName);
}

FileChooser MDLExportDlg(const std::string& folder, const std::string& fileName) {
    return ExportDlg("Export to MDL File...", "MDL", "Quake Model Files (*.MDL)|*.MDL", folder,
                     fileName);
}

std::string ProposedExportName(const std::string& lastOpened, const std::string& extension) {
    // An empty path would otherwise gain the extension and be proposed as a bare ".md2".
    if (lastOpened.empty())
        return {};
    std::filesystem::path p(lastOpened);
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    // The comparison ignores case, so "ogre.MD2" keeps its spelling while "ogre.aqm" becomes
    // "ogre.md2".
    if (UpperExtension(p) != upper)
        p.replace_extension(extension);
    return p.string();
}

std::vector<ExportNotice> ExportNoticesFor(const std::filesystem::path& file,
                                           const TCompleteModel& model) {
    const std::string ext = UpperExtension(file);
    if (ext == ".MD2")
        return Md2ExportNotices(model);
    if (ext == ".MDL")
        return MdlExportNotices(model);
    return {};
}

bool ExportMd2(TCompleteModel& model, const std::filesystem::path& file, Platform& platform,
               const std::string& basePath, ProgressDisplay* progress) {
    // An ended export gives no value at all, whereas an export without choosers gives an empty
    // vector and goes on to the write.
    const auto skinFiles = AnswerWriteQuestions(Md2ExportQuestions(model, basePath), platform);
    if (!skinFiles)
        return false;
    return ShowFileResult(WriteMd2(model, file, *skinFiles, basePath, progress), platform);
}

bool ExportMdl(const TCompleteModel& model, const std::filesystem::path& file, Platform& platform,
               ProgressDisplay* progress) {
    // No choosers are passed, so only the presence of an answer counts, not its contents.
    if (!AnswerWriteQuestions({MdlExportNotices(model), {}}, platform))
        return false;
    return ShowFileResult(WriteMdl(model, file, progress), platform);
}

ExportCommands::ExportCommands(DocumentState& state, DocumentCommands& documents,
                               Platform& platform, Notifier& notifier)
    : state_(state), documents_(documents), platform_(platform), notifier_(notifier) {}

std::optional<std::string> ExportCommands::ChooseTarget(bool md2) {
    const std::string& folder =
        state_.lastExportFolder.empty() ? state_.basePath : state_.lastExportFolder;
    const std::string proposed =
        ProposedExportName(state_.exportDefaultName, md2 ? ".md2" : ".mdl");
    const FileChooser dlg = md2 ? MD2ExportDlg(folder, proposed) : MDLExportDlg(folder, proposed);
    auto chosen = platform_.ChooseSaveFile(dlg);
    if (!chosen)
        return std::nullopt;
    platform_.SetBusy(true);
    // Remembered as soon as a target is chosen, so the next export dialog starts there even if
    // this write fails.
    state_.lastExportFolder = std::filesystem::path(*chosen).parent_path().string();
    // Must come before the write, which is handed state_.document itself.
    state_.document.StoreWorkingVerts(state_.currentFrame);
    return chosen;
}

void ExportCommands::Finish(const std::string& file, bool written) {
    // A file that was not written is no recent file.
    if (written)
        documents_.AddRecentFile(file);
    platform_.SetBusy(false);
}

int ExportCommands::ExporttoMD2Click() {
    const auto file = ChooseTarget(true);
    if (!file)
        return 0;
    bool written;
    {
        // The inner scope ends the progress display's life before the repaint is posted and the
        // busy state is cleared.
        auto progress = platform_.ShowProgress("Save Progress", "Current Frame:");
        written = ExportMd2(state_.document, *file, platform_, state_.basePath, progress.get());
    }
    if (written) // the clean-up may have moved skin vertices
        notifier_.Post(Notification::RepaintViews);
    Finish(*file, written);
    return written ? 1 : 0;
}

int ExportCommands::ExporttoMDLClick() {
    const auto file = ChooseTarget(false);
    if (!file)
        return 0;
    bool written;
    {
        auto progress = platform_.ShowProgress("Save Progress", "Current Frame:");
        written = ExportMdl(state_.document, *file, platform_, progress.get());
    }
    Finish(*file, written);
    return written ? 1 : 0;
}

} // namespace velmora
