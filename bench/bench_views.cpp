// Speed of the pane renderers on a 1920 x 1080 surface: the camera pane in each render mode,
// the textured Gouraud one in bands on 1, 2, 4 and all threads, and one orthographic pane, for a
// generated model of 2000 triangles and about 1000 vertices. Each figure is also given as a
// multiple of clearing the same surface and depth buffer, the least any render must do.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/WorkerPool.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/OrthoView.h"
#include "render/Palette.h"
#include "render/Surface.h"

namespace velmora {
namespace {

constexpr int Width = 1920, Height = 1080;
constexpr int Rings = 26, Segments = 40; // 1040 vertices, 2000 triangles

// A textured sphere of radius 30 around the origin, its poles closed with fans.
std::unique_ptr<TCompleteModel> MakeSphere() {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->num_xyz = Rings * Segments;
    m->num_st = Rings * Segments;
    m->num_tris = (Rings - 1) * Segments * 2;
    m->num_frames = 1;
    m->num_skins = 1;
    m->skinwidth = m->skinheight = 256;
    m->AllocateArrays(false);
    for (int r = 0; r < Rings; ++r) {
        const double phi = std::numbers::pi * (r + 0.5) / Rings;
        for (int s = 0; s < Segments; ++s) {
            const double theta = 2 * std::numbers::pi * s / Segments;
            const std::size_t i = std::size_t(r * Segments + s);
            m->frameVerts[0][i].SetPos({float(30 * std::sin(phi) * std::cos(theta)),
                                        float(30 * std::sin(phi) * std::sin(theta)),
                                        float(30 * std::cos(phi))});
            m->skinVerts[i] = {float(255.0 * s / Segments), float(255.0 * r / Rings)};
        }
    }
    std::size_t t = 0;
    auto add = [&](int a, int b, int c) {
        ModelTriangle& tri = m->tris[t++];
        tri.vert[0] = tri.st[0] = int16_t(a);
        tri.vert[1] = tri.st[1] = int16_t(b);
        tri.vert[2] = tri.st[2] = int16_t(c);
    };
    for (int r = 0; r + 1 < Rings; ++r) {
        for (int s = 0; s < Segments; ++s) {
            const int a = r * Segments + s, b = r * Segments + (s + 1) % Segments;
            const int c = a + Segments, d = b + Segments;
            add(a, c, b);
            add(b, c, d);
        }
    }
    m->skinPixels[0].resize(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            m->skinPixels[0][std::size_t(y * 256 + x)] = uint8_t(((x >> 4) ^ (y >> 4)) * 7 + 16);
    m->Interpolate(0, -1);
    m->UpdateNormals();
    return m;
}

Palette RampPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        p[std::size_t(i * 3)] = uint8_t(i);
        p[std::size_t(i * 3 + 1)] = uint8_t((i * 3) & 0xFF);
        p[std::size_t(i * 3 + 2)] = uint8_t(255 - i);
    }
    return p;
}

struct Fixture {
    std::unique_ptr<TCompleteModel> model = MakeSphere();
    TDIBitmap8 surface;
    ColourScheme scheme;
    ViewState view;

