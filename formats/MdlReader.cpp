#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "formats/KeptQuake.h"
#include "formats/Mdl.h"
#include "formats/QuakeIo.h"

namespace velmora {

namespace {

constexpr const char* NotMdl = "Error, not an MDL File";
constexpr const char* TooManySkins = "Too Many Skins to load. File Open aborted.";
constexpr const char* TooManyFrames = "Too Many Frames to load. File Open aborted.";
constexpr std::size_t SimpleFrameHead = 24; // bounding minimum, maximum, name

struct MdlHeader {
    int32_t ident = 0, version = 0;
    float scale[3] = {}, origin[3] = {}, radius = 0;
    int32_t numskins = 0, skinwidth = 0, skinheight = 0, numverts = 0, numtris = 0, numframes = 0;
};

// Where everything lies, found by one walk over the file before anything is allocated.
struct MdlLayout {
    std::vector<std::size_t> skins; // offset of each skin image
    std::size_t skinVerts = 0;
    std::size_t tris = 0;
    std::vector<std::size_t> frames; // offset of each simple frame
    int32_t seamCount = 0;
};

MdlHeader ReadHeader(quake::ByteReader& r) {
    MdlHeader h;
    h.ident = r.I32();
    h.version = r.I32();
    for (float& s : h.scale)
        s = r.F32();
    for (float& o : h.origin)
        o = r.F32();
    h.radius = r.F32();
    r.Skip(12); // eye position
    h.numskins = r.I32();
    h.skinwidth = r.I32();
    h.skinheight = r.I32();
    h.numverts = r.I32();
    h.numtris = r.I32();
    h.numframes = r.I32();
    r.Skip(12); // sync type, flags, size
    return h;
}

using quake::Fault;
using quake::Str;

Fault Bad(std::string detail) { return {NotMdl, std::move(detail)}; }

Fault CheckHeader(const MdlHeader& h) {
    if (h.ident != IdentIDPO || h.version != MdlVersion)
        return Bad("the file does not start with IDPO, version 6");
    if (h.numskins >= MaxSkins + 1)
        return {TooManySkins, Str(h.numskins) + " skins"};
    if (h.numframes >= MaxFrames + 1)
        return {TooManyFrames, Str(h.numframes) + " frames"};
    if (h.numskins < 0 || h.numframes < 0 || h.numverts < 0 || h.numverts > MaxVertices ||
        h.numtris < 0 || h.numtris > MaxTriangles)
        return Bad("a count is out of range: " + Str(h.numskins) + " skins, " + Str(h.numverts) +
                   " vertices, " + Str(h.numtris) + " triangles, " + Str(h.numframes) + " frames");
    const int minSkinSize = h.numskins > 0 ? 1 : 0;
    if (h.skinwidth < minSkinSize || h.skinwidth > MaxSkinSize || h.skinheight < minSkinSize ||
        h.skinheight > MaxSkinSize)
        return Bad("the skin size " + Str(h.skinwidth) + " x " + Str(h.skinheight) +
                   " is out of range");
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(h.scale[k]) || !std::isfinite(h.origin[k]) ||
            !std::isfinite(h.origin[k] + h.scale[k] * 255.0f))
            return Bad("the scale or origin is not a finite number");
    if (!std::isfinite(h.radius))
        return Bad("the bounding radius is not a finite number");
    return {};
}

// The most bytes a file with this header can use; anything after that is ignored unread.
uint64_t LargestFile(const MdlHeader& h) {
    const uint64_t image = uint64_t(h.skinwidth) * uint64_t(h.skinheight);
    const uint64_t frame = SimpleFrameHead + 4 * uint64_t(h.numverts);
    return MdlHeaderSize + MaxSkins * (12 + image) + 12 * uint64_t(h.numverts) +
           16 * uint64_t(h.numtris) + MaxFrames * (20 + frame);
}

// The skins, skin vertices and triangles, up to where the frames begin.
Fault WalkHead(quake::ByteReader& r, const MdlHeader& h, MdlLayout& l) {
    const std::size_t image = std::size_t(h.skinwidth) * std::size_t(h.skinheight);
    for (int e = 0; e < h.numskins; ++e) {
        if (r.I32() == 0) {
            if (l.skins.size() + 1 >= MaxSkins + 1)
                return {TooManySkins, "more than 32 skin images"};
            l.skins.push_back(r.Pos());
            r.Skip(image);
            continue;
        }
        // Any other type is a group, as the game reads it.
        const int32_t n = r.I32();
        if (n < 1)
            return Bad("skin " + Str(e) + " is a group of " + Str(n) + " images");
        if (l.skins.size() + std::size_t(n) >= MaxSkins + 1)
            return {TooManySkins, "more than 32 skin images"};
        r.Skip(4 * std::size_t(n));
        for (int i = 0; i < n; ++i) {
            l.skins.push_back(r.Pos());
            r.Skip(image);
        }
    }

    l.skinVerts = r.Pos();
    for (int i = 0; i < h.numverts; ++i) {
        if (r.I32() != 0)
            ++l.seamCount;
        r.Skip(8);
    }
    if (int64_t(h.numverts) + l.seamCount > MaxSkinVertices)
        return Bad(Str(h.numverts) + " vertices and " + Str(l.seamCount) +
                   " on the seam need more than 32767 skin vertices");

    l.tris = r.Pos();
    for (int i = 0; i < h.numtris; ++i) {
        r.Skip(4);
        for (int k = 0; k < 3; ++k) {
            const int32_t v = r.I32();
            if (v < 0 || v >= h.numverts)
                return Bad("triangle " + Str(i) + " names vertex " + Str(v) + " of " +
                           Str(h.numverts));
        }
    }

    return {};
}

// The frame entries, from a reader over the file or a window of it.
template <class Reader> Fault WalkFrames(Reader& r, const MdlHeader& h, MdlLayout& l) {
    const std::size_t frame = SimpleFrameHead + 4 * std::size_t(h.numverts);
    for (int e = 0; e < h.numframes; ++e) {
        if (r.I32() == 0) {
            if (l.frames.size() + 1 > MaxFrames)
                return {TooManyFrames, "more than 2048 frames"};
            l.frames.push_back(std::size_t(r.Pos()));
            r.Skip(frame);
            continue;
        }
        const int32_t n = r.I32();
        if (n < 1)
            return Bad("frame " + Str(e) + " is a group of " + Str(n) + " frames");
        if (l.frames.size() + std::size_t(n) > MaxFrames)
            return {TooManyFrames, "more than 2048 frames"};
        r.Skip(8 + 4 * std::size_t(n)); // the group's bounds and intervals
        for (int i = 0; i < n; ++i) {
            l.frames.push_back(std::size_t(r.Pos()));
            r.Skip(frame);
        }
    }
    return {};
}

float SkinCoord(int32_t value, int32_t size) {
    return (value < 0 || value > size) ? 0.0f : float(value);
}

// The model but its frames from a walked file.
void FillHead(quake::ByteReader& r, const MdlHeader& h, const MdlLayout& l, TCompleteModel& m) {
    const std::size_t image = std::size_t(h.skinwidth) * std::size_t(h.skinheight);
    for (std::size_t i = 0; i < l.skins.size(); ++i) {
        r.Seek(l.skins[i]);
        const uint8_t* pixels = r.Here();
        r.Skip(image);
        m.skinPixels[i].assign(pixels, pixels + image);
    }

    // Vertex i keeps skin vertex i; each seam vertex also gets one past the vertices, moved by
    // half the skin width, for the back-facing triangles.
    std::vector<int32_t> seamCopy(std::size_t(h.numverts), -1);
    r.Seek(l.skinVerts);
    int32_t next = h.numverts;
    const int32_t half = h.skinwidth / 2;
    for (int i = 0; i < h.numverts; ++i) {
        const bool onseam = r.I32() != 0;
        const float s = SkinCoord(r.I32(), h.skinwidth);
        const float t = SkinCoord(r.I32(), h.skinheight);
        m.skinVerts[std::size_t(i)] = {s, t, 0, {0, 0, 0}};
        if (onseam) {
            seamCopy[std::size_t(i)] = next;
            m.skinVerts[std::size_t(next++)] = {float(half + int32_t(s)), t, 0, {0, 0, 0}};
        }
    }

    r.Seek(l.tris);
    for (ModelTriangle& t : m.tris) {
        const bool front = r.I32() != 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = r.I32();
            t.vert[k] = int16_t(v);
            const int32_t copy = seamCopy[std::size_t(v)];
            t.st[k] = int16_t(!front && copy >= 0 ? copy : v);
        }
        t.selected = 0;
        t.visible = 1;
        t.skinSelected = 0;
    }
}

