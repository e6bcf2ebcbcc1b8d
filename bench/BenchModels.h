#pragma once
// Generated models shared by the benchmarks.

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/Model.h"

namespace velmora::bench {

// A torus of rings x sides quads (2 triangles each), its skin wrapped once around each way with
// a seam of separate skin vertices where the wrap closes, as real models are mapped. The
// triangles come in a shuffled order, so strips cannot simply follow the index order.
inline std::unique_ptr<TCompleteModel> Torus(int rings, int sides, int frames) {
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
            m->skinVerts[std::size_t(st(r, s))] = {
                255.0f * float(r) / float(rings), 255.0f * float(s) / float(sides), 0, {}};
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
                const double u = 2 * 3.14159265358979323846 * r / rings,
                             w = 2 * 3.14159265358979323846 * s / sides;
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

} // namespace velmora::bench
