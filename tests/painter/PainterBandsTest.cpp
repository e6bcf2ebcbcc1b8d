// The painter view drawn in bands, on a pool or one band after another, must be the one-band
// render to the byte: pixels, depth buffer and texel records, render after render.

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "model/Model.h"
#include "painter/SkinPainter.h"
#include "platform/WorkerPool.h"
#include "render/ViewState.h"
#include "undo/UndoList.h"

namespace velmora {
namespace {

// A random cloud of triangles with skin coordinates reaching outside the skin, so that spans
// wrap and clamp, and a few hidden faces.
std::unique_ptr<TCompleteModel> RandomModel(std::mt19937& rng) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->num_xyz = m->num_st = 6 + int(rng() % 60);
    m->num_tris = 2 * m->num_xyz;
    m->num_frames = 1;
    m->num_skins = 1;
    m->skinwidth = 8 + int(rng() % 40);
    m->skinheight = 8 + int(rng() % 40);
    m->AllocateArrays(false);
    std::uniform_real_distribution<float> pos(-70.0f, 70.0f), st(-10.0f, 60.0f);
    for (int i = 0; i < m->num_xyz; ++i) {
        m->frameVerts[0][std::size_t(i)].SetPos({pos(rng), pos(rng), pos(rng) * 0.5f});
        m->skinVerts[std::size_t(i)] = {st(rng), st(rng)};
    }
    for (ModelTriangle& t : m->tris) {
        for (int k = 0; k < 3; ++k)
            t.vert[k] = t.st[k] = int16_t(rng() % unsigned(m->num_xyz));
        t.visible = rng() % 8 != 0;
    }
    m->skinPixels[0].resize(std::size_t(m->skinwidth * m->skinheight));
    for (uint8_t& p : m->skinPixels[0])
        p = uint8_t(rng());
    for (uint8_t& c : m->skinPalettes[0])
        c = uint8_t(rng());
    m->Interpolate(0, -1);
    m->UpdateNormals();
    return m;
}

struct View {
    std::vector<uint8_t> pixels;
    std::vector<float> depth;
    std::vector<int32_t> texels;
};

View Capture(const SkinPainter& p) {
    const TDIBitmap8& s = p.Surface();
    return {std::vector<uint8_t>(s.pixels, s.pixels + s.PixelBytes()),
            std::vector<float>(s.zBuffer, s.zBuffer + s.PixelBytes()), p.TexelRecords()};
}

TEST(PainterBands, BandedRendersMatchTheOneBandRender) {
    WorkerPool pool(3);
    struct Case {
        unsigned seed;
        int width, height;
        int bands;
        bool onPool;
    };
    const Case cases[] = {
        {1, 97, 71, 2, true},   {2, 128, 128, 3, true}, {3, 60, 140, 7, false},
        {4, 150, 40, 40, true}, {5, 33, 90, 90, true},  {6, 200, 150, 16, false},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        const auto model = RandomModel(rng);
        ViewState camera;
        UndoList undoA, redoA, undoB, redoB;
        LinkUndoPair(undoA, redoA);
        LinkUndoPair(undoB, redoB);
        SkinPainter one(undoA, redoA), banded(undoB, redoB);
        PainterInput in;
        in.model = model.get();
        in.camera = &camera;
        in.backgroundColour = 3;
        in.originColour = 250;
        one.TablesReady(in);
        banded.TablesReady(in);
        one.Resize(c.width, c.height);
        banded.Resize(c.width, c.height);
        // Several views in turn, so that the depths and records are cleared over the union of
        // the last model rectangle and the new one.
        for (int view = 0; view < 4; ++view) {
            std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
            camera.centreX = angle(rng) * 5;
            camera.centreY = angle(rng) * 5;
            camera.centreZ = 0;
            camera.yaw = angle(rng);
            camera.pitch = angle(rng) * 0.5f;
            camera.focalLength = 60 + float(rng() % 200);
            camera.distance = 40 + float(rng() % 400);
            in.drawBackfaces = rng() % 2;
            in.showOrigin = rng() % 2;
            ASSERT_TRUE(one.FullRender(in, nullptr, 1));
            ASSERT_TRUE(banded.FullRender(in, c.onPool ? &pool : nullptr, c.bands));
            const View a = Capture(one), b = Capture(banded);
            ASSERT_TRUE(a.pixels == b.pixels) << "seed " << c.seed << ", view " << view;
            ASSERT_EQ(std::memcmp(a.depth.data(), b.depth.data(), a.depth.size() * 4), 0)
                << "seed " << c.seed << ", view " << view;
            ASSERT_TRUE(a.texels == b.texels) << "seed " << c.seed << ", view " << view;
            EXPECT_TRUE(one.ModelRect().minX == banded.ModelRect().minX &&
                        one.ModelRect().maxY == banded.ModelRect().maxY);
        }
    }
}

} // namespace
} // namespace velmora
