#pragma once
// A textured square facing the painter's camera, one view pixel per model unit, and the
// painter set up over it.

#include <memory>

#include "model/Model.h"
#include "painter/SkinPainter.h"
#include "render/ViewState.h"
#include "undo/UndoList.h"

namespace velmora::test {

// Entry i = (i, i, i) except a few pure colours the blends need.
inline Palette GreyPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[std::size_t(i * 3)] = p[std::size_t(i * 3 + 1)] = p[std::size_t(i * 3 + 2)] = uint8_t(i);
    const auto set = [&p](int i, uint8_t r, uint8_t g, uint8_t b) {
        p[std::size_t(i * 3)] = r, p[std::size_t(i * 3 + 1)] = g, p[std::size_t(i * 3 + 2)] = b;
    };
    set(1, 255, 0, 0);
    set(2, 0, 0, 255);
    return p;
}

// Two triangles covering view pixels 32..95 of a 128 x 128 view, textured with the whole
// skin, on a model with `skins` skins of size x size filled with `fill`.
inline std::unique_ptr<TCompleteModel> MakeSquare(int skins = 2, int size = 64, uint8_t fill = 0) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->num_xyz = 4;
    m->num_tris = 2;
    m->num_st = 4;
    m->num_frames = 1;
    m->AllocateArrays(false);
    const Vector3 corners[4] = {{32, 32, 0}, {-32, 32, 0}, {-32, -32, 0}, {32, -32, 0}};
    const float s = float(size);
    const SkinVertex st[4] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    for (int i = 0; i < 4; ++i) {
        m->frameVerts[0][std::size_t(i)].SetPos(corners[i]);
        m->skinVerts[std::size_t(i)] = st[i];
    }
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            m->tris[std::size_t(t)].vert[k] = int16_t(tris[t][k]);
            m->tris[std::size_t(t)].st[k] = int16_t(tris[t][k]);
        }
    m->skinwidth = size;
    m->skinheight = size;
    m->num_skins = skins;
    for (int i = 0; i < skins; ++i) {
        m->skinPixels[std::size_t(i)].assign(std::size_t(size * size), fill);
        m->skinPalettes[std::size_t(i)] = GreyPalette();
    }
    m->Interpolate(0, -1);
    m->UpdateNormals();
    return m;
}

struct PainterScene {
    std::unique_ptr<TCompleteModel> model = MakeSquare();
    ViewState camera;
    UndoList undo, redo;
    SkinPainter painter{undo, redo};
    PainterInput in;

    explicit PainterScene(std::unique_ptr<TCompleteModel> m = MakeSquare()) : model(std::move(m)) {
        LinkUndoPair(undo, redo);
        camera.centreX = camera.centreY = camera.centreZ = 0;
        camera.yaw = camera.pitch = 0;
        camera.focalLength = camera.distance = 100;
        in.model = model.get();
        in.camera = &camera;
        in.drawBackfaces = true;
        in.backgroundColour = 3;
        painter.TablesReady(in);
        painter.Resize(128, 128);
        painter.FullRender(in);
    }
    PainterPointer At(int x, int y, bool left = true, bool right = false, bool alt = false) {
        return {x, y, left, right, alt};
    }
    // Press, moves through `points` and release at the last one; true when a record was added.
    bool Stroke(std::initializer_list<std::pair<int, int>> points, bool right = false) {
        auto it = points.begin();
        painter.Press(in, At(it->first, it->second, !right, right));
        for (++it; it != points.end(); ++it)
            painter.Move(in, At(it->first, it->second, !right, right));
        return painter.Release(in);
    }
    uint8_t SkinAt(int viewX, int viewY, int skin = 0) const {
        const int32_t t = painter.TexelAt(viewX, viewY);
        return t < 0 ? uint8_t(0) : model->skinPixels[std::size_t(skin)][std::size_t(t)];
    }
    int Count(int skin, uint8_t value) const {
        int n = 0;
        for (uint8_t v : model->skinPixels[std::size_t(skin)])
            n += v == value;
        return n;
    }
};

} // namespace velmora::test
