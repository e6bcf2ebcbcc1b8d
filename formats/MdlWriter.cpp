#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "formats/KeptQuake.h"
#include "formats/Mdl.h"
#include "formats/Normals.h"
#include "formats/QuakeCommon.h"
#include "formats/QuakeIo.h"

namespace velmora {

namespace {

struct Coord {
    int32_t s, t;
    friend auto operator<=>(const Coord&, const Coord&) = default;
};

enum Facing : uint8_t { Unknown = 0, Front = 1, Back = 2 };

} // namespace

std::vector<ExportNotice> MdlExportNotices(const TCompleteModel& m) {
    using K = ExportNotice::Kind;
    std::vector<ExportNotice> notices;
    if (m.num_frames == 0)
        notices.push_back(
            {K::Question, "No Frames", "The Current Model has no Frames. Continue saving?"});
    if (m.num_skins == 0)
        notices.push_back(
            {K::Question, "No Skins", "The Current Model has no Skins. Continue saving?"});
    if (m.num_xyz == 0)
        notices.push_back(
            {K::Question, "No Vertices", "The Current Model has no Vertices. Continue saving?"});
    if (m.num_tris == 0)
        notices.push_back(
            {K::Question, "No Faces", "The Current Model has no Faces defined. Continue saving?"});
    // The game stops with an error on such a skin instead of loading the model.
    if (m.num_skins > 0 && m.skinwidth % 4 != 0)
        notices.push_back(
            {K::Warning, "Error",
             "Warning: Skin Width is not a multiple of 4. Quake cannot load this Model."});
    return notices;
}

namespace {

// The box as read while every position is (`kept`), the positions' bounds otherwise.
QuantisationBox ModelBox(const TCompleteModel& m, bool kept) {
    if (kept) {
        QuantisationBox box;
        std::copy(m.keptFields.scale.begin(), m.keptFields.scale.end(), box.scale);
        std::copy(m.keptFields.origin.begin(), m.keptFields.origin.end(), box.origin);
        return box;
    }
    Vector3 min, max;
    PositionBounds(m, 0, m.num_frames - 1, min, max);
    return BoxOfBounds(min, max);
}

} // namespace

QuantisationBox MdlModelBox(const TCompleteModel& m) {
    return ModelBox(m, m.keptFields.ident == IdentIDPO && KeptPositionsHold(m));
}

MdlSkinMapping MapMdlSkin(const TCompleteModel& m) {
    MdlSkinMapping out;
    const int32_t half = m.skinwidth / 2;
    const std::size_t nv = std::size_t(std::max(m.num_xyz, 0));
    const std::size_t nt = m.tris.size();

    // The pixel coordinates each vertex's corners ask for.
    std::vector<Coord> cornerCoord(nt * 3);
    std::vector<std::map<Coord, std::vector<int32_t>>> wanted(nv); // coord -> corners
    for (std::size_t i = 0; i < nt; ++i)
        for (int k = 0; k < 3; ++k) {
            const ModelTriangle& t = m.tris[i];
            const SkinVertex& sv = m.skinVerts[std::size_t(t.st[k])];
            const Coord c{SkinPixel(sv.s, m.skinwidth), SkinPixel(sv.t, m.skinheight)};
            cornerCoord[i * 3 + std::size_t(k)] = c;
            wanted[std::size_t(t.vert[k])][c].push_back(int32_t(i * 3 + std::size_t(k)));
        }

    // A vertex whose corners want c and c moved by half the skin width becomes one seam vertex
    // when the triangles can face that way: the ones wanting c front, the others back.
    std::vector<uint8_t> facing(nt, Unknown);
    std::vector<std::vector<std::pair<Coord, int32_t>>> served(nv); // coord -> output vertex
    std::vector<MdlSkinMapping::Vertex> extra;
    auto addVertex = [&](std::size_t v, Coord c, bool seam) {
        const MdlSkinMapping::Vertex vert{int32_t(v), seam ? MdlOnSeam : 0, c.s, c.t};
        int32_t index;
        if (served[v].empty() && out.verts.size() == v) {
            index = int32_t(v);
            out.verts.push_back(vert);
        } else {
            index = int32_t(nv + extra.size());
            extra.push_back(vert);
        }
        return index;
    };
    for (std::size_t v = 0; v < nv; ++v) {
        std::map<Coord, bool> done;
        for (const auto& [c, corners] : wanted[v]) {
            if (done[c])
                continue;
            const Coord moved{c.s + half, c.t};
            const auto other = wanted[v].find(moved);
            bool seam = half > 0 && other != wanted[v].end() && !done[moved];
            if (seam) {
                for (int32_t corner : corners)
                    seam = seam && facing[std::size_t(corner / 3)] != Back;
                for (int32_t corner : other->second)
                    seam = seam && facing[std::size_t(corner / 3)] != Front;
                // A triangle with corners on both sides of the seam at this vertex is degenerate
                // and cannot face both ways.
                for (int32_t a : corners)
                    for (int32_t b : other->second)
                        seam = seam && a / 3 != b / 3;
            }
            const int32_t index = addVertex(v, c, seam);
            served[v].push_back({c, index});
            done[c] = true;
            if (seam) {
                for (int32_t corner : corners)
                    facing[std::size_t(corner / 3)] = Front;
                for (int32_t corner : other->second)
                    facing[std::size_t(corner / 3)] = Back;
                served[v].push_back({moved, index});
                done[moved] = true;
            }
        }
        if (served[v].empty())
            addVertex(v, Coord{0, 0}, false); // a vertex no triangle uses
    }
    out.verts.insert(out.verts.end(), extra.begin(), extra.end());

    out.corners.resize(nt * 3);
    out.facesfront.resize(nt);
    for (std::size_t i = 0; i < nt; ++i) {
        out.facesfront[i] = facing[i] == Back ? 0 : 1;
        for (int k = 0; k < 3; ++k) {
            const std::size_t corner = i * 3 + std::size_t(k);
            for (const auto& [c, index] : served[std::size_t(m.tris[i].vert[k])])
                if (c == cornerCoord[corner]) {
                    out.corners[corner] = index;
                    break;
                }
        }
    }
    return out;
}

namespace {

// The skin tables as read, while the triangles and skin coordinates are unchanged.
bool KeptSkinTable(const TCompleteModel& m, MdlSkinMapping& map) {
    const TKeptFields& k = m.keptFields;
    if (k.ident != IdentIDPO || !KeptMappingHolds(m) ||
        k.mdlVerts.size() != std::size_t(m.num_xyz) || k.mdlTris.size() != m.tris.size())
        return false;
    for (std::size_t i = 0; i < k.mdlVerts.size(); ++i)
        map.verts.push_back({int32_t(i), k.mdlVerts[i].onseam, k.mdlVerts[i].s, k.mdlVerts[i].t});
    for (const KeptMdlTriangle& t : k.mdlTris) {
        for (int32_t v : t.vert)
            if (v < 0 || v >= m.num_xyz)
                return false;
        map.facesfront.push_back(t.facesfront);
        map.corners.insert(map.corners.end(), t.vert.begin(), t.vert.end());
    }
    return true;
}

// PositionBounds over every frame and the largest squared length of a position, in one pass.
void BoundsAndLargestSquare(const TCompleteModel& m, Vector3& min, Vector3& max, double& square) {
    min = max = Vector3{};
    square = 0;
    int f = 0;
    while (f < m.num_frames && m.frameVerts[std::size_t(f)].empty())
        ++f;
    if (f >= m.num_frames)
        return;
    const Vector3 start = m.frameVerts[std::size_t(f)].front().Pos();
    float x0 = start.x, y0 = start.y, z0 = start.z, x1 = start.x, y1 = start.y, z1 = start.z;
    for (; f < m.num_frames; ++f)
        for (const ModelVertex& v : m.frameVerts[std::size_t(f)]) {
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), z0 = std::min(z0, v.z);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y), z1 = std::max(z1, v.z);
            square = std::max(square, Dot(v.Pos(), v.Pos()));
        }
    min = {x0, y0, z0};
    max = {x1, y1, z1};
}

