/*
 * Adds, removes, splits and moves vertices and triangles directly in the model. The working array
 * and each frame's vertex array are indexed by the same vertex numbers, so whatever adds or drops
 * a vertex does it in all of them and updates num_xyz. Triangles name vertices and skin vertices
 * by 16-bit index, so limits have to be checked before anything grows. Operations that renumber
 * vertices build a map from old to new index and pass the triangles through it. Selection is read
 * from the working vertices and the triangles, not from the stored frames.
 */
#include "editor/MeshOps.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "editor/EditorState.h"
#include "formats/ModelLimits.h"

namespace velmora {

namespace {

std::size_t Count(int32_t n) { return std::size_t(std::max(n, 0)); }

// Adds in double and rounds once at the end, which keeps the error small for large coordinates.
Vector3 Centroid(const Vector3& a, const Vector3& b, const Vector3& c) {
    const double third = 1.0 / 3.0;
    return {float((double(a.x) + b.x + c.x) * third), float((double(a.y) + b.y + c.y) * third),
            float((double(a.z) + b.z + c.z) * third)};
}

// The face normal as the model computes it, from any array of positions.
Vector3 FaceNormal(const std::vector<ModelVertex>& p, const ModelTriangle& t) {
    const Vector3 a = p[std::size_t(t.vert[0])].Pos(), b = p[std::size_t(t.vert[1])].Pos(),
                  c = p[std::size_t(t.vert[2])].Pos();
    // Corner order decides the sign: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). Swapping corners 0
    // and 2 reverses it.
    Vector3 n = Cross(b - a, c - b);
    Normalize(n);
    return n;
}

ModelVertex NewVertex(const Vector3& p) {
    ModelVertex v;
    v.SetPos(p);
    return v;
}

// Triangles made here without skin indices of their own still need a skin list that isn't empty.
// An existing list is left untouched.
void EnsureSkinVertex(TCompleteModel& m) {
    if (m.num_st > 0)
        return;
    m.skinVerts.assign(1, SkinVertex{});
    m.num_st = 1;
}

// Normalised mean of the negated normals of the selected triangles over positions p.
Vector3 ExtrudeDirection(const TCompleteModel& m, const std::vector<ModelVertex>& p,
                         bool visibleOnly) {
    double x = 0, y = 0, z = 0;
    int n = 0;
    for (const ModelTriangle& t : m.tris) {
        if (!t.selected || (visibleOnly && !t.visible))
            continue;
        const Vector3 f = FaceNormal(p, t);
        x -= f.x, y -= f.y, z -= f.z;
        ++n;
    }
    // With no face to average, a zero vector means no displacement and avoids dividing by zero.
    if (n == 0)
        return {};
    Vector3 d{float(x / n), float(y / n), float(z / n)};
    Normalize(d);
    return d;
}

// Tracks one edge during the boundary search: the first selected triangle that used it, and
// whether a different one did later.
struct EdgeUse {
    int firstTri;
    bool shared;
};

// Gives the same key for both directions, since neighbouring faces usually run a common edge in
// opposite ways. Edges 3-7 and 7-3 both become 0x00030007.
uint32_t EdgeKey(int a, int b) {
    const auto lo = uint32_t(std::min(a, b)) & 0xFFFF, hi = uint32_t(std::max(a, b)) & 0xFFFF;
    return (lo << 16) | hi;
}

// Per selected triangle, which of its edges (c0 c1), (c1 c2), (c2 c0) lie on the boundary of the
// selection: those no other selected triangle shares.
std::vector<std::array<bool, 3>> BoundaryEdges(const TCompleteModel& m) {
    std::unordered_map<uint32_t, EdgeUse> uses;
    for (int ti = 0; ti < m.num_tris; ++ti) {
        const ModelTriangle& t = m.tris[std::size_t(ti)];
        if (!t.selected)
            continue;
        for (int e = 0; e < 3; ++e) {
            const uint32_t key = EdgeKey(t.vert[e], t.vert[(e + 1) % 3]);
            // On a repeated key try_emplace keeps the existing entry. A triangle that meets its
            // own edge twice is not a neighbour, hence the comparison with firstTri.
            auto [it, added] = uses.try_emplace(key, EdgeUse{ti, false});
            if (!added && it->second.firstTri != ti)
                it->second.shared = true;
        }
    }
    std::vector<std::array<bool, 3>> flags(Count(m.num_tris), {false, false, false});
    // Needs a second pass, because an edge is known to be unshared only after every selected
    // triangle has been seen. Entries of unselected triangles stay false.
    for (int ti = 0; ti < m.num_tris; ++ti) {
        const ModelTriangle& t = m.tris[std::size_t(ti)];
        if (!t.selected)
            continue;
        for (int e = 0; e < 3; ++e)
            flags[std::size_t(ti)][std::size_t(e)] =
                !uses.at(EdgeKey(t.vert[e], t.vert[(e + 1) % 3])).shared;
    }
    return flags;
}

// Every vertex that is a corner of a selected triangle.
std::vector<uint8_t> SelectedCorners(const TCompleteModel& m) {
    std::vector<uint8_t> marks(Count(m.num_xyz), 0);
    for (const ModelTriangle& t : m.tris)
        if (t.selected)
            for (int16_t v : t.vert)
                marks[std::size_t(v)] = 1;
    return marks;
}

} // namespace

std::optional<std::string> ModelLimitMessage(const TCompleteModel& m, const ModelGrowth& add) {
    if (const auto limit =
            ExceededLimit(m, add.vertices, add.skinVertices, add.triangles, add.frames))
        return ModelLimitMessage(*limit);
    return std::nullopt;
}

void AppendVertex(TCompleteModel& m, const Vector3& p) {
    ModelVertex v = NewVertex(p);
    // The frames get the vertex before it is marked selected, so only the working copy carries the
    // flag.
    for (int f = 0; f < m.num_frames; ++f)
        m.frameVerts[std::size_t(f)].push_back(v);
    v.selected = 1;
    m.workVerts.push_back(v);
    ++m.num_xyz;
}

void AppendTriangle(TCompleteModel& m, int a, int b, int c) {
    EnsureSkinVertex(m);
    ModelTriangle t;
    t.vert[0] = int16_t(a), t.vert[1] = int16_t(b), t.vert[2] = int16_t(c);
    t.selected = 1;
    m.tris.push_back(t);
    ++m.num_tris;
}

// Exchanging two corners reverses the winding and so the normal. The skin indices are exchanged
// alike, so each corner keeps its place on the skin.
void FlipSelectedNormals(TCompleteModel& m) {
    for (ModelTriangle& t : m.tris) {
        if (!t.selected)
            continue;
        std::swap(t.vert[0], t.vert[2]);
        std::swap(t.st[0], t.st[2]);
    }
}

int SubdivideSelected(TCompleteModel& m, int currentFrame) {
    std::vector<int> chosen;
    for (int t = 0; t < m.num_tris; ++t)
        if (m.tris[std::size_t(t)].selected)
            chosen.push_back(t);
    const int k = int(chosen.size());
    if (k == 0)
        return 0;
    // The centre of chosen[i] gets index firstNew + i in every frame, and the triangle loop below
    // relies on that. All centres are computed before that loop, which replaces the corners they
    // are made from.
    const int firstNew = m.num_xyz;
    for (int f = 0; f < m.num_frames; ++f) {
        auto& verts = m.frameVerts[std::size_t(f)];
        verts.reserve(verts.size() + std::size_t(k));
        for (int t : chosen) {
            const ModelTriangle& tri = m.tris[std::size_t(t)];
            verts.push_back(NewVertex(Centroid(verts[std::size_t(tri.vert[0])].Pos(),
                                               verts[std::size_t(tri.vert[1])].Pos(),
                                               verts[std::size_t(tri.vert[2])].Pos())));
        }
    }
    // The working array keeps its selection and hiding; the new vertices come unselected.
    m.workVerts.resize(Count(m.num_xyz) + std::size_t(k));
    m.num_xyz += k;

    m.tris.reserve(m.tris.size() + 2 * std::size_t(k));
    for (int i = 0; i < k; ++i) {
        ModelTriangle& tri = m.tris[std::size_t(chosen[std::size_t(i)])];
        const int16_t c0 = tri.vert[0], c1 = tri.vert[1], c2 = tri.vert[2];
        const int16_t s0 = tri.st[0], s1 = tri.st[1], s2 = tri.st[2];
        const auto n = int16_t(firstNew + i);
        int16_t q;
        // With three different skin corners the centre gets a skin vertex of its own at their
        // mean. Otherwise the shared one is reused: 5 5 9 gives 5 and 4 9 9 gives 9.
        if (s0 != s1 && s1 != s2 && s0 != s2) {
            const SkinVertex &a = m.skinVerts[std::size_t(s0)], &b = m.skinVerts[std::size_t(s1)],
                             &c = m.skinVerts[std::size_t(s2)];
            SkinVertex mid;
            mid.s = float((double(a.s) + b.s + c.s) / 3.0);
            mid.t = float((double(a.t) + b.t + c.t) / 3.0);
            q = int16_t(m.num_st);
            // This may reallocate skinVerts and invalidate the references above, so the mean has
            // to be complete by now.
            m.skinVerts.push_back(mid);
            ++m.num_st;
        } else {
            // Two corners share a skin vertex: the centre takes that one.
            q = s0 == s1 || s0 == s2 ? s0 : s1;
        }
        ModelTriangle piece = tri;
        piece.selected = 0;
        piece.visible = 1;
        piece.skinSelected = 0;
        ModelTriangle a = piece, b = piece;
        // The three pieces keep the winding of the old face: corners 0 1 2 with centre 10 become
        // (0,1,10), (10,1,2) and (0,10,2). The last one takes the old slot and the others go to
        // the end, so the remaining indices in `chosen` stay valid.
        a.vert[0] = c0, a.vert[1] = c1, a.vert[2] = n;
        a.st[0] = s0, a.st[1] = s1, a.st[2] = q;
        b.vert[0] = n, b.vert[1] = c1, b.vert[2] = c2;
        b.st[0] = q, b.st[1] = s1, b.st[2] = s2;
        piece.vert[1] = n;
        piece.st[1] = q;
        tri = piece;
        m.tris.push_back(a);
        m.tris.push_back(b);
    }
    m.num_tris += 2 * k;
    // Comes last, as the new working entries have no positions of their own until now and every
    // frame must already hold its centres.
    m.Interpolate(currentFrame, -1);
    return k;
}

// Predicts what ExtrudeSelected adds: one copy per corner and two wall triangles per boundary
// edge. The selected faces themselves move and add nothing. Two faces sharing one edge have 4
// corners and 4 boundary edges, so they add 4 vertices and 8 triangles.
ModelGrowth ExtrudeGrowth(const TCompleteModel& m) {
    ModelGrowth g;
    for (uint8_t c : SelectedCorners(m))
        g.vertices += c;
    for (const auto& edges : BoundaryEdges(m))
        for (bool e : edges)
            g.triangles += e ? 2 : 0;
    g.skinVertices = m.num_st > 0 || g.triangles == 0 ? 0 : 1;
    return g;
}

ExtrudeOutcome ExtrudeSelected(TCompleteModel& m, int currentFrame, double distance) {
    // Taken from the working positions while the triangles still name their old corners.
    const Vector3 dir = ExtrudeDirection(m, m.workVerts, true);
    bool any = false;
    for (const ModelTriangle& t : m.tris)
        any = any || (t.selected && t.visible);
    if (!any) {
        for (ModelVertex& v : m.workVerts)
            v.selected = 0;
        return ExtrudeOutcome::NoFaces;
    }
    // Boundaries and corners come from all selected triangles, hidden ones included, so hidden
    // faces should be deselected beforehand, as ExtrudeClick does.
    const auto flags = BoundaryEdges(m);
    const auto corners = SelectedCorners(m);
    // Index of each corner's copy, -1 for other vertices. Copies are numbered in ascending order
    // of their source, and the loops below append them in that same order, so numbers and
    // positions agree.
    std::vector<int16_t> copyOf(corners.size(), -1);
    int next = m.num_xyz;
    for (std::size_t v = 0; v < corners.size(); ++v)
        if (corners[v])
            copyOf[v] = int16_t(next++);

    const Vector3 offset = dir * distance;
    for (std::size_t v = 0; v < corners.size(); ++v)
        if (corners[v])
            m.workVerts.push_back(NewVertex(m.workVerts[v].Pos() + offset));
    for (int f = 0; f < m.num_frames; ++f) {
        auto& verts = m.frameVerts[std::size_t(f)];
        // Each frame has its own direction, because the same faces may point elsewhere in another
        // pose. This too depends on the triangles not having been changed yet.
        const Vector3 frameOffset = ExtrudeDirection(m, verts, false) * distance;
        verts.reserve(std::size_t(next));
        for (std::size_t v = 0; v < corners.size(); ++v)
            if (corners[v])
                verts.push_back(NewVertex(verts[v].Pos() + frameOffset));
    }
    m.num_xyz = next;

    if (std::any_of(flags.begin(), flags.end(), [](const auto& e) { return e[0] || e[1] || e[2]; }))
        EnsureSkinVertex(m);
    // Wall triangles are appended during the loop; the fixed bound keeps it to the faces that
    // existed before.
    const int oldTris = m.num_tris;
    for (int ti = 0; ti < oldTris; ++ti) {
        if (!m.tris[std::size_t(ti)].selected)
            continue;
        ModelTriangle& cap = m.tris[std::size_t(ti)];
        // Corners are copied out and the cap is rewritten before the first wall is added, since
        // push_back may move the triangles and leave `cap` dangling.
        const int16_t c[3] = {cap.vert[0], cap.vert[1], cap.vert[2]};
        int16_t n[3];
        for (int k = 0; k < 3; ++k)
            n[k] = copyOf[std::size_t(c[k])];
        // The selected face itself moves onto the copies, so no face remains at the old place.
        for (int k = 0; k < 3; ++k)
            cap.vert[k] = n[k];
        const auto side = [&](int16_t a, int16_t b, int16_t d) {
            ModelTriangle t;
            t.vert[0] = a, t.vert[1] = b, t.vert[2] = d;
            m.tris.push_back(t);
        };
        const auto& e = flags[std::size_t(ti)];
        // Each boundary edge gets a wall of two triangles between the old and the new edge. Old
        // corners 0, 1 with copies 10, 11 give (0,1,11) and (11,10,0). A wall runs the old edge in
        // the face's own direction and the new edge against the cap's, so all windings agree.
        if (e[0]) {
            side(c[0], c[1], n[1]);
            side(n[1], n[0], c[0]);
        }
        if (e[1]) {
            side(n[2], c[1], c[2]);
            side(c[1], n[2], n[1]);
        }
        if (e[2]) {
            side(c[0], n[0], c[2]);
            side(n[2], c[2], n[0]);
        }
    }
    m.num_tris = int32_t(m.tris.size());
    (void)currentFrame;
    // Only the vertex selection is cleared; the moved faces stay selected, so they can be extruded
    // again.
    for (ModelVertex& v : m.workVerts)
        v.selected = 0;
    return ExtrudeOutcome::Done;
}

bool WeldSelected(TCompleteModel& m, int currentFrame) {
    const std::size_t nv = Count(m.num_xyz);
    int first = -1, selected = 0;
    for (std::size_t v = 0; v < nv; ++v)
        if (m.workVerts[v].selected) {
            if (first < 0)
                first = int(v);
            ++selected;
        }
    if (first < 0)
        return false;
    // All selected vertices take the index of the first, and the others close the gaps. Of five
    // vertices with 1 and 3 selected the map is 0 1 2 1 3. Everything before `first` is
    // unselected, so its index doesn't change.
    std::vector<int16_t> map(nv);
    int16_t next = 0;
    for (std::size_t v = 0; v < nv; ++v) {
        if (m.workVerts[v].selected && int(v) != first)
            map[v] = int16_t(first);
        else
            map[v] = next++;
    }
    for (ModelTriangle& t : m.tris)
        for (int16_t& c : t.vert)
            c = map[std::size_t(c)];
    for (int f = 0; f < m.num_frames; ++f) {
        const auto& old = m.frameVerts[std::size_t(f)];
        std::vector<ModelVertex> survivors;
        survivors.reserve(std::size_t(next));
        // The welded position is averaged separately in each frame: x values 2 and 6 give 4 there,
        // whatever the other frames hold.
        double x = 0, y = 0, z = 0;
        for (std::size_t v = 0; v < nv; ++v) {
            if (m.workVerts[v].selected)
                x += old[v].x, y += old[v].y, z += old[v].z;
            if (!m.workVerts[v].selected || int(v) == first)
                survivors.push_back(old[v]);
        }
        // Indexing the shortened list with the old `first` works because no vertex before it was
        // dropped.
        survivors[std::size_t(first)].SetPos(
            {float(x / selected), float(y / selected), float(z / selected)});
        m.frameVerts[std::size_t(f)] = std::move(survivors);
    }
    m.num_xyz = next;
    // Must wait until the frame loop is done, which still reads the old selection. It resets all
    // working flags, and the call below fills in positions for the new numbering.
    m.workVerts.assign(std::size_t(next), ModelVertex{});
    m.Interpolate(currentFrame, -1);
    return true;
}

void MirrorSelection(TCompleteModel& m, SelectMode mode, const MirrorAxes& axes,
                     const Vector3& centre, std::optional<std::pair<int, int>> frames) {
    std::vector<uint8_t> marks;
    if (mode == SelectMode::Vertices) {
        marks.resize(m.workVerts.size());
        for (std::size_t v = 0; v < marks.size(); ++v)
            marks[v] = m.workVerts[v].selected ? 1 : 0;
    } else if (mode == SelectMode::Faces) {
        marks = SelectedCorners(m);
    } else {
        return;
    }
    // Reflects about the centre by 2c - p: with the centre at 5, a coordinate of 8 becomes 2. Axes
    // that are off keep their value.
    const auto mirror = [&](std::vector<ModelVertex>& verts) {
        const std::size_t n = std::min(verts.size(), marks.size());
        for (std::size_t v = 0; v < n; ++v) {
            if (!marks[v])
                continue;
            ModelVertex& p = verts[v];
            if (axes.x)
                p.x = float(2.0 * centre.x - p.x);
            if (axes.y)
                p.y = float(2.0 * centre.y - p.y);
            if (axes.z)
                p.z = float(2.0 * centre.z - p.z);
        }
    };
    mirror(m.workVerts);
    if (frames && m.num_frames > 0) {
        // Both ends are clamped into the model. If the first lies after the second, no stored
        // frame changes.
        const int from = std::clamp(frames->first, 0, m.num_frames - 1);
        const int to = std::clamp(frames->second, 0, m.num_frames - 1);
        for (int f = from; f <= to; ++f)
            mirror(m.frameVerts[std::size_t(f)]);
    }
}

// Drops the vertices whose byte in `remove` is nonzero and renumbers the rest. `remove` needs an
// entry for each of the num_xyz vertices. Skin vertices are not touched.
void RemoveVertices(TCompleteModel& m, const std::vector<uint8_t>& remove) {
    const std::size_t nv = Count(m.num_xyz);
    // Old to new index, -1 for removed vertices: dropping vertex 1 of 4 gives 0 -1 1 2.
    std::vector<int32_t> map(nv, -1);
    int32_t next = 0;
    for (std::size_t v = 0; v < nv; ++v)
        if (!remove[v])
            map[v] = next++;
    std::vector<ModelTriangle> kept;
    kept.reserve(m.tris.size());
    for (const ModelTriangle& t : m.tris) {
        // Losing a single corner removes the whole triangle, since no index is left for that
        // corner.
        if (map[std::size_t(t.vert[0])] < 0 || map[std::size_t(t.vert[1])] < 0 ||
            map[std::size_t(t.vert[2])] < 0)
            continue;
        ModelTriangle r = t;
        for (int16_t& c : r.vert)
            c = int16_t(map[std::size_t(c)]);
        kept.push_back(r);
    }
    m.tris = std::move(kept);
    m.num_tris = int32_t(m.tris.size());
    // Works in place: `out` never passes v, so no entry is overwritten before it has been read.
    // Whole vertices are moved down, so flags stay with their positions.
    const auto compact = [&](std::vector<ModelVertex>& verts) {
        std::size_t out = 0;
        for (std::size_t v = 0; v < nv && v < verts.size(); ++v)
            if (!remove[v])
                verts[out++] = verts[v];
        verts.resize(out);
    };
    compact(m.workVerts);
    for (int f = 0; f < m.num_frames; ++f)
        compact(m.frameVerts[std::size_t(f)]);
    m.num_xyz = next;
}

void DeleteSelectedVertices(TCompleteModel& m) {
    std::vector<uint8_t> remove(Count(m.num_xyz));
    for (std::size_t v = 0; v < remove.size(); ++v)
        remove[v] = m.workVerts[v].selected ? 1 : 0;
    RemoveVertices(m, remove);
}

void DeleteSelectedFaces(TCompleteModel& m, bool isolatedToo) {
    std::erase_if(m.tris, [](const ModelTriangle& t) { return t.selected != 0; });
    m.num_tris = int32_t(m.tris.size());
    if (!isolatedToo)
        return;
    // Built after the faces are gone, so it finds every vertex that no remaining triangle uses,
    // including any that were loose before.
    std::vector<uint8_t> unused(Count(m.num_xyz), 1);
    for (const ModelTriangle& t : m.tris)
        for (int16_t c : t.vert)
            unused[std::size_t(c)] = 0;
    RemoveVertices(m, unused);
}

// Uses the four selected vertices as a reference in the working pose and finds, for each other
// frame, the affine map that carries them to their places there. The corners of the selected
// triangles then go through that map, so they follow the reference. If a frame only shifts the
// four by (5,0,0), those corners get their working positions shifted by (5,0,0).
AlignOutcome AlignSelected(TCompleteModel& m, int currentFrame) {
    std::vector<std::size_t> refs;
    for (std::size_t v = 0; v < m.workVerts.size(); ++v)
        if (m.workVerts[v].selected)
            refs.push_back(v);
    if (refs.size() != 4)
        return AlignOutcome::NeedFourVerts;
    const auto corners = SelectedCorners(m);
    if (std::find(corners.begin(), corners.end(), 1) == corners.end())
        return AlignOutcome::NeedTris;

    // Puts the three edges from the first reference vertex into the matrix columns, which leaves
    // translation out; it is added back through `af`.
    const auto columns = [](const Vector3& a, const Vector3& b, const Vector3& c,
                            const Vector3& d) {
        const Vector3 u = b - a, v = c - a, w = d - a;
        return Matrix3(u.x, v.x, w.x, u.y, v.y, w.y, u.z, v.z, w.z);
    };
    const auto& wv = m.workVerts;
    const Vector3 a = wv[refs[0]].Pos();
    Matrix3 r = columns(a, wv[refs[1]].Pos(), wv[refs[2]].Pos(), wv[refs[3]].Pos());
    const double det = r.Determinant();
    // Comparing with the product of the edge lengths makes the test independent of size:
    // perpendicular edges of length 1 give 1 against 1, of length 10 give 1000 against 1000.
    // Coinciding vertices give 0 against 0 and count as coplanar. Without this test the inversion
    // could divide by nearly zero.
    const double scale = Length(wv[refs[1]].Pos() - a) * Length(wv[refs[2]].Pos() - a) *
                         Length(wv[refs[3]].Pos() - a);
    if (!std::isfinite(det) || std::fabs(det) <= 1e-6 * scale)
        return AlignOutcome::Coplanar;
    r.Invert();

    for (int f = 0; f < m.num_frames; ++f) {
        // The working positions are the reference pose for this frame, so there is nothing to
        // carry over.
        if (f == currentFrame)
            continue;
        auto& fv = m.frameVerts[std::size_t(f)];
        const Vector3 af = fv[refs[0]].Pos();
        Matrix3 b = columns(af, fv[refs[1]].Pos(), fv[refs[2]].Pos(), fv[refs[3]].Pos());
        b.Multiply(r);
        // `af` and `b` were taken before this loop, so reference vertices that are also corners
        // can be rewritten without disturbing the map.
        for (std::size_t v = 0; v < corners.size(); ++v)
            if (corners[v])
                fv[v].SetPos(af + b.Transform(wv[v].Pos() - a));
    }
    return AlignOutcome::Done;
}

} // namespace velmora
