#pragma once
// The skin painter's own widgets: the view that shows its surface and forwards the pointer,
// and the 16 x 16 colour list.

#include <array>
#include <functional>

#include <QImage>
#include <QWidget>

namespace velmora {

class TPainterView : public QWidget {
    Q_OBJECT
public:
    explicit TPainterView(QWidget* parent = nullptr);
    void SetImage(const QImage* image) { image_ = image; }

    std::function<void(QMouseEvent*)> onPress, onMove, onRelease;
    std::function<void(int, int)> onResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* image_ = nullptr;
};

// 256 cells, index = row x 16 + column, each its colour with black top and left lines. A click
// chooses the fore colour, a right-button press the back colour.
class TColourGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int Cell = 10;
    explicit TColourGrid(QWidget* parent = nullptr);
    void SetColours(const std::array<QRgb, 256>& colours);
    void SetSelected(int index);
    int Selected() const { return selected_; }
    // The index under a point of the widget, or -1.
    static int IndexAt(const QPoint& p);
    static QRect CellRect(int index);

    std::function<void(int)> onFore, onBack;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::array<QRgb, 256> colours_{};
    int selected_ = 0;
};

} // namespace velmora
