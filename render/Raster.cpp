#include "render/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "render/Surface.h"

namespace velmora {

namespace {

// Off-surface stretches shorter than this are stepped through one step at a time, exactly as
// drawing them would accumulate; longer ones (only absurd coordinates make them) are jumped.
constexpr int64_t kExactSkip = int64_t(1) << 16;
constexpr int64_t kBig = int64_t(1) << 62;

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
int64_t Trunc64(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= double(kBig))
        return kBig;
    if (v <= -double(kBig))
        return -kBig;
    return int64_t(v);
}

int32_t Trunc32(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The same truncation for a float, taking the plain conversion whenever the value is known
// to fit; the others (out of range, NaN) go through the saturating one.
inline int32_t Trunc32(float v) {
    if (v < 2147483648.0f && v > -2147483648.0f)
        return int32_t(v);
    return Trunc32(double(v));
}

int Sign(int64_t v) { return (v > 0) - (v < 0); }

bool Drawable(const TDIBitmap8& s) { return s.pixels && s.width > 0 && s.rows > 0; }

// The Bresenham walk of the line primitives, with the position at any step available in
// closed form, so that the stretch of the walk that lies on the surface can be found without
// stepping through the rest.
struct LineWalk {
    int64_t x0 = 0, y0 = 0;
    int64_t xs = 0, ys = 0; // step directions
    int64_t major = 0;      // steps taken: |dx| for x-major walks, |dy| otherwise
    int64_t minor = 0;      // the other axis' length
    bool xMajor = true;

    LineWalk(int64_t x1, int64_t y1, int64_t x2, int64_t y2) : x0(x1), y0(y1) {
        const int64_t dx = x2 - x1, dy = y2 - y1;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        xs = Sign(dx);
        ys = Sign(dy);
        xMajor = ady < adx;
        major = xMajor ? adx : ady;
        minor = xMajor ? ady : adx;
    }

    // Number of minor-axis steps taken before step n.
    int64_t MinorSteps(int64_t n) const {
        if (Narrow(n)) {
            // Every term below 2^62: the same quotient without 128-bit arithmetic.
            const int64_t s = (major >> 1) + n * minor;
            return s > 0 ? (s - 1) / major : 0;
        }
        const __int128 s = __int128(major >> 1) + __int128(n) * minor;
        return s > 0 ? int64_t((s - 1) / major) : 0;
    }
    int64_t Err(int64_t n) const {
        if (Narrow(n))
            return (major >> 1) + n * minor - MinorSteps(n) * major;
        return int64_t(__int128(major >> 1) + __int128(n) * minor -
                       __int128(MinorSteps(n)) * major);
    }
    bool Narrow(int64_t n) const {
        constexpr int64_t limit = int64_t(1) << 31;
        return major < limit && minor < limit && n >= 0 && n < limit;
    }
    int64_t X(int64_t n) const { return x0 + xs * (xMajor ? n : MinorSteps(n)); }
    int64_t Y(int64_t n) const { return y0 + ys * (xMajor ? MinorSteps(n) : n); }
};

// First n in [lo, hi) for which pred holds, pred being false then true; hi when none.
template <class Pred> int64_t FirstTrue(int64_t lo, int64_t hi, Pred pred) {
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Steps [first, last) of the walk whose coordinate f(n) (monotone, moving in direction dir)
// lies in [lo, limit).
template <class F>
std::pair<int64_t, int64_t> InsideSteps(int64_t count, int64_t dir, int64_t lo, int64_t limit,
                                        F f) {
    if (dir > 0)
        return {FirstTrue(0, count, [&](int64_t n) { return f(n) >= lo; }),
                FirstTrue(0, count, [&](int64_t n) { return f(n) >= limit; })};
    if (dir < 0)
        return {FirstTrue(0, count, [&](int64_t n) { return f(n) < limit; }),
                FirstTrue(0, count, [&](int64_t n) { return f(n) < lo; })};
    const int64_t v = f(0);
    return v >= lo && v < limit ? std::pair<int64_t, int64_t>{0, count}
                                : std::pair<int64_t, int64_t>{0, 0};
}
template <class F>
std::pair<int64_t, int64_t> InsideSteps(int64_t count, int64_t dir, int64_t limit, F f) {
    return InsideSteps(count, dir, 0, limit, f);
}

// The rows of a band that lie on a surface of H rows.
std::pair<int64_t, int64_t> BandRows(const RowBand& band, int64_t H) {
    return {std::max<int64_t>(band.first, 0), std::min<int64_t>(band.end, H)};
}

struct NoStart {
    void operator()(int64_t) const {}
};

// Visits the steps of the walk that fall on a W x H area and on the band's rows, in order:
// plot(x, y, n). start(n) is told first the first step on the area, band or not.
template <class Plot, class Start = NoStart>
void WalkInside(const LineWalk& w, int64_t W, int64_t H, const RowBand& band, Plot&& plot,
                Start&& start = {}) {
    const int64_t count = w.major;
    if (count == 0)
        return;
    int64_t first = 0, last = count;
    // The walk moves monotonically on both axes, so when its first and last steps lie on the
    // area every step does, and nothing needs searching.
    const int64_t minorEnd = w.MinorSteps(count - 1);
    const int64_t xEnd = w.x0 + w.xs * (w.xMajor ? count - 1 : minorEnd);
    const int64_t yEnd = w.y0 + w.ys * (w.xMajor ? minorEnd : count - 1);
    const bool allInside = w.x0 >= 0 && w.x0 < W && w.y0 >= 0 && w.y0 < H && xEnd >= 0 &&
                           xEnd < W && yEnd >= 0 && yEnd < H;
    if (!allInside) {
        const auto xr = InsideSteps(count, w.xs, W, [&](int64_t n) { return w.X(n); });
        const auto yr = InsideSteps(count, w.ys, H, [&](int64_t n) { return w.Y(n); });
        first = std::max(xr.first, yr.first);
        last = std::min(xr.second, yr.second);
        if (first >= last)
            return;
    }
    start(first);
    const auto [bandLo, bandHi] = BandRows(band, H);
    if (bandLo > 0 || bandHi < H) {
        // Positions, errors and steps are known in closed form at any step, so the band's
        // stretch starts exactly where the whole walk would be there.
        const auto br = InsideSteps(count, w.ys, bandLo, bandHi, [&](int64_t n) { return w.Y(n); });
        first = std::max(first, br.first);
        last = std::min(last, br.second);
        if (first >= last)
            return;
    }
    // At step 0 no minor step has been taken and the error is its starting value.
    int64_t x = w.x0, y = w.y0, err = w.major >> 1;
    if (first != 0) {
        x = w.X(first);
        y = w.Y(first);
        err = w.Err(first);
    }
    for (int64_t n = first; n < last; ++n) {
        plot(x, y, n);
        err += w.minor;
        if (w.xMajor) {
            x += w.xs;
            if (err > w.major) {
                err -= w.major;
                y += w.ys;
            }
        } else {
            y += w.ys;
            if (err > w.major) {
                err -= w.major;
                x += w.xs;
            }
        }
    }
}

bool Rejected(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t W, int64_t H) {
    return (x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H);
}

} // namespace

void DrawLine(TDIBitmap8& surface, int ix1, int iy1, int ix2, int iy2, int colour,
              const RowBand& band) {
    if (!Drawable(surface))
        return;
    const int64_t W = surface.width, H = surface.rows;
    int64_t x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
    if (Rejected(x1, y1, x2, y2, W, H))
        return;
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
    } else if (x1 < 0 || x2 < 0 || x1 >= W || x2 >= W || y1 < 0 || y2 < 0 || y1 >= H || y2 >= H) {
        // Only a line with an end off the surface needs its slope and intercept.
        const double m = double(y2 - y1) / double(x2 - x1);
        const double b = double(y1) - m * double(x1);
        if (x1 < 0) {
            x1 = 0;
            y1 = Trunc64(b);
        }
        if (x2 < 0) {
            x2 = 0;
            y2 = Trunc64(b);
        }
        if (x1 >= W) {
            x1 = W - 1;
            y1 = Trunc64(b + double(W - 1) * m);
        }
        if (x2 >= W) {
            x2 = W - 1;
            y2 = Trunc64(b + double(W - 1) * m);
        }
        if (y1 < 0) {
            y1 = 0;
            x1 = Trunc64(-b / m);
        }
        if (y2 < 0) {
            y2 = 0;
            x2 = Trunc64(-b / m);
        }
        if (y1 >= H) {
            y1 = H - 1;
            x1 = Trunc64((double(H - 1) - b) / m);
        }
        if (y2 >= H) {
            y2 = H - 1;
            x2 = Trunc64((double(H - 1) - b) / m);
        }
    }
    const uint8_t c = uint8_t(colour & 0xFF);
    // Rows are bottom-up: the top row is the last in memory. Held in locals, as a byte store
    // could otherwise be taken to change the surface's own fields.
    uint8_t* const top = surface.PixelAddress(0, 0);
    const int64_t pitch = surface.pitch;
    WalkInside(LineWalk(x1, y1, x2, y2), W, H, band,
               [&](int64_t x, int64_t y, int64_t) { top[x - y * pitch] = c; });
}

void DrawRect(TDIBitmap8& surface, int x1, int y1, int x2, int y2, int colour,
              const RowBand& band) {
    DrawLine(surface, x1, y1, x2, y1, colour, band);
    DrawLine(surface, x1, y1, x1, y2, colour, band);
    DrawLine(surface, x2, y1, x2, y2, colour, band);
    DrawLine(surface, x1, y2, x2, y2, colour, band);
}

void DrawPolygon(TDIBitmap8& surface, const ScreenPoint* points, int n, int colour,
                 const RowBand& band) {
    if (!points || n <= 0)
        return;
    for (int i = n - 1; i >= 1; --i)
        DrawLine(surface, points[i].x, points[i].y, points[i - 1].x, points[i - 1].y, colour, band);
    DrawLine(surface, points[0].x, points[0].y, points[n - 1].x, points[n - 1].y, colour, band);
}

void FillPolygon(TDIBitmap8& surface, const ScreenPoint* points, int n, int colour,
                 const RowBand& band) {
    if (!Drawable(surface) || !points || n <= 0)
        return;
    const int64_t H = surface.rows, pitch = surface.pitch;
    int64_t ymin = points[0].y, ymax = points[0].y;
    for (int i = 1; i < n; ++i) {
        ymin = std::min<int64_t>(ymin, points[i].y);
        ymax = std::max<int64_t>(ymax, points[i].y);
    }
    if (ymin < 0)
        ymin = 0;
    if (ymin >= H)
        ymin = H - 1;
    if (ymax < 0)
        ymin = 0;
    if (ymax >= H)
        ymax = H - 1;
    const int64_t rowCount = ymax - ymin;
    if (rowCount <= 0)
        return;
    std::vector<int64_t> left(std::size_t(rowCount), pitch), right(std::size_t(rowCount), 0);
    // Only whether a point lies left of column 0 or right of the last column matters once the
    // ends are clamped, so visited columns are kept to [-1, pitch].
    auto visit = [&](int64_t x, int64_t y) {
        const std::size_t r = std::size_t(y - ymin);
        x = std::clamp<int64_t>(x, -1, pitch);
        left[r] = std::min(left[r], x);
        right[r] = std::max(right[r], x);
    };
    for (int i = 0; i < n; ++i) {
        const ScreenPoint& a = points[i];
        const ScreenPoint& b = points[i + 1 < n ? i + 1 : 0];
        const LineWalk w(a.x, a.y, b.x, b.y);
        const int64_t count = w.major;
        if (count == 0)
            continue;
        auto rowOf = [&](int64_t s) { return w.Y(s) - ymin; };
        const auto range = InsideSteps(count, w.ys, rowCount, rowOf);
        if (w.xMajor) {
            // Many steps can share a row: take each row's first and last step.
            for (int64_t s = range.first; s < range.second;) {
                const int64_t y = w.Y(s);
                const int64_t end =
                    FirstTrue(s, range.second, [&](int64_t k) { return w.Y(k) != y; });
                visit(w.X(s), y);
                visit(w.X(end - 1), y);
                s = end;
            }
        } else {
            for (int64_t s = range.first; s < range.second; ++s)
                visit(w.X(s), w.Y(s));
        }
    }
    const uint8_t c = uint8_t(colour & 0xFF);
    for (int64_t r = 0; r < rowCount; ++r) {
        if (!band.Contains(ymin + r))
            continue;
        const int64_t l = std::max<int64_t>(left[std::size_t(r)], 0);
        const int64_t rt = std::min<int64_t>(right[std::size_t(r)], pitch - 1);
        if (rt <= l)
            continue;
        uint8_t* row = surface.PixelAddress(0, int(ymin + r));
        std::fill(row + l + 1, row + rt + 1, c);
    }
}

void DrawLine3D(TDIBitmap8& surface, int ix1, int iy1, float invDepth1, int ix2, int iy2,
                float invDepth2, int colour, const RowBand& band) {
    if (!Drawable(surface) || !surface.zBuffer)
        return;
    const int64_t W = surface.width, H = surface.rows;
    if (Rejected(ix1, iy1, ix2, iy2, W, H))
        return;
    const LineWalk w(ix1, iy1, ix2, iy2);
    if (w.major == 0)
        return;
    const float dz = (invDepth2 - invDepth1) / float(w.major);
    const uint8_t c = uint8_t(colour & 0xFF);
    float z = invDepth1;
    int64_t at = 0; // the step z belongs to
    uint8_t* const top = surface.PixelAddress(0, 0);
    float* const depths = surface.zBuffer;
    const int64_t pitch = surface.pitch;
    // The depth is stepped from the first step on the surface, however far into the line a
    // band starts.
    auto start = [&](int64_t n) {
        if (n - at > kExactSkip) {
            z = float(double(invDepth1) + double(n) * double(dz));
            at = n;
        }
        for (; at < n; ++at)
            z += dz;
    };
    WalkInside(
        w, W, H, band,
        [&](int64_t x, int64_t y, int64_t n) {
            for (; at < n; ++at)
                z += dz;
            float& depth = depths[y * pitch + x];
            if (z > depth) {
                depth = z;
                top[x - y * pitch] = c;
            }
        },
        start);
}

// ---------------------------------------------------------------------------------------
// Triangles

namespace {

enum class Fill { Flat, Gouraud, Textured, TexturedGouraud, Pick };

struct Edge {
    int from = 0, to = 0;
    int64_t count = 0;
    float sx = 0, s = 0, t = 0, z = 0;
    int64_t i = 0;
    float dsx = 0, ds = 0, dt = 0, dz = 0;
    int64_t di = 0;

