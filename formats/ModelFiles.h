#pragma once
// Model files by extension: one small table says which reader and writer handle a file, so
// Open, Merge, the reference model and velmora-cli all pick formats the same way.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "formats/FileResult.h"
#include "model/Model.h"

namespace velmora {

// What a reader or writer may need beyond the model and the file name.
struct ModelFileContext {
    // The base folder setting, named in the messages of readers that look for skin files.
    std::string basePath;
    // The palette a skin whose image file carries none is given (the global palette of the
    // views); null: all zeros.
    const std::array<uint8_t, 768>* defaultPalette = nullptr;
    // False for a caller that only lists what a file holds: the file is checked as by any
    // read, and fails alike, but the frames' vertex positions are left out (frameVerts and
    // workVerts stay empty) and so is what a writer keeps of them (normal indices and
    // position fingerprints). A reader that cannot leave them out reads them anyway.
    bool positions = true;
};

// A reader leaves dest untouched on failure (palettes included); a writer never destroys an
// existing file on failure. Neither shows anything: the result carries the messages.
using ModelReader = FileResult (*)(TCompleteModel& dest, const std::filesystem::path& file,
                                   const ModelFileContext& context);
using ModelWriter = FileResult (*)(const TCompleteModel& model, const std::filesystem::path& file,
                                   const ModelFileContext& context);

// The merge kind numbers of the document commands.
inline constexpr int MergeKindAqm = 0;
inline constexpr int MergeKindMdl = 1;
inline constexpr int MergeKindMd2 = 2;

struct ModelFileFormat {
    std::string_view extension; // upper case, with the dot: ".AQM"
    int mergeKind;
    ModelReader read;  // null: files of this kind cannot be read
    ModelWriter write; // null: files of this kind cannot be written
};

// Every known kind of model file.
std::span<const ModelFileFormat> ModelFileFormats();
// The row for a file's extension (compared ignoring case), or null.
const ModelFileFormat* FindModelFileFormat(const std::filesystem::path& file);
// The row for a merge kind, or null.
const ModelFileFormat* FindModelFileFormat(int mergeKind);

bool IsAqmFile(const std::filesystem::path& file);

// For readers. The arrays of a model being read, sized from its counts as AllocateArrays
// sizes them, except that each frame's vertices and each skin's pixels are only reserved: the
// reader appends them, so nothing is zeroed that is written whole right after. Without
// `positions` no vertex storage is set aside at all.
void ReserveForRead(TCompleteModel& model, bool positions = true);
// Hands a model read in full to its destination as CopyFrom would copy it (the palettes,
// bones and sequences of dest stay), moving the arrays instead of copying them; `scratch` is
// left with dest's old arrays or none.
void TakeLoadedModel(TCompleteModel& dest, TCompleteModel& scratch);

// Reads by extension. An unknown extension (failure without a message) or a reader's failure
// leaves dest unchanged; the caller then reports "Error Loading file: " followed by the name.
FileResult ReadModelFile(const std::filesystem::path& file, TCompleteModel& dest,
                         const ModelFileContext& context = {});
// Writes by extension; fails for an extension without a writer or a failed write.
FileResult WriteModelFile(const std::filesystem::path& file, const TCompleteModel& model,
                          const ModelFileContext& context = {});

} // namespace velmora
