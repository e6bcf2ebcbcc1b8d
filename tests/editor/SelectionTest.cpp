/*
 * Builds small models, selects in them by clicks, boxes and menu commands, and compares the
 * selected indices. A click is a drag whose two ends coincide. BuildModel takes points, a frame
 * count and a triangle count; triangle t uses points 3t to 3t + 2 unless a test rewires it. The
 * select mode decides whether a pick changes vertices or triangles, and object mode widens it to
 * connected pieces. Camera picks depend on projected positions that must be filled in beforehand,
 * while XYView picks work from the model and the view.
 */
#include "editor/Selection.h"
#include "EditorFixture.h"
#include "editor/EditCommands.h"

namespace velmora::test {
namespace {

using SelectionTest = EditorFixture;

// The window point of model (0, 0) in XYView: pane pixel (100, 75).
constexpr int OriginX = 200, OriginY = 75;

// XYView looks along Z, so the vertices at depth 0 and 5 lie under the same pixel and both are
// taken. The third is 30 pixels away on each axis.
TEST_F(SelectionTest, OneClickSelectsEveryVertexUnderThePointer) {
    BuildModel({{0, 0, 0}, {0, 0, 5}, {3, 3, 0}});
    Drag(OriginX, OriginY, OriginX, OriginY);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1}));
    ASSERT_EQ(app.mainUndo.count, 1);
    EXPECT_EQ(app.mainUndo.HeadName(), "Select");
    EXPECT_EQ(app.editor.toolState, ToolState::Idle);
}

// dx and dy are the vertex's offset from the clicked point in model units.
struct HitCase {
    float dx, dy;
    bool hit;
};
class ClickHit : public EditorFixture, public ::testing::WithParamInterface<HitCase> {};

// At zoom 10 the truncated difference must be 0: anything less than one unit away hits.
TEST_P(ClickHit, TruncatedDifferenceAtZoom10) {
    const HitCase c = GetParam();
    BuildModel({{c.dx, c.dy, 0}});
    Drag(OriginX, OriginY, OriginX, OriginY);
    EXPECT_EQ(SelectedVerts().size(), c.hit ? 1u : 0u);
}
// Truncation goes toward zero, so 0.9 and -0.9 both become 0 and hit; rounding down would turn
// -0.9 into -1 and make the hit area lopsided. 1.0 stays 1 and misses, and one axis out of reach
// is enough to miss.
INSTANTIATE_TEST_SUITE_P(Zoom10, ClickHit,
                         ::testing::Values(HitCase{0.9f, 0.9f, true}, HitCase{-0.9f, 0.5f, true},
                                           HitCase{1.0f, 0, false}, HitCase{0, -1.2f, false}));

// The step is recorded for the click, not for a change in the selection, so code that counts steps
// must not expect empty picks to be left out.
TEST_F(SelectionTest, ClickOnNothingStillRecordsAStep) {
    BuildModel({{5, 5, 0}});
    Drag(OriginX, OriginY, OriginX, OriginY);
    EXPECT_TRUE(SelectedVerts().empty());
    EXPECT_EQ(app.mainUndo.count, 1);
}

// Both vertices lie under the pointer. Alt takes vertex 0 out of the selection; the plain click
// then adds 0 back but passes over hidden vertex 1.
TEST_F(SelectionTest, AltClickDeselectsAndHiddenVerticesAreNotPicked) {
    BuildModel({{0, 0, 0}, {0, 0, 1}});
    SelectVerts({0});
    Model().workVerts[1].visible = 0;
    Drag(OriginX, OriginY, OriginX, OriginY, ModAlt);
    EXPECT_TRUE(SelectedVerts().empty());
    Drag(OriginX, OriginY, OriginX, OriginY);
    EXPECT_EQ(SelectedVerts(), std::vector<int>{0});
}

// The box spans -3 to 3 on both axes. Vertex 3 is outside by X alone (4) and vertex 4 by Y alone
// (3.5), so each axis is tested separately. The second drag swaps the corners, which must be put
// in order before comparing.
TEST_F(SelectionTest, BoxSelectsTheSameDrawnInEitherDirection) {
    BuildModel({{-2, -2, 0}, {2, 2, 0}, {1, -1, 0}, {4, 0, 0}, {0, 3.5f, 0}});
    int x0, y0, x1, y1;
    WindowPoint(ViewPane::XYView, {-3, -3, 0}, x0, y0);
    WindowPoint(ViewPane::XYView, {3, 3, 0}, x1, y1);
    Drag(x0, y0, x1, y1);
    const auto forward = SelectedVerts();
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2}));
    SelectNoneClick(app);
    Drag(x1, y1, x0, y0);
    EXPECT_EQ(SelectedVerts(), forward);
    // Box, None, box: three steps.
    EXPECT_EQ(app.mainUndo.count, 3);
}

