/*
 * Merging works on copies: the limits are checked first, then new frames, frame infos, skin
 * vertices and triangles are built with the document's elements first and the merged ones after
 * them, and only then moved into the document. Since the merged part sits behind the document's,
 * its triangle indices shift by the document's old counts. The overload that takes a path reads
 * the file into a temporary model and hands it to the other one, so a refused merge leaves the
 * document as it was.
 */
#include <algorithm>
#include <cmath>

#include "formats/MergeModel.h"

namespace velmora {

namespace {

// Skin coordinates scale by the ratio of the skin sizes; a side without a size scales by 1.
float SkinFactor(int32_t docSize, int32_t mergedSize) {
    // The quotient is taken in float, as int division would turn 128 / 256 into 0. A document skin
    // 256 wide and a merged one 128 wide give 2, so a merged s of 10 becomes 20.
    if (docSize == 0 || mergedSize == 0)
        return 1.0f;
    return float(docSize) / float(mergedSize);
}

// The vertices of frame f of a model, or of its last frame past its end; null without frames.
const std::vector<ModelVertex>* FrameOrLast(const TCompleteModel& m, int f) {
    if (m.num_frames <= 0)
        return nullptr;
    return &m.frameVerts[std::size_t(std::min(f, m.num_frames - 1))];
}

// Appends exactly `count` vertices whatever the source holds: a null or short source is filled up
// with default vertices. Each new frame thus gets the same length, which the shifted triangle
// indices depend on.
void AppendPart(std::vector<ModelVertex>& out, const std::vector<ModelVertex>* src, int count,
                uint8_t selected) {
    for (int i = 0; i < count; ++i) {
        ModelVertex v =
            src && std::size_t(i) < src->size() ? (*src)[std::size_t(i)] : ModelVertex{};
        v.selected = selected;
        out.push_back(v);
    }
}

} // namespace

bool MergeModel(TCompleteModel& doc, TCompleteModel& merged, std::string* error) {
    auto fail = [error](const char* text) {
        if (error)
            *error = text;
        return false;
    };
    // The sum is taken in 64 bits so that two large counts cannot overflow; a total equal to the
    // limit still passes. These three checks are the only ways to fail, and they all come before
    // the first write to doc.
    if (int64_t(doc.num_xyz) + merged.num_xyz > MaxVertices)
        return fail("The merged model would have more than 32767 vertices. Merge aborted.");
    if (int64_t(doc.num_st) + merged.num_st > MaxSkinVertices)
        return fail("The merged model would have more than 32767 skin vertices. Merge aborted.");
    if (int64_t(doc.num_tris) + merged.num_tris > MaxTriangles)
        return fail("The merged model would have more than 65535 faces. Merge aborted.");

    const int dx = doc.num_xyz, mx = merged.num_xyz;
    const int frameCount = std::max(doc.num_frames, merged.num_frames);

    // Build every new frame before replacing any: frames past the document's end repeat its
    // last frame, which must still be the original.
    std::vector<std::vector<ModelVertex>> newFrames(static_cast<std::size_t>(frameCount));
    // With 3 document frames and 5 merged ones the result has 5: in frames 3 and 4 the document's
    // part repeats its frame 2 while the merged part goes on moving.
    for (int f = 0; f < frameCount; ++f) {
        auto& out = newFrames[std::size_t(f)];
        out.reserve(std::size_t(dx + mx));
        AppendPart(out, FrameOrLast(doc, f), dx, 0);
        AppendPart(out, FrameOrLast(merged, f), mx, 1);
    }

    std::vector<FrameInfo> newInfo(static_cast<std::size_t>(frameCount));
    for (int f = 0; f < frameCount; ++f) {
        // The document's info wins where both models have the frame; the merged model's is used
        // only past the document's end.
        if (f < doc.num_frames && std::size_t(f) < doc.frames.size())
            newInfo[std::size_t(f)] = doc.frames[std::size_t(f)];
        else if (f < merged.num_frames && std::size_t(f) < merged.frames.size())
            newInfo[std::size_t(f)] = merged.frames[std::size_t(f)];
    }

    const float fx = SkinFactor(doc.skinwidth, merged.skinwidth);
    const float fy = SkinFactor(doc.skinheight, merged.skinheight);
    std::vector<SkinVertex> newSkinVerts = doc.skinVerts;
    // Brought to exactly num_st entries before anything is appended, so that merged skin vertex i
    // lands at doc.num_st + i, where the shifted st indices look for it.
    newSkinVerts.resize(std::size_t(doc.num_st));
    for (auto& sv : newSkinVerts)
        sv.selected = 0;
    for (int i = 0; i < merged.num_st && std::size_t(i) < merged.skinVerts.size(); ++i) {
        SkinVertex sv = merged.skinVerts[std::size_t(i)];
        sv.s *= fx;
        sv.t *= fy;
        sv.selected = 1;
        newSkinVerts.push_back(sv);
    }
    // Fills up with default entries if the merged array was shorter than its count, so array and
    // count agree.
    newSkinVerts.resize(std::size_t(doc.num_st + merged.num_st));

    std::vector<ModelTriangle> newTris = doc.tris;
    newTris.resize(std::size_t(doc.num_tris));
    for (auto& t : newTris)
        t.selected = 0;
    for (int i = 0; i < merged.num_tris && std::size_t(i) < merged.tris.size(); ++i) {
        ModelTriangle t = merged.tris[std::size_t(i)];
        for (int k = 0; k < 3; ++k) {
            // The vertex limit checked above keeps the sum within int16_t for a valid index: with
            // dx = 100, merged vertex 5 becomes 105, its place in every new frame.
            t.vert[k] = int16_t(t.vert[k] + dx);
            t.st[k] = int16_t(t.st[k] + doc.num_st);
        }
        t.selected = 1;
        newTris.push_back(t);
    }
    newTris.resize(std::size_t(doc.num_tris + merged.num_tris));

    for (int f = 0; f < frameCount; ++f)
        doc.frameVerts[std::size_t(f)] = std::move(newFrames[std::size_t(f)]);
    doc.frames = std::move(newInfo);
    doc.skinVerts = std::move(newSkinVerts);
    doc.tris = std::move(newTris);
    // The working vertices get the new size but only default values; no frame's positions are
    // copied into them here.
    doc.workVerts.assign(std::size_t(dx + mx), ModelVertex{});
    // The counts change last because the steps above use the old ones as offsets and sizes.
    doc.num_xyz = dx + mx;
    doc.num_st += merged.num_st;
    doc.num_tris += merged.num_tris;
    doc.num_frames = frameCount;
    doc.isEmpty = 0;
    return true;
}

FileResult MergeModel(TCompleteModel& doc, const std::filesystem::path& file, int mergeKind,
                      const ModelFileContext& context, std::string* error) {
    const ModelFileFormat* format = FindModelFileFormat(mergeKind);
    if (!format || !format->read)
        return FileResult::Failure();
    TCompleteModel merged;
    FileResult result = format->read(merged, file, context);
    // Its skins and palettes stay out of the document, and so out of the views.
    result.skinPaletteLoaded = false;
    // Runs only after a good read, so `error` is written only when a limit stops the merge; a
    // failed read is told by the result alone.
    if (result.ok && !MergeModel(doc, merged, error))
        result.ok = false;
    return result;
}

} // namespace velmora
