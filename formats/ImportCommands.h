#pragma once
// The File menu's mesh commands over the application state: Import Append Verts and Frames,
// Frame Names from Text, Generate Header File, the ASC and 3DS frame and model exports, and
// the skin editor's skin mesh import and export. Messages, choosers, progress and questions go
// through the platform; what the windows must redo is posted through the notifier. Handlers
// return 1 when something was done.

#include <functional>
#include <optional>
#include <string>

#include "formats/DocumentState.h"
#include "formats/FrameNames.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "undo/UndoList.h"

namespace velmora {

// The dialogs.
FileChooser ImportDialog(const std::string& folder);
FileChooser ImportFrameNamesDlg(const std::string& folder);
FileChooser GenerateHeaderDlg(const std::string& folder);
FileChooser ASCExportDlg(const std::string& folder, const std::string& fileName);
FileChooser ExportDlg3DS(const std::string& folder, const std::string& fileName);
FileChooser SkinMeshImportDlg(const std::string& folder);
FileChooser SkinMeshExportDlg(const std::string& folder);

// Asks how "Export Model to ..." names its files (the "Export To" window); nullopt: Cancel.
using ExportNamingChooser = std::function<std::optional<ExportNaming>()>;

class ImportCommands {
public:
    // `undo`: the 3D editor's undo list, which takes the imports' records.
    ImportCommands(DocumentState& state, Platform& platform, Notifier& notifier, UndoList& undo);

    int ImportAppendVertsClick();
    int ImportAppendFramesClick();
    int FrameNamesfromTextClick();
    int GenerateHeaderFileClick();

    int ExportFrametoASCClick();
    int ExportModeltoASCClick(const ExportNamingChooser& chooseNaming);
    int ExportFrameto3DSClick();
    int ExportModelto3DSClick(const ExportNamingChooser& chooseNaming);

    // The skin editor's "Skin Mesh from ASC" (its record goes to `skinUndo`) and
    // "Skin Mesh to ASC...".
    int SkinMeshFromAscClick(UndoList& skinUndo);
    int SkinMeshToAscClick();

private:
    const std::string& ExportFolder() const;
    std::vector<std::string> ChooseImportFiles();
    void AfterImport(bool framesAdded);
    int ExportFrame(bool threeDs);
    int ExportModel(bool threeDs, const ExportNamingChooser& chooseNaming);
    void Post(Notification n) { notifier_.Post(n); }

    DocumentState& state_;
    Platform& platform_;
    Notifier& notifier_;
    UndoList& undo_;
};

} // namespace velmora