// The box holds vertex 0 and no other corner of triangle 0, which is enough to select it. The
// vertex itself stays unselected because the mode is Faces.
TEST_F(SelectionTest, BoxInFaceModePicksTrianglesWithACornerInside) {
    BuildModel({{0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {20, 20, 0}, {21, 20, 0}, {20, 21, 0}}, 1, 2);
    app.editor.selectMode = SelectMode::Faces;
    int x0, y0, x1, y1;
    WindowPoint(ViewPane::XYView, {-1, -1, 0}, x0, y0);
    WindowPoint(ViewPane::XYView, {1, 1, 0}, x1, y1);
    Drag(x0, y0, x1, y1);
    EXPECT_EQ(SelectedTris(), std::vector<int>{0});
    EXPECT_TRUE(SelectedVerts().empty());
}

// The click hits vertex 0 alone. Growing through triangle 0 adds 1 and also 2, although 2 is
// hidden and could not be picked directly; the separate triangle stays out.
TEST_F(SelectionTest, ObjectModeGrowsAPickOverHiddenPartsOfItsPiece) {
    BuildModel({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {-5, -5, 0}, {-6, -5, 0}, {-5, -6, 0}}, 1, 2);
    Model().workVerts[2].visible = 0;
    app.editor.objectMode = true;
    Drag(OriginX, OriginY, OriginX, OriginY);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SelectionTest, SelectConnectedWithObjectModeReachesHiddenParts) {
    BuildModel({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {5, 5, 0}, {9, 9, 0}, {9, 8, 0}}, 1, 2);
    // Triangle 1 becomes 2-4-5, which leaves vertex 3 in no triangle. The walk therefore passes
    // through vertex 2 to hidden 4 and on to 5, and never reaches 3.
    Model().tris[1].vert[0] = 2; // the second triangle shares vertex 2 with the first
    Model().workVerts[3].visible = Model().workVerts[4].visible = 0;
    SelectVerts({0});
    app.editor.objectMode = true;
    SelectConnectedClick(app);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2, 4, 5}));
}

// Camera pane: the projected vertices are those of the last render; the picks read them.
struct CameraPick : EditorFixture {
    void SetUp() override {
        // Two triangles facing the camera (normal +z, yaw and pitch 0), one behind the other.
        BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, 1, 2);
        app.view.yaw = app.view.pitch = 0;
        app.editor.selectMode = SelectMode::Faces;
        // These entries are what a render would leave behind. Positions count from the pane's
        // centre, and both triangles get the same outline around (0, 0), so depth alone tells them
        // apart: 40 for the second is nearer than 50.
        auto& p = app.projected;
        p.Reset(6);
        const int px[6] = {-10, 30, -10, -10, 30, -10}, py[6] = {-10, -10, 30, -10, -10, 30};
        const float depth[6] = {50, 50, 50, 40, 40, 40};
        for (std::size_t i = 0; i < 6; ++i) {
            p.x[i] = px[i];
            p.y[i] = py[i];
            p.depth[i] = depth[i];
            p.projected[i] = 1;
        }
    }
    // Click at (dx, dy) from the camera pane's centre.
    void ClickCamera(int dx, int dy) {
        // Projected positions are relative to the pane's centre while pointer events use window
        // coordinates, hence the offset.
        const PaneRect r = app.editor.Layout().Rect(ViewPane::CameraView);
        const int x = r.x + r.width / 2 + dx, y = r.y + r.height / 2 + dy;
        Drag(x, y, x, y);
    }
};

// Both outlines contain the click. Triangle 1 comes later in the list and is nearer, so stopping
// at the first match would give the wrong answer.
TEST_F(CameraPick, PicksTheNearerOfTwoFacingTriangles) {
    ClickCamera(0, 0);
    EXPECT_EQ(SelectedTris(), std::vector<int>{1});
}

