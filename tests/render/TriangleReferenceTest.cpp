// The triangle fills against a direct, step-by-step transcription of the edge walk and spans:
// every row and pixel visited one at a time, with only a bounds test per pixel. The fills skip
// rows and columns off the surface and take fast paths where no texel can wrap; on triangles
// that lie partly off the surface they must still give the same pixels, depths and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/Raster.h"
#include "render/Surface.h"
#include "tests/render/RenderTestUtil.h"

namespace velmora {
namespace {

enum class Kind { Flat, Gouraud, Textured, TexturedGouraud, Pick, Tint };

struct RefEdge {
    int from = 0, to = 0;
    int64_t n = 0;
    float sx = 0, s = 0, t = 0, z = 0, dsx = 0, ds = 0, dt = 0, dz = 0;
    int64_t i = 0, di = 0;
    void Start(const ScreenVertex* v[3], int a, int b) {
        from = a;
        to = b;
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
int32_t Sat32(float f) {
    return f >= 2147483647.0f ? INT32_MAX : (f <= -2147483648.0f ? INT32_MIN : int32_t(f));
}

int32_t Texel(const TDIBitmap8& s, int32_t u16, int32_t v16) {
    const int32_t col = ((u16 % s.texWidth) + s.texWidth) % s.texWidth;
    const int32_t row = std::clamp(v16, 0, s.texHeight);
    return s.rowOffsets[std::size_t(row)] + col;
}

void RefSpan(Kind kind, TDIBitmap8& s, int64_t row, const RefEdge& ea, const RefEdge& eb,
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
            a.s -= a.x * ds, a.t -= a.x * dt, a.z -= a.x * dz;
            a.i = Sat32(float(a.i) - a.x * float(di));
            a.x = 0;
        }
        first = int64_t(a.x);
        const float e = b.x < W ? b.x : W - 1;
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

void RefTriangle(Kind kind, TDIBitmap8& s, const ScreenVertex* v0, const ScreenVertex* v1,
                 const ScreenVertex* v2, int colour, const uint8_t* tex, int32_t* records) {
    const ScreenVertex* v[3] = {v0, v1, v2};
    int top = 0;
    for (int k = 1; k < 3; ++k)
        if (v[k]->sy < v[top]->sy)
            top = k;
    RefEdge a, b;
    a.Start(v, top, (top + 1) % 3);
    b.Start(v, top, (top + 2) % 3);
    int64_t row = int64_t(v[top]->sy);
    int switches = 0;
    for (;;) {
        while (a.n != 0 && b.n != 0) {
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
        if (switches >= 2)
            return;
    }
}

TEST(TriangleReference, EveryFillMatchesTheStepByStepWalk) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> pos(-60.0f, 110.0f), far(-3000.0f, 3000.0f),
        tex(-20.0f, 40.0f), depth(0.01f, 1.0f);
    std::uniform_int_distribution<int32_t> light(-(1 << 29), FullIntensity + (1 << 29));
    std::vector<uint8_t> texture(16 * 8);
    for (std::size_t k = 0; k < texture.size(); ++k)
        texture[k] = uint8_t(k * 37 + 3);
    const Kind kinds[] = {Kind::Flat, Kind::Gouraud, Kind::Textured, Kind::TexturedGouraud,
                          Kind::Pick, Kind::Tint};
    for (Kind kind : kinds) {
        TDIBitmap8 fast = test::MakeSurface(53, 41, 0);
        for (std::size_t k = 0; k < fast.shadeTable.size(); ++k)
            fast.shadeTable[k] = uint8_t(k * 13 + k / 256);
        fast.SetTexture(16, 8);
        TDIBitmap8 ref = fast;
        std::vector<int32_t> fastRecords(fast.PixelBytes(), -1), refRecords(fast.PixelBytes(), -1);
        for (int n = 0; n < 1500; ++n) {
            ScreenVertex v[3];
            for (auto& p : v) {
                const bool away = rng() % 6 == 0; // now and then a corner far off the surface
                p.sx = away ? far(rng) : pos(rng), p.sy = away ? far(rng) : pos(rng),
                p.invDepth = depth(rng);
                p.s = tex(rng), p.t = tex(rng), p.intensity = light(rng);
            }
            if (n % 5 == 0)
                v[1].sy = v[0].sy; // flat tops and bottoms
            const int colour = n % 200;
            switch (kind) {
            case Kind::Flat:
                FillTriangleFlat(fast, &v[0], &v[1], &v[2], colour);
                break;
            case Kind::Gouraud:
                FillTriangleGouraud(fast, &v[0], &v[1], &v[2], colour);
                break;
            case Kind::Textured:
                FillTriangleTextured(fast, &v[0], &v[1], &v[2], texture.data());
                break;
            case Kind::TexturedGouraud:
                FillTriangleTexturedGouraud(fast, &v[0], &v[1], &v[2], texture.data());
                break;
            case Kind::Pick:
                FillTrianglePick(fast, &v[0], &v[1], &v[2], texture.data(), fastRecords.data());
                break;
            case Kind::Tint:
                FillTriangleTint(fast, &v[0], &v[1], &v[2], texture.data(), colour);
                break;
            }
            RefTriangle(kind, ref, &v[0], &v[1], &v[2], colour, texture.data(), refRecords.data());
            if (n % 25 == 0) {
                ASSERT_EQ(test::Memory(fast), test::Memory(ref)) << int(kind) << " triangle " << n;
            }
        }
        EXPECT_EQ(test::Memory(fast), test::Memory(ref)) << int(kind);
        EXPECT_TRUE(std::equal(fast.zBuffer, fast.zBuffer + fast.PixelBytes(), ref.zBuffer))
            << int(kind);
        EXPECT_EQ(fastRecords, refRecords) << int(kind);
    }
}

} // namespace
} // namespace velmora
