/*
 * Each paint calls onPaint first, which is the owner's chance to supply fresh images through
 * SetPane, then fills the ground and draws the images that are not null. Mouse and wheel handlers
 * only forward to their callbacks, and an unset callback does nothing.
 */
#include "ui/PaneArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace velmora {

TPaneArea::TPaneArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void TPaneArea::SetPane(int index, const QImage& image, const QPoint& at) {
    images_[std::size_t(index)] = image;
    positions_[std::size_t(index)] = at;
}

void TPaneArea::ClearPanes() {
    for (auto& i : images_)
        i = QImage();
}

void TPaneArea::paintEvent(QPaintEvent*) {
    if (onPaint)
        onPaint();
    QPainter p(this);
    // Uncovered parts (before the first show, or while a pane is empty) stay neutral.
    p.fillRect(rect(), palette().color(QPalette::Dark));
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (!images_[i].isNull())
            p.drawImage(positions_[i], images_[i]);
}

void TPaneArea::mousePressEvent(QMouseEvent* e) {
    if (onPress)
        onPress(e);
}
// Qt sends the second press of a quick pair as a double click, so without this the owner would
// miss that press.
void TPaneArea::mouseDoubleClickEvent(QMouseEvent* e) {
    if (onPress)
        onPress(e);
}
void TPaneArea::mouseMoveEvent(QMouseEvent* e) {
    if (onMove)
        onMove(e);
}
void TPaneArea::mouseReleaseEvent(QMouseEvent* e) {
    if (onRelease)
        onRelease(e);
}
void TPaneArea::wheelEvent(QWheelEvent* e) {
    if (onWheel)
        onWheel(e);
}

} // namespace velmora
