// The skin-mesh tools: drag steps against the skin's edges, their undo records, and the Modify
// buttons' restructuring of the skin mesh.

#include "SkinFixture.h"

#include "skin/SkinTools.h"
#include "undo/SkinUndoNodes.h"

namespace velmora::test {
namespace {

using Tools = SkinFixture;

// Each step is measured from the last pointer position, even when the previous step was refused.
// From 27 to 22 is -5, so the vertex held at 64 ends at 59, not at the 62 its total travel from
// the press would give.
TEST_F(Tools, MoveStopsTheWholeGroupAtTheEdgeAndMovesAwayAgain) {
    Build(64, 64, {{10, 10}, {60, 10}, {30, 30}}, {{0, 1, 2}});
    SelectSkinVerts({0, 1});
    editor.state.currentTool = SkinTool::Move;
    editor.Press({20, 20}, false, false);
    editor.Move({24, 20}); // 60 -> 64, on the closed far edge
    editor.Move({25, 20}); // 64 -> 65 refused: both stay
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 14);
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 64);
    editor.Move({27, 20}); // further towards the edge: still nothing
    editor.Move({22, 20}); // away: moves again
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 59);
    editor.Release({24, 20});
    EXPECT_TRUE(app.document.modified);
    // One drag leaves one record, whose undo takes back the accepted steps of both selected
    // vertices. Vertex 2 was not selected and stays at 30 throughout.
    ASSERT_EQ(app.skinUndo.HeadName(), "Move ");
    editor.UndoClick();
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 10);
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 60);
    EXPECT_FLOAT_EQ(Model().skinVerts[2].s, 30);
}

// The edge check depends on direction as well as position: a step inwards is accepted even if the
// vertex is still outside after it, as 70 - 3 = 67 is on a skin 64 wide.
TEST_F(Tools, AVertexOnTheFarEdgeMovesAndMayGoNoFartherOut) {
    // Skin files put edge vertices at s = skinwidth exactly.
    Build(64, 64, {{64, 10}, {70, 20}, {30, 30}}, {{0, 1, 2}});
    SelectSkinVerts({0});
    Drag(SkinTool::Move, {20, 20}, {18, 21});
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 62);
    EXPECT_FLOAT_EQ(Model().skinVerts[0].t, 11);
    // A vertex already outside may come back, but not go farther out.
    Model().skinVerts[0].selected = 0;
    // SelectSkinVerts adds to the selection, so vertex 0 had to be cleared by hand above;
    // otherwise both vertices would be dragged.
    SelectSkinVerts({1});
    Drag(SkinTool::Move, {20, 20}, {21, 20});
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 70);
    Drag(SkinTool::Move, {20, 20}, {17, 20});
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 67);
}

// A restrict flag set to false switches its axis off for Move and Scale. The move by (5, 7)
// therefore changes only t, taking the vertices to t = 107 and 147.
TEST_F(Tools, RestrictTogglesLimitMoveAndScaleButNotRotate) {
    Build(256, 256, {{100, 100}, {120, 140}, {30, 30}}, {{0, 1, 2}});
    SelectSkinVerts({0, 1});
    editor.state.restrictX = false;
    Drag(SkinTool::Move, {50, 50}, {55, 57});
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 100);
    EXPECT_FLOAT_EQ(Model().skinVerts[0].t, 107);
    // Scale about the press point (100, 100): pushing up 10 pixels grows t by 10 %.
    Drag(SkinTool::Scale, {100, 100}, {100, 90});
    // Vertex 1 lies 47 below the press point after the move, so the factor 1.1 puts it at 100 +
    // 51.7 = 151.7, while s keeps its 120.
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 120);
    EXPECT_NEAR(Model().skinVerts[1].t, 100 + 47 * 1.1, 1e-3);
    const float before = Model().skinVerts[1].s;
    // A rotation mixes both axes, so s changes here although X is still switched off.
    Drag(SkinTool::Rotate, {100, 100}, {100, 80});
    EXPECT_NE(Model().skinVerts[1].s, before);
}