// The frames of a walked file; without `positions` they give only their names.
template <class Reader>
void FillFrames(Reader& r, const MdlHeader& h, const MdlLayout& l, TCompleteModel& m,
                bool positions) {
    for (std::size_t f = 0; f < l.frames.size(); ++f) {
        r.Seek(l.frames[f]);
        r.Skip(8);
        r.Bytes(m.frames[f].name, 16);
        if (!positions)
            continue;
        auto& verts = m.frameVerts[f];
        const uint8_t* packed = r.Take(4 * std::size_t(h.numverts));
        verts.resize(std::size_t(h.numverts));
        const float s0 = h.scale[0], s1 = h.scale[1], s2 = h.scale[2];
        const float o0 = h.origin[0], o1 = h.origin[1], o2 = h.origin[2];
        for (ModelVertex& v : verts) {
            v.x = float(packed[0]) * s0 + o0;
            v.y = float(packed[1]) * s1 + o1;
            v.z = float(packed[2]) * s2 + o2;
            packed += 4;
        }
    }
}

} // namespace

namespace {

// The reader over the first `size` bytes of the file; the frames are read from there too, or
// from `frames` when given (then `size` ends where they begin). `owned`, when given, holds the
// bytes and is released once they are read.
FileResult ReadMdlImage(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                        quake::FileBytes* owned, bool positions = true,
                        quake::FileWindow* frames = nullptr) {
    if (size < std::size_t(MdlHeaderSize))
        return FileResult::Malformed(NotMdl, "the file has " + Str(int64_t(size)) +
                                                 " bytes, less than an MDL header");
    MdlHeader h;
    {
        quake::ByteReader header(data, size);
        h = ReadHeader(header);
    }
    if (Fault fault = CheckHeader(h))
        return FileResult::Malformed(fault.message, std::move(fault.detail));

    auto scratch = std::make_unique<TCompleteModel>();
    try {
        quake::ByteReader r(data, size);
        r.Seek(MdlHeaderSize);
        MdlLayout layout;
        Fault fault = WalkHead(r, h, layout);
        if (!fault && frames)
            frames->Seek(r.Pos());
        if (!fault)
            fault = frames ? WalkFrames(*frames, h, layout) : WalkFrames(r, h, layout);
        if (fault)
            return FileResult::Malformed(fault.message, std::move(fault.detail));

        scratch->ident = IdentIDPO;
        scratch->version = MdlVersion;
        scratch->skinwidth = h.skinwidth;
        scratch->skinheight = h.skinheight;
        scratch->num_skins = int32_t(layout.skins.size());
        scratch->num_xyz = h.numverts;
        scratch->num_st = h.numverts + layout.seamCount;
        scratch->num_tris = h.numtris;
        scratch->num_frames = int32_t(layout.frames.size());
        ReserveForRead(*scratch, positions);
        FillHead(r, h, layout, *scratch);
        if (frames)
            FillFrames(*frames, h, layout, *scratch, positions);
        else
            FillFrames(r, h, layout, *scratch, positions);
        KeepMdlFields(data, size, *scratch, positions, frames);
    } catch (const quake::Truncated&) {
        return FileResult::Malformed(NotMdl, "the file ends early");
    }
    // A file that could not be read again while its fields were kept.
    if (frames && frames->Failed())
        return FileResult::Malformed(NotMdl, "the file ends early");
    if (owned)
        owned->Release();
    TakeLoadedModel(dest, *scratch);
    return FileResult::Success();
}

} // namespace

