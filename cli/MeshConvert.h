#pragma once
// The mesh side of velmora-cli convert: .asc, .3ds, .sqf and .lwo files are read by appending
// their mesh to a new document, and .asc and .3ds files are written one frame per file.

#include <string>

#include <CLI/CLI.hpp>

#include "formats/ModelFiles.h"
#include "model/Model.h"
#include "platform/Platform.h"

namespace velmora::cli {

struct MeshOutputOptions {
    int frame = 0; // the frame written to a single file
    bool frameGiven = false;
    bool eachFrame = false; // one file per frame, numbered after OUT's name
    bool names = false;     // ... named after the frames instead
};

// --frame, --each-frame and --names on the convert command.
void AddMeshOutputOptions(CLI::App* convert, MeshOutputOptions& options);

// Reads a model file, or a mesh file into a new document. Problems are printed; false when
// nothing was read.
bool ReadConvertInput(const std::string& file, TCompleteModel& model, Platform& platform,
                      const ModelFileContext& context, bool* skinPaletteLoaded = nullptr);

// True when OUT is a mesh file this command writes itself.
bool IsMeshOutput(const std::string& output);
// Writes `model` to the mesh file(s) OUT names; returns the exit code.
int WriteMeshOutput(const TCompleteModel& model, const std::string& output,
                    const MeshOutputOptions& options);
// The mesh options only apply to mesh output: prints why and returns false otherwise.
bool CheckMeshOptions(const std::string& output, const MeshOutputOptions& options);

} // namespace velmora::cli