    // kTex and kLit say whether the fill reads the texel coordinates and the intensity; the
    // others are left alone.
    template <bool kTex, bool kLit> void Start(const ScreenVertex* const v[3], int a, int b) {
        from = a;
        to = b;
        const ScreenVertex& p = *v[a];
        const ScreenVertex& q = *v[b];
        count = Trunc64(double(q.sy - p.sy));
        sx = p.sx;
        s = p.s;
        t = p.t;
        z = p.invDepth;
        i = p.intensity;
        dsx = ds = dt = dz = 0;
        di = 0;
        if (count != 0) {
            const float n = float(count);
            dsx = (q.sx - p.sx) / n;
            if constexpr (kTex) {
                ds = (q.s - p.s) / n;
                dt = (q.t - p.t) / n;
            }
            dz = (q.invDepth - p.invDepth) / n;
            if constexpr (kLit)
                di = (int64_t(q.intensity) - int64_t(p.intensity)) / count;
        }
    }
    template <bool kTex, bool kLit> void Step() {
        sx += dsx;
        if constexpr (kTex) {
            s += ds;
            t += dt;
        }
        z += dz;
        if constexpr (kLit)
            i += di;
    }
    template <bool kTex, bool kLit> void Skip(int64_t k) {
        if (k <= kExactSkip) {
            for (int64_t j = 0; j < k; ++j)
                Step<kTex, kLit>();
            return;
        }
        sx = float(double(sx) + double(k) * double(dsx));
        if constexpr (kTex) {
            s = float(double(s) + double(k) * double(ds));
            t = float(double(t) + double(k) * double(dt));
        }
        z = float(double(z) + double(k) * double(dz));
        if constexpr (kLit)
            i += k * di;
    }
};

bool Finite(const ScreenVertex& v, bool textured) {
    return std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.invDepth) &&
           (!textured || (std::isfinite(v.s) && std::isfinite(v.t)));
}

// The shared set-up and edge walk of every fill; span(row, edgeA, edgeB) draws one row.
template <bool kTex, bool kLit, class Span>
void WalkTriangle(const TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                  const ScreenVertex* v2, const RowBand& band, Span&& span) {
    constexpr bool textured = kTex;
    if (!Drawable(surface) || !surface.zBuffer || !v0 || !v1 || !v2)
        return;
    const ScreenVertex* const v[3] = {v0, v1, v2};
    for (const ScreenVertex* p : v)
        if (!Finite(*p, textured))
            return;
    int top = 0, bottom = 0;
    for (int k = 1; k < 3; ++k) {
        if (v[k]->sy < v[top]->sy)
            top = k;
        if (v[k]->sy > v[bottom]->sy)
            bottom = k;
    }
    const int64_t H = surface.rows;
    const auto [bandLo, bandHi] = BandRows(band, H);
    // Rows are drawn from the top vertex's row down, no further than its distance to the
    // bottom one (give or take the rounding of the edges' row counts): a triangle wholly
    // outside the band has nothing to do here.
    if (bandLo >= bandHi || double(v[top]->sy) >= double(bandHi) + 1 ||
        double(v[bottom]->sy) + 8 < double(bandLo))
        return;
    auto next = [](int k) { return k == 2 ? 0 : k + 1; };
    auto prev = [](int k) { return k == 0 ? 2 : k - 1; };
    Edge a, b;
    a.Start<kTex, kLit>(v, top, next(top));
    b.Start<kTex, kLit>(v, top, prev(top));
    int64_t row = Trunc64(double(v[top]->sy));
    int switches = 0;
    for (;;) {
        while (a.count != 0 && b.count != 0) {
            // A negative count never reaches 0: the rows left are those of the other edge.
            const int64_t left = a.count < 0 ? (b.count < 0 ? -1 : b.count)
                                             : (b.count < 0 ? a.count : std::min(a.count, b.count));
            if (left < 0 || row >= bandHi)
                return;
            if (row < 0) {
                const int64_t k = std::min(left, -row);
                a.Skip<kTex, kLit>(k);
                b.Skip<kTex, kLit>(k);
                a.count -= k;
                b.count -= k;
                row += k;
                continue;
            }
            if (row < bandLo) {
                // Rows above the band are stepped one by one, as drawing them would.
                const int64_t k = std::min(left, bandLo - row);
                for (int64_t j = 0; j < k; ++j) {
                    a.Step<kTex, kLit>();
                    b.Step<kTex, kLit>();
                }
                a.count -= k;
                b.count -= k;
                row += k;
                continue;
            }
            // The rows until an edge ends or the band does, without the tests per row.
            const int64_t rows = std::min(left, bandHi - row);
            for (int64_t k = 0; k < rows; ++k) {
                span(row, a, b);
                ++row;
                a.Step<kTex, kLit>();
                b.Step<kTex, kLit>();
            }
            a.count -= rows;
            b.count -= rows;
        }
        if (a.count == 0) {
            a.Start<kTex, kLit>(v, a.to, next(a.to));
            ++switches;
        }
        if (b.count == 0) {
            b.Start<kTex, kLit>(v, b.to, prev(b.to));
            ++switches;
        }
        if (switches >= 2)
            return;
    }
}

int32_t ClampIntensity(int64_t i) { return int32_t(std::clamp<int64_t>(i, 0, FullIntensity - 1)); }

struct SpanEnd {
    float x, s, t, z;
    int32_t i;
};

// Non-negative remainder.
inline int32_t Wrap(int32_t v, int32_t m) {
    const int32_t r = v % m;
    return r < 0 ? r + m : r;
}

// How a textured span finds its texels: columns and rows known to stay inside the texture;
// columns that wrap, followed from pixel to pixel, and clamped rows; or the full remainder.
enum class Texels { Inside, Stepped, Remainder };

// What the spans of one triangle read and write, copied out of the surface once: a byte store
// may alias anything whose address is known, so the surface's own fields would be read again
// after every pixel written.
struct SpanTarget {
    int64_t width = 0;
    float W = 0;
    int64_t pitch = 0;
    uint8_t* top = nullptr;     // the top row's pixels; each row below starts `pitch` lower
    float* depths = nullptr;    // top-down
    int32_t* records = nullptr; // laid out like depths; may be null
    const uint8_t* shade = nullptr;
    const uint8_t* texture = nullptr;
    const int32_t* offsets = nullptr;
    int32_t tw = 0, th = 0;
    // 16.16 coordinates in [0, limit) give a column or row inside the texture with no
    // wrapping or clamping, and stay within 32 bits.
    int64_t uLimit = 0, vLimit = 0;

