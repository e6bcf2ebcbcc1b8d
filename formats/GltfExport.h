#pragma once
// glTF 2.0 out: one mesh with frame 0 as its base and every frame as a morph target, one
// animation per animation sequence, the skins as PNG images. Quake's z-up axes become glTF's
// y-up ones (x, y, z) -> (x, z, -y).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/FileResult.h"
#include "model/Model.h"

namespace velmora {

struct GltfExportOptions {
    double fps = 10;                    // the games' frame rate
    double scale = 1;                   // model units to glTF units (metres)
    bool transparent255 = false;        // Quake 2 models: index 255 written transparent
    std::array<uint8_t, 768> palette{}; // the document's palette, for the skins
};

// One file of an export: its name (beside the main file) and its bytes.
struct GltfFilePart {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The export in memory. `binary`: one .glb (a single part); otherwise the .gltf first, then its
// buffer `<baseName>.bin` and the skins `<baseName>_<N>.png`. Empty with `error` set when the
// model cannot be exported.
struct GltfEncoding {
    std::vector<GltfFilePart> parts;
    std::string error;
};
GltfEncoding EncodeGltf(const TCompleteModel& model, const GltfExportOptions& options, bool binary,
                        const std::string& baseName);

// Writes `file` (.glb or .gltf by its extension) and, for .gltf, its buffer and images beside
// it, each through the safe replacement.
FileResult WriteGltfFile(const TCompleteModel& model, const std::filesystem::path& file,
                         const GltfExportOptions& options);

// True for the extensions .gltf and .glb (any case).
bool IsGltfFile(const std::filesystem::path& file);

} // namespace velmora
