// The triangle fills against a direct, step-by-step transcription of the edge walk and spans:
// every row and pixel visited one at a time, with only a bounds test per pixel. The fills skip
// rows and columns off the surface and take fast paths where no texel can wrap; on triangles
// that lie partly off the surface they must still give the same pixels, depths and records.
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
using reference::RefTriangle;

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
