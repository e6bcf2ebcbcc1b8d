#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "formats/KeptQuake.h"
#include "formats/Md2.h"
#include "formats/Pcx.h"
#include "formats/QuakeIo.h"
#include "formats/SkinPaths.h"

namespace velmora {

namespace {

constexpr const char* NotMd2 = "Error, not an MD2 File";
constexpr const char* TooManySkins = "Too Many Skins to load. File Open aborted.";
constexpr const char* TooManyFrames = "Too Many Frames to load. File Open aborted.";
constexpr int64_t FrameHeadSize = 40;

using quake::Fault;
using quake::Str;

Fault Bad(std::string detail) { return {NotMd2, std::move(detail)}; }

// A section of `size` bytes at `offset` lies inside the file; an empty one may be anywhere.
bool Inside(int64_t offset, int64_t size, int64_t fileSize, int64_t& extent) {
    if (size == 0)
        return true;
    if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset)
        return false;
    extent = std::max(extent, offset + size);
    return true;
}

// The header and the checks that need nothing but the header and the file's size; `extent`
// is how much of the file the sections use.
Fault CheckHeader(const TCompleteModel& m, int64_t fileSize, int64_t& extent) {
    if (m.ident != IdentIDP2 || m.version != Md2Version)
        return Bad("the file does not start with IDP2, version 8");
    if (m.num_skins >= MaxSkins + 1)
        return {TooManySkins, Str(m.num_skins) + " skins"};
    if (m.num_frames >= MaxFrames + 1)
        return {TooManyFrames, Str(m.num_frames) + " frames"};
    if (m.num_skins < 0 || m.num_frames < 0 || m.num_xyz < 0 || m.num_xyz > MaxVertices ||
        m.num_st < 0 || m.num_st > MaxSkinVertices || m.num_tris < 0 || m.num_tris > MaxTriangles)
        return Bad("a count is out of range: " + Str(m.num_skins) + " skins, " + Str(m.num_xyz) +
                   " vertices, " + Str(m.num_st) + " skin vertices, " + Str(m.num_tris) +
                   " triangles, " + Str(m.num_frames) + " frames");
    const int minSkinSize = m.num_skins > 0 ? 1 : 0;
    if (m.skinwidth < minSkinSize || m.skinwidth > MaxSkinSize || m.skinheight < minSkinSize ||
        m.skinheight > MaxSkinSize)
        return Bad("the skin size " + Str(m.skinwidth) + " x " + Str(m.skinheight) +
                   " is out of range");
    const int64_t minFrame = FrameHeadSize + 4 * int64_t(m.num_xyz);
    if (m.num_frames > 0 && m.framesize < minFrame)
        return Bad("the frame size " + Str(m.framesize) + " cannot hold " + Str(m.num_xyz) +
                   " vertices");
    extent = Md2HeaderSize;
    const struct {
        const char* name;
        int64_t offset, size;
    } sections[] = {
        {"skin names", m.ofs_skins, 64 * int64_t(m.num_skins)},
        {"skin vertices", m.ofs_st, 4 * int64_t(m.num_st)},
        {"triangles", m.ofs_tris, 12 * int64_t(m.num_tris)},
        {"frames", m.ofs_frames, int64_t(m.framesize) * m.num_frames},
    };
    for (const auto& section : sections)
        if (!Inside(section.offset, section.size, fileSize, extent))
            return Bad(std::string("the ") + section.name + " (" + Str(section.size) +
                       " bytes at " + Str(section.offset) + ") lie outside the file of " +
                       Str(fileSize) + " bytes");
    return {};
}

void ReadHeader(quake::ByteReader& r, TCompleteModel& m) {
    for (int32_t TCompleteModel::*field : ModelHeaderFields)
        m.*field = r.I32();
}

float SkinCoord(int16_t value, int32_t size) {
    return (value < 0 || value > size) ? 0.0f : float(value);
}

// Where frame f's bytes are: null when they cannot be had (the caller knows why).
using FrameSource = std::function<const uint8_t*(int frame)>;

// Everything but the skin images; the frames come from `frameAt`. Without `positions` the
// frames' vertices are passed over.
Fault ReadSections(quake::ByteReader& r, TCompleteModel& m, const FrameSource& frameAt,
                   bool positions) {
    r.Seek(m.num_skins ? std::size_t(m.ofs_skins) : 0);
    for (int i = 0; i < m.num_skins; ++i)
        r.Bytes(m.skinNames[std::size_t(i)].data(), 64);

    r.Seek(m.num_st ? std::size_t(m.ofs_st) : 0);
    for (auto& sv : m.skinVerts) {
        sv.s = SkinCoord(r.I16(), m.skinwidth);
        sv.t = SkinCoord(r.I16(), m.skinheight);
        sv.selected = 0;
    }

    r.Seek(m.num_tris ? std::size_t(m.ofs_tris) : 0);
    for (std::size_t i = 0; i < m.tris.size(); ++i) {
        ModelTriangle& t = m.tris[i];
        for (auto& v : t.vert) {
            v = r.I16();
            if (v < 0 || v >= m.num_xyz)
                return Bad("triangle " + Str(int64_t(i)) + " names vertex " + Str(v) + " of " +
                           Str(m.num_xyz));
        }
        for (auto& s : t.st) {
            s = r.I16();
            if (s < 0 || s >= m.num_st)
                return Bad("triangle " + Str(int64_t(i)) + " names skin vertex " + Str(s) + " of " +
                           Str(m.num_st));
        }
        t.selected = 0;
        t.visible = 1;
        t.skinSelected = 0;
    }

    for (int f = 0; f < m.num_frames; ++f) {
        const uint8_t* frame = frameAt(f);
        if (!frame)
            throw quake::Truncated{};
        quake::ByteReader fr(frame, std::size_t(m.framesize));
        float scale[3], translate[3];
        for (float& s : scale)
            s = fr.F32();
        for (float& t : translate)
            t = fr.F32();
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(scale[k]) || !std::isfinite(translate[k]) ||
                !std::isfinite(translate[k] + scale[k] * 255.0f))
                return Bad("frame " + Str(f) + " has a scale or translation that is not a " +
                           "finite number");
        fr.Bytes(m.frames[std::size_t(f)].name, 16);
        auto& verts = m.frameVerts[std::size_t(f)];
        const uint8_t* packed = fr.Here();
        fr.Skip(4 * std::size_t(m.num_xyz));
        if (!positions)
            continue;
        // packed[3], the normal index, is derived again when the model is written. Each
        // product and each sum is rounded to float, as the game does it.
        verts.resize(std::size_t(m.num_xyz));
        const float s0 = scale[0], s1 = scale[1], s2 = scale[2];
        const float t0 = translate[0], t1 = translate[1], t2 = translate[2];
        for (ModelVertex& v : verts) {
            v.x = t0 + s0 * float(packed[0]);
            v.y = t1 + s1 * float(packed[1]);
            v.z = t2 + s2 * float(packed[2]);
            packed += 4;
        }
    }
    return {};
}

