/*
 * Runs the painter on models read from real files. The first test paints a stroke across each of
 * three skins, writes the model to a project file, reads it back and then undoes the last stroke.
 * The second takes the skins away and expects rendering, painting and colour replacement all to
 * refuse without leaving an undo record.
 */
#include <gtest/gtest.h>

#include "PainterScene.h"
#include "formats/Aqm.h"
#include "formats/ModelFiles.h"
#include "painter/ReplaceColours.h"
#include "render/CameraView.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

// The camera looking at the model's middle from far enough away to see all of it.
void Frame(const TCompleteModel& m, ViewState& camera) {
    // The bounds start inside out, so the first vertex sets both ends on every axis.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const ModelVertex& v : m.workVerts)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v.Pos()[k]);
            hi[k] = std::max(hi[k], v.Pos()[k]);
        }
    const Vector3 mid = (lo + hi) * 0.5;
    camera = ViewState{};
    camera.centreX = mid.x;
    camera.centreY = mid.y;
    camera.centreZ = -mid.z;
    camera.distance = 200;
}

TEST(PainterRealFiles, ArmorSkinsPaintedAndKeptThroughAProjectFile) {
    VELMORA_SHARED_FIXTURE(file, "mdl/armor.mdl");
    auto model = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(file, *model));
    ASSERT_EQ(model->num_skins, 3);
    ASSERT_EQ(model->skinwidth, 128);
    model->Interpolate(0, -1);
    model->UpdateNormals();
    test::PainterScene s(std::move(model));
    // The scene's input points at this camera, so the new view takes effect at the next
    // FullRender; the texel records still belong to the constructor's view until then.
    Frame(*s.model, s.camera);
    s.painter.brushSize = 9;
    s.painter.compound = true;
    const auto original = s.model->skinPixels;
    for (int skin = 0; skin < 3; ++skin) {
        s.in.skinIndex = skin;
        s.painter.fore = uint8_t(251 - skin);
        ASSERT_TRUE(s.painter.FullRender(s.in));
        // A stroke across the view's middle row, wherever the model is.
        int first = -1, last = -1;
        // The first covered pixel goes to first and each later one to last. A row with a single
        // covered pixel leaves last at -1 and fails the assertion below.
        for (int x = 0; x < 128; ++x)
            if (s.painter.TexelAt(x, 64) >= 0)
                (first < 0 ? first : last) = x;
        ASSERT_GT(last, first) << "the model covers the view's middle";
        s.painter.Press(s.in, s.At(first, 64));
        for (int x = first + 1; x <= last; ++x)
            s.painter.Move(s.in, s.At(x, 64));
        ASSERT_TRUE(s.painter.Release(s.in));
        // Goes from entry to colour and back to an index, since a colour that occurs twice in the
        // palette may be stored under another index than the one chosen.
        const uint8_t painted = s.painter.Colours().Index(s.painter.Colours().Colour(251 - skin));
        for (int x = first; x <= last; ++x)
            if (s.painter.TexelAt(x, 64) >= 0) {
                EXPECT_EQ(s.SkinAt(x, 64, skin), painted) << x;
            }
    }
    // However many moves a stroke has, it adds one record, so three strokes make three.
    EXPECT_EQ(s.undo.NodeCount(), 3);

    test::TempDir dir;
    ASSERT_TRUE(WriteAqm(*s.model, dir / "armor.aqm"));
    TCompleteModel back;
    ASSERT_TRUE(ReadAqm(back, dir / "armor.aqm"));
    for (int skin = 0; skin < 3; ++skin)
        EXPECT_EQ(back.skinPixels[std::size_t(skin)], s.model->skinPixels[std::size_t(skin)]);

    // Undo takes the last stroke off skin 2 alone.
    const auto skin1 = s.model->skinPixels[1];
    // Only skin 2, painted last, may return to its original pixels; skin 1 must keep its stroke.
    ASSERT_TRUE(s.painter.Undo());
    EXPECT_EQ(s.model->skinPixels[2], original[2]);
    EXPECT_NE(s.model->skinPixels[1], original[1]);
    EXPECT_EQ(s.model->skinPixels[1], skin1);
}

TEST(PainterRealFiles, AModelWithoutSkinsIgnoresPressesAndReplacements) {
    VELMORA_SHARED_FIXTURE(file, "md2/faerie.md2");
    auto model = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(file, *model));
    model->num_skins = 0; // whatever skin files lay beside it, the document has none
    model->Interpolate(0, -1);
    model->UpdateNormals();
    test::PainterScene s(std::move(model));
    Frame(*s.model, s.camera);
    EXPECT_FALSE(s.painter.FullRender(s.in));
    EXPECT_FALSE(s.Stroke({{64, 64}, {70, 64}}));
    s.in.skinIndex = 0;
    EXPECT_FALSE(ReplaceColourRange(*s.model, 0, {}, GlobalPalette(), s.painter.Colours(), s.undo));
    EXPECT_EQ(s.undo.NodeCount(), 0);
}

} // namespace
} // namespace velmora
