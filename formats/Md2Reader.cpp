#include <algorithm>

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

// A section of `size` bytes at `offset` lies inside the file; an empty one may be anywhere.
bool Inside(int64_t offset, int64_t size, int64_t fileSize, int64_t& extent) {
    if (size == 0)
        return true;
    if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset)
        return false;
    extent = std::max(extent, offset + size);
    return true;
}

// The header and the checks that need nothing but the header and the file's size. Returns the
// message of the first fault, or null; `extent` is how much of the file the sections use.
const char* CheckHeader(const TCompleteModel& m, int64_t fileSize, int64_t& extent) {
    if (m.ident != IdentIDP2 || m.version != Md2Version)
        return NotMd2;
    if (m.num_skins >= MaxSkins + 1)
        return TooManySkins;
    if (m.num_frames >= MaxFrames + 1)
        return TooManyFrames;
    if (m.num_skins < 0 || m.num_frames < 0 || m.num_xyz < 0 || m.num_xyz > MaxVertices ||
        m.num_st < 0 || m.num_st > MaxSkinVertices || m.num_tris < 0 ||
        m.num_tris > MaxTriangles)
        return NotMd2;
    const int minSkinSize = m.num_skins > 0 ? 1 : 0;
    if (m.skinwidth < minSkinSize || m.skinwidth > MaxSkinSize || m.skinheight < minSkinSize ||
        m.skinheight > MaxSkinSize)
        return NotMd2;
    const int64_t minFrame = FrameHeadSize + 4 * int64_t(m.num_xyz);
    if (m.num_frames > 0 && m.framesize < minFrame)
        return NotMd2;
    extent = Md2HeaderSize;
    if (!Inside(m.ofs_skins, 64 * int64_t(m.num_skins), fileSize, extent) ||
        !Inside(m.ofs_st, 4 * int64_t(m.num_st), fileSize, extent) ||
        !Inside(m.ofs_tris, 12 * int64_t(m.num_tris), fileSize, extent) ||
        !Inside(m.ofs_frames, int64_t(m.framesize) * m.num_frames, fileSize, extent))
        return NotMd2;
    return nullptr;
}

void ReadHeader(quake::ByteReader& r, TCompleteModel& m) {
    for (int32_t TCompleteModel::*field : ModelHeaderFields)
        m.*field = r.I32();
}

float SkinCoord(int16_t value, int32_t size) {
    return (value < 0 || value > size) ? 0.0f : float(value);
}

// Everything but the skin images. Returns the message of the first fault, or null.
const char* ReadSections(quake::ByteReader& r, TCompleteModel& m) {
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
    for (auto& t : m.tris) {
        for (auto& v : t.vert) {
            v = r.I16();
            if (v < 0 || v >= m.num_xyz)
                return NotMd2;
        }
        for (auto& s : t.st) {
            s = r.I16();
            if (s < 0 || s >= m.num_st)
                return NotMd2;
        }
        t.selected = 0;
        t.visible = 1;
        t.skinSelected = 0;
    }

    for (int f = 0; f < m.num_frames; ++f) {
        r.Seek(std::size_t(int64_t(m.ofs_frames) + int64_t(f) * m.framesize));
        float scale[3], translate[3];
        for (float& s : scale)
            s = r.F32();
        for (float& t : translate)
            t = r.F32();
        r.Bytes(m.frames[std::size_t(f)].name, 16);
        for (ModelVertex& v : m.frameVerts[std::size_t(f)]) {
            const uint8_t bx = r.U8(), by = r.U8(), bz = r.U8();
            r.U8(); // the normal index is derived again when the model is written
            // Each product and each sum is rounded to float, as the game does it.
            const float px = scale[0] * float(bx), py = scale[1] * float(by),
                        pz = scale[2] * float(bz);
            v.x = translate[0] + px;
            v.y = translate[1] + py;
            v.z = translate[2] + pz;
        }
    }
    return nullptr;
}

using Palette = std::array<uint8_t, 768>;

