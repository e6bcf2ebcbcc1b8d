// Mesh operations: the results the editing buttons promise, each undone to the exact model.

#include <cstring>

#include "EditorFixture.h"
#include "editor/BoneOps.h"
#include "editor/FrameCommands.h"
#include "editor/MeshCommands.h"
#include "editor/MeshOps.h"

namespace velmora::test {
namespace {

template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Compares raw memory, which is stricter than comparing values: 0.0 and -0.0 count as
    // different. Empty vectors skip memcmp, since their data pointer may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Field by field: counts, triangles, working and stored vertices, skin vertices, frame records.
void ExpectSameModel(const TCompleteModel& a, const TCompleteModel& b) {
    EXPECT_EQ(a.num_xyz, b.num_xyz);
    EXPECT_EQ(a.num_tris, b.num_tris);
    EXPECT_EQ(a.num_st, b.num_st);
    // Stops here on a mismatch, because the loop below indexes the frames of both models by this
    // count.
    ASSERT_EQ(a.num_frames, b.num_frames);
    EXPECT_TRUE(SameBytes(a.tris, b.tris));
    EXPECT_TRUE(SameBytes(a.workVerts, b.workVerts));
    EXPECT_TRUE(SameBytes(a.skinVerts, b.skinVerts));
    EXPECT_TRUE(SameBytes(a.frames, b.frames));
    for (int f = 0; f < a.num_frames; ++f)
        EXPECT_TRUE(SameBytes(a.frameVerts[std::size_t(f)], b.frameVerts[std::size_t(f)]))
            << "frame " << f;
}

class MeshOpsTest : public EditorFixture {
protected:
    // Two frames of a strip of four triangles over six vertices; vertex 2 is used by three
    // triangles, vertex 5 by none.
    void BuildStrip() {
        BuildModel({{0, 0, 0}, {10, 0, 0}, {5, 10, 0}, {15, 10, 0}, {-5, 10, 0}, {40, 40, 40}}, 2,
                   0);
        TCompleteModel& m = Model();
        const int16_t corners[4][3] = {{0, 1, 2}, {1, 3, 2}, {0, 2, 4}, {0, 1, 3}};
        m.num_tris = 4;
        m.tris.assign(4, ModelTriangle{});
        m.num_st = 3;
        m.skinVerts.assign(3, SkinVertex{});
        // The values are 0, 10 and 20, so the centre of a triangle's skin corners falls on 10.
        for (int i = 0; i < 3; ++i)
            m.skinVerts[std::size_t(i)].s = float(10 * i);
        for (int t = 0; t < 4; ++t)
            for (int k = 0; k < 3; ++k) {
                m.tris[std::size_t(t)].vert[k] = corners[t][k];
                m.tris[std::size_t(t)].st[k] = int16_t(k);
            }
        // BuildModel computed the normals while there were no triangles, so they are computed
        // again here.
        m.UpdateNormals();
    }
    // Runs a command, checks its effect, then Undo must give the model as it was before,
    // with the working positions stored into the current frame.
    void CheckUndone(const std::function<void()>& command) {
        // Makes the stored frame agree with the working vertices before the snapshot is taken.
        // Otherwise a command that stores a pending edit would leave a frame after Undo that
        // differs from the snapshot.
        Model().StoreWorkingVerts(app.CurrentFrame());
        TCompleteModel before;
        before.CopyFrom(Model());
        command();
        // Callers start with an empty undo list. More than one node would mean that the single
        // StepBack below takes back just part of the command.
        ASSERT_EQ(app.mainUndo.NodeCount(), 1);
        app.mainUndo.StepBack();
        ExpectSameModel(Model(), before);
    }
    void SelectTris(std::initializer_list<int> tris) {
        for (int t : tris)
            Model().tris[std::size_t(t)].selected = 1;
    }
};

TEST_F(MeshOpsTest, DeletingASharedVertexRemovesItsTrianglesInEveryFrame) {
    BuildStrip();
    // An edit held only in the working vertices must come back with Undo.
    Model().workVerts[0].x = 7;
    SelectVerts({2});
    app.editor.selectMode = SelectMode::Vertices;
    platform.answers = {Answer::Yes};
    CheckUndone([&] {
        EXPECT_EQ(DeleteSelectedClick(app), 1);
        const TCompleteModel& m = Model();
        EXPECT_EQ(m.num_xyz, 5);
        // Triangles 0, 1 and 2 use vertex 2 and go with it. In the one that is left, (0, 1, 3),
        // the corner 3 moves down to 2.
        EXPECT_EQ(m.num_tris, 1);
        EXPECT_EQ(m.frameVerts[1].size(), 5u);
        EXPECT_EQ(m.tris[0].vert[2], 2); // (0, 1, 3) renumbered
        EXPECT_FLOAT_EQ(m.frameVerts[0][0].x, 7);
    });
    EXPECT_FLOAT_EQ(Model().workVerts[0].x, 7);
}

TEST_F(MeshOpsTest, DeleteAnsweredNoRecordsNothing) {
    BuildStrip();
    SelectVerts({2});
    platform.answers = {Answer::No};
    EXPECT_EQ(DeleteSelectedClick(app), 0);
    EXPECT_EQ(app.mainUndo.NodeCount(), 0);
    EXPECT_EQ(Model().num_xyz, 6);
}

TEST_F(MeshOpsTest, DeletingFacesWithIsolatedAlsoRemovesVerticesUnusedBefore) {
    BuildStrip();
    app.editor.selectMode = SelectMode::Faces;
    SelectTris({2}); // (0, 2, 4): vertex 4 becomes unused, vertex 5 was
    // Two questions are answered: one for the deletion and one for the isolated vertices. With
    // both vertex 4 and vertex 5 gone, four of the six vertices remain.
    platform.answers = {Answer::Yes, Answer::Yes};
    CheckUndone([&] {
        DeleteSelectedClick(app);
        EXPECT_EQ(Model().num_tris, 3);
        EXPECT_EQ(Model().num_xyz, 4);
    });
}

TEST_F(MeshOpsTest, SubdivideSplitsAtTheCentroidOfEachFrame) {
    BuildStrip();
    app.editor.selectMode = SelectMode::Faces;
    SelectTris({0});
    CheckUndone([&] {
        EXPECT_EQ(SubdivideClick(app), 1);
        const TCompleteModel& m = Model();
        EXPECT_EQ(m.num_xyz, 7);
        // One triangle becomes three around the new vertex 6. The old slot is reused for (0, 6, 2)
        // and the other two go to the end as triangles 4 and 5, so the total grows by two.
        EXPECT_EQ(m.num_tris, 6);
        EXPECT_EQ(m.num_st, 4); // distinct skin corners: one new skin vertex
        EXPECT_EQ(m.tris[0].vert[1], 6);
        EXPECT_EQ(m.tris[0].vert[0], 0);
        EXPECT_EQ(m.tris[0].vert[2], 2);
        EXPECT_EQ(m.tris[4].vert[2], 6); // (c0, c1, N)
        EXPECT_EQ(m.tris[5].vert[0], 6); // (N, c1, c2)
        // The centre is worked out per frame: (0 + 10 + 5) / 3 = 5 in frame 0, and 105 in frame 1,
        // where x is 100 larger.
        EXPECT_NEAR(m.frameVerts[1][6].x, 105, 1e-4);
        EXPECT_NEAR(m.frameVerts[0][6].y, 10.0 / 3, 1e-4);
        EXPECT_FLOAT_EQ(m.skinVerts[3].s, 10);
    });
}

TEST_F(MeshOpsTest, ExtrudeCopiesCornersAndWallsOnlyTheBoundary) {
    struct Case {
        std::vector<int> tris;
        int copies, sides;
    };
    // An open edge gets a wall of two triangles. Triangle 0 alone has three corners and three open
    // edges, giving 3 copies and 6 sides. Triangles 0 and 1 share the edge from 1 to 2, which gets
    // no wall, so four corners and four outer edges give 4 and 8.
    for (const Case& c : {Case{{0}, 3, 6}, Case{{0, 1}, 4, 8}}) {
        BuildStrip();
        // Rebuilding the strip does not empty the undo list, and CheckUndone expects the second
        // case to start from nothing too.
        app.mainUndo.ClearAll();
        app.editor.selectMode = SelectMode::Faces;
        for (int t : c.tris)
            Model().tris[std::size_t(t)].selected = 1;
        CheckUndone([&] {
            EXPECT_EQ(ExtrudeClick(app, 10.0), 1);
            EXPECT_EQ(Model().num_xyz, 6 + c.copies);
            EXPECT_EQ(Model().num_tris, 4 + c.sides);
            // The strip lies in z = 0 with its normals along -z or +z: the copies move by 10.
            EXPECT_NEAR(std::fabs(Model().workVerts[6].z), 10, 1e-4);
            EXPECT_TRUE(SelectedVerts().empty());
        });
    }
}

TEST_F(MeshOpsTest, ExtrudeOutsideFacesModeChangesNoMesh) {
    BuildStrip();
    SelectVerts({0});
    app.editor.selectMode = SelectMode::Vertices;
    ExtrudeClick(app, 10.0);
    EXPECT_EQ(platform.Messages().back(), "Must be on Triangle mode");
    EXPECT_EQ(Model().num_xyz, 6);
    // The vertex selection is dropped even though the command is refused.
    EXPECT_TRUE(SelectedVerts().empty());
}

TEST_F(MeshOpsTest, WeldingThreeVerticesLeavesTheirMeanInEveryFrame) {
    BuildStrip();
    SelectVerts({1, 2, 3});
    CheckUndone([&] {
        EXPECT_EQ(WeldSelectedClick(app), 1);
        const TCompleteModel& m = Model();
        // The three vertices merge into the lowest index, 1, and two disappear. Their mean in
        // frame 0 is x = (10 + 5 + 15) / 3 = 10 and y = (0 + 10 + 10) / 3.
        EXPECT_EQ(m.num_xyz, 4);
        EXPECT_NEAR(m.frameVerts[0][1].x, 10, 1e-4);
        EXPECT_NEAR(m.frameVerts[1][1].x, 110, 1e-4);
        EXPECT_NEAR(m.frameVerts[1][1].y, 20.0 / 3, 1e-4);
        EXPECT_EQ(m.tris[1].vert[0], 1); // (1, 3, 2) collapses onto 1 and stays
        EXPECT_EQ(m.tris[1].vert[1], 1);
        EXPECT_EQ(m.tris[2].vert[2], 2); // vertex 4 moved down to 2
    });
}

TEST_F(MeshOpsTest, MirrorWithOnlyZDownChangesOnlyX) {
    BuildStrip();
    SelectVerts({0, 1});
    app.editor.restrictX = app.editor.restrictY = false;
    app.editor.restrictZ = true;
    Model().workVerts[1].y = 4;
    MirrorClick(app);
    // The mirror plane is the middle of the selection, x = (0 + 10) / 2 = 5, so 0 and 10 trade
    // places while the y of 4 stays.
    ExpectNear(Pos(0), {10, 0, 0});
    ExpectNear(Pos(1), {0, 4, 0});
    EXPECT_TRUE(app.document.modified);
    // Mirror marks the document as modified but records no undo step.
    EXPECT_EQ(app.mainUndo.NodeCount(), 0);
}

TEST_F(MeshOpsTest, BuildFacePicksThreeDistinctCornersAndRightClickStartsOver) {
    BuildStrip();
    app.editor.toolState = ToolState::BuildFaceStart;
    const auto pixel = [&](int v, int& x, int& y) {
        // The pane's corner is left out on purpose: BuildFacePress takes the pane and a position
        // within it, whereas WindowPoint gives window coordinates.
        const PaneRect r = app.editor.Layout().Rect(ViewPane::XYView);
        const ScreenPoint s = WorldToPane(ViewPane::XYView, Pos(v), app.view, r.width, r.height);
        x = int(s.x), y = int(s.y);
    };
    const auto press = [&](int v, bool right = false) {
        int x, y;
        pixel(v, x, y);
        return BuildFacePress(app, ViewPane::XYView, x, y, right);
    };
    press(0);
    EXPECT_EQ(app.editor.toolState, ToolState::BuildFaceSecond);
    press(0); // the same vertex does not advance
    EXPECT_EQ(app.editor.toolState, ToolState::BuildFaceSecond);
    press(1);
    EXPECT_EQ(app.editor.toolState, ToolState::BuildFaceThird);
    press(4, true);
    EXPECT_EQ(app.editor.toolState, ToolState::BuildFaceStart);
    // The right click threw away the earlier picks of 0 and 1 and did not pick vertex 4, so the
    // face is made from the next three presses alone.
    press(3);
    press(4);
    EXPECT_EQ(press(5), 1);
    const ModelTriangle& t = Model().tris.back();
    EXPECT_EQ(Model().num_tris, 5);
    EXPECT_EQ(t.vert[0], 3);
    EXPECT_EQ(t.vert[1], 4);
    EXPECT_EQ(t.vert[2], 5);
    EXPECT_EQ(t.selected, 1);
    EXPECT_EQ(app.editor.toolState, ToolState::BuildFaceStart);
    EXPECT_EQ(app.mainUndo.HeadName(), "Build Face");
}

TEST_F(MeshOpsTest, AlignCarriesCornersThroughARotatedMovedFrame) {
    // Frame 1 is frame 0 turned 90 degrees about z and moved by (100, 0, 0).
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 3, 4}, {1, 1, 1}}, 2, 0);
    TCompleteModel& m = Model();
    for (std::size_t i = 0; i < 6; ++i) {
        const ModelVertex& v = m.frameVerts[0][i];
        // A quarter turn takes (x, y) to (-y, x), and the shift adds 100 to x.
        m.frameVerts[1][i].SetPos({100 - v.y, v.x, v.z});
    }
    m.num_tris = 1;
    m.tris.assign(1, ModelTriangle{});
    m.tris[0].vert[0] = 4, m.tris[0].vert[1] = 5, m.tris[0].vert[2] = 0;
    m.tris[0].selected = 1;
    // The four references are the origin and one point on each axis. They span a volume, so they
    // fix the mapping between the two frames completely.
    SelectVerts({0, 1, 2, 3});
    // Move vertex 4 in the working frame only: Align carries the new place through frame 1.
    m.workVerts[4].SetPos({5, 6, 7});
    EXPECT_EQ(AlignClick(app), 1);
    // The same turn and shift take (5, 6, 7) to (100 - 6, 5, 7) = (94, 5, 7).
    ExpectNear(FramePos(1, 4), {94, 5, 7});
    ExpectNear(FramePos(0, 4), {5, 6, 7}); // the current frame keeps the working position
    EXPECT_EQ(app.mainUndo.HeadName(), "Align");

    m.workVerts[3].SetPos({1, 1, 0}); // the four now lie in z = 0
    // References in one plane leave the direction out of that plane undetermined, so there is no
    // mapping to apply and the command gives up.
    EXPECT_EQ(AlignClick(app), 0);
    EXPECT_EQ(platform.Messages().back(), "The four reference vertices lie in one plane.");
}