    Fixture() {
        surface.SetPalette(RampPalette(), true);
        surface.SetSize(Width, Height);
        surface.SetTexture(256, 256);
        view.centreX = view.centreY = view.centreZ = 0;
        view.focalLength = 900;
        FitAll(view, *model, SelectVertices, {Width, Width, Height, Height});
    }
    // The floor: the median of clearing the pixels and the depth buffer, measured right after
    // each benchmark so that both figures see the same machine load.
    double FloorSeconds() {
        std::vector<double> runs;
        for (int i = 0; i < 41; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ClearFloor();
            runs.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(runs.begin(), runs.begin() + 20, runs.end());
        return runs[20];
    }
    void ClearFloor() {
        std::fill(surface.zBuffer, surface.zBuffer + surface.PixelBytes(), 0.0f);
        surface.Clear(8);
        benchmark::DoNotOptimize(surface.pixels);
        benchmark::ClobberMemory();
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

// Times each iteration by hand so the ratio to the floor can be reported as a counter.
template <typename Render> void Measure(benchmark::State& state, Render render) {
    Fixture& f = Shared();
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render(f);
        benchmark::ClobberMemory();
        runs.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(runs.begin(), runs.begin() + std::ptrdiff_t(runs.size() / 2), runs.end());
    const double median = runs[runs.size() / 2];
    // How much of the pane the render covered, to turn times into per-pixel costs.
    const uint8_t background = f.surface.pixels[std::size_t(f.surface.pitch) * 2 + 2];
    state.counters["drawn_px"] =
        double(std::count_if(f.surface.pixels, f.surface.pixels + f.surface.PixelBytes(),
                             [&](uint8_t p) { return p != background; }));
    state.counters["median_ms"] = median * 1e3;
    state.counters["x_floor"] = median / f.FloorSeconds();
}

void BM_ClearSurfaceAndDepth(benchmark::State& state) {
    Measure(state, [](Fixture& f) { f.ClearFloor(); });
}
BENCHMARK(BM_ClearSurfaceAndDepth)->Unit(benchmark::kMillisecond);

void BM_CameraPane(benchmark::State& state) {
    const auto mode = static_cast<RenderMode>(state.range(0));
    static const char* names[] = {"wireframe", "flat", "gouraud", "textured", "textured-gouraud"};
    state.SetLabel(names[state.range(0)]);
    Measure(state, [mode](Fixture& f) {
        ViewMenus menus;
        menus.mode3D = mode;
        const RenderOptions options = GatherRenderOptions(menus, f.view);
        CameraScene scene;
        scene.view = &f.view;
        static ProjectedVertices projected;
        RenderCameraPane(f.surface, *f.model, options, f.scheme, scene, projected);
    });
}
BENCHMARK(BM_CameraPane)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The textured Gouraud camera pane drawn in bands on a pool of 1, 2 and all cores' threads
// (one band on a single thread). The core counts a run may use depend on its affinity:
// run under `taskset -c 0-1` or `taskset -c 0-3` for the 2- and 4-core figures.
void BM_CameraPaneBanded(benchmark::State& state) {
    const int threads =
        int(state.range(0)) > 0 ? int(state.range(0)) : WorkerPool::AvailableCores();
    static std::unique_ptr<WorkerPool> pool;
    if (!pool || pool->Size() != threads)
        pool = std::make_unique<WorkerPool>(threads);
    state.SetLabel("textured-gouraud, " + std::to_string(threads) + " threads, " +
                   std::to_string(CameraPaneBands(Shared().surface, *pool)) + " bands");
    Measure(state, [](Fixture& f) {
        ViewMenus menus;
        menus.mode3D = RenderMode::TexturedGouraud;
        const RenderOptions options = GatherRenderOptions(menus, f.view);
        CameraScene scene;
        scene.view = &f.view;
        static ProjectedVertices projected;
        RenderCameraPane(f.surface, *f.model, options, f.scheme, scene, projected, *pool);
    });
}
// 0: every core the process may run on.
BENCHMARK(BM_CameraPaneBanded)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

// The same bands drawn one after another on the calling thread: what banding itself costs.
void BM_CameraPaneBandsInTurn(benchmark::State& state) {
    const int bands = int(state.range(0));
    state.SetLabel("textured-gouraud, " + std::to_string(bands) + " bands on one thread");
    Measure(state, [bands](Fixture& f) {
        ViewMenus menus;
        menus.mode3D = RenderMode::TexturedGouraud;
        const RenderOptions options = GatherRenderOptions(menus, f.view);
        CameraScene scene;
        scene.view = &f.view;
        static ProjectedVertices projected;
        RenderCameraPane(f.surface, *f.model, options, f.scheme, scene, projected, nullptr, bands);
    });
}
BENCHMARK(BM_CameraPaneBandsInTurn)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond);

void BM_OrthoPane(benchmark::State& state) {
    Measure(state, [](Fixture& f) {
        RenderOrthoPane(f.surface, ViewPane::XYView, *f.model, f.view, OrthoOptions{}, f.scheme);
    });
}
BENCHMARK(BM_OrthoPane)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
