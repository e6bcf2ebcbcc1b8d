#pragma once
// Model files by extension: one small table says which reader and writer handle a file, so
// Open, Merge, the reference model and velmora-cli all pick formats the same way.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "model/Model.h"
#include "platform/Platform.h"

namespace velmora {

class TDIBitmap8;

// What a reader or writer may need beyond the model and the file name.
struct ModelFileContext {
    // The base folder setting, named in the messages of readers that look for skin files.
    std::string basePath;
    // When set, a reader that loads skins with a palette hands skin 0's palette to it.
    TDIBitmap8* cameraSurface = nullptr;
};

// ReadMd2 (formats/Md2.h) and ReadMdl (formats/Mdl.h) have the ModelReader signature and
// join the table in ModelFiles.cpp as soon as their headers exist.
// A reader leaves dest untouched on failure (palettes included) and may show its own
// messages through the platform first; a writer never destroys an existing file on failure.
using ModelReader = bool (*)(TCompleteModel& dest, const std::filesystem::path& file,
                             Platform& platform, const ModelFileContext& context);
using ModelWriter = bool (*)(const TCompleteModel& model, const std::filesystem::path& file,
                             Platform& platform, const ModelFileContext& context);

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

// Reads by extension. An unknown extension or a reader's failure returns false with dest
// unchanged; the caller reports "Error Loading file: " followed by the name.
bool ReadModelFile(const std::filesystem::path& file, TCompleteModel& dest, Platform& platform,
                   const ModelFileContext& context = {});
// Writes by extension; false for an extension without a writer or a failed write.
bool WriteModelFile(const std::filesystem::path& file, const TCompleteModel& model,
                    Platform& platform, const ModelFileContext& context = {});

} // namespace velmora
