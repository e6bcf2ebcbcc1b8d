// Speed of the skin painter on a 1280 x 960 view filled by a generated 4000-triangle model over
// a 512 x 512 skin: the full render, a dab of the largest brush, the quick refresh after it,
// and the camera pane re-render a dab with "Update Main View" is followed by. Each figure is
// given as a multiple of the least that operation must do (x_floor).

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/Model.h"
#include "painter/SkinPainter.h"
#include "platform/WorkerPool.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/Surface.h"
#include "render/ViewState.h"
#include "undo/UndoList.h"

namespace velmora {
namespace {

constexpr int Width = 1280, Height = 960, Skin = 512;
constexpr int Columns = 50, Rows = 40; // 2000 quads, 4000 triangles

// A rippled sheet facing the camera, slightly larger than the view, the whole skin across it.
std::unique_ptr<TCompleteModel> MakeSheet() {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->num_xyz = m->num_st = (Columns + 1) * (Rows + 1);
    m->num_tris = Columns * Rows * 2;
    m->num_frames = 1;
    m->num_skins = 1;
    m->skinwidth = m->skinheight = Skin;
    m->AllocateArrays(false);
    for (int r = 0; r <= Rows; ++r)
        for (int c = 0; c <= Columns; ++c) {
            const std::size_t i = std::size_t(r * (Columns + 1) + c);
            const float x = 660.0f - 1320.0f * float(c) / Columns;
            const float y = 500.0f - 1000.0f * float(r) / Rows;
            m->frameVerts[0][i].SetPos({x, y, float((r + c) % 3)});
            m->skinVerts[i] = {float(Skin - 1) * float(c) / Columns,
                               float(Skin - 1) * float(r) / Rows};
        }
    std::size_t t = 0;
    auto add = [&](int a, int b, int c) {
        ModelTriangle& tri = m->tris[t++];
        tri.vert[0] = tri.st[0] = int16_t(a);
        tri.vert[1] = tri.st[1] = int16_t(b);
        tri.vert[2] = tri.st[2] = int16_t(c);
    };
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const int a = r * (Columns + 1) + c, b = a + 1, d = a + Columns + 1, e = d + 1;
            add(a, b, e);
            add(a, e, d);
        }
    m->skinPixels[0].resize(std::size_t(Skin * Skin));
    for (std::size_t i = 0; i < m->skinPixels[0].size(); ++i)
        m->skinPixels[0][i] = uint8_t((i * 7 + i / Skin * 3) & 0xFF);
    for (int i = 0; i < 256; ++i) {
        m->skinPalettes[0][std::size_t(i * 3)] = uint8_t(i);
        m->skinPalettes[0][std::size_t(i * 3 + 1)] = uint8_t((i * 5) & 0xFF);
        m->skinPalettes[0][std::size_t(i * 3 + 2)] = uint8_t(255 - i);
    }
    m->Interpolate(0, -1);
    m->UpdateNormals();
    return m;
}

struct Fixture {
    std::unique_ptr<TCompleteModel> model = MakeSheet();
    ViewState view;
    UndoList undo, redo;
    SkinPainter painter{undo, redo};
    PainterInput in;
    TDIBitmap8 camera;
    ColourScheme scheme;
    std::vector<int32_t> texels;
    std::vector<uint8_t> copy;

