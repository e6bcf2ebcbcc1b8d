// Speed of the picture code: the palette tables built when a model with a skin is opened or
// the painter is shown, and the fill rate of the textured triangle fills against clearing the
// same pixels and depth buffer with memset.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "render/Palette.h"
#include "render/Raster.h"
#include "render/Surface.h"

namespace {

using namespace velmora;

// The default palette installed beside the benchmark, or a stand-in made of ramps.
const Palette& BenchPalette() {
    static const Palette palette = [] {
        Palette p{};
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        for (const auto& file :
             {std::filesystem::path("QUAKE2.PAL"), exe.parent_path() / "QUAKE2.PAL"}) {
            std::ifstream in(file, std::ios::binary);
            if (in.read(reinterpret_cast<char*>(p.data()), std::streamsize(p.size())))
                return p;
        }
        for (int i = 0; i < 256; ++i) {
            const int ramp = i / 16, step = i % 16;
            p[std::size_t(3 * i)] = uint8_t(step * 16 * ((ramp & 1) + 1) / 2);
            p[std::size_t(3 * i + 1)] = uint8_t(step * 16 * (((ramp >> 1) & 1) + 1) / 2);
            p[std::size_t(3 * i + 2)] = uint8_t(step * 16 * (((ramp >> 2) & 1) + 1) / 2);
        }
        return p;
    }();
    return palette;
}

void BM_BuildShadeTable(benchmark::State& state) {
    auto table = std::make_unique<ShadeTable>();
    for (auto _ : state) {
        BuildShadeTable(BenchPalette(), *table);
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_BuildShadeTable)->Unit(benchmark::kMillisecond);

void BM_BuildShadeTablePlainLoop(benchmark::State& state) {
    auto table = std::make_unique<ShadeTable>();
    for (auto _ : state) {
        BuildShadeTablePlain(BenchPalette(), *table);
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_BuildShadeTablePlainLoop)->Unit(benchmark::kMillisecond);

void BM_BuildPaintTable(benchmark::State& state) {
    auto table = std::make_unique<PaintTable>();
    for (auto _ : state) {
        BuildPaintTable(BenchPalette(), *table);
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_BuildPaintTable)->Unit(benchmark::kMillisecond);

void BM_BuildPaintTablePlainLoop(benchmark::State& state) {
    auto table = std::make_unique<PaintTable>();
    for (auto _ : state) {
        BuildPaintTablePlain(BenchPalette(), *table);
        benchmark::DoNotOptimize(table->data());
    }
}
BENCHMARK(BM_BuildPaintTablePlainLoop)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 1920, kHeight = 1080;

struct Scene {
    std::unique_ptr<TDIBitmap8> surface = std::make_unique<TDIBitmap8>();
    std::vector<uint8_t> skin = std::vector<uint8_t>(256 * 256);
    Scene() {
        surface->SetPalette(BenchPalette(), true);
        surface->SetSize(kWidth, kHeight);
        surface->Clear(0);
        std::memset(surface->zBuffer, 0, surface->PixelBytes() * sizeof(float));
        surface->SetTexture(256, 256);
        for (std::size_t i = 0; i < skin.size(); ++i)
            skin[i] = uint8_t((i * 7 + i / 256) & 0xFF);
    }
};

// Two triangles covering the whole surface, a little nearer on every pass so that every
// pixel passes the depth test; the skin is tiled four times across.
template <class Fill> void FillScreen(benchmark::State& state, Fill fill) {
    Scene scene;
    float z = 0.5f;
    for (auto _ : state) {
        z += 1e-6f;
        const float W = float(kWidth), H = float(kHeight);
        ScreenVertex a{0, 0, 0, 0, z, 1 << 29}, b{1024, 0, W, 0, z, 1 << 30},
            c{1024, 1024, W, H, z, 1 << 28}, d{0, 1024, 0, H, z, 1 << 29};
        fill(*scene.surface, &a, &b, &c, scene.skin.data(), RowBand{});
        fill(*scene.surface, &a, &c, &d, scene.skin.data(), RowBand{});
        benchmark::DoNotOptimize(scene.surface->pixels);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_FillTriangleTextured(benchmark::State& state) { FillScreen(state, FillTriangleTextured); }
BENCHMARK(BM_FillTriangleTextured)->Unit(benchmark::kMillisecond);

void BM_FillTriangleTexturedGouraud(benchmark::State& state) {
    FillScreen(state, FillTriangleTexturedGouraud);
}
BENCHMARK(BM_FillTriangleTexturedGouraud)->Unit(benchmark::kMillisecond);

// The floor: clearing the same pixels and depth buffer.
void BM_ClearWithMemset(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        std::memset(scene.surface->pixels, 8, scene.surface->PixelBytes());
        std::memset(scene.surface->zBuffer, 0, scene.surface->PixelBytes() * sizeof(float));
        benchmark::DoNotOptimize(scene.surface->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_ClearWithMemset)->Unit(benchmark::kMillisecond);

} // namespace
