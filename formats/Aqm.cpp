/*
 * Writes and reads the model project format: a three-byte mark, the header fields, the skins, skin
 * names, skin vertices, triangles, frame names, then the vertices frame by frame and a closing
 * kept block. Writing builds one section at a time in memory and streams it out through
 * WriteFileReplacing. Reading fetches chunks of known size into a scratch model, checks them and
 * hands the result to the destination only at the end, so a rejected file leaves the caller's
 * model as it was. The layout is spelled out in WriteSections, ReadAqmFrom and SizeFor, and these
 * must change together.
 */
#include "formats/Aqm.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "formats/KeptBlock.h"
#include "formats/ModelFiles.h"
#include "formats/QuakeIo.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFile.h"

namespace velmora {

namespace {

// Four bytes for each entry of ModelHeaderFields, not counting the three-byte mark in front. A
// field added to that list has to be matched here.
constexpr int64_t HeaderBytes = 68;
constexpr int64_t PaletteBytes = 768;
constexpr int64_t SkinNameBytes = 64;
// Two floats, one selection byte and three bytes of padding.
constexpr int64_t SkinVertexBytes = 12;
// Six 16-bit indices take 12 bytes, centre and normal 24, and three flags with one padding byte
// the last 4.
constexpr int64_t TriangleBytes = 40;
constexpr int64_t FrameInfoBytes = 28;
// Position 12, flags 2, padding 2 and reserved fields 20. The reader skips the final 22 bytes in
// one go.
constexpr int64_t VertexBytes = 36;

// ---- writing ------------------------------------------------------------------------------

void PutHeader(quake::ByteWriter& w, const TCompleteModel& m) {
    // Writer and reader walk the same member list, which keeps the order of the fields in the file
    // identical on both sides.
    for (int32_t TCompleteModel::*field : ModelHeaderFields)
        w.I32(m.*field);
}

void PutVertex(quake::ByteWriter& w, const ModelVertex& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
    w.U8(v.selected);
    w.U8(v.visible);
    w.Zeros(2);
    w.F32(1.0f); // reserved1
    w.Zeros(16); // reserved2, reserved3
}

// The model's arrays may be shorter than its counts only through a fault elsewhere; a writer
// must still produce exactly the layout the header promises, so missing records come out as
// new ones.
template <typename T> const T& At(const std::vector<T>& v, int i) {
    // The blank record is static, so the returned reference stays valid after the call. A negative
    // index turns into a huge unsigned one and also yields the blank.
    static const T blank{};
    return std::size_t(i) < v.size() ? v[std::size_t(i)] : blank;
}

// The stream's state after the write tells whether it failed; callers give up at the first false.
bool WriteAll(std::ostream& out, const quake::ByteWriter& w) {
    out.write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size()));
    return bool(out);
}

bool WriteSections(std::ostream& out, const TCompleteModel& m) {
    quake::ByteWriter w;
    // The third byte tells the reader whether palettes follow: anything except 'M' means they do.
    w.Bytes("AQ2", 3);
    PutHeader(w, m);
    if (!WriteAll(out, w))
        return false;

    // Negative dimensions count as 0, since casting them to an unsigned type would give an
    // enormous size. Without skins the dimensions are ignored.
    const std::size_t skinBytes = m.num_skins > 0 ? std::size_t(std::max(m.skinwidth, 0)) *
                                                        std::size_t(std::max(m.skinheight, 0))
                                                  : 0;
    for (int i = 0; i < m.num_skins && i < MaxSkins; ++i) {
        w.bytes.clear();
        w.Bytes(m.skinPalettes[std::size_t(i)].data(), 768);
        const auto& px = m.skinPixels[std::size_t(i)];
        // A pixel array that is too long is cut and one that is too short is filled up with zeros,
        // so later sections keep their offsets. For a 64 by 64 skin, 4000 stored pixels are
        // followed by 96 zeros.
        const std::size_t have = std::min(px.size(), skinBytes);
        w.Bytes(px.data(), have);
        w.Zeros(skinBytes - have);
        if (!WriteAll(out, w))
            return false;
    }

    // The names form a section of their own after all the skins, not next to their pixels. They
    // share one buffer with the skin vertices, triangles and frame names.
    w.bytes.clear();
    for (int i = 0; i < m.num_skins && i < MaxSkins; ++i)
        w.Bytes(m.skinNames[std::size_t(i)].data(), 64);
    for (int i = 0; i < m.num_st; ++i) {
        const SkinVertex& v = At(m.skinVerts, i);
        w.F32(v.s);
        w.F32(v.t);
        w.U8(v.selected);
        w.Zeros(3);
    }
    for (int i = 0; i < m.num_tris; ++i) {
        const ModelTriangle& t = At(m.tris, i);
        for (int16_t v : t.vert)
            w.I16(v);
        for (int16_t s : t.st)
            w.I16(s);
        for (float f : {t.centre.x, t.centre.y, t.centre.z, t.normal.x, t.normal.y, t.normal.z})
            w.F32(f);
        w.U8(t.selected);
        w.U8(t.visible);
        w.U8(t.skinSelected);
        w.Zeros(1);
    }
    for (int i = 0; i < m.num_frames; ++i) {
        const FrameInfo& f = At(m.frames, i);
        w.Bytes(f.name, 16);
        w.Zeros(12);
    }
    if (!WriteAll(out, w))
        return false;

    for (int f = 0; f < m.num_frames && f < MaxFrames; ++f) {
        // The buffer is emptied for each frame, so memory use stays at one frame's vertices
        // however long the animation is.
        w.bytes.clear();
        const auto& verts = m.frameVerts[std::size_t(f)];
        for (int i = 0; i < m.num_xyz; ++i)
            PutVertex(w, At(verts, i));
        if (!WriteAll(out, w))
            return false;
    }
    // The kept block goes last, where a reader that knows only the counted sections can stop
    // before it.
    w.bytes = EncodeKeptBlock(m.keptFields);
    return WriteAll(out, w);
}

