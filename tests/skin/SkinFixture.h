#pragma once
// A fresh application and skin editor over a small hand-made model: one frame, the given skin
// vertices, triangles over the given skin corners (their model vertices are 3 t, 3 t + 1,
// 3 t + 2), and `skins` skins of width x height whose pixels all hold the skin's index.

#include <array>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "editor/Application.h"
#include "platform/ScriptedPlatform.h"
#include "skin/SkinEditor.h"

namespace velmora::test {

class SkinFixture : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Application app{platform};
    SkinEditor editor{app};

    TCompleteModel& Model() { return app.Model(); }

    void Build(int width, int height, std::initializer_list<std::array<float, 2>> skinVerts,
               std::initializer_list<std::array<int, 3>> corners, int skins = 1) {
        TCompleteModel& m = Model();
        m.skinwidth = width;
        m.skinheight = height;
        m.num_skins = skins;
        m.num_st = int(skinVerts.size());
        m.num_tris = int(corners.size());
        m.num_xyz = std::max(3 * m.num_tris, 1);
        m.num_frames = 1;
        m.AllocateArrays(true);
        int i = 0;
        for (const auto& sv : skinVerts) {
            m.skinVerts[std::size_t(i)].s = sv[0];
            m.skinVerts[std::size_t(i)].t = sv[1];
            ++i;
        }
        i = 0;
        for (const auto& c : corners) {
            for (int k = 0; k < 3; ++k) {
                m.tris[std::size_t(i)].st[k] = int16_t(c[std::size_t(k)]);
                m.tris[std::size_t(i)].vert[k] = int16_t(3 * i + k);
            }
            ++i;
        }
        for (int s = 0; s < skins; ++s) {
            m.skinPixels[std::size_t(s)].assign(std::size_t(width * height), uint8_t(s));
            m.skinPalettes[std::size_t(s)].fill(uint8_t(10 * s));
        }
        m.isEmpty = 0;
        app.document.currentSkin = 0;
        m.Interpolate(0, -1);
        editor.Reload();
    }

    std::vector<int> SelectedSkinVerts() {
        std::vector<int> out;
        for (std::size_t i = 0; i < Model().skinVerts.size(); ++i)
            if (Model().skinVerts[i].selected)
                out.push_back(int(i));
        return out;
    }
    std::vector<int> SkinSelectedTris() {
        std::vector<int> out;
        for (std::size_t i = 0; i < Model().tris.size(); ++i)
            if (Model().tris[i].skinSelected)
                out.push_back(int(i));
        return out;
    }
    void SelectSkinVerts(std::initializer_list<int> indices) {
        for (int i : indices)
            Model().skinVerts[std::size_t(i)].selected = 1;
    }
    std::array<int, 3> Corners(int tri) {
        const auto& t = Model().tris[std::size_t(tri)];
        return {t.st[0], t.st[1], t.st[2]};
    }
    // A whole drag with the given tool from a to b in skin coordinates, in steps of one pixel.
    void Drag(SkinTool tool, SkinPoint a, SkinPoint b, int steps = 1) {
        editor.state.currentTool = tool;
        editor.Press(a, false, false);
        for (int k = 1; k <= steps; ++k) {
            const float f = float(k) / float(steps);
            editor.Move({a.s + (b.s - a.s) * f, a.t + (b.t - a.t) * f});
        }
        editor.Release(b);
    }
};

} // namespace velmora::test
