// Managing the skins: adding, deleting, clearing and resizing them, importing an image into the
// current skin and exporting the drawn view.

#include "SkinFixture.h"

#include <filesystem>

#include "render/ImageFiles.h"
#include "render/Surface.h"
#include "tests/support/TestSupport.h"
#include "undo/SkinUndoNodes.h"

namespace velmora::test {
namespace {

// Runs the commands that change the set of skins, their size or their pixels, and checks that
// everything tied to a skin stays in step. Pixels, palettes, names, the current index, the mapping
// and the undo lists all depend on a skin's slot or size, so a command that moves or resizes skins
// has to update or drop each of them. Every skin is filled with its own index, which lets a test
// follow it from slot to slot. Dialogs are answered from lists on the scripted platform, filled in
// the order in which the commands will ask.
class Skins : public SkinFixture {
protected:
    using Choice = std::optional<std::pair<SkinInsertPlace, int>>;
    // Stands in for the dialog that asks where the new skin goes; `after` matters for AfterSkin
    // alone. The name hides the enum of the same name inside the tests, which is why they write
    // velmora::Answer in full.
    static std::function<Choice()> Answer(SkinInsertPlace place, int after = 0) {
        return [=] { return Choice{{place, after}}; };
    }
    // Skin i holds pixels i, palette bytes 10 i, and the name "skin<i>".
    void BuildSkins(int count, int w = 8, int h = 4) {
        Build(w, h, {{2, 2}, {4, 1}, {8, 4}}, {{0, 1, 2}}, count);
        for (int i = 0; i < count; ++i)
            Model().SetSkinName(i, "skin" + std::to_string(i));
    }
    // at() throws when the skin has no pixels, so asking for an emptied slot fails the test
    // instead of reading past the end.
    uint8_t FirstPixel(int skin) { return Model().skinPixels[std::size_t(skin)].at(0); }
    // Writes a width x height PCX whose pixel (x, y) is (x + 3 y) % 256.
    void WritePattern(const std::filesystem::path& file, int width, int height) {
        TDIBitmap8 s;
        s.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                s.PutPixel(x, y, (x + 3 * y) % 256);
        ASSERT_TRUE(WritePCX(s, file));
    }
};

TEST_F(Skins, BeforeFirstCopiesTheCurrentSkinAndKeepsItCurrent) {
    BuildSkins(3);
    app.document.currentSkin = 2;
    EXPECT_EQ(editor.AddSkinClick(Answer(SkinInsertPlace::BeforeFirst)), 1);
    ASSERT_EQ(Model().num_skins, 4);
    // The copy goes in front, so the skin that was current moves from slot 2 to 3 and the index
    // follows it.
    EXPECT_EQ(app.document.currentSkin, 3);
    const int pixels[] = {2, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FirstPixel(i), pixels[i]);
        // Palettes and names travel with their pixels; the copy has no name.
        EXPECT_EQ(Model().skinPalettes[std::size_t(i)][0], 10 * pixels[i]);
    }
    EXPECT_EQ(Model().SkinName(0), "");
    EXPECT_EQ(Model().SkinName(1), "skin0");
    EXPECT_EQ(Model().SkinName(3), "skin2");
    EXPECT_TRUE(app.document.modified);