// Skin i's image into the model when a file of the model's skin size is found. A file that
// cannot be read adds its own message (if it has one) and the blank-skin note.
bool LoadSkin(TCompleteModel& m, int i, const std::filesystem::path& file,
              const ModelFileContext& context, Palette& palette,
              std::vector<FileNote>& notes) {
    const std::string_view stored = m.SkinName(i);
    bool read = false, loaded = false;
    if (const auto path = FindSkinFile(file, stored, context.basePath)) {
        IndexedImage image;
        const FileResult pcx = ReadPcx(image, *path);
        read = pcx.ok;
        if (!read && !pcx.error.empty())
            notes.push_back({"Error", pcx.error});
        if (read && image.width == m.skinwidth && image.height == m.skinheight) {
            if (image.hasPalette)
                palette = image.palette;
            else
                palette = context.defaultPalette ? *context.defaultPalette : Palette{};
            std::copy(image.pixels.begin(), image.pixels.end(),
                      m.skinPixels[std::size_t(i)].begin());
            loaded = true;
        }
    }
    if (!read)
        notes.push_back({"Message", "Could not load the PCX file: " + context.basePath +
                                        std::string(stored) + ".  Using blank skin."});
    return loaded;
}

} // namespace

namespace {

FileResult Fail(const char* text) { return FileResult::Failure(text); }

// The reader over the first `size` bytes of a file of `fileSize` bytes; every section must lie
// within both.
FileResult ReadMd2Image(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                        int64_t fileSize, const std::filesystem::path& file,
                        const ModelFileContext& context) {
    if (size < std::size_t(Md2HeaderSize) || fileSize < Md2HeaderSize)
        return Fail(NotMd2);
    TCompleteModel scratch;
    {
        quake::ByteReader header(data, size);
        ReadHeader(header, scratch);
    }
    int64_t extent = 0;
    if (const char* fault = CheckHeader(scratch, fileSize, extent))
        return Fail(fault);
    if (uint64_t(extent) > size)
        return Fail(NotMd2);

    scratch.AllocateArrays(false);
    try {
        quake::ByteReader r(data, size);
        if (const char* fault = ReadSections(r, scratch))
            return Fail(fault);
        KeepMd2Fields(data, size, scratch);
    } catch (const quake::Truncated&) {
        return Fail(NotMd2);
    }

    // Nothing can fail from here on: the skins only ever fall back to blank.
    FileResult result = FileResult::Success();
    std::array<Palette, MaxSkins> palettes{};
    std::array<bool, MaxSkins> loaded{};
    for (int i = 0; i < scratch.num_skins; ++i) {
        loaded[std::size_t(i)] =
            LoadSkin(scratch, i, file, context, palettes[std::size_t(i)], result.notes);
        result.skinPaletteLoaded = result.skinPaletteLoaded || loaded[std::size_t(i)];
    }

    dest.FreeArrays();
    dest.CopyFrom(scratch);
    for (int i = 0; i < scratch.num_skins; ++i)
        if (loaded[std::size_t(i)])
            dest.skinPalettes[std::size_t(i)] = palettes[std::size_t(i)];
    return result;
}

} // namespace

FileResult ReadMd2(TCompleteModel& dest, const std::filesystem::path& file,
                   const ModelFileContext& context) {
    // Only the part of the file the header's sections use is read.
    const int64_t fileSize = quake::FileSize(file);
    std::vector<uint8_t> data;
    if (fileSize < Md2HeaderSize || !quake::ReadFilePrefix(file, Md2HeaderSize, data) ||
        data.size() < std::size_t(Md2HeaderSize))
        return Fail(NotMd2);
    TCompleteModel header;
    {
        quake::ByteReader r(data.data(), data.size());
        ReadHeader(r, header);
    }
    int64_t extent = 0;
    if (!CheckHeader(header, fileSize, extent) &&
        !quake::ReadFilePrefix(file, uint64_t(extent), data))
        return Fail(NotMd2);
    return ReadMd2Image(dest, data.data(), data.size(), fileSize, file, context);
}

FileResult ReadMd2Data(TCompleteModel& dest, const uint8_t* data, std::size_t size,
                       const std::filesystem::path& file, const ModelFileContext& context) {
    return ReadMd2Image(dest, data, size, int64_t(size), file, context);
}

} // namespace velmora