TEST_F(CameraPick, SkipsTrianglesFacingAwayOrNotProjected) {
    // Swapping two corners reverses the winding, and UpdateNormals brings the stored normals in
    // line with it. With both triangles turned away, the click finds nothing.
    for (auto& t : Model().tris)
        std::swap(t.vert[1], t.vert[2]);
    Model().UpdateNormals();
    ClickCamera(0, 0);
    EXPECT_TRUE(SelectedTris().empty());

    for (auto& t : Model().tris)
        std::swap(t.vert[1], t.vert[2]);
    Model().UpdateNormals();
    // Vertex 4 belongs to triangle 1, so that triangle drops out and the pick falls through to the
    // one behind it.
    app.projected.projected[4] = 0; // the near triangle lost a corner behind the eye
    ClickCamera(0, 0);
    EXPECT_EQ(SelectedTris(), std::vector<int>{0});
}

TEST_F(CameraPick, VertexClickAndBoxUseProjectedPositions) {
    app.editor.selectMode = SelectMode::Vertices;
    app.projected.projected[3] = 0;
    ClickCamera(-12, -8); // within 3 pixels of vertices 0 and 3; 3 was not projected
    EXPECT_EQ(SelectedVerts(), std::vector<int>{0});

    SelectNoneClick(app);
    const PaneRect r = app.editor.Layout().Rect(ViewPane::CameraView);
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // Dragged from lower right to upper left, the box ends exactly on the corners at -10. They
    // count as inside, yet vertex 3 at that same spot stays out because it is not projected.
    Drag(cx + 35, cy + 35, cx - 10, cy - 10); // bounds included in the camera pane
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2, 4, 5}));
}

// The triangle is (0, 0), (10, 0), (0, 10), whose slanted side is x + y = 10. So (0.5, 8) is
// inside with a sum of 8.5, (5, 5) lies on the side and (6, 6) beyond it. A corner counts as
// outside too.
struct TriCase {
    float x, y;
    bool inside;
};
class PointInTriangleCases : public ::testing::TestWithParam<TriCase> {};
TEST_P(PointInTriangleCases, EdgesCountAsOutside) {
    const TriCase c = GetParam();
    EXPECT_EQ(PointInTriangle(c.x, c.y, 0, 0, 10, 0, 0, 10), c.inside) << c.x << ", " << c.y;
}
INSTANTIATE_TEST_SUITE_P(Points, PointInTriangleCases,
                         ::testing::Values(TriCase{2, 2, true}, TriCase{0.5f, 8, true},
                                           TriCase{5, 0, false}, TriCase{0, 4, false},
                                           TriCase{5, 5, false}, TriCase{6, 6, false},
                                           TriCase{-1, 2, false}, TriCase{0, 0, false}));

// Vertex and face selections are stored side by side. The undo step has to bring back face 1 while
// vertex 2 reads as it did before the command.
TEST_F(SelectionTest, FaceModeSelectNoneIsUndone) {
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, 1, 2);
    app.editor.selectMode = SelectMode::Faces;
    Model().tris[1].selected = 1;
    SelectVerts({2});
    SelectNoneClick(app);
    EXPECT_TRUE(SelectedTris().empty());
    UndoClick(app);
    EXPECT_EQ(SelectedTris(), std::vector<int>{1});
    EXPECT_EQ(SelectedVerts(), std::vector<int>{2});
    RedoClick(app);
    EXPECT_TRUE(SelectedTris().empty());
}

// Hiding also clears the selection, so Unhide All returns vertex 1 visible but unselected, and
// inverting {0, 2} then gives {1}. The status text reads selected / visible / total: with 0 and 2
// hidden that is 1 / 1 / 3.
TEST_F(SelectionTest, HiddenElementsStayUnselectedUntilShownAgain) {
    BuildModel({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    SelectVerts({1});
    HideSelectedClick(app);
    SelectAllClick(app);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 2}));
    UnhideAllClick(app);
    EXPECT_EQ(Model().workVerts[1].visible, 1);
    EXPECT_EQ(Model().workVerts[1].selected, 0);
    SelectInverseClick(app);
    EXPECT_EQ(SelectedVerts(), std::vector<int>{1});
    HideUnselectedClick(app);
    EXPECT_EQ(GetStatusCounts(Model(), SelectMode::Vertices).Text(), "1 / 1 / 3");
}

TEST_F(SelectionTest, SelectTouchingGrowsOneRing) {
    // A strip of three triangles: 0-1-2, 1-2-3, 2-3-4 (vertices 0..4).
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}}, 1, 3);
    const int16_t strip[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k)
            Model().tris[std::size_t(t)].vert[k] = strip[t][k];
    SelectVerts({0});
    // Growth is judged by the selection as it was before the click. If vertices were marked while
    // walking the strip, triangle 1 would already see vertex 1 and the first click would run on to
    // 3 and 4.
    SelectTouchingClick(app);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2}));
    SelectTouchingClick(app);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2, 3, 4}));
}

