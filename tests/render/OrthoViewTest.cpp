/*
 * Checks the arithmetic of the flat views and then the pixels they put on a surface. The early
 * tests pass a ViewState and a point or small model to the mapping, stepping and fitting functions
 * and compare the results with worked numbers. The pane tests change the fixture's view, options
 * and scheme, render into a 32 x 32 surface and read back single palette indices. The last tests
 * follow the redraw flags: a request narrows them, a paint turns them into a plan of panes to
 * render and blit, and then sets them all again for the next paint.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "render/CameraView.h"
#include "render/OrthoView.h"
#include "render/ViewPaint.h"
#include "tests/render/ViewTestModels.h"

namespace velmora {
namespace {

using test::CountPixels;
using test::MakeModel;
using test::PrepareSurface;

// The camera pane is left out because it has no fixed pair of axes to map to and from.
constexpr ViewPane OrthoPanes[] = {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView};

// With the centre at 0 a pixel is just the signed coordinate times zoom plus half the pane, so
// expected values can be worked out by hand.
ViewState CentredView(float zoom = 1.0f) {
    ViewState v;
    v.centreX = v.centreY = v.centreZ = 0;
    v.zoom = zoom;
    return v;
}

TEST(OrthoMapping, EachPaneShowsItsAxesWithTheirSigns) {
    ViewState v;
    v.centreX = 10, v.centreY = 20, v.centreZ = 30, v.zoom = 2;
    const Vector3 p{1, 2, 3};
    // 100 x 80 pane: halves 50 and 40.
    const ScreenPoint xy = WorldToPane(ViewPane::XYView, p, v, 100, 80);
    // Horizontal is model y: zoom * y + half width - zoom * centreY = 4 + 50 - 40 = 14. Vertical
    // is model x in the same way, 2 + 40 - 20 = 22.
    EXPECT_EQ(xy.x, 2 * 2 + 50 - 40);
    EXPECT_EQ(xy.y, 2 * 1 + 40 - 20);
    const ScreenPoint xz = WorldToPane(ViewPane::XZView, p, v, 100, 80);
    EXPECT_EQ(xz.x, -2 * 1 + 50 + 20);
    // The centre holds Z negated, so centreZ 30 stands for model z = -30 and both terms carry a
    // minus: -6 + 40 - 60 = -26. A point at z = -30 would land on row 40, the middle of the pane.
    EXPECT_EQ(xz.y, -2 * 3 + 40 - 60);
    const ScreenPoint yz = WorldToPane(ViewPane::YZView, p, v, 100, 80);
    EXPECT_EQ(yz.x, 2 * 2 + 50 - 40);
    EXPECT_EQ(yz.y, -2 * 3 + 40 - 60);
    // Odd sizes use integer halves; truncation is toward zero.
    EXPECT_EQ(WorldToPane(ViewPane::XYView, {-0.7f, 0, 0}, CentredView(), 11, 11).y, 4);
}

TEST(OrthoMapping, PaneToWorldRoundTripsAndKeepsTheDepthAxis) {
    // 0.37 has no exact float form, so the round trip also meets rounding that powers of two would
    // hide.
    for (float zoom : {1.0f, 2.0f, 0.37f, 7.5f}) {
        ViewState v;
        v.centreX = 3.25f, v.centreY = -12.5f, v.centreZ = 40, v.zoom = zoom;
        for (ViewPane pane : OrthoPanes) {
            for (int px : {0, 17, 64, 127}) {
                for (int py : {0, 33, 95}) {
                    // A pixel fixes two coordinates only; the third is taken from this vector. Its
                    // three values differ, so a mix-up of axes shows.
                    const Vector3 keep{111, 222, 333};
                    const Vector3 w = PaneToWorld(pane, px, py, keep, v, 128, 96);
                    // The axis a pane looks along: z for XYView, y for XZView, x for YZView.
                    const float depth = pane == ViewPane::XYView   ? w.z
                                        : pane == ViewPane::XZView ? w.y
                                                                   : w.x;
                    const float kept = pane == ViewPane::XYView   ? 333.0f
                                       : pane == ViewPane::XZView ? 222.0f
                                                                  : 111.0f;
                    // Compared exactly, because the depth value must pass through without any
                    // arithmetic on it.
                    EXPECT_EQ(depth, kept);
                    const ScreenPoint back = WorldToPane(pane, w, v, 128, 96);
                    // Truncation to whole pixels can drop a value just under an integer to the one
                    // below, hence the tolerance of one pixel.
                    EXPECT_LE(std::abs(back.x - px), 1) << "zoom " << zoom;
                    EXPECT_LE(std::abs(back.y - py), 1) << "zoom " << zoom;
                }
            }
        }
    }
    // One pixel of pointer motion is 1 / zoom model units.
    const ViewState v = CentredView(4);
    // Only the column changes, and in XYView columns follow y, so b.y - a.y is 1 / 4.
    const Vector3 a = PaneToWorld(ViewPane::XYView, 10, 10, {}, v, 64, 64);
    const Vector3 b = PaneToWorld(ViewPane::XYView, 11, 10, {}, v, 64, 64);
    EXPECT_FLOAT_EQ(b.y - a.y, 0.25f);
}

TEST(OrthoMapping, FarAndNonFinitePointsSaturate) {
    // The largest zoom pushes the products furthest out. Converting a float outside the integer
    // range is undefined in C++, so the limit has to apply before the conversion.
    const ViewState v = CentredView(MaxZoom);
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3& p : {Vector3{1e30f, -1e30f, 0}, Vector3{inf, -inf, inf},
                             Vector3{std::nanf(""), 0, std::nanf("")}}) {
        for (ViewPane pane : OrthoPanes) {
            const ScreenPoint s = WorldToPane(pane, p, v, 64, 64);
            // Widening to double comes before abs, since the most negative integer has no positive
            // counterpart of its own type.
            EXPECT_LE(std::abs(double(s.x)), PaneCoordLimit);
            EXPECT_LE(std::abs(double(s.y)), PaneCoordLimit);
        }
    }
}

TEST(ViewSteps, ZoomStaysWithinItsRangeAndGridSizeStopsAtOne) {
    ViewState v;
    // Far more steps than the range needs. The exact comparison after the loop shows that zoom
    // lands on the limit itself, not on the last step short of it.
    for (int i = 0; i < 2000; ++i)
        ZoomIn(v);
    EXPECT_EQ(v.zoom, MaxZoom);
    for (int i = 0; i < 4000; ++i)
        ZoomOut(v);
    EXPECT_EQ(v.zoom, MinZoom);
    v.zoom = 1;
    ZoomIn(v);
    EXPECT_FLOAT_EQ(v.zoom, 1.2f);

    EXPECT_EQ(IncreaseGridSize(v), "17");
    v.gridSize = 2;
    // The returned text is the size after the step. From 2 it gives 1, and a further step stays
    // there instead of reaching 0.
    EXPECT_EQ(DecreaseGridSize(v), "1");
    EXPECT_EQ(DecreaseGridSize(v), "1");
    v.gridSize = 2.5f;
    EXPECT_EQ(GridSizeText(v.gridSize), "2.5");
}

// One row of the Fit All table. The zoom follows from the smallest of the four pane extents and
// the largest axis of the box.
struct FitCase {
    const char* name;
    SelectMode selectMode;
    std::vector<Vector3> verts;
    PaneExtents panes;
    Vector3 centre; // stored centre (Z negated)
    float zoom;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in failures
    // instead of its raw bytes.
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FitAllCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitAllCases, CentreAndZoom) {
    const FitCase& c = GetParam();
    std::vector<test::Tri> tris;
    // The face refers to vertices 0, 1 and 2, so it is added only when all three exist.
    if (c.verts.size() >= 3)
        tris.push_back({0, 1, 2});
    auto m = MakeModel(c.verts, tris);
    // Sets the vertex count explicitly, so the empty rows do not depend on what MakeModel leaves
    // there for an empty list.
    if (c.verts.empty())
        m->num_xyz = 0;
    ViewState v;
    // A new view starts with every flag set, so they are cleared first; otherwise the last check
    // would pass even if FitAll never touched them.
    v.redraw = {false, false, false, false};
    FitAll(v, *m, c.selectMode, c.panes);
    EXPECT_FLOAT_EQ(v.centreX, c.centre.x);
    EXPECT_FLOAT_EQ(v.centreY, c.centre.y);
    EXPECT_FLOAT_EQ(v.centreZ, c.centre.z);
    EXPECT_FLOAT_EQ(v.zoom, c.zoom);
    EXPECT_TRUE(v.redraw[0] && v.redraw[1] && v.redraw[2] && v.redraw[3]);
}

// In the rows below, d is the smallest pane extent. OneVertex: 0.8 * 250 / 20 = 10. Box: 0.8 * 100
// / 40 = 2, with the centre midway between the lowest and highest corner. EmptyModel: 520 / 260 =
// 2 in integer division. BoneMode has a vertex but no bones, so it ends like an empty model.
INSTANTIATE_TEST_SUITE_P(
    Views, FitAllCases,
    ::testing::Values(
        // One vertex: extent 20 on every axis, zoom 0.8 d / 20.
        FitCase{"OneVertex", SelectVertices, {{4, 5, 6}}, {300, 400, 250, 500}, {4, 5, -6}, 10.0f},
        FitCase{"EmptyModel", SelectVertices, {}, {600, 520, 700, 800}, {0, 0, 0}, 2.0f},
        // Panes under 260 pixels: d / 260 is 0, which becomes 5.
        FitCase{"EmptySmallPanes", SelectVertices, {}, {200, 200, 200, 200}, {0, 0, 0}, 5.0f},
        FitCase{"BoneMode", SelectBones, {{4, 5, 6}}, {520, 520, 520, 520}, {0, 0, 0}, 2.0f},
        // Extents 10, 40, 20 (z flat gives 20): the largest axis decides.
        FitCase{"Box",
                SelectVertices,
                {{0, 0, 1}, {10, 40, 1}, {5, 20, 1}},
                {100, 200, 300, 400},
                {5, 20, -1},
                2.0f},
        // Beyond the +-100000 start values the box still comes from the vertices.
        FitCase{"HugeModel",
                SelectFaces,
                {{200000, 0, 0}, {300000, 10, 0}, {250000, 5, 0}},
                {1000, 1000, 1000, 1000},
                {250000, 5, 0},
                0.008f}),
    [](const auto& c) { return std::string(c.param.name); });

// After Fit All, the fitted camera distance frames the model in the camera pane at any size
// and from any side: every corner projects in front of the eye, inside the pane, and the model
// fills a good part of it. The orbit angles stay; nothing to fit gives the initial distance.
TEST(FitCameraDistance, FramesLargeAndSmallModels) {
    struct Case {
        float length;
        float yaw, pitch, focal;
        int w, h;
    };
    // The rows mix model lengths from 2 to 900 with wide, tall and square panes, so either pane
    // axis may be the one that limits the distance.
    const Case cases[] = {{900, 5.1f, 1.8f, 200, 320, 240},
                          {20, 5.1f, 1.8f, 200, 320, 240},
                          {900, 0.3f, -0.7f, 120, 200, 400},
                          {2, 2.0f, 1.0f, 500, 640, 480},
                          {20, 1.0f, 3.0f, 200, 100, 100}};
    for (const Case& c : cases) {
        // A long box, off the origin: x spans the length, y half of it, z a tenth.
        std::vector<Vector3> corners;
        // The three bits of i choose the low or high end of x, y and z. For i = 5 the corner is
        // (length + 5, 0, length * 0.1 - 3).
        for (int i = 0; i < 8; ++i)
            corners.push_back({c.length * float(i & 1) + 5, c.length * 0.5f * float(i >> 1 & 1),
                               c.length * 0.1f * float(i >> 2) - 3});
        auto m = MakeModel(corners, {{0, 1, 2}});
        ViewState v;
        v.yaw = c.yaw;
        v.pitch = c.pitch;
        v.focalLength = c.focal;
        // FitAll comes first because it moves the view centre onto the box, which lies off the
        // origin. FitCameraDistance then has only the distance left to settle.
        FitAll(v, *m, SelectVertices, {c.w, c.w, c.h, c.h});
        FitCameraDistance(v, *m, SelectVertices, c.w, c.h);
        EXPECT_EQ(v.yaw, c.yaw);
        EXPECT_EQ(v.pitch, c.pitch);
        const CameraProjection cam = CameraProjection::From(GatherRenderOptions({}, v).camera);
        const float halfW = float(c.w) / 2, halfH = float(c.h) / 2;
        float reach = 0;
        for (const Vector3& p : corners) {
            float sx, sy, depth;
            // The projection takes points with x and y negated, unlike the model's own
            // coordinates. The assertion stops the test when a corner is not in front of the eye,
            // since sx and sy would then mean nothing.
            ASSERT_TRUE(CameraProject({-p.x, -p.y, p.z}, cam, sx, sy, depth)) << c.length;
            EXPECT_LT(std::fabs(sx), halfW) << c.length;
            EXPECT_LT(std::fabs(sy), halfH) << c.length;
            // The largest share of a half pane that any corner reaches: sx = 80 with halfW = 160
            // counts as 0.5.
            reach = std::max({reach, std::fabs(sx) / halfW, std::fabs(sy) / halfH});
        }
        // The upper bounds above would also hold for a camera placed much too far away; this lower
        // bound rules that out.
        EXPECT_GT(reach, 0.3f) << c.length << " is too small in the pane";
    }
    auto empty = MakeModel({}, {});
    empty->num_xyz = 0;
    ViewState v;
    // A value unlike the default, so the check can tell a reset from a distance left alone.
    v.distance = 5000;
    FitCameraDistance(v, *empty, SelectVertices, 320, 240);
    EXPECT_EQ(v.distance, ViewState{}.distance);
}

TEST(FitSelected, UsesTheSelectionOrFallsBackToFitAll) {
    auto m = MakeModel({{0, 0, 0}, {10, 0, 0}, {100, 100, 100}}, {{0, 1, 2}});
    ViewState v;
    FitSelected(v, *m, SelectVertices, {400, 400, 400, 400});
    EXPECT_FLOAT_EQ(v.centreX, 50); // nothing selected: the whole model
    // Two vertices with x from 0 to 10 give centre 5. The zoom becomes 0.8 * 400 / 20 = 16.
    m->workVerts[0].selected = m->workVerts[1].selected = 1;
    FitSelected(v, *m, SelectVertices, {400, 400, 400, 400});
    EXPECT_FLOAT_EQ(v.centreX, 5);
    EXPECT_FLOAT_EQ(v.zoom, 0.8f * 400 / 20); // y and z flat: extent 20 beats 10
    // Vertex 1 is still selected but hidden, so the box shrinks to vertex 0 at the origin.
    m->workVerts[1].visible = 0;              // hidden vertices do not count
    FitSelected(v, *m, SelectVertices, {400, 400, 400, 400});
    EXPECT_FLOAT_EQ(v.centreX, 0);
}

// XYView at zoom 1 centred on the origin in a 32 x 32 pane: pixel = (y + 16, x + 16).
class OrthoPaneTest : public ::testing::Test {
protected:
    // Both colours differ from the other indices the tests read, such as 8 for the background and
    // 0 for the border, so a pixel tells which step drew it.
    OrthoPaneTest() {
        PrepareSurface(surface, 32, 32);
        scheme.SetColour(ColourEntry::Wireframe, 3);
        scheme.SetColour(ColourEntry::VertexSelection, 77);
    }
    // Draws with the fixture's current view, options and scheme, so a test changes those between
    // calls. The tests rely on each call clearing the pane: a pixel that read 3 must read 8 again
    // once its line is no longer drawn.
    void Render(const TCompleteModel& m, ViewPane pane = ViewPane::XYView,
                const ToolOverlay& overlay = {}) {
        RenderOrthoPane(surface, pane, m, view, options, scheme, overlay);
    }
    TDIBitmap8 surface;
    ColourScheme scheme;
    ViewState view = CentredView();
    OrthoOptions options;
};

TEST_F(OrthoPaneTest, BackFacesAreOutlinedOnlyWhenAskedOrSelected) {
    // Pixel corners (8, 8), (24, 8), (8, 24); (16, 8) lies on the first edge.
    auto front = MakeModel({{-8, -8, 0}, {-8, 8, 0}, {8, -8, 0}}, {{0, 1, 2}});
    // The same three corners in the opposite winding. The edges cover the same pixels while the
    // normal flips.
    auto back = MakeModel({{-8, -8, 0}, {-8, 8, 0}, {8, -8, 0}}, {{0, 2, 1}});
    // The later checks rest on this facing, so a wrong sign ends the test here.
    ASSERT_LT(front->tris[0].normal.z, 0); // looks at the viewer of XYView
    options.drawBackfaces = false;
    Render(*front);
    EXPECT_EQ(surface.GetPixel(16, 8), 3);
    Render(*back);
    EXPECT_EQ(surface.GetPixel(16, 8), 8);
    options.drawBackfaces = true;
    Render(*back);
    EXPECT_EQ(surface.GetPixel(16, 8), 3);
    // Selected in face mode: outlined in "Face Selection " whatever its facing.
    options.drawBackfaces = false;
    options.selectMode = SelectFaces;
    back->tris[0].selected = 1;
    Render(*back);
    EXPECT_EQ(surface.GetPixel(16, 8), 221);
    // Hidden faces are not outlined at all.
    back->tris[0].visible = 0;
    Render(*back);
    EXPECT_EQ(surface.GetPixel(16, 8), 8);
}

// One row of the tick and selection table; both colours are palette indices, and 8 means nothing
// was drawn there.
struct MarkCase {
    const char* name;
    bool ticks;
    SelectMode selectMode;
    bool selected;
    int centre; // colour at the vertex pixel
    int arm;    // colour at (x, y - 2)
    friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

// OrthoPaneTest is a plain fixture, so the parameter comes in through WithParamInterface rather
// than TestWithParam.
class VertexMarks : public OrthoPaneTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(VertexMarks, TicksAndSelectionColours) {
    const MarkCase& c = GetParam();
    auto m = MakeModel({{0, 0, 0}}, {}); // pixel (16, 16)
    m->workVerts[0].selected = c.selected;
    options.showTicks = c.ticks;
    options.selectMode = c.selectMode;
    Render(*m);
    EXPECT_EQ(surface.GetPixel(16, 16), c.centre);
    // An arm that starts at 14 and ends at 18 covers 14 to 17, so the pixel two steps up or left
    // is coloured and the one two steps down or right is not.
    EXPECT_EQ(surface.GetPixel(16, 14), c.arm);
    EXPECT_EQ(surface.GetPixel(14, 16), c.arm);
    // Lines exclude their last point.
    EXPECT_EQ(surface.GetPixel(16, 18), 8);
    EXPECT_EQ(surface.GetPixel(18, 16), 8);
}

// Selection changes a vertex's colour in vertex mode only. With ticks off, a selected vertex is
// one pixel of 77 with background around it, and an unselected one leaves no mark.
INSTANTIATE_TEST_SUITE_P(
    Views, VertexMarks,
    ::testing::Values(MarkCase{"Tick", true, SelectVertices, false, 56, 56},
                      MarkCase{"SelectedTick", true, SelectVertices, true, 221, 221},
                      MarkCase{"SelectedTickFaceMode", true, SelectFaces, true, 56, 56},
                      MarkCase{"SelectedPixel", false, SelectVertices, true, 77, 8},
                      MarkCase{"SelectedPixelFaceMode", false, SelectFaces, true, 8, 8},
                      MarkCase{"Unselected", false, SelectVertices, false, 8, 8}),
    [](const auto& c) { return std::string(c.param.name); });

// The right and bottom border lines both end at (31, 31), and a line leaves out its last point, so
// neither colours that corner. Their neighbours (31, 30) and (30, 31) are still drawn.
TEST_F(OrthoPaneTest, BorderLeavesTheBottomRightPixel) {
    auto m = MakeModel({}, {});
    Render(*m);
    EXPECT_EQ(surface.GetPixel(0, 0), 0);
    EXPECT_EQ(surface.GetPixel(31, 0), 0);
    EXPECT_EQ(surface.GetPixel(0, 31), 0);
    EXPECT_EQ(surface.GetPixel(30, 31), 0);
    EXPECT_EQ(surface.GetPixel(31, 30), 0);
    EXPECT_EQ(surface.GetPixel(31, 31), 8);
    EXPECT_EQ(surface.GetPixel(16, 16), 8);
}

TEST_F(OrthoPaneTest, OriginAndNormals) {
    options.showOrigin = true;
    auto empty = MakeModel({}, {});
    Render(*empty);
    // x runs down the pane from +5 at (16, 21) to -5 at (16, 11), the end excluded; the y
    // line is drawn left to right from -5 at (11, 16), so +5 at (21, 16) is its excluded end.
    EXPECT_EQ(surface.GetPixel(16, 21), 251);
    EXPECT_EQ(surface.GetPixel(16, 11), 8);
    EXPECT_EQ(surface.GetPixel(11, 16), 251);
    EXPECT_EQ(surface.GetPixel(21, 16), 8);
    options.showOrigin = false;

    // A face in the XY plane seen from YZView: normal (0, 0, -1) drawn along +Z, up the pane.
    auto m = MakeModel({{-8, -8, 0}, {-8, 8, 0}, {8, -8, 0}}, {{0, 1, 2}});
    // The centre is (-8/3, -8/3, 0). In YZView that is column 16 - 2.67, truncated to 13, and row
    // 16, so the two checks below read (13, 15) and (13, 14).
    const Vector3 c = m->tris[0].centre;
    const ScreenPoint sc = WorldToPane(ViewPane::YZView, c, view, 32, 32);
    options.normals = 2;
    Render(*m, ViewPane::YZView);
    EXPECT_EQ(surface.GetPixel(sc.x, sc.y - 1), 221); // first half
    EXPECT_EQ(surface.GetPixel(sc.x, sc.y - 2), 234); // second half, from c - 1.5 n
    options.normals = 1;                              // selected faces only
    Render(*m, ViewPane::YZView);
    // The face is not selected, so its normal disappears. Counting over the whole surface also
    // catches one drawn in another place.
    EXPECT_EQ(CountPixels(surface, 234), 0);
}

// One row pairing the pane an overlay belongs to with the pane being rendered.
struct OverlayCase {
    const char* name;
    OverlayKind kind;
    ViewPane overlayPane;
    ViewPane renderPane;
    bool drawn;
    friend void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }
};

class Overlays : public OrthoPaneTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(Overlays, DrawnOnlyWhereTheyBelong) {
    const OverlayCase& c = GetParam();
    // The two vertices differ on every axis, so the line between them has length in each flat
    // pane. The anchor and release points below differ on every axis too, which gives the
    // selection box an area in any pane.
    auto m = MakeModel({{-8, -8, 4}, {8, 8, -4}}, {});
    ToolOverlay o;
    o.kind = c.kind;
    o.pane = c.overlayPane;
    o.anchor = {3, -5, 2};
    o.release = {-6, 7, -9};
    o.corners[0] = 0;
    o.corners[1] = 1;
    Render(*m, c.renderPane, o);
    // Only the presence of the overlay colour is tested; exact positions are left to the
    // build-face test further down.
    EXPECT_EQ(CountPixels(surface, 112) > 0, c.drawn);
}

// CreateVertex is drawn in a pane other than its own, while the selection box and both build-face
// stages appear only where the overlay's pane and the rendered pane match.
INSTANTIATE_TEST_SUITE_P(
    Views, Overlays,
    ::testing::Values(OverlayCase{"BoxInItsPane", OverlayKind::SelectBox, ViewPane::XZView,
                                  ViewPane::XZView, true},
                      OverlayCase{"BoxElsewhere", OverlayKind::SelectBox, ViewPane::XZView,
                                  ViewPane::XYView, false},
                      OverlayCase{"CrossEverywhere", OverlayKind::CreateVertex, ViewPane::XYView,
                                  ViewPane::YZView, true},
                      OverlayCase{"FaceSecondInItsPane", OverlayKind::BuildFaceSecond,
                                  ViewPane::YZView, ViewPane::YZView, true},
                      OverlayCase{"FaceSecondElsewhere", OverlayKind::BuildFaceSecond,
                                  ViewPane::YZView, ViewPane::XZView, false},
                      OverlayCase{"FaceThirdElsewhere", OverlayKind::BuildFaceThird,
                                  ViewPane::CameraView, ViewPane::XYView, false},
                      OverlayCase{"FaceThirdInItsPane", OverlayKind::BuildFaceThird,
                                  ViewPane::XYView, ViewPane::XYView, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(OrthoPaneTest, BuildFaceLinesJoinTheAnchorAndThePickedCorners) {
    auto m = MakeModel({{-8, -8, 0}, {8, -8, 0}}, {}); // pixels (8, 8) and (8, 24)
    ToolOverlay o;
    o.kind = OverlayKind::BuildFaceThird;
    o.pane = ViewPane::XYView;
    o.anchor = {0, 8, 0}; // pixel (24, 16)
    o.corners[0] = 0;
    o.corners[1] = 1;
    Render(*m, ViewPane::XYView, o);
    // Each pixel is the midpoint of one side of the triangle: (8, 8) to (8, 24) passes (8, 16),
    // and (24, 16) to (8, 8) passes (16, 12).
    EXPECT_EQ(surface.GetPixel(8, 16), 112);  // corner 0 to corner 1
    EXPECT_EQ(surface.GetPixel(16, 12), 112); // anchor to corner 0
    EXPECT_EQ(surface.GetPixel(16, 20), 112); // anchor to corner 1
    // The model has two vertices, so index 5 is out of range. Both lines that need it are dropped,
    // and the anchor's line to corner 0 remains.
    o.corners[1] = 5;                         // a stale index draws only what it can
    Render(*m, ViewPane::XYView, o);
    EXPECT_EQ(surface.GetPixel(16, 12), 112);
    EXPECT_EQ(surface.GetPixel(8, 16), 8);
}

TEST_F(OrthoPaneTest, BonesChildrenFirstThenSelectionColour) {
    auto m = MakeModel({}, {});
    auto root = std::make_unique<TBone>();
    root->position = {0, 0, 0}; // pixel (16, 16)
    auto child = std::make_unique<TBone>();
    // The parent link is a plain pointer, while ownership runs downwards through the children
    // list. It stays valid when root is moved into the model, because moving a unique_ptr does not
    // move the bone.
    child->parent = root.get();
    child->position = {0, 10, 0}; // pixel (26, 16)
    child->selected = 1;
    root->children.push_back(std::move(child));
    m->bones.roots.push_back(std::move(root));
    Render(*m);
    EXPECT_EQ(surface.GetPixel(20, 16), 12); // the child's line from its parent
    // Three pixels up and left of (16, 16), on a diagonal of the X.
    EXPECT_EQ(surface.GetPixel(13, 13), 12); // the X at the start
    options.selectMode = SelectBones;
    Render(*m);
    // The child was already selected during the first render but kept colour 12, since its
    // selection shows only in bone mode.
    EXPECT_EQ(surface.GetPixel(20, 16), 221);
}

TEST(FormPaint, RendersFlaggedPanesInOrderAndResetsTheFlags) {
    ViewState v;
    // A new view has all flags set. The order is not the index order: the camera has index 1, as
    // the blit array below shows, yet it is rendered last.
    PaintPlan all = FormPaint(v, false);
    EXPECT_EQ(all.renderOrder, (std::vector<ViewPane>{ViewPane::XYView, ViewPane::YZView,
                                                      ViewPane::XZView, ViewPane::CameraView}));
    EXPECT_EQ(all.blit, (std::array<bool, 4>{true, true, true, true}));

    RequestCameraOnly(v);
    const PaintPlan camera = FormPaint(v, false);
    EXPECT_EQ(camera.renderOrder, std::vector<ViewPane>{ViewPane::CameraView});
    EXPECT_EQ(camera.blit, (std::array<bool, 4>{false, true, false, false}));
    // Building a plan sets every flag again, so a camera-only request lasts for one paint.
    EXPECT_EQ(v.redraw, (std::array<bool, 4>{true, true, true, true}));

    // While playing, the timer renders the orthographic panes; the repaint only blits them.
    const PaintPlan playing = FormPaint(v, true);
    // The flags are all set at this point, so it is the playing argument that removes the three
    // flat panes from rendering.
    EXPECT_EQ(playing.renderOrder, std::vector<ViewPane>{ViewPane::CameraView});
    EXPECT_EQ(playing.blit, (std::array<bool, 4>{true, true, true, true}));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(PaintViews, RendersOnlyTheFlaggedPanes) {
    auto m = test::MakeModel({{0, 0, 0}}, {});
    std::array<TDIBitmap8, 4> surfaces;
    PaneSurfaces pointers{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each surface is filled with 99 after it is prepared, so a pane that was skipped can be
        // told from one rendered with background 8. The pixel (3, 3) read later lies inside the
        // border.
        test::PrepareSurface(surfaces[i], 8, 8);
        surfaces[i].Clear(99);
        // Plain addresses into the array above, which therefore has to outlive each PaintViews
        // call.
        pointers[i] = &surfaces[i];
    }
    ViewState view;
    RequestCameraOnly(view);
    ColourScheme scheme;
    ProjectedVertices projected;
    const PaintResult r = PaintViews(view, false, pointers, *m, ViewMenus{}, scheme, {}, projected);
    EXPECT_EQ(surfaces[std::size_t(PaneIndex(ViewPane::XYView))].GetPixel(3, 3), 99);
    EXPECT_EQ(surfaces[std::size_t(PaneIndex(ViewPane::CameraView))].GetPixel(3, 3), 8);
    EXPECT_TRUE(r.plan.blit[std::size_t(PaneIndex(ViewPane::CameraView))]);
    EXPECT_FALSE(r.plan.blit[std::size_t(PaneIndex(ViewPane::XZView))]);
    // Rendering the camera pane also fills the projected vertex list, one entry for the model's
    // single vertex.
    EXPECT_EQ(projected.Count(), 1);
    EXPECT_FALSE(view.rendering);
    // The next repaint renders everything again.
    PaintViews(view, false, pointers, *m, ViewMenus{}, scheme, {}, projected);
    // The first paint set the flags again, so this pane goes from the untouched 99 to background 8
    // without another request.
    EXPECT_EQ(surfaces[std::size_t(PaneIndex(ViewPane::XYView))].GetPixel(3, 3), 8);
}

} // namespace
} // namespace velmora