    SpanTarget(TDIBitmap8& s, const uint8_t* tex, int32_t* recs)
        : width(s.width), W(float(s.width)), pitch(s.pitch),
          top(s.pixels && s.rows > 0 ? s.PixelAddress(0, 0) : nullptr), depths(s.zBuffer),
          records(recs), shade(s.shadeTable.data()), texture(tex), offsets(s.rowOffsets.data()),
          tw(s.texWidth), th(s.texHeight),
          uLimit(std::min<int64_t>(int64_t(s.texWidth) << 16, int64_t(1) << 31)),
          vLimit(std::min<int64_t>((int64_t(s.texHeight) + 1) << 16, int64_t(1) << 31)) {}
};

template <Fill kind>
void DrawSpan(const SpanTarget& target, int64_t row, const Edge& ea, const Edge& eb, int colour) {
    constexpr bool kTextured =
        kind == Fill::Textured || kind == Fill::TexturedGouraud || kind == Fill::Pick;
    constexpr bool kLit = kind == Fill::Gouraud || kind == Fill::TexturedGouraud;
    const float W = target.W;
    SpanEnd p1{ea.sx, ea.s, ea.t, ea.z, 0}, p2{eb.sx, eb.s, eb.t, eb.z, 0};
    if constexpr (kLit) {
        p1.i = ClampIntensity(ea.i);
        p2.i = ClampIntensity(eb.i);
    }
    if (!std::isfinite(p1.x) || !std::isfinite(p2.x))
        return;
    if ((p1.x < 0 && p2.x < 0) || (p1.x >= W && p2.x >= W))
        return;
    if (p2.x < p1.x)
        std::swap(p1, p2);
    const float dx = p2.x - p1.x;
    float ds = 0, dt = 0, dz = 0;
    int32_t di = 0;
    int64_t count = 1;
    int64_t first = 0;
    // From here p1.x lies in [0, W) (a span wholly off either side has been refused and p1.x
    // is the smaller end), and so do the ends below: plain conversions truncate them exactly.
    if (dx == 0) {
        if constexpr (kind == Fill::Textured)
            return;
        first = int64_t(p1.x);
    } else {
        if constexpr (kTextured) {
            ds = (p2.s - p1.s) / dx;
            dt = (p2.t - p1.t) / dx;
        }
        dz = (p2.z - p1.z) / dx;
        if constexpr (kLit)
            di = Trunc32(float(p2.i - p1.i) / dx);
        if (p1.x < 0) {
            if constexpr (kTextured) {
                p1.s -= p1.x * ds;
                p1.t -= p1.x * dt;
            }
            p1.z -= p1.x * dz;
            if constexpr (kLit)
                p1.i = Trunc32(float(p1.i) - p1.x * float(di));
            p1.x = 0;
        }
        first = int64_t(p1.x);
        const float e = p2.x < W ? p2.x : W - 1;
        count = int64_t(e - p1.x) + 1; // e - p1.x lies in (-1, W)
    }
    // Rounding must never carry a span past the surface.
    first = std::clamp<int64_t>(first, 0, target.width - 1);
    count = std::min<int64_t>(count, target.width - first);
    if (count <= 0)
        return;

    // The loops below run an index from -count up to 0 over pointers to the span's end.
    const int64_t end = first + count;
    uint8_t* const prow = target.top - row * target.pitch + end;
    float* const zrow = target.depths + row * target.pitch + end;
    const float z0 = p1.z;

    const int32_t i0 = p1.i;
    bool clampI = false;
    if constexpr (kLit) {
        const int64_t iLast = int64_t(i0) + (count - 1) * int64_t(di);
        clampI = i0 < 0 || i0 >= FullIntensity || iLast < 0 || iLast >= FullIntensity;
    }

    if constexpr (!kTextured) {
        const uint8_t c = uint8_t(colour & 0xFF);
        const uint8_t* const shadeRow = target.shade + 256 * c;
        auto run = [&]<bool kClamp>() {
            uint8_t* const pixels = prow;
            float* const depths = zrow;
            float z = z0;
            int32_t i = i0;
            for (int64_t x = -count; x != 0; ++x) {
                if (z > depths[x]) {
                    depths[x] = z;
                    if constexpr (kind == Fill::Flat)
                        pixels[x] = c;
                    else
                        pixels[x] = shadeRow[(kClamp ? ClampIntensity(i) : i) >> 23];
                }
                z += dz;
                if constexpr (kLit)
                    i = int32_t(uint32_t(i) + uint32_t(di));
            }
        };
        if (clampI)
            run.template operator()<kLit>();
        else
            run.template operator()<false>();
    } else {
        const int32_t tw = target.tw, th = target.th;
        // 32-bit fixed point that wraps like the hardware would; the texel is then clamped.
        const uint32_t u0 = uint32_t(Trunc32(p1.s * 65536.0f));
        const uint32_t v0 = uint32_t(Trunc32(p1.t * 65536.0f));
        const uint32_t du = uint32_t(Trunc32(ds * 65536.0f));
        const uint32_t dv = uint32_t(Trunc32(dt * 65536.0f));
        // A coordinate's first and last values along the span, as 64-bit sums.
        const int64_t uFirst = int32_t(u0), vFirst = int32_t(v0);
        const int64_t uLast = uFirst + (count - 1) * int64_t(int32_t(du));
        const int64_t vLast = vFirst + (count - 1) * int64_t(int32_t(dv));
        // Whether every value lies in [0, limit): no wrapping or clamping, and within 32 bits.
        // The values move linearly, so the ends tell; a negative one wraps to a huge unsigned.
        const auto inside = [](int64_t a, int64_t b, int64_t limit) {
            return uint64_t(a) < uint64_t(limit) && uint64_t(b) < uint64_t(limit);
        };
        Texels mode = Texels::Remainder;
        if (inside(uFirst, uLast, target.uLimit) && inside(vFirst, vLast, target.vLimit)) {
            mode = Texels::Inside;
        } else {
            // Columns move by (du >> 16) or one more per pixel while u does not wrap around
            // 32 bits; a move of no more than the width needs at most one correction.
            const int32_t move = int32_t(du) >> 16;
            if (uLast >= std::numeric_limits<int32_t>::min() &&
                uLast <= std::numeric_limits<int32_t>::max() && move >= -tw && move < tw)
                mode = Texels::Stepped;
        }
        int32_t* const rrow = kind == Fill::Pick && target.records
                                  ? target.records + row * target.pitch + end
                                  : nullptr;
        // One loop per case, so that the common one (no wrapping, no clamping) carries no tests.
        auto run = [&]<Texels kTexels, bool kClamp, bool kRecords>() {
            // Everything the loop touches in locals of its own.
            uint8_t* const pixels = prow;
            float* const depths = zrow;
            int32_t* const recs = rrow;
            const uint8_t* const tex = target.texture;
            const int32_t* const offsets = target.offsets;
            const uint8_t* const shade = target.shade;
            float z = z0;
            int32_t i = i0;
            // What a pixel that passes the depth test gets, whichever way its texel was found.
            const auto put = [&](int64_t x, int64_t offset) {
                const uint8_t texel = tex[offset];
                depths[x] = z;
                if constexpr (kind == Fill::TexturedGouraud)
                    pixels[x] = shade[std::size_t(texel) * 256 +
                                      std::size_t((kClamp ? ClampIntensity(i) : i) >> 22)];
                else
                    pixels[x] = texel;
                if constexpr (kRecords)
                    recs[x] = int32_t(offset);
            };
            if constexpr (kTexels == Texels::Inside) {
                // Every coordinate lies in [0, 2^31): 64-bit sums give the 32-bit ones' values
                // and index without widening.
                int64_t u = int32_t(u0), vv = int32_t(v0);
                const int64_t du64 = int32_t(du), dv64 = int32_t(dv);
                for (int64_t x = -count; x != 0; ++x) {
                    if (z > depths[x])
                        put(x, offsets[vv >> 16] + (u >> 16));
                    u += du64;
                    vv += dv64;
                    z += dz;
                    if constexpr (kLit)
                        i = int32_t(uint32_t(i) + uint32_t(di));
                }
                return;
            }
            uint32_t u = u0, vv = v0;
            int32_t column = int32_t(u) >> 16;
            int32_t wrapped = kTexels == Texels::Stepped ? Wrap(column, tw) : 0;
            for (int64_t x = -count; x != 0; ++x) {
                if (z > depths[x]) {
                    int32_t col = int32_t(u) >> 16;
                    int32_t r = int32_t(vv) >> 16;
                    if constexpr (kTexels == Texels::Stepped) {
                        col = wrapped;
                        r = std::clamp(r, 0, th);
                    } else if constexpr (kTexels == Texels::Remainder) {
                        col = Wrap(col, tw);
                        r = std::clamp(r, 0, th);
                    }
                    put(x, offsets[r] + col);
                }
                u += du;
                vv += dv;
                if constexpr (kTexels == Texels::Stepped) {
                    const int32_t next = int32_t(u) >> 16;
                    wrapped += next - column;
                    column = next;
                    if (wrapped >= tw)
                        wrapped -= tw;
                    else if (wrapped < 0)
                        wrapped += tw;
                }
                z += dz;
                if constexpr (kLit)
                    i = int32_t(uint32_t(i) + uint32_t(di));
            }
        };
        auto byTexels = [&]<bool kClamp, bool kRecords>() {
            switch (mode) {
            case Texels::Inside:
                run.template operator()<Texels::Inside, kClamp, kRecords>();
                break;
            case Texels::Stepped:
                run.template operator()<Texels::Stepped, kClamp, kRecords>();
                break;
            case Texels::Remainder:
                run.template operator()<Texels::Remainder, kClamp, kRecords>();
                break;
            }
        };
        if constexpr (kind == Fill::Pick) {
            if (rrow)
                byTexels.template operator()<false, true>();
            else
                byTexels.template operator()<false, false>();
        } else if (clampI) {
            byTexels.template operator()<kLit, false>();
        } else {
            byTexels.template operator()<false, false>();
        }
    }
}

bool TextureReady(const TDIBitmap8& s, const uint8_t* texture) {
    return texture && s.texWidth > 0 && s.texHeight > 0 &&
           s.rowOffsets.size() == std::size_t(s.texHeight) + 1;
}

template <Fill kind>
void FillTriangle(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                  const ScreenVertex* v2, int colour, const uint8_t* texture, int32_t* records,
                  const RowBand& band) {
    constexpr bool kTextured =
        kind == Fill::Textured || kind == Fill::TexturedGouraud || kind == Fill::Pick;
    if (kTextured && !TextureReady(surface, texture))
        return;
    constexpr bool kLit = kind == Fill::Gouraud || kind == Fill::TexturedGouraud;
    const SpanTarget target(surface, texture, records);
    WalkTriangle<kTextured, kLit>(surface, v0, v1, v2, band,
                                  [&](int64_t row, const Edge& a, const Edge& b) {
                                      DrawSpan<kind>(target, row, a, b, colour);
                                  });
}

} // namespace