void PutGroupHead(quake::ByteWriter& w, const KeptGroup& g) {
    w.I32(1);
    w.I32(g.count);
}

// The skin tables of a model the format can hold; false when it cannot be written.
bool PlanMdl(const TCompleteModel& m, MdlSkinMapping& map) {
    if (!ConsistentForExport(m))
        return false;
    for (int i = 0; i < m.num_skins; ++i)
        if (m.skinPixels[std::size_t(i)].size() !=
            std::size_t(m.skinwidth) * std::size_t(m.skinheight))
            return false;
    if (!KeptSkinTable(m, map))
        map = MapMdlSkin(m);
    // Our own reader must be able to open the file again: its seam copies count too.
    const auto seams = std::count_if(map.verts.begin(), map.verts.end(),
                                     [](const auto& v) { return v.onseam != 0; });
    return map.verts.size() + std::size_t(seams) <= std::size_t(MaxSkinVertices);
}

// The file of a model PlanMdl accepted, piece by piece into `sink`.
void EmitMdl(const TCompleteModel& m, const MdlSkinMapping& map, ProgressDisplay* progress,
             quake::ByteSink& sink) {
    // What was read from an MDL file and still holds is written back as it was.
    const TKeptFields& k = m.keptFields;
    const bool fromMdl = k.ident == IdentIDPO;
    const KeptFrameChecks kept = CheckKeptFrames(m);
    const bool positionsKept = fromMdl && kept.allPositions;
    const bool skinGroups = fromMdl && KeptSkinGroupsHold(m);
    const bool frameGroups = fromMdl && KeptFrameGroupsHold(m);

    // One scale for the whole animation. The origin field holds the minimum corner, which the
    // game adds back, so the model keeps its place.
    QuantisationBox box;
    double radius = k.radius;
    if (positionsKept) {
        box = ModelBox(m, true);
    } else {
        // The square root rises with its argument: the largest length is the root of the
        // largest square.
        Vector3 min, max;
        double square = 0;
        BoundsAndLargestSquare(m, min, max, square);
        box = BoxOfBounds(min, max);
        radius = std::sqrt(square);
    }

    // Every size is known, so the whole file is set aside at once.
    const std::size_t image = std::size_t(m.skinwidth) * std::size_t(m.skinheight);
    const std::size_t frameSize = 8 + 16 + 4 * map.verts.size();
    auto entriesSize = [](const std::vector<KeptGroup>& groups, std::size_t member,
                          std::size_t groupHead) {
        std::size_t n = 0;
        for (const KeptGroup& g : groups)
            n += g.count == 0
                     ? 4 + member
                     : 8 + groupHead + 4 * g.intervals.size() + std::size_t(g.count) * member;
        return n;
    };
    const std::size_t fileSize = MdlHeaderSize +
                                 (skinGroups ? entriesSize(k.skinGroups, image, 0)
                                             : std::size_t(m.num_skins) * (4 + image)) +
                                 12 * map.verts.size() + 16 * m.tris.size() +
                                 (frameGroups ? entriesSize(k.frameGroups, frameSize, 8)
                                              : std::size_t(m.num_frames) * (4 + frameSize));

    sink.Expect(fileSize);
    quake::ByteWriter w; // each piece, before it goes to the sink
    w.I32(IdentIDPO);
    w.I32(MdlVersion);
    for (float scale : box.scale)
        w.F32(scale);
    for (float origin : box.origin)
        w.F32(origin);
    w.F32(float(radius));
    for (int a = 0; a < 3; ++a)
        w.F32(fromMdl ? k.eye[std::size_t(a)] : 0.0f);
    w.I32(skinGroups ? int32_t(k.skinGroups.size()) : m.num_skins);
    w.I32(m.skinwidth);
    w.I32(m.skinheight);
    w.I32(int32_t(map.verts.size()));
    w.I32(m.num_tris);
    w.I32(frameGroups ? int32_t(k.frameGroups.size()) : m.num_frames);
    w.I32(fromMdl ? k.synctype : 0);
    w.I32(fromMdl ? k.flags : 0);
    w.F32(fromMdl ? k.size : 0.0f);

    auto putSkin = [&](int i) {
        const auto& pixels = m.skinPixels[std::size_t(i)];
        w.Bytes(pixels.data(), pixels.size());
    };
    if (skinGroups) {
        int next = 0;
        for (const KeptGroup& g : k.skinGroups) {
            if (g.count == 0) {
                w.I32(0);
                putSkin(next++);
                continue;
            }
            PutGroupHead(w, g);
            for (float t : g.intervals)
                w.F32(t);
            for (int i = 0; i < g.count; ++i)
                putSkin(next++);
        }
    } else {
        for (int i = 0; i < m.num_skins; ++i) {
            w.I32(0);
            putSkin(i);
        }
    }
    for (const auto& v : map.verts) {
        w.I32(v.onseam);
        w.I32(v.s);
        w.I32(v.t);
    }
    for (std::size_t i = 0; i < m.tris.size(); ++i) {
        w.I32(map.facesfront[i]);
        for (int c = 0; c < 3; ++c)
            w.I32(map.corners[i * 3 + std::size_t(c)]);
    }

    sink.Take(w);

    if (progress)
        progress->SetRange(100);
    // The file's own normal indices where they still hold; computed only for the other frames.
    const auto allNormals = ModelNormalIndices(m, &kept.normals);
    std::vector<uint8_t> packed(std::size_t(m.num_xyz) * 3);
    std::vector<uint8_t> frame(frameSize);
    // Frame f, bounding bytes first, into `frame`; returns those bytes.
    auto putFrame = [&](int f) {
        if (progress) {
            progress->SetLabel(std::string(m.FrameName(f)));
            progress->SetPosition(int(int64_t(f) * 100 / m.num_frames));
        }
        const auto& verts = m.frameVerts[std::size_t(f)];
        const std::vector<uint8_t>& normals = kept.normals[std::size_t(f)]
                                                  ? k.frames[std::size_t(f)].normals
                                                  : allNormals[std::size_t(f)];
        std::array<uint8_t, 8> bounds = QuantiseFrame(verts, box, packed.data());
        if (positionsKept)
            bounds = k.frames[std::size_t(f)].bounds;
        uint8_t* o = frame.data();
        std::memcpy(o, bounds.data(), 8);
        std::memcpy(o + 8, m.frames[std::size_t(f)].name, 16);
        // Seam copies repeat their vertex's bytes.
        const uint8_t* in = packed.data();
        const uint8_t* index = normals.data();
        const MdlSkinMapping::Vertex* v = map.verts.data();
        for (uint8_t *out = o + 24, *end = frame.data() + frame.size(); out != end; out += 4, ++v) {
            const auto src = std::size_t(v->source);
            out[0] = in[src * 3];
            out[1] = in[src * 3 + 1];
            out[2] = in[src * 3 + 2];
            out[3] = index[src];
        }
        return bounds;
    };
    if (frameGroups) {
        int next = 0;
        for (const KeptGroup& g : k.frameGroups) {
            if (g.count == 0) {
                w.I32(0);
                sink.Take(w);
                putFrame(next++);
                sink.Put(frame.data(), frame.size());
                continue;
            }
            PutGroupHead(w, g);
            // The group's bounds come before its frames: set once they are written.
            const std::size_t boundsAt = w.bytes.size();
            w.Bytes(g.bounds.data(), 8);
            for (float t : g.intervals)
                w.F32(t);
            std::array<uint8_t, 8> bounds = {255, 255, 255, 0, 0, 0, 0, 0};
            for (int i = 0; i < g.count; ++i) {
                const std::array<uint8_t, 8> b = putFrame(next++);
                w.Bytes(frame.data(), frame.size());
                for (std::size_t a = 0; a < 3; ++a) {
                    bounds[a] = std::min(bounds[a], b[a]);
                    bounds[4 + a] = std::max(bounds[4 + a], b[4 + a]);
                }
            }
            if (!positionsKept)
                std::memcpy(w.bytes.data() + boundsAt, bounds.data(), 8);
            sink.Take(w);
        }
    } else {
        for (int f = 0; f < m.num_frames; ++f) {
            w.I32(0);
            sink.Take(w);
            putFrame(f);
            sink.Put(frame.data(), frame.size());
        }
    }
}

} // namespace

std::vector<uint8_t> EncodeMdl(const TCompleteModel& m, ProgressDisplay* progress) {
    MdlSkinMapping map;
    std::vector<uint8_t> bytes;
    if (!PlanMdl(m, map))
        return bytes;
    quake::ByteSink sink(bytes);
    EmitMdl(m, map, progress, sink);
    return bytes;
}

FileResult WriteMdlFile(const TCompleteModel& model, const std::filesystem::path& file,
                        const ModelFileContext&) {
    return WriteMdl(model, file, nullptr);
}

FileResult WriteMdl(const TCompleteModel& model, const std::filesystem::path& file,
                    ProgressDisplay* progress) {
    // Encoded straight into the file: a large model's file is never held whole.
    MdlSkinMapping map;
    std::error_code reason;
    const bool written =
        PlanMdl(model, map) &&
        quake::WriteStreamed(
            file, [&](quake::ByteSink& sink) { EmitMdl(model, map, progress, sink); }, reason);
    if (!written)
        return FileResult::SystemError(reason, "Could not write file: " + file.string());
    return FileResult::Success();
}

} // namespace velmora
