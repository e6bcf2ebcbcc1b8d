#pragma once
// glTF 2.0 in: the triangles of the default scene with their node transforms, morph targets as
// frames, or every animation sampled into frames (skinned meshes posed by their joints), the
// base colour texture quantised into a skin. Only data URIs and files inside the model's own
// folder are read.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "formats/FileResult.h"
#include "model/Model.h"

namespace velmora {

struct GltfImportOptions {
    double fps = 10;   // animation sampling rate
    int skinWidth = 0; // 0: the texture's size (at most 512)
    int skinHeight = 0;
    int skinSizeMultiple = 1; // 4 for MDL skins
    int currentFrame = 0;     // the frame the working vertices are taken from afterwards
    // The palette index nearest to a colour (the paint table's); null: nearest by distance
    // in `palette`.
    std::function<uint8_t(uint8_t r, uint8_t g, uint8_t b)> nearest;
    std::array<uint8_t, 768> palette{}; // given to a skin the import makes
};

// Files larger than this are refused before they are read, and so is a model whose external
// buffers and images together pass it.
inline constexpr uint64_t MaxGltfBytes = 256u << 20;

// Adds the file's model to `model`: into an empty document (no vertices) it becomes the model,
// frames, skin vertices and skin included; otherwise its vertices and triangles join every
// frame (the glTF's frame i in frame i, its last frame in the frames past its own; frames it
// has beyond the document's are added holding the document's last frame). Refused, with the
// model unchanged, on a bad file or past the model's limits.
FileResult ImportGltfFile(TCompleteModel& model, const std::filesystem::path& file,
                          const GltfImportOptions& options);

// The same from bytes in memory (a .glb, or a .gltf's text when they do not start with the
// binary header); external files are looked for in `folder`, none when it is empty.
FileResult ImportGltf(TCompleteModel& model, std::span<const uint8_t> bytes,
                      const std::filesystem::path& folder, const std::string& name,
                      const GltfImportOptions& options);

} // namespace velmora