TEST_F(Tools, DragRecordsUndoTheirTotalsAndScaleSubstitutesForZero) {
    Build(256, 256, {{100, 100}, {120, 140}, {30, 30}}, {{0, 1, 2}});
    SelectSkinVerts({0, 1});
    // Rotate there and back: the record is pushed even though nothing changed in total.
    Drag(SkinTool::Rotate, {110, 120}, {110, 100}, 4);
    Drag(SkinTool::Rotate, {110, 120}, {110, 140}, 4);
    // The two opposite drags stay separate records and are not merged, hence two undo clicks. The
    // tolerance below allows for float rounding over the rotation steps.
    EXPECT_EQ(app.skinUndo.NodeCount(), 2);
    editor.UndoClick();
    editor.UndoClick();
    EXPECT_NEAR(Model().skinVerts[1].s, 120, 1e-3);
    EXPECT_NEAR(Model().skinVerts[1].t, 140, 1e-3);

    // A scale that ends where it started records factors of 1.
    Drag(SkinTool::Scale, {110, 120}, {110, 120});
    // The record holds the inverse factors that undo applies, so the checks below compare with 1 /
    // total and not with the total itself.
    auto* scale = dynamic_cast<SkinScaleUndoNode*>(app.skinUndo.head);
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->factors[0], 1);
    // Pushing the pointer down 100 pixels gives a factor of 0, which the step refuses; a
    // total of exactly 0 would be recorded as 0.001 before it is inverted.
    editor.state.currentTool = SkinTool::Scale;
    editor.Press({110, 120}, false, false);
    editor.Move({110, 220});
    EXPECT_FLOAT_EQ(Model().skinVerts[1].t, 140);
    // A refused step cannot bring a total to 0, so the totals are set by hand between the step and
    // the release. Release then records 1 / 0.001 = 1000 for s and 1 / 2 = 0.5 for t.
    editor.state.totals = {0, 2};
    editor.Release({110, 220});
    scale = dynamic_cast<SkinScaleUndoNode*>(app.skinUndo.head);
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->factors[0], 1000);
    EXPECT_DOUBLE_EQ(scale->factors[1], 0.5);
}

// The press lands half a pixel from vertex 0 on each axis. With an empty selection the Move tool
// picks that vertex, and its position stays as it was.
TEST_F(Tools, AMoveWithNothingSelectedSelectsInstead) {
    Build(64, 64, {{10, 10}, {20, 10}, {10, 20}}, {{0, 1, 2}});
    editor.state.currentTool = SkinTool::Move;
    editor.Press({10.5f, 10.5f}, false, false);
    editor.Release({10.5f, 10.5f});
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 10);
}

