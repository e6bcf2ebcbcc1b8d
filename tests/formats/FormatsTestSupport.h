#pragma once
// Small models and byte builders shared by the formats tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Model.h"

namespace velmora::test {

struct ModelShape {
    int frames = 2;
    int verts = 3;
    int tris = 1;
    int skinVerts = 3;
    int skins = 1;
    int skinWidth = 4;
    int skinHeight = 4;
};

// A model whose every value tells where it came from: vertex i of frame f sits at
// (i, f, base), skin vertex i at (i, 2i); frames are named "<prefix><f+1>".
std::unique_ptr<TCompleteModel> MakeModel(const ModelShape& shape, float base = 0.0f,
                                          const std::string& prefix = "frame");

// The project file layout, built field by field by hand, independently of
// the writer.
class AqmBytes {
public:
    std::vector<uint8_t> bytes;
    void Raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    void I16(int16_t v);
    void I32(int32_t v);
    void F32(float v);
};

// A complete file for MakeModel(shape) with the given magic; palettes filled with `paletteByte`.
std::vector<uint8_t> AqmFileFor(const ModelShape& shape, const std::string& magic = "AQ2",
                                uint8_t paletteByte = 0x5A);

} // namespace velmora::test
