/*
 * Paints a set of named mouse pointers into 32 x 32 pixmaps and hands them out by name. The
 * constructor calls Make for each entry of kNames, and Get returns the cursor at the index where
 * the name matches, so both lists must keep the same order. Most pointers are the plain arrow plus
 * a small badge at its lower right; the pencil and the dropper are drawn whole and have a hot spot
 * of their own.
 */
#include "ui/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmora {

namespace {

// The first entry is also the fallback for unknown names. A new name needs a branch in Badge or
// Make, or it shows as the plain arrow.
const QStringList kNames = {"ARROWNORM", "ARROWMINUS",  "ARROWROTATE", "ARROWSCALE",
                            "ARROWMOVE", "ARROWPAN",    "ARROWSELECT", "ARROWTRI",
                            "ARROWVERT", "ARROWORIGIN", "ARROWDRAW",   "ARROWDROPPER"};

// White inside a black line, so the shape stands out on light and dark ground alike. Pen and brush
// stay set afterwards.
void Outlined(QPainter& p, const QPainterPath& path) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// The plain arrow, tip at (0, 0), about 11 x 17 pixels.
void DrawArrow(QPainter& p) {
    // The half-pixel coordinates put the one-pixel pen on pixel centres, which keeps the upright
    // and level edges sharp under antialiasing.
    QPainterPath a;
    a.moveTo(0.5, 0.5);
    a.lineTo(0.5, 15.5);
    a.lineTo(4.5, 11.5);
    a.lineTo(7.5, 17.5);
    a.lineTo(9.5, 16.5);
    a.lineTo(6.5, 10.5);
    a.lineTo(11.5, 10.5);
    a.closeSubpath();
    Outlined(p, a);
}

// Draws the mark that tells the arrows apart, around (21, 21) and clear of the arrow. A name
// without a branch, such as ARROWNORM, adds nothing.
void Badge(QPainter& p, const QString& name) {
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    // Runs the drawing twice, 4 wide in white and then 2 wide in black, which leaves a white rim
    // of one pixel on both sides.
    auto stroke = [&p](auto draw) {
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw();
        p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw();
    };
    // DrawArrow left a white brush, which would fill the rectangle, circle and triangle below.
    p.setBrush(Qt::NoBrush);
    const QPointF c(21, 21);
    if (name == "ARROWMINUS") {
        stroke([&] { p.drawLine(QPointF(16, 21), QPointF(26, 21)); });
    } else if (name == "ARROWROTATE") {
        stroke([&] {
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // from 30 to 310 degrees, leaving a gap of 80 at the right. The two lines form an
            // arrowhead at the 30 degree end.
            p.drawArc(QRectF(15, 15, 12, 12), 30 * 16, 280 * 16);
            p.drawLine(QPointF(26, 14), QPointF(26.5, 18.5));
            p.drawLine(QPointF(26.5, 18.5), QPointF(22, 18));
        });
    } else if (name == "ARROWSCALE") {
        stroke([&] {
            p.drawRect(QRectF(15, 19, 7, 7));
            p.drawLine(QPointF(19, 22), QPointF(27, 14));
            p.drawLine(QPointF(27, 14), QPointF(23, 14));
            p.drawLine(QPointF(27, 14), QPointF(27, 18));
        });
    } else if (name == "ARROWMOVE") {
        stroke([&] {
            p.drawLine(QPointF(14, 21), QPointF(28, 21));
            p.drawLine(QPointF(21, 14), QPointF(21, 28));
            p.drawLine(QPointF(14, 21), QPointF(16.5, 18.5));
            p.drawLine(QPointF(28, 21), QPointF(25.5, 23.5));
            p.drawLine(QPointF(21, 14), QPointF(23.5, 16.5));
            p.drawLine(QPointF(21, 28), QPointF(18.5, 25.5));
        });
    } else if (name == "ARROWPAN") {
        stroke([&] {
            p.drawEllipse(c, 6, 6);
            p.drawLine(QPointF(21, 12), QPointF(21, 30));
            p.drawLine(QPointF(12, 21), QPointF(30, 21));
        });
    } else if (name == "ARROWSELECT") {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(QRectF(14.5, 14.5, 13, 11));
    } else if (name == "ARROWTRI") {
        stroke([&] {
            QPolygonF tri({QPointF(21, 13), QPointF(28, 27), QPointF(14, 27)});
            p.drawPolygon(tri);
        });
    } else if (name == "ARROWVERT") {
        stroke([&] {
            p.drawLine(QPointF(16, 21), QPointF(26, 21));
            p.drawLine(QPointF(21, 16), QPointF(21, 26));
        });
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(c, 2, 2);
    } else if (name == "ARROWORIGIN") {
        stroke([&] {
            p.drawLine(QPointF(15, 27), QPointF(28, 27));
            p.drawLine(QPointF(15, 27), QPointF(15, 14));
            p.drawLine(QPointF(15, 27), QPointF(24, 18));
        });
    }
}

QCursor Make(const QString& name) {
    QPixmap pix(32, 32);
    // A new pixmap has undefined contents until it is filled.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == "ARROWDRAW") {
        // A pencil with its point at the bottom left.
        p.translate(1, 30);
        // With the origin at the pencil's point, the x axis now runs up to the right: (25, 0)
        // lands near (18.7, 12.3). The shapes can thus be laid out flat along x.
        p.rotate(-45);
        QPainterPath body;
        body.addRect(QRectF(7, -3, 18, 6));
        Outlined(p, body);
        QPainterPath tip;
        tip.moveTo(0, 0);
        tip.lineTo(7, -3);
        tip.lineTo(7, 3);
        tip.closeSubpath();
        p.setBrush(Qt::black);
        p.drawPath(tip);
        // The hot spot equals the translated origin, so the point of the pencil does the picking;
        // change both together.
        return QCursor(pix, 1, 30);
    }
    if (name == "ARROWDROPPER") {
        p.translate(1, 30);
        p.rotate(-45);
        QPainterPath tube;
        tube.addRect(QRectF(4, -2, 14, 4));
        Outlined(p, tube);
        QPainterPath bulb;
        bulb.addRoundedRect(QRectF(18, -4.5, 9, 9), 3, 3);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::black);
        p.drawPath(bulb);
        p.setPen(QPen(Qt::black, 1.5));
        // The needle, from the hot spot at the origin to the start of the tube at 4.
        p.drawLine(QPointF(0, 0), QPointF(4, 0));
        return QCursor(pix, 1, 30);
    }
    DrawArrow(p);
    Badge(p, name);
    return QCursor(pix, 0, 0);
}

} // namespace

// Pixmaps and cursors need a running QGuiApplication, so build this object after it.
TCursors::TCursors() {
    for (const QString& n : kNames)
        cursors_.push_back(Make(n));
}

QStringList TCursors::Names() { return kNames; }

const QCursor& TCursors::Get(const QString& name) const {
    for (int i = 0; i < kNames.size(); ++i)
        if (kNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return cursors_[i];
    return cursors_[0];
}

} // namespace velmora
