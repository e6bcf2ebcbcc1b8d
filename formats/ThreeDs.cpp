/*
 * Reads the meshes of a 3DS scene into one ImportMesh and writes one model frame as such a scene.
 * For reading, Parse3ds hands the root chunk to ChunkParser, which recurses through the container
 * chunks and appends vertices and faces straight to the result; Read3ds then applies that mesh to
 * the model. For writing, Build3dsFrame nests Begin and End calls on a ChunkWriter, and
 * Write3dsFrame saves the bytes. A chunk is a 16-bit id, a 32-bit length that counts these six
 * bytes too, and then its content.
 */
#include "formats/ThreeDs.h"

#include <cstring>

#include "formats/QuakeIo.h"

namespace velmora {

namespace {

constexpr const char* UnexpectedEnd = "Unexpected End of file.";

uint16_t U16(std::span<const uint8_t> b, std::size_t p) { return quake::LoadU16(b.data() + p); }
uint32_t U32(std::span<const uint8_t> b, std::size_t p) { return quake::LoadU32(b.data() + p); }
float F32(std::span<const uint8_t> b, std::size_t p) { return quake::LoadF32(b.data() + p); }

// Containers deeper than any real scene nests are skipped, so the stack stays small.
constexpr int MaxDepth = 16;

// Walks the chunk tree by mutual recursion: Chunk picks the action for one id, and Children calls
// Chunk for each chunk inside a container. The bytes and the result are held by reference, so both
// must outlive the parser.
class ChunkParser {
public:
    // Next goes on with the following chunk. Stop and Error both unwind the whole recursion, but
    // after Stop the mesh read so far is kept as a success, while Error makes Parse3ds discard it.
    enum class Step { Next, Stop, Error };

    ChunkParser(std::span<const uint8_t> bytes, Parse3dsResult& out) : b_(bytes), out_(out) {}

    // One chunk at `pos` inside a parent ending at `parentEnd`; `next` is where the following
    // chunk starts.
    Step Chunk(std::size_t pos, std::size_t parentEnd, int depth, std::size_t& next) {
        const std::size_t size = b_.size();
        // The end of the file is tested before the end of the parent. One leftover byte at the end
        // of the file is therefore an error, two to five bytes end the reading quietly, and the
        // same leftovers inside an earlier parent are skipped. pos must not lie past the file, or
        // the unsigned subtraction wraps.
        if (size - pos < 2)
            return Fail(UnexpectedEnd);
        if (size - pos < 6)
            return Step::Stop; // the length runs into the end of the file: that is the end
        if (parentEnd - pos < 6) {
            next = parentEnd; // bytes too few for a chunk at the end of the parent
            return Step::Next;
        }
        const uint16_t id = U16(b_, pos);
        const uint32_t length = U32(b_, pos + 2);
        // Refusing lengths below 6 also makes every step move forward, so the loop in Children
        // ends.
        if (length < 6)
            return Fail("A chunk of the 3DS file has a length below 6.");
        // Cut by comparing lengths, not end positions, so a huge length cannot overflow the sum. A
        // length of 100 with 40 bytes left in the parent ends after 40.
        const std::size_t end = pos + std::min<std::size_t>(length, parentEnd - pos);
        const std::size_t data = pos + 6;
        next = end;
        switch (id) {
        case 0x4D4D: // main
        case 0x3D3D: // editor data
        case 0x4100: // triangle mesh
            return Children(data, end, depth + 1);
        case 0x4000: { // named object: the name, then the object's chunks
            std::size_t p = data;
            while (p < end && b_[p] != 0)
                ++p;
            // A name without its closing zero leaves no place where child chunks could start, so
            // the object is passed over.
            if (p == end)
                return Step::Next;
            return Children(p + 1, end, depth + 1);
        }
        case 0x4110:
            return Vertices(data, end);
        case 0x4120:
            return Faces(data, end);
        default:
            return Step::Next;
        }
    }

    std::string error;

private:
    Step Fail(const char* text) {
        error = text;
        return Step::Error;
    }

    Step Children(std::size_t from, std::size_t end, int depth) {
        // The caller has already set its next to the end of this container, so returning here
        // skips the content and reading goes on behind it.
        if (depth > MaxDepth)
            return Step::Next;
        std::size_t p = from;
        while (p < end) {
            std::size_t next = end;
            const Step s = Chunk(p, end, depth, next);
            if (s != Step::Next)
                return s;
            p = next;
        }
        return Step::Next;
    }

