// glTF export and import of a 2000-vertex, 200-frame model, measured against its MD2 export in
// the same run (the ratios are the figures to watch: each should stay under 10).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/BenchModels.h"
#include "formats/EmptyDocument.h"
#include "formats/GltfExport.h"
#include "formats/GltfImport.h"
#include "formats/Md2.h"

namespace {

using namespace velmora;

// The shared 50 x 40 torus, its frames named as two animations (run1 ... run100, walk1 ...).
std::unique_ptr<TCompleteModel> Torus(int frames) {
    auto m = bench::Torus(50, 40, frames);
    for (int f = 0; f < frames; ++f)
        SetFixedName(m->frames[std::size_t(f)].name,
                     (f < 100 ? "run" : "walk") + std::to_string(f % 100 + 1));
    m->skinPixels[0].assign(256 * 256, 7);
    return m;
}

struct Files {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora-bench-gltf";
    std::unique_ptr<TCompleteModel> model = Torus(200);
    Files() {
        std::filesystem::create_directories(folder);
        WriteGltfFile(*model, folder / "torus.glb", {});
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Files& Bench() {
    static Files files;
    return files;
}

void BM_ExportMd2_2000x200(benchmark::State& state) {
    Files& f = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteMd2File(*f.model, f.folder / "torus.md2", {}));
}
BENCHMARK(BM_ExportMd2_2000x200)->Unit(benchmark::kMillisecond);

void BM_ExportGlb_2000x200(benchmark::State& state) {
    Files& f = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteGltfFile(*f.model, f.folder / "out.glb", {}));
    state.counters["bytes"] = double(std::filesystem::file_size(f.folder / "out.glb"));
}
BENCHMARK(BM_ExportGlb_2000x200)->Unit(benchmark::kMillisecond);

void BM_ImportGlb_2000x200(benchmark::State& state) {
    Files& f = Bench();
    auto model = std::make_unique<TCompleteModel>();
    for (auto _ : state) {
        MakeEmptyDocument(*model, 0, 0);
        benchmark::DoNotOptimize(ImportGltfFile(*model, f.folder / "torus.glb", {}));
    }
    state.counters["vertices"] = double(model->num_xyz);
    state.counters["frames"] = double(model->num_frames);
}
BENCHMARK(BM_ImportGlb_2000x200)->Unit(benchmark::kMillisecond);

} // namespace
