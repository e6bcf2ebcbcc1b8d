#include <gtest/gtest.h>

#include "PainterScene.h"
#include "painter/ReplaceColours.h"

namespace velmora {
namespace {

struct ReplaceCase {
    const char* name;
    ColourReplacement request;
    // The skin holds pixel value i at offset i; expected[i] is what it becomes.
    std::function<int(int)> expected;
};

class Replace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, RecolorsTheRangeInOneRecord) {
    const ReplaceCase& c = GetParam();
    auto model = test::MakeSquare(2, 16);
    for (int i = 0; i < 256; ++i)
        model->skinPixels[1][std::size_t(i)] = uint8_t(i);
    const std::vector<uint8_t> before = model->skinPixels[1];
    PaintColours colours;
    colours.Build(test::GreyPalette());
    UndoList undo, redo;
    LinkUndoPair(undo, redo);
    ASSERT_TRUE(ReplaceColourRange(*model, 1, c.request, test::GreyPalette(), colours, undo));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(model->skinPixels[1][std::size_t(i)], c.expected(i)) << "index " << i;
    EXPECT_EQ(model->skinPixels[0], std::vector<uint8_t>(256, 0));
    ASSERT_EQ(undo.NodeCount(), 1);
    EXPECT_EQ(undo.HeadName(), "Colour Replace");
    undo.StepBack();
    EXPECT_EQ(model->skinPixels[1], before);
}

ColourReplacement Request(int fore, int back, int replacement, PaintEffect e, int opacity) {
    return {fore, back, replacement, e, opacity};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    ::testing::Values(
        ReplaceCase{"OnlyTheRange", Request(10, 20, 200, PaintEffect::Normal, 100),
                    [](int i) { return i >= 10 && i <= 20 ? 200 : i; }},
        ReplaceCase{"ReversedRangeChangesNothing", Request(20, 10, 200, PaintEffect::Normal, 100),
                    [](int i) { return i; }},
        // Entries 1 and 2 are pure red and blue; the grey ramp holds every other colour.
        ReplaceCase{"ZeroOpacityKeepsEachColour", Request(0, 255, 200, PaintEffect::Normal, 0),
                    [](int i) { return i; }},
        ReplaceCase{"HalfWayToWhite", Request(100, 110, 255, PaintEffect::Normal, 50),
                    [](int i) { return i < 100 || i > 110 ? i : (255 - i) / 2 + i; }},
        // Black replacement with "Color": k = 0, the range becomes the nearest entry to black.
        ReplaceCase{"BlackWithColor", Request(50, 60, 0, PaintEffect::Color, 100),
                    [](int i) { return i >= 50 && i <= 60 ? 0 : i; }},
        // Nothing chosen: entry 255.
        ReplaceCase{"NoChoiceIsEntry255", Request(30, 30, -1, PaintEffect::Normal, 100),
                    [](int i) { return i == 30 ? 255 : i; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ReplaceColours, OldColoursReadThroughTheGlobalPalette) {
    // The skin's palette (for the result) is the grey ramp; the global palette says index 5
    // is white, so opacity 0 maps it to the skin palette's white.
    auto model = test::MakeSquare(1, 4, 5);
    Palette global = test::GreyPalette();
    global[15] = global[16] = global[17] = 255;
    PaintColours colours;
    colours.Build(test::GreyPalette());
    UndoList undo;
    ASSERT_TRUE(ReplaceColourRange(*model, 0, Request(5, 5, 0, PaintEffect::Normal, 0), global,
                                   colours, undo));
    EXPECT_EQ(model->skinPixels[0], std::vector<uint8_t>(16, 255));
}

TEST(ReplaceColours, WithoutSuchSkinDoesNothing) {
    auto model = test::MakeSquare(0);
    PaintColours colours;
    UndoList undo;
    EXPECT_FALSE(ReplaceColourRange(*model, 0, {}, test::GreyPalette(), colours, undo));
    auto sized = test::MakeSquare(1);
    EXPECT_FALSE(ReplaceColourRange(*sized, 1, {}, test::GreyPalette(), colours, undo));
    sized->skinwidth = 0;
    EXPECT_FALSE(ReplaceColourRange(*sized, 0, {}, test::GreyPalette(), colours, undo));
    EXPECT_EQ(undo.NodeCount(), 0);
}

} // namespace
} // namespace velmora
