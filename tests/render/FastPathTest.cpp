// The quick routes through the rasterizers against plain transcriptions of the arithmetic:
// textured spans whose columns wrap (followed from pixel to pixel rather than by a remainder),
// including steps of nearly a whole texture width, odd texture sizes and coordinates near the
// 32-bit limit; and lines that lie on the surface, walked without searching for their clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/Raster.h"
#include "render/Surface.h"
#include "tests/render/ReferenceRaster.h"
#include "tests/render/RenderTestUtil.h"

namespace velmora {
namespace {

using reference::Kind;
using reference::RefDrawLine;
using reference::RefTriangle;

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
            default: // the other fills are checked by the triangle reference test
                break;
            }
            RefTriangle(kind, ref, &v[0], &v[1], &v[2], 0, texture.data(), refRecords.data());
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
        RefDrawLine(ref, x1, y1, x2, y2, uint8_t(i & 0xFF));
        if (i % 200 == 0) {
            ASSERT_EQ(test::Memory(fast), test::Memory(ref))
                << x1 << "," << y1 << " " << x2 << "," << y2;
        }
    }
    EXPECT_EQ(test::Memory(fast), test::Memory(ref));
}

} // namespace
} // namespace velmora
