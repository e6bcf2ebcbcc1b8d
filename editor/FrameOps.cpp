/*
 * Keeps a model's frame list and per-frame vertex arrays in step while frames are inserted,
 * removed or reordered, and merges a clipboard model into a document. Frame f's positions are in
 * frameVerts[f] and its record in frames[f], so each reordering is applied to both. Pastes first
 * build one mark byte per vertex and then act on the marks; AppendGrowth and the Append paste
 * share the same marking, so the counts checked beforehand match what is added. Replace writes the
 * working array, PasteToRange the stored frames, and Append both.
 */
#include "editor/FrameOps.h"

#include <algorithm>
#include <numeric>

#include "editor/EditorState.h"

namespace velmora {

namespace {

// A negative count becomes 0 here; cast directly, it would wrap to a huge size.
std::size_t Count(int32_t n) { return std::size_t(std::max(n, 0)); }

// Ratio that converts clipboard skin coordinates to the document's skin: a 256 wide document and a
// 128 wide clipboard give 2. If either size is 0 the coordinates stay as they are, which also
// avoids a division by zero.
float SkinFactor(int32_t docSize, int32_t clipSize) {
    if (docSize == 0 || clipSize == 0)
        return 1.0f;
    return float(docSize) / float(clipSize);
}

// The sum is formed in double and rounded to float once. From 10 to 20 with a = 0.25 gives 12.5; a
// = 0 keeps the old value.
float Blend(float from, float to, double a) { return float(from + (double(to) - from) * a); }

void MoveTowards(ModelVertex& v, const ModelVertex& target, double a) {
    v.x = Blend(v.x, target.x, a);
    v.y = Blend(v.y, target.y, a);
    v.z = Blend(v.z, target.z, a);
}

// The clipboard's marked vertices for an Append: its selected working vertices, or the corners
// of its selected triangles.
std::vector<uint8_t> AppendMarks(const TCompleteModel& clip, SelectMode mode) {
    std::vector<uint8_t> marks(Count(clip.num_xyz), 0);
    if (mode == SelectMode::Vertices) {
        for (std::size_t v = 0; v < marks.size(); ++v)
            marks[v] = clip.workVerts[v].selected ? 1 : 0;
    } else if (mode == SelectMode::Faces) {
        // A corner shared by several selected triangles is still marked 1, so summing the marks
        // counts each vertex once.
        for (const ModelTriangle& t : clip.tris)
            if (t.selected)
                for (int16_t c : t.vert)
                    marks[std::size_t(c)] = 1;
    }
    return marks;
}

// A triangle is appended when all three corners are marked, whatever its own selected flag says.
// This keeps an appended triangle from naming a vertex that has no new index.
bool AllMarked(const ModelTriangle& t, const std::vector<uint8_t>& marks) {
    return marks[std::size_t(t.vert[0])] && marks[std::size_t(t.vert[1])] &&
           marks[std::size_t(t.vert[2])];
}

// The document's vertices a Replace or range paste moves, with the clipboard's index for each.
std::vector<uint8_t> ReplaceMarks(const TCompleteModel& doc, const TCompleteModel& clip,
                                  SelectMode mode) {
    // Marks have the document's length, but only indices below n can be set, so a marked index is
    // valid in both models.
    const std::size_t n = std::min(Count(doc.num_xyz), Count(clip.num_xyz));
    std::vector<uint8_t> marks(Count(doc.num_xyz), 0);
    if (mode == SelectMode::Vertices) {
        for (std::size_t v = 0; v < n; ++v)
            marks[v] = clip.workVerts[v].selected ? 1 : 0;
    } else if (mode == SelectMode::Faces) {
        // Which triangles count is read from the clipboard, while their corners come from the
        // document's triangle with the same index.
        const std::size_t nt = std::min(Count(doc.num_tris), Count(clip.num_tris));
        for (std::size_t t = 0; t < nt; ++t)
            if (clip.tris[t].selected)
                for (int16_t c : doc.tris[t].vert)
                    if (std::size_t(c) < n)
                        marks[std::size_t(c)] = 1;
    }
    return marks;
}

} // namespace

int InsertFrame(TCompleteModel& m, int source, int at, std::string_view name, int current) {
    const int n = m.num_frames;
    at = std::clamp(at, 0, n);
    source = std::clamp(source, 0, std::max(n - 1, 0));
    // The copy is taken before the shift below, which would otherwise change what `source` refers
    // to. A model without frames gets num_xyz default vertices instead.
    std::vector<ModelVertex> copy =
        n > 0 ? m.frameVerts[std::size_t(source)] : std::vector<ModelVertex>(Count(m.num_xyz));
    FrameInfo info = n > 0 ? m.frames[std::size_t(source)] : FrameInfo{};
    SetFixedName(info.name, name);
    // Shift the vectors up by swapping, so no frame's vertices are copied.
    m.frameVerts[std::size_t(n)] = std::move(copy);
    // The copy starts in slot n and sinks to `at`: with n = 3 and at = 1 the swaps 3-2 and 2-1
    // leave old 0, copy, old 1, old 2. frameVerts must already have a slot n, since only `frames`
    // grows here.
    for (int f = n; f > at; --f)
        std::swap(m.frameVerts[std::size_t(f)], m.frameVerts[std::size_t(f - 1)]);
    m.frames.insert(m.frames.begin() + at, info);
    m.num_frames = n + 1;
    // Inserting at or before the current frame pushes it up by one: current 2 becomes 3 for at = 2
    // and stays 2 for at = 3.
    return at <= current ? current + 1 : current;
}

void RemoveFrames(TCompleteModel& m, int from, int to) {
    const int n = m.num_frames;
    const int k = to - from + 1;
    // Later frames swap down over the removed ones, which collect at the end. With n = 5, from = 1
    // and to = 2, slots 1-3 and 2-4 swap, leaving old 0, 3, 4 in front.
    for (int f = from; f + k < n; ++f)
        std::swap(m.frameVerts[std::size_t(f)], m.frameVerts[std::size_t(f + k)]);
    // Empties the slots past the new count to release their vertices; frameVerts itself keeps its
    // length.
    for (int f = n - k; f < n; ++f)
        m.frameVerts[std::size_t(f)] = {};
    m.frames.erase(m.frames.begin() + from, m.frames.begin() + to + 1);
    m.num_frames = n - k;
}

// Fills the block's positions from first ... last and all others from the remaining frames in
// their old order. For n = 5, first = 1, last = 2, target = 3 the result is 0 3 4 1 2. The range
// has to be valid, as the clamp needs n - len to be at least 0; MoveFrames checks that first.
std::vector<int> MovedFrameOrder(int n, int first, int last, int target) {
    const int len = last - first + 1;
    target = std::clamp(target, 0, n - len);
    std::vector<int> order(static_cast<std::size_t>(n));
    int other = 0;
    for (int pos = 0; pos < n; ++pos) {
        if (pos >= target && pos < target + len) {
            order[std::size_t(pos)] = first + (pos - target);
        } else {
            // On reaching the moved block, jump past it, so none of its frames is handed out
            // twice.
            if (other == first)
                other = last + 1;
            order[std::size_t(pos)] = other++;
        }
    }
    return order;
}

bool MoveFrames(TCompleteModel& m, int first, int last, int target) {
    const int n = m.num_frames;
    if (first < 0 || last < first || last >= n)
        return false;
    const std::vector<int> order = MovedFrameOrder(n, first, last, target);
    // Reordering in place would overwrite frames still to be read, so everything is gathered in
    // temporaries. Each old index occurs once in the order, so no vector is moved from twice.
    std::vector<std::vector<ModelVertex>> verts(static_cast<std::size_t>(n));
    std::vector<FrameInfo> infos(static_cast<std::size_t>(n));
    for (int pos = 0; pos < n; ++pos) {
        verts[std::size_t(pos)] = std::move(m.frameVerts[std::size_t(order[std::size_t(pos)])]);
        infos[std::size_t(pos)] = m.frames[std::size_t(order[std::size_t(pos)])];
    }
    // Only the first n slots are written back, so further slots of frameVerts remain.
    for (int pos = 0; pos < n; ++pos)
        m.frameVerts[std::size_t(pos)] = std::move(verts[std::size_t(pos)]);
    m.frames = std::move(infos);
    return true;
}

std::string CleanFrameName(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        if (out.size() >= 15)
            break;
        // Unwanted characters are dropped without counting towards the 15. Where char is signed,
        // bytes above 0x7F are negative and fail the first test.
        if (c >= 0x20 && c < 0x7F)
            out += c;
    }
    return out;
}