using Palette = std::array<uint8_t, 768>;

// Skin i's image into the model when a file of the model's skin size is found; otherwise the
// skin is blank. A file that cannot be read adds its own message (if it has one) and the
// blank-skin note, with the reason it could not be read.
bool LoadSkin(TCompleteModel& m, int i, const std::filesystem::path& file,
              const ModelFileContext& context, Palette& palette, std::vector<FileNote>& notes) {
    const std::string_view stored = m.SkinName(i);
    auto& pixels = m.skinPixels[std::size_t(i)];
    const std::size_t skinBytes = std::size_t(m.skinwidth) * std::size_t(m.skinheight);
    bool read = false, loaded = false;
    std::string reason;
    if (const auto path = FindSkinFile(file, stored, context.basePath)) {
        IndexedImage image;
        FileResult pcx = ReadPcx(image, *path);
        read = pcx.ok;
        reason = pcx.reason;
        if (!read && !pcx.error.empty())
            notes.push_back({"Error", pcx.error});
        if (read && image.width == m.skinwidth && image.height == m.skinheight) {
            for (FileNote& note : pcx.notes)
                notes.push_back(std::move(note));
            if (image.hasPalette)
                palette = image.palette;
            else
                palette = context.defaultPalette ? *context.defaultPalette : Palette{};
            pixels = std::move(image.pixels);
            loaded = true;
        }
    }
    if (!loaded)
        pixels.assign(skinBytes, 0);
    if (!read)
        notes.push_back({"Message", "Could not load the PCX file: " + context.basePath +
                                        std::string(stored) + ".  Using blank skin." +
                                        (reason.empty() ? "" : "\n" + reason)});
    return loaded;
}

} // namespace

