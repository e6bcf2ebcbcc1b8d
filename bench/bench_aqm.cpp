// Project files: how long saving and opening a large model takes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "formats/Aqm.h"

namespace velmora {
namespace {

// A model the size of a detailed character: 200 frames of 2000 vertices, a 512 x 512 skin.
std::unique_ptr<TCompleteModel> LargeModel() {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->skinwidth = m->skinheight = 512;
    m->num_skins = 1;
    m->num_xyz = 2000;
    m->num_st = 2000;
    m->num_tris = 3000;
    m->num_frames = 200;
    // The counts above come first because this call sizes the arrays that the loops below fill by
    // index.
    m->AllocateArrays(false);
    // Each triangle takes three consecutive vertex numbers, and the remainder wraps past the last
    // one: triangle 1999 uses 1999, 0 and 1.
    for (int t = 0; t < m->num_tris; ++t)
        for (int k = 0; k < 3; ++k) {
            m->tris[std::size_t(t)].vert[k] = int16_t((t + k) % m->num_xyz);
            m->tris[std::size_t(t)].st[k] = int16_t((t + k) % m->num_st);
        }
    for (int f = 0; f < m->num_frames; ++f)
        for (int i = 0; i < m->num_xyz; ++i)
            m->frameVerts[std::size_t(f)][std::size_t(i)].SetPos({float(i), float(f), 1.0f});
    return m;
}

// Every pass writes the same path, and the model is built before timing starts. The byte rate
// comes from AqmFileSize, not from the file on disk.
void BM_WriteAqm(benchmark::State& state) {
    auto m = LargeModel();
    const auto file = std::filesystem::temp_directory_path() / "velmora_bench_write.aqm";
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteAqm(*m, file));
    state.SetBytesProcessed(state.iterations() * AqmFileSize(*m));
    std::filesystem::remove(file);
}
BENCHMARK(BM_WriteAqm)->Unit(benchmark::kMillisecond);

// The file is written once before the loop, so only reading is timed. One destination model takes
// every read, which keeps its construction out of the figure.
void BM_ReadAqm(benchmark::State& state) {
    auto m = LargeModel();
    const auto file = std::filesystem::temp_directory_path() / "velmora_bench_read.aqm";
    WriteAqm(*m, file);
    auto dest = std::make_unique<TCompleteModel>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAqm(*dest, file));
    state.SetBytesProcessed(state.iterations() * AqmFileSize(*m));
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadAqm)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
