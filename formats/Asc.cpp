/*
 * Turns model frames and the skin mesh into text objects and parses such text back into meshes.
 * Both writers hand a vertex and a face callback to one shared formatter and save the finished
 * string. Reading goes through ParseObjects, which folds the text to lowercase, walks it forward
 * and gathers the objects into one list of positions and faces. ParseAsc turns that list into an
 * import mesh with reversed winding, while ReadAscSkinMesh keeps the corner order and writes skin
 * coordinates into the model. Failures travel as a code with a text, and the model is touched only
 * after parsing succeeded.
 */
#include "formats/Asc.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

constexpr const char* Eol = "\r\n";

struct Corner3 {
    int a, b, c;
};

// Calls vertexAt for 0 to n - 1 and faceAt for 0 to m - 1 without further checks, so the caller
// must clamp both counts to what its arrays hold. The keywords and numbered labels are the ones
// ParseObjects searches for, in this order, so a change here needs one there.
void AppendObject(std::string& out, std::string_view name, int n, int m, const auto& vertexAt,
                  const auto& faceAt) {
    out += "Named Object: \"";
    out += name;
    out += "\"";
    out += Eol;
    out += "Tri-mesh, Vertices: " + std::to_string(n) + "    Faces: " + std::to_string(m) + Eol;
    out += "Vertex List:";
    out += Eol;
    for (int i = 0; i < n; ++i) {
        const Vector3 v = vertexAt(i);
        // ReadLettered steps over the letter and one more character, here the colon; the blank
        // that follows is skipped by the number reader.
        out += "Vertex " + std::to_string(i) + ": X: " + FormatAscNumber(v.x) +
               "    Y: " + FormatAscNumber(v.y) + "    Z: " + FormatAscNumber(v.z) + Eol;
    }
    out += "Face list:";
    out += Eol;
    for (int j = 0; j < m; ++j) {
        const Corner3 f = faceAt(j);
        // The AB, BC and CA entries must stay behind C: the reader takes the first a, b and c it
        // meets after the label, each search starting where the last value ended.
        out += "Face " + std::to_string(j) + ":    A:" + std::to_string(f.a) +
               " B:" + std::to_string(f.b) + " C:" + std::to_string(f.c) + " AB:1 BC:1 CA:1" + Eol;
        out += "Smoothing: 1";
        out += Eol;
    }
}

