// The skin editor's view and selection: drawing, the visible rectangle, zoom, stepping, pointer
// picks, the select commands with their records, and the sync with the 3D selection.

#include "SkinFixture.h"

#include <filesystem>

#include "formats/ModelFiles.h"
#include "render/ColourScheme.h"
#include "tests/support/TestSupport.h"
#include "undo/SkinUndoNodes.h"

namespace velmora::test {
namespace {

using Editor = SkinFixture;

// Exercises the skin editor as a user would: it draws into a surface, turns view positions into
// skin coordinates, and handles presses, moves, releases and button clicks. Tests build a small
// model, act through the editor, then read the flags in the model, the pixels of the surface or
// the undo list. What a pick or a select command works on depends on the select mode, so the mode
// is set before the action. This fixture adds a fixed model of two joined triangles and one apart
// for the drawing tests; the tests on real files create their own platform, application and editor
// in that order, since each is built on the one before.
class SkinView : public SkinFixture {
protected:
    void SetUp() override {
        Build(32, 32, {{2, 2}, {12, 2}, {2, 12}, {12, 12}, {20, 20}, {28, 20}, {20, 28}},
              {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}});
        // Distinct overlay colours, whatever the skin palette matches them to.
        editor.state.colours = {101, 102, 103, 104, 105};
    }
    // Reads what the last Redraw left in the surface, so a changed flag or option shows only after
    // another Redraw.
    uint8_t Pixel(int x, int y) { return editor.state.surface.GetPixel(x, y); }
};

TEST_F(SkinView, LinesAndMarksFollowModeAndOptions) {
    Model().skinVerts[0].selected = 1;
    Model().tris[0].skinSelected = 1;
    editor.Redraw();
    // Triangle 0 is selected, yet its edge has the plain line colour: the selected line colour 102
    // belongs to Faces mode.
    EXPECT_EQ(Pixel(7, 2), 101); // edge 0-1 of triangle 0
    EXPECT_EQ(Pixel(2, 2), 104); // selected vertex in Vertices mode
    // This pixel also lies on edge 0-1, so it shows that marks are drawn over the lines.
    EXPECT_EQ(Pixel(3, 2), 104); // its tick
    EXPECT_EQ(Pixel(12, 2), 103);
    EXPECT_EQ(Pixel(16, 16), 0); // skin pixels elsewhere

    // Faces mode with "Don't Draw": only the selected triangle, in its colour; every mark in
    // the plain vertex colour.
    editor.state.lines = SkinLineMode::DontDraw;
    editor.SetSelectMode(SelectMode::Faces);
    editor.Redraw();
    EXPECT_EQ(Pixel(7, 2), 102);
    EXPECT_EQ(Pixel(24, 20), 0); // triangle 2 not drawn
    // Vertex 0 is still flagged as selected, but the mark takes the selected colour 104 in
    // Vertices mode only.
    EXPECT_EQ(Pixel(2, 2), 103);
    editor.state.vertexMarks = SkinVertexMarks::Dots;
    editor.Redraw();
    EXPECT_EQ(Pixel(2, 2), 103);
    EXPECT_EQ(Pixel(3, 3), 0);
    // The tick of vertex 4 would be here. Triangle 2 is not drawn in this mode, so no line can
    // cover the pixel, which it would beside vertex 0.
    EXPECT_EQ(Pixel(21, 20), 0);
}

TEST_F(SkinView, WholeSkinShownWhenItFitsAndTheReadoutCountsFromTheBottom) {
    SkinVisibleRect r = editor.VisibleRect(400, 300, 0, 0);
    EXPECT_EQ(r.sx, 0);
    EXPECT_EQ(r.sw, 32); // last column included
    EXPECT_EQ(r.sh, 32); // last row included
    EXPECT_EQ(r.destWidth, 32);
    EXPECT_EQ(r.readout, "0  0");
    editor.state.zoom = 4;
    // Scroll offsets are in zoomed pixels: 20 / 4 = 5 and 8 / 4 = 2. The 40 pixel view holds 10
    // whole columns, and one more is added for a part column at the edge.
    r = editor.VisibleRect(40, 40, 20, 8);
    EXPECT_EQ(r.sx, 5);
    EXPECT_EQ(r.sy, 2);
    EXPECT_EQ(r.sw, 11);
    EXPECT_EQ(r.destWidth, 40);
    // The second number counts the rows below the visible part: 32 - 2 - 11 = 19.
    EXPECT_EQ(r.readout, "5  19");
    // The scroll is added before dividing by the zoom: (6 + 20) / 4 = 6.5 and (2 + 8) / 4 = 2.5.
    const SkinPoint p = editor.ToSkin(6, 2, 20, 8);
    EXPECT_FLOAT_EQ(p.s, 6.5f);
    EXPECT_FLOAT_EQ(p.t, 2.5f);
}

TEST_F(Editor, ZoomTenTimesInAndOutReturnsToOneAndStaysInItsRange) {
    Build(32, 32, {{0, 0}}, {});
    for (int i = 0; i < 10; ++i)
        editor.ZoomIn();
    EXPECT_GT(editor.state.zoom, 2.5f);
    for (int i = 0; i < 10; ++i)
        editor.ZoomOut();
    // Not an exact comparison, because repeated float steps may leave a small rounding error.
    EXPECT_NEAR(editor.state.zoom, 1.0f, 1e-5);
    for (int i = 0; i < 200; ++i)
        editor.ZoomOut();
    EXPECT_GE(editor.state.zoom, SkinZoomMin);
    // Twice as many steps as before, since this run starts from the low end of the range and has
    // to reach the high one.
    for (int i = 0; i < 400; ++i)
        editor.ZoomIn();
    EXPECT_LE(editor.state.zoom, SkinZoomMax);
}

TEST_F(Editor, ClickPicksWithinOnePixelAndAnyMovementMakesABox) {
    Build(64, 64, {{10, 10}, {10.5f, 10.9f}, {11.3f, 10}, {30, 30}}, {{0, 1, 2}, {1, 2, 3}});
    editor.Press({10.2f, 10.2f}, false, false);
    editor.Release({10.2f, 10.2f});
    // Every vertex in reach is picked, not just the nearest. Vertex 1 is 0.3 and 0.7 away; vertex
    // 2 is 1.1 away in s and stays out.
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1}));
    EXPECT_EQ(app.skinUndo.HeadName(), "Select");
    editor.Press({10.2f, 10.2f}, true, false); // Alt: deselect
    editor.Release({10.2f, 10.2f});
    EXPECT_TRUE(SelectedSkinVerts().empty());

    editor.Press({5, 5}, false, false);
    editor.Move({20, 12});
    EXPECT_EQ(editor.state.toolState, ToolState::BoxSelect);
    editor.Release({20, 12});
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2}));
    // One record each for the click, the Alt click and the box.
    EXPECT_EQ(app.skinUndo.NodeCount(), 3);
    // A box that changes nothing records nothing.
    editor.Press({5, 5}, false, false);
    editor.Move({20, 12});
    editor.Release({20, 12});
    EXPECT_EQ(app.skinUndo.NodeCount(), 3);
    // "Select All" records even when everything is selected already.
    editor.SelectAllClick();
    editor.SelectAllClick();
    EXPECT_EQ(app.skinUndo.NodeCount(), 5);
    // The first undo goes from everything selected to everything selected, so it takes the second
    // to get back to the box's result.
    editor.UndoClick();
    editor.UndoClick();
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2}));
    editor.RedoClick();
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Editor, FacesArePickedByPointInTriangleAndBoxCorners) {
    Build(64, 64, {{0, 0}, {20, 0}, {0, 20}, {20, 20}, {40, 40}},
          {{0, 1, 2}, {1, 3, 2}, {3, 4, 1}});
    editor.SetSelectMode(SelectMode::Faces);
    editor.Press({3, 3}, false, false);
    editor.Release({3, 3});
    EXPECT_EQ(SkinSelectedTris(), (std::vector<int>{0}));
    // The box holds only vertex 4, a single corner of triangle 2, and that is enough to take the
    // face. Without Alt the box adds to the selection, so triangle 0 stays.
    editor.Press({39, 39}, false, false);
    editor.Move({45, 45});
    editor.Release({45, 45});
    EXPECT_EQ(SkinSelectedTris(), (std::vector<int>{0, 2}));
}

