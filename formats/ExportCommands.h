#pragma once
// "&Export to MD2..." and "Export to MDL...": the commands the main window calls. Both share
// the export folder, store the working frame first, show the "Save Progress" display while
// writing and put the written file on the recent list.

#include <filesystem>
#include <string>
#include <vector>

#include "formats/DocumentCommands.h"
#include "formats/DocumentState.h"
#include "formats/FileResult.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"

namespace velmora {

// The dialogs, in the folder given, proposing `fileName`.
FileChooser MD2ExportDlg(const std::string& folder, const std::string& fileName);
FileChooser MDLExportDlg(const std::string& folder, const std::string& fileName);

// The name an export dialog proposes: the last file opened, with the export's extension.
std::string ProposedExportName(const std::string& lastOpened, const std::string& extension);

// What exporting the model to `file` would tell or ask first, by the file's extension (none
// for kinds without such checks).
std::vector<ExportNotice> ExportNoticesFor(const std::filesystem::path& file,
                                           const TCompleteModel& model);

// An export: its questions answered through the platform, then the write and its message.
// False when nothing was written. The MD2 export stores its skin names and clean-up back into
// the model.
bool ExportMd2(TCompleteModel& model, const std::filesystem::path& file, Platform& platform,
               const std::string& basePath, ProgressDisplay* progress);
bool ExportMdl(const TCompleteModel& model, const std::filesystem::path& file, Platform& platform,
               ProgressDisplay* progress);

class ExportCommands {
public:
    ExportCommands(DocumentState& state, DocumentCommands& documents, Platform& platform,
                   Notifier& notifier);

    // 1 when a file was written.
    int ExporttoMD2Click();
    int ExporttoMDLClick();

private:
    std::optional<std::string> ChooseTarget(bool md2);
    void Finish(const std::string& file, bool written);

    DocumentState& state_;
    DocumentCommands& documents_;
    Platform& platform_;
    Notifier& notifier_;
};

} // namespace velmora