// The lowest selected index survives and the vertices behind the removed ones close up: 5 and 7
// become 2, 6 becomes 5 and 8 becomes 6. Triangle 3 ends with two equal corners (2, 2, 1) and is
// still kept.
TEST_F(Tools, WeldOfTwoFiveAndSevenKeepsTwoAndRenumbers) {
    Build(64, 64, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
          {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {5, 7, 1}});
    SelectSkinVerts({2, 5, 7});
    editor.WeldClick();
    EXPECT_EQ(Model().num_st, 7);
    EXPECT_EQ(Corners(0), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(Corners(1), (std::array<int, 3>{3, 4, 2}));
    EXPECT_EQ(Corners(2), (std::array<int, 3>{5, 2, 6}));
    EXPECT_EQ(Corners(3), (std::array<int, 3>{2, 2, 1}));
    // The welded vertex keeps the place of vertex 2; the positions are not averaged, which would
    // give s = 14 / 3.
    EXPECT_FLOAT_EQ(Model().skinVerts[2].s, 2);
    EXPECT_FLOAT_EQ(Model().skinVerts[6].s, 8);
    EXPECT_TRUE(app.document.modified);
    editor.UndoClick();
    EXPECT_EQ(Model().num_st, 9);
    EXPECT_EQ(Corners(3), (std::array<int, 3>{5, 7, 1}));
}

// Vertex 2 is on no triangle, so it goes and old vertex 3 takes its number. In face mode the same
// click returns 0 and adds no record, leaving the count at 1.
TEST_F(Tools, WeldWithNothingSelectedStillDropsUnusedVerticesAndRecords) {
    Build(64, 64, {{0, 0}, {1, 1}, {9, 9}, {2, 2}}, {{0, 1, 3}});
    editor.WeldClick();
    EXPECT_EQ(Model().num_st, 3);
    EXPECT_EQ(Corners(0), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(app.skinUndo.HeadName(), "Weld");
    editor.SetSelectMode(SelectMode::Faces);
    EXPECT_EQ(editor.WeldClick(), 0);
    EXPECT_EQ(app.skinUndo.NodeCount(), 1);
}

// The copies are appended in corner order, so 1, 3, 2 become 4, 5, 6 and the neighbours keep their
// indices. After that triangle 1 shares nothing, and the second click finds no work and records
// nothing.
TEST_F(Tools, DetachTwiceCopiesSharedCornersOnce) {
    // Triangle 1 shares all three skin vertices with triangles 0 and 2.
    Build(64, 64, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, {{0, 1, 2}, {1, 3, 2}, {3, 1, 0}});
    editor.SetSelectMode(SelectMode::Faces);
    Model().tris[1].skinSelected = 1;
    EXPECT_EQ(editor.DetachClick(), 1);
    EXPECT_EQ(Model().num_st, 7);
    EXPECT_EQ(Corners(1), (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(Corners(0), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(Corners(2), (std::array<int, 3>{3, 1, 0}));
    // Vertex 5 is the copy of old vertex 3 and takes over its position.
    EXPECT_FLOAT_EQ(Model().skinVerts[5].s, 10);
    EXPECT_FLOAT_EQ(Model().skinVerts[5].t, 10);
    EXPECT_EQ(editor.DetachClick(), 0);
    EXPECT_EQ(app.skinUndo.NodeCount(), 1);
}

// Triangles that used the deleted vertex stay in the list with all corners set to 0. Triangle 2
// did not use it and is only renumbered, from (3, 4, 0) to (2, 3, 0).
TEST_F(Tools, DeleteOfASharedVertexZeroesBothTriangles) {
    Build(64, 64, {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {20, 20}},
          {{0, 1, 2}, {1, 3, 2}, {3, 4, 0}});
    SelectSkinVerts({2});
    editor.DeleteSelClick();
    EXPECT_EQ(Model().num_st, 4);
    EXPECT_EQ(Corners(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Corners(1), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Corners(2), (std::array<int, 3>{2, 3, 0}));
    EXPECT_FLOAT_EQ(Model().skinVerts[2].s, 10);
}

// The skin mesh does not become empty, so the zeroed corners still name an existing vertex. The
// one left is reset to the origin and deselected, and the array size agrees with num_st.
TEST_F(Tools, DeletingEveryVertexKeepsOneAtTheOrigin) {
    Build(64, 64, {{5, 5}, {10, 0}, {0, 10}}, {{0, 1, 2}});
    editor.SelectAllClick();
    editor.DeleteSelClick();
    ASSERT_EQ(Model().num_st, 1);
    ASSERT_EQ(Model().skinVerts.size(), 1u);
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 0);
    EXPECT_EQ(Model().skinVerts[0].selected, 0);
    EXPECT_EQ(Corners(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(editor.DeleteSelClick(), 0); // one skin vertex left: nothing to delete
}

TEST_F(Tools, MirrorOfOneVertexStaysAndOfAGroupFlipsAboutItsCentre) {
    Build(64, 64, {{10, 10}, {20, 30}, {40, 50}}, {{0, 1, 2}});
    SelectSkinVerts({1});
    editor.MirrorClick();
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 20);
    EXPECT_FLOAT_EQ(Model().skinVerts[1].t, 30);
    EXPECT_FALSE(app.document.modified);
    // This adds vertex 0 to the still selected vertex 1. Their centre is at s = 15, so 10 and 20
    // change places; the unselected vertex at 40 has no part in the centre.
    SelectSkinVerts({0});
    // With Y switched off the flip leaves t alone, so vertex 0 keeps t = 10.
    editor.state.restrictY = false;
    editor.MirrorClick();
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 20);
    EXPECT_FLOAT_EQ(Model().skinVerts[1].s, 10);
    EXPECT_FLOAT_EQ(Model().skinVerts[0].t, 10);
    EXPECT_TRUE(app.document.modified);
}

TEST_F(Tools, CoverageCountsFilledSkinPixels) {
    Build(10, 10, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1, 2}, {0, 2, 3}});
    // The tolerance is wide because the skin is tiny: one row of edge pixels, 10 of 100, already
    // shifts the result by 0.1.
    EXPECT_NEAR(SkinCoverage(Model()), 1.0, 0.25);
    EXPECT_GT(SkinCoverage(Model()), 0.5);
    Build(10, 10, {{0, 0}}, {});
    EXPECT_EQ(SkinCoverage(Model()), 0.0);
    EXPECT_EQ(editor.UnusedSpaceText(), "100");
    // A skin without width has no area to take a percentage of, so the text is a dash.
    Model().skinwidth = 0;
    EXPECT_EQ(editor.UnusedSpaceText(), "-");
}

} // namespace
} // namespace velmora::test