    Step Vertices(std::size_t data, std::size_t end) {
        if (end - data < 2)
            return Fail(UnexpectedEnd);
        const std::size_t count = U16(b_, data);
        // The count takes 2 bytes and each vertex 12, so 8 vertices need 98 bytes of content. The
        // check comes before the loop because F32 does not test bounds.
        if (count * 12 > end - data - 2)
            return Fail(UnexpectedEnd);
        if (out_.mesh.verts.size() + count > std::size_t(Max3dsVertices))
            return Fail("file exceed maximum number of vertices");
        for (std::size_t i = 0, p = data + 2; i < count; ++i, p += 12) {
            ModelVertex v;
            v.x = F32(b_, p);
            v.y = F32(b_, p + 4);
            v.z = F32(b_, p + 8);
            out_.mesh.verts.push_back(v);
        }
        return Step::Next;
    }

    Step Faces(std::size_t data, std::size_t end) {
        if (end - data < 2)
            return Fail(UnexpectedEnd);
        const std::size_t count = U16(b_, data);
        if (count * 8 > end - data - 2)
            return Fail(UnexpectedEnd);
        if (out_.mesh.tris.size() + count > std::size_t(Max3dsTriangles))
            return Fail("file exceeds maximum number of triangles");
        // Indices are checked against the vertices read so far, so an object's vertex chunk must
        // come before its face chunk. After a first object with 8 vertices offset_ is 8, and index
        // 0 of the second object's faces becomes 8.
        const std::size_t total = out_.mesh.verts.size();
        for (std::size_t i = 0, p = data + 2; i < count; ++i, p += 8) {
            const std::size_t a = U16(b_, p) + offset_, bb = U16(b_, p + 2) + offset_,
                              c = U16(b_, p + 4) + offset_;
            if (a >= total || bb >= total || c >= total)
                return Fail("A face of the 3DS file refers to a vertex it does not have.");
            ModelTriangle t;
            // The corners are stored in reverse order, which turns the winding round;
            // Build3dsFrame reverses them again on writing. The casts fit because the total is at
            // most Max3dsVertices.
            t.vert[0] = int16_t(c);
            t.vert[1] = int16_t(bb);
            t.vert[2] = int16_t(a);
            out_.mesh.tris.push_back(t);
        }
        // The next object's faces index its own vertices.
        offset_ = total;
        return Step::Next;
    }

    std::span<const uint8_t> b_;
    Parse3dsResult& out_;
    // Added to each face index; the number of vertices present when the last face list was
    // finished.
    std::size_t offset_ = 0;
};

// Chunks with their lengths filled in once their content is complete.
class ChunkWriter {
public:
    std::vector<uint8_t> bytes;