namespace {

// The GL command words of a file with this header all lie within its first `size` bytes:
// the reader keeps them only then.
bool GlCommandsWithin(const TCompleteModel& m, uint64_t size) {
    return m.num_glcmds > 0 && m.ofs_glcmds >= Md2HeaderSize &&
           uint64_t(m.ofs_glcmds) + 4 * uint64_t(m.num_glcmds) <= size;
}

const uint8_t* GlCommandsIn(const TCompleteModel& m, const uint8_t* data, std::size_t size) {
    return GlCommandsWithin(m, size) ? data + m.ofs_glcmds : nullptr;
}

// The reader over the first `size` bytes of a file of `fileSize` bytes; every section must lie
// within both, the frames too unless `frames` reads them from elsewhere, and then the GL
// commands kept are `glCommands` (null: none). `owned`, when given, holds those bytes and is
// released once they are read.
FileResult ReadMd2Image(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                        int64_t fileSize, const std::filesystem::path& file,
                        const ModelFileContext& context, quake::FileBytes* owned,
                        const FrameSource* frames = nullptr, const uint8_t* glCommands = nullptr) {
    if (size < std::size_t(Md2HeaderSize) || fileSize < Md2HeaderSize)
        return FileResult::Malformed(NotMd2, "the file has " + Str(fileSize) +
                                                 " bytes, less than an MD2 header");
    auto scratch = std::make_unique<TCompleteModel>();
    {
        quake::ByteReader header(data, size);
        ReadHeader(header, *scratch);
    }
    int64_t extent = 0;
    if (Fault fault = CheckHeader(*scratch, fileSize, extent))
        return FileResult::Malformed(fault.message, std::move(fault.detail));
    if (!frames && uint64_t(extent) > size)
        return FileResult::Malformed(NotMd2, "the file ends early");

    ReserveForRead(*scratch, context.positions);
    const int64_t ofsFrames = scratch->ofs_frames, frameSize = scratch->framesize;
    const FrameSource inMemory = [&](int f) -> const uint8_t* {
        const int64_t at = ofsFrames + int64_t(f) * frameSize;
        return at + frameSize <= int64_t(size) ? data + at : nullptr;
    };
    try {
        quake::ByteReader r(data, size);
        const FrameSource& frameAt = frames ? *frames : inMemory;
        if (Fault fault = ReadSections(r, *scratch, frameAt, context.positions))
            return FileResult::Malformed(fault.message, std::move(fault.detail));
        KeepMd2Fields(frames ? glCommands : GlCommandsIn(*scratch, data, size), frameAt, *scratch,
                      context.positions);
    } catch (const quake::Truncated&) {
        return FileResult::Malformed(NotMd2, "the file ends early");
    }
    if (owned)
        owned->Release();

    // Nothing can fail from here on: the skins only ever fall back to blank.
    FileResult result = FileResult::Success();
    std::array<Palette, MaxSkins> palettes{};
    std::array<bool, MaxSkins> loaded{};
    for (int i = 0; i < scratch->num_skins; ++i) {
        loaded[std::size_t(i)] =
            LoadSkin(*scratch, i, file, context, palettes[std::size_t(i)], result.notes);
        result.skinPaletteLoaded = result.skinPaletteLoaded || loaded[std::size_t(i)];
    }

    TakeLoadedModel(dest, *scratch);
    for (int i = 0; i < dest.num_skins; ++i)
        if (loaded[std::size_t(i)])
            dest.skinPalettes[std::size_t(i)] = palettes[std::size_t(i)];
    return result;
}

} // namespace