FileResult ReadMdlData(TCompleteModel& dest, const uint8_t* data, std::size_t size) {
    return ReadMdlImage(dest, data, size, nullptr);
}

namespace {

// Where the frames of a file with this header begin, found from the skin entries' type words
// and group counts with a few small reads; 0 when those are not as a whole read accepts them
// (that read then says what is wrong).
uint64_t FramesStart(ReadOnlyFile& in, const MdlHeader& h) {
    const uint64_t image = uint64_t(h.skinwidth) * uint64_t(h.skinheight);
    uint64_t at = MdlHeaderSize;
    int64_t images = 0;
    uint8_t word[4];
    for (int e = 0; e < h.numskins; ++e) {
        if (!in.ReadAt(at, word, 4))
            return 0;
        if (quake::LoadU32(word) == 0) {
            ++images;
            at += 4 + image;
        } else {
            if (!in.ReadAt(at + 4, word, 4))
                return 0;
            const auto n = int32_t(quake::LoadU32(word));
            if (n < 1)
                return 0;
            images += n;
            at += 8 + (4 + image) * uint64_t(n);
        }
        if (images > MaxSkins)
            return 0;
    }
    return at + 12 * uint64_t(h.numverts) + 16 * uint64_t(h.numtris);
}

} // namespace

FileResult ReadMdl(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context) {
    return ReadMdl(dest, file, context, quake::StreamWindowBytes, quake::StreamWindowBytes);
}