    void Begin(uint16_t id) {
        U16(id);
        open_.push_back(bytes.size());
        U32(0);
    }
    // Closes the chunk opened last, so Begin and End must pair up like brackets. The id starts two
    // bytes before the remembered position; a chunk holding one I32 gets the length 2 + 4 + 4 =
    // 10. Inner chunks are already in bytes and so count in the outer length.
    void End() {
        const std::size_t at = open_.back();
        open_.pop_back();
        const auto length = uint32_t(bytes.size() - (at - 2));
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = uint8_t(length >> (8 * i));
    }
    void U16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Text(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }

private:
    // Positions of the length fields still to be filled in, innermost last.
    std::vector<std::size_t> open_;
};

// Starts a track with a single key; the caller must write that key's floats straight after it.
void TrackHeader(ChunkWriter& w) {
    w.I16(0);
    w.I32(0);
    w.I32(0);
    w.I32(1); // one key
    w.I32(0); // at frame 0
    w.I16(0);
}

} // namespace

Parse3dsResult Parse3ds(std::span<const uint8_t> bytes) {
    Parse3dsResult out;
    if (bytes.size() < 2 || (U16(bytes, 0) != 0x4D4D && U16(bytes, 0) != 0x3D3D)) {
        out.error = "Not a 3DS file.";
        return out;
    }
    if (bytes.size() > MaxImportFileBytes) {
        out.error = "The file is larger than 64 MiB.";
        return out;
    }
    ChunkParser parser(bytes, out);
    std::size_t next = 0;
    // Only one root chunk is read, and bytes behind it are ignored. On an error the mesh is
    // emptied, since earlier objects may already have been added to it.
    if (parser.Chunk(0, bytes.size(), 0, next) == ChunkParser::Step::Error) {
        out.error = parser.error;
        out.mesh = {};
    }
    return out;
}

ImportResult Read3ds(TCompleteModel& model, std::span<const uint8_t> bytes,
                     const ImportOptions& options, const std::filesystem::path& file) {
    Parse3dsResult parsed = Parse3ds(bytes);
    if (!parsed.error.empty())
        return ImportResult::Fail(ImportResult::Status::Malformed, parsed.error);
    ImportResult r = ApplyImportMesh(model, parsed.mesh, options, file);
    if (r.status == ImportResult::Status::Mismatch)
        r.error = "Incorrect Number of vertices or Triangles";
    return r;
}

ImportResult Read3ds(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options) {
    std::vector<uint8_t> bytes;
    ImportResult failure;
    if (!ReadImportFile(file, bytes, failure))
        return failure;
    return Read3ds(model, bytes, options, file);
}

std::vector<uint8_t> Build3dsFrame(const TCompleteModel& model, int frame) {
    // The counts are written as 16-bit values, so anything above 65535 is refused instead of being
    // cut off.
    if (frame < 0 || frame >= model.num_frames || std::size_t(frame) >= model.frames.size() ||
        model.num_tris > 65535 || model.num_xyz > 65535)
        return {};
    const auto& verts = model.frameVerts[std::size_t(frame)];
    // The smaller of the count and the array size is used, so the loops stay inside the arrays
    // even when the two differ.
    const auto n = std::size_t(std::min<int64_t>(model.num_xyz, int64_t(verts.size())));
    const auto m = std::size_t(std::min<int64_t>(model.num_tris, int64_t(model.tris.size())));
    const std::string_view name = model.FrameName(frame);

    ChunkWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x0002);
    w.I32(3);
    w.End();
    w.Begin(0x3D3D);
    w.Begin(0x3D3E);
    w.I32(3);
    w.End();
    w.Begin(0x0100);
    w.F32(0.0625f);
    w.End();
    w.Begin(0x4000);
    w.Text(name);
    w.Begin(0x4100);
    // Written before the face list, the order ChunkParser needs to check the indices when the file
    // is read back.
    w.Begin(0x4110);
    w.U16(uint16_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.F32(verts[i].x);
        w.F32(verts[i].y);
        w.F32(verts[i].z);
    }
    w.End();
    w.Begin(0x4160);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            w.F32(row == col ? 0.0625f : 0.0f);
    w.End();
    w.Begin(0x4120);
    w.U16(uint16_t(m));
    for (std::size_t j = 0; j < m; ++j) {
        const ModelTriangle& t = model.tris[j];
        w.U16(uint16_t(t.vert[2]));
        w.U16(uint16_t(t.vert[1]));
        w.U16(uint16_t(t.vert[0]));
        w.U16(7);
    }
    // Opened before the face list is closed, so it lies inside that chunk and counts in its
    // length: one triangle gives 6 + 2 + 8 + 10 = 26 bytes. ChunkParser stops after the faces and
    // does not look at it.
    w.Begin(0x4150);
    for (std::size_t j = 0; j < m; ++j)
        w.I32(1);
    w.End();
    w.End(); // face list
    w.End(); // triangle mesh
    w.End(); // named object
    w.End(); // editor data
    w.Begin(0xB000);
    w.Begin(0xB00A);
    w.I16(5);
    w.Text("MDLSCENE");
    w.I32(10);
    w.End();
    w.Begin(0xB008);
    w.I32(0);
    w.I32(10);
    w.End();
    w.Begin(0xB009);
    w.I32(0);
    w.End();
    w.Begin(0xB002);
    w.Begin(0xB030);
    w.I16(0);
    w.End();
    // The node carries the same name as the mesh object above, which is how 3DS keyframer data
    // refers to an object.
    w.Begin(0xB010);
    w.Text(name);
    w.I16(0);
    w.I16(0);
    w.I16(-1);
    w.End();
    w.Begin(0xB013);
    for (int i = 0; i < 3; ++i)
        w.F32(0.0f);
    w.End();
    w.Begin(0xB020);
    TrackHeader(w);
    for (int i = 0; i < 3; ++i)
        w.F32(0.0f);
    w.End();
    w.Begin(0xB021);
    TrackHeader(w);
    for (int i = 0; i < 4; ++i)
        w.F32(0.0f);
    w.End();
    w.Begin(0xB022);
    TrackHeader(w);
    for (int i = 0; i < 3; ++i)
        w.F32(1.0f);
    w.End();
    w.End(); // object node
    w.End(); // keyframer
    w.End(); // main
    // A member of a local is not moved implicitly on return, so without std::move the whole file
    // would be copied.
    return std::move(w.bytes);
}

FileResult Write3dsFrame(const TCompleteModel& model, const std::filesystem::path& file,
                         int frame) {
    // Build3dsFrame refuses these cases too, but its empty result cannot say why; testing here
    // gives the user a reason.
    if (model.num_tris > 65535)
        return FileResult::Failure(
            "A 3DS file holds at most 65535 triangles; nothing was written.");
    if (frame < 0 || frame >= model.num_frames)
        return FileResult::Failure("The model has no frame " + std::to_string(frame) + ".");
    const std::vector<uint8_t> bytes = Build3dsFrame(model, frame);
    return SaveMeshFile(file, bytes);
}

} // namespace velmora
