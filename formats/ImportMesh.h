#pragma once
// What the mesh readers (ASC, 3DS, SQF, LWO) produce and how it joins the document: either as
// more vertices and triangles in every frame, or as one more frame of the same mesh.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FileResult.h"
#include "formats/ModelLimits.h"
#include "model/Model.h"

namespace velmora {

// Vertex positions (selected 0, visible 1) and triangles indexing them (st 0, selected 0,
// visible 1), as a reader found them.
struct ImportMesh {
    std::vector<ModelVertex> verts;
    std::vector<ModelTriangle> tris;
};

struct ImportOptions {
    uint8_t mode = 0;         // ImportAppendVerts or ImportAppendFrame
    int32_t parameter = 0;    // unused, always 0
    int32_t currentFrame = 0; // the frame the working vertices are taken from afterwards
};
inline constexpr uint8_t ImportAppendVerts = 0;
inline constexpr uint8_t ImportAppendFrame = 1;

// Files larger than this are refused before they are read.
inline constexpr uint64_t MaxImportFileBytes = 64u << 20;

// The outcome of reading a mesh file into a model. Nothing changed unless ok().
struct ImportResult {
    enum class Status {
        Ok,
        Unreadable, // cannot be opened, empty or too large
        Malformed,  // not this kind of file, or broken
        Mismatch,   // append frame: the counts differ from the model's
        Limit,      // the result would pass the model's limits
    };
    Status status = Status::Ok;
    int code = 0;      // the reader's own number (ASC, SQF), 0 when none
    std::string error; // the reader's text; empty on success
    std::vector<std::string> notes;
    ModelLimit limit = ModelLimit::Vertices; // which limit, for Status::Limit

    bool ok() const { return status == Status::Ok; }
    static ImportResult Fail(Status s, std::string text, int code = 0) {
        ImportResult r;
        r.status = s;
        r.error = std::move(text);
        r.code = code;
        return r;
    }
    static ImportResult LimitPassed(ModelLimit which) {
        ImportResult r = Fail(Status::Limit, ModelLimitMessage(which));
        r.limit = which;
        return r;
    }
};

// Adds the mesh to every frame (its triangles' indices moved past the old vertices), then
// copies the current frame's records, flags included, over the working vertices. A document
// without frames first gets "Frame 1". Refused, with the model unchanged, past the limits.
ImportResult AppendMeshVerts(TCompleteModel& model, const ImportMesh& mesh, int currentFrame = 0);

// Adds one frame holding the mesh's positions, named after the file. Refused when the counts
// differ from the model's or the model already has every frame it may have.
ImportResult AppendMeshFrame(TCompleteModel& model, const ImportMesh& mesh,
                             const std::filesystem::path& file);

// AppendMeshVerts or AppendMeshFrame by the options' mode.
ImportResult ApplyImportMesh(TCompleteModel& model, const ImportMesh& mesh,
                             const ImportOptions& options, const std::filesystem::path& file);

// A frame name from a file's base name: printable ASCII only (others become '_'), at most 15
// bytes.
std::string FrameNameFromFile(const std::filesystem::path& file);

// Reads a whole mesh file, refusing one that is missing, empty or over MaxImportFileBytes.
// `failure` is filled (Unreadable) when false.
bool ReadImportFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                    ImportResult& failure);

} // namespace velmora

namespace velmora {

// Mesh writers build the file in memory and save it through the safe replacement, so a failure
// leaves any old file as it was; their FileResult's error is "Could not write file: " and the
// name, or why nothing was written.

// Saves bytes through the safe replacement.
FileResult SaveMeshFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

} // namespace velmora