    // The slots hold 2, 0, 1, 2 with slot 3 current. A copy of slot 3 goes in at slot 2, giving 2,
    // 0, 2, 1, 2, so the current index becomes 4 and "skin1" moves to slot 3.
    editor.AddSkinClick(Answer(SkinInsertPlace::AfterSkin, 1));
    EXPECT_EQ(Model().num_skins, 5);
    EXPECT_EQ(FirstPixel(2), 2); // a copy of the current skin, after slot 1
    EXPECT_EQ(app.document.currentSkin, 4);
    EXPECT_EQ(Model().SkinName(3), "skin1");
}

TEST_F(Skins, TheThirtySecondSkinIsTheLast) {
    BuildSkins(31);
    EXPECT_TRUE(editor.CanAddSkin());
    editor.AddSkinClick(Answer(SkinInsertPlace::AfterLast));
    EXPECT_EQ(Model().num_skins, 32);
    EXPECT_FALSE(editor.CanAddSkin());
    EXPECT_EQ(editor.AddSkinClick(Answer(SkinInsertPlace::AfterLast)), 0);
    EXPECT_EQ(platform.Messages().back(), "Too many skins. Cannot add another.");
    EXPECT_EQ(Model().num_skins, 32);
}

TEST_F(Skins, DeletingMovesTheCurrentSkinBackAndEmptiesTheSlot) {
    BuildSkins(3);
    app.document.currentSkin = 2;
    // One answer for each of the four delete clicks below; the first refuses, so the count stays
    // at 3.
    platform.answers = {velmora::Answer::No, velmora::Answer::Yes, velmora::Answer::Yes,
                        velmora::Answer::Yes};
    EXPECT_EQ(editor.DeleteSkinClick(), 0);
    EXPECT_EQ(Model().num_skins, 3);
    editor.DeleteSkinClick();
    EXPECT_EQ(Model().num_skins, 2);
    // The last skin was the current one, so the index drops to the new last slot.
    EXPECT_EQ(app.document.currentSkin, 1);
    // The list of slots keeps its length. The freed slot is emptied, so no old pixels or name can
    // turn up in a skin added later.
    EXPECT_TRUE(Model().skinPixels[2].empty());
    EXPECT_EQ(Model().SkinName(2), "");
    app.document.currentSkin = 0;
    editor.DeleteSkinClick();
    // Skin 1 moved down into slot 0, and its name came with it.
    EXPECT_EQ(FirstPixel(0), 1);
    EXPECT_EQ(Model().SkinName(0), "skin1");
    editor.DeleteSkinClick();
    EXPECT_EQ(Model().num_skins, 0);
    EXPECT_EQ(editor.SkinNumberText(), "-");
    // With no skin left, adding gives a blank first skin without asking.
    EXPECT_EQ(editor.AddSkinClick({}), 1);
    EXPECT_EQ(Model().num_skins, 1);
    EXPECT_EQ(FirstPixel(0), 0);
}

TEST_F(Skins, ClearingAsksFirst) {
    BuildSkins(2);
    app.document.currentSkin = 1;
    platform.answers = {velmora::Answer::No, velmora::Answer::Yes};
    editor.ClearSkinClick();
    // Skin 1 is used because its pixels are 1, so a clear to 0 can be told from no change.
    EXPECT_EQ(FirstPixel(1), 1);
    editor.ClearSkinClick();
    EXPECT_EQ(FirstPixel(1), 0);
    EXPECT_EQ(FirstPixel(0), 0);
    EXPECT_EQ(platform.events.back().title, "Confirmation");
}

TEST_F(Skins, ResizeScalesTheMappingAndBlanksEverySkin) {
    Build(256, 256, {{100, 100}, {256, 256}, {0, 8}}, {{0, 1, 2}}, 2);
    editor.SelectAllClick();
    EXPECT_EQ(editor.ResizeSkinClick(128, 64), 1);
    EXPECT_EQ(Model().skinwidth, 128);
    // Each axis has its own factor: s by 128 / 256, so 100 becomes 50, and t by 64 / 256, so 100
    // becomes 25 and 8 becomes 2.
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 50);
    EXPECT_FLOAT_EQ(Model().skinVerts[0].t, 25);
    EXPECT_FLOAT_EQ(Model().skinVerts[2].t, 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Model().skinPixels[std::size_t(i)].size(), 128u * 64u);
        EXPECT_EQ(std::count(Model().skinPixels[std::size_t(i)].begin(),
                             Model().skinPixels[std::size_t(i)].end(), 0),
                  128 * 64);
    }
    // "Select All" had recorded a step. The resize drops it, since its copy of the mapping belongs
    // to the old size.
    EXPECT_EQ(app.skinUndo.NodeCount(), 0);
    EXPECT_EQ(editor.state.surface.width, 128);
    // Zero, negative and too large sides are refused, and one bad side is enough.
    for (auto size : {std::pair{0, 64}, std::pair{128, 4097}, std::pair{-3, 5}})
        EXPECT_EQ(editor.ResizeSkinClick(size.first, size.second), 0);
    EXPECT_EQ(Model().skinheight, 64);
}

TEST_F(Skins, PainterStepsGoWhenTheSkinsChangeSizeOrPlace) {
    BuildSkins(2, 16, 16);
    auto paint = std::make_unique<SkinPaintUndoNode>();
    // The record holds skin 1 at 16 x 16, which is 256 pixels; after the resize the skin has only
    // 64.
    paint->Init("Paint", &Model(), 1);
    app.painterUndo.Add(std::move(paint));
    std::fill(Model().skinPixels[1].begin(), Model().skinPixels[1].end(), uint8_t(9));
    ASSERT_EQ(editor.ResizeSkinClick(8, 8), 1);
    EXPECT_EQ(app.painterUndo.NodeCount(), 0);
    app.painterUndo.StepBack(); // nothing left to put back into the smaller skin
    EXPECT_EQ(Model().skinPixels[1].size(), 64u);

    paint = std::make_unique<SkinPaintUndoNode>();
    paint->Init("Paint", &Model(), 1);
    app.painterUndo.Add(std::move(paint));
    platform.answers = {velmora::Answer::Yes};
    app.document.currentSkin = 0;
    // Deleting skin 0 moves skin 1 to slot 0, so a step recorded for slot 1 would no longer point
    // at its skin.
    editor.DeleteSkinClick();
    EXPECT_EQ(app.painterUndo.NodeCount(), 0);
}

