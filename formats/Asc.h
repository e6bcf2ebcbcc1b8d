#pragma once
// ASCII mesh files: named objects, each a vertex list and a face list. One frame or the skin
// mesh is written per file; any number of objects are read back as one mesh. Numbers are
// written and read with '.', whatever the locale; lines are written with CR LF and read with
// either ending.

#include <filesystem>
#include <span>
#include <string>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora {

// The reader's numbers: 0 success, -1 cannot be opened, -2 empty or too large, -3 an object
// without "tri-mesh", -4 a malformed count, list, number or index, -7 the skin mesh's face
// count differs from the model's triangle count.
inline constexpr int AscOk = 0;
inline constexpr int AscCannotOpen = -1;
inline constexpr int AscNoLength = -2;
inline constexpr int AscNoTriMesh = -3;
inline constexpr int AscMalformed = -4;
inline constexpr int AscCountMismatch = -7;

// A coordinate as written: rounded to 8 significant digits, then 8 digits after the point.
std::string FormatAscNumber(double value);

// The text of one object; empty when the frame does not exist.
std::string AscFrameText(const TCompleteModel& model, int frame);
std::string AscSkinMeshText(const TCompleteModel& model);

FileResult WriteAscFrame(const TCompleteModel& model, const std::filesystem::path& file, int frame);
FileResult WriteAscSkinMesh(const TCompleteModel& model, const std::filesystem::path& file);

struct AscParse {
    int code = AscOk;
    std::string error;
    ImportMesh mesh; // faces with their corners reversed (c, b, a)
};
AscParse ParseAsc(std::span<const uint8_t> bytes);
AscParse ParseAsc(const std::filesystem::path& file);

// Replaces the skin vertices (s, t from each vertex's x, y) and every triangle's st indices
// (a, b, c in order) when the file has as many faces as the model has triangles; otherwise,
// or on any error, the model is unchanged.
int ReadAscSkinMesh(TCompleteModel& model, std::span<const uint8_t> bytes,
                    std::string* error = nullptr);
int ReadAscSkinMesh(TCompleteModel& model, const std::filesystem::path& file,
                    std::string* error = nullptr);

// Parses the file and applies its mesh by the options' mode.
ImportResult ReadAsc(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options);

} // namespace velmora
