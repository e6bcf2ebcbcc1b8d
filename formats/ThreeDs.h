#pragma once
// Binary 3D Studio scenes: the triangle meshes of every named object are read as one mesh;
// one frame is written as a scene of one mesh object and one keyframer node.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora {

// What a 3DS file may hold for us.
inline constexpr int Max3dsVertices = 2048;
inline constexpr int Max3dsTriangles = 4096;

struct Parse3dsResult {
    std::string error; // empty on success
    ImportMesh mesh;
};
// Chunk lengths below 6 are refused; a length past its parent or the file is cut there.
Parse3dsResult Parse3ds(std::span<const uint8_t> bytes);

// Parses and applies the mesh by the options' mode; `file` names the new frame in mode 1.
ImportResult Read3ds(TCompleteModel& model, std::span<const uint8_t> bytes,
                     const ImportOptions& options, const std::filesystem::path& file);
ImportResult Read3ds(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options);

// The file for one frame; empty when the frame does not exist or has more than 65535
// triangles.
std::vector<uint8_t> Build3dsFrame(const TCompleteModel& model, int frame);
FileResult Write3dsFrame(const TCompleteModel& model, const std::filesystem::path& file, int frame);

} // namespace velmora