// The right press names the mode to convert from, and the current mode is the target. Going to
// faces needs all three corners: triangle 0 has them, triangle 1 has just vertex 3. Going to
// vertices takes each corner of each selected face.
TEST_F(SelectionTest, ModeButtonRightPressConvertsWithoutAStep) {
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, 1, 2);
    SelectVerts({0, 1, 2, 3});
    ModeButtonClick(app, SelectMode::Faces);
    ModeButtonRightPress(app, SelectMode::Vertices);
    EXPECT_EQ(SelectedTris(), std::vector<int>{0});
    EXPECT_EQ(app.editor.selectMode, SelectMode::Faces);

    Model().tris[1].selected = 1;
    for (auto& v : Model().workVerts)
        v.selected = 0;
    ModeButtonClick(app, SelectMode::Vertices);
    ModeButtonRightPress(app, SelectMode::Faces);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(app.mainUndo.count, 0);
}

// Two triangles sharing the edge 1-2: 0-1-2 and 1-3-2. Each conversion maps exactly one
// element's selection onto the other mode, never the whole model.
TEST_F(SelectionTest, ModeConversionsMapOneSelectedFaceOfTwo) {
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 1, 2);
    Model().tris[1].vert[0] = 1;
    Model().tris[1].vert[1] = 3;
    Model().tris[1].vert[2] = 2;

    // Face 1 gives its own corners 1, 3 and 2; vertex 0 belongs to the other face and stays out.
    // The source selection is kept.
    Model().tris[1].selected = 1;
    ModeButtonRightPress(app, SelectMode::Faces);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SelectedTris(), std::vector<int>{1});

    Model().tris[1].selected = 0;
    for (auto& v : Model().workVerts)
        v.selected = 0;
    // Face 1 now has two of its three corners selected, the shared edge 1-2, and must not be
    // chosen.
    SelectVerts({0, 1, 2});
    ModeButtonClick(app, SelectMode::Faces);
    ModeButtonRightPress(app, SelectMode::Vertices);
    EXPECT_EQ(SelectedTris(), std::vector<int>{0});
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(app.mainUndo.count, 0);
}

// While syncing is off, a selection leaves skinSelected alone. Turning it on copies the present
// selection at once, and later commands such as Select None carry over as they happen.
TEST_F(SelectionTest, SyncCopiesTheFaceSelectionToTheSkinEditor) {
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, 1);
    app.editor.selectMode = SelectMode::Faces;
    SelectAllClick(app);
    EXPECT_EQ(Model().tris[0].skinSelected, 0);
    SetSyncSkinSelection(app, true);
    EXPECT_EQ(Model().tris[0].skinSelected, 1);
    SelectNoneClick(app);
    EXPECT_EQ(Model().tris[0].skinSelected, 0);
}

TEST_F(SelectionTest, CentreAndCounts) {
    BuildModel({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {9, 9, 9}}, 1, 1);
    SelectVerts({0, 1, 3});
    Model().workVerts[3].visible = 0;
    // Hidden vertex 3 is selected but ignored, so the centre lies halfway between (0, 0, 0) and
    // (2, 0, 0). The count likewise gives 2 selected and visible, 3 visible, 4 in total.
    ExpectNear(SelectionCentre(Model(), SelectMode::Vertices), {1, 0, 0});
    EXPECT_EQ(GetStatusCounts(Model(), SelectMode::Vertices).Text(), "2 / 3 / 4");
    Model().tris[0].selected = 1;
    // Hiding one corner does not hide the triangle from the face counts, but that corner is left
    // out of the centre; including (0, 4, 0) would move it off y = 0.
    Model().workVerts[2].visible = 0;
    ExpectNear(SelectionCentre(Model(), SelectMode::Faces), {1, 0, 0});
    EXPECT_EQ(GetStatusCounts(Model(), SelectMode::Faces).Text(), "1 / 1 / 1");
    EXPECT_EQ(GetStatusCounts(Model(), SelectMode::Bones).Text(), "- / - / -");
    ExpectNear(SelectionCentre(Model(), SelectMode::Bones), {0, 0, 0});
}

} // namespace
} // namespace velmora::test