FileResult ReadMdl(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context, uint64_t streamAbove, std::size_t window) {
    ReadOnlyFile in(file);
    if (!in.IsOpen())
        return FileResult::SystemError(in.Reason());
    quake::FileBytes data;
    if (!quake::ReadFilePrefix(in, MdlHeaderSize, data))
        return in.Reason() ? FileResult::SystemError(in.Reason())
                           : ReadMdlImage(dest, nullptr, 0, nullptr);
    // Only as much as a file with this header can use is read; real files often carry more.
    // The frames, nearly all of a large file, are read a window at a time.
    quake::ByteReader header(data.data.get(), data.size);
    const MdlHeader h = data.size >= std::size_t(MdlHeaderSize) ? ReadHeader(header) : MdlHeader{};
    if (CheckHeader(h))
        return ReadMdlImage(dest, data.data.get(), data.size, &data, context.positions);
    const uint64_t end = std::min<uint64_t>(in.Size(), LargestFile(h));
    const uint64_t start = FramesStart(in, h);
    if (start > 0 && start <= end && end - start > streamAbove) {
        if (!quake::ReadFilePrefix(in, start, data))
            return in.Reason() ? FileResult::SystemError(in.Reason())
                               : FileResult::Malformed(NotMdl, "the file ends early");
        quake::FileWindow frames(in, start, end, window);
        FileResult result =
            ReadMdlImage(dest, data.data.get(), data.size, &data, context.positions, &frames);
        if (!result.ok && in.Reason())
            return FileResult::SystemError(in.Reason());
        return result;
    }
    if (!quake::ReadFilePrefix(in, LargestFile(h), data)) {
        if (in.Reason())
            return FileResult::SystemError(in.Reason());
        return FileResult::Malformed(NotMdl, "the file ends early");
    }
    return ReadMdlImage(dest, data.data.get(), data.size, &data, context.positions);
}

} // namespace velmora
