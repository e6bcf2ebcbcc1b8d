// Reading large Quake models in-process: a generated MD2 of 2000 vertices and 200 frames and an
// MDL of the same model with a 256 x 256 skin, from files written once per run; and encoding
// each, once read, in the other format, as `velmora-cli convert` does. With
// VELMORA_BENCH_MODELS=DIR in the environment the two files are also left in DIR (the peer
// comparison script times other programs on them).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchModels.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFiles.h"

namespace {

using namespace velmora;

std::unique_ptr<TCompleteModel> LargeModel(uint32_t ident) {
    auto m = bench::Torus(50, 40, 200);
    m->ident = ident;
    m->version = ident == IdentIDP2 ? 8 : 6;
    m->skinPixels[0].resize(std::size_t(m->skinwidth) * std::size_t(m->skinheight));
    for (std::size_t i = 0; i < m->skinPixels[0].size(); ++i)
        m->skinPixels[0][i] = uint8_t((i * 7) ^ (i >> 8));
    return m;
}

struct BenchFiles {
    std::filesystem::path folder;
    bool keep = false;
    std::filesystem::path md2, mdl;
    BenchFiles() {
        if (const char* dir = std::getenv("VELMORA_BENCH_MODELS")) {
            folder = dir;
            keep = true;
        } else {
            folder = std::filesystem::temp_directory_path() / "velmora-bench-load";
        }
        std::filesystem::create_directories(folder);
        md2 = folder / "generated-2000x200.md2";
        mdl = folder / "generated-2000x200.mdl";
        WriteMd2File(*LargeModel(IdentIDP2), md2, {});
        WriteMdlFile(*LargeModel(IdentIDPO), mdl, {});
    }
    ~BenchFiles() {
        if (keep)
            return;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// Written at start-up, so that a run with --benchmark_filter matching nothing just writes them.
const bool written = (Files(), true);

template <class Read>
void Load(benchmark::State& state, const std::filesystem::path& file, Read read) {
    bool ok = false;
    int vertices = 0, frames = 0;
    for (auto _ : state) {
        auto model = std::make_unique<TCompleteModel>();
        ok = read(*model, file);
        vertices = model->num_xyz;
        frames = model->num_frames;
        benchmark::DoNotOptimize(model.get());
    }
    if (!ok)
        state.SkipWithError("the model could not be read");
    state.counters["bytes"] = double(std::filesystem::file_size(file));
    state.counters["vertices"] = vertices;
    state.counters["frames"] = frames;
}

void BM_LoadMd2_2000x200(benchmark::State& state) {
    Load(state, Files().md2,
         [](TCompleteModel& m, const std::filesystem::path& f) { return ReadMd2(m, f, {}).ok; });
}
BENCHMARK(BM_LoadMd2_2000x200)->Unit(benchmark::kMillisecond);

void BM_LoadMdl_2000x200(benchmark::State& state) {
    Load(state, Files().mdl,
         [](TCompleteModel& m, const std::filesystem::path& f) { return ReadMdl(m, f, {}).ok; });
}
BENCHMARK(BM_LoadMdl_2000x200)->Unit(benchmark::kMillisecond);

// The file's normal indices still hold, so this is the quantising and packing of every vertex.
template <class Encode>
void Convert(benchmark::State& state, const std::filesystem::path& file, Encode encode) {
    auto model = std::make_unique<TCompleteModel>();
    if (!ReadModelFile(file, *model).ok) {
        state.SkipWithError("the model could not be read");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = encode(*model);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}

void BM_EncodeMdlFromMd2_2000x200(benchmark::State& state) {
    Convert(state, Files().md2, [](const TCompleteModel& m) { return EncodeMdl(m).size(); });
}
BENCHMARK(BM_EncodeMdlFromMd2_2000x200)->Unit(benchmark::kMillisecond);

void BM_EncodeMd2FromMdl_2000x200(benchmark::State& state) {
    Convert(state, Files().mdl, [](const TCompleteModel& m) { return EncodeMd2(m).bytes.size(); });
}
BENCHMARK(BM_EncodeMd2FromMdl_2000x200)->Unit(benchmark::kMillisecond);

} // namespace
