/*
 * Reads an SQF file into an ImportMesh and applies it to a model. ParseSqf checks the counts
 * against the byte size, then against the model's limits, and only then allocates and fills the
 * mesh. The ReadSqf that takes bytes turns the vertices and passes the mesh to ApplyImportMesh;
 * the one that takes a path loads the file and calls the other.
 */
#include "formats/Sqf.h"

#include <cstring>

#include "formats/QuakeIo.h"

namespace velmora {

namespace {

// Neither helper checks bounds: the caller must have made sure that four bytes exist at p.
uint32_t U32(std::span<const uint8_t> b, std::size_t p) { return quake::LoadU32(b.data() + p); }
float F32(std::span<const uint8_t> b, std::size_t p) { return quake::LoadF32(b.data() + p); }

SqfParse Fail(int code, std::string text) {
    SqfParse r;
    r.code = code;
    r.error = std::move(text);
    return r;
}

} // namespace

SqfParse ParseSqf(std::span<const uint8_t> bytes) {
    if (bytes.size() < 3 || std::memcmp(bytes.data(), "SQF", 3) != 0)
        return Fail(SqfBadMagic, "Not an SQF file.");
    if (bytes.size() < 11)
        return Fail(SqfNoLength, "The SQF file ends inside its header.");
    // Widened to 64 bits so that the size sum below cannot overflow. Four vertices and two
    // triangles need 11 + 48 + 12 = 71 bytes; extra bytes at the end are ignored.
    const auto n = int64_t(int32_t(U32(bytes, 3)));
    const auto m = int64_t(int32_t(U32(bytes, 7)));
    if (n < 0 || m < 0 || 11 + 12 * n + 6 * m > int64_t(bytes.size()))
        return Fail(SqfNoLength, "The SQF file is shorter than its counts say.");
    // Runs before the resizes, so a refused count costs no memory. Vertices are named when both
    // counts are too high.
    if (n > MaxVertices || m > MaxTriangles) {
        const ModelLimit which = n > MaxVertices ? ModelLimit::Vertices : ModelLimit::Triangles;
        SqfParse r = Fail(SqfNoLength, ModelLimitMessage(which));
        r.limit = which;
        return r;
    }
    SqfParse r;
    r.mesh.verts.resize(std::size_t(n));
    for (std::size_t i = 0, p = 11; i < std::size_t(n); ++i, p += 12) {
        ModelVertex& v = r.mesh.verts[i];
        v.x = F32(bytes, p);
        v.y = F32(bytes, p + 4);
        v.z = F32(bytes, p + 8);
        v.selected = 1;
    }
    r.mesh.tris.resize(std::size_t(m));
    for (std::size_t j = 0, p = std::size_t(11 + 12 * n); j < std::size_t(m); ++j, p += 6) {
        ModelTriangle& t = r.mesh.tris[j];
        for (int k = 0; k < 3; ++k) {
            // The index is signed, so the bytes FF FF give -1 and are refused. Failing here
            // returns a fresh result without the partly filled mesh.
            const auto index =
                int16_t(bytes[p + 2 * std::size_t(k)] | (bytes[p + 2 * std::size_t(k) + 1] << 8));
            if (index < 0 || index >= n)
                return Fail(SqfBadIndex, "A triangle of the SQF file refers to a vertex it "
                                         "does not have.");
            t.vert[k] = index;
        }
        t.selected = 1;
    }
    return r;
}

ImportResult ReadSqf(TCompleteModel& model, std::span<const uint8_t> bytes,
                     const ImportOptions& options, const std::filesystem::path& file) {
    SqfParse parsed = ParseSqf(bytes);
    // Tested before the code, because a passed limit also carries SqfNoLength and would otherwise
    // be reported as malformed.
    if (parsed.limit)
        return ImportResult::LimitPassed(*parsed.limit);
    if (parsed.code != SqfOk)
        return ImportResult::Fail(ImportResult::Status::Malformed, parsed.error, parsed.code);
    // The file's x axis is our y axis: (x, y) becomes (-y, x).
    for (ModelVertex& v : parsed.mesh.verts) {
        // Kept because v.x is overwritten first: (1, 2) becomes (-2, 1).
        const float x = v.x;
        v.x = -v.y;
        v.y = x;
    }
    ImportResult r = ApplyImportMesh(model, parsed.mesh, options, file);
    if (r.status == ImportResult::Status::Mismatch)
        r.code = SqfCountMismatch;
    return r;
}

ImportResult ReadSqf(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options) {
    std::vector<uint8_t> bytes;
    ImportResult failure;
    if (!ReadImportFile(file, bytes, failure))
        return failure;
    return ReadSqf(model, bytes, options, file);
}

} // namespace velmora
