/*
 * Encodes a model as glTF 2.0 in memory and then writes the resulting parts to disk. EncodeGltf
 * checks the model, splits its triangle corners into glTF vertices, and appends attributes, morph
 * differences, images and animation tracks to one binary buffer while a JSON document collects the
 * indices that point into it. The order matters: the buffer may be padded and measured only after
 * the last append. WriteGltfFile picks the container from the extension and relies on the main
 * file being the first part.
 */
#include "formats/GltfExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "formats/PngEncoder.h"
#include "platform/SafeFile.h"

namespace velmora {

namespace {

using nlohmann::json;

constexpr int ArrayBuffer = 34962;
constexpr int ElementArrayBuffer = 34963;
constexpr int Float = 5126;
constexpr int UnsignedShort = 5123;
constexpr int UnsignedInt = 5125;
constexpr int Nearest = 9728;

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

// Quake (z up) to glTF (y up), scaled.
Vec3f ToGltf(const ModelVertex& v, double scale) {
    // The sign lands on the old y axis: (1, 2, 3) at scale 2 becomes (2, 6, -4). The change of
    // axes is a rotation, not a mirror, so it leaves the winding of the triangles alone.
    return {float(v.x * scale), float(v.z * scale), float(-v.y * scale)};
}

// Grows the one binary buffer, every view starting on a 4-byte boundary.
class BufferBuilder {
public:
    explicit BufferBuilder(json& doc) : doc_(doc) {}

    // Appends the bytes and returns the index of the new buffer view. If 5 bytes are already
    // stored, three zeros are added and the view starts at 8; the padding belongs to no view. A
    // `target` of 0 leaves the property out, as for images and animation data, which are neither
    // vertex nor index buffers.
    int View(const void* data, std::size_t size, int target) {
        while (bytes_.size() % 4)
            bytes_.push_back(0);
        json view = {{"buffer", 0}, {"byteOffset", bytes_.size()}, {"byteLength", size}};
        if (target)
            view["target"] = target;
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        doc_["bufferViews"].push_back(std::move(view));
        return int(doc_["bufferViews"].size()) - 1;
    }

    // A tightly packed float accessor of `count` elements of `type` ("VEC3", "SCALAR", ...).
    int Floats(const std::vector<float>& values, int components, const char* type, int target,
               bool bounds) {
        const int view = View(values.data(), values.size() * sizeof(float), target);
        const std::size_t count = values.size() / std::size_t(components);
        json acc = {
            {"bufferView", view}, {"componentType", Float}, {"count", count}, {"type", type}};
        // glTF demands min and max for positions and for animation key times, so those callers ask
        // for bounds. They are taken from the stored floats, and the first element seeds both,
        // which is why an empty accessor skips this.
        if (bounds && count > 0) {
            std::vector<float> lo(values.begin(), values.begin() + components), hi = lo;
            for (std::size_t i = 0; i < count; ++i)
                for (int c = 0; c < components; ++c) {
                    const float v = values[i * std::size_t(components) + std::size_t(c)];
                    lo[std::size_t(c)] = std::min(lo[std::size_t(c)], v);
                    hi[std::size_t(c)] = std::max(hi[std::size_t(c)], v);
                }
            acc["min"] = json::array();
            acc["max"] = json::array();
            for (int c = 0; c < components; ++c) {
                acc["min"].push_back(double(lo[std::size_t(c)]));
                acc["max"].push_back(double(hi[std::size_t(c)]));
            }
        }
        doc_["accessors"].push_back(std::move(acc));
        return int(doc_["accessors"].size()) - 1;
    }