    Fixture() {
        LinkUndoPair(undo, redo);
        view.centreX = view.centreY = view.centreZ = 0;
        view.yaw = view.pitch = 0;
        view.focalLength = view.distance = 100;
        in.model = model.get();
        in.camera = &view;
        in.drawBackfaces = true;
        painter.TablesReady(in);
        painter.Resize(Width, Height);
        painter.FullRender(in);
        texels.assign(std::size_t(painter.Surface().pitch) * Height, 0);
        copy.resize(std::size_t(Width) * Height);
        camera.SetPalette(model->skinPalettes[0], true);
        camera.SetSize(Width, Height);
        camera.SetTexture(Skin, Skin);
        painter.brushSize = MaxBrushSize;
        painter.compound = true;
        painter.Press(in, {Width / 2, Height / 2, true, false, false});
    }
    void ClearBuffers() {
        TDIBitmap8& s = painter.Surface();
        s.Clear(8);
        std::fill(s.zBuffer, s.zBuffer + s.PixelBytes(), 0.0f);
        std::fill(texels.begin(), texels.end(), -1);
    }
    // Dabs alternate between two places and two colours, so every one changes its pixels.
    void DabAgain(int n) {
        painter.fore = (n & 2) ? 40 : 200;
        painter.Dab(in, Width / 2 + (n & 1) * 8, Height / 2);
    }
    // The same skin pixels a dab at (x, y) reaches, written with one fixed index.
    void FixedDab(int x, int y) {
        uint8_t* skin = model->skinPixels[0].data();
        const double d = (MaxBrushSize + 1) * 0.5;
        const int from = static_cast<int>(1 - d);
        for (int i = from; i < d; ++i)
            for (int j = from; j < d; ++j)
                if (i * i + j * j <= d * d) {
                    const int32_t t = painter.TexelAt(x + i, y + j);
                    if (t >= 0)
                        skin[t] = 17;
                }
        benchmark::DoNotOptimize(skin);
    }
    void CopyModelRect() {
        const PainterRect& r = painter.ModelRect();
        const std::size_t span = std::size_t(r.maxX - r.minX);
        for (int y = r.minY; y < r.maxY; ++y)
            std::memcpy(copy.data() + std::size_t(y) * Width,
                        painter.Surface().PixelAddress(r.minX, y), span);
        benchmark::DoNotOptimize(copy.data());
    }
    void RenderCamera() {
        ViewMenus menus;
        menus.mode3D = RenderMode::Textured;
        menus.drawBackfaces3D = true;
        const RenderOptions options = GatherRenderOptions(menus, view);
        CameraScene scene;
        static ProjectedVertices projected;
        RenderCameraPane(camera, *model, options, scheme, scene, projected);
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

template <typename F> double Median(F f, int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        benchmark::ClobberMemory();
        t.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(t.begin(), t.begin() + std::ptrdiff_t(t.size() / 2), t.end());
    return t[t.size() / 2];
}

// Times each iteration by hand and reports the ratio to `floor`, measured right after.
template <typename Run, typename Floor, typename Prepare>
void Measure(benchmark::State& state, Run run, Floor floor, Prepare prepare) {
    std::vector<double> runs;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        benchmark::ClobberMemory();
        runs.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(runs.begin(), runs.begin() + std::ptrdiff_t(runs.size() / 2), runs.end());
    const double median = runs[runs.size() / 2];
    state.counters["median_us"] = median * 1e6;
    state.counters["x_floor"] = median / Median(floor, 41);
}
template <typename Run, typename Floor>
void Measure(benchmark::State& state, Run run, Floor floor) {
    Measure(state, run, floor, [] {});
}

// The full render in one band, in bands on the calling thread, and in bands on the shared
// worker pool (the window's render).
void BM_FullRender(benchmark::State& state) {
    Fixture& f = Shared();
    WorkerPool& pool = SharedWorkerPool();
    const int mode = int(state.range(0));
    const int bands = mode == 0 ? 1 : f.painter.Bands(pool);
    WorkerPool* on = mode == 2 ? &pool : nullptr;
    state.SetLabel(mode == 0   ? "one band"
                   : mode == 1 ? "bands, one thread"
                               : "bands on " + std::to_string(pool.Size()) + " threads");
    Measure(
        state, [&] { f.painter.FullRender(f.in, on, bands); }, [&] { f.ClearBuffers(); });
    f.painter.FullRender(f.in);
}
BENCHMARK(BM_FullRender)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_Dab64(benchmark::State& state) {
    Fixture& f = Shared();
    f.painter.effect = state.range(0) ? PaintEffect::Color : PaintEffect::Normal;
    state.SetLabel(state.range(0) ? "Color" : "Normal");
    int n = 0;
    Measure(
        state, [&] { f.DabAgain(n++); },
        [&] { f.FixedDab(Width / 2 + (n++ & 1) * 8, Height / 2); });
}
BENCHMARK(BM_Dab64)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The refresh after one dab of the largest brush (the dab itself is not timed).
void BM_QuickRefresh(benchmark::State& state) {
    Fixture& f = Shared();
    f.painter.QuickRefresh(f.in);
    int n = 0;
    Measure(
        state, [&] { f.painter.QuickRefresh(f.in); }, [&] { f.CopyModelRect(); },
        [&] { f.DabAgain(n++); });
}
BENCHMARK(BM_QuickRefresh)->Unit(benchmark::kMicrosecond);

// A dab with its refresh, against the camera-pane render that follows it.
void BM_DabWithRefresh(benchmark::State& state) {
    Fixture& f = Shared();
    f.painter.effect = PaintEffect::Normal;
    int n = 0;
    Measure(
        state,
        [&] {
            f.DabAgain(n++);
            f.painter.QuickRefresh(f.in);
        },
        [&] { f.RenderCamera(); });
}
BENCHMARK(BM_DabWithRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora
