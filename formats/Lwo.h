#pragma once
// LightWave objects (the big-endian "LWOB" form): the points, and the triangles and
// quadrilaterals among the polygons (a quadrilateral becomes two triangles).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora {

// The reader's result holder.
struct TLoadVertFace {
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    std::vector<ModelVertex> verts;
    std::vector<ModelTriangle> tris;
};

struct LwoParse {
    std::string error; // empty on success
    TLoadVertFace mesh;
};
LwoParse ParseLwo(std::span<const uint8_t> bytes);

// Mode 0 keeps the working vertices' flags and appends the file's vertices unselected; mode 1
// starts the new frame from copies of the last frame's records.
ImportResult ReadLwo(TCompleteModel& model, std::span<const uint8_t> bytes,
                     const ImportOptions& options, const std::filesystem::path& file);
ImportResult ReadLwo(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options);

} // namespace velmora
