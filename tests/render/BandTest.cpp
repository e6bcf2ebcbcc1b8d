// Every primitive drawn band by band must write exactly what it writes drawn whole: the pixels,
// the depth buffer and the pick records, for shapes on, across and far off the surface.

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "render/Raster.h"
#include "tests/render/RenderTestUtil.h"

namespace velmora {
namespace {

// 53 rows do not divide evenly by 2, 3 or 8, so bands of unequal height are tested too.
constexpr int W = 67, H = 53, TexW = 16, TexH = 8;

// Holds everything a primitive can write to: pixels, depths and pick records. Each new one starts
// with the same contents, which makes a byte comparison of two targets meaningful.
struct Target {
    TDIBitmap8 surface = test::MakeSurface(W, H, 5);
    std::vector<int32_t> records;
    Target() {
        surface.SetTexture(TexW, TexH);
        // Sets one entry in each block of 256. For i = 100 that is column 300 - 256 = 44, with the
        // value 100 ^ 0x55 = 49.
        for (int i = 0; i < 256; ++i)
            surface.shadeTable[std::size_t(i * 256 + (i * 3) % 256)] = uint8_t(i ^ 0x55);
        // -7 is no texel index, so it marks the places no pick has written.
        records.assign(std::size_t(surface.pitch) * std::size_t(surface.rows), -7);
    }
    // Joins the three buffers into one array. The depths are compared as raw bytes, so even a
    // difference in the last bit of a float counts.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = test::Memory(surface);
        const auto* z = reinterpret_cast<const uint8_t*>(surface.zBuffer);
        out.insert(out.end(), z, z + surface.PixelBytes() * sizeof(float));
        const auto* r = reinterpret_cast<const uint8_t*>(records.data());
        out.insert(out.end(), r, r + records.size() * sizeof(int32_t));
        return out;
    }
};

using Scene = std::function<void(Target&, const RowBand&)>;

// A random scene of every primitive; `seed` picks it.
Scene RandomScene(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> near(-20.0f, float(W) + 20.0f);
    // 3e6 is far off the surface but still fits an int, to which the line and polygon cases
    // convert these coordinates.
    std::uniform_real_distribution<float> far(-3e6f, 3e6f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Shape {
        int kind;
        ScreenVertex v[3];
        int colour;
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 60; ++i) {
        Shape s{int(rng() % 10), {}, int(rng() % 256)};
        // About one shape in eight gets the far coordinates; its vertices can lie millions of
        // pixels apart, which strains the clipping.
        const bool huge = rng() % 8 == 0;
        for (ScreenVertex& v : s.v) {
            v.sx = huge ? far(rng) : near(rng);
            v.sy = huge ? far(rng) : near(rng) * float(H) / float(W);
            // The inverse depth stays above zero, while s, t and the intensity deliberately leave
            // their ranges: s runs from -12 to 28 on a texture 16 wide, and the intensity from
            // -10% to 110% of full.
            v.invDepth = 0.01f + unit(rng);
            v.s = unit(rng) * 40 - 12;
            v.t = unit(rng) * 20 - 6;
            v.intensity = int32_t(unit(rng) * float(FullIntensity) * 1.2f) - FullIntensity / 10;
        }
        shapes.push_back(s);
    }
    // The returned function outlives this call and may be copied, so the texture is shared by
    // pointer and the shapes are captured by value.
    auto texture = std::make_shared<std::vector<uint8_t>>(TexW * TexH);
    for (auto& t : *texture)
        t = uint8_t(rng());
    // Draws the same shapes in the same order on every call, and only the band differs. The order
    // matters because later shapes overwrite earlier ones.
    return [shapes, texture](Target& t, const RowBand& band) {
        TDIBitmap8& s = t.surface;
        for (const Shape& sh : shapes) {
            const ScreenVertex* v = sh.v;
            const auto px = [&](int k) { return int(v[k].sx); };
            const auto py = [&](int k) { return int(v[k].sy); };
            const ScreenPoint pts[3] = {{px(0), py(0)}, {px(1), py(1)}, {px(2), py(2)}};
            switch (sh.kind) {
            case 0:
                FillTriangleFlat(s, &v[0], &v[1], &v[2], sh.colour, band);
                break;
            case 1:
                FillTriangleGouraud(s, &v[0], &v[1], &v[2], sh.colour, band);
                break;
            case 2:
                FillTriangleTextured(s, &v[0], &v[1], &v[2], texture->data(), band);
                break;
            case 3:
                FillTriangleTexturedGouraud(s, &v[0], &v[1], &v[2], texture->data(), band);
                break;
            case 4:
                FillTriangleTint(s, &v[0], &v[1], &v[2], texture->data(), sh.colour, band);
                break;
            case 5:
                FillTrianglePick(s, &v[0], &v[1], &v[2], texture->data(), t.records.data(), band);
                break;
            case 6:
                DrawLine(s, px(0), py(0), px(1), py(1), sh.colour, band);
                break;
            case 7:
                DrawLine3D(s, px(0), py(0), v[0].invDepth, px(1), py(1), v[1].invDepth, sh.colour,
                           band);
                break;
            case 8:
                FillPolygon(s, pts, 3, sh.colour, band);
                break;
            default:
                DrawPolygon(s, pts, 3, sh.colour, band);
                break;
            }
        }
    };
}

// Neighbouring bands compute their common edge with the same expression, so no row is missed or
// drawn twice: 3 bands give 0 to 17, 17 to 35 and 35 to 53, each end excluded.
std::vector<RowBand> Bands(int count) {
    std::vector<RowBand> out;
    for (int i = 0; i < count; ++i)
        out.push_back({H * i / count, H * (i + 1) / count});
    return out;
}

TEST(Bands, PrimitivesDrawnInBandsMatchTheWholeSurface) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const Scene scene = RandomScene(seed);
        Target whole;
        // A default band stands for the whole surface.
        scene(whole, {});
        const auto expected = whole.Bytes();
        for (int count : {1, 2, 3, 8}) {
            // Bands in reverse order: a band that wrote outside its rows would show.
            Target banded;
            const auto bands = Bands(count);
            // Every band replays the whole scene and must keep only its own rows.
            for (auto it = bands.rbegin(); it != bands.rend(); ++it)
                scene(banded, *it);
            ASSERT_TRUE(banded.Bytes() == expected) << "seed " << seed << ", " << count << " bands";
        }
        // One band alone leaves every other row as it was.
        const Target blank;
        Target alone;
        // Rows 17 to 34. Inside them the result must equal the whole drawing, outside them the
        // blank target, and the comparison runs over the full pitch, so bytes past the visible
        // width count as well.
        const RowBand middle{H / 3, 2 * H / 3};
        scene(alone, middle);
        for (int y = 0; y < H; ++y) {
            const bool inside = middle.Contains(y);
            const auto row = std::size_t(y) * std::size_t(whole.surface.pitch);
            const auto pitch = std::size_t(whole.surface.pitch);
            ASSERT_EQ(std::memcmp(alone.surface.PixelAddress(0, y),
                                  (inside ? whole : blank).surface.PixelAddress(0, y), pitch),
                      0)
                << "seed " << seed << " row " << y;
            ASSERT_EQ(std::memcmp(alone.surface.zBuffer + row,
                                  (inside ? whole : blank).surface.zBuffer + row,
                                  pitch * sizeof(float)),
                      0)
                << "seed " << seed << " row " << y;
        }
    }
}

} // namespace
} // namespace velmora