void FillTriangleFlat(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                      const ScreenVertex* v2, int colour, const RowBand& band) {
    FillTriangle<Fill::Flat>(surface, v0, v1, v2, colour, nullptr, nullptr, band);
}

void FillTriangleGouraud(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                         const ScreenVertex* v2, int colour, const RowBand& band) {
    FillTriangle<Fill::Gouraud>(surface, v0, v1, v2, colour, nullptr, nullptr, band);
}

void FillTriangleTextured(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                          const ScreenVertex* v2, const uint8_t* texture, const RowBand& band) {
    FillTriangle<Fill::Textured>(surface, v0, v1, v2, 0, texture, nullptr, band);
}

void FillTriangleTexturedGouraud(TDIBitmap8& surface, const ScreenVertex* v0,
                                 const ScreenVertex* v1, const ScreenVertex* v2,
                                 const uint8_t* texture, const RowBand& band) {
    FillTriangle<Fill::TexturedGouraud>(surface, v0, v1, v2, 0, texture, nullptr, band);
}

void FillTrianglePick(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                      const ScreenVertex* v2, const uint8_t* texture, int32_t* texelRecords,
                      const RowBand& band) {
    FillTriangle<Fill::Pick>(surface, v0, v1, v2, 0, texture, texelRecords, band);
}