// ---- reading ------------------------------------------------------------------------------

// Reads exact byte counts from a source, each walked by a byte reader; a short read throws
// quake::Truncated, caught once by the reader.
template <class Source> class ChunkReader {
public:
    explicit ChunkReader(Source& in) : in_(in) {}

    // The returned reader points into the shared buffer, so the next call invalidates it. Take
    // everything needed from one chunk before asking for another. A size of 0 touches no source
    // and succeeds.
    quake::ByteReader Fill(std::size_t n) {
        buf_.resize(n);
        if (n && !in_.Read(buf_.data(), n))
            throw quake::Truncated{};
        return quake::ByteReader(buf_.data(), n);
    }

private:
    Source& in_;
    std::vector<uint8_t> buf_;
};

// A stream as a source, from where it stands.
class StreamSource {
public:
    explicit StreamSource(std::istream& in) : in_(in) {}
    // The number of bytes actually delivered decides, so a stream that ends in the middle of a
    // chunk counts as a failure.
    bool Read(void* out, std::size_t n) {
        in_.read(static_cast<char*>(out), std::streamsize(n));
        return std::size_t(in_.gcount()) == n;
    }

private:
    std::istream& in_;
};

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Runs before any size is computed or memory reserved, which keeps the products in SizeFor within
// bounds. The skin dimensions are checked only when there are skins, because nothing uses them
// otherwise.
bool CountsValid(const TCompleteModel& m) {
    if (!InRange(m.num_skins, 0, MaxSkins) || !InRange(m.num_frames, 0, MaxFrames) ||
        !InRange(m.num_xyz, 0, MaxVertices) || !InRange(m.num_st, 0, MaxSkinVertices) ||
        !InRange(m.num_tris, 0, MaxTriangles))
        return false;
    if (m.num_skins > 0 &&
        (!InRange(m.skinwidth, 1, MaxSkinSize) || !InRange(m.skinheight, 1, MaxSkinSize)))
        return false;
    return true;
}

// Bytes from the mark to the last vertex, without the kept block. With no skins, 3 skin vertices,
// 1 triangle and 1 frame of 3 vertices this is 3 + 68 + 36 + 40 + 28 + 108 = 283. The products are
// taken in 64 bits because frames times vertices can grow large.
int64_t SizeFor(const TCompleteModel& m, bool palettes) {
    const int64_t skinBytes = m.num_skins > 0 ? int64_t(m.skinwidth) * int64_t(m.skinheight) : 0;
    return 3 + HeaderBytes + int64_t(m.num_skins) * ((palettes ? PaletteBytes : 0) + skinBytes) +
           int64_t(m.num_skins) * SkinNameBytes + int64_t(m.num_st) * SkinVertexBytes +
           int64_t(m.num_tris) * TriangleBytes + int64_t(m.num_frames) * FrameInfoBytes +
           int64_t(m.num_frames) * int64_t(m.num_xyz) * VertexBytes;
}

} // namespace

// The kept block has no fixed size, so it is encoded just to measure it.
int64_t AqmFileSize(const TCompleteModel& model) {
    return SizeFor(model, true) + int64_t(EncodeKeptBlock(model.keptFields).size());
}

