// Speed of the Quake model files: the GL command builder on a 4000-triangle model (and one of
// 16000), indexed against the plain quadratic search in the same run, and reading and writing an
// MD2 of 2000 vertices and 200 frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "bench/BenchModels.h"
#include "formats/GlCommands.h"
#include "formats/Md2.h"
#include "formats/Normals.h"
#include "platform/WorkerPool.h"

namespace {

using namespace velmora;
using bench::Torus;

// 4000 triangles (the size the builder is held to), and four times that to show the growth.
const TCompleteModel& ModelOf(int64_t triangles) {
    static const auto small = Torus(50, 40, 1);
    static const auto large = Torus(100, 80, 1);
    return triangles > 4000 ? *large : *small;
}

void BM_BuildGlCommands(benchmark::State& state) {
    const TCompleteModel& m = ModelOf(state.range(0));
    for (auto _ : state) {
        GlCommandList list = BuildGlCommands(m);
        benchmark::DoNotOptimize(list.words.data());
    }
    state.counters["triangles"] = double(m.num_tris);
    state.counters["words"] = double(BuildGlCommands(m).words.size());
}
BENCHMARK(BM_BuildGlCommands)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_BuildGlCommandsQuadratic(benchmark::State& state) {
    const TCompleteModel& m = ModelOf(state.range(0));
    for (auto _ : state) {
        GlCommandList list = BuildGlCommandsQuadratic(m);
        benchmark::DoNotOptimize(list.words.data());
    }
    state.counters["triangles"] = double(m.num_tris);
    state.counters["same_words"] = BuildGlCommands(m).words == BuildGlCommandsQuadratic(m).words;
}
BENCHMARK(BM_BuildGlCommandsQuadratic)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

struct Md2File {
    std::filesystem::path path;
    std::unique_ptr<TCompleteModel> model;
    Md2File() : path(std::filesystem::temp_directory_path() / "velmora-bench-2000x200.md2") {
        model = Torus(50, 40, 200);
        WriteMd2File(*model, path, {});
    }
    ~Md2File() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

Md2File& BenchFile() {
    static Md2File file;
    return file;
}

void BM_WriteMd2_2000x200(benchmark::State& state) {
    Md2File& f = BenchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteMd2File(*f.model, f.path, {}));
    state.counters["bytes"] = double(std::filesystem::file_size(f.path));
}
BENCHMARK(BM_WriteMd2_2000x200)->Unit(benchmark::kMillisecond);

// The normal index choice of all 200 frames (400000 vertices), on 1 thread and on all cores.
void BM_ModelNormalIndices_2000x200(benchmark::State& state) {
    Md2File& f = BenchFile();
    WorkerPool pool(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ModelNormalIndices(*f.model, pool));
    state.counters["threads"] = pool.Size();
    state.counters["per_vertex"] = benchmark::Counter(
        double(f.model->num_xyz) * f.model->num_frames,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelNormalIndices_2000x200)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadMd2_2000x200(benchmark::State& state) {
    Md2File& f = BenchFile();
    auto model = std::make_unique<TCompleteModel>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadMd2(*model, f.path, {}));
    state.counters["vertices"] = double(model->num_xyz);
    state.counters["frames"] = double(model->num_frames);
}
BENCHMARK(BM_ReadMd2_2000x200)->Unit(benchmark::kMillisecond);

} // namespace
