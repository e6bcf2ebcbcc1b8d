// The camera pane drawn in bands on a pool must be the one-band render to the byte: pixels,
// depth buffer and projected vertices, over random scenes in every mode.

#include <cstring>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "platform/WorkerPool.h"
#include "render/CameraView.h"
#include "render/ParallelPanes.h"
#include "tests/render/ViewTestModels.h"

namespace velmora {
namespace {

// Draws sizes, positions, texels and selection flags from rng, so two calls on one generator give
// two different models. A draw added or removed here changes each scene that follows it.
std::unique_ptr<TCompleteModel> RandomModel(std::mt19937& rng, int skinValue) {
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f);
    std::vector<Vector3> verts;
    const int nv = 4 + int(rng() % 40);
    for (int i = 0; i < nv; ++i)
        verts.push_back({pos(rng), pos(rng), pos(rng)});
    std::vector<test::Tri> tris;
    // Corners are picked independently from 4 to 43 vertices, so a triangle may use a vertex twice
    // and have no area. Three triangles per vertex gives 12 to 129 of them.
    for (int i = 0; i < 3 * nv; ++i)
        tris.push_back(
            {int(rng() % unsigned(nv)), int(rng() % unsigned(nv)), int(rng() % unsigned(nv))});
    auto m = test::MakeModel(verts, tris);
    test::AddSkins(*m, 8 + int(rng() % 9), 8 + int(rng() % 5), {uint8_t(skinValue)});
    for (std::size_t i = 0; i < m->skinPixels[0].size(); ++i)
        m->skinPixels[0][i] = uint8_t(rng());
    // Skin sides are 8 to 16 and 8 to 12, so this range passes both ends of either side. The loop
    // below indexes skinVerts unchecked and needs AddSkins to have run.
    std::uniform_real_distribution<float> st(-4.0f, 20.0f);
    for (int k = 0; k < 3; ++k)
        m->skinVerts[std::size_t(k)] = {st(rng), st(rng)};
    for (std::size_t i = 0; i < m->tris.size(); ++i)
        m->tris[i].selected = rng() % 5 == 0;
    for (std::size_t i = 0; i < m->workVerts.size(); ++i)
        m->workVerts[i].selected = rng() % 3 == 0;
    return m;
}

struct Render {
    std::vector<uint8_t> pixels;
    std::vector<float> depth;
    ProjectedVertices projected;
};

TEST(CameraBands, BandedRendersMatchTheSingleBandRender) {
    WorkerPool pool(3);
    ColourScheme scheme;
    int drawnScenes = 0;
    // Reseeding on each pass makes a scene depend on its seed alone, so a failing seed can be run
    // by itself.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        const auto document = RandomModel(rng, 40);
        const auto reference = RandomModel(rng, 90);
        RenderOptions o;
        SetRenderMode(o, static_cast<RenderMode>(rng() % 5));
        auto pick = [&](int n) { return double(int(rng() % unsigned(n))); };
        // Distances are 60 to 119 while a corner can lie about 69 units from the origin (40 times
        // the root of 3), so some vertices may fall behind the eye.
        o.camera = {pick(20), 0, 0, 0.3 * pick(20), 0.3 * pick(10), 150 + pick(200), 60 + pick(60)};
        o.showGrid = rng() % 2;
        o.showOrigin = rng() % 2;
        o.showTicks = rng() % 2;
        o.normals = uint8_t(rng() % 3);
        o.cullBackFaces = rng() % 2;
        o.selectMode = rng() % 2 ? SelectFaces : SelectVertices;
        o.gridMin = -64, o.gridMax = 64, o.gridSize = 8;
        CameraScene scene;
        if (rng() % 2)
            scene.referenceModel = reference.get();
        scene.overlay.kind = OverlayKind::SelectBox;
        scene.overlay.pane = ViewPane::CameraView;
        scene.overlay.anchor = {-20, -7, 0};
        scene.overlay.release = {15, 30, 0};
        const int w = 40 + int(rng() % 60), h = 30 + int(rng() % 50);

        // Prepares a fresh surface per call, so no pixel or depth value carries over from one band
        // count to the next; only the pool and the band count vary.
        auto render = [&](WorkerPool* p, int bands) {
            TDIBitmap8 s;
            test::PrepareSurface(s, w, h);
            // The table must be filled alike for both sides of the comparison. Entry 1000, for
            // one, becomes 7000 / 256 = 27.
            for (std::size_t i = 0; i < s.shadeTable.size(); ++i)
                s.shadeTable[i] = uint8_t(i * 7 / 256);
            Render r;
            RenderCameraPane(s, *document, o, scheme, scene, r.projected, p, bands);
            r.pixels.assign(s.pixels, s.pixels + s.PixelBytes());
            // The depth buffer has one float per pixel byte, so PixelBytes is an element count
            // here; the memcmp below multiplies by 4 to get bytes.
            r.depth.assign(s.zBuffer, s.zBuffer + s.PixelBytes());
            return r;
        };
        const Render one = render(nullptr, 1);
        // Adds 1 when the pane holds at least four distinct values, which a background and a
        // border alone cannot give.
        drawnScenes += std::set<uint8_t>(one.pixels.begin(), one.pixels.end()).size() > 3;
        for (int bands : {1, 2, 3, 8}) {
            const Render many = render(&pool, bands);
            ASSERT_TRUE(many.pixels == one.pixels) << "seed " << seed << ", " << bands << " bands";
            ASSERT_EQ(std::memcmp(many.depth.data(), one.depth.data(), one.depth.size() * 4), 0)
                << "seed " << seed << ", " << bands << " bands";
            ASSERT_TRUE(many.projected.x == one.projected.x &&
                        many.projected.y == one.projected.y &&
                        many.projected.projected == one.projected.projected);
        }
    }
    EXPECT_GT(drawnScenes, 20); // the scenes show their models, not just empty panes
}

