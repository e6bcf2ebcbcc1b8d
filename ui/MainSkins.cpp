// The main window's side of the skin editor: creating it hidden, "S&kins...", the two sync
// items kept in agreement, and the camera pane following the skin editor's current skin.

#include <QAction>
#include <QSignalBlocker>
#include <QToolButton>

#include "render/ViewState.h"
#include "skin/SkinManagement.h"
#include "ui/MainWindow.h"
#include "ui/SkinEditForm.h"

namespace velmora {

void TMainForm::BuildSkinEditor() {
    skinEdit_ = new TSkinEditForm(app_, cursors_, this);
    SkinEditor& editor = skinEdit_->Editor();
    editor.scheme = &scheme_;
    skinEdit_->showMainWindow = [this] {
        show();
        raise();
        activateWindow();
    };
    skinEdit_->mainPanes = [this] {
        RequestAllPanes(app_.view);
        RequestRepaint();
    };
    skinEdit_->skinChanged = [this] {
        const TCompleteModel& m = app_.Model();
        const int skin = app_.document.currentSkin;
        if (!IsSkinSlotUsed(m, skin))
            return;
        // The camera pane shows the current skin through that skin's palette.
        TDIBitmap8& cam = surfaces_[std::size_t(int(ViewPane::CameraView))];
        const auto& palette = m.skinPalettes[std::size_t(skin)];
        if (palette != cam.rgbPalette &&
            std::any_of(palette.begin(), palette.end(), [](uint8_t b) { return b != 0; }))
            cam.SetPalette(palette, false);
        if (menus_.mode3D == RenderMode::Textured || menus_.mode3D == RenderMode::TexturedGouraud) {
            RequestCameraOnly(app_.view);
            RequestRepaint();
        }
    };
    QAction* mainSync = Action("&Options/Sync S&kin Selection");
    skinEdit_->syncToggled = [mainSync](bool on) {
        const QSignalBlocker block(mainSync);
        mainSync->setChecked(on);
    };
    if (mainSync)
        connect(mainSync, &QAction::toggled, skinEdit_, [this](bool on) {
            skinEdit_->SetSyncChecked(on);
            skinEdit_->Redraw();
        });
    // "&Get Position from Model..." follows the 3D select mode as soon as it changes.
    for (const char* caption : {"Vertex", "Face", "Bones"})
        if (QToolButton* b = Button(caption))
            connect(b, &QToolButton::clicked, skinEdit_,
                    [this] { skinEdit_->RefreshGetPositionItem(); });
}

void TMainForm::SkinsClick() {
    skinEdit_->show();
    skinEdit_->raise();
    skinEdit_->activateWindow();
}

} // namespace velmora
