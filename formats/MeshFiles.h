#pragma once
// Mesh files by extension (compared ignoring case): .ASC, .3DS, .SQF and .LWO are imported,
// .ASC and .3DS written one frame per file. The import commands and velmora-cli share it.

#include <filesystem>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora {

bool IsMeshImportFile(const std::filesystem::path& file);
bool IsMeshExportFile(const std::filesystem::path& file);

// The reader for the file's extension; an unknown extension imports nothing (Malformed).
ImportResult ImportMeshFile(TCompleteModel& model, const std::filesystem::path& file,
                            const ImportOptions& options);
// WriteAscFrame or Write3dsFrame by the extension.
FileResult WriteMeshFrame(const TCompleteModel& model, const std::filesystem::path& file,
                          int frame);

} // namespace velmora