FileResult SaveText(const std::filesystem::path& file, const std::string& text) {
    return SaveMeshFile(file,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// --- reading: every search starts where the last one ended, so a parse is one pass.

constexpr std::size_t npos = std::string::npos;

std::size_t SkipBlanks(const std::string& t, std::size_t p) {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t'))
        ++p;
    return p;
}

// A decimal integer at p (blanks first); npos when there is none. Values beyond a billion are
// reported as a billion, which no count or index may reach.
std::size_t ReadInt(const std::string& t, std::size_t p, int64_t& value) {
    p = SkipBlanks(t, p);
    bool negative = false;
    if (p < t.size() && (t[p] == '-' || t[p] == '+'))
        negative = t[p++] == '-';
    // Remembering where the digits begin tells a missing number from a zero: "-" gives npos, "0"
    // gives 0.
    const std::size_t digits = p;
    int64_t v = 0;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
        // Clamping at each digit keeps the product at or below 10 * 1000000000 + 9, so no run of
        // digits can overflow. 12345678901 ends as 1000000000.
        v = std::min<int64_t>(v * 10 + (t[p] - '0'), 1000000000);
        ++p;
    }
    if (p == digits)
        return npos;
    value = negative ? -v : v;
    return p;
}

// A finite number that fits a float at p (blanks first), read with '.' whatever the locale.
std::size_t ReadCoord(const std::string& t, std::size_t p, float& value) {
    p = SkipBlanks(t, p);
    // from_chars takes a leading minus but not a plus, so the plus is stepped over here.
    if (p < t.size() && t[p] == '+')
        ++p;
    double d = 0;
    const auto r = std::from_chars(t.data() + p, t.data() + t.size(), d);
    // The range is tested while the value is still a double, because converting one beyond float's
    // range is undefined. 1e39 is refused, as are "inf" and "nan", which from_chars itself
    // accepts.
    if (r.ec != std::errc() || !std::isfinite(d) ||
        std::fabs(d) > double(std::numeric_limits<float>::max()))
        return npos;
    value = float(d);
    return std::size_t(r.ptr - t.data());
}

// The value of the first `letter` at or after p: it starts two characters after the letter.
template <typename T, typename Reader>
std::size_t ReadLettered(const std::string& t, std::size_t p, char letter, T& value, Reader read) {
    // at + 2 may equal the text's size; the reader then starts at the very end and reports that it
    // found no number.
    const std::size_t at = t.find(letter, p);
    if (at == npos || at + 2 > t.size())
        return npos;
    return read(t, at + 2, value);
}

// Result of ParseObjects. With any code but AscOk both lists are empty, because a failure is
// returned as a fresh object from Fail and not as the half-filled one.
struct AscObjects {
    int code = AscOk;
    std::string error;
    std::vector<Vector3> positions;
    std::vector<Corner3> faces; // a, b, c as written, moved past earlier objects' vertices
};

AscObjects Fail(int code, std::string text) {
    AscObjects r;
    r.code = code;
    r.error = std::move(text);
    return r;
}

AscObjects ParseObjects(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return Fail(AscNoLength, "The file is empty.");
    if (bytes.size() > MaxImportFileBytes)
        return Fail(AscNoLength, "The file is larger than 64 MiB.");
    // Only A to Z are folded, so other bytes keep their value and the locale plays no part. An
    // exponent such as 1.5E+02 still reads the same as 1.5e+02.
    std::string t(bytes.begin(), bytes.end());
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');

    const AscObjects malformed = Fail(AscMalformed, "The vertex or face list is malformed.");
    AscObjects out;
    std::size_t pos = 0;
    while (true) {
        pos = t.find("named object:", pos);
        // Running out of objects is the normal end, so a text without a single one succeeds with
        // empty lists.
        if (pos == npos)
            return out;
        // The offsets added in these searches are the lengths of the keywords just found: 13 for
        // "named object:", 8 for "tri-mesh", 9 for "vertices:" and 6 for "faces:".
        std::size_t p = t.find("tri-mesh", pos + 13);
        if (p == npos)
            return Fail(AscNoTriMesh, "An object has no \"Tri-mesh\" line.");
        int64_t n = 0, m = 0;
        p = t.find("vertices:", p + 8);
        if (p == npos || (p = ReadInt(t, p + 9, n)) == npos)
            return malformed;
        p = t.find("faces:", p);
        if (p == npos || (p = ReadInt(t, p + 6, m)) == npos)
            return malformed;
        if (n < 0 || m < 0)
            return malformed;
        // Must come before the skip below: with pos still at this object's heading, an object
        // without vertices or faces would be found again forever.
        pos = p;
        if (n == 0 || m == 0)
            continue;
        // Each vertex needs at least its label ("vertex 0:"), each face its label ("face 0:").
        const std::size_t left = t.size() - p;
        // With 90 bytes left, 11 vertices are refused because 90 / 9 is 10, so a huge count in a
        // small file never reaches the reserves. The last two tests limit the totals over all
        // objects read so far.
        if (std::size_t(n) > left / 9 || std::size_t(m) > left / 7 ||
            int64_t(out.positions.size()) + n > MaxVertices ||
            int64_t(out.faces.size()) + m > MaxTriangles)
            return malformed;
        // Indices in the file start at 0 in each object. After a first object with 8 vertices,
        // corner 2 of the second one becomes 10.
        const int base = int(out.positions.size());
        out.positions.reserve(out.positions.size() + std::size_t(n));
        for (int64_t i = 0; i < n; ++i) {
            // Labels have to appear in rising order, with other text between them skipped. The
            // colon keeps "vertex 1:" from matching "vertex 11:".
            const std::string label = "vertex " + std::to_string(i) + ":";
            p = t.find(label, p);
            if (p == npos)
                return malformed;
            // The search for x has to start behind the label, since the word "vertex" holds an x
            // itself; "face" likewise holds an a and a c.
            p += label.size();
            Vector3 v;
            if ((p = ReadLettered(t, p, 'x', v.x, ReadCoord)) == npos ||
                (p = ReadLettered(t, p, 'y', v.y, ReadCoord)) == npos ||
                (p = ReadLettered(t, p, 'z', v.z, ReadCoord)) == npos)
                return malformed;
            out.positions.push_back(v);
        }
        out.faces.reserve(out.faces.size() + std::size_t(m));
        for (int64_t j = 0; j < m; ++j) {
            const std::string label = "face " + std::to_string(j) + ":";
            p = t.find(label, p);
            if (p == npos)
                return malformed;
            p += label.size();
            int64_t c[3];
            if ((p = ReadLettered(t, p, 'a', c[0], ReadInt)) == npos ||
                (p = ReadLettered(t, p, 'b', c[1], ReadInt)) == npos ||
                (p = ReadLettered(t, p, 'c', c[2], ReadInt)) == npos)
                return malformed;
            // Checked against this object's own count before base is added, so a face cannot reach
            // into another object's vertices.
            for (int64_t k : c)
                if (k < 0 || k >= n)
                    return malformed;
            out.faces.push_back({base + int(c[0]), base + int(c[1]), base + int(c[2])});
        }
        pos = p;
    }
}

} // namespace