FileResult WriteAqm(const TCompleteModel& model, const std::filesystem::path& name) {
    std::error_code reason;
    // The callback's false is how a failed stream write reaches the replacing code; the cause
    // comes back in the error code.
    if (!WriteFileReplacing(
            name, [&model](std::ostream& out) { return WriteSections(out, model); }, reason))
        return FileResult::SystemError(reason);
    return FileResult::Success();
}

namespace {

// A project file that is not what it should be: no message of its own (the caller's "Error
// Loading file: ..." says it), and which check failed.
FileResult Malformed(std::string check) { return FileResult::Malformed({}, std::move(check)); }

std::string Str(int64_t v) { return std::to_string(v); }

// The third argument defaults to 0, which is finite, so the same test serves both two-part skin
// coordinates and three-part positions.
bool Finite(float a, float b, float c = 0) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// `length`: the bytes the source holds from where it stands, so every promised size can be
// checked before allocating.
template <class Source> FileResult ReadAqmFrom(TCompleteModel& dest, Source& in, int64_t length) {
    // Any chunk below may throw when the source runs dry; the single handler at the end turns that
    // into a malformed result.
    try {
        ChunkReader<Source> chunks(in);
        quake::ByteReader r = chunks.Fill(3);
        uint8_t magic[3];
        r.Bytes(magic, 3);
        if (magic[0] != 'A' || magic[1] != 'Q')
            return Malformed("the file does not start with AQ");
        // Files marked "AQM" carry no palettes. This flag also enters both size calculations,
        // which would be 768 bytes per skin off without it.
        const bool palettes = magic[2] != 'M';

        // Every check below can return at once, because only this scratch model has been filled;
        // it is released automatically.
        auto scratch = std::make_unique<TCompleteModel>();
        r = chunks.Fill(std::size_t(HeaderBytes));
        for (int32_t TCompleteModel::*field : ModelHeaderFields)
            (*scratch).*field = r.I32();
        if (!CountsValid(*scratch))
            return Malformed("a count in the header is out of range");
        // A small file with large counts is turned away here, before memory is reserved for data
        // it cannot contain.
        if (SizeFor(*scratch, palettes) > length)
            return Malformed("the file is shorter than its header promises");
        // Has to come before the sections are read: the loops over skin vertices, triangles and
        // frames run over the sizes of those arrays, while frame vertices are appended.
        ReserveForRead(*scratch);

        const std::size_t skinBytes = scratch->num_skins > 0 ? std::size_t(scratch->skinwidth) *
                                                                   std::size_t(scratch->skinheight)
                                                             : 0;
        // Palettes reach the destination only once the whole file has been read.
        std::vector<std::array<uint8_t, 768>> readPalettes(std::size_t(scratch->num_skins));
        for (int i = 0; i < scratch->num_skins; ++i) {
            if (palettes) {
                r = chunks.Fill(768);
                r.Bytes(readPalettes[std::size_t(i)].data(), 768);
            }
            r = chunks.Fill(skinBytes);
            // The pixels are copied out, since the chunk's buffer is reused by the next read.
            scratch->skinPixels[std::size_t(i)].assign(r.Here(), r.Here() + skinBytes);
        }

        r = chunks.Fill(std::size_t(scratch->num_skins) * std::size_t(SkinNameBytes));
        for (int i = 0; i < scratch->num_skins; ++i)
            r.Bytes(scratch->skinNames[std::size_t(i)].data(), 64);

        r = chunks.Fill(std::size_t(scratch->num_st) * std::size_t(SkinVertexBytes));
        for (std::size_t i = 0; i < scratch->skinVerts.size(); ++i) {
            SkinVertex& v = scratch->skinVerts[i];
            v.s = r.F32();
            v.t = r.F32();
            v.selected = r.U8();
            r.Skip(3);
            if (!Finite(v.s, v.t))
                return Malformed("skin vertex " + Str(int64_t(i)) +
                                 " has a coordinate that is not a finite number");
        }

        r = chunks.Fill(std::size_t(scratch->num_tris) * std::size_t(TriangleBytes));
        for (std::size_t i = 0; i < scratch->tris.size(); ++i) {
            ModelTriangle& t = scratch->tris[i];
            for (auto& v : t.vert) {
                v = r.I16();
                // Indices are signed 16-bit, so both ends are tested. With 8 vertices only 0 to 7
                // pass, and in a model with none any triangle is refused. Code that later follows
                // these indices can rely on this.
                if (v < 0 || v >= scratch->num_xyz)
                    return Malformed("triangle " + Str(int64_t(i)) + " names vertex " + Str(v) +
                                     " of " + Str(scratch->num_xyz));
            }
            for (auto& st : t.st) {
                st = r.I16();
                if (st < 0 || st >= scratch->num_st)
                    return Malformed("triangle " + Str(int64_t(i)) + " names skin vertex " +
                                     Str(st) + " of " + Str(scratch->num_st));
            }
            t.centre.x = r.F32();
            t.centre.y = r.F32();
            t.centre.z = r.F32();
            t.normal.x = r.F32();
            t.normal.y = r.F32();
            t.normal.z = r.F32();
            t.selected = r.U8();
            t.visible = r.U8();
            t.skinSelected = r.U8();
            r.Skip(1);
        }

        r = chunks.Fill(std::size_t(scratch->num_frames) * std::size_t(FrameInfoBytes));
        for (auto& f : scratch->frames) {
            r.Bytes(f.name, 16);
            r.Skip(12);
        }

        for (int f = 0; f < scratch->num_frames; ++f) {
            r = chunks.Fill(std::size_t(scratch->num_xyz) * std::size_t(VertexBytes));
            auto& verts = scratch->frameVerts[std::size_t(f)];
            for (int i = 0; i < scratch->num_xyz; ++i) {
                ModelVertex& v = verts.emplace_back();
                v.x = r.F32();
                v.y = r.F32();
                v.z = r.F32();
                v.selected = r.U8();
                v.visible = r.U8();
                r.Skip(22); // padding and reserved fields
                if (!Finite(v.x, v.y, v.z))
                    return Malformed("vertex " + Str(i) + " of frame " + Str(f) +
                                     " has a position that is not a finite number");
            }
        }

        // The optional block after the frames; a file without one, or with one that does not
        // make a whole block, keeps nothing.
        const int64_t rest = length - SizeFor(*scratch, palettes);
        // Eight bytes are the least a block can have: a four-byte tag and a four-byte length.
        if (rest >= 8) {
            r = chunks.Fill(8);
            uint8_t tag[4];
            r.Bytes(tag, 4);
            const uint32_t blockLength = r.U32();
            // The claimed length is compared with what is left before it is used as a read size:
            // with 20 bytes remaining, at most 12 may follow the tag and length. An unknown tag or
            // an excessive length is passed over and the load still succeeds.
            if (std::memcmp(tag, KeptBlockTag, 4) == 0 && blockLength <= uint64_t(rest - 8)) {
                r = chunks.Fill(blockLength);
                DecodeKeptBlock(r.Here(), blockLength, scratch->keptFields);
            }
        }

        // Done before the scratch model is handed over, as the loop still needs its skin count. A
        // file without palettes leaves the destination's own in place.
        for (int i = 0; i < scratch->num_skins; ++i)
            if (palettes)
                dest.skinPalettes[std::size_t(i)] = readPalettes[std::size_t(i)];
        TakeLoadedModel(dest, *scratch);
        return FileResult::Success();
    } catch (const quake::Truncated&) {
        // The length test above already covers a source that is too short, so this is reached when
        // one delivers fewer bytes than its stated length.
        return Malformed("the file ends early");
    }
}

// A file as a source, read in order; a failed read keeps its reason.
class FileSource {
public:
    explicit FileSource(ReadOnlyFile& file) : file_(file) {}
    bool Read(void* out, std::size_t n) { return file_.Read(out, n); }

private:
    ReadOnlyFile& file_;
};

} // namespace

FileResult ReadAqm(TCompleteModel& dest, const std::filesystem::path& file) {
    ReadOnlyFile in(file);
    if (!in.IsOpen())
        return FileResult::SystemError(in.Reason());
    FileSource source(in);
    FileResult result = ReadAqmFrom(dest, source, int64_t(in.Size()));
    // A read error also surfaces as a chunk that ends early. When the file has kept a reason, that
    // reason is reported instead of calling the contents malformed.
    if (!result.ok && in.Reason())
        return FileResult::SystemError(in.Reason());
    return result;
}

FileResult ReadAqm(TCompleteModel& dest, std::istream& in) {
    // The length of what is left.
    const std::istream::pos_type start = in.tellg();
    // Measures by seeking to the end and back, so only the bytes from the current position count
    // and the project data may follow other data in the stream.
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(start);
    // A position of -1 means the stream could not tell where it is, as with one that cannot seek.
    // Without a length the size checks would have nothing to compare with.
    if (start < 0 || end < start || !in)
        return FileResult::Failure();
    StreamSource source(in);
    return ReadAqmFrom(dest, source, int64_t(end - start));
}

} // namespace velmora
