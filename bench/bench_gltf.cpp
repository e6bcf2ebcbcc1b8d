// glTF export and import of a 2000-vertex, 200-frame model, measured against its MD2 export in
// the same run (the ratios are the figures to watch: each should stay under 10).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "formats/EmptyDocument.h"
#include "formats/GltfExport.h"
#include "formats/GltfImport.h"
#include "formats/Md2.h"

namespace {

using namespace velmora;

// A 50 x 40 torus whose tube swells as the frames go by, its skin wrapped once each way.
std::unique_ptr<TCompleteModel> Torus(int frames) {
    const int rings = 50, sides = 40;
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDP2;
    m->version = 8;
    m->skinwidth = m->skinheight = 256;
    m->num_skins = 1;
    m->num_xyz = rings * sides;
    m->num_st = (rings + 1) * (sides + 1);
    m->num_tris = 2 * rings * sides;
    m->num_frames = frames;
    m->AllocateArrays(false);
    auto vert = [&](int r, int s) { return int16_t((r % rings) * sides + (s % sides)); };
    auto st = [&](int r, int s) { return int16_t(r * (sides + 1) + s); };
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= sides; ++s)
            m->skinVerts[std::size_t(st(r, s))] = {
                float(255 * r / rings), float(255 * s / sides), 0, {}};
    std::size_t t = 0;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const int16_t v[4] = {vert(r, s), vert(r + 1, s), vert(r, s + 1), vert(r + 1, s + 1)};
            const int16_t q[4] = {st(r, s), st(r + 1, s), st(r, s + 1), st(r + 1, s + 1)};
            ModelTriangle& a = m->tris[t++];
            ModelTriangle& b = m->tris[t++];
            a.vert[0] = v[0], a.vert[1] = v[1], a.vert[2] = v[2];
            a.st[0] = q[0], a.st[1] = q[1], a.st[2] = q[2];
            b.vert[0] = v[2], b.vert[1] = v[1], b.vert[2] = v[3];
            b.st[0] = q[2], b.st[1] = q[1], b.st[2] = q[3];
        }
    for (int f = 0; f < frames; ++f) {
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                const double u = 2 * M_PI * r / rings, w = 2 * M_PI * s / sides;
                const double tube = 8 + std::sin(u * 3 + 0.1 * f);
                m->frameVerts[std::size_t(f)][std::size_t(vert(r, s))].SetPos(
                    {float((30 + tube * std::cos(w)) * std::cos(u)),
                     float((30 + tube * std::cos(w)) * std::sin(u)), float(tube * std::sin(w))});
            }
        SetFixedName(m->frames[std::size_t(f)].name,
                     (f < 100 ? "run" : "walk") + std::to_string(f % 100 + 1));
    }
    m->skinPixels[0].assign(256 * 256, 7);
    m->SetSkinName(0, "models/bench/skin.pcx");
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
