#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "render/CameraView.h"
#include "tests/render/ViewTestModels.h"

namespace velmora {
namespace {

using test::AddSkins;
using test::CountPixels;
using test::MakeModel;
using test::PrepareSurface;

// Pixels that are neither the background (8) nor the border (0).
int DrawnPixels(const TDIBitmap8& s) {
    return s.width * s.height - CountPixels(s, 8) - CountPixels(s, 0);
}

// Camera looking along +Z from z = -distance: a model point (x, y, 0) lands at
// (-x, -y) x focal / distance from the pane centre.
RenderOptions StraightOptions(double focal = 10, double distance = 10) {
    RenderOptions o;
    o.camera = {0, 0, 0, 0, 0, focal, distance};
    return o;
}

// A face in z = 0 whose normal is +Z: it faces the camera of StraightOptions.
std::vector<Vector3> FrontFace(float r, float z = 0) {
    return {{-r, -r, z}, {r, -r, z}, {-r, r, z}};
}

class CameraPaneTest : public ::testing::Test {
protected:
    CameraPaneTest() {
        PrepareSurface(surface, 32, 32);
        scheme.SetColour(ColourEntry::Wireframe3D, 3);
    }
    void Render(const TCompleteModel& m) {
        scene.view = &view;
        RenderCameraPane(surface, m, options, scheme, scene, projected);
    }
    TDIBitmap8 surface;
    ColourScheme scheme;
    RenderOptions options = StraightOptions();
    CameraScene scene;
    ViewState view;
    ProjectedVertices projected;
};

TEST(CameraProject, RefusesPointsAtOrBehindTheEyeAndSaturates) {
    const CameraProjection cam = CameraProjection::From({0, 0, 0, 0, 0, 10, 10});
    float sx, sy, d;
    ASSERT_TRUE(CameraProject({-4, 2, 0}, cam, sx, sy, d));
    EXPECT_FLOAT_EQ(sx, -4);
    EXPECT_FLOAT_EQ(sy, 2);
    EXPECT_FLOAT_EQ(d, 10);
    EXPECT_FALSE(CameraProject({0, 0, -9}, cam, sx, sy, d)); // D = 1
    EXPECT_FALSE(CameraProject({0, 0, -30}, cam, sx, sy, d));
    EXPECT_FALSE(CameraProject({std::nanf(""), 0, 0}, cam, sx, sy, d));
    EXPECT_FALSE(CameraProject({0, 0, std::numeric_limits<float>::infinity()}, cam, sx, sy, d));
    ASSERT_TRUE(CameraProject({1e30f, 0, 0}, cam, sx, sy, d));
    EXPECT_EQ(double(sx), PaneCoordLimit);
}

TEST(GatherRenderOptions, MenusAndViewState) {
    ViewMenus menus;
    menus.mode3D = RenderMode::TexturedGouraud;
    menus.drawBackfaces3D = true;
    menus.normals = 2;
    ViewState view;
    view.yaw = 1.5f;
    const RenderOptions o = GatherRenderOptions(menus, view);
    EXPECT_EQ(o.fillMode, 2);
    EXPECT_EQ(o.surfaceMode, 2);
    EXPECT_FALSE(o.cullBackFaces);
    EXPECT_EQ(o.normals, 2);
    EXPECT_FLOAT_EQ(float(o.camera.yaw), 1.5f);
    EXPECT_FLOAT_EQ(float(o.camera.centreZ), 128);
    const std::pair<RenderMode, std::pair<int, int>> modes[] = {
        {RenderMode::Wireframe, {0, 1}},
        {RenderMode::Flat, {1, 0}},
        {RenderMode::Gouraud, {2, 0}},
        {RenderMode::Textured, {0, 2}},
        {RenderMode::TexturedGouraud, {2, 2}}};
    for (const auto& [mode, fs] : modes) {
        RenderOptions r;
        SetRenderMode(r, mode);
        EXPECT_EQ(r.fillMode, fs.first);
        EXPECT_EQ(r.surfaceMode, fs.second);
    }
}

TEST_F(CameraPaneTest, WireframeCullsBackFacesButIgnoresDepth) {
    // A large face in front and a small one behind it, at pane corners (18, 18), (14, 18),
    // (18, 14): its bottom edge passes (16, 18) inside the large face.
    std::vector<Vector3> verts = FrontFace(8);
    for (const Vector3& v : FrontFace(4, 5))
        verts.push_back(v);
    auto m = MakeModel(verts, {{0, 1, 2}, {3, 4, 5}});
    SetRenderMode(options, RenderMode::Wireframe);
    Render(*m);
    EXPECT_EQ(surface.GetPixel(16, 18), 3);

    // Turned away: not outlined while culling, outlined when back faces are drawn.
    auto away = MakeModel(FrontFace(4, 5), {{0, 2, 1}});
    Render(*away);
    EXPECT_EQ(surface.GetPixel(16, 18), 8);
    options.cullBackFaces = false;
    Render(*away);
    EXPECT_EQ(surface.GetPixel(16, 18), 3);
    // Selected in face mode: the "Face Selection " outline.
    away->tris[0].selected = 1;
    options.selectMode = SelectFaces;
    Render(*away);
    EXPECT_EQ(surface.GetPixel(16, 18), 221);
}

TEST_F(CameraPaneTest, AllFacesAwayLeaveOnlyTheBackgroundAndBorder) {
    auto m = MakeModel(FrontFace(8), {{0, 2, 1}});
    for (RenderMode mode : {RenderMode::Flat, RenderMode::Gouraud, RenderMode::Wireframe}) {
        SetRenderMode(options, mode);
        Render(*m);
        EXPECT_EQ(DrawnPixels(surface), 0);
    }
    EXPECT_EQ(surface.GetPixel(0, 0), 0);
    EXPECT_EQ(surface.GetPixel(31, 31), 8); // the border's missing corner
    EXPECT_FALSE(view.rendering);
}

TEST_F(CameraPaneTest, OriginBehindTheEyeIsHiddenButTheModelIsDrawn) {
    options.showOrigin = true;
    SetRenderMode(options, RenderMode::Flat);
    auto empty = MakeModel({}, {});
    Render(*empty);
    EXPECT_GT(CountPixels(surface, 251), 0);

    // Distance 3: the origin mark at z = -5 has D = -2; the face at z = 10 has D = 13.
    options.camera.distance = 3;
    auto m = MakeModel(FrontFace(12, 10), {{0, 1, 2}});
    Render(*m);
    EXPECT_EQ(CountPixels(surface, 251), 0);
    EXPECT_GT(DrawnPixels(surface), 20);
}

struct ShadeCase {
    const char* name;
    RenderMode mode;
    bool selectedFace;
    int lights;
    int pixel; // every face pixel
    friend void PrintTo(const ShadeCase& c, std::ostream* os) { *os << c.name; }
};

class FullLight : public CameraPaneTest, public ::testing::WithParamInterface<ShadeCase> {};

// The face's normal is (1, 1, 1) / sqrt 3: the lights sum past 1 and clamp to full light.
// The surface's shade table holds each entry's own column, the skin is all index 5 and the
// palette grey, so a pixel shows the column (or texel, or ramp step) it was drawn with.
TEST_P(FullLight, ShadeColumns) {
    const ShadeCase& c = GetParam();
    auto m = MakeModel({{8, -8, 0}, {0, 8, -8}, {-8, 0, 8}}, {{0, 1, 2}});
    AddSkins(*m, 4, 4, {5});
    m->tris[0].selected = c.selectedFace;
    options = StraightOptions(20, 20);
    options.selectMode = SelectFaces;
    options.numLights = c.lights;
    SetRenderMode(options, c.mode);
    Render(*m);
    const int drawn = DrawnPixels(surface);
    EXPECT_GT(drawn, 40);
    EXPECT_EQ(CountPixels(surface, c.pixel), drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Views, FullLight,
    ::testing::Values(ShadeCase{"Flat", RenderMode::Flat, false, 3, 128},
                      ShadeCase{"FlatOneLight", RenderMode::Flat, false, 1, 127},
                      ShadeCase{"Gouraud", RenderMode::Gouraud, false, 3, 127},
                      ShadeCase{"Textured", RenderMode::Textured, false, 3, 5},
                      ShadeCase{"TexturedGouraud", RenderMode::TexturedGouraud, false, 3, 255},
                      ShadeCase{"SelectedTextured", RenderMode::Textured, true, 3, 224},
                      // The Gouraud ramp fills first; the tint then fails the depth test.
                      ShadeCase{"SelectedTexturedGouraud", RenderMode::TexturedGouraud, true, 3,
                                127}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CameraPaneTest, TexturedModesDrawNoFacesWithoutSkins) {
    auto m = MakeModel({{8, -8, 0}, {0, 8, -8}, {-8, 0, 8}}, {{0, 1, 2}});
    SetRenderMode(options, RenderMode::Textured);
    Render(*m);
    EXPECT_EQ(DrawnPixels(surface), 0);
}

TEST_F(CameraPaneTest, ReferenceModelIsDepthTestedAgainstTheDocument) {
    // The document covers the lower right half; its chosen skin 1 is index 60.
    auto doc = MakeModel(FrontFace(12), {{0, 1, 2}});
    AddSkins(*doc, 4, 4, {50, 60});
    scene.skinIndex = 1;
    SetRenderMode(options, RenderMode::Textured);

    // The reference has no skin 1, so it is textured with its skin 0 (index 40), 8 x 8.
    auto nearRef = MakeModel(FrontFace(3, -3), {{0, 1, 2}});
    AddSkins(*nearRef, 8, 8, {40});
    scene.referenceModel = nearRef.get();
    Render(*doc);
    EXPECT_EQ(surface.GetPixel(18, 18), 40); // the reference is nearer
    EXPECT_EQ(surface.GetPixel(25, 25), 60);
    EXPECT_EQ(surface.texWidth, 4); // the document's texture size is back
    EXPECT_EQ(surface.texHeight, 4);

    auto farRef = MakeModel(FrontFace(3, 5), {{0, 1, 2}});
    AddSkins(*farRef, 8, 8, {40});
    scene.referenceModel = farRef.get();
    Render(*doc);
    EXPECT_EQ(surface.GetPixel(17, 17), 60); // the document is nearer
    EXPECT_EQ(CountPixels(surface, 40), 0);  // and hides the reference entirely
}

TEST_F(CameraPaneTest, EmptyDocumentShowsReferenceGridOriginAndBorder) {
    auto doc = MakeModel({}, {});
    auto ref = MakeModel(FrontFace(4), {{0, 1, 2}});
    SetRenderMode(options, RenderMode::Flat);
    scene.referenceModel = ref.get();
    options.showOrigin = true;
    projected.Reset(7);
    Render(*doc);
    EXPECT_GT(CountPixels(surface, 116), 0); // the reference's flat face
    EXPECT_GT(CountPixels(surface, 251), 0);
    EXPECT_EQ(surface.GetPixel(0, 5), 0);
    EXPECT_EQ(projected.Count(), 0); // no stale entries from the reference or an earlier render
    EXPECT_FALSE(view.rendering);
}

TEST_F(CameraPaneTest, ProjectedArraysFlagUnprojectedVertices) {
    // Vertex 2 is behind the eye: its triangle is not drawn; vertex 0 is ticked.
    auto m = MakeModel({{-4, 2, 0}, {4, 4, 0}, {0, 0, -20}}, {{0, 1, 2}});
    m->workVerts[0].selected = 1;
    options.cullBackFaces = false;
    options.showTicks = true;
    SetRenderMode(options, RenderMode::Flat);
    Render(*m);
    ASSERT_EQ(projected.Count(), 3);
    EXPECT_TRUE(projected.IsProjected(0));
    EXPECT_TRUE(projected.IsProjected(1));
    EXPECT_FALSE(projected.IsProjected(2));
    EXPECT_FALSE(projected.IsProjected(3));
    EXPECT_EQ(projected.x[0], 4);
    EXPECT_EQ(projected.y[0], -2);
    EXPECT_FLOAT_EQ(projected.depth[0], 10);
    EXPECT_EQ(surface.GetPixel(20, 12), 221); // the selected vertex's tick, at (20, 14) - 2
    EXPECT_EQ(surface.GetPixel(12, 12), 56);  // vertex 1 at (12, 12)
    EXPECT_EQ(CountPixels(surface, 116), 0);  // no face
}

TEST_F(CameraPaneTest, GroundGridSkipsTheLineAtTheMinimum) {
    // Seen straight on, a grid point (u, v) lands at (16 + u, 16 + v).
    options.showGrid = true;
    options.gridSize = 4;
    options.gridMin = -8;
    options.gridMax = 8;
    auto m = MakeModel({}, {});
    Render(*m);
    EXPECT_EQ(surface.GetPixel(10, 12), 251); // v = -4
    EXPECT_EQ(surface.GetPixel(10, 24), 251); // v = 8, the maximum, is drawn
    EXPECT_EQ(surface.GetPixel(10, 8), 8);    // v = -8 is not
    EXPECT_EQ(surface.GetPixel(24, 10), 251); // u = 8
    EXPECT_EQ(surface.GetPixel(8, 10), 8);    // u = -8 is not
    // A vanishing step draws nothing instead of looping for ever.
    options.gridSize = 1e-30f;
    Render(*m);
    EXPECT_EQ(CountPixels(surface, 251), 0);
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Far, infinite and undefined positions, stale indices and tiny surfaces: every renderer must
// finish without touching memory it does not own (the sanitizer build checks that).
TEST(HostileInput, RenderersStayInsideTheirBuffers) {
    const float inf = std::numeric_limits<float>::infinity();
    auto m = MakeModel(
        {{1e30f, -1e30f, 0}, {inf, 0, -inf}, {std::nanf(""), 1, 2}, {0, 0, -9.5f}, {3, 4, 5}},
        {{0, 1, 2}, {2, 3, 4}, {0, 3, 4}, {1, 4, 0}});
    AddSkins(*m, 4, 4, {9});
    m->tris[3].vert[2] = 77; // out of range
    m->tris[2].st[1] = -5;
    m->tris[1].selected = 1;
    m->skinPixels[0].resize(3); // shorter than the header says
    ColourScheme scheme;
    for (int size : {0, 1, 3, 64}) {
        TDIBitmap8 s;
        PrepareSurface(s, size, size);
        for (int mode = 0; mode < 5; ++mode) {
            RenderOptions o;
            o.camera = {0, 0, 0, 0.3, 0.2, 500, 10};
            SetRenderMode(o, static_cast<RenderMode>(mode));
            o.cullBackFaces = mode % 2 == 0;
            o.showGrid = o.showOrigin = o.showTicks = true;
            o.normals = 2;
            o.selectMode = SelectFaces;
            CameraScene scene;
            scene.referenceModel = m.get();
            scene.skinIndex = 40;
            scene.overlay.kind = OverlayKind::BuildFaceThird;
            scene.overlay.pane = ViewPane::CameraView;
            scene.overlay.anchor = {1e20f, -1e20f, 0};
            scene.overlay.corners[1] = 4;
            ProjectedVertices projected;
            RenderCameraPane(s, *m, o, scheme, scene, projected);
            EXPECT_EQ(projected.Count(), 5);
        }
        ViewState view;
        view.zoom = MaxZoom;
        OrthoOptions oo;
        oo.showTicks = oo.showOrigin = true;
        oo.normals = 2;
        ToolOverlay overlay;
        overlay.kind = OverlayKind::CreateVertex;
        overlay.anchor = {inf, 0, 0};
        for (ViewPane pane : {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView})
            RenderOrthoPane(s, pane, *m, view, oo, scheme, overlay);
    }
    ViewState view;
    FitAll(view, *m, SelectFaces, {64, 64, 64, 64});
    EXPECT_TRUE(std::isfinite(view.centreX) && std::isfinite(view.zoom) && view.zoom > 0);
}

} // namespace
} // namespace velmora