TEST_F(MeshOpsTest, LimitsAreReachedButNeverPassed) {
    BuildModel({{0, 0, 0}}, 1, 0);
    TCompleteModel& m = Model();
    // Starts one below the limit, so the first Enter reaches it and the second is refused. The
    // arrays are resized along with the count because the command adds to them.
    m.num_xyz = MaxVertices - 1;
    m.workVerts.resize(std::size_t(m.num_xyz));
    m.frameVerts[0].resize(std::size_t(m.num_xyz));
    app.editor.toolState = ToolState::CreateVertex;
    EXPECT_EQ(CreateVertexEnter(app), 1);
    EXPECT_EQ(m.num_xyz, MaxVertices);
    EXPECT_EQ(CreateVertexEnter(app), 0);
    EXPECT_EQ(m.num_xyz, MaxVertices);
    EXPECT_EQ(platform.Messages().back(),
              "The model would have more than 32767 vertices; nothing was changed.");
    EXPECT_EQ(platform.events.back().title, "Error");

    // The count alone is raised; the model still holds a single frame, so the refusal has to come
    // from the count before any frame is copied.
    m.num_frames = MaxFrames;
    EXPECT_EQ(AddNewFrame(app, AddFramePlace::AfterFinal, 0, "x"), 0);
    EXPECT_EQ(platform.Messages().back(),
              "The model would have more than 2048 frames; nothing was changed.");
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

class BonesRoutingTest : public EditorFixture {};

TEST_F(BonesRoutingTest, ClicksSelectBonesAndMoveDragsShiftThemWithoutUndo) {
    BuildModel({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 2, 1);
    TBone* bone = CreateBone(Model().bones, {5, 5, 0});
    app.editor.selectMode = SelectMode::Bones;
    int x, y;
    WindowPoint(ViewPane::XYView, {5, 5, 0}, x, y);
    // The fixture starts with the Select tool, so this press and release at the bone's own point
    // is a selecting click.
    Press(x, y);
    Release(x, y);
    EXPECT_EQ(bone->selected, 1);

    app.editor.currentTool = ToolButton::Move;
    Press(x, y);
    EXPECT_EQ(app.editor.toolState, ToolState::MoveDrag);
    // Pressing with the Move tool keeps the selection made above, and the drag then acts on that
    // bone.
    EXPECT_TRUE(AnyBoneSelected(Model().bones));
    EXPECT_EQ(app.editor.dragView, ViewPane::XYView);
    MoveTo(x + 20, y);
    Release(x + 20, y);
    // The drag changes the base position, not just the posed one, so the move is not tied to the
    // frame on show.
    EXPECT_FALSE(bone->basePosition == (Vector3{5, 5, 0}));
    EXPECT_TRUE(bone->position == bone->basePosition); // posed again after the step
    EXPECT_EQ(app.mainUndo.NodeCount(), 0);
    // Vertices never move in Bones mode.
    ExpectNear(Pos(1), {10, 0, 0});
}

} // namespace
} // namespace velmora::test