std::string FormatAscNumber(double value) {
    char buf[64];
    if (!std::isfinite(value)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, r.ptr);
    }
    // Round to 8 significant digits first, so 0.1f is written 0.10000000.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 7);
    // 12.3f is about 12.30000019 as a double. The scientific text 1.2300000e+01 is read back as
    // 12.3, which then prints as 12.30000000.
    double rounded = value;
    std::from_chars(buf, r.ptr, rounded);
    // Large values keep the scientific text, which is still in buf: 123456789 is written
    // 1.2345679e+08. Below the limit the fixed form has at most 8 digits before the point and fits
    // the buffer.
    if (std::fabs(rounded) >= 1e8)
        return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 8);
    return std::string(buf, r.ptr);
}

std::string AscFrameText(const TCompleteModel& model, int frame) {
    if (frame < 0 || frame >= model.num_frames || std::size_t(frame) >= model.frames.size())
        return {};
    const auto& verts = model.frameVerts[std::size_t(frame)];
    // The smaller of the stated count and the array's length, so the callbacks below stay inside
    // their arrays.
    const int n = std::min(model.num_xyz, int(verts.size()));
    const int m = std::min(model.num_tris, int(model.tris.size()));
    std::string out;
    AppendObject(
        out, model.FrameName(frame), n, m, [&](int i) { return verts[std::size_t(i)].Pos(); },
        [&](int j) {
            const auto& t = model.tris[std::size_t(j)];
            return Corner3{t.vert[0], t.vert[1], t.vert[2]};
        });
    return out;
}

std::string AscSkinMeshText(const TCompleteModel& model) {
    const int n = std::min(model.num_st, int(model.skinVerts.size()));
    const int m = std::min(model.num_tris, int(model.tris.size()));
    std::string out;
    AppendObject(
        out, "SkinMesh", n, m,
        [&](int i) {
            // s and t travel as X and Y. The zero Z is there because the reader demands all three
            // values; ReadAscSkinMesh ignores it.
            const auto& s = model.skinVerts[std::size_t(i)];
            return Vector3{s.s, s.t, 0.0f};
        },
        [&](int j) {
            const auto& t = model.tris[std::size_t(j)];
            return Corner3{t.st[0], t.st[1], t.st[2]};
        });
    return out;
}

FileResult WriteAscFrame(const TCompleteModel& model, const std::filesystem::path& file,
                         int frame) {
    // AscFrameText answers such a frame with an empty text, which would otherwise be saved as an
    // empty file.
    if (frame < 0 || frame >= model.num_frames)
        return FileResult::Failure("The model has no frame " + std::to_string(frame) + ".");
    return SaveText(file, AscFrameText(model, frame));
}

