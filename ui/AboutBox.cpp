/*
 * Paints the about picture into a pixmap once, when the dialog is built, and afterwards only
 * copies it to the window. The dialog takes its fixed size from the picture, which is itself sized
 * from the measured text. It has no frame or title bar, so a mouse click is what closes it.
 */
#include "ui/AboutBox.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

static QPixmap DrawAboutPicture() {
    // The picture grows with its text, so that no line is cut whatever the fonts.
    const QFont title("Sans Serif", 28, QFont::Bold);
    const QFont small("Sans Serif", 10);
    const QString line1 = "MDL and MD2 models, made for modders";
    const QString line2 = TAboutBox::VersionText();
    const QFontMetrics tm(title), sm(small);
    const int textLeft = 152, lineHeight = sm.height() + 2;
    const int textWidth = std::max({tm.horizontalAdvance("Velmora"), sm.horizontalAdvance(line1),
                                    sm.horizontalAdvance(line2)});
    const int titleHeight = std::max(50, tm.height());
    const int line1Top = 50 + titleHeight;
    // The width of 360 holds while the widest text is at most 196 pixels, as 152 + 196 + 12 = 360;
    // beyond that the box widens.
    const int width = std::max(360, textLeft + textWidth + 12);
    // Room for two text lines, one line for the closing hint and 8 pixels, which leave at least 4
    // above the hint and 4 below it.
    const int height = std::max(200, line1Top + 2 * lineHeight + lineHeight + 8);
    QPixmap pix(width, height);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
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
    // The far edge of the base, dashed and half transparent as if seen through the faces.
    p.setPen(QPen(QColor(230, 190, 120, 110), 1, Qt::DashLine));
    p.drawLine(a, c);
    p.setFont(title);
    p.setPen(QColor(250, 230, 190));
    p.drawText(QRect(textLeft - 2, 50, width - textLeft, titleHeight),
               Qt::AlignLeft | Qt::AlignVCenter, "Velmora");
    p.setFont(small);
    p.drawText(QRect(textLeft, line1Top, width - textLeft, lineHeight), Qt::AlignLeft, line1);
    p.drawText(QRect(textLeft, line1Top + lineHeight, width - textLeft, lineHeight), Qt::AlignLeft,
               line2);
    p.setPen(QColor(250, 230, 190, 150));
    p.drawText(QRect(0, height - lineHeight - 4, width - 10, lineHeight), Qt::AlignRight,
               "Click to close");
    p.setPen(QColor(0, 0, 0));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle shrinks by one to keep its right and bottom edges in the picture.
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

// Any mouse button will do, as the event is not looked at.
void TAboutBox::mousePressEvent(QMouseEvent*) { accept(); }

} // namespace velmora
