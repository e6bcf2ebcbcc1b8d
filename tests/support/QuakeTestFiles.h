#pragma once
// Small hand-built MD2 and MDL files and models for the Quake format tests.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/QuakeIo.h"
#include "model/Model.h"

namespace velmora::test {

// An MD2 file laid out section after section, with offsets the header states.
struct Md2Layout {
    int32_t skinwidth = 8, skinheight = 8;
    std::vector<std::string> skins;
    std::vector<std::pair<int16_t, int16_t>> st = {{0, 0}, {4, 0}, {0, 4}};
    std::vector<std::array<int16_t, 6>> tris = {{0, 1, 2, 0, 1, 2}};
    int32_t numXyz = 3;
    struct Frame {
        float scale[3] = {1, 1, 1};
        float translate[3] = {0, 0, 0};
        std::string name = "frame1";
        std::vector<uint8_t> xyz; // 3 bytes per vertex
    };
    std::vector<Frame> frames;
    int32_t framesCount = -1; // header value; -1: frames.size()
    int32_t skinsCount = -1;  // header value; -1: skins.size()

    std::vector<uint8_t> Bytes() const;
};

// An MDL file: skins and frames as entries, each single or a group.
struct MdlLayout {
    int32_t skinwidth = 8, skinheight = 8;
    float scale[3] = {1, 1, 1};
    float origin[3] = {0, 0, 0};
    std::vector<int32_t> skinGroups = {1}; // 0: a single skin, n: a group of n
    struct StVert {
        int32_t onseam, s, t;
    };
    std::vector<StVert> st = {{0, 0, 0}, {0, 4, 0}, {0, 0, 4}};
    struct Tri {
        int32_t facesfront, v[3];
    };
    std::vector<Tri> tris = {{1, {0, 1, 2}}};
    std::vector<int32_t> frameGroups = {0}; // 0: single, n: a group of n
    int32_t framesCount = -1;               // header value; -1: frameGroups.size()
    int32_t skinsCount = -1;

    std::vector<uint8_t> Bytes() const;
};

// A model of `verts` vertices, `frames` frames and the given triangles, with one skin vertex
// per vertex (st = vert) at (s, t) = (2 i, i).
void MakeModel(TCompleteModel& m, int verts, int frames,
               const std::vector<std::array<int16_t, 3>>& tris, int skins = 1, int skinSize = 64);

// A closed octahedron around `centre` whose corner order is the games': our face normals point
// into it.
void MakeOctahedron(TCompleteModel& m, Vector3 centre, float radius, int frames = 1);

} // namespace velmora::test
