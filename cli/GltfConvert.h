#pragma once
// velmora-cli convert to and from glTF 2.0: the options and the two steps RunConvert calls.

#include <string>

#include <CLI/CLI.hpp>

#include "formats/FileResult.h"

namespace velmora {
class TCompleteModel;
struct ModelFileFormat;
} // namespace velmora

namespace velmora::cli {

struct GltfConvertOptions {
    double fps = 10;
    double scale = 1;
    bool transparent255 = false;
    std::string skinSize; // "N" or "WxH"; empty: the texture's
};

void AddGltfOptions(CLI::App* convert, GltfConvertOptions& options);

// Reads a .gltf/.glb into `model` as a new document for `target` (MDL wants skin widths that
// are multiples of 4).
FileResult ReadGltfForConvert(const std::string& file, TCompleteModel& model,
                              const GltfConvertOptions& options, const ModelFileFormat* target);

// Writes the model to a .gltf/.glb through the palette its skins are shown with.
FileResult WriteGltfForConvert(const std::string& file, const TCompleteModel& model,
                               bool skinPaletteLoaded, const GltfConvertOptions& options);

// Loads the palette the views use (the configuration folder's, else the shipped one); false
// with a message on standard error when there is none.
bool LoadConvertPalette();

} // namespace velmora::cli