    int Indices(const std::vector<uint32_t>& indices, std::size_t vertexCount) {
        int view = 0, type = UnsignedInt;
        // With 65535 vertices the highest index is 65534, so the 16-bit value 65535, which glTF
        // keeps out of index data, does not occur. One vertex more switches to 32-bit indices.
        if (vertexCount <= 65535) {
            std::vector<uint16_t> shorts(indices.begin(), indices.end());
            view = View(shorts.data(), shorts.size() * 2, ElementArrayBuffer);
            type = UnsignedShort;
        } else {
            view = View(indices.data(), indices.size() * 4, ElementArrayBuffer);
        }
        doc_["accessors"].push_back({{"bufferView", view},
                                     {"componentType", type},
                                     {"count", indices.size()},
                                     {"type", "SCALAR"}});
        return int(doc_["accessors"].size()) - 1;
    }

    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    json& doc_;
    std::vector<uint8_t> bytes_;
};

// The corners of the glTF mesh: one per distinct (vertex, skin vertex) pair.
struct Corners {
    std::vector<int> vertexOf; // model vertex of each glTF vertex
    std::vector<int> stOf;     // skin vertex of each glTF vertex
    std::vector<uint32_t> indices;
};

// glTF faces are counter-clockwise seen from outside; the games draw the other way round, so
// each triangle's second and third corners change places.
Corners SplitCorners(const TCompleteModel& m) {
    Corners c;
    // Maps a (vertex, skin vertex) pair to its glTF index. Two triangles sharing an edge with the
    // same skin vertices give six corners but four entries; a vertex on a skin seam gets one entry
    // for each skin vertex it is used with.
    std::map<std::pair<int, int>, uint32_t> seen;
    for (const ModelTriangle& t : m.tris)
        for (int k : {0, 2, 1}) {
            const std::pair<int, int> key{t.vert[k], t.st[k]};
            auto [it, added] = seen.emplace(key, uint32_t(c.vertexOf.size()));
            if (added) {
                c.vertexOf.push_back(key.first);
                c.stOf.push_back(key.second);
            }
            c.indices.push_back(it->second);
        }
    return c;
}

// Positions and smooth outward normals of one frame, by glTF vertex.
void FrameAttributes(const TCompleteModel& m, int frame, const Corners& c, double scale,
                     std::vector<float>& pos, std::vector<float>& nrm) {
    const auto& verts = m.frameVerts[std::size_t(frame)];
    std::vector<Vec3f> p(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i)
        p[i] = ToGltf(verts[i], scale);
    std::vector<double> sum(verts.size() * 3, 0.0);
    for (const ModelTriangle& t : m.tris) {
        // `b` is corner 2 and `d` corner 1, matching the exchanged order in SplitCorners, so the
        // cross product points outward. It is left unnormalised: its length is twice the
        // triangle's area, which makes larger faces weigh more in the sum.
        const Vec3f& a = p[std::size_t(t.vert[0])];
        const Vec3f& b = p[std::size_t(t.vert[2])];
        const Vec3f& d = p[std::size_t(t.vert[1])];
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
        const double vx = double(d.x) - a.x, vy = double(d.y) - a.y, vz = double(d.z) - a.z;
        const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        for (int k = 0; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis)
                sum[std::size_t(t.vert[k]) * 3 + std::size_t(axis)] += n[axis];
    }
    pos.resize(c.vertexOf.size() * 3);
    nrm.resize(c.vertexOf.size() * 3);
    for (std::size_t i = 0; i < c.vertexOf.size(); ++i) {
        // The sums are kept by model vertex, so glTF vertices split at a skin seam receive the
        // same normal and no shading crease appears there.
        const auto v = std::size_t(c.vertexOf[i]);
        pos[i * 3] = p[v].x, pos[i * 3 + 1] = p[v].y, pos[i * 3 + 2] = p[v].z;
        const double len = std::sqrt(sum[v * 3] * sum[v * 3] + sum[v * 3 + 1] * sum[v * 3 + 1] +
                                     sum[v * 3 + 2] * sum[v * 3 + 2]);
        // A vertex on no face, or on faces of no area, still needs a unit normal.
        for (int axis = 0; axis < 3; ++axis)
            nrm[i * 3 + std::size_t(axis)] =
                len > 0 ? float(sum[v * 3 + std::size_t(axis)] / len) : (axis == 1 ? 1.0f : 0.0f);
    }
}

std::string Utf8Clean(std::string_view text) {
    std::string out;
    // Works byte by byte, so a two-byte UTF-8 character becomes two underscores. What comes out is
    // ASCII, which the JSON writer can dump; it throws on invalid UTF-8.
    for (char ch : text)
        out += (static_cast<unsigned char>(ch) < 0x80 && ch >= 0x20) ? ch : '_';
    return out;
}

// A relative URI for a file name: unreserved characters stay, the rest are %-escaped.
std::string UriOf(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : name) {
        if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            out += char(ch);
        } else {
            // A space, 0x20, becomes `%20`: the high four bits pick the first digit and the low
            // four the second. Multi-byte characters are escaped one byte at a time.
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

bool SkinHasPixels(const TCompleteModel& m, int i) {
    return m.skinwidth > 0 && m.skinheight > 0 &&
           m.skinPixels[std::size_t(i)].size() ==
               std::size_t(m.skinwidth) * std::size_t(m.skinheight);
}

struct FrameRange {
    int first = 0, last = 0;
    std::string name;
};

// The sequences as the editor's animation list names them, made into runs that cover every
// frame once and in order, so that an import gives back every frame: a sequence that repeats
// an earlier run, or overlaps one, is cut to the frames not yet covered, and frames no sequence
// covers form runs of their own, named as the list would name them.
std::vector<FrameRange> AnimationRanges(const TCompleteModel& m) {
    // BuildSequences runs on a scratch model that holds just the frame count and the frame
    // records, because the model being exported is const and keeps its own sequence list.
    auto names = std::make_unique<TCompleteModel>();
    names->num_frames = m.num_frames;
    names->frames = m.frames;
    names->BuildSequences();
    std::vector<FrameRange> seqs;
    for (int s = 0; s < names->seqCount; ++s) {
        const AnimSequence& seq = names->sequences[std::size_t(s)];
        const int first = std::clamp(seq.firstFrame, 0, m.num_frames - 1);
        seqs.push_back({first, std::clamp(seq.lastFrame, first, m.num_frames - 1),
                        Utf8Clean(FixedName(seq.name))});
    }
    // Equal starts keep their list order: if 0-3 is listed before 0-7, the first gives the run 0-3
    // and the second is cut to 4-7.
    std::stable_sort(seqs.begin(), seqs.end(),
                     [](const FrameRange& a, const FrameRange& b) { return a.first < b.first; });
    const auto runName = [&m](int f) {
        // Drops the last character, then one more if the new last one is a digit: `run1` and
        // `run12` both give `run`. An empty name stays empty, and AddAnimations then makes one up
        // from the frame numbers.
        std::string_view n = m.FrameName(f);
        if (!n.empty())
            n.remove_suffix(1);
        if (!n.empty() && n.back() >= '0' && n.back() <= '9')
            n.remove_suffix(1);
        return Utf8Clean(n);
    };
    std::vector<FrameRange> out;
    int next = 0;
    for (const FrameRange& seq : seqs) {
        // `next` is the first frame not yet covered. With 12 frames and sequences 0-5 and 3-8, the
        // runs become 0-5, 6-8 and finally 9-11; a sequence that ends before `next` adds nothing.
        if (seq.last < next)
            continue;
        if (seq.first > next)
            out.push_back({next, seq.first - 1, runName(next)});
        out.push_back({std::max(seq.first, next), seq.last, seq.name});
        next = seq.last + 1;
    }
    if (next < m.num_frames)
        out.push_back({next, m.num_frames - 1, runName(next)});
    return out;
}

void AddAnimations(const TCompleteModel& m, const GltfExportOptions& options, BufferBuilder& buf,
                   json& doc) {
    const int targets = m.num_frames;
    if (targets <= 1)
        return;
    const double fps = options.fps > 0 ? options.fps : 10;
    for (const FrameRange& range : AnimationRanges(m)) {
        // Each key puts weight 1 on its own frame's target and 0 on the others. For frames 4 to 6
        // of a 10-frame model at 10 fps, the times are 0, 0.1 and 0.2 and there are 30 weights,
        // ten per key. Between keys, linear interpolation blends the two neighbouring frames.
        std::vector<float> times, weights;
        for (int f = range.first; f <= range.last; ++f) {
            times.push_back(float((f - range.first) / fps));
            for (int t = 0; t < targets; ++t)
                weights.push_back(t == f ? 1.0f : 0.0f);
        }
        const int input = buf.Floats(times, 1, "SCALAR", 0, true);
        const int output = buf.Floats(weights, 1, "SCALAR", 0, false);
        std::string name = range.name;
        if (name.empty())
            name =
                "frames " + std::to_string(range.first + 1) + "-" + std::to_string(range.last + 1);
        doc["animations"].push_back(
            {{"name", name},
             {"samplers",
              json::array({{{"input", input}, {"output", output}, {"interpolation", "LINEAR"}}})},
             {"channels",
              json::array({{{"sampler", 0}, {"target", {{"node", 0}, {"path", "weights"}}}}})}});
    }
}

} // namespace

bool IsGltfFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".gltf" || ext == ".glb";
}

GltfEncoding EncodeGltf(const TCompleteModel& m, const GltfExportOptions& options, bool binary,
                        const std::string& baseName) {
    // An error leaves `parts` empty, which is how WriteGltfFile recognises failure. The checks
    // come first because the helpers index vertices and skin vertices without testing them.
    GltfEncoding out;
    if (m.num_tris <= 0 || m.num_xyz <= 0 || m.num_frames <= 0 ||
        int(m.tris.size()) != m.num_tris) {
        out.error = "The model has no triangles to export.";
        return out;
    }
    for (int f = 0; f < m.num_frames; ++f)
        if (int64_t(m.frameVerts[std::size_t(f)].size()) != m.num_xyz) {
            out.error = "Frame " + std::to_string(f + 1) + " does not hold every vertex.";
            return out;
        }
    for (const ModelTriangle& t : m.tris)
        for (int k = 0; k < 3; ++k)
            if (t.vert[k] < 0 || t.vert[k] >= m.num_xyz || t.st[k] < 0 ||
                t.st[k] >= int(m.skinVerts.size())) {
                out.error = "A triangle refers to a vertex the model does not have.";
                return out;
            }

    json doc = {{"asset", {{"version", "2.0"}, {"generator", "Velmora"}}},
                {"scene", 0},
                {"scenes", json::array({{{"nodes", json::array({0})}}})},
                {"bufferViews", json::array()},
                {"accessors", json::array()}};
    BufferBuilder buf(doc);
    const Corners corners = SplitCorners(m);
    const double scale = options.scale > 0 ? options.scale : 1;

    std::vector<float> basePos, baseNrm, pos, nrm;
    FrameAttributes(m, 0, corners, scale, basePos, baseNrm);
    json attributes = {{"POSITION", buf.Floats(basePos, 3, "VEC3", ArrayBuffer, true)},
                       {"NORMAL", buf.Floats(baseNrm, 3, "VEC3", ArrayBuffer, false)}};
    // Without a skin size there is nothing to divide texel coordinates by, so the mesh goes out
    // without texture coordinates and the material then gets no texture.
    if (m.skinwidth > 0 && m.skinheight > 0) {
        std::vector<float> uv(corners.stOf.size() * 2);
        for (std::size_t i = 0; i < corners.stOf.size(); ++i) {
            const SkinVertex& sv = m.skinVerts[std::size_t(corners.stOf[i])];
            uv[i * 2] = float(double(sv.s) / m.skinwidth);
            uv[i * 2 + 1] = float(double(sv.t) / m.skinheight);
        }
        attributes["TEXCOORD_0"] = buf.Floats(uv, 2, "VEC2", ArrayBuffer, false);
    }
    json primitive = {{"attributes", attributes},
                      {"indices", buf.Indices(corners.indices, corners.vertexOf.size())},
                      {"mode", 4}};

    json targets = json::array(), targetNames = json::array();
    // Every frame is a target, frame 0's moving nothing, so that target i is frame i and
    // keeps its name.
    for (int f = 0; f < m.num_frames && m.num_frames > 1; ++f) {
        FrameAttributes(m, f, corners, scale, pos, nrm);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // Targets hold differences from frame 0. Two finite floats can still differ by more
            // than a float holds, and JSON has no number for infinity in the accessor's bounds, so
            // such a frame ends the export.
            pos[i] -= basePos[i];
            nrm[i] -= baseNrm[i];
            if (!std::isfinite(pos[i]) || !std::isfinite(basePos[i])) {
                out.error = "Frame " + std::to_string(f + 1) +
                            " has positions too far from frame 1 to be written as a difference.";
                return out;
            }
        }
        targets.push_back({{"POSITION", buf.Floats(pos, 3, "VEC3", ArrayBuffer, true)},
                           {"NORMAL", buf.Floats(nrm, 3, "VEC3", ArrayBuffer, false)}});
        targetNames.push_back(Utf8Clean(m.FrameName(f)));
    }
    // A model of one frame has no targets to carry its name: the mesh does.
    json mesh = {{"name", m.num_frames == 1 ? Utf8Clean(m.FrameName(0)) : std::string("model")}};
    if (!targets.empty()) {
        primitive["targets"] = targets;
        mesh["weights"] = std::vector<double>(targets.size(), 0.0);
        mesh["extras"] = {{"targetNames", targetNames}};
    }

