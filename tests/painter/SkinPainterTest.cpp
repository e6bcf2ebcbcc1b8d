/*
 * Paints on a small model through a painter and checks the skin bytes, the rendered view and the
 * undo records that result. A full render records which skin texel each view pixel shows, and dabs
 * reach the skin through those records. Press starts a stroke, Move extends it, and Release ends
 * it and tells whether an undo record was made. The tests change the scene's model, camera and
 * input directly between these calls, so the painter has to notice such changes itself.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "PainterScene.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::PainterScene;

TEST(PainterRender, EveryDrawnPixelShowsTheSkinPixelItRecords) {
    PainterScene s;
    // Neighbouring texels differ by 7 modulo 256, so a record that is off by one shows: texel 0
    // holds 11, texel 1 holds 18 and texel 64 holds 459 - 256 = 203.
    for (int i = 0; i < 64 * 64; ++i)
        s.model->skinPixels[0][std::size_t(i)] = uint8_t(i * 7 + 11);
    ASSERT_TRUE(s.painter.FullRender(s.in));
    const TDIBitmap8& view = s.painter.Surface();
    std::set<int32_t> texels;
    for (int y = 1; y < 127; ++y)
        for (int x = 1; x < 127; ++x) {
            const int32_t t = s.painter.TexelAt(x, y);
            // These bounds lie a little inside the drawn square, whose edge pixels may fall either
            // way; only from 34 to 94 must a texel be recorded.
            const bool inSquare = x >= 34 && x < 95 && y >= 34 && y < 95;
            if (inSquare) {
                ASSERT_GE(t, 0) << x << "," << y;
            }
            if (t < 0) {
                EXPECT_EQ(view.GetPixel(x, y), 3) << "background at " << x << "," << y;
                continue;
            }
            // This has to stop the test, as t indexes the skin on the next line.
            ASSERT_LT(t, 64 * 64);
            EXPECT_EQ(view.GetPixel(x, y), s.model->skinPixels[0][std::size_t(t)]);
            // Collecting the distinct texels rules out a view that shows a few texels many times
            // over, which would pass every check in the loop.
            texels.insert(t);
        }
    // One view pixel per skin pixel, give or take the edges.
    EXPECT_GT(texels.size(), 60u * 60u);
    EXPECT_EQ(view.GetPixel(0, 0), 0); // border
    const PainterRect& r = s.painter.ModelRect();
    EXPECT_EQ(r.minX, 32);
    EXPECT_EQ(r.maxX, 98);
}

// The origin drawn beside the model, after zooming out, must not be hidden by the depths the
// last render's origin left there.
TEST(PainterRender, OriginBesideTheModelIsWholeAfterZoomingOut) {
    // Builds a new model on each call, so the two scenes share nothing. The shrunk square is
    // shifted along x to uncover the origin, and the normals are recomputed because the vertices
    // changed.
    const auto beside = [] {
        auto m = test::MakeSquare();
        for (ModelVertex& v : m->workVerts) {
            v.x = v.x * 0.3f + 40;
            v.y *= 0.3f;
        }
        m->UpdateNormals();
        return m;
    };
    PainterScene zoomed(beside()), fresh(beside());
    for (PainterScene* s : {&zoomed, &fresh}) {
        s->in.showOrigin = true;
        s->in.originColour = 250;
    }
    // The picture of this first render is not compared; it is there for the depths it leaves
    // behind before the camera moves back to 130.
    zoomed.painter.FullRender(zoomed.in);
    zoomed.camera.distance = fresh.camera.distance = 130;
    zoomed.painter.FullRender(zoomed.in);
    fresh.painter.FullRender(fresh.in);
    const TDIBitmap8 &a = zoomed.painter.Surface(), &b = fresh.painter.Surface();
    // Two surfaces that both lack the origin would also be equal, so its colour must first be seen
    // in the fresh one.
    EXPECT_GT(std::count(b.pixels, b.pixels + b.PixelBytes(), 250), 10);
    EXPECT_TRUE(std::equal(a.pixels, a.pixels + a.PixelBytes(), b.pixels));
}

// Each kind is one reason to refuse: no skins, an empty slot, zero width, or a busy scene. The
// refusal comes before anything is drawn, and a press and release afterwards must leave no change
// and no undo node.
TEST(PainterRender, DrawsNothingWithoutAPaintableSkin) {
    for (int kind = 0; kind < 4; ++kind) {
        PainterScene s(test::MakeSquare(kind == 0 ? 0 : 1));
        if (kind == 1)
            s.in.skinIndex = 3; // an empty slot
        if (kind == 2)
            s.model->skinwidth = 0; // zero skin size
        if (kind == 3)
            s.in.busy = true; // loading
        // 77 is neither the background's 3 nor the border's 0, so a surface cleared before the
        // refusal would be noticed.
        s.painter.Surface().Clear(77);
        EXPECT_FALSE(s.painter.FullRender(s.in)) << kind;
        EXPECT_EQ(s.painter.Surface().GetPixel(64, 64), 77) << "not even the background";
        const PainterResult r = s.painter.Press(s.in, s.At(64, 64));
        EXPECT_FALSE(r.Changed());
        EXPECT_FALSE(s.painter.Release(s.in)) << kind;
        EXPECT_EQ(s.undo.NodeCount(), 0);
    }
}

// A brush size with the exact pixels one dab must paint. The offsets must not repeat, since their
// number is compared with the count of painted texels.
struct BrushCase {
    int size;
    std::vector<std::pair<int, int>> offsets; // painted view offsets from the pointer
};

class Brush : public ::testing::TestWithParam<BrushCase> {};

TEST_P(Brush, DabCoversItsShape) {
    const BrushCase& c = GetParam();
    PainterScene s;
    s.painter.brushSize = c.size;
    s.painter.fore = 200;
    EXPECT_TRUE(s.Stroke({{60, 60}}));
    std::set<std::pair<int, int>> painted;
    // The window covers offsets -20 to 19, well beyond the largest shape here; the count over the
    // whole skin at the end catches a texel painted anywhere else.
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 80; ++x) {
            if (s.SkinAt(x, y) == 200)
                painted.insert({x - 60, y - 60});
            // The quick refresh shows the new skin pixels.
            EXPECT_EQ(s.painter.Surface().GetPixel(x, y), s.SkinAt(x, y));
        }
    const std::set<std::pair<int, int>> expected(c.offsets.begin(), c.offsets.end());
    EXPECT_EQ(painted, expected);
    EXPECT_EQ(s.Count(0, 200), int(c.offsets.size()));
}

// Both ends are included: Block(0, 1) gives 4 offsets and Block(-1, 1) gives 9.
std::vector<std::pair<int, int>> Block(int from, int to) {
    std::vector<std::pair<int, int>> v;
    for (int i = from; i <= to; ++i)
        for (int j = from; j <= to; ++j)
            v.push_back({i, j});
    return v;
}

std::vector<std::pair<int, int>> FourLessCorner() {
    auto v = Block(-1, 2);
    std::erase(v, std::pair{2, 2});
    return v;
}

// Odd sizes are centred on the pointer. Even ones have no middle pixel and reach one further to
// the positive side: 0 to 1 for size 2, -1 to 2 for size 4.
INSTANTIATE_TEST_SUITE_P(Sizes, Brush,
                         ::testing::Values(BrushCase{1, {{0, 0}}}, BrushCase{2, Block(0, 1)},
                                           BrushCase{3, Block(-1, 1)},
                                           BrushCase{4, FourLessCorner()}));

TEST(PainterBrush, LargestBrushAtTheViewsEdgesStaysInside) {
    PainterScene s(test::MakeSquare(1, 64));
    // The square fills the whole view: every edge dab reaches past the surface.
    s.camera.focalLength = 300;
    s.painter.FullRender(s.in);
    s.painter.brushSize = 64;
    s.painter.fore = 9;
    s.painter.compound = true;
    // Dabs are made at the given points only, with no line between them. A brush of 64 reaches
    // about 32 pixels from each, so the middle of the view stays unpainted and the count stays
    // below the full skin.
    EXPECT_TRUE(s.Stroke({{0, 0}, {127, 0}, {127, 127}, {0, 127}, {64, 127}}));
    EXPECT_GT(s.Count(0, 9), 0);
    EXPECT_LT(s.Count(0, 9), 64 * 64);
}

TEST(PainterBrush, CompoundBlendsAgainOtherwiseOncePerStroke) {
    for (bool compound : {false, true}) {
        PainterScene s;
        s.painter.compound = compound;
        s.painter.opacity = 50;
        s.painter.fore = 255;
        s.painter.brushSize = 3;
        // A brush of 3 reaches one pixel to each side: the three dabs at x = 60 touch 59, while
        // only the one at 61 touches 62. That makes 62 a pixel blended once in both modes.
        s.Stroke({{60, 60}, {60, 60}, {61, 60}, {60, 60}});
        // Black under half white: 127 once; compound: 191 and then 223 at the pixel hit thrice.
        EXPECT_EQ(s.SkinAt(59, 60), compound ? 223 : 127) << compound;
        EXPECT_EQ(s.SkinAt(62, 60), 127) << compound;
    }
}

TEST(PainterBrush, HalfWhiteOverBlackInTheGamePalette) {
    VELMORA_SHARED_FIXTURE(file, "palette/quake2_palette.lmp");
    const std::vector<uint8_t> bytes = test::ReadBytes(file);
    ASSERT_GE(bytes.size(), 768u);
    Palette pal{};
    std::copy_n(bytes.begin(), 768, pal.begin());
    int black = -1, white = -1;
    // Takes the first black and the first white entry, as a palette may hold several; 765 is 3 x
    // 255.
    for (int i = 0; i < 256 && (black < 0 || white < 0); ++i) {
        const int sum =
            pal[std::size_t(i * 3)] + pal[std::size_t(i * 3 + 1)] + pal[std::size_t(i * 3 + 2)];
        if (sum == 0 && black < 0)
            black = i;
        if (sum == 765 && white < 0)
            white = i;
    }
    ASSERT_GE(black, 0);
    ASSERT_GE(white, 0);
    auto model = test::MakeSquare(1, 64, uint8_t(black));
    model->skinPalettes[0] = pal;
    PainterScene s(std::move(model));
    s.painter.opacity = 50;
    s.painter.fore = uint8_t(white);
    s.Stroke({{60, 60}});
    PaintTable plain;
    BuildPaintTablePlain(pal, plain);
    // The palette need not contain grey 127, so the expected index is found the way a blend is
    // looked up: the mixed colour is encoded and the table gives the entry for it.
    EXPECT_EQ(s.SkinAt(60, 60), plain[EncodeColour(pal, 127, 127, 127)]);
}

TEST(PainterBrush, ColorKeepsTheBrightnessOfGrey) {
    PainterScene s(test::MakeSquare(1, 64, 128));
    s.painter.effect = PaintEffect::Color;
    s.painter.fore = 1; // pure red
    s.Stroke({{60, 60}});
    EXPECT_EQ(s.SkinAt(60, 60), 1);
}

TEST(PainterFade, TransparentStopsAtZero) {
    PainterScene s;
    s.painter.fade = 10;
    s.painter.fadeTo = FadeTo::Transparent;
    s.painter.Press(s.in, s.At(40, 40));
    EXPECT_NEAR(s.painter.StrokeOpacity(), 0.9, 1e-9);
    // The press already used one of the ten steps. These 14 moves make 15 dabs, which would take
    // the opacity to -0.5 if it did not stop at zero.
    for (int i = 1; i < 15; ++i)
        s.painter.Move(s.in, s.At(40 + i, 40));
    EXPECT_EQ(s.painter.StrokeOpacity(), 0.0);
    s.painter.Release(s.in);
    EXPECT_EQ(s.SkinAt(40, 40), 0); // fore 0 over black anyway; the opacity is what counts
}

// The colour goes from fore to back in 10 equal steps of (200 - 0) / 10 = 20 and then stays. The
// dabs are two pixels apart so that each keeps its own colour, and the skin starts at 50, a value
// no step produces.
TEST(PainterFade, BackgroundReachesTheBackColour) {
    PainterScene s(test::MakeSquare(1, 64, 50));
    s.painter.fade = 10;
    s.painter.fadeTo = FadeTo::Background;
    s.painter.fore = 0;
    s.painter.back = 200;
    s.painter.compound = true;
    std::vector<int> seen;
    s.painter.Press(s.in, s.At(35, 50));
    for (int i = 1; i < 14; ++i)
        s.painter.Move(s.in, s.At(35 + 2 * i, 50));
    s.painter.Release(s.in);
    for (int i = 0; i < 14; ++i)
        seen.push_back(s.SkinAt(35 + 2 * i, 50));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen[5], 100); // 0 + 5 x 20
    EXPECT_EQ(seen[10], 200);
    EXPECT_EQ(seen.back(), 200);
    // The fade changes the stroke's colour only; the chosen fore colour is as before once the
    // stroke ends.
    EXPECT_EQ(s.painter.fore, 0);
}

TEST(PainterStroke, RightButtonPaintsTheBackColourAndSwapsBack) {
    PainterScene s;
    s.painter.fore = 10;
    s.painter.back = 20;
    // The press swaps fore and back for the length of the stroke, so the release is needed to
    // restore them.
    s.painter.Press(s.in, s.At(50, 50, false, true));
    EXPECT_EQ(s.painter.fore, 20);
    s.painter.Release(s.in);
    EXPECT_EQ(s.painter.fore, 10);
    EXPECT_EQ(s.painter.back, 20);
    EXPECT_EQ(s.SkinAt(50, 50), 20);
}

// Whether a record is made depends on changed bytes, not on dabs: painting a pixel in the value it
// already has counts as nothing. Of the three strokes only the last leaves a node.
TEST(PainterStroke, ARecordOnlyForAStrokeThatChangedPixels) {
    PainterScene s;
    s.painter.fore = 0; // black over black
    EXPECT_FALSE(s.Stroke({{50, 50}, {52, 50}}));
    EXPECT_FALSE(s.Stroke({{5, 5}, {6, 5}})) << "off the model";
    s.painter.fore = 40;
    EXPECT_TRUE(s.Stroke({{50, 50}, {52, 50}}));
    ASSERT_EQ(s.undo.NodeCount(), 1);
    EXPECT_EQ(s.undo.HeadName(), "Paint");
}

TEST(PainterStroke, UndoRestoresThePaintedSkinOnly) {
    PainterScene s;
    s.in.skinIndex = 1;
    s.painter.fore = 40;
    EXPECT_TRUE(s.Stroke({{50, 50}, {60, 60}}));
    // Skin 0 is changed behind the painter's back after the stroke on skin 1. Undo must not put
    // back an old copy of it.
    s.model->skinPixels[0][0] = 99;
    ASSERT_TRUE(s.painter.Undo());
    EXPECT_EQ(s.Count(1, 0), 64 * 64);
    EXPECT_EQ(s.model->skinPixels[0][0], 99);
    ASSERT_TRUE(s.painter.Redo());
    EXPECT_EQ(s.Count(1, 40), 2);
    EXPECT_FALSE(s.painter.Redo());
}

TEST(PainterStroke, AltPicksColoursWithoutARecord) {
    PainterScene s;
    s.model->skinPixels[0].assign(64 * 64, 33);
    s.painter.FullRender(s.in);
    // With Alt held, the left button picks into fore and the right one into back. Every texel is
    // 33, so the exact pixel does not matter.
    s.painter.Press(s.in, s.At(50, 50, true, false, true));
    EXPECT_EQ(s.painter.fore, 33);
    s.painter.Move(s.in, s.At(51, 50, false, true, true));
    EXPECT_EQ(s.painter.back, 33);
    EXPECT_FALSE(s.painter.Release(s.in));
    EXPECT_EQ(s.Count(0, 33), 64 * 64);
}

TEST(PainterStroke, PanOrbitsTheSharedCameraAndRedraws) {
    PainterScene s;
    s.painter.ClickTool(PainterTool::Pan);
    s.painter.Press(s.in, s.At(50, 50));
    const PainterResult r = s.painter.Move(s.in, s.At(40, 50));
    EXPECT_TRUE(r.cameraChanged && r.viewRendered);
    // Ten pixels to the left turn the yaw by +0.1, that is 0.01 for each pixel.
    EXPECT_FLOAT_EQ(s.camera.yaw, 0.1f);
    EXPECT_FALSE(s.painter.Release(s.in));
    // Clicking the tool that is already active swaps it with the previous one.
    s.painter.ClickTool(PainterTool::Pan); // back to the previous tool
    EXPECT_EQ(s.painter.CurrentTool(), PainterTool::Draw);
    EXPECT_EQ(s.painter.PreviousTool(), PainterTool::Pan);
}

TEST(PainterKeys, StepTheForeColourWithinTheList) {
    PainterScene s;
    s.painter.StepFore(-1);
    EXPECT_EQ(s.painter.fore, 0);
    s.painter.StepFore(1);
    EXPECT_EQ(s.painter.fore, 1);
    s.painter.fore = 255;
    s.painter.StepFore(1);
    EXPECT_EQ(s.painter.fore, 255);
}

// The view must follow every change before its texel records are used again.
TEST(PainterStale, DabAfterTheSkinShrankStaysInsideIt) {
    // Records made for a 128 by 128 skin go up to 16383, but the shrunk skin has 4096 bytes. A dab
    // through old records would write past its end.
    PainterScene s(test::MakeSquare(1, 128));
    s.model->skinwidth = s.model->skinheight = 64;
    s.model->skinPixels[0].assign(64 * 64, 0);
    s.painter.fore = 5;
    s.painter.brushSize = 64;
    EXPECT_TRUE(s.Stroke({{90, 90}, {94, 94}}));
    EXPECT_EQ(s.model->skinPixels[0].size(), 64u * 64u);
}

TEST(PainterStale, DabAfterStepingToAnotherPaletteBlendsInIt) {
    auto model = test::MakeSquare(2, 64, 0);
    // Skin 1's palette: entry i is grey 255 - i.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            model->skinPalettes[1][std::size_t(i * 3 + k)] = uint8_t(255 - i);
    PainterScene s(std::move(model));
    s.in.skinIndex = 1;
    s.painter.fore = 255; // black in skin 1's palette, over white
    s.painter.opacity = 50;
    s.Stroke({{60, 60}});
    // Half black over white is grey 127, and in this reversed palette grey 127 is entry 128.
    EXPECT_EQ(s.SkinAt(60, 60, 1), 255 - 127);
    EXPECT_EQ(s.painter.Colours().Colours(), s.model->skinPalettes[1]);
}

TEST(PainterStale, MovedMeshOrCameraIsRenderedBeforeTheDab) {
    PainterScene s;
    for (auto& v : s.model->workVerts)
        v.x -= 20; // the square moves 20 view pixels to the right
    s.model->UpdateNormals();
    s.painter.fore = 7;
    // The square ended near x = 98 before the move, so a dab at 110 hits it only if the view is
    // rendered again first.
    EXPECT_TRUE(s.Stroke({{110, 60}}));
    EXPECT_EQ(s.SkinAt(110, 60), 7);
    s.camera.distance = 50; // twice as large on screen
    s.painter.fore = 8;
    EXPECT_TRUE(s.Stroke({{125, 64}}));
    EXPECT_EQ(s.SkinAt(125, 64), 8);
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(PainterPalette, SkinsWithoutAPaletteArePaintedInTheGlobalOne) {
    // The global palette is shared by the whole process, so it is put back at the end. The checks
    // in between are EXPECTs, which carry on after a failure and let the restore run.
    const Palette saved = GlobalPalette();
    SetGlobalPalette(test::GreyPalette());
    auto model = test::MakeSquare(1, 64, 0);
    model->skinPalettes[0] = Palette{}; // as a Quake 1 model leaves it
    test::PainterScene s(std::move(model));
    s.painter.fore = 255;
    s.painter.opacity = 50;
    s.Stroke({{60, 60}});
    EXPECT_EQ(s.SkinAt(60, 60), 127);
    EXPECT_EQ(s.painter.Colours().Colours(), test::GreyPalette());
    SetGlobalPalette(saved);
}

} // namespace
} // namespace velmora