PasteGrowth AppendGrowth(const TCompleteModel& doc, const TCompleteModel& clip, SelectMode mode) {
    (void)doc;
    PasteGrowth g;
    if (mode != SelectMode::Vertices && mode != SelectMode::Faces)
        return g;
    const auto marks = AppendMarks(clip, mode);
    for (uint8_t c : marks)
        g.vertices += c;
    // Skin vertices shared by several appended triangles count once, just as PasteClipboard copies
    // them once.
    std::vector<uint8_t> usedSt(Count(clip.num_st), 0);
    for (const ModelTriangle& t : clip.tris)
        if (AllMarked(t, marks)) {
            ++g.triangles;
            for (int16_t s : t.st)
                usedSt[std::size_t(s)] = 1;
        }
    for (uint8_t u : usedSt)
        g.skinVertices += u;
    return g;
}

void PasteClipboard(TCompleteModel& doc, const TCompleteModel& clip, SelectMode mode,
                    PasteKind kind, double a, int currentFrame) {
    if (mode != SelectMode::Vertices && mode != SelectMode::Faces)
        return;
    if (kind == PasteKind::Replace) {
        // Vertices the clipboard doesn't have, from n upwards, keep both position and selection.
        const std::size_t n = std::min(Count(doc.num_xyz), Count(clip.num_xyz));
        if (mode == SelectMode::Vertices) {
            for (std::size_t v = 0; v < n; ++v) {
                ModelVertex& w = doc.workVerts[v];
                if (clip.workVerts[v].selected) {
                    MoveTowards(w, clip.workVerts[v], a);
                    w.selected = 1;
                } else {
                    w.selected = 0;
                }
            }
        } else {
            const auto marks = ReplaceMarks(doc, clip, mode);
            for (std::size_t v = 0; v < marks.size(); ++v)
                if (marks[v]) {
                    MoveTowards(doc.workVerts[v], clip.workVerts[v], a);
                    doc.workVerts[v].selected = 1;
                }
            // The triangle selection is copied too, so the document ends up with the clipboard's
            // faces selected.
            const std::size_t nt = std::min(Count(doc.num_tris), Count(clip.num_tris));
            for (std::size_t t = 0; t < nt; ++t)
                doc.tris[t].selected = clip.tris[t].selected;
        }
        return;
    }

    const auto marks = AppendMarks(clip, mode);
    // Maps clipboard vertices to document indices, -1 for those left out. With 10 document
    // vertices, marks 0 1 0 1 give -1 10 -1 11.
    std::vector<int32_t> newIndex(marks.size(), -1);
    int32_t next = doc.num_xyz;
    for (std::size_t v = 0; v < marks.size(); ++v)
        if (marks[v])
            newIndex[v] = next++;
    const bool vertexMode = mode == SelectMode::Vertices;
    for (ModelVertex& v : doc.workVerts)
        v.selected = 0;
    for (std::size_t v = 0; v < marks.size(); ++v) {
        if (!marks[v])
            continue;
        ModelVertex added;
        added.SetPos(clip.workVerts[v].Pos());
        // Every frame receives the same position, because all frames need the same number of
        // vertices as the working array. The selected flag is set afterwards, so the stored copies
        // don't carry it.
        for (int f = 0; f < doc.num_frames; ++f)
            doc.frameVerts[std::size_t(f)].push_back(added);
        added.selected = vertexMode ? 1 : 0;
        doc.workVerts.push_back(added);
    }
    doc.num_xyz = next;

    // Skin vertices of every appended triangle, scaled to the document's skin size.
    const float fs = SkinFactor(doc.skinwidth, clip.skinwidth);
    const float ft = SkinFactor(doc.skinheight, clip.skinheight);
    std::vector<int32_t> newSt(Count(clip.num_st), -1);
    for (ModelTriangle& t : doc.tris)
        t.selected = 0;
    for (const ModelTriangle& t : clip.tris) {
        if (!AllMarked(t, marks))
            continue;
        ModelTriangle r = t;
        for (int k = 0; k < 3; ++k) {
            r.vert[k] = int16_t(newIndex[std::size_t(t.vert[k])]);
            // A reference into newSt: the first triangle that uses a skin vertex copies it and
            // records the new index, and later ones reuse it. The index is right only while num_st
            // equals the size of skinVerts.
            int32_t& s = newSt[std::size_t(t.st[k])];
            if (s < 0) {
                SkinVertex sv = clip.skinVerts[std::size_t(t.st[k])];
                sv.s *= fs;
                sv.t *= ft;
                sv.selected = 1;
                s = doc.num_st++;
                doc.skinVerts.push_back(sv);
            }
            r.st[k] = int16_t(s);
        }
        r.selected = vertexMode ? 0 : 1;
        r.skinSelected = 0;
        doc.tris.push_back(r);
    }
    doc.num_tris = int32_t(doc.tris.size());
    (void)currentFrame;
}

