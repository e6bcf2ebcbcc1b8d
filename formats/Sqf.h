#pragma once
// "Simple Quake Frames": a little-endian dump of vertices and triangles. Imported vertices are
// turned a quarter turn about z, and appended vertices arrive selected.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora {

// 0 success; -1 cannot be opened or no "SQF" magic; -2 empty, or counts the file cannot hold;
// -4 a triangle refers to a vertex the file does not have; -7 the counts differ from the
// model's (append frame).
inline constexpr int SqfOk = 0;
inline constexpr int SqfBadMagic = -1;
inline constexpr int SqfNoLength = -2;
inline constexpr int SqfBadIndex = -4;
inline constexpr int SqfCountMismatch = -7;

struct SqfParse {
    int code = SqfOk;
    std::string error;
    ImportMesh mesh;                 // as stored: not yet turned, everything selected
    std::optional<ModelLimit> limit; // set when the counts alone pass the model's limits
};
SqfParse ParseSqf(std::span<const uint8_t> bytes);

ImportResult ReadSqf(TCompleteModel& model, std::span<const uint8_t> bytes,
                     const ImportOptions& options, const std::filesystem::path& file);
ImportResult ReadSqf(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options);

} // namespace velmora
