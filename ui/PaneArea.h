#pragma once
// The area right of the side panel and above the bottom panel where the four panes are shown.
// It blits the panes' images and hands pointer events, in main-window client coordinates,
// to its owner.

#include <array>
#include <functional>

#include <QImage>
#include <QWidget>

namespace velmora {

class TPaneArea : public QWidget {
    Q_OBJECT
public:
    explicit TPaneArea(QWidget* parent = nullptr);

    // Images and their positions, in this widget's coordinates.
    void SetPane(int index, const QImage& image, const QPoint& at);
    void ClearPanes();

    std::function<void()> onPaint; // before the images are drawn: render what is due
    std::function<void(QMouseEvent*)> onPress, onMove, onRelease;
    std::function<void(QWheelEvent*)> onWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::array<QImage, 4> images_;
    std::array<QPoint, 4> positions_;
};

} // namespace velmora
