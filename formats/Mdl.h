#pragma once
// Quake model files (MDL). Skin coordinates belong to vertices there, with an on-seam flag that
// moves a vertex by half the skin width on back-facing triangles; skins and frames may come in
// timed groups. The reader flattens groups and splits seam vertices into extra skin vertices;
// the writer writes single skins and single frames, with the seams it needs.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/FileResult.h"
#include "formats/ModelFiles.h"
#include "formats/QuakeCommon.h"
#include "model/Model.h"
#include "platform/Progress.h"

namespace velmora {

inline constexpr int MdlHeaderSize = 84;
inline constexpr int MdlVersion = 6;
// The on-seam value the games test for.
inline constexpr int32_t MdlOnSeam = 0x20;

// Reads the model into dest; palettes and the render surface are left as they were (MDL skins
// use the game's palette). A file that fails returns its message and leaves dest unchanged.
FileResult ReadMdl(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context);
// The same, reading the frames from the file through a window of `window` bytes when they take
// more than `streamAbove` bytes (ReadMdl streams them when they take more than one window of
// 256 KiB).
FileResult ReadMdl(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context, uint64_t streamAbove, std::size_t window);
// The same over the bytes of a file in memory.
FileResult ReadMdlData(TCompleteModel& dest, const uint8_t* data, std::size_t size);

// The four questions about empty parts, and what the game cannot load.
std::vector<ExportNotice> MdlExportNotices(const TCompleteModel& model);

// How the document's per-corner skin vertices become MDL's per-vertex coordinates.
struct MdlSkinMapping {
    struct Vertex {
        int32_t source; // the document vertex it takes its positions from
        int32_t onseam; // 0 or MdlOnSeam
        int32_t s, t;
    };
    std::vector<Vertex> verts;       // the document's vertices first, then any split copies
    std::vector<int32_t> corners;    // three output vertices per triangle
    std::vector<int32_t> facesfront; // per triangle
};
MdlSkinMapping MapMdlSkin(const TCompleteModel& model);

// The file image of the model; empty when the model is inconsistent or would need more
// vertices than a model may hold.
std::vector<uint8_t> EncodeMdl(const TCompleteModel& model, ProgressDisplay* progress = nullptr);

// The one box every frame is encoded in: the one the model was read with while no position has
// changed, else the bounds of every frame.
QuantisationBox MdlModelBox(const TCompleteModel& model);

// Writes the file; its questions (MdlExportNotices) are the caller's, asked before. A file that
// cannot be written fails with "Could not write file: " and the name, and never replaces an
// existing one.
FileResult WriteMdl(const TCompleteModel& model, const std::filesystem::path& file,
                    ProgressDisplay* progress);
// WriteMdl without a progress display, in the ModelWriter shape.
FileResult WriteMdlFile(const TCompleteModel& model, const std::filesystem::path& file,
                        const ModelFileContext& context);

} // namespace velmora
