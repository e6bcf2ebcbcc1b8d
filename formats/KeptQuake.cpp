/*
 * Collects what an MD2 or MDL file holds beyond the model, and later decides which of it still
 * applies. Reading first stores fingerprints of the triangles, the mapping and the frame positions
 * beside the raw fields, and a failure on the way drops everything kept. Once the model may have
 * been edited, the Hold functions work the fingerprints out again and compare, so an edit does not
 * have to report what it changed. Skin and frame groups have no fingerprint of their own and are
 * judged by member counts and, for frames, by order. The text functions at the end describe the
 * MDL fields for people.
 */
#include "formats/KeptQuake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/QuakeIo.h"

namespace velmora {

namespace {

// The positions fingerprints of frames 0 .. count - 1.
std::vector<uint64_t> FramePrints(const TCompleteModel& m, std::size_t count) {
    // Pointers are gathered so that the vertex lists are not copied. The caller must make sure
    // that frameVerts has at least `count` entries.
    std::vector<const std::vector<ModelVertex>*> frames(count);
    for (std::size_t f = 0; f < count; ++f)
        frames[f] = &m.frameVerts[f];
    std::vector<uint64_t> prints(count);
    PositionsPrints(frames, prints);
    return prints;
}

// Sizes keptFields.frames to the model's frame count, which the callers rely on when they fill in
// the frames by index afterwards. Without `positions` the fingerprints are stored as 0.
void KeepPrints(TCompleteModel& m, bool positions) {
    m.keptFields.topology = TopologyPrint(m.num_xyz, m.tris);
    m.keptFields.mapping = MappingPrint(m.tris, m.skinVerts);
    const auto frames = std::size_t(std::max(m.num_frames, 0));
    m.keptFields.frames.resize(frames);
    const std::vector<uint64_t> prints =
        positions ? FramePrints(m, frames) : std::vector<uint64_t>(frames, 0);
    for (std::size_t f = 0; f < frames; ++f) {
        KeptFrame& k = m.keptFields.frames[f];
        k.positions = prints[f];
        std::memcpy(k.name.data(), m.frames[f].name, 16);
    }
}

// A template, like the two below, so that the same code serves a ByteReader over memory and a
// FileWindow over the file.
template <class Reader> void Bounds(Reader& r, std::array<uint8_t, 8>& b) { r.Bytes(b.data(), 8); }

// The normal index bytes of `count` packed vertices (three position bytes, then the index);
// without `keep` they are only passed over.
template <class Reader>
void TakeNormals(Reader& r, std::size_t count, bool keep, std::vector<uint8_t>& out) {
    if (!keep) {
        r.Skip(4 * count);
        return;
    }
    // Each packed vertex takes 4 bytes with the index last, so the index of vertex 2 is byte 11.
    const uint8_t* packed = r.Take(4 * count);
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = packed[4 * i + 3];
}

} // namespace

// KeepPrints has to run after Clear and before the loop, because it creates the frame records that
// the loop fills. A frame that is missing or too short clears everything, so the fields are never
// kept for only some of the frames.
void KeepMd2Fields(const uint8_t* glCommands,
                   const std::function<const uint8_t*(int frame)>& frameBytes, TCompleteModel& m,
                   bool positions) {
    TKeptFields& k = m.keptFields;
    k.Clear();
    KeepPrints(m, positions);
    try {
        for (int f = 0; f < m.num_frames; ++f) {
            const uint8_t* bytes = frameBytes(f);
            if (!bytes) {
                k.Clear();
                return;
            }
            quake::ByteReader r(bytes, std::size_t(m.framesize));
            KeptFrame& kf = k.frames[std::size_t(f)];
            for (float& s : kf.scale)
                s = r.F32();
            for (float& o : kf.origin)
                o = r.F32();
            // The 16 bytes passed over are the frame's name, which KeepPrints has already taken
            // from the model.
            r.Skip(16);
            TakeNormals(r, std::size_t(m.num_xyz), positions, kf.normals);
        }
    } catch (const quake::Truncated&) {
        k.Clear();
        return;
    }
    if (glCommands && m.num_glcmds > 0) {
        // The words are kept as bit patterns. GL commands mix integers with floats, and both
        // survive unchanged as int32_t.
        k.glCommands.resize(std::size_t(m.num_glcmds));
        for (std::size_t i = 0; i < k.glCommands.size(); ++i)
            k.glCommands[i] = int32_t(quake::LoadU32(glCommands + 4 * i));
    }
    // The ident is set only after everything has been read; KeptMdlLines later uses it to tell an
    // MDL source from others.
    k.ident = IdentIDP2;
}

namespace {

// The MDL frame entries, from a reader over the file or a window of it.
template <class Reader>
void KeepFrameEntries(Reader& r, int32_t entries, std::size_t vertices, bool positions,
                      TKeptFields& k) {
    // Counts single frames across all entries, since the model holds them as one flat list. With
    // the entries single, group of 3, single, the group's members are frames 1 to 3 and the last
    // entry is frame 4.
    std::size_t frame = 0;
    auto simple = [&] {
        // at() throws when the entries hold more frames than the model has; KeepMdlFields catches
        // that and keeps nothing.
        KeptFrame& kf = k.frames.at(frame++);
        Bounds(r, kf.bounds);
        r.Skip(16);
        TakeNormals(r, vertices, positions, kf.normals);
    };
    for (int e = 0; e < entries; ++e) {
        KeptGroup g;
        if (r.I32() != 0) {
            g.count = r.I32();
            Bounds(r, g.bounds);
            // A negative count becomes a huge size here, and resize throws instead of the loop
            // running on a bad count.
            g.intervals.resize(std::size_t(g.count));
            for (float& t : g.intervals)
                t = r.F32();
            for (int i = 0; i < g.count; ++i)
                simple();
        } else {
            simple();
        }
        // A single frame also adds an entry, with no intervals, so that frameGroups mirrors the
        // file's entries one for one.
        k.frameGroups.push_back(std::move(g));
    }
}

} // namespace

// Walks the file in its stored order, since the position of each table follows from the sizes of
// those before it. The caller must have checked the file already; the catch is for whatever still
// does not fit.
void KeepMdlFields(const uint8_t* data, std::size_t size, TCompleteModel& m, bool positions,
                   quake::FileWindow* frames) {
    TKeptFields& k = m.keptFields;
    k.Clear();
    KeepPrints(m, positions);
    try {
        quake::ByteReader r(data, size);
        // Passes over the ident and the version, 4 bytes each.
        r.Seek(8);
        for (float& s : k.scale)
            s = r.F32();
        for (float& o : k.origin)
            o = r.F32();
        k.radius = r.F32();
        for (float& e : k.eye)
            e = r.F32();
        const int32_t numskins = r.I32();
        // Declarators in one declaration are evaluated from left to right, so these reads follow
        // the order of the header.
        const int32_t width = r.I32(), height = r.I32();
        const int32_t numverts = r.I32(), numtris = r.I32(), numframes = r.I32();
        k.synctype = r.I32();
        k.flags = r.I32();
        k.size = r.F32();
        const std::size_t image = std::size_t(width) * std::size_t(height);
        for (int e = 0; e < numskins; ++e) {
            KeptGroup g;
            if (r.I32() != 0) {
                g.count = r.I32();
                g.intervals.resize(std::size_t(g.count));
                for (float& t : g.intervals)
                    t = r.F32();
            }
            // A single skin has one image and a group has `count` of them, after its intervals.
            // With 64 x 32 pixels, a group of 3 passes over 6144 bytes.
            r.Skip(image * std::size_t(std::max(g.count, 1)));
            k.skinGroups.push_back(std::move(g));
        }
        k.mdlVerts.resize(std::size_t(numverts));
        for (KeptMdlVertex& v : k.mdlVerts) {
            v.onseam = r.I32();
            v.s = r.I32();
            v.t = r.I32();
        }
        k.mdlTris.resize(std::size_t(numtris));
        for (KeptMdlTriangle& t : k.mdlTris) {
            t.facesfront = r.I32();
            for (int32_t& v : t.vert)
                v = r.I32();
        }
        if (frames) {
            // The reader stands just past the triangles, where the frames begin, so the window is
            // moved to the same offset.
            frames->Seek(r.Pos());
            KeepFrameEntries(*frames, numframes, std::size_t(numverts), positions, k);
        } else {
            KeepFrameEntries(r, numframes, std::size_t(numverts), positions, k);
        }
    } catch (...) {
        k.Clear();
        return;
    }
    k.ident = IdentIDPO;
}

// Frames are matched by index, so adding or removing one makes this false for all of them. The
// cheap size tests come first and spare the fingerprint. Frames read without positions have no
// normals and therefore fail the size test in a model that has vertices.
bool KeptFrameHolds(const TCompleteModel& m, int f) {
    const TKeptFields& k = m.keptFields;
    if (k.Empty() || f < 0 || f >= m.num_frames || k.frames.size() != std::size_t(m.num_frames))
        return false;
    const KeptFrame& kf = k.frames[std::size_t(f)];
    return kf.normals.size() == std::size_t(m.num_xyz) &&
           kf.positions == PositionsPrint(m.frameVerts[std::size_t(f)]);
}

bool KeptNormalsHold(const TCompleteModel& m, int f) {
    return KeptFrameHolds(m, f) && m.keptFields.topology == TopologyPrint(m.num_xyz, m.tris);
}

std::vector<uint8_t> KeptNormalFrames(const TCompleteModel& m) {
    // Sized by the model and not by what was kept, so a caller may index it by frame even when
    // nothing holds.
    std::vector<uint8_t> holds(std::size_t(std::max(m.num_frames, 0)), 0);
    if (m.keptFields.Empty() || m.keptFields.topology != TopologyPrint(m.num_xyz, m.tris))
        return holds;
    for (int f = 0; f < m.num_frames; ++f)
        holds[std::size_t(f)] = KeptFrameHolds(m, f) ? 1 : 0;
    return holds;
}

bool KeptPositionsHold(const TCompleteModel& m) {
    // A model without frames gives false, and CheckKeptFrames starts allPositions the same way.
    if (m.keptFields.Empty() || m.num_frames == 0)
        return false;
    for (int f = 0; f < m.num_frames; ++f)
        if (!KeptFrameHolds(m, f))
            return false;
    return true;
}

KeptFrameChecks CheckKeptFrames(const TCompleteModel& m) {
    KeptFrameChecks c;
    const auto frames = std::size_t(std::max(m.num_frames, 0));
    c.positions.assign(frames, 0);
    c.normals.assign(frames, 0);
    if (m.keptFields.Empty())
        return c;
    const bool topology = m.keptFields.topology == TopologyPrint(m.num_xyz, m.tris);
    c.allPositions = frames > 0;
    // KeptFrameHolds frame by frame, the fingerprints worked out together.
    const TKeptFields& k = m.keptFields;
    // Both sizes are tested before FramePrints, which takes the address of each frame's vertices.
    // When this is false `prints` stays empty, and the loop below stops at framesKept before it
    // would index it.
    const bool framesKept = k.frames.size() == frames && frames <= m.frameVerts.size();
    const std::vector<uint64_t> prints =
        framesKept ? FramePrints(m, frames) : std::vector<uint64_t>{};
    for (std::size_t f = 0; f < frames; ++f) {
        const bool holds = framesKept && k.frames[f].normals.size() == std::size_t(m.num_xyz) &&
                           k.frames[f].positions == prints[f];
        c.positions[f] = holds ? 1 : 0;
        c.normals[f] = holds && topology ? 1 : 0;
        c.allPositions = c.allPositions && holds;
    }
    return c;
}

bool KeptMappingHolds(const TCompleteModel& m) {
    return !m.keptFields.Empty() && m.keptFields.mapping == MappingPrint(m.tris, m.skinVerts);
}

// A frame fails only when both its name and its positions differ, so renaming a frame or moving
// its vertices alone does not count as a change of order. Swapping two frames that differ in both
// does. The name is compared first, so the fingerprint is worked out only for renamed frames.
bool KeptFrameOrderHolds(const TCompleteModel& m) {
    const TKeptFields& k = m.keptFields;
    if (k.Empty() || k.frames.size() != std::size_t(m.num_frames))
        return false;
    for (int f = 0; f < m.num_frames; ++f) {
        const KeptFrame& kf = k.frames[std::size_t(f)];
        if (std::memcmp(kf.name.data(), m.frames[std::size_t(f)].name, 16) != 0 &&
            kf.positions != PositionsPrint(m.frameVerts[std::size_t(f)]))
            return false;
    }
    return true;
}

namespace {
// The number of skins or frames that the entries stand for, a single counting as one: counts of 0,
// 3 and 0 give 5. Count and intervals can disagree, for instance in a block loaded from a project,
// and -1 then makes the comparison with the model's count fail.
int64_t Members(const std::vector<KeptGroup>& groups) {
    int64_t n = 0;
    for (const KeptGroup& g : groups) {
        if (g.count < 0 || g.intervals.size() != std::size_t(g.count))
            return -1;
        n += std::max(g.count, 1);
    }
    return n;
}
} // namespace

// Only the number of skins is compared, so replacing an image keeps the groups. An MD2 source has
// no skin entries and gives false.
bool KeptSkinGroupsHold(const TCompleteModel& m) {
    return !m.keptFields.Empty() && !m.keptFields.skinGroups.empty() &&
           Members(m.keptFields.skinGroups) == m.num_skins;
}

// The order matters as well as the number, because a group names its members only by their place
// in the list.
bool KeptFrameGroupsHold(const TCompleteModel& m) {
    return KeptFrameOrderHolds(m) && !m.keptFields.frameGroups.empty() &&
           Members(m.keptFields.frameGroups) == m.num_frames;
}

namespace {

// %g drops trailing zeros and rounds to six significant digits, so an interval of 0.1f reads
// "0.1".
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// `index` and `first` count from 0 and are printed from 1: index 1, first 1 and a count of 3 give
// "entry 2: group of 3 (frames 2-4)".
std::string GroupLine(const char* what, std::size_t index, int first, const KeptGroup& g) {
    std::string line = std::string("  ") + what + " entry " + std::to_string(index + 1) + ": ";
    if (g.count == 0)
        return line + "single, " + what + " " + std::to_string(first + 1);
    line += "group of " + std::to_string(g.count) + " (" + what + "s " + std::to_string(first + 1) +
            "-" + std::to_string(first + g.count) + "), intervals";
    for (float t : g.intervals)
        line += " " + Number(t);
    return line;
}

} // namespace

// The names are in bit order from bit 0, so 9 (bits 0 and 3) gives "rocket trail, rotate". Bits
// above the eighth are reported together, once.
std::string MdlFlagNames(int32_t flags) {
    static const char* const names[] = {"rocket trail", "grenade smoke", "blood",
                                        "rotate",       "green trail",   "blood trail",
                                        "orange trail", "purple trail"};
    std::string out;
    for (int bit = 0; bit < 8; ++bit)
        if (flags & (1 << bit))
            out += (out.empty() ? "" : ", ") + std::string(names[bit]);
    if (flags & ~0xFF)
        out += (out.empty() ? "" : ", ") + std::string("other bits");
    return out.empty() ? "none" : out;
}

std::vector<std::string> KeptMdlLines(const TCompleteModel& m) {
    const TKeptFields& k = m.keptFields;
    if (k.ident != IdentIDPO)
        return {};
    std::vector<std::string> lines = {
        " ",
        "MDL Flags: " + std::to_string(k.flags) + " (" + MdlFlagNames(k.flags) + ")",
        "Sync Type: " + std::to_string(k.synctype) + (k.synctype == 1 ? " (random)" : " (sync)"),
        "Eye Position: " + Number(k.eye[0]) + " " + Number(k.eye[1]) + " " + Number(k.eye[2]),
        "Size: " + Number(k.size),
    };
    const bool skins = KeptSkinGroupsHold(m), frames = KeptFrameGroupsHold(m);
    lines.push_back("Skin Entries: " + std::to_string(k.skinGroups.size()) +
                    (skins ? "" : " (no longer match: written as single skins)"));
    // The index of the entry's first skin. It advances by at least 1, the same rule as in Members,
    // because a single has a count of 0 but still takes up one skin.
    int first = 0;
    for (std::size_t i = 0; i < k.skinGroups.size(); ++i) {
        lines.push_back(GroupLine("skin", i, first, k.skinGroups[i]));
        first += std::max(k.skinGroups[i].count, 1);
    }
    lines.push_back("Frame Entries: " + std::to_string(k.frameGroups.size()) +
                    (frames ? "" : " (no longer match: written as single frames)"));
    first = 0;
    for (std::size_t i = 0; i < k.frameGroups.size(); ++i) {
        lines.push_back(GroupLine("frame", i, first, k.frameGroups[i]));
        first += std::max(k.frameGroups[i].count, 1);
    }
    return lines;
}

} // namespace velmora
