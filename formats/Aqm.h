#pragma once
// The project format: the whole document except the working vertices, the bones and the
// sequence table, record by record, little-endian.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

#include "formats/FileResult.h"
#include "model/Model.h"

namespace velmora {

// Size in bytes of the file WriteAqm makes for the model.
int64_t AqmFileSize(const TCompleteModel& model);

// Writes a temporary file beside `file` and renames it over the old one only once every byte
// and the close succeeded. Fails (without a message) when anything failed; the old file is then
// left as it was.
FileResult WriteAqm(const TCompleteModel& model, const std::filesystem::path& file);

// Reads an "AQ2" (palettes) or older "AQM" (no palettes) file. Counts, indices and sizes are
// checked before anything is allocated; on any failure (no message of its own) dest, palettes
// included, is unchanged.
FileResult ReadAqm(TCompleteModel& dest, const std::filesystem::path& file);
FileResult ReadAqm(TCompleteModel& dest, std::istream& in);

} // namespace velmora
