/*
 * Lines pass through RefDrawLine, which clips the ends and lets RefWalk hand each point to a
 * callback. Triangles pass through RefTriangle, which walks two RefEdge sides down from the top
 * vertex and gives each row on the surface to RefSpan. RefSpan tests depth and writes pixels, so
 * the surface's pixel and depth buffers carry state from one call to the next. Textured kinds need
 * the surface's texture size and row offsets set beforehand, and coordinates must be finite
 * numbers.
 */
#pragma once
// Step-by-step transcriptions of the rasterizers, the references their quick routes are checked
// against: the line walk and clip stepping through every point, and the triangle edge walk and
// spans visiting every row and pixel with only a bounds test per pixel. The primitives jump
// over what lies off the surface and take fast paths where no texel can wrap; these say what
// they must still draw.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "render/Raster.h"
#include "render/Surface.h"

namespace velmora::reference {

// Steps along the longer axis and moves on the shorter one whenever the error passes the longer
// length. The start is plotted and the end is not. From (0, 0) to (4, 2) the error starts at 2,
// and the points are (0, 0), (1, 0), (2, 1) and (3, 1).
struct RefWalk {
    template <class Plot> static void Run(int64_t x, int64_t y, int64_t x2, int64_t y2, Plot plot) {
        const int64_t dx = x2 - x, dy = y2 - y;
        const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
        const int64_t xs = (dx > 0) - (dx < 0), ys = (dy > 0) - (dy < 0);
        if (adx == 0 && ady == 0)
            return;
        if (ady < adx) {
            int64_t err = adx >> 1;
            for (int64_t n = 0; n < adx; ++n) {
                plot(x, y);
                err += ady;
                x += xs;
                if (err > adx) {
                    err -= adx;
                    y += ys;
                }
            }
        } else {
            int64_t err = ady >> 1;
            for (int64_t n = 0; n < ady; ++n) {
                plot(x, y);
                err += adx;
                y += ys;
                if (err > ady) {
                    err -= ady;
                    x += xs;
                }
            }
        }
    }
};

// The clip is part of the result: moving an end to a whole pixel restarts the error term, so a
// clipped line can differ from the same line walked unclipped.
inline void RefDrawLine(TDIBitmap8& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c) {
    const int64_t W = s.width, H = s.rows;
    if ((x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H))
        return;
    // Sloped and horizontal lines run left to right, so the point left out is always the right
    // one. Vertical lines keep their direction.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2) {
        if (y1 < 0)
            y1 = 0;
        if (y2 < 0)
            y2 = 0;
        if (y1 >= H)
            y1 = H - 1;
        // The end may be H, one past the last row, because the walk leaves it out. A downward line
        // thus reaches row H - 1.
        if (y2 >= H)
            y2 = H;
    } else if (y1 == y2) {
        if (x1 < 0)
            x1 = 0;
        if (x2 < 0)
            x2 = 0;
        if (x1 >= W)
            x1 = W - 1;
        if (x2 >= W)
            x2 = W - 1;
    } else {
        // Slope and intercept come from the original ends, so later clips don't build on rounded
        // ones. Neither difference is zero here, so dividing by m is allowed.
        const double m = double(y2 - y1) / double(x2 - x1), b = double(y1) - m * double(x1);
        if (x1 < 0) {
            x1 = 0;
            y1 = int64_t(b);
        }
        if (x2 < 0) {
            x2 = 0;
            y2 = int64_t(b);
        }
        if (x1 >= W) {
            x1 = W - 1;
            y1 = int64_t(b + double(W - 1) * m);
        }
        if (x2 >= W) {
            x2 = W - 1;
            y2 = int64_t(b + double(W - 1) * m);
        }
        if (y1 < 0) {
            y1 = 0;
            x1 = int64_t(-b / m);
        }
        if (y2 < 0) {
            y2 = 0;
            x2 = int64_t(-b / m);
        }
        if (y1 >= H) {
            y1 = H - 1;
            x1 = int64_t((double(H - 1) - b) / m);
        }
        if (y2 >= H) {
            y2 = H - 1;
            x2 = int64_t((double(H - 1) - b) / m);
        }
    }
    // The bounds test stays because a clip against y can move x off the surface again.
    RefWalk::Run(x1, y1, x2, y2, [&](int64_t x, int64_t y) {
        if (x >= 0 && x < W && y >= 0 && y < H)
            *s.PixelAddress(int(x), int(y)) = c;
    });
}

