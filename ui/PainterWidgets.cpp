/*
 * Two widgets that hold display state and report input through optional callbacks. The view copies
 * the exposed part of an image it only points to, without scaling, so whoever sets that image
 * keeps it alive while the view can paint. The grid draws 256 colours from its own copy and uses
 * the same cell geometry for painting and for finding the clicked index.
 */
#include "ui/PainterWidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmora {

TPainterView::TPainterView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover every exposed pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TPainterView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (image_ && !image_->isNull())
        p.drawImage(event->rect(), *image_, event->rect());
    else
        p.fillRect(event->rect(), palette().window());
    // Whatever the surface does not cover (while a resize is under way) stays plain.
    if (image_ && (image_->width() < width() || image_->height() < height())) {
        const QRegion rest = QRegion(rect()) - QRegion(0, 0, image_->width(), image_->height());
        for (const QRect& r : rest)
            p.fillRect(r, palette().window());
    }
}

void TPainterView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize)
        onResize(width(), height());
}

void TPainterView::mousePressEvent(QMouseEvent* event) {
    if (onPress)
        onPress(event);
}
void TPainterView::mouseMoveEvent(QMouseEvent* event) {
    if (onMove)
        onMove(event);
}
void TPainterView::mouseReleaseEvent(QMouseEvent* event) {
    if (onRelease)
        onRelease(event);
}

TColourGrid::TColourGrid(QWidget* parent) : QWidget(parent) {
    // With Cell at 10 this is 161 pixels a side; the extra pixel closes the grid with a black line
    // at the right and bottom.
    setFixedSize(16 * Cell + 1, 16 * Cell + 1);
    colours_.fill(qRgb(0, 0, 0));
    setToolTip("Click: fore colour; right button: back colour. \"-\" and \"=\" step the fore "
               "colour.");
}

void TColourGrid::SetColours(const std::array<QRgb, 256>& colours) {
    colours_ = colours;
    update();
}

void TColourGrid::SetSelected(int index) {
    selected_ = std::clamp(index, 0, 255);
    update();
}

int TColourGrid::IndexAt(const QPoint& p) {
    if (p.x() < 0 || p.y() < 0 || p.x() >= 16 * Cell || p.y() >= 16 * Cell)
        return -1;
    // Point (25, 13) lies in row 1, column 2, which gives 1 * 16 + 2 = 18.
    return p.y() / Cell * 16 + p.x() / Cell;
}

QRect TColourGrid::CellRect(int index) {
    return {index % 16 * Cell, index / 16 * Cell, Cell, Cell};
}

void TColourGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    for (int i = 0; i < 256; ++i) {
        const QRect r = CellRect(i);
        // The black top and left lines are the background showing through.
        p.fillRect(r.adjusted(1, 1, 0, 0), QColor(colours_[std::size_t(i)]));
    }
    // A one-pixel pen draws one pixel beyond the rectangle's size, so the white frame covers the
    // black lines around the cell and the black frame sits just inside it.
    const QRect s = CellRect(selected_);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(s.adjusted(0, 0, 0, 0));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(s.adjusted(1, 1, -1, -1));
}

void TColourGrid::mousePressEvent(QMouseEvent* event) {
    const int i = IndexAt(event->position().toPoint());
    if (i < 0)
        return;
    if (event->button() == Qt::LeftButton) {
        // The mark follows the fore colour only; a right click leaves it where it is.
        SetSelected(i);
        if (onFore)
            onFore(i);
    } else if (event->button() == Qt::RightButton) {
        if (onBack)
            onBack(i);
    }
}

} // namespace velmora