namespace {

// A read that failed after the file opened: the system's reason, or a file cut short while
// it was read.
FileResult ReadFailure(const ReadOnlyFile& in) {
    if (in.Reason())
        return FileResult::SystemError(in.Reason());
    return FileResult::Malformed(NotMd2, "the file ends early");
}

} // namespace

FileResult ReadMd2(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context) {
    return ReadMd2(dest, file, context, int64_t(quake::StreamWindowBytes));
}

FileResult ReadMd2(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context, int64_t streamAbove) {
    ReadOnlyFile in(file);
    if (!in.IsOpen())
        return FileResult::SystemError(in.Reason());
    // Only the part of the file the header's sections use is read. The frames, nearly all of
    // a large file, usually come last: in a large file they are then read a window of them at
    // a time, straight into the model, so the file's bytes are never held beside it; a small
    // file is read in one go.
    const auto fileSize = int64_t(in.Size());
    quake::FileBytes data;
    bool streamFrames = false;
    int64_t ofsFrames = 0, frameSize = 0, frameCount = 0, extent = 0;
    TCompleteModel header;
    if (fileSize >= Md2HeaderSize) {
        if (!quake::ReadFilePrefix(in, Md2HeaderSize, data))
            return ReadFailure(in);
        quake::ByteReader r(data.data.get(), data.size);
        ReadHeader(r, header);
        if (!CheckHeader(header, fileSize, extent)) {
            int64_t head = Md2HeaderSize;
            Inside(header.ofs_skins, 64 * int64_t(header.num_skins), fileSize, head);
            Inside(header.ofs_st, 4 * int64_t(header.num_st), fileSize, head);
            Inside(header.ofs_tris, 12 * int64_t(header.num_tris), fileSize, head);
            ofsFrames = header.ofs_frames;
            frameSize = header.framesize;
            frameCount = header.num_frames;
            streamFrames = frameCount > 0 && ofsFrames >= head && fileSize > streamAbove;
            if (!quake::ReadFilePrefix(in, uint64_t(streamFrames ? head : extent), data))
                return ReadFailure(in);
        }
    }
    if (!streamFrames)
        return ReadMd2Image(dest, data.data.get(), data.size, fileSize, file, context, &data);

    // The GL commands a whole read would keep: those within the sections' extent.
    std::vector<uint8_t> glBytes;
    if (GlCommandsWithin(header, uint64_t(extent))) {
        glBytes.resize(4 * std::size_t(header.num_glcmds));
        if (!in.ReadAt(uint64_t(header.ofs_glcmds), glBytes.data(), glBytes.size()))
            return ReadFailure(in);
    }
    // The frames a window at a time: each pass over them reads the file in a few large pieces.
    const int64_t perWindow = std::max<int64_t>(1, int64_t(quake::StreamWindowBytes) / frameSize);
    std::vector<uint8_t> window;
    int64_t first = 0, held = 0;
    const FrameSource fromFile = [&](int f) -> const uint8_t* {
        if (f < first || f >= first + held) {
            first = f;
            held = std::min(perWindow, frameCount - f);
            window.resize(std::size_t(held * frameSize));
            if (!in.ReadAt(uint64_t(ofsFrames + f * frameSize), window.data(), window.size())) {
                held = 0;
                return nullptr;
            }
        }
        return window.data() + (f - first) * frameSize;
    };
    FileResult result = ReadMd2Image(dest, data.data.get(), data.size, fileSize, file, context,
                                     &data, &fromFile, glBytes.empty() ? nullptr : glBytes.data());
    if (!result.ok && in.Reason())
        return FileResult::SystemError(in.Reason());
    return result;
}

FileResult ReadMd2Data(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                       const std::filesystem::path& file, const ModelFileContext& context) {
    return ReadMd2Image(dest, data, size, int64_t(size), file, context, nullptr);
}

} // namespace velmora
