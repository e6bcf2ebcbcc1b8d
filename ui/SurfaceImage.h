#pragma once
// Showing an 8-bit surface: a Format_Indexed8 image over the surface's own colour table,
// rows turned top-down.

#include <QImage>

namespace velmora {

class TDIBitmap8;

QImage SurfaceToImage(const TDIBitmap8& surface);

} // namespace velmora
