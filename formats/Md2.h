#pragma once
// Quake 2 model files (MD2) with their PCX skins.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/FileResult.h"
#include "formats/ModelFiles.h"
#include "formats/QuakeCommon.h"
#include "model/Model.h"
#include "platform/Progress.h"

namespace velmora {

inline constexpr int Md2HeaderSize = 68;
inline constexpr int Md2Version = 8;
// The counts above which the game refuses a model.
inline constexpr int Md2GameFrameLimit = 512;
inline constexpr int Md2GameVertexLimit = 2048;
inline constexpr int Md2GameTriangleLimit = 4096;
inline constexpr int Md2GameSkinHeightLimit = 480;

// Reads the model and its skins into dest. Every count, index and section is checked against
// the file first; a file that fails returns its message and leaves dest (palettes included)
// unchanged. Skins that cannot be found or read become blank with a note ("Could not load the
// PCX file: ...", after the PCX file's own message when it has one); a skin of another size
// than the model's is blank without one. skinPaletteLoaded: some skin's palette was loaded.
FileResult ReadMd2(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context);
// The same, reading the frames from the file a window of 256 KiB at a time when it is larger
// than `streamAbove` bytes (ReadMd2 streams files larger than the window).
FileResult ReadMd2(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context, int64_t streamAbove);
// The same over the bytes of a file in memory; skins are still looked for beside `file`.
FileResult ReadMd2Data(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                       const std::filesystem::path& file, const ModelFileContext& context);

// What an MD2 export has to tell or ask before it writes (too many skins or frames).
std::vector<ExportNotice> Md2ExportNotices(const TCompleteModel& model);

// The writer's clean-up, stored back into the document by an export: skin names in lower case
// with '/' separators and zeroed tails, skin coordinates outside the skin (or not numbers)
// set to 0.
void CleanMd2SkinData(TCompleteModel& model);

struct Md2Encoding {
    std::vector<uint8_t> bytes;
    int32_t glCommandCount = 0;
};
// The file image of the model, written as the cleaned-up model would be; the model itself is
// not changed. Reports each frame to `progress` when one is given. An inconsistent model (array
// sizes that disagree with the header counts) yields no bytes.
Md2Encoding EncodeMd2(const TCompleteModel& model, ProgressDisplay* progress = nullptr);

// The box frame f is encoded in: the one it was read with while its positions are unchanged,
// else its own bounds.
QuantisationBox Md2FrameBox(const TCompleteModel& model, int frame);

// Sets framesize, the offsets, num_glcmds, ident and version as an export writes them.
void StoreMd2Header(TCompleteModel& model, int32_t glCommandCount);

// Writes the model's bytes without questions or choosers: the skin names are the stored ones,
// cleaned up as an export cleans them. A file that cannot be written fails with "Could not
// write file: " and the name, and never replaces an existing one.
FileResult WriteMd2File(const TCompleteModel& model, const std::filesystem::path& file,
                        const ModelFileContext& context);

// What the export asks before it writes: the checks and warnings, then one PCX chooser per
// skin ("Choose the PCX File of Skin N", in the base folder).
WriteQuestions Md2ExportQuestions(const TCompleteModel& model, const std::string& basePath);

// The export's writer, once its questions are answered: `skinFiles` holds the chosen PCX file
// of each skin (names stored relative to the base folder, see Md2SkinNameFor); the clean-up is
// stored back into the model, then the file written. Fails, writing nothing, when the answers
// do not match the skins or the file cannot be written ("Could not write file: ...").
FileResult WriteMd2(TCompleteModel& model, const std::filesystem::path& file,
                    const std::vector<std::string>& skinFiles, const std::string& basePath,
                    ProgressDisplay* progress);

// The skin name stored for a chosen skin file: relative to the base folder when the file lies
// in it, else relative to the game folder when it lies under players/ or models/ (GameFolderOf),
// else relative to the model's folder when it lies there, else the file's name alone.
std::string Md2SkinNameFor(const std::string& chosen, const std::string& basePath,
                           const std::filesystem::path& modelFile);

} // namespace velmora
