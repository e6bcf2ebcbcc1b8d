/*
 * Moves a titled group of controls between its place in a side panel and a small floating window.
 * The same widget is re-parented by TearOff and Dock, and floater_ tells which state it is in. An
 * event filter on the title label turns drags and double clicks into those calls. Closing the
 * floater calls Dock and Dock closes the floater, so floater_ is cleared first to end that circle.
 * SetHome has to be called beforehand for Dock to put the group back into a layout.
 */
#include "ui/DragPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmora {

TFloaterForm::TFloaterForm(TDragPanel* panel, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), panel_(panel) {
    setWindowTitle("Floater");
    // The floater deletes itself on closing, and its children with it, so the panel must have
    // moved out by then.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The owner's menu items, so that their shortcuts also work while the floater is active.
    if (owner)
        for (QMenu* menu : owner->findChildren<QMenu*>())
            addActions(menu->actions());
}

// Gets only the keys that the focused control did not accept.
void TFloaterForm::keyPressEvent(QKeyEvent* event) {
    if (parentWidget())
        QCoreApplication::sendEvent(parentWidget(), event);
    else
        QWidget::keyPressEvent(event);
}

void TFloaterForm::keyReleaseEvent(QKeyEvent* event) {
    if (parentWidget())
        QCoreApplication::sendEvent(parentWidget(), event);
    else
        QWidget::keyReleaseEvent(event);
}

void TFloaterForm::closeEvent(QCloseEvent* event) {
    // Closing the floater puts the group back on its page rather than losing it.
    if (panel_ && panel_->floater_ == this) {
        // Dock clears floater_ first, so the close it asks for in turn does not dock again.
        panel_->Dock();
    }
    event->accept();
}

TDragPanel::TDragPanel(const QString& title, QWidget* parent) : QFrame(parent), title_(title) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 1, 2, 2);
    outer->setSpacing(1);
    titleLabel_ = new QLabel(title.isEmpty() ? QString::fromUtf8("\u2261") : title);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setToolTip("Drag out or double-click to float; double-click again to dock");
    titleLabel_->setCursor(Qt::OpenHandCursor);
    QFont f = titleLabel_->font();
    f.setBold(true);
    titleLabel_->setFont(f);
    titleLabel_->setAutoFillBackground(true);
    titleLabel_->setBackgroundRole(QPalette::Mid);
    // Only the title's events pass through eventFilter; controls in the body keep their mouse
    // input.
    titleLabel_->installEventFilter(this);
    outer->addWidget(titleLabel_);
    body_ = new QVBoxLayout;
    body_->setSpacing(1);
    body_->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(body_);
}

void TDragPanel::SetHome(QVBoxLayout* layout, int index) {
    home_ = layout;
    homeIndex_ = index;
}

void TDragPanel::TearOff(const QPoint& globalPos) {
    if (floater_)
        return;
    const QSize size = sizeHint();
    // window() must be read before the move; once the panel is inside the floater it would return
    // the floater.
    auto* floater = new TFloaterForm(this, window());
    floater_ = floater;
    if (home_)
        home_->removeWidget(this);
    floater->layout()->addWidget(this);
    // Changing its parent hides a widget, so it has to be shown again.
    show();
    floater->adjustSize();
    floater->resize(std::max(size.width(), 110), floater->sizeHint().height());
    // The pointer ends up near the title: a drop at (400, 300) puts the window at (380, 290).
    floater->move(globalPos - QPoint(20, 10));
    floater->show();
}

void TDragPanel::Dock() {
    TFloaterForm* floater = floater_;
    if (!floater)
        return;
    floater_ = nullptr;
    floater->layout()->removeWidget(this);
    if (home_) {
        // Other groups may have been torn off meanwhile: home index 3 with two items left gives 2,
        // the end.
        const int index = std::min(homeIndex_, home_->count());
        // Re-parents the panel out of the floater before the close below destroys it.
        home_->insertWidget(index, this);
    }
    show();
    if (floater->isVisible())
        floater->close();
    emit Docked();
}

bool TDragPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != titleLabel_)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            pressed_ = true;
            pressPos_ = me->globalPosition().toPoint();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (pressed_ && !floater_) {
            const QPoint g = me->globalPosition().toPoint();
            // Torn off once the pointer leaves the side panel's column.
            QWidget* column = parentWidget() ? parentWidget() : this;
            // In screen coordinates, like the pointer position it is compared with.
            const QRect area(column->mapToGlobal(QPoint(0, 0)), column->size());
            // With a start distance of 10, a drag of 25 across and 16 down counts as 41 and passes
            // the limit of 40.
            if ((g - pressPos_).manhattanLength() > QApplication::startDragDistance() * 4 &&
                !area.contains(g)) {
                // Ends this drag; the floater follows the pointer only after a new press on the
                // title.
                pressed_ = false;
                TearOff(g);
            }
        } else if (pressed_ && floater_) {
            const QPoint g = me->globalPosition().toPoint();
            floater_->move(floater_->pos() + (g - pressPos_));
            // Each move adds only the step since the last event, so the reference point moves
            // along.
            pressPos_ = g;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        return true;
    case QEvent::MouseButtonDblClick:
        // Keeps later moves from being taken for a drag of the window just made or docked.
        pressed_ = false;
        if (floater_)
            Dock();
        else
            TearOff(QCursor::pos());
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

} // namespace velmora