TEST_F(Skins, AWiderImageAsksAndThenChangesTheSizeUnsheared) {
    TempDir dir;
    WritePattern(dir / "wide.pcx", 321, 200);
    Build(320, 200, {{160, 100}, {320, 0}, {0, 0}}, {{0, 1, 2}}, 2);
    std::fill(Model().skinPixels[0].begin(), Model().skinPixels[0].end(), uint8_t(7));
    const auto palette = Model().skinPalettes[1];

    // Each import takes one file name and one answer. The first is declined and must leave size,
    // pixels and palette alone; the second goes through.
    platform.openAnswers = {{(dir / "wide.pcx").string()}, {(dir / "wide.pcx").string()}};
    platform.answers = {velmora::Answer::No, velmora::Answer::Yes};
    app.document.currentSkin = 1;
    EXPECT_EQ(editor.ImportImageClick(), 0);
    EXPECT_EQ(platform.events.back().title, "Size difference");
    EXPECT_EQ(Model().skinwidth, 320);
    EXPECT_EQ(FirstPixel(1), 1);
    EXPECT_EQ(Model().skinPalettes[1], palette);

    EXPECT_EQ(editor.ImportImageClick(), 1);
    ASSERT_EQ(Model().skinwidth, 321);
    const auto& px = Model().skinPixels[1];
    // Each row starts 3 higher than the one above, so a wrong row length shows up. Pixel (5, 1)
    // must be 8, but written with rows of 320 the same place would hold pixel (6, 1), which is 9.
    for (int y : {0, 1, 199})
        for (int x : {0, 5, 320})
            EXPECT_EQ(px[std::size_t(y * 321 + x)], (x + 3 * y) % 256) << x << "," << y;
    // The other skin keeps its part; the new column is 0.
    EXPECT_EQ(Model().skinPixels[0][5], 7);
    // With rows of 320 this index was the first pixel of row 1 and held 7. A 0 shows that the rows
    // were moved apart and not just the list made longer.
    EXPECT_EQ(Model().skinPixels[0][320], 0);
    // The mapping is stretched with the skin: 320 * 321 / 320 = 321.
    EXPECT_NEAR(Model().skinVerts[1].s, 321, 1e-3);
    EXPECT_EQ(editor.state.lastImageFolder, dir.path().string());
}

TEST_F(Skins, TheRealHorseIntoASmallerSkinAsksAboutTheSize) {
    VELMORA_SHARED_FIXTURE(file, "pcx/wx_horse.pcx");
    Build(320, 200, {{0, 0}}, {{0, 0, 0}});
    platform.openAnswers = {{file.string()}};
    platform.answers = {velmora::Answer::No};
    editor.ImportImageClick();
    ASSERT_FALSE(platform.events.empty());
    EXPECT_EQ(platform.events.back().title, "Size difference");
}

TEST_F(Skins, ExportsWriteTheDrawnSkinThroughItsPalette) {
    TempDir dir;
    Build(16, 8, {{1, 1}, {14, 1}, {1, 6}}, {{0, 1, 2}}, 1);
    // Red of palette entry 5, at byte 3 * 5 = 15, the same byte that is read back from the PCX.
    Model().skinPalettes[0][3 * 5 + 0] = 200;
    std::fill(Model().skinPixels[0].begin(), Model().skinPixels[0].end(), uint8_t(5));
    // The export writes the drawn view, so lines and marks are turned off to leave nothing but
    // skin pixels.
    editor.state.lines = SkinLineMode::DontDraw;
    editor.state.vertexMarks = SkinVertexMarks::None;
    platform.saveAnswers = {(dir / "a.pcx").string(), (dir / "a.bmp").string(),
                            (dir / "missing" / "b.pcx").string()};
    EXPECT_EQ(editor.ExportImageClick(false), 1);
    // true asks for a BMP, false for a PCX; the three file names above are used up in this order.
    EXPECT_EQ(editor.ExportImageClick(true), 1);
    TDIBitmap8 back;
    ASSERT_TRUE(ReadPCX(back, dir / "a.pcx"));
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(back.pixels[0], 5);
    EXPECT_EQ(back.rgbPalette[15], 200);
    if (HaveTool("identify")) {
        std::string out;
        EXPECT_EQ(RunCommand("identify -format '%w %h' " + (dir / "a.bmp").string(), &out), 0);
        EXPECT_EQ(out, "16 8");
    }
    // The folder does not exist, so the write fails. The command reports it with the full path and
    // returns 0.
    EXPECT_EQ(editor.ExportImageClick(false), 0);
    EXPECT_EQ(platform.Messages().back(),
              "Could not write file: " + (dir / "missing" / "b.pcx").string());
}

} // namespace
} // namespace velmora::test