// A repaint's panes on the pool equal the panes rendered in turn, one band each.
TEST(CameraBands, PanesOnThePoolMatchThemInTurn) {
    WorkerPool pool(3);
    ColourScheme scheme;
    std::mt19937 rng(5);
    const auto model = RandomModel(rng, 40);
    ViewState view;
    OrthoOptions options;
    options.showTicks = true;
    RenderOptions cameraOptions;
    SetRenderMode(cameraOptions, RenderMode::TexturedGouraud);
    cameraOptions.camera = {0, 0, 0, 0.5, 1.2, 200, 90};
    // Indices 0 to 2 are the orthographic panes in the order of the panes array, index 3 is the
    // camera pane.
    TDIBitmap8 serial[4], parallel[4];
    const ViewPane panes[3] = {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView};
    std::vector<OrthoPaneTarget> targets;
    for (int i = 0; i < 4; ++i) {
        test::PrepareSurface(serial[i], 50 + i, 40);
        test::PrepareSurface(parallel[i], 50 + i, 40);
    }
    // The serial side is drawn at once; the parallel side only records pointers, so its surfaces
    // must stay in place until RenderPanes has finished.
    for (int i = 0; i < 3; ++i) {
        RenderOrthoPane(serial[i], panes[i], *model, view, options, scheme);
        targets.push_back({panes[i], &parallel[i]});
    }
    ProjectedVertices one, many;
    RenderCameraPane(serial[3], *model, cameraOptions, scheme, {}, one);
    RenderPanes(targets, &parallel[3], *model, view, options, cameraOptions, scheme, {}, many,
                pool);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(serial[i].pixels, parallel[i].pixels, serial[i].PixelBytes()), 0)
            << i;
    // The camera pane shows the model, not just its background and border.
    const std::set<uint8_t> colours(serial[3].pixels, serial[3].pixels + serial[3].PixelBytes());
    EXPECT_GT(colours.size(), 2u);
}

} // namespace
} // namespace velmora
