#pragma once
// Drawing primitives that write into a TDIBitmap8: clipped 2D lines, rectangles and polygons,
// a filled polygon, a depth-tested 3D line and six depth-tested triangle fills.
// Colours are palette indices (the low 8 bits are used). Nothing here ever touches memory
// outside the surface's buffers, whatever the coordinates.

#include <cstdint>
#include <limits>

namespace velmora {

class TDIBitmap8;

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Vertex of the triangle fills; callers fill only the fields the chosen fill reads.
struct ScreenVertex {
    float s = 0;           // texel column, 0..texWidth
    float t = 0;           // texel row, 0..texHeight
    float sx = 0;          // screen x in pixels
    float sy = 0;          // screen y in pixels, down
    float invDepth = 0;    // 1 / distance; larger is nearer
    int32_t intensity = 0; // 2^30 = full light
};

inline constexpr int32_t FullIntensity = 1 << 30;

// The rows [first, end) a primitive may write, the whole surface by default. A primitive drawn
// band by band writes exactly the pixels, depths and records it writes when drawn whole, so
// bands of one surface can be drawn on different threads.
struct RowBand {
    int32_t first = 0;
    int32_t end = std::numeric_limits<int32_t>::max();
    bool Contains(int64_t row) const { return row >= first && row < end; }
};

void DrawLine(TDIBitmap8& surface, int x1, int y1, int x2, int y2, int colour,
              const RowBand& band = {});
void DrawRect(TDIBitmap8& surface, int x1, int y1, int x2, int y2, int colour,
              const RowBand& band = {});
void DrawPolygon(TDIBitmap8& surface, const ScreenPoint* points, int n, int colour,
                 const RowBand& band = {});
void FillPolygon(TDIBitmap8& surface, const ScreenPoint* points, int n, int colour,
                 const RowBand& band = {});
void DrawLine3D(TDIBitmap8& surface, int x1, int y1, float invDepth1, int x2, int y2,
                float invDepth2, int colour, const RowBand& band = {});

void FillTriangleFlat(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                      const ScreenVertex* v2, int colour, const RowBand& band = {});
// `colour` selects the shade-table row.
void FillTriangleGouraud(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                         const ScreenVertex* v2, int colour, const RowBand& band = {});
// `texture` holds texWidth x texHeight bytes (see TDIBitmap8::SetTexture).
void FillTriangleTextured(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                          const ScreenVertex* v2, const uint8_t* texture, const RowBand& band = {});
void FillTriangleTexturedGouraud(TDIBitmap8& surface, const ScreenVertex* v0,
                                 const ScreenVertex* v1, const ScreenVertex* v2,
                                 const uint8_t* texture, const RowBand& band = {});
// Selected faces: a 16-step ramp from `base` by the texel's brightness.
void FillTriangleTint(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                      const ScreenVertex* v2, const uint8_t* texture, int base,
                      const RowBand& band = {});
// As FillTriangleTextured; every pixel written also stores the texel's offset in the skin
// into `texelRecords` (pitch x rows entries, laid out like zBuffer).
void FillTrianglePick(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                      const ScreenVertex* v2, const uint8_t* texture, int32_t* texelRecords,
                      const RowBand& band = {});

} // namespace velmora
