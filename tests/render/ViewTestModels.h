#pragma once
// Small hand-made models and surfaces for the view tests.

#include <memory>
#include <vector>

#include "model/Model.h"
#include "render/ColourScheme.h"
#include "render/Surface.h"

namespace velmora::test {

struct Tri {
    int a, b, c;
};

// One frame holding `verts`; the working vertices show it; normals and centres are set.
inline std::unique_ptr<TCompleteModel> MakeModel(const std::vector<Vector3>& verts,
                                                 const std::vector<Tri>& tris, int frames = 1) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->num_xyz = static_cast<int32_t>(verts.size());
    m->num_tris = static_cast<int32_t>(tris.size());
    m->num_st = 3;
    m->num_frames = frames;
    m->AllocateArrays(false);
    for (int f = 0; f < frames; ++f)
        for (std::size_t i = 0; i < verts.size(); ++i)
            m->frameVerts[std::size_t(f)][i].SetPos(verts[i]);
    for (std::size_t i = 0; i < tris.size(); ++i) {
        ModelTriangle& t = m->tris[i];
        t.vert[0] = int16_t(tris[i].a);
        t.vert[1] = int16_t(tris[i].b);
        t.vert[2] = int16_t(tris[i].c);
        for (int k = 0; k < 3; ++k)
            t.st[k] = int16_t(k);
    }
    m->skinVerts[0] = {0.5f, 0.5f};
    m->skinVerts[1] = {1.5f, 0.5f};
    m->skinVerts[2] = {0.5f, 1.5f};
    m->Interpolate(0, -1);
    m->UpdateNormals();
    return m;
}

// Gives the model `count` skins of w x h, skin i filled with values[i].
inline void AddSkins(TCompleteModel& m, int w, int h, const std::vector<uint8_t>& values) {
    m.skinwidth = w;
    m.skinheight = h;
    m.num_skins = static_cast<int32_t>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        m.skinPixels[i].assign(std::size_t(w * h), values[i]);
}

// A grey-ramp palette (entry i = (i, i, i)) and a shade table whose entry is its own column,
// so a shaded pixel shows the brightness step it was drawn with.
inline void PrepareSurface(TDIBitmap8& s, int w, int h) {
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[std::size_t(i * 3)] = palette[std::size_t(i * 3 + 1)] =
            palette[std::size_t(i * 3 + 2)] = uint8_t(i);
    s.SetPalette(palette, false);
    s.SetSize(w, h);
    for (int r = 0; r < 256; ++r)
        for (int k = 0; k < 256; ++k)
            s.shadeTable[std::size_t(r * 256 + k)] = uint8_t(k);
}

inline int CountPixels(const TDIBitmap8& s, int colour) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            n += s.GetPixel(x, y) == colour;
    return n;
}

} // namespace velmora::test