TEST_F(Editor, TouchingGrowsOneRingAndConnectedTheWholePiece) {
    // A strip of four triangles: 0-1-2, 1-2-3, 2-3-4, 3-4-5, and a piece apart.
    Build(64, 64, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 9}, {9, 8}, {8, 9}},
          {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {6, 7, 8}});
    SelectSkinVerts({0});
    editor.SelectTouchingClick();
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2}));
    editor.SelectTouchingClick();
    // The ring comes from triangles with a selected corner: 1-2-3 and 2-3-4 touch the vertices 0,
    // 1, 2 and bring in 3 and 4. Vertex 5 is one ring further.
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2, 3, 4}));
    editor.SelectConnectedClick();
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    editor.SetSelectMode(SelectMode::Faces);
    Model().tris[0].skinSelected = 1;
    editor.SelectTouchingClick();
    // One shared skin vertex makes faces touch: triangle 2 meets triangle 0 only at vertex 2.
    // Triangle 3 shares none, which also shows that the earlier vertex selection did not carry
    // over to the faces.
    EXPECT_EQ(SkinSelectedTris(), (std::vector<int>{0, 1, 2}));
    editor.SelectConnectedClick();
    EXPECT_EQ(SkinSelectedTris(), (std::vector<int>{0, 1, 2, 3}));
    editor.SelectInverseClick();
    EXPECT_EQ(SkinSelectedTris(), (std::vector<int>{4}));
}