void FillTriangleTint(TDIBitmap8& surface, const ScreenVertex* v0, const ScreenVertex* v1,
                      const ScreenVertex* v2, const uint8_t* texture, int base,
                      const RowBand& band) {
    if (!TextureReady(surface, texture))
        return;
    const int32_t tw = surface.texWidth, th = surface.texHeight;
    const int64_t pitch = surface.pitch;
    WalkTriangle<true, false>(
        surface, v0, v1, v2, band, [&](int64_t row, const Edge& a, const Edge& b) {
            SpanEnd p1{a.sx, a.s, a.t, a.z, 0}, p2{b.sx, b.s, b.t, b.z, 0};
            if (!std::isfinite(p1.x) || !std::isfinite(p2.x))
                return;
            if (p2.x < p1.x)
                std::swap(p1, p2);
            const float dx = p2.x - p1.x;
            if (dx == 0)
                return;
            const float ds = (p2.s - p1.s) / dx, dt = (p2.t - p1.t) / dx, dz = (p2.z - p1.z) / dx;
            int64_t x = Trunc64(p1.x);
            const int64_t end = std::min<int64_t>(Trunc64(p2.x), pitch);
            float s = p1.s, t = p1.t, z = p1.z;
            if (x < 0) {
                // Columns left of the surface are only stepped over.
                const int64_t k = std::min(-x, std::max<int64_t>(end - x, 0));
                if (k <= kExactSkip) {
                    for (int64_t j = 0; j < k; ++j) {
                        s += ds;
                        t += dt;
                        z += dz;
                    }
                } else {
                    s = float(double(s) + double(k) * double(ds));
                    t = float(double(t) + double(k) * double(dt));
                    z = float(double(z) + double(k) * double(dz));
                }
                x += k;
            }
            uint8_t* prow = surface.PixelAddress(0, int(row));
            float* zrow = surface.zBuffer + row * pitch;
            for (; x < end; ++x) {
                if (z > zrow[x]) {
                    const int32_t col = Wrap(Trunc32(s), tw);
                    const int32_t r = std::clamp(Trunc32(t), 0, th);
                    const uint8_t texel = texture[surface.rowOffsets[std::size_t(r)] + col];
                    const uint8_t* entry = surface.colourTable + 4 * texel;
                    const int grey = (entry[2] + entry[1] + entry[0]) / 3;
                    prow[x] = uint8_t((base + (grey >> 4)) & 0xFF);
                    zrow[x] = z;
                }
                s += ds;
                t += dt;
                z += dz;
            }
        });
}

} // namespace velmora