void PasteToRange(TCompleteModel& doc, const TCompleteModel& clip, SelectMode mode, double a,
                  int from, int to) {
    if ((mode != SelectMode::Vertices && mode != SelectMode::Faces) || doc.num_frames <= 0)
        return;
    // After clamping, a range wholly outside the model has from > to and the loop does nothing.
    from = std::max(from, 0);
    to = std::min(to, doc.num_frames - 1);
    // Faces: the corners of the document's own selected triangles.
    std::vector<uint8_t> marks;
    if (mode == SelectMode::Vertices) {
        marks = ReplaceMarks(doc, clip, mode);
    } else {
        // The clipboard's triangle selection plays no part here, unlike in a Faces Replace; it
        // supplies only the target positions.
        marks.assign(Count(doc.num_xyz), 0);
        for (const ModelTriangle& t : doc.tris)
            if (t.selected)
                for (int16_t c : t.vert)
                    if (c < clip.num_xyz)
                        marks[std::size_t(c)] = 1;
    }
    for (int f = from; f <= to; ++f) {
        auto& verts = doc.frameVerts[std::size_t(f)];
        for (std::size_t v = 0; v < marks.size() && v < verts.size(); ++v)
            if (marks[v])
                MoveTowards(verts[v], clip.workVerts[v], a);
    }
}

} // namespace velmora
