/*
 * Reads a LightWave LWOB object and joins it to a model. ParseLwo walks the chunks, collects
 * points and triangles from all PNTS and POLS chunks, and checks the indices once everything has
 * been read. ReadLwo then either stores the points as a new frame of the same mesh or appends
 * points and triangles to every frame. Each refusal comes before the first write to the model, so
 * a failed import leaves it as it was.
 */
#include "formats/Lwo.h"

#include <cstring>

namespace velmora {

namespace {

// LightWave files are big-endian: the bytes 1 and 2 give 258. These helpers do not check the
// range, so the caller must know that the bytes are there.
uint16_t U16(std::span<const uint8_t> b, std::size_t p) { return uint16_t((b[p] << 8) | b[p + 1]); }
uint32_t U32(std::span<const uint8_t> b, std::size_t p) {
    // Each byte is widened to uint32_t first; shifting a promoted int by 24 would run into the
    // sign bit for bytes from 0x80 up.
    return (uint32_t(b[p]) << 24) | (uint32_t(b[p + 1]) << 16) | (uint32_t(b[p + 2]) << 8) |
           uint32_t(b[p + 3]);
}
float F32(std::span<const uint8_t> b, std::size_t p) {
    const uint32_t bits = U32(b, p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
bool IdIs(std::span<const uint8_t> b, std::size_t p, const char* id) {
    return std::memcmp(b.data() + p, id, 4) == 0;
}

// A non-empty error is the only sign of failure that ReadLwo looks at, so the text must not be
// empty.
LwoParse Fail(std::string text) {
    LwoParse r;
    r.error = std::move(text);
    return r;
}

// The indices stay unsigned until they have been checked, so that one from 32768 up is compared as
// a large number and not as a negative one.
struct RawTriangle {
    uint16_t a, b, c;
};

// Triangles and quadrilaterals of one polygon list; other polygons are passed over.
bool ReadPolygons(std::span<const uint8_t> b, std::size_t p, std::size_t end,
                  std::vector<RawTriangle>& out, std::string& error) {
    while (p < end) {
        if (end - p < 2) {
            error = "A polygon does not fit in its chunk.";
            return false;
        }
        const std::size_t k = U16(b, p);
        // Room for the count, k indices and the surface number; a triangle needs 2 + 6 + 2 = 10
        // bytes.
        if (end - p < 2 + 2 * k + 2) {
            error = "A polygon does not fit in its chunk.";
            return false;
        }
        const std::size_t v = p + 2;
        if (k == 3) {
            // The corners are stored in reverse, which turns the winding round. A quadrilateral 0
            // 1 2 3 becomes 2 1 0 and 3 2 0, split along the diagonal from 0 to 2, and both halves
            // are reversed alike.
            out.push_back({U16(b, v + 4), U16(b, v + 2), U16(b, v)});
        } else if (k == 4) {
            const uint16_t a = U16(b, v), bb = U16(b, v + 2), c = U16(b, v + 4), d = U16(b, v + 6);
            out.push_back({c, bb, a});
            out.push_back({d, c, a});
        }
        p = v + 2 * k;
        // The surface is read as signed, because its sign tells whether another count follows.
        const auto surface = int16_t(U16(b, p));
        p += 2;
        // A negative surface is followed by the count of its detail polygons, which come
        // next as ordinary polygons.
        if (surface < 0) {
            if (end - p < 2) {
                error = "A polygon does not fit in its chunk.";
                return false;
            }
            p += 2;
        }
        // `out` is shared by all POLS chunks, so the limit applies to the whole file. Testing
        // after each polygon stops a large list early.
        if (out.size() > std::size_t(MaxTriangles)) {
            error = ModelLimitMessage(ModelLimit::Triangles);
            return false;
        }
    }
    return true;
}

} // namespace

LwoParse ParseLwo(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || !IdIs(bytes, 0, "FORM") || !IdIs(bytes, 8, "LWOB"))
        return Fail("Not a LightWave object file.");
    if (bytes.size() > MaxImportFileBytes)
        return Fail("The file is larger than 64 MiB.");
    // The FORM length counts from byte 8. The sum is made in 64 bits so that it cannot wrap, and a
    // length beyond the data is cut to what is there; bytes after the FORM are ignored.
    const std::size_t end = std::min<uint64_t>(8 + uint64_t(U32(bytes, 4)), bytes.size());
    std::vector<Vector3> points;
    std::vector<RawTriangle> tris;
    std::size_t p = 12;
    // Another chunk needs 8 bytes for its header. `end >= 8` keeps the subtraction from wrapping
    // when the FORM length is very small.
    while (end >= 8 && p <= end - 8) {
        const std::size_t size = U32(bytes, p + 4);
        const std::size_t data = p + 8;
        // Compared with the room left, because adding a large size to `data` could wrap where
        // size_t has 32 bits.
        if (size > end - data)
            return Fail("A chunk of the LightWave file does not fit in it.");
        if (IdIs(bytes, p, "PNTS")) {
            // Tested before the points are stored and added to those of earlier PNTS chunks. A
            // remainder of fewer than 12 bytes makes no point.
            if (points.size() + size / 12 > std::size_t(MaxVertices))
                return Fail(ModelLimitMessage(ModelLimit::Vertices));
            for (std::size_t q = data; q + 12 <= data + size; q += 12)
                points.push_back({F32(bytes, q), F32(bytes, q + 4), F32(bytes, q + 8)});
        } else if (IdIs(bytes, p, "POLS")) {
            std::string error;
            if (!ReadPolygons(bytes, data, data + size, tris, error))
                return Fail(error);
        }
        // Odd-sized chunks are followed by a pad byte.
        p = data + size + (size & 1);
    }
    // Done after the last chunk, because a POLS chunk may come before the points it uses.
    for (const RawTriangle& t : tris)
        if (t.a >= points.size() || t.b >= points.size() || t.c >= points.size())
            return Fail("A polygon of the LightWave file refers to a point it does not have.");

    LwoParse r;
    r.mesh.vertexCount = uint32_t(points.size());
    r.mesh.triangleCount = uint32_t(tris.size());
    r.mesh.verts.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        r.mesh.verts[i].SetPos(points[i]);
    r.mesh.tris.resize(tris.size());
    for (std::size_t j = 0; j < tris.size(); ++j) {
        r.mesh.tris[j].vert[0] = int16_t(tris[j].a);
        r.mesh.tris[j].vert[1] = int16_t(tris[j].b);
        r.mesh.tris[j].vert[2] = int16_t(tris[j].c);
    }
    return r;
}

ImportResult ReadLwo(TCompleteModel& model, std::span<const uint8_t> bytes,
                     const ImportOptions& options, const std::filesystem::path& file) {
    LwoParse parsed = ParseLwo(bytes);
    if (!parsed.error.empty())
        return ImportResult::Fail(ImportResult::Status::Malformed, parsed.error);
    const TLoadVertFace& mesh = parsed.mesh;
    const auto n = int32_t(mesh.vertexCount), m = int32_t(mesh.triangleCount);

    // In this mode the file's triangles are only counted. The model keeps its own, so the points
    // must be in the same order as its vertices for the frame to fit.
    if (options.mode == ImportAppendFrame) {
        if (m != model.num_tris)
            return ImportResult::Fail(ImportResult::Status::Mismatch,
                                      "Number of Triangles different in file");
        if (n != model.num_xyz)
            return ImportResult::Fail(ImportResult::Status::Mismatch,
                                      "Numver of Vertices different in File");
        if (auto limit = ExceededLimit(model, 0, 0, 0, 1))
            return ImportResult::LimitPassed(*limit);
        const auto f = std::size_t(std::max(model.num_frames, 0));
        // The new frame starts as a copy of the last one, so whatever else a vertex record holds
        // carries over; then the position is replaced and the selection cleared.
        std::vector<ModelVertex> verts =
            f > 0 ? model.frameVerts[f - 1] : std::vector<ModelVertex>(std::size_t(n));
        verts.resize(std::size_t(n));
        for (std::size_t i = 0; i < verts.size(); ++i) {
            verts[i].SetPos(mesh.verts[i].Pos());
            verts[i].selected = 0;
        }
        model.frameVerts[f] = std::move(verts);
        // Brings the list to exactly f entries, so that the new name lands at the same index as
        // its vertices in frameVerts.
        model.frames.resize(f);
        FrameInfo info;
        SetFixedName(info.name, FrameNameFromFile(file));
        model.frames.push_back(info);
        model.num_frames = int32_t(f + 1);
        model.isEmpty = 0;
        return {};
    }

    const bool addFrame = model.num_frames <= 0;
    // Everything to be added is tested at once, including the frame that a model without frames is
    // about to get.
    if (auto limit = ExceededLimit(model, n, 0, m, addFrame ? 1 : 0))
        return ImportResult::LimitPassed(*limit);
    const int32_t oldVerts = model.num_xyz;
    if (addFrame) {
        model.num_frames = 1;
        model.frames.assign(1, FrameInfo{});
        SetFixedName(model.frames[0].name, "Frame 1");
        // The working vertices become the first frame, so the model's existing vertices have a
        // place in it before the new ones are appended.
        model.frameVerts[0] = model.workVerts;
    }
    for (int f = 0; f < model.num_frames; ++f) {
        auto& verts = model.frameVerts[std::size_t(f)];
        // Every frame must hold exactly oldVerts records before the new ones, since the triangle
        // indices below are moved by that number.
        verts.resize(std::size_t(oldVerts));
        verts.insert(verts.end(), mesh.verts.begin(), mesh.verts.end());
    }
    model.workVerts.resize(std::size_t(oldVerts));
    model.workVerts.insert(model.workVerts.end(), mesh.verts.begin(), mesh.verts.end());
    for (ModelTriangle t : mesh.tris) {
        for (int k = 0; k < 3; ++k) {
            // With 100 vertices in the model, index 5 of the file becomes 105.
            t.vert[k] = int16_t(t.vert[k] + oldVerts);
            t.st[k] = 0;
        }
        t.selected = 0;
        t.skinSelected = 0;
        model.tris.push_back(t);
    }
    model.num_xyz += n;
    model.num_tris += m;
    model.isEmpty = 0;
    return {};
}

// Only loads the bytes and passes them on; the path goes along because the other mode names the
// new frame after it.
ImportResult ReadLwo(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options) {
    std::vector<uint8_t> bytes;
    ImportResult failure;
    if (!ReadImportFile(file, bytes, failure))
        return failure;
    return ReadLwo(model, bytes, options, file);
}

} // namespace velmora