FileResult WriteAscSkinMesh(const TCompleteModel& model, const std::filesystem::path& file) {
    return SaveText(file, AscSkinMeshText(model));
}

AscParse ParseAsc(std::span<const uint8_t> bytes) {
    AscObjects objects = ParseObjects(bytes);
    AscParse r;
    r.code = objects.code;
    r.error = std::move(objects.error);
    if (r.code != AscOk)
        return r;
    r.mesh.verts.reserve(objects.positions.size());
    for (const Vector3& p : objects.positions) {
        ModelVertex v;
        v.SetPos(p);
        r.mesh.verts.push_back(v);
    }
    r.mesh.tris.reserve(objects.faces.size());
    for (const Corner3& f : objects.faces) {
        // A face written A:0 B:1 C:2 gets the vertices 2, 1, 0. Only the vertex indices are filled
        // in here, not the skin ones.
        ModelTriangle t;
        // The file's winding is the opposite of ours.
        t.vert[0] = int16_t(f.c);
        t.vert[1] = int16_t(f.b);
        t.vert[2] = int16_t(f.a);
        r.mesh.tris.push_back(t);
    }
    return r;
}

AscParse ParseAsc(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    ImportResult failure;
    if (!ReadImportFile(file, bytes, failure)) {
        AscParse r;
        r.code = failure.code;
        r.error = failure.error;
        return r;
    }
    return ParseAsc(bytes);
}

int ReadAscSkinMesh(TCompleteModel& model, std::span<const uint8_t> bytes, std::string* error) {
    AscObjects objects = ParseObjects(bytes);
    // Compared only after a clean parse, so a parse error keeps its own code and text.
    if (objects.code == AscOk && int64_t(objects.faces.size()) != model.num_tris) {
        objects.code = AscCountMismatch;
        objects.error = "The file has " + std::to_string(objects.faces.size()) +
                        " faces; the model has " + std::to_string(model.num_tris) + " triangles.";
    }
    if (objects.code != AscOk) {
        if (error)
            *error = objects.error;
        return objects.code;
    }
    if (objects.faces.empty()) // nothing to map: keep the skin vertices the triangles use
        return AscOk;
    // Built aside, so the model is still whole if this allocation throws.
    std::vector<SkinVertex> skin(objects.positions.size());
    for (std::size_t i = 0; i < skin.size(); ++i) {
        skin[i].s = objects.positions[i].x;
        skin[i].t = objects.positions[i].y;
    }
    for (std::size_t j = 0; j < objects.faces.size() && j < model.tris.size(); ++j) {
        const Corner3& f = objects.faces[j];
        // Unlike in ParseAsc the corners are not reversed: AscSkinMeshText writes st 0, 1, 2 as A,
        // B, C, and a text from there must give the same indices again.
        model.tris[j].st[0] = int16_t(f.a);
        model.tris[j].st[1] = int16_t(f.b);
        model.tris[j].st[2] = int16_t(f.c);
    }
    model.skinVerts = std::move(skin);
    // Has to follow the new array's size, as the st indices just stored refer to it.
    model.num_st = int32_t(model.skinVerts.size());
    return AscOk;
}

int ReadAscSkinMesh(TCompleteModel& model, const std::filesystem::path& file, std::string* error) {
    std::vector<uint8_t> bytes;
    ImportResult failure;
    if (!ReadImportFile(file, bytes, failure)) {
        if (error)
            *error = failure.error;
        return failure.code;
    }
    return ReadAscSkinMesh(model, bytes, error);
}

ImportResult ReadAsc(TCompleteModel& model, const std::filesystem::path& file,
                     const ImportOptions& options) {
    AscParse parsed = ParseAsc(file);
    // Trouble with the file as a whole counts as Unreadable, trouble with its contents as
    // Malformed; the parser's own code goes along in both cases.
    if (parsed.code != AscOk)
        return ImportResult::Fail(parsed.code == AscCannotOpen || parsed.code == AscNoLength
                                      ? ImportResult::Status::Unreadable
                                      : ImportResult::Status::Malformed,
                                  parsed.error, parsed.code);
    return ApplyImportMesh(model, parsed.mesh, options, file);
}

} // namespace velmora
