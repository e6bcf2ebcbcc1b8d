/*
 * Checks the 8-bit surface through its raw memory as well as its accessors: row padding, the bytes
 * of the bitmap header, bottom-up pixel storage, colour search, texture row offsets and ownership
 * on copy and move. Surfaces mostly come from MakeSurface, whose palette has 256 distinct entries,
 * so a swapped channel or index shows up. Memory snapshots include the padding, which lets a test
 * catch writes that GetPixel would never reveal.
 */
#include <gtest/gtest.h>

#include "render/Surface.h"
#include "tests/render/RenderTestUtil.h"

namespace velmora {
namespace {

using test::MakeSurface;
using test::Memory;

// Assembles the value byte by byte, low byte first, so the header checks don't depend on the
// host's byte order or alignment.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The pitch is the width rounded up to a multiple of 4: 1 gives 4, 401 gives 404, and 0 stays 0.
struct PitchCase {
    int width, pitch;
};
class PitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchTest, PitchAndHeaderFollowTheWidth) {
    TDIBitmap8 s;
    s.SetSize(GetParam().width, 7);
    EXPECT_EQ(s.width, GetParam().width);
    EXPECT_EQ(s.pitch, GetParam().pitch);
    EXPECT_EQ(s.rows, 7);
    const uint8_t* h = s.bitmapInfo.data();
    EXPECT_EQ(Le32(h), 40u);
    EXPECT_EQ(Le32(h + 4), uint32_t(GetParam().pitch)); // the header holds the pitch
    EXPECT_EQ(Le32(h + 8), 7u);
    EXPECT_EQ(h[12] | h[13] << 8, 1);
    EXPECT_EQ(h[14] | h[15] << 8, 8);
    EXPECT_EQ(Le32(h + 16), 0u);
    // The image size counts padding: width 401 gives 404 * 7 = 2828 bytes.
    EXPECT_EQ(Le32(h + 20), uint32_t(GetParam().pitch * 7));
    EXPECT_EQ(Le32(h + 24), 72u);
    EXPECT_EQ(Le32(h + 28), 72u);
    EXPECT_EQ(Le32(h + 32), 256u);
    EXPECT_EQ(Le32(h + 36), 100u);
    EXPECT_EQ(s.PixelBytes(), std::size_t(GetParam().pitch * 7));
}
INSTANTIATE_TEST_SUITE_P(Widths, PitchTest,
                         ::testing::Values(PitchCase{0, 0}, PitchCase{1, 4}, PitchCase{3, 4},
                                           PitchCase{4, 4}, PitchCase{400, 400},
                                           PitchCase{401, 404}));

TEST(Surface, PutPixelWritesOnlyInsideTheImage) {
    TDIBitmap8 s = MakeSurface(401, 5, 9);
    const auto before = Memory(s);
    // With a pitch of 404, columns 401 and 402 are padding inside the allocation, so only the
    // snapshot can show a stray write there.
    const int outside[][2] = {{-1, 0}, {0, -1},      {401, 0},    {402, 0},
                              {0, 5},  {-100000, 3}, {3, 1 << 30}};
    for (const auto& p : outside)
        s.PutPixel(p[0], p[1], 1);
    EXPECT_EQ(Memory(s), before);

    // Bottom-up storage: the top row is the last in memory.
    s.PutPixel(0, 0, 1);
    s.PutPixel(400, 4, 2);
    // Row 0 of 5 starts at 4 * 404 = 1616, while row 4 starts at offset 0.
    EXPECT_EQ(s.pixels[4 * 404 + 0], 1);
    EXPECT_EQ(s.pixels[400], 2);
    EXPECT_EQ(s.GetPixel(0, 0), 1);
}

TEST(Surface, NearestColourPrefersTheLowestOfEqualDistances) {
    TDIBitmap8 s;
    Palette p{};
    p.fill(0);
    auto set = [&p](int i, int r, int g, int b) {
        p[std::size_t(3 * i)] = uint8_t(r);
        p[std::size_t(3 * i + 1)] = uint8_t(g);
        p[std::size_t(3 * i + 2)] = uint8_t(b);
    };
    for (int i = 0; i < 256; ++i)
        set(i, 200, 200, 200);
    set(10, 50, 60, 70);
    set(20, 50, 60, 70);
    set(30, 100, 100, 100);
    set(40, 110, 100, 100);
    s.SetPalette(p, false);
    EXPECT_EQ(s.NearestColour(50, 60, 70), 10);
    EXPECT_EQ(s.NearestColour(52, 61, 70), 10);
    EXPECT_EQ(s.NearestColour(105, 100, 100), 30); // equally near 30 and 40
    EXPECT_EQ(s.NearestColour(1000, 1000, 1000), 0);
    // Entry 10 wins because its blue exceeds its red by 20; the greys have no such difference.
    EXPECT_EQ(s.NearestColour(-2000000000, 0, 2000000000), 10); // no overflow, still an index
}

TEST(Surface, RowOffsetsRepeatTheLastRow) {
    TDIBitmap8 s;
    s.SetTexture(256, 256);
    // There is one offset more than there are rows; the extra one repeats 255 * 256 = 65280
    // instead of pointing past the texture.
    ASSERT_EQ(s.rowOffsets.size(), 257u);
    EXPECT_EQ(s.rowOffsets[1], 256);
    EXPECT_EQ(s.rowOffsets[255], 65280);
    EXPECT_EQ(s.rowOffsets[256], 65280);
    s.SetTexture(12, 0);
    EXPECT_EQ(s.rowOffsets, std::vector<int32_t>{0});
}

TEST(Surface, PaletteFillsTheColourTableInBlueGreenRedOrder) {
    TDIBitmap8 s = MakeSurface(3, 2, 0);
    const Palette p = test::DistinctPalette();
    s.SetPalette(p, false);
    EXPECT_EQ(s.rgbPalette, p);
    EXPECT_EQ(s.colourTable, s.bitmapInfo.data() + 40);
    EXPECT_EQ(s.colourTable[4 * 5 + 0], p[17]);
    EXPECT_EQ(s.colourTable[4 * 5 + 1], p[16]);
    EXPECT_EQ(s.colourTable[4 * 5 + 2], p[15]);
    EXPECT_EQ(s.colourTable[4 * 5 + 3], 0);

    s.PutPixel(2, 0, 5);
    const auto rgb = s.RgbImage();
    // The RGB image has no padding: 3 x 2 pixels take 18 bytes although the pitch is 4.
    ASSERT_EQ(rgb.size(), 3u * 2 * 3);
    EXPECT_EQ(rgb[6], p[15]); // top row, third pixel
    EXPECT_EQ(rgb[7], p[16]);
    EXPECT_EQ(rgb[8], p[17]);
}

TEST(Surface, ResetKeepsTheLogicalSize) {
    TDIBitmap8 s = MakeSurface(5, 3);
    s.SetPaletteAndReset(test::DistinctPalette(), false);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(s.pitch, 8);
}

TEST(Surface, CopiesOwnTheirMemory) {
    TDIBitmap8 a = MakeSurface(4, 4, 3);
    TDIBitmap8 b = a;
    b.PutPixel(1, 1, 7);
    EXPECT_NE(a.pixels, b.pixels);
    EXPECT_EQ(a.GetPixel(1, 1), 3);
    // The colour table pointer must be set again on copy and move, or it would still point into
    // the source's header.
    EXPECT_EQ(b.colourTable, b.bitmapInfo.data() + 40);
    TDIBitmap8 c = std::move(b);
    EXPECT_EQ(c.GetPixel(1, 1), 7);
    EXPECT_EQ(c.colourTable, c.bitmapInfo.data() + 40);
}

} // namespace
} // namespace velmora
