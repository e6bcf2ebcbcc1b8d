/*
 * Compares the painter's prepared colour lookup with EncodeColour, the plain search that defines
 * the right answer, and checks how BlendPaint mixes a brush colour into an old one. The lookup is
 * built once per palette and then asked for the palette's own colours and for a grid of others.
 * Both made-up palettes and ones read from fixture files go through the same comparison.
 */
#include <gtest/gtest.h>

#include "PainterScene.h"
#include "painter/PaintColours.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

Palette ReadPalette(const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = test::ReadBytes(file);
    Palette p{};
    // Copies no more than the palette holds; if the file is shorter, the remaining entries stay
    // black.
    std::copy_n(bytes.begin(), std::min(bytes.size(), p.size()), p.begin());
    return p;
}

// Every code must be EncodeColour's: palette colours (duplicates to their lowest index) and
// colours missing from the palette.
void ExpectSameCodes(const Palette& palette) {
    PaintColours colours;
    colours.Build(palette);
    for (int i = 0; i < 256; ++i) {
        const uint8_t r = palette[std::size_t(i * 3)], g = palette[std::size_t(i * 3 + 1)],
                      b = palette[std::size_t(i * 3 + 2)];
        ASSERT_EQ(colours.Encode(r, g, b), EncodeColour(palette, r, g, b)) << "entry " << i;
    }
    // The steps give 52 * 37 * 86 = 165,464 colours, enough to spread over the whole cube without
    // a linear search for each of its 16.7 million. ASSERT ends the call at the first mismatch
    // instead of reporting thousands.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 3)
                ASSERT_EQ(colours.Encode(uint8_t(r), uint8_t(g), uint8_t(b)),
                          EncodeColour(palette, uint8_t(r), uint8_t(g), uint8_t(b)));
}

TEST(PaintColours, EncodesExactlyAsTheLinearSearch) {
    Palette duplicates{};
    // Only red is set, so entries 4 to 7 are all (4, 0, 0) and each must encode to 4, the lowest
    // of them.
    for (int i = 0; i < 256; ++i)
        duplicates[std::size_t(i * 3)] = uint8_t(i / 4 * 4); // runs of four equal colours
    ExpectSameCodes(duplicates);
    ExpectSameCodes(test::GreyPalette());
    ExpectSameCodes(Palette{}); // all black: every entry is index 0
}

TEST(PaintColours, EncodesTheGamePalettesAsTheLinearSearch) {
    VELMORA_SHARED_FIXTURE(file, "palette/quake2_palette.lmp");
    ExpectSameCodes(ReadPalette(file));
    ExpectSameCodes(ReadPalette(test::SharedFixtures() / "palette/quake1_palette.lmp"));
}

struct BlendCase {
    const char* name;
    Rgb old, paint;
    double opacity;
    PaintEffect effect;
    Rgb expected;
};

class Blend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(Blend, MixesAsTheBrushDoes) {
    const BlendCase& c = GetParam();
    EXPECT_EQ(BlendPaint(c.old, c.paint, c.opacity, c.effect), c.expected);
}

// Results are cut to whole numbers, so half of 255 gives 127. The Color effect scales the paint by
// the old channel sum over the paint's, limited so that no channel passes 255: grey 300 over blue
// 255 would be 1.18 but is held to 1, and 90 over 90 is exactly 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blend,
    ::testing::Values(
        BlendCase{"HalfWhiteOverBlack",
                  {0, 0, 0},
                  {255, 255, 255},
                  0.5,
                  PaintEffect::Normal,
                  {127, 127, 127}},
        BlendCase{"FullOpacityIsThePaint",
                  {10, 20, 30},
                  {200, 100, 0},
                  1.0,
                  PaintEffect::Normal,
                  {200, 100, 0}},
        BlendCase{"ZeroOpacityKeepsTheOld",
                  {10, 20, 30},
                  {200, 100, 0},
                  0.0,
                  PaintEffect::Normal,
                  {10, 20, 30}},
        // Grey 384 / red 255: k = 1.506, limited to 255 / 255.
        BlendCase{
            "ColorRedOverGrey", {128, 128, 128}, {255, 0, 0}, 1.0, PaintEffect::Color, {255, 0, 0}},
        BlendCase{"ColorKeepsBrightness",
                  {100, 100, 100},
                  {0, 0, 255},
                  1.0,
                  PaintEffect::Color,
                  {0, 0, 255}},
        BlendCase{"ColorScalesDown", {30, 30, 30}, {90, 0, 0}, 1.0, PaintEffect::Color, {90, 0, 0}},
        BlendCase{
            "ColorOfBlackIsBlack", {200, 200, 200}, {0, 0, 0}, 1.0, PaintEffect::Color, {0, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace velmora
