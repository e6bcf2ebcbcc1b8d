/*
 * Looks up a file's reader and writer in a constant table, by extension or by merge kind, and
 * calls them through the row's function pointers. Two further helpers serve the readers:
 * ReserveForRead prepares a model's arrays once its counts are known, and TakeLoadedModel moves a
 * finished model into its destination.
 */
#include "formats/ModelFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "formats/Aqm.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"

namespace velmora {

namespace {

// Adapts ReadAqm, which takes no context, to the signature the table needs.
FileResult ReadAqmFile(TCompleteModel& dest, const std::filesystem::path& file,
                       const ModelFileContext&) {
    return ReadAqm(dest, file);
}

FileResult WriteAqmFile(const TCompleteModel& model, const std::filesystem::path& file,
                        const ModelFileContext&) {
    return WriteAqm(model, file);
}

// One row per kind of file; a format that gains a writer puts it in its row.
const std::array<ModelFileFormat, 3> Formats = {{
    {".AQM", MergeKindAqm, &ReadAqmFile, &WriteAqmFile},
    {".MD2", MergeKindMd2, &ReadMd2, &WriteMd2File},
    {".MDL", MergeKindMdl, &ReadMdl, &WriteMdlFile},
}};

std::string UpperExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return ext;
}

} // namespace

std::span<const ModelFileFormat> ModelFileFormats() { return Formats; }

// The row returned lives in the constant table, so the pointer stays valid and must not be freed.
const ModelFileFormat* FindModelFileFormat(const std::filesystem::path& file) {
    const std::string ext = UpperExtension(file);
    for (const auto& f : Formats)
        if (f.extension == ext)
            return &f;
    return nullptr;
}

const ModelFileFormat* FindModelFileFormat(int mergeKind) {
    for (const auto& f : Formats)
        if (f.mergeKind == mergeKind)
            return &f;
    return nullptr;
}

bool IsAqmFile(const std::filesystem::path& file) { return UpperExtension(file) == ".AQM"; }

// The counts and skin sizes must be set in `m` before the call, as every array is sized from them;
// a negative one counts as 0.
void ReserveForRead(TCompleteModel& m, bool positions) {
    m.isEmpty = 0;
    m.tris.assign(std::size_t(std::max(m.num_tris, 0)), ModelTriangle{});
    // Without positions this is 0, which leaves both the frames' vertices and the working vertices
    // empty.
    const auto nv = positions ? std::size_t(std::max(m.num_xyz, 0)) : 0;
    for (int f = 0; f < m.num_frames && f < MaxFrames; ++f) {
        m.frameVerts[std::size_t(f)].clear();
        m.frameVerts[std::size_t(f)].reserve(nv);
    }
    m.workVerts.assign(nv, ModelVertex{});
    // Each factor is widened before multiplying, so the product is not formed in 32 bits; a 300 by
    // 200 skin reserves 60000 entries.
    const auto skinBytes =
        std::size_t(std::max(m.skinwidth, 0)) * std::size_t(std::max(m.skinheight, 0));
    for (int s = 0; s < m.num_skins && s < MaxSkins; ++s) {
        m.skinPixels[std::size_t(s)].clear();
        m.skinPixels[std::size_t(s)].reserve(skinBytes);
    }
    m.skinVerts.assign(std::size_t(std::max(m.num_st, 0)), SkinVertex{});
    m.frames.assign(std::size_t(std::max(m.num_frames, 0)), FrameInfo{});
}

void TakeLoadedModel(TCompleteModel& dest, TCompleteModel& scratch) {
    // Moving a model onto itself must stop here, or FreeArrays would drop the very data to be
    // kept.
    if (&dest == &scratch)
        return;
    // The old arrays go first because the loops below reach only the new counts: with 10 old
    // frames and 4 new ones, slots 4 to 9 are never swapped.
    dest.FreeArrays();
    // The header fields are copied before the arrays are swapped, since the loops below are
    // bounded by dest's own frame and skin counts.
    for (int32_t TCompleteModel::*field : ModelHeaderFields)
        dest.*field = scratch.*field;
    dest.tris.swap(scratch.tris);
    for (int f = 0; f < dest.num_frames && f < MaxFrames; ++f)
        dest.frameVerts[std::size_t(f)].swap(scratch.frameVerts[std::size_t(f)]);
    dest.workVerts.swap(scratch.workVerts);
    for (int s = 0; s < dest.num_skins && s < MaxSkins; ++s) {
        dest.skinPixels[std::size_t(s)].swap(scratch.skinPixels[std::size_t(s)]);
        dest.skinNames[std::size_t(s)] = scratch.skinNames[std::size_t(s)];
    }
    dest.skinVerts.swap(scratch.skinVerts);
    dest.frames.swap(scratch.frames);
    std::swap(dest.keptFields, scratch.keptFields);
    dest.isEmpty = scratch.isEmpty;
}

FileResult ReadModelFile(const std::filesystem::path& file, TCompleteModel& dest,
                         const ModelFileContext& context) {
    const ModelFileFormat* format = FindModelFileFormat(file);
    // The failure carries no message of its own, and dest has not been touched at this point.
    if (!format || !format->read)
        return FileResult::Failure();
    return format->read(dest, file, context);
}

FileResult WriteModelFile(const std::filesystem::path& file, const TCompleteModel& model,
                          const ModelFileContext& context) {
    const ModelFileFormat* format = FindModelFileFormat(file);
    if (!format || !format->write)
        return FileResult::Failure();
    return format->write(model, file, context);
}

} // namespace velmora
