// The quick routes through the rasterizers against plain transcriptions of the arithmetic:
// textured spans whose columns wrap (followed from pixel to pixel rather than by a remainder),
// including steps of nearly a whole texture width, odd texture sizes and coordinates near the
// 32-bit limit; and lines that lie on the surface, walked without searching for their clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/Raster.h"
#include "render/Surface.h"
#include "tests/render/RenderTestUtil.h"

namespace velmora {
namespace {

enum class Kind { Textured, TexturedGouraud, Pick };

int32_t Sat32(float f) {
    return f >= 2147483647.0f ? INT32_MAX : (f <= -2147483648.0f ? INT32_MIN : int32_t(f));
}

struct Walk {
    int to = 0;
    int64_t n = 0;
    float sx = 0, s = 0, t = 0, z = 0, dsx = 0, ds = 0, dt = 0, dz = 0;
    int64_t i = 0, di = 0;
    void Start(const ScreenVertex* v[3], int a, int b) {
        to = b;
        n = int64_t(v[b]->sy - v[a]->sy);
        sx = v[a]->sx, s = v[a]->s, t = v[a]->t, z = v[a]->invDepth, i = v[a]->intensity;
        dsx = ds = dt = dz = 0;
        di = 0;
        if (n != 0) {
            dsx = (v[b]->sx - v[a]->sx) / float(n), ds = (v[b]->s - v[a]->s) / float(n);
            dt = (v[b]->t - v[a]->t) / float(n), dz = (v[b]->invDepth - v[a]->invDepth) / float(n);
            di = (int64_t(v[b]->intensity) - v[a]->intensity) / n;
        }
    }
};

// One span, pixel by pixel, with the texel found by a remainder and a clamp every time.
void Span(Kind kind, TDIBitmap8& s, int64_t row, const Walk& ea, const Walk& eb, const uint8_t* tex,
          int32_t* records) {
    auto clampI = [](int64_t i) { return int32_t(std::clamp<int64_t>(i, 0, FullIntensity - 1)); };
    struct End {
        float x, s, t, z;
        int32_t i;
    };
    End a{ea.sx, ea.s, ea.t, ea.z, clampI(ea.i)}, b{eb.sx, eb.s, eb.t, eb.z, clampI(eb.i)};
    const float W = float(s.width);
    if ((a.x < 0 && b.x < 0) || (a.x >= W && b.x >= W))
        return;
    if (b.x < a.x)
        std::swap(a, b);
    const float dx = b.x - a.x;
    float ds = 0, dt = 0, dz = 0;
    int32_t di = 0;
    int64_t first = int64_t(a.x), count = 1;
    if (dx == 0) {
        if (kind == Kind::Textured)
            return;
    } else {
        ds = (b.s - a.s) / dx, dt = (b.t - a.t) / dx, dz = (b.z - a.z) / dx;
        di = Sat32(float(b.i - a.i) / dx);
        if (a.x < 0) {
            a.s -= a.x * ds, a.t -= a.x * dt, a.z -= a.x * dz;
            a.i = Sat32(float(a.i) - a.x * float(di));
            a.x = 0;
        }
        first = int64_t(a.x);
        count = int64_t((b.x < W ? b.x : W - 1) - a.x) + 1;
    }
    int32_t u = Sat32(a.s * 65536.0f), v = Sat32(a.t * 65536.0f);
    const int32_t du = Sat32(ds * 65536.0f), dv = Sat32(dt * 65536.0f);
    float z = a.z;
    int32_t i = a.i;
    float* zrow = s.zBuffer + row * s.pitch;
    for (int64_t x = first; x < first + count; ++x) {
        if (x >= 0 && x < s.width && z > zrow[x]) {
            zrow[x] = z;
            const int32_t col = ((u >> 16) % s.texWidth + s.texWidth) % s.texWidth;
            const int32_t offset =
                s.rowOffsets[std::size_t(std::clamp(v >> 16, 0, s.texHeight))] + col;
            uint8_t& pixel = *s.PixelAddress(int(x), int(row));
            if (kind == Kind::TexturedGouraud)
                pixel = s.shadeTable[std::size_t(tex[offset] * 256 + (clampI(i) >> 22))];
            else
                pixel = tex[offset];
            if (kind == Kind::Pick)
                records[row * s.pitch + x] = offset;
        }
        u = int32_t(uint32_t(u) + uint32_t(du)), v = int32_t(uint32_t(v) + uint32_t(dv)), z += dz;
        i = int32_t(uint32_t(i) + uint32_t(di));
    }
}

void Triangle(Kind kind, TDIBitmap8& s, const ScreenVertex* v0, const ScreenVertex* v1,
              const ScreenVertex* v2, const uint8_t* tex, int32_t* records) {
    const ScreenVertex* v[3] = {v0, v1, v2};
    int top = 0;
    for (int k = 1; k < 3; ++k)
        if (v[k]->sy < v[top]->sy)
            top = k;
    Walk a, b;
    a.Start(v, top, (top + 1) % 3);
    b.Start(v, top, (top + 2) % 3);
    int64_t row = int64_t(v[top]->sy);
    for (int switches = 0;;) {
        while (a.n != 0 && b.n != 0) {
            if (row >= 0 && row < s.rows)
                Span(kind, s, row, a, b, tex, records);
            --a.n, --b.n, ++row;
            for (Walk* e : {&a, &b})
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
        if (switches >= 2)
            return;
    }
}

struct TextureCase {
    const char* name;
    int width, height;
    float texLo, texHi; // texel coordinates are drawn from this range
};

class WrappedTexels : public ::testing::TestWithParam<TextureCase> {};

TEST_P(WrappedTexels, MatchTheRemainderOnEveryPixel) {
    const TextureCase& c = GetParam();
    std::mt19937 rng(unsigned(c.width * 131 + c.height));
    std::uniform_real_distribution<float> pos(-30.0f, 150.0f), depth(0.01f, 1.0f),
        tex(c.texLo, c.texHi);
    std::uniform_int_distribution<int32_t> light(-(1 << 28), FullIntensity + (1 << 28));
    std::vector<uint8_t> texture(std::size_t(c.width) * std::size_t(c.height));
    for (std::size_t k = 0; k < texture.size(); ++k)
        texture[k] = uint8_t(k * 53 + 11);
    for (Kind kind : {Kind::Textured, Kind::TexturedGouraud, Kind::Pick}) {
        TDIBitmap8 fast = test::MakeSurface(121, 97, 0);
        for (std::size_t k = 0; k < fast.shadeTable.size(); ++k)
            fast.shadeTable[k] = uint8_t(k * 29 + k / 256);
        fast.SetTexture(c.width, c.height);
        TDIBitmap8 ref = fast;
        std::vector<int32_t> fastRecords(fast.PixelBytes(), -1), refRecords(fast.PixelBytes(), -1);
        for (int n = 0; n < 800; ++n) {
            ScreenVertex v[3];
            for (auto& p : v) {
                p.sx = pos(rng), p.sy = pos(rng), p.invDepth = depth(rng);
                p.s = tex(rng), p.t = tex(rng), p.intensity = light(rng);
            }
            if (n % 4 == 0) {
                // A narrow triangle with a wide texel range: column steps of about a width.
                v[1].sx = v[0].sx + 3.0f;
                v[1].s = v[0].s + float(c.width) * (n % 8 == 0 ? 2.9f : -2.9f);
            }
            switch (kind) {
            case Kind::Textured:
                FillTriangleTextured(fast, &v[0], &v[1], &v[2], texture.data());
                break;
            case Kind::TexturedGouraud:
                FillTriangleTexturedGouraud(fast, &v[0], &v[1], &v[2], texture.data());
                break;
            case Kind::Pick:
                FillTrianglePick(fast, &v[0], &v[1], &v[2], texture.data(), fastRecords.data());
                break;
            }
            Triangle(kind, ref, &v[0], &v[1], &v[2], texture.data(), refRecords.data());
            if (n % 40 == 0) {
                ASSERT_EQ(test::Memory(fast), test::Memory(ref)) << int(kind) << " triangle " << n;
            }
        }
        EXPECT_EQ(test::Memory(fast), test::Memory(ref)) << int(kind);
        EXPECT_TRUE(std::equal(fast.zBuffer, fast.zBuffer + fast.PixelBytes(), ref.zBuffer))
            << int(kind);
        EXPECT_EQ(fastRecords, refRecords) << int(kind);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WrappedTexels,
    ::testing::Values(TextureCase{"OneColumn", 1, 5, -40.0f, 40.0f},
                      TextureCase{"Odd", 7, 3, -60.0f, 60.0f},
                      TextureCase{"Thirteen", 13, 11, -300.0f, 300.0f},
                      TextureCase{"PowerOfTwo", 16, 8, -20.0f, 40.0f},
                      // u near 2^31: the fixed point wraps around 32 bits within spans
                      TextureCase{"NearTheLimit", 5, 4, 32000.0f, 33500.0f},
                      TextureCase{"FarNegative", 9, 6, -33500.0f, -32000.0f},
                      // most fixed-point conversions saturate, some on either side do not
                      TextureCase{"Saturating", 6, 5, -200000.0f, 200000.0f}),
    [](const ::testing::TestParamInfo<TextureCase>& param) {
        return std::string(param.param.name);
    });

// Lines: the Part's clipping and walk, transcribed with a bounds test on every step.
void RefLine(TDIBitmap8& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t c) {
    const int64_t W = s.width, H = s.rows;
    if ((x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H))
        return;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2) {
        y1 = y1 < 0 ? 0 : (y1 >= H ? H - 1 : y1);
        y2 = y2 < 0 ? 0 : (y2 >= H ? H : y2);
    } else if (y1 == y2) {
        x1 = x1 < 0 ? 0 : (x1 >= W ? W - 1 : x1);
        x2 = x2 < 0 ? 0 : (x2 >= W ? W - 1 : x2);
    } else {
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
    const int64_t dx = x2 - x1, dy = y2 - y1, ady = dy < 0 ? -dy : dy;
    const int64_t xs = dx != 0 ? 1 : 0, ys = (dy > 0) - (dy < 0);
    int64_t x = x1, y = y1;
    auto plot = [&] {
        if (x >= 0 && x < W && y >= 0 && y < H)
            *s.PixelAddress(int(x), int(y)) = c;
    };
    if (ady < dx) {
        for (int64_t err = dx >> 1, k = 0; k < dx; ++k) {
            plot();
            err += ady, x += xs;
            if (err > dx)
                err -= dx, y += ys;
        }
    } else {
        for (int64_t err = ady >> 1, k = 0; k < ady; ++k) {
            plot();
            err += dx, y += ys;
            if (err > ady)
                err -= ady, x += xs;
        }
    }
}

TEST(LinesOnTheSurface, MatchTheClippedWalk) {
    std::mt19937 rng(5);
    TDIBitmap8 fast = test::MakeSurface(1021, 613, 0), ref = fast;
    // Mostly on the surface, some ends just beyond an edge, and now and then far away.
    std::uniform_int_distribution<int> x(-3, 1023), y(-3, 615), far(-3000000, 3000000);
    for (int i = 0; i < 6000; ++i) {
        const bool away = i % 10 == 0;
        const int x1 = x(rng), y1 = y(rng);
        const int x2 = away ? far(rng) : x(rng), y2 = away ? far(rng) : y(rng);
        DrawLine(fast, x1, y1, x2, y2, i & 0xFF);
        RefLine(ref, x1, y1, x2, y2, uint8_t(i & 0xFF));
        if (i % 200 == 0) {
            ASSERT_EQ(test::Memory(fast), test::Memory(ref))
                << x1 << "," << y1 << " " << x2 << "," << y2;
        }
    }
    EXPECT_EQ(test::Memory(fast), test::Memory(ref));
}

} // namespace
} // namespace velmora
