// The main window's mesh commands: Import Append Verts and Frames, Frame Names from Text,
// Generate Header File and the ASC and 3DS exports. The commands do the work and post what
// the window must redo; this wires the menu items to them.
#include <QAction>
#include <QSpinBox>

#include "formats/ImportCommands.h"
#include "ui/ExportTypeForm.h"
#include "ui/MainWindow.h"
#include "ui/SkinEditForm.h"

namespace velmora {

void TMainForm::WireImportMenu() {
    exportType_ = new TExportTypeForm(this);
    imports_ = std::make_unique<ImportCommands>(app_.document, app_.platform, app_.notifier,
                                                app_.mainUndo);
    const auto wireAction = [this](QAction* a, std::function<void()> handler) {
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [handler] { handler(); });
    };
    const auto wire = [this, wireAction](const char* path, std::function<void()> handler) {
        wireAction(Action(path), std::move(handler));
    };
    const auto naming = [this] { return exportType_->Choose(); };
    wire("&File/&Import/Import Append &Verts...", [this] {
        if (imports_->ImportAppendVertsClick())
            AfterImport();
    });
    wire("&File/&Import/Import Append &Frames...", [this] {
        if (imports_->ImportAppendFramesClick())
            AfterImport();
    });
    wire("&File/&Import/Frame Names from &Text...",
         [this] { imports_->FrameNamesfromTextClick(); });
    wire("&Tools/Generate &Header File...", [this] { imports_->GenerateHeaderFileClick(); });
    wire("&File/&Export/Export Frame to ASC...", [this] { imports_->ExportFrametoASCClick(); });
    wire("&File/&Export/Export Model to ASC...",
         [this, naming] { imports_->ExportModeltoASCClick(naming); });
    wire("&File/&Export/Export Frame to 3DS...", [this] { imports_->ExportFrameto3DSClick(); });
    wire("&File/&Export/Export Model to 3DS...",
         [this, naming] { imports_->ExportModelto3DSClick(naming); });
    // The skin editor's skin mesh pair; its undo list takes the import's record.
    if (skinEdit_) {
        wireAction(skinEdit_->Action("&File/Import/Skin Mesh from ASC"),
                   [this] { imports_->SkinMeshFromAscClick(app_.skinUndo); });
        wireAction(skinEdit_->Action("&File/Export/Skin Mesh to ASC..."),
                   [this] { imports_->SkinMeshToAscClick(); });
    }
}

void TMainForm::AfterImport() {
    // The animation range keeps its positions inside the new frame range.
    const int last = std::max(0, app_.Model().num_frames - 1);
    animFrom_->setMaximum(last);
    animTo_->setMaximum(last);
    RefreshStatusCounts();
}

} // namespace velmora
