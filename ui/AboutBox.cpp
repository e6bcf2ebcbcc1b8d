#include "ui/AboutBox.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

static QPixmap DrawAboutPicture() {
    QPixmap pix(360, 200);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(40, 30, 20));
    sky.setColorAt(1, QColor(120, 70, 30));
    p.fillRect(pix.rect(), sky);
    // A wire-frame pyramid as the emblem.
    p.setPen(QPen(QColor(230, 190, 120), 2));
    const QPointF apex(80, 40), a(40, 150), b(100, 165), c(130, 135);
    p.drawLine(apex, a);
    p.drawLine(apex, b);
    p.drawLine(apex, c);
    p.drawLine(a, b);
    p.drawLine(b, c);
    p.setPen(QPen(QColor(230, 190, 120, 110), 1, Qt::DashLine));
    p.drawLine(a, c);
    QFont title("Sans Serif", 28, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(250, 230, 190));
    p.drawText(QRect(150, 50, 200, 50), Qt::AlignLeft | Qt::AlignVCenter, "Velmora");
    QFont small("Sans Serif", 10);
    p.setFont(small);
    p.drawText(QRect(152, 100, 198, 20), Qt::AlignLeft, "MDL and MD2 models, made for modders");
    p.drawText(QRect(152, 122, 200, 20), Qt::AlignLeft, TAboutBox::VersionText());
    p.setPen(QColor(250, 230, 190, 150));
    p.drawText(QRect(0, 175, 350, 20), Qt::AlignRight, "Click to close");
    p.setPen(QColor(0, 0, 0));
    p.drawRect(pix.rect().adjusted(0, 0, -1, -1));
    return pix;
}

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), picture_(DrawAboutPicture()) {
    setFixedSize(picture_.size());
    setModal(true);
}

void TAboutBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void TAboutBox::mousePressEvent(QMouseEvent*) { accept(); }

} // namespace velmora
