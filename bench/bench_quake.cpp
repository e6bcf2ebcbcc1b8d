// Speed of the Quake model files: the GL command builder on a 4000-triangle model (and one of
// 16000), indexed against the plain quadratic search in the same run, and reading and writing an MD2 of 2000
// vertices and 200 frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "formats/GlCommands.h"
#include "formats/Md2.h"

namespace {

using namespace velmora;

// A torus of rings x sides quads (2 triangles each), its skin wrapped once around each way with
// a seam of separate skin vertices where the wrap closes, as real models are mapped. The
// triangles come in a shuffled order, so strips cannot simply follow the index order.
std::unique_ptr<TCompleteModel> Torus(int rings, int sides, int frames) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDP2;
    m->version = 8;
    m->skinwidth = 256;
    m->skinheight = 256;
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
            m->skinVerts[std::size_t(st(r, s))] = {255.0f * float(r) / float(rings),
                                                   255.0f * float(s) / float(sides), 0, {}};
    std::vector<ModelTriangle> tris;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            ModelTriangle a, b;
            const int16_t v[4] = {vert(r, s), vert(r + 1, s), vert(r, s + 1), vert(r + 1, s + 1)};
            const int16_t t[4] = {st(r, s), st(r + 1, s), st(r, s + 1), st(r + 1, s + 1)};
            a.vert[0] = v[0], a.vert[1] = v[1], a.vert[2] = v[2];
            a.st[0] = t[0], a.st[1] = t[1], a.st[2] = t[2];
            b.vert[0] = v[2], b.vert[1] = v[1], b.vert[2] = v[3];
            b.st[0] = t[2], b.st[1] = t[1], b.st[2] = t[3];
            tris.push_back(a);
            tris.push_back(b);
        }
    std::mt19937 rng{7};
    std::shuffle(tris.begin(), tris.end(), rng);
    m->tris = tris;
    for (int f = 0; f < frames; ++f) {
        const double phase = 0.1 * f;
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                const double u = 2 * M_PI * r / rings, w = 2 * M_PI * s / sides;
                const double tube = 8 + std::sin(u * 3 + phase);
                m->frameVerts[std::size_t(f)][std::size_t(vert(r, s))].SetPos(
                    {float((30 + tube * std::cos(w)) * std::cos(u)),
                     float((30 + tube * std::cos(w)) * std::sin(u)), float(tube * std::sin(w))});
            }
        SetFixedName(m->frames[std::size_t(f)].name, "run" + std::to_string(f + 1));
    }
    m->SetSkinName(0, "models/bench/skin.pcx");
    return m;
}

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