TEST_F(Editor, SyncCopiesSkinFacesToTheModelOnlyWhileOn) {
    Build(64, 64, {{0, 0}, {20, 0}, {0, 20}}, {{0, 1, 2}, {0, 1, 2}});
    editor.SetSelectMode(SelectMode::Faces);
    // Both triangles have the same corners, so one click picks both.
    editor.Press({3, 3}, false, false);
    editor.Release({3, 3});
    EXPECT_EQ(Model().tris[0].selected, 0);
    // Turning the sync on copies the existing skin selection at once, without waiting for the next
    // pick.
    editor.SetSync(true);
    EXPECT_EQ(Model().tris[0].selected, 1);
    EXPECT_EQ(Model().tris[1].selected, 1);
    // Skin vertices change nothing in the 3D selection.
    editor.SetSelectMode(SelectMode::Vertices);
    editor.SelectNoneClick();
    EXPECT_EQ(Model().tris[0].selected, 1);
    // And the other way: the 3D side's selection change reaches the skin triangles.
    Model().tris[1].selected = 0;
    // Writing the flag alone tells the editor nothing; the notification is what makes it copy the
    // selection.
    app.notifier.Post(Notification::SelectionChanged);
    EXPECT_EQ(Model().tris[1].skinSelected, 0);
    EXPECT_TRUE(app.editor.syncSkinSelection);
}

TEST_F(Editor, AToolButtonClickedTwiceReturnsToTheToolBefore) {
    editor.ToolButtonClick(SkinTool::Rotate);
    EXPECT_EQ(editor.state.currentTool, SkinTool::Rotate);
    // The second click swaps the two tools, so the tool just left becomes the previous one.
    editor.ToolButtonClick(SkinTool::Rotate);
    EXPECT_EQ(editor.state.currentTool, SkinTool::Select);
    EXPECT_EQ(editor.state.previousTool, SkinTool::Rotate);
}

TEST_F(Editor, SkinUndoAfterThe3DSideRebuiltTheMeshPutsNothingBack) {
    Build(64, 64, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 1, 2}, {1, 2, 3}});
    SelectSkinVerts({1, 3});
    editor.WeldClick();
    // The 3D editor deletes a triangle: the skin lists no longer fit.
    Model().tris.pop_back();
    Model().num_tris = 1;
    // The undo refuses and also empties the list, as its records describe a mesh that no longer
    // exists.
    EXPECT_EQ(editor.UndoClick(), 0);
    EXPECT_EQ(app.skinUndo.NodeCount(), 0);
    // A record that slips through restores only skin data, never model vertex indices.
    SkinVertsUndoNode r;
    // Init takes the copy, so both edits below have to come after it. Apply then puts the skin
    // corner back to 0 and leaves the model vertex at 2.
    r.Init("Weld", &Model());
    Model().tris[0].vert[0] = 2;
    Model().tris[0].st[0] = 1;
    EXPECT_TRUE(r.Apply());
    EXPECT_EQ(Model().tris[0].vert[0], 2);
    EXPECT_EQ(Model().tris[0].st[0], 0);
}

TEST(SkinEditorFiles, SteppingThroughArmorStopsAtBothEnds) {
    VELMORA_SHARED_FIXTURE(file, "mdl/armor.mdl");
    ScriptedPlatform platform;
    Application app{platform};
    SkinEditor editor{app};
    ASSERT_TRUE(ReadModelFile(file, app.Model()));
    app.ShowCurrentFrame();
    editor.Reload();
    ASSERT_EQ(app.Model().num_skins, 3);
    EXPECT_EQ(editor.SkinNumberText(), "0");
    editor.PrevSkin();
    EXPECT_EQ(app.document.currentSkin, 0);
    // Four steps over three skins: the index stops at 2 and does not wrap to 0.
    for (int i = 0; i < 4; ++i)
        editor.NextSkin();
    EXPECT_EQ(app.document.currentSkin, 2);
    EXPECT_EQ(editor.state.surface.rgbPalette, app.Model().skinPalettes[2]);
    editor.Redraw();
    EXPECT_EQ(editor.state.surface.width, 128);
}

TEST(SkinEditorFiles, AModelWithoutSkinsDrawsAndStepsNothing) {
    VELMORA_SHARED_FIXTURE(file, "md2/faerie.md2");
    ScriptedPlatform platform;
    Application app{platform};
    SkinEditor editor{app};
    ASSERT_TRUE(ReadModelFile(file, app.Model()));
    // An index left over from another model. Reload has to bring it back to 0 even though there is
    // no skin 0 either.
    app.document.currentSkin = 5;
    editor.Reload();
    EXPECT_EQ(app.document.currentSkin, 0);
    EXPECT_EQ(editor.SkinNumberText(), "-");
    editor.NextSkin();
    editor.Redraw();
    EXPECT_EQ(editor.ClearSkinClick(), 0);
    EXPECT_EQ(editor.ExportImageClick(true), 0);
    EXPECT_EQ(app.document.currentSkin, 0);
}

} // namespace
} // namespace velmora::test