    // Skins: the first is the material's texture; the rest go along as images.
    std::vector<GltfFilePart> images;
    const bool transparent = options.transparent255 && m.ident != IdentIDPO;
    for (int s = 0; s < std::min(m.num_skins, MaxSkins); ++s) {
        if (!SkinHasPixels(m, s))
            continue;
        std::vector<uint8_t> png =
            EncodeIndexedPng(m.skinwidth, m.skinheight, m.skinPixels[std::size_t(s)],
                             options.palette, transparent ? 255 : -1);
        // Names and file names keep the skin's own number even when earlier skins were skipped:
        // with skin 0 missing, the first image is `skin 1`. Texture source 0 therefore means the
        // first image written, not skin 0.
        json image = {{"name", "skin " + std::to_string(s)}};
        if (binary) {
            image["bufferView"] = buf.View(png.data(), png.size(), 0);
            image["mimeType"] = "image/png";
        } else {
            const std::string file = baseName + "_" + std::to_string(s) + ".png";
            image["uri"] = UriOf(file);
            images.push_back({file, std::move(png)});
        }
        doc["images"].push_back(image);
    }
    json material = {{"name", "skin"},
                     {"pbrMetallicRoughness", {{"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}}};
    // The skin size travels along, so that skin coordinates come back as texels even when
    // the model has no skin image.
    material["extras"] = {{"skinWidth", m.skinwidth}, {"skinHeight", m.skinheight}};
    if (doc.contains("images") && primitive["attributes"].contains("TEXCOORD_0")) {
        doc["samplers"] = json::array({{{"magFilter", Nearest}, {"minFilter", Nearest}}});
        doc["textures"] = json::array({{{"sampler", 0}, {"source", 0}}});
        material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        // MASK keeps or drops a texel outright, so the transparent index gives hard edges instead
        // of blending.
        if (transparent)
            material["alphaMode"] = "MASK";
    }
    doc["materials"] = json::array({material});
    primitive["material"] = 0;
    mesh["primitives"] = json::array({primitive});
    doc["meshes"] = json::array({mesh});
    doc["nodes"] = json::array({{{"name", "model"}, {"mesh", 0}}});
    // The tracks address node 0 and hold one weight per target, so they rely on the mesh and
    // targets built above. They also add to the buffer and must come before its length is taken.
    AddAnimations(m, options, buf, doc);

    std::vector<uint8_t>& bin = buf.Bytes();
    // A GLB chunk must have a length divisible by four. Padding before `byteLength` is set keeps
    // the buffer and chunk lengths equal.
    while (bin.size() % 4)
        bin.push_back(0);
    json buffer = {{"byteLength", bin.size()}};
    if (!binary)
        buffer["uri"] = UriOf(baseName + ".bin");
    doc["buffers"] = json::array({buffer});

    std::string text = doc.dump(binary ? -1 : 1);
    if (binary) {
        // JSON is padded with spaces, since zero bytes would not parse.
        while (text.size() % 4)
            text += ' ';
        std::vector<uint8_t> glb;
        const auto put32 = [&glb](uint32_t v) {
            // Lowest byte first, whatever the machine's own byte order.
            for (int i = 0; i < 4; ++i)
                glb.push_back(uint8_t(v >> (8 * i)));
        };
        put32(0x46546C67); // "glTF"
        put32(2);
        // The file header, two chunk headers of 8 bytes and the padded payloads: 1000 bytes of
        // JSON and 400 of buffer give 12 + 8 + 1000 + 8 + 400 = 1428.
        put32(uint32_t(12 + 8 + text.size() + 8 + bin.size()));
        put32(uint32_t(text.size()));
        put32(0x4E4F534A); // "JSON"
        glb.insert(glb.end(), text.begin(), text.end());
        put32(uint32_t(bin.size()));
        put32(0x004E4942); // "BIN"
        glb.insert(glb.end(), bin.begin(), bin.end());
        out.parts.push_back({baseName + ".glb", std::move(glb)});
    } else {
        out.parts.push_back({baseName + ".gltf", std::vector<uint8_t>(text.begin(), text.end())});
        out.parts.push_back({baseName + ".bin", std::move(bin)});
        for (GltfFilePart& part : images)
            out.parts.push_back(std::move(part));
    }
    return out;
}

FileResult WriteGltfFile(const TCompleteModel& model, const std::filesystem::path& file,
                         const GltfExportOptions& options) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // An extension other than `.glb` gives the multi-part form; ExportGltfClick adds `.glb` to a
    // name with neither extension before calling.
    const bool binary = ext == ".glb";
    GltfEncoding enc = EncodeGltf(model, options, binary, file.stem().string());
    if (enc.parts.empty())
        return FileResult::Failure(enc.error);
    // The buffer and images first, so that the main file never names parts not yet there.
    for (std::size_t i = enc.parts.size(); i-- > 0;) {
        // Part 0 goes to the path the caller gave, keeping its spelling, while the others take
        // their names from the encoding, where the URIs in the main file repeat them. The first
        // failed write ends the loop, so a failed buffer or image leaves the main file untouched.
        const std::filesystem::path target = i == 0 ? file : file.parent_path() / enc.parts[i].name;
        if (!WriteFileReplacing(target, enc.parts[i].bytes))
            return FileResult::Failure("Could not write file: " + target.string());
    }
    return FileResult::Success();
}

} // namespace velmora
