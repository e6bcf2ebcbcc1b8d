#pragma once
// The about box: a borderless picture with the version; a click closes it.

#include <QDialog>
#include <QPixmap>

namespace velmora {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    static QString VersionText() { return "v0.91"; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace velmora