// Flat and Gouraud use only the colour and may get a null texture. The others read texels; Pick
// also needs records, and Tint takes the colour as the base of its ramp.
enum class Kind { Flat, Gouraud, Textured, TexturedGouraud, Pick, Tint };

struct RefEdge {
    int from = 0, to = 0;
    int64_t n = 0;
    float sx = 0, s = 0, t = 0, z = 0, dsx = 0, ds = 0, dt = 0, dz = 0;
    int64_t i = 0, di = 0;
    // Loads the exact values of vertex a, so rounding gathered on the previous edge is dropped.
    void Start(const ScreenVertex* v[3], int a, int b) {
        from = a;
        to = b;
        // The row count is truncated: from 2.1 to 2.5 it is 0, and such an edge is skipped without
        // a row.
        n = int64_t(v[b]->sy - v[a]->sy);
        sx = v[a]->sx, s = v[a]->s, t = v[a]->t, z = v[a]->invDepth, i = v[a]->intensity;
        dsx = ds = dt = dz = 0;
        di = 0;
        if (n != 0) {
            dsx = (v[b]->sx - v[a]->sx) / float(n);
            ds = (v[b]->s - v[a]->s) / float(n);
            dt = (v[b]->t - v[a]->t) / float(n);
            dz = (v[b]->invDepth - v[a]->invDepth) / float(n);
            di = (int64_t(v[b]->intensity) - v[a]->intensity) / n;
        }
    }
};

// Float to int32 as the fills convert: toward zero, saturating (a span a fraction of a pixel
// wide can ask for a step beyond 32 bits).
inline int32_t Sat32(float f) {
    // The upper constant rounds to 2^31 as a float, so every number reaching the cast fits. NaN
    // fails both tests and must not be passed.
    return f >= 2147483647.0f ? INT32_MAX : (f <= -2147483648.0f ? INT32_MIN : int32_t(f));
}

inline int32_t Texel(const TDIBitmap8& s, int32_t u16, int32_t v16) {
    // The remainder takes the sign of u16, hence the second step: with width 4, -1 becomes -1 + 4
    // = 3, the last column.
    const int32_t col = ((u16 % s.texWidth) + s.texWidth) % s.texWidth;
    // texHeight itself is allowed, so rowOffsets needs one entry more than there are rows.
    const int32_t row = std::clamp(v16, 0, s.texHeight);
    return s.rowOffsets[std::size_t(row)] + col;
}

