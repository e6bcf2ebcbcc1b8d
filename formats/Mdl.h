#pragma once
// Quake model files (MDL). Skin coordinates belong to vertices there, with an on-seam flag that
// moves a vertex by half the skin width on back-facing triangles; skins and frames may come in
// timed groups. The reader flattens groups and splits seam vertices into extra skin vertices;
// the writer writes single skins and single frames, with the seams it needs.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/ExportNotices.h"
#include "formats/ModelFiles.h"
#include "model/Model.h"
#include "platform/Platform.h"

namespace velmora {

inline constexpr int MdlHeaderSize = 84;
inline constexpr int MdlVersion = 6;
// The on-seam value the games test for.
inline constexpr int32_t MdlOnSeam = 0x20;

// Reads the model into dest; palettes and the render surface are left as they were (MDL skins
// use the game's palette). A file that fails shows its message and leaves dest unchanged.
bool ReadMdl(TCompleteModel& dest, const std::filesystem::path& file, Platform& platform,
             const ModelFileContext& context);
// The same over the bytes of a file in memory.
bool ReadMdlData(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                 Platform& platform);

// The four questions about empty parts, and what the game cannot load.
std::vector<ExportNotice> MdlExportNotices(const TCompleteModel& model);

// How the document's per-corner skin vertices become MDL's per-vertex coordinates.
struct MdlSkinMapping {
    struct Vertex {
        int32_t source; // the document vertex it takes its positions from
        int32_t onseam; // 0 or MdlOnSeam
        int32_t s, t;
    };
    std::vector<Vertex> verts;        // the document's vertices first, then any split copies
    std::vector<int32_t> corners;     // three output vertices per triangle
    std::vector<int32_t> facesfront;  // per triangle
};
MdlSkinMapping MapMdlSkin(const TCompleteModel& model);

// The file image of the model; empty when the model is inconsistent or would need more
// vertices than a model may hold.
std::vector<uint8_t> EncodeMdl(const TCompleteModel& model, ProgressDisplay* progress = nullptr);

// Writes without questions. A file that cannot be written is reported ("Could not write file: "
// and the name) and never replaces an existing one.
bool WriteMdlFile(const TCompleteModel& model, const std::filesystem::path& file,
                  Platform& platform, const ModelFileContext& context);

// The export's writer: the questions first (No writes nothing), then the file.
bool WriteMdl(const TCompleteModel& model, const std::filesystem::path& file, Platform& platform,
              ProgressDisplay* progress);

} // namespace velmora
