// "Get Position From Model...": which faces take part, the layout of the new skin vertices in
// the target rectangle, the six views, and the undo step.

#include "SkinFixture.h"

#include <algorithm>

#include "formats/ModelFiles.h"
#include "skin/GetPosition.h"
#include "tests/support/TestSupport.h"

namespace velmora::test {
namespace {

// Checks how selected faces are projected into new skin vertices. The fixture writes positions,
// normals and selection straight into the model, so Build has to run first to size those arrays.
// The layout tests then call ProjectSkinVerts and read the new mapping back through Range or
// through the triangle corners. The undo test goes through the editor's command instead, which
// also records a step, and the last test runs that command on real models with objects of its own.
class GetPosition : public SkinFixture {
protected:
    // Triangle t has model vertices 3 t ... 3 t + 2 at the given positions and the normal n.
    void Place(int tri, Vector3 a, Vector3 b, Vector3 c, Vector3 n, bool selected = true) {
        TCompleteModel& m = Model();
        const Vector3 p[3] = {a, b, c};
        for (int k = 0; k < 3; ++k)
            m.workVerts[std::size_t(3 * tri + k)].SetPos(p[k]);
        // The normal is stored as given and not worked out from the corners, so a test can give a
        // triangle a facing that its positions do not have.
        m.tris[std::size_t(tri)].normal = n;
        m.tris[std::size_t(tri)].selected = selected;
    }
    std::pair<float, float> Range(bool onS, int from) {
        // Both limits start far outside the coordinates used here, so the first vertex replaces
        // them. With no vertex in the span they come back unchanged and match no expected range.
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t i = std::size_t(from); i < Model().skinVerts.size(); ++i) {
            const float x = onS ? Model().skinVerts[i].s : Model().skinVerts[i].t;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return {lo, hi};
    }
};

TEST_F(GetPosition, ToleranceNinetyTakesFacesWithinNinetyDegrees) {
    Build(256, 256, {{1, 1}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    Place(0, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.7071f, 0.7071f, 0}); // 45 degrees off
    // The front view wants normals along -x. The cosine against that direction is -0.1 here, about
    // 96 degrees, so the default tolerance drops the face and 180 takes it.
    Place(1, {0, 2, 0}, {0, 3, 0}, {0, 2, 1}, {0.1f, 0.995f, 0});      // just over 90
    Place(2, {0, 4, 0}, {0, 5, 0}, {0, 4, 1}, {-1, 0, 0}, false);      // not selected
    // Triangle 2 faces the view exactly, so its 0 in both results comes from the selection flag
    // alone.
    EXPECT_EQ(FacesTowards(Model(), {}), (std::vector<uint8_t>{1, 0, 0}));
    GetPositionOptions wide;
    wide.tolerance = 180;
    EXPECT_EQ(FacesTowards(Model(), wide), (std::vector<uint8_t>{1, 1, 0}));
}

TEST_F(GetPosition, SharedModelVerticesShareTheirNewSkinVertexAndFillTheRectangle) {
    Build(256, 256, {{1, 1}, {2, 2}, {3, 3}}, {{0, 1, 2}, {0, 1, 2}});
    Place(0, {0, 0, 0}, {0, 4, 0}, {0, 0, 8}, {-1, 0, 0});
    Place(1, {0, 4, 0}, {0, 4, 8}, {0, 0, 8}, {-1, 0, 0});
    // Triangle 1 names the same model vertices as triangle 0 at two corners.
    Model().tris[1].vert[0] = 1;
    // Place wrote triangle 1 into vertices 3, 4 and 5. Its corners are now 1, 4 and 2, so the two
    // faces together use the four model vertices 0, 1, 2 and 4.
    Model().tris[1].vert[2] = 2;
    ASSERT_EQ(ProjectSkinVerts(Model(), SelectMode::Vertices, {}), GetPositionResult::Done);
    // The old skin vertices are no longer used; 4 model vertices give 4 skin vertices.
    EXPECT_EQ(Model().num_st, 4);
    EXPECT_EQ(Model().tris[0].st[1], Model().tris[1].st[0]);
    EXPECT_EQ(Model().tris[0].st[2], Model().tris[1].st[2]);
    EXPECT_EQ(Range(true, 0), (std::pair<float, float>{10, 100}));
    EXPECT_EQ(Range(false, 0), (std::pair<float, float>{10, 100}));
    EXPECT_EQ(SelectedSkinVerts(), (std::vector<int>{0, 1, 2, 3}));
    // Front: s follows y, t follows -z.
    const SkinVertex& v1 = Model().skinVerts[std::size_t(Model().tris[0].st[1])];
    // This is model vertex 1 with y = 4 and z = 0. y is at the top of its range 0 to 4, so s = 10
    // + 90 * 4 / 4 = 100; -z is at the top of its range -8 to 0, so t is 100 as well.
    EXPECT_FLOAT_EQ(v1.s, 100);
    EXPECT_FLOAT_EQ(v1.t, 100);
}

TEST_F(GetPosition, SmallSkinsShrinkTheRectangleAndTinyOnesUseTheWholeSide) {
    struct Case {
        int w, h;
        float s1, t1, s0;
    };
    // The far edge is the side less 10 when that is below 100: 64 gives 54, 104 gives 94, 99 gives
    // 89. For 12 it would be 2, which lies before the start at 10, so the whole side from 0 to 11
    // is used.
    for (const Case& c :
         {Case{64, 64, 54, 54, 10}, Case{12, 10, 11, 9, 0}, Case{104, 99, 94, 89, 10}}) {
        SCOPED_TRACE(c.w);
        Build(c.w, c.h, {{0, 0}}, {{0, 0, 0}});
        Place(0, {0, 0, 0}, {0, 4, 0}, {0, 0, -8}, {-1, 0, 0});
        ASSERT_EQ(ProjectSkinVerts(Model(), SelectMode::Faces, {}), GetPositionResult::Done);
        EXPECT_EQ(Range(true, 0), (std::pair<float, float>{c.s0, c.s1}));
        EXPECT_EQ(Range(false, 0).second, c.t1);
        // Faces mode leaves the result selected as skin triangles, where Vertices mode selects the
        // new skin vertices.
        EXPECT_EQ(SkinSelectedTris(), (std::vector<int>{0}));
    }
}

// A range of zero cannot be scaled to the rectangle, as that would divide by zero. The middle is
// used instead: (10 + 100) / 2 = 55.
TEST_F(GetPosition, AZeroRangePutsVerticesOnTheCentreLine) {
    Build(256, 256, {{0, 0}}, {{0, 0, 0}});
    Place(0, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {-1, 0, 0}); // edge-on: every y is 0
    ASSERT_EQ(ProjectSkinVerts(Model(), SelectMode::Vertices, {}), GetPositionResult::Done);
    for (const SkinVertex& v : Model().skinVerts)
        EXPECT_FLOAT_EQ(v.s, 55);
}

TEST_F(GetPosition, BackMirrorsFrontUnlessMirrorReverseSideIsChecked) {
    // Rebuilds the model on each call, so no layout starts from the one before. The values are
    // read through the triangle's corners and so follow corner order, whatever order the new skin
    // vertices have.
    auto layout = [&](ProjectionView view, bool mirror, Vector3 normal) {
        Build(256, 256, {{0, 0}}, {{0, 0, 0}});
        Place(0, {0, 0, 0}, {0, 4, 0}, {0, 0, -8}, normal);
        GetPositionOptions o;
        o.view = view;
        o.mirrorReverse = mirror;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a lambda that returns a vector.
        EXPECT_EQ(ProjectSkinVerts(Model(), SelectMode::Vertices, o), GetPositionResult::Done);
        std::vector<float> s;
        for (int k = 0; k < 3; ++k)
            s.push_back(Model().skinVerts[std::size_t(Model().tris[0].st[k])].s);
        return s;
    };
    const auto front = layout(ProjectionView::Front, false, {-1, 0, 0});
    EXPECT_EQ(front, (std::vector<float>{10, 100, 10}));
    // Mirroring turns s into 110 - s, so 10, 100, 10 becomes 100, 10, 100. The normal points along
    // +x so that the face passes the tolerance of the back view.
    EXPECT_EQ(layout(ProjectionView::Back, false, {1, 0, 0}), (std::vector<float>{100, 10, 100}));
    EXPECT_EQ(layout(ProjectionView::Back, true, {1, 0, 0}), front);
}

TEST_F(GetPosition, TheCommandRecordsAStepThatRestoresTheOldMapping) {
    Build(256, 256, {{5, 6}, {7, 8}, {9, 1}}, {{0, 1, 2}});
    Place(0, {0, 0, 0}, {0, 4, 0}, {0, 0, 8}, {});
    app.UpdateNormals();
    const Vector3 n = Model().tris[0].normal;
    GetPositionOptions o;
    // The sign of the computed normal depends on the winding, so the view is picked from it and
    // the face is sure to be taken.
    o.view = n.x < 0 ? ProjectionView::Front : ProjectionView::Back;
    app.editor.selectMode = SelectMode::Faces;
    EXPECT_TRUE(editor.GetPositionEnabled());
    EXPECT_EQ(editor.GetPosition(o), 1);
    EXPECT_EQ(app.skinUndo.HeadName(), "Get Position");
    EXPECT_TRUE(app.document.modified);
    EXPECT_FLOAT_EQ(Range(true, 0).first, 10);
    editor.UndoClick();
    EXPECT_EQ(Model().num_st, 3);
    EXPECT_FLOAT_EQ(Model().skinVerts[0].s, 5);
    EXPECT_EQ(Corners(0), (std::array<int, 3>{0, 1, 2}));

    // No face towards the view: nothing changes and nothing is recorded.
    o.view = ProjectionView::Top;
    // The triangle lies in the plane x = 0, so its normal is 90 degrees away from the top view,
    // well over 10.
    o.tolerance = 10;
    EXPECT_EQ(editor.GetPosition(o), 0);
    EXPECT_EQ(app.skinUndo.NodeCount(), 0);
    Model().tris[0].selected = 0;
    EXPECT_FALSE(editor.GetPositionEnabled());
}

TEST_F(GetPosition, APassedSkinVertexLimitIsRefused) {
    Build(256, 256, {{0, 0}}, {{0, 0, 0}});
    Place(0, {0, 0, 0}, {0, 4, 0}, {0, 0, 8}, {-1, 0, 0});
    // The list and num_st have to agree. Three new vertices would make MaxSkinVertices + 1; the
    // old ones count towards the limit even though the projection would leave them unused.
    Model().skinVerts.resize(std::size_t(MaxSkinVertices - 2));
    Model().num_st = MaxSkinVertices - 2;
    EXPECT_EQ(ProjectSkinVerts(Model(), SelectMode::Vertices, {}),
              GetPositionResult::TooManySkinVerts);
    EXPECT_EQ(Model().num_st, MaxSkinVertices - 2);
}

TEST(GetPositionFiles, RealSkinsKeepEveryVertexOnTheSkin) {
    for (const char* name : {"mdl/key_base.mdl", "mdl/steg.mdl"}) {
        SCOPED_TRACE(name);
        const auto file = SharedFixtures() / name;
        // The skip ends the whole test, so when the first model is absent the second is not tried
        // either.
        if (SharedFixtures().empty() || !std::filesystem::exists(file))
            GTEST_SKIP() << "shared fixture not available: " << name;
        ScriptedPlatform platform;
        Application app{platform};
        SkinEditor editor{app};
        ASSERT_TRUE(ReadModelFile(file, app.Model()));
        app.ShowCurrentFrame();
        for (ModelTriangle& t : app.Model().tris)
            t.selected = 1;
        GetPositionOptions o;
        o.tolerance = 180;
        ASSERT_EQ(editor.GetPosition(o), 1);
        const TCompleteModel& m = app.Model();
        for (const SkinVertex& v : m.skinVerts) {
            EXPECT_GE(v.s, 0);
            // The upper bound is strict: s equal to skinwidth would already be one column past the
            // last.
            EXPECT_LT(v.s, float(m.skinwidth));
            EXPECT_GE(v.t, 0);
            EXPECT_LT(v.t, float(m.skinheight));
        }
    }
}

} // namespace
} // namespace velmora::test
