// The main window's side of the skin painter: the window, the input it paints with, and the
// notifications it follows.

#include <QAction>

#include "render/ColourScheme.h"
#include "ui/MainWindow.h"
#include "ui/PaneArea.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"

namespace velmora {

void TMainForm::BuildSkinPainter() {
    skinPainter_ = new TSkinPainterForm(app_, this);
    skinPainter_->gatherInput = [this] {
        PainterInput in;
        in.model = &app_.Model();
        in.skinIndex = app_.document.currentSkin; // the skin editor's current skin
        in.camera = &app_.view;
        in.drawBackfaces = menus_.drawBackfaces3D;
        in.showOrigin = menus_.showOrigin;
        in.backgroundColour = scheme_.Colour(ColourEntry::Background3D);
        in.originColour = scheme_.Colour(ColourEntry::Origin);
        // Until start-up has loaded the tables nothing is drawn.
        in.busy = !painting_;
        return in;
    };
    skinPainter_->updateMainView = [this] { UpdateCameraFromPainter(); };
    skinPainter_->showMainWindow = [this] {
        show();
        raise();
        activateWindow();
    };
    skinPainter_->showSkinEditor = [this] { SkinsClick(); };
    skinPainter_->repaintSkinEditor = [this] { skinEdit_->Redraw(); };
    // The skin editor's "Skin &Painter...", and its skin changes (another current skin, an
    // imported image, an edited mapping) reach the painter too.
    skinEdit_->showPainter = [this] { SkinPainterClick(); };
    skinEdit_->skinChanged = [this, before = std::move(skinEdit_->skinChanged)] {
        if (before)
            before();
        RepaintSkinPainter();
    };

    auto connect = [this](Notification what, std::function<void()> handler) {
        app_.notifier.Connect(what, [token = alive_, h = std::move(handler)] {
            if (*token)
                h();
        });
    };
    connect(Notification::PainterTablesReady, [this] { skinPainter_->PainterTablesReady(); });
    // Anything that changes the document, its skins or the camera redraws the painter.
    for (Notification n : {Notification::RepaintViews, Notification::ReloadSkin,
                           Notification::SkinSizeChanged, Notification::DocumentReplaced})
        connect(n, [this] { RepaintSkinPainter(); });

    if (QAction* item = Action("&View/Skin &Painter...")) {
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, this, [this] { SkinPainterClick(); });
    }
}

void TMainForm::SkinPainterClick() {
    skinPainter_->show();
    skinPainter_->raise();
    skinPainter_->activateWindow();
}

void TMainForm::RepaintSkinPainter() {
    if (skinPainter_)
        skinPainter_->RequestRepaint();
}

void TMainForm::UpdateCameraFromPainter() {
    RequestCameraOnly(app_.view);
    RequestRepaint();
    // Shown at once, so the model in the camera pane follows the brush.
    paneArea_->repaint();
}

} // namespace velmora