inline void RefSpan(Kind kind, TDIBitmap8& s, int64_t row, const RefEdge& ea, const RefEdge& eb,
                    int colour, const uint8_t* tex, int32_t* records) {
    struct End {
        float x, s, t, z;
        int32_t i;
    };
    const bool lit = kind == Kind::Gouraud || kind == Kind::TexturedGouraud;
    auto clampI = [](int64_t i) { return int32_t(std::clamp<int64_t>(i, 0, FullIntensity - 1)); };
    End a{ea.sx, ea.s, ea.t, ea.z, lit ? clampI(ea.i) : 0},
        b{eb.sx, eb.s, eb.t, eb.z, lit ? clampI(eb.i) : 0};
    const float W = float(s.width);
    uint8_t* prow = s.PixelAddress(0, int(row));
    float* zrow = s.zBuffer + row * s.pitch;
    // Tint differs from the other kinds: it leaves out the right end, draws nothing at zero width
    // and truncates texture coordinates directly instead of using 16.16.
    if (kind == Kind::Tint) {
        if (b.x < a.x)
            std::swap(a, b);
        const float dx = b.x - a.x;
        if (dx == 0)
            return;
        const float ds = (b.s - a.s) / dx, dt = (b.t - a.t) / dx, dz = (b.z - a.z) / dx;
        float ss = a.s, tt = a.t, z = a.z;
        for (int64_t x = int64_t(a.x); x < int64_t(b.x); ++x) {
            if (x >= 0 && x < s.pitch && z > zrow[x]) {
                const int32_t col = ((int32_t(ss) % s.texWidth) + s.texWidth) % s.texWidth;
                const int32_t r = std::clamp(int32_t(tt), 0, s.texHeight);
                const uint8_t* e = s.colourTable + 4 * tex[s.rowOffsets[std::size_t(r)] + col];
                // The channel average shifted by 4 gives 0 to 15 steps above the base colour.
                prow[x] = uint8_t(colour + ((e[0] + e[1] + e[2]) / 3 >> 4));
                zrow[x] = z;
            }
            ss += ds, tt += dt, z += dz;
        }
        return;
    }
    if ((a.x < 0 && b.x < 0) || (a.x >= W && b.x >= W))
        return;
    if (b.x < a.x)
        std::swap(a, b);
    const float dx = b.x - a.x;
    float ds = 0, dt = 0, dz = 0;
    int32_t di = 0;
    int64_t first, count;
    if (dx == 0) {
        if (kind == Kind::Textured)
            return;
        first = int64_t(a.x);
        count = 1;
    } else {
        ds = (b.s - a.s) / dx, dt = (b.t - a.t) / dx, dz = (b.z - a.z) / dx;
        di = Sat32(float(b.i - a.i) / dx);
        if (a.x < 0) {
            // a.x is negative, so this moves the values forward to column 0: from x = -2 with a
            // step of 1, s grows by 2. a.x is reset last because each line uses it.
            a.s -= a.x * ds, a.t -= a.x * dt, a.z -= a.x * dz;
            a.i = Sat32(float(a.i) - a.x * float(di));
            a.x = 0;
        }
        first = int64_t(a.x);
        const float e = b.x < W ? b.x : W - 1;
        // Counted from the unrounded left end: 1.9 to 3.1 gives int(1.2) + 1 = 2 pixels, columns 1
        // and 2.
        count = int64_t(e - a.x) + 1;
    }
    int32_t u = Sat32(a.s * 65536.0f), v = Sat32(a.t * 65536.0f);
    const int32_t du = Sat32(ds * 65536.0f), dv = Sat32(dt * 65536.0f);
    float z = a.z;
    int32_t i = a.i;
    for (int64_t x = first; x < first + count; ++x) {
        if (x >= 0 && x < s.width && z > zrow[x]) {
            zrow[x] = z;
            const int32_t offset =
                kind == Kind::Flat || kind == Kind::Gouraud ? 0 : Texel(s, u >> 16, v >> 16);
            switch (kind) {
            case Kind::Flat:
                prow[x] = uint8_t(colour);
                break;
            // Float rounding of a clipped end can carry the intensity to 2^30 (one column
            // past the row); the fills keep it to the last column.
            case Kind::Gouraud:
                prow[x] = s.shadeTable[std::size_t(colour * 256 + (clampI(i) >> 23))];
                break;
            case Kind::TexturedGouraud:
                prow[x] = s.shadeTable[std::size_t(tex[offset] * 256 + (clampI(i) >> 22))];
                break;
            case Kind::Pick:
                records[row * s.pitch + x] = offset;
                [[fallthrough]];
            default:
                prow[x] = tex[offset];
            }
        }
        // 32-bit fixed point wraps as the hardware's would.
        u = int32_t(uint32_t(u) + uint32_t(du)), v = int32_t(uint32_t(v) + uint32_t(dv)), z += dz;
        if (lit)
            i = int32_t(uint32_t(i) + uint32_t(di));
    }
}

inline void RefTriangle(Kind kind, TDIBitmap8& s, const ScreenVertex* v0, const ScreenVertex* v1,
                        const ScreenVertex* v2, int colour, const uint8_t* tex, int32_t* records) {
    const ScreenVertex* v[3] = {v0, v1, v2};
    int top = 0;
    // The strict comparison keeps the first of equally high vertices, which decides which edge is
    // the flat one.
    for (int k = 1; k < 3; ++k)
        if (v[k]->sy < v[top]->sy)
            top = k;
    RefEdge a, b;
    // One edge goes round the vertices forwards, the other backwards, so they meet at the bottom.
    a.Start(v, top, (top + 1) % 3);
    b.Start(v, top, (top + 2) % 3);
    int64_t row = int64_t(v[top]->sy);
    int switches = 0;
    for (;;) {
        while (a.n != 0 && b.n != 0) {
            // Rows off the surface are still stepped through, as the edge values must advance.
            if (row >= 0 && row < s.rows)
                RefSpan(kind, s, row, a, b, colour, tex, records);
            --a.n, --b.n, ++row;
            for (RefEdge* e : {&a, &b})
                e->sx += e->dsx, e->s += e->ds, e->t += e->dt, e->z += e->dz, e->i += e->di;
        }
        if (a.n == 0) {
            a.Start(v, a.to, (a.to + 1) % 3);
            ++switches;
        }
        if (b.n == 0) {
            b.Start(v, b.to, (b.to + 2) % 3);
            ++switches;
        }
        // The second switch means one side has reached the bottom. The count can jump to 3 when
        // both edges end together after a flat top, hence >=.
        if (switches >= 2)
            return;
    }
}

} // namespace velmora::reference
