// Pointer events over the panes, turned into calls of the editor's pointer router.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "ui/KeyCodes.h"
#include "ui/MainWindow.h"
#include "ui/PaneArea.h"

namespace velmora {

namespace {
// Translates Qt mouse and wheel events over the panes into PointerEvent values, passes them to
// router_ and carries out the RouterResult that comes back. The handlers for press, move, release
// and wheel share one path: MakeEvent, a router call, then ApplyRouterResult. They do nothing
// while painting_ is not set.
uint8_t Buttons(Qt::MouseButtons b) {
    uint8_t r = 0;
    if (b & Qt::LeftButton)
        r |= ButtonLeft;
    if (b & Qt::RightButton)
        r |= ButtonRight;
    if (b & Qt::MiddleButton)
        r |= ButtonMiddle;
    return r;
}

// Where the pointer cannot be placed by a program, drags stop at the screen edge instead.
bool CanPlacePointer() {
    // The prefix test also covers platform names such as "wayland-egl".
    const QString p = QGuiApplication::platformName();
    return !p.startsWith("wayland") && p != "offscreen" && p != "minimal";
}
} // namespace

PointerEvent TMainForm::MakeEvent(const QPoint& local, const QPoint& global,
                                  Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
                                  Qt::MouseButton button) const {
    PointerEvent e;
    // Shifts x from the pane area to the coordinates the router works in. With viewsLeft at 100, a
    // local x of 10 becomes 110; y needs no shift.
    e.x = local.x() + app_.editor.viewsLeft;
    e.y = local.y();
    e.button = Buttons(button);
    e.buttons = Buttons(buttons);
    e.modifiers = ModifierBits(mods);
    // Screen positions are relative to the screen's own corner: global x 2000 on a screen that
    // starts at 1920 gives 80. Without a screen, or where the pointer cannot be placed, these
    // fields keep their defaults.
    if (QScreen* s = paneArea_->screen(); s && CanPlacePointer()) {
        const QRect g = s->geometry();
        e.screenX = global.x() - g.x();
        e.screenY = global.y() - g.y();
        e.screenWidth = g.width();
        e.screenHeight = g.height();
    }
    return e;
}

// A new layout is applied first, so the later steps work with resized surfaces.
void TMainForm::ApplyRouterResult(const RouterResult& r) {
    if (r.relayout)
        ResizeSurfaces();
    if (r.repaintPainter)
        RepaintSkinPainter();
    if (!r.cursor.empty())
        paneArea_->setCursor(cursors_.Get(QString::fromStdString(r.cursor)));
    // Adds the screen's corner back, the reverse of the subtraction in MakeEvent.
    if (r.warp) {
        if (QScreen* s = paneArea_->screen()) {
            const QRect g = s->geometry();
            QCursor::setPos(s, g.x() + r.warp->screenX, g.y() + r.warp->screenY);
        }
    }
    if (r.readoutsChanged) {
        for (int i = 0; i < 3; ++i)
            readouts_[std::size_t(i)]->setText(QString::fromStdString(r.readouts[std::size_t(i)]));
    }
    // The colour is checked on every result, even when the readout texts did not change, so the
    // labels return to the normal colour once a result no longer asks for the drag colour.
    const QColor colour = r.readoutColour == ReadoutColour::Drag
                              ? QColor(Qt::red)
                              : palette().color(QPalette::WindowText);
    for (QLabel* l : readouts_) {
        QPalette p = l->palette();
        // Setting a palette makes the label update, so it is skipped when the colour is already
        // right; this runs on every pointer move.
        if (p.color(QPalette::WindowText) != colour) {
            p.setColor(QPalette::WindowText, colour);
            l->setPalette(p);
        }
    }
}

void TMainForm::PanePress(QMouseEvent* e) {
    if (!painting_)
        return;
    // Keyboard focus leaves any edit field for the panes.
    paneArea_->setFocus();
    const PointerEvent pe = MakeEvent(e->position().toPoint(), e->globalPosition().toPoint(),
                                      e->buttons(), e->modifiers(), e->button());
    ApplyRouterResult(router_.Press(pe));
}

void TMainForm::PaneMove(QMouseEvent* e) {
    if (!painting_)
        return;
    const PointerEvent pe = MakeEvent(e->position().toPoint(), e->globalPosition().toPoint(),
                                      e->buttons(), e->modifiers(), Qt::NoButton);
    ApplyRouterResult(router_.Move(pe));
}

void TMainForm::PaneRelease(QMouseEvent* e) {
    if (!painting_)
        return;
    // The released button still counts as held for the release itself.
    const PointerEvent pe = MakeEvent(e->position().toPoint(), e->globalPosition().toPoint(),
                                      e->buttons() | e->button(), e->modifiers(), e->button());
    ApplyRouterResult(router_.Release(pe));
}

void TMainForm::PaneWheel(QWheelEvent* e) {
    if (!painting_)
        return;
    PointerEvent pe = MakeEvent(e->position().toPoint(), e->globalPosition().toPoint(),
                                e->buttons(), e->modifiers(), Qt::NoButton);
    // Qt reports 120 for one notch of a common wheel. The division drops the remainder: 240 gives
    // 2, -120 gives -1, and 60 gives 0, which ends the event here.
    pe.wheelDelta = e->angleDelta().y() / 120;
    if (pe.wheelDelta == 0)
        return;
    ApplyRouterResult(router_.Wheel(pe));
}

void TMainForm::ChooseCursor(uint8_t modifiers) {
    paneArea_->setCursor(cursors_.Get(QString::fromStdString(router_.ChooseCursor(modifiers))));
}

} // namespace velmora
