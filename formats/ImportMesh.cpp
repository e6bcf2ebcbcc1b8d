/*
 * Merges a parsed mesh into the model, either as extra vertices and triangles in every frame or as
 * one new frame, and holds the file reading and writing helpers. Both merges make all their checks
 * before the first change, so a refused mesh leaves the model as it was.
 */
#include "formats/ImportMesh.h"

#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

namespace {

// Indices are signed 16-bit, so negatives are tested too. A mesh without triangles passes.
bool IndicesInside(const ImportMesh& mesh) {
    const auto n = int64_t(mesh.verts.size());
    for (const ModelTriangle& t : mesh.tris)
        for (int16_t v : t.vert)
            if (v < 0 || v >= n)
                return false;
    return true;
}

} // namespace

// Joins the mesh to every frame, then reloads the working vertices from a stored frame. Callers
// must store pending edits first, or they are lost.
ImportResult AppendMeshVerts(TCompleteModel& model, const ImportMesh& mesh, int currentFrame) {
    if (!IndicesInside(mesh))
        return ImportResult::Fail(ImportResult::Status::Malformed,
                                  "A triangle refers to a vertex the file does not have.");
    const bool addFrame = model.num_frames <= 0;
    if (auto limit = ExceededLimit(model, int64_t(mesh.verts.size()), 0, int64_t(mesh.tris.size()),
                                   addFrame ? 1 : 0))
        return ImportResult::LimitPassed(*limit);

    const int oldVerts = model.num_xyz;
    if (addFrame) {
        model.num_frames = 1;
        model.frames.assign(1, FrameInfo{});
        SetFixedName(model.frames[0].name, "Frame 1");
        // The new first frame starts from the working vertices, sized to the old vertex count so
        // that appended ones begin at the right index.
        model.frameVerts[0] = model.workVerts;
        model.frameVerts[0].resize(std::size_t(std::max(oldVerts, 0)));
    }
    for (const ModelTriangle& src : mesh.tris) {
        ModelTriangle t = src;
        for (int k = 0; k < 3; ++k) {
            // With 8 vertices in the model, the mesh's triangle 0, 1, 2 becomes 8, 9, 10.
            t.vert[k] = int16_t(t.vert[k] + oldVerts);
            t.st[k] = 0;
        }
        model.tris.push_back(t);
    }
    for (int f = 0; f < model.num_frames; ++f) {
        auto& verts = model.frameVerts[std::size_t(f)];
        // Brings each frame to exactly the old count, so the new vertices start at index oldVerts
        // everywhere, as the shifted triangles expect.
        verts.resize(std::size_t(oldVerts));
        verts.insert(verts.end(), mesh.verts.begin(), mesh.verts.end());
    }
    model.num_xyz += int32_t(mesh.verts.size());
    model.num_tris += int32_t(mesh.tris.size());
    model.isEmpty = 0;
    // At least one frame exists by now, so the range is valid: with 3 frames, 5 becomes 2 and -1
    // becomes 0.
    const int frame = std::clamp(currentFrame, 0, model.num_frames - 1);
    model.workVerts = model.frameVerts[std::size_t(frame)];
    return {};
}

// Only the mesh's positions are taken; the model keeps its own triangles, so both counts must
// match exactly. The working vertices are not touched.
ImportResult AppendMeshFrame(TCompleteModel& model, const ImportMesh& mesh,
                             const std::filesystem::path& file) {
    if (int64_t(mesh.verts.size()) != model.num_xyz || int64_t(mesh.tris.size()) != model.num_tris)
        return ImportResult::Fail(ImportResult::Status::Mismatch,
                                  "The file's vertex or triangle count differs from the model's.");
    if (auto limit = ExceededLimit(model, 0, 0, 0, 1))
        return ImportResult::LimitPassed(*limit);
    const auto f = std::size_t(std::max(model.num_frames, 0));
    model.frameVerts[f] = mesh.verts;
    // Trims or pads the list so that the new entry lands at index f, beside its vertices.
    model.frames.resize(f);
    FrameInfo info;
    SetFixedName(info.name, FrameNameFromFile(file));
    model.frames.push_back(info);
    model.num_frames = int32_t(f + 1);
    model.isEmpty = 0;
    return {};
}

// Any mode other than ImportAppendFrame appends vertices. The file path serves only to name a new
// frame.
ImportResult ApplyImportMesh(TCompleteModel& model, const ImportMesh& mesh,
                             const ImportOptions& options, const std::filesystem::path& file) {
    if (options.mode == ImportAppendFrame)
        return AppendMeshFrame(model, mesh, file);
    return AppendMeshVerts(model, mesh, options.currentFrame);
}

// "walk_forward_long.asc" becomes "walk_forward_lo". Bytes outside printable ASCII turn into
// underscores one by one, so a two-byte character gives two.
std::string FrameNameFromFile(const std::filesystem::path& file) {
    std::string name = file.stem().string();
    if (name.size() > 15)
        name.resize(15);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '_';
    return name;
}

// On false, `failure` carries the text and a code: -1 if the file could not be read, -2 if it is
// too large or empty. On true, `bytes` is not empty and `failure` is untouched.
bool ReadImportFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes,
                    ImportResult& failure) {
    bytes.clear();
    auto fail = [&](const std::string& text, int code) {
        failure = ImportResult::Fail(ImportResult::Status::Unreadable, text, code);
        return false;
    };
    std::error_code ec;
    if (!ReadWholeFile(file, MaxImportFileBytes, bytes, &ec)) {
        if (ec == std::errc::file_too_large)
            return fail("The file is larger than 64 MiB: " + file.string(), -2);
        return fail("Could not open file " + file.string() + ": " + ec.message(), -1);
    }
    if (bytes.empty())
        return fail("The file is empty: " + file.string(), -2);
    return true;
}

} // namespace velmora

#include "platform/SafeFile.h"

namespace velmora {

// Turns the outcome of the replacing write into a FileResult whose message names the file.
FileResult SaveMeshFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    if (WriteFileReplacing(file, bytes))
        return FileResult::Success();
    return FileResult::Failure("Could not write file: " + file.string());
}

} // namespace velmora
