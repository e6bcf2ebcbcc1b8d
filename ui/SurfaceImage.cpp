#include "ui/SurfaceImage.h"

#include <QVector>

#include "render/Surface.h"

namespace velmora {

QImage SurfaceToImage(const TDIBitmap8& s) {
    if (s.width <= 0 || s.rows <= 0 || s.pixels == nullptr)
        return {};
    QImage image(s.width, s.rows, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = s.colourTable + i * 4; // blue, green, red, reserved
        table[i] = qRgb(e[2], e[1], e[0]);
    }
    image.setColorTable(table);
    // The surface keeps its top row last in memory.
    for (int y = 0; y < s.rows; ++y)
        std::memcpy(image.scanLine(y),
                    s.pixels + std::size_t(s.rows - 1 - y) * std::size_t(s.pitch),
                    std::size_t(s.width));
    return image;
}

} // namespace velmora
