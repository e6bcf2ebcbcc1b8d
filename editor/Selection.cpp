/*
 * Turns pointer picks and Edit menu commands into changes of the selected and visible bytes stored
 * on the model's vertices, triangles and bones. A pick has two stages: PickClick or PickBox builds
 * an array of marks without touching the document, then MergePick writes those marks into the
 * flags. Vertex and face selection commands share one order: copy the flags with CurrentFlags,
 * change them, hand the copy to RecordSelect, then post notifications. A copy taken after the
 * change would leave undo with nothing to restore. Hiding, unhiding and switching modes record no
 * undo step.
 */
#include "editor/Selection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "editor/Application.h"
#include "render/OrthoView.h"
#include "undo/SnapshotUndoNodes.h"

namespace velmora {

namespace {

// Bones mode is the case where both this and FaceMode are false, which is how the functions below
// detect it.
bool VertexMode(SelectMode m) { return m == SelectMode::Vertices; }
bool FaceMode(SelectMode m) { return m == SelectMode::Faces; }

// Must pass before a triangle's corners index workVerts or any array of the same size. The
// negative test comes first because a negative int16_t cast to size_t becomes a huge number.
bool CornersInRange(const TCompleteModel& m, const ModelTriangle& t) {
    for (int16_t v : t.vert)
        if (v < 0 || std::size_t(v) >= m.workVerts.size())
            return false;
    return true;
}

// |trunc(a - b)|: the pick distance of one axis.
double TruncatedDifference(double a, double b) { return std::fabs(std::trunc(a - b)); }

// Returns a copy, so later writes to the model leave it unchanged. Entry i belongs to vertex i or
// triangle i, and the result is empty in Bones mode.
std::vector<uint8_t> CurrentFlags(const TCompleteModel& m, SelectMode mode) {
    std::vector<uint8_t> flags;
    if (VertexMode(mode)) {
        flags.resize(m.workVerts.size());
        for (std::size_t i = 0; i < flags.size(); ++i)
            flags[i] = m.workVerts[i].selected;
    } else if (FaceMode(mode)) {
        flags.resize(m.tris.size());
        for (std::size_t i = 0; i < flags.size(); ++i)
            flags[i] = m.tris[i].selected;
    }
    return flags;
}

// Runs after the flags have changed: `before` carries the old state and the node is given the
// model for the rest. Callers rule out Bones mode first, because any mode other than Vertices is
// counted here as triangles.
void RecordSelect(Application& app, SelectMode mode, const std::vector<uint8_t>& before) {
    TCompleteModel& m = app.Model();
    // The stored counts are compared with the array size, so the node is never given fewer flags
    // than the model's count claims.
    const int count = VertexMode(mode) ? m.num_xyz : m.num_tris;
    if (int(before.size()) < count)
        return; // arrays out of step with the counts: nothing sound to record
    auto rec = std::make_unique<SelectUndoNode>();
    rec->Init("Select", &m, int(mode), before.data());
    app.mainUndo.Add(std::move(rec));
}

void AfterSelectionChange(Application& app) {
    app.notifier.Post(Notification::SelectionChanged);
    app.notifier.Post(Notification::RepaintViews);
}

// Runs `change` on the selected flag of every element of the mode (visible only unless
// `hiddenToo`), recording the flags before as one "Select" step.
void ChangeSelection(Application& app, bool hiddenToo,
                     const std::function<uint8_t(uint8_t)>& change) {
    // The old flags have to be copied before the loops below overwrite them.
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    const auto before = CurrentFlags(m, mode);
    if (VertexMode(mode)) {
        for (ModelVertex& v : m.workVerts)
            if (hiddenToo || v.visible)
                v.selected = change(v.selected);
    } else {
        // This branch takes every mode but Vertices, so callers must handle Bones mode themselves.
        for (ModelTriangle& t : m.tris)
            if (hiddenToo || t.visible)
                t.selected = change(t.selected);
    }
    RecordSelect(app, mode, before);
    AfterSelectionChange(app);
}

// Depth first, a parent before its children. The callback is passed on as the same object, so
// state it captures or holds carries through the whole tree.
template <class F> void ForEachBone(const std::vector<std::unique_ptr<TBone>>& bones, F&& f) {
    for (const auto& b : bones) {
        f(*b);
        ForEachBone(b->children, f);
    }
}

// Intersects the two infinite lines, then checks that the crossing lies within both segments.
// Parallel segments give false even when they overlap. Example: (0,0)-(2,2) and (0,2)-(2,0) have
// slopes 1 and -1 and intercepts 0 and 2, so x = (2 - 0) / (1 - -1) = 1 and y = 1, which is inside
// both.
bool SegmentsIntersect(float p1x, float p1y, float p2x, float p2y, float q1x, float q1y, float q2x,
                       float q2y) {
    // Takes the bounds in either order and includes both ends, so segments that merely touch count
    // as crossing.
    auto within = [](double v, double a, double b) {
        return std::min(a, b) <= v && v <= std::max(a, b);
    };
    const bool pVertical = p1x == p2x, qVertical = q1x == q2x;
    if (pVertical && qVertical)
        return false;
    double x, y;
    // A vertical line has no finite slope, so it can't go through the general formula. Both being
    // vertical was ruled out above, so the division by bx - ax below is never by zero.
    if (pVertical || qVertical) {
        // Evaluate the other segment's line at the vertical one's x.
        const double vx = pVertical ? p1x : q1x;
        const double ax = pVertical ? q1x : p1x, ay = pVertical ? q1y : p1y;
        const double bx = pVertical ? q2x : p2x, by = pVertical ? q2y : p2y;
        const double slope = (by - ay) / (bx - ax);
        x = vx;
        y = ay + slope * (vx - ax);
    } else {
        const double m1 = (double(p2y) - p1y) / (double(p2x) - p1x);
        const double m2 = (double(q2y) - q1y) / (double(q2x) - q1x);
        // Equal slopes would make m1 - m2 zero in the division below.
        if (m1 == m2)
            return false;
        const double b1 = p1y - m1 * p1x, b2 = q1y - m2 * q1x;
        x = (b2 - b1) / (m1 - m2);
        y = m1 * x + b1;
    }
    return within(x, p1x, p2x) && within(x, q1x, q2x) && within(y, p1y, p2y) && within(y, q1y, q2y);
}

} // namespace

void PaneAxes(ViewPane pane, int& first, int& second) {
    switch (pane) {
    case ViewPane::XZView:
        first = 0, second = 2;
        return;
    case ViewPane::YZView:
        first = 1, second = 2;
        return;
    // Also reached for the camera pane, whose picks don't depend on it: PickClick and PickBox
    // treat that pane separately before asking for axes.
    default:
        first = 0, second = 1;
        return;
    }
}

// Draws lines from the point to the midpoints of the triangle's sides; if one has to cross a third
// side to get there, the point is outside. Example with corners (0,0), (4,0), (0,4): from (3,3)
// the line to (2,0) crosses the slanted side at (2.5,1.5), so it is outside. From (1,1) no such
// crossing exists, so it is inside.
bool PointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx,
                     float cy) {
    // A cheap bounding box test that spares most distant points the six segment tests.
    if (px < std::min({ax, bx, cx}) || px > std::max({ax, bx, cx}) || py < std::min({ay, by, cy}) ||
        py > std::max({ay, by, cy}))
        return false;
    const float abx = (ax + bx) / 2, aby = (ay + by) / 2;
    const float bcx = (bx + cx) / 2, bcy = (by + cy) / 2;
    const float cax = (cx + ax) / 2, cay = (cy + ay) / 2;
    // One side of the triangle with the midpoints of the other two sides. A side's own midpoint is
    // left out because a line to it touches that side even from inside.
    struct Edge {
        float x1, y1, x2, y2, m1x, m1y, m2x, m2y;
    };
    const Edge edges[3] = {{ax, ay, bx, by, bcx, bcy, cax, cay},
                           {bx, by, cx, cy, abx, aby, cax, cay},
                           {cx, cy, ax, ay, abx, aby, bcx, bcy}};
    for (const Edge& e : edges)
        if (SegmentsIntersect(px, py, e.m1x, e.m1y, e.x1, e.y1, e.x2, e.y2) ||
            SegmentsIntersect(px, py, e.m2x, e.m2y, e.x1, e.y1, e.x2, e.y2))
            return false;
    return true;
}

// The result holds references into the application, so use it while the application and its
// document are alive. The size comes from the current layout; build a new input after the panes
// change size.
PickInput PickInputFor(const Application& app, ViewPane pane) {
    const PaneRect rect = app.editor.Layout().Rect(pane);
    return {app.Model(), app.editor.selectMode, app.view, app.projected, rect.width, rect.height};
}

// The camera pane marks every vertex near the pointer but at most one face, the nearest. The
// orthographic panes show no depth, so there every match is marked in both modes.
std::vector<uint8_t> PickClick(const PickInput& in, ViewPane pane, int px, int py) {
    const TCompleteModel& m = in.model;
    const SelectMode mode = in.mode;
    std::vector<uint8_t> marks;
    if (VertexMode(mode))
        marks.assign(m.workVerts.size(), 0);
    else if (FaceMode(mode))
        marks.assign(m.tris.size(), 0);
    else
        return marks;

    if (pane == ViewPane::CameraView) {
        const auto& pr = in.projected;
        // Projected vertices are compared as offsets from the pane centre, so the pixel is shifted
        // to match. In a 400 by 300 pane, pixel (210, 140) becomes (10, -10).
        const int cx = px - (in.paneWidth >> 1), cy = py - (in.paneHeight >> 1);
        if (VertexMode(mode)) {
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (m.workVerts[i].visible && pr.IsProjected(int(i)) &&
                    std::abs(pr.x[i] - cx) < 3 && std::abs(pr.y[i] - cy) < 3)
                    marks[i] = 1;
            return marks;
        }
        const ViewState& v = in.view;
        const float cyw = std::cos(v.yaw), syw = std::sin(v.yaw);
        const float cpt = std::cos(v.pitch), spt = std::sin(v.pitch);
        const Vector3 centre{v.centreX, v.centreY, v.centreZ};
        // Also the ceiling for a hit: a triangle whose depth sum is not below this value is never
        // picked.
        float best = 800000000.0f;
        int hit = -1;
        for (std::size_t t = 0; t < m.tris.size(); ++t) {
            const ModelTriangle& tri = m.tris[t];
            if (!tri.visible || !CornersInRange(m, tri))
                continue;
            const int a = tri.vert[0], b = tri.vert[1], c = tri.vert[2];
            // All three corners need a projection; with one missing there is no screen triangle to
            // test and no full depth sum.
            if (!pr.IsProjected(a) || !pr.IsProjected(b) || !pr.IsProjected(c))
                continue;
            const auto ua = std::size_t(a), ub = std::size_t(b), uc = std::size_t(c);
            if (!PointInTriangle(float(cx), float(cy), float(pr.x[ua]), float(pr.y[ua]),
                                 float(pr.x[ub]), float(pr.y[ub]), float(pr.x[uc]),
                                 float(pr.y[uc])))
                continue;
            // Written as a negated comparison so that a NaN result is skipped as well.
            if (!(m.FaceViewDot(int(t), cyw, syw, cpt, spt, centre, v.distance) > 1.0f))
                continue;
            // Comparing sums ranks triangles as their mean corner depth would, without the
            // division. On a tie the triangle with the lower index stays.
            const float sum = pr.depth[ua] + pr.depth[ub] + pr.depth[uc];
            if (sum < best) {
                best = sum;
                hit = int(t);
            }
        }
        if (hit >= 0)
            marks[std::size_t(hit)] = 1;
        return marks;
    }

    int a0, a1;
    PaneAxes(pane, a0, a1);
    // Only the two axes the pane shows are read from this point, so the third coordinate plays no
    // part in the pick.
    const Vector3 p = PaneToWorld(pane, px, py, Vector3{}, in.view, in.paneWidth, in.paneHeight);
    const double zoom = in.view.zoom;
    // The limit is compared with a whole number of units, because the difference is truncated
    // first. For vertices at zoom 1 the limit is 1.5, so truncated differences 0 and 1 pass,
    // meaning anything under 2 units. At zoom 2 the limit is 0.75 and only distances under 1 unit
    // pass; higher zooms don't narrow it further. For faces at zoom 1 the limit is 0.1, again
    // under 1 unit.
    const double limit = (VertexMode(mode) ? 1.5 : 0.1) / zoom;
    for (std::size_t i = 0; i < m.workVerts.size(); ++i) {
        const ModelVertex& w = m.workVerts[i];
        if (VertexMode(mode) && !w.visible)
            continue;
        const Vector3 pos = w.Pos();
        if (!(TruncatedDifference(p[a0], pos[a0]) < limit &&
              TruncatedDifference(p[a1], pos[a1]) < limit))
            continue;
        if (VertexMode(mode)) {
            marks[i] = 1;
            continue;
        }
        // A vertex under the pointer (hidden or not) picks every shown face it is a corner of.
        for (std::size_t t = 0; t < m.tris.size(); ++t) {
            // No range check is needed here: corners are only compared with i, never used as an
            // index, and a negative one turns into a value that matches no vertex.
            const ModelTriangle& tri = m.tris[t];
            if (tri.visible && (std::size_t(tri.vert[0]) == i || std::size_t(tri.vert[1]) == i ||
                                std::size_t(tri.vert[2]) == i))
                marks[t] = 1;
        }
    }
    return marks;
}

// A vertex is marked when it lies in the box, a face when at least one of its corners does. A face
// that covers the box with all corners outside is not marked, and a corner's own visibility is not
// considered.
std::vector<uint8_t> PickBox(const PickInput& in, ViewPane pane, const Vector3& a,
                             const Vector3& b) {
    const TCompleteModel& m = in.model;
    const SelectMode mode = in.mode;
    std::vector<uint8_t> marks;
    if (VertexMode(mode))
        marks.assign(m.workVerts.size(), 0);
    else if (FaceMode(mode))
        marks.assign(m.tris.size(), 0);
    else
        return marks;

    // In the camera pane components 0 and 1 of the corners are already the pixel offsets, so the
    // default axes fit.
    const bool camera = pane == ViewPane::CameraView;
    int a0 = 0, a1 = 1;
    if (!camera)
        PaneAxes(pane, a0, a1);
    // Sorting the corners lets the box be dragged in any direction.
    const double lo0 = std::min(a[a0], b[a0]), hi0 = std::max(a[a0], b[a0]);
    const double lo1 = std::min(a[a1], b[a1]), hi1 = std::max(a[a1], b[a1]);
    const auto& pr = in.projected;
    // Vertex i's two box coordinates; false when the camera did not project it.
    auto coords = [&](std::size_t i, double& c0, double& c1) {
        if (camera) {
            if (!pr.IsProjected(int(i)))
                return false;
            c0 = pr.x[i];
            c1 = pr.y[i];
            return true;
        }
        const Vector3 pos = m.workVerts[i].Pos();
        c0 = pos[a0];
        c1 = pos[a1];
        return true;
    };
    // The lower bound is included and the upper one is not. A box from 0 to 10 takes a point at 0
    // but not one at 10, and a box with no width or height takes nothing.
    auto halfOpen = [&](double c0, double c1) {
        return lo0 <= c0 && c0 < hi0 && lo1 <= c1 && c1 < hi1;
    };

    if (VertexMode(mode)) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            double c0, c1;
            if (!m.workVerts[i].visible || !coords(i, c0, c1))
                continue;
            // Camera pane vertices include the upper bound too, so even a box of zero size marks a
            // vertex projected exactly onto it.
            const bool inside =
                camera ? (lo0 <= c0 && c0 <= hi0 && lo1 <= c1 && c1 <= hi1) : halfOpen(c0, c1);
            if (inside)
                marks[i] = 1;
        }
        return marks;
    }
    for (std::size_t t = 0; t < m.tris.size(); ++t) {
        const ModelTriangle& tri = m.tris[t];
        if (!tri.visible || !CornersInRange(m, tri))
            continue;
        // One corner inside is enough, so the search stops at the first.
        for (int16_t v : tri.vert) {
            double c0, c1;
            if (coords(std::size_t(v), c0, c1) && halfOpen(c0, c1)) {
                marks[t] = 1;
                break;
            }
        }
    }
    return marks;
}

// Marks are changed in place, by resizing and by growing, so the caller sees the final set
// afterwards. With nothing marked the flags stay as they are, but the step and the notifications
// still follow.
void MergePick(Application& app, std::vector<uint8_t>& marks, bool deselect) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (!VertexMode(mode) && !FaceMode(mode))
        return;
    const std::size_t count = VertexMode(mode) ? m.workVerts.size() : m.tris.size();
    // Fits the marks to the element count, adding zeros if short, so the growth and the loop below
    // can index every element.
    marks.resize(count, 0);
    if (app.editor.objectMode && count > 0)
        m.GrowConnected(marks.data(), VertexMode(mode) ? 0 : 1);
    // Growing alters only the marks array passed in here; the flags are first written in the loop
    // below, so this copy still holds the old state.
    const auto before = CurrentFlags(m, mode);
    for (std::size_t i = 0; i < count; ++i) {
        if (!marks[i])
            continue;
        uint8_t& flag = VertexMode(mode) ? m.workVerts[i].selected : m.tris[i].selected;
        flag = deselect ? 0 : 1;
    }
    RecordSelect(app, mode, before);
    AfterSelectionChange(app);
}

namespace {
// "Select All" and "Select None": every bone, or every element of the select mode, set to value.
int SetWholeSelection(Application& app, uint8_t value) {
    // Bone selection has no flag array for RecordSelect, so this path adds no undo step and posts
    // only a repaint.
    if (app.editor.selectMode == SelectMode::Bones) {
        ForEachBone(app.Model().bones.roots, [value](TBone& b) { b.selected = value; });
        app.notifier.Post(Notification::RepaintViews);
        return 1;
    }
    // Hidden elements keep the flag they had, for select all and select none alike.
    ChangeSelection(app, false, [value](uint8_t) { return value; });
    return 1;
}
} // namespace

int SelectAllClick(Application& app) { return SetWholeSelection(app, 1); }

int SelectNoneClick(Application& app) { return SetWholeSelection(app, 0); }

// Does nothing in Bones mode and returns 0 there; ChangeSelection would otherwise treat the mode
// as Faces.
int SelectInverseClick(Application& app) {
    if (app.editor.selectMode == SelectMode::Bones)
        return 0;
    // Any nonzero flag counts as selected, and the result is exactly 0 or 1.
    ChangeSelection(app, false, [](uint8_t s) { return uint8_t(s ? 0 : 1); });
    return 1;
}

int SelectConnectedClick(Application& app) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (!VertexMode(mode) && !FaceMode(mode))
        return 0;
    const auto before = CurrentFlags(m, mode);
    // The growth starts from the current selection, so the marks afterwards hold the new flags and
    // are written back over every element.
    auto marks = before;
    if (!marks.empty())
        m.GrowConnected(marks.data(), VertexMode(mode) ? 0 : 1);
    for (std::size_t i = 0; i < marks.size(); ++i)
        (VertexMode(mode) ? m.workVerts[i].selected : m.tris[i].selected) = marks[i];
    RecordSelect(app, mode, before);
    AfterSelectionChange(app);
    return 1;
}

// Grows the selection by one ring of neighbours per call. New marks go to separate arrays and are
// applied after the scan; writing them straight into flags being read would let the growth run on
// through later triangles.
int SelectTouchingClick(Application& app) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (!VertexMode(mode) && !FaceMode(mode))
        return 0;
    const auto before = CurrentFlags(m, mode);
    const std::size_t nv = m.workVerts.size();
    if (VertexMode(mode)) {
        std::vector<uint8_t> marks(nv, 0);
        // A triangle with at least one selected corner marks all three. With vertex 0 selected and
        // triangles (0,1,2) and (1,2,3), the first adds 1 and 2; the second has no corner in
        // `before`, so 3 waits for the next call.
        for (const ModelTriangle& t : m.tris) {
            if (!CornersInRange(m, t))
                continue;
            bool any = false;
            for (int16_t v : t.vert)
                any = any || before[std::size_t(v)];
            if (any)
                for (int16_t v : t.vert)
                    marks[std::size_t(v)] = 1;
        }
        for (std::size_t i = 0; i < nv; ++i)
            m.workVerts[i].selected = uint8_t(m.workVerts[i].selected | marks[i]);
    } else {
        // p holds the corners of selected faces, q the corners of faces that only partly share
        // them. Example: (0,1,2) is selected, followed by (1,2,3), (2,3,4) and (3,4,5). p is
        // {0,1,2}; the second and third faces have 2 and 1 corners in it, so q becomes {1,2,3,4}.
        // Those two faces lie wholly in q and get selected, while (3,4,5) does not because 5 is
        // missing.
        std::vector<uint8_t> p(nv, 0), q(nv, 0);
        for (const ModelTriangle& t : m.tris)
            if (t.selected && CornersInRange(m, t))
                for (int16_t v : t.vert)
                    p[std::size_t(v)] = 1;
        for (const ModelTriangle& t : m.tris) {
            if (!CornersInRange(m, t))
                continue;
            const int in =
                p[std::size_t(t.vert[0])] + p[std::size_t(t.vert[1])] + p[std::size_t(t.vert[2])];
            // The entries of p are 0 or 1, so the sum counts shared corners. Three means the face
            // lies wholly within the selected corners, zero that it doesn't touch them; neither
            // marks the border.
            if (in > 0 && in < 3)
                for (int16_t v : t.vert)
                    q[std::size_t(v)] = 1;
        }
        // Only sets flags, so faces already selected stay selected even when their corners are not
        // in q.
        for (ModelTriangle& t : m.tris)
            if (CornersInRange(m, t) && q[std::size_t(t.vert[0])] && q[std::size_t(t.vert[1])] &&
                q[std::size_t(t.vert[2])])
                t.selected = 1;
    }
    RecordSelect(app, mode, before);
    AfterSelectionChange(app);
    return 1;
}

namespace {
// Also used when the mode changes, since the status counts depend on the mode as well as on the
// flags.
void AfterVisibilityChange(Application& app) {
    app.notifier.Post(Notification::SelectionChanged);
    app.notifier.Post(Notification::RepaintViews);
}
} // namespace

// Clears the selected flag along with the visible one, so these elements come back unselected when
// unhidden. In Bones mode no flag changes, but the notifications are still posted.
int HideSelectedClick(Application& app) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (VertexMode(mode)) {
        for (ModelVertex& v : m.workVerts)
            if (v.selected)
                v.visible = 0, v.selected = 0;
    } else if (FaceMode(mode)) {
        for (ModelTriangle& t : m.tris)
            if (t.selected)
                t.visible = 0, t.selected = 0;
    }
    AfterVisibilityChange(app);
    return 1;
}

// Only clears visible flags: a selected element that was already hidden stays hidden.
int HideUnselectedClick(Application& app) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (VertexMode(mode)) {
        for (ModelVertex& v : m.workVerts)
            if (!v.selected)
                v.visible = 0;
    } else if (FaceMode(mode)) {
        for (ModelTriangle& t : m.tris)
            if (!t.selected)
                t.visible = 0;
    }
    AfterVisibilityChange(app);
    return 1;
}

// Unhides only the current mode's elements; faces hidden in Faces mode need that mode to be active
// again. Selected flags are left alone.
int UnhideAllClick(Application& app) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (VertexMode(mode)) {
        for (ModelVertex& v : m.workVerts)
            v.visible = 1;
    } else if (FaceMode(mode)) {
        for (ModelTriangle& t : m.tris)
            t.visible = 1;
    }
    AfterVisibilityChange(app);
    return 1;
}

// Vertices, triangles and bones carry their own flags and none are cleared here, so going back to
// a mode finds its earlier selection.
void ModeButtonClick(Application& app, SelectMode mode) {
    app.editor.selectMode = mode;
    AfterVisibilityChange(app);
}

// Only adds to the target selection; what was selected there before stays. Any other pairing of
// button and mode returns without a repaint.
void ModeButtonRightPress(Application& app, SelectMode button) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (button == SelectMode::Vertices && FaceMode(mode)) {
        for (ModelTriangle& t : m.tris)
            if (CornersInRange(m, t) && m.workVerts[std::size_t(t.vert[0])].selected &&
                m.workVerts[std::size_t(t.vert[1])].selected &&
                m.workVerts[std::size_t(t.vert[2])].selected)
                t.selected = 1;
    } else if (button == SelectMode::Faces && VertexMode(mode)) {
        for (const ModelTriangle& t : m.tris)
            if (t.selected && CornersInRange(m, t))
                for (int16_t v : t.vert)
                    m.workVerts[std::size_t(v)].selected = 1;
    } else {
        return;
    }
    app.notifier.Post(Notification::RepaintViews);
}

// Stores the switch and posts the notification only; the copying is done by SyncSkinSelection,
// which reads the switch.
void SetSyncSkinSelection(Application& app, bool checked) {
    app.editor.syncSkinSelection = checked;
    app.notifier.Post(Notification::SelectionChanged);
}

bool SyncSkinSelection(Application& app) {
    if (!app.editor.syncSkinSelection)
        return false;
    // A plain overwrite: faces not selected here also lose their skin selection.
    for (ModelTriangle& t : app.Model().tris)
        t.skinSelected = t.selected;
    return true;
}

Vector3 SelectionCentre(const TCompleteModel& m, SelectMode mode) {
    // One byte per vertex makes a shared corner count once. Two selected triangles with a common
    // edge give four vertices to average, not six.
    std::vector<uint8_t> use(m.workVerts.size(), 0);
    if (VertexMode(mode)) {
        for (std::size_t i = 0; i < use.size(); ++i)
            use[i] = m.workVerts[i].selected && m.workVerts[i].visible;
    } else if (FaceMode(mode)) {
        for (const ModelTriangle& t : m.tris)
            if (t.selected && t.visible && CornersInRange(m, t))
                for (int16_t v : t.vert)
                    if (m.workVerts[std::size_t(v)].visible)
                        use[std::size_t(v)] = 1;
    }
    // Summed in double to keep rounding small over many vertices, and narrowed only after the
    // division.
    double sx = 0, sy = 0, sz = 0;
    int n = 0;
    for (std::size_t i = 0; i < use.size(); ++i) {
        if (!use[i])
            continue;
        sx += m.workVerts[i].x;
        sy += m.workVerts[i].y;
        sz += m.workVerts[i].z;
        ++n;
    }
    // Guards the division below against an empty selection.
    if (n == 0)
        return {};
    return {float(sx / n), float(sy / n), float(sz / n)};
}

// Can be true while SelectionCentre returns the origin, because hidden elements count here but not
// there.
bool AnythingSelected(const TCompleteModel& m, SelectMode mode) {
    if (VertexMode(mode))
        return std::any_of(m.workVerts.begin(), m.workVerts.end(),
                           [](const ModelVertex& v) { return v.selected != 0; });
    if (FaceMode(mode))
        return std::any_of(m.tris.begin(), m.tris.end(),
                           [](const ModelTriangle& t) { return t.selected != 0; });
    bool any = false;
    ForEachBone(m.bones.roots, [&](const TBone& b) { any = any || b.selected; });
    return any;
}

// Clears both kinds whatever the mode is. It has only the model to work with, so it records no
// undo step and posts nothing.
void DeselectHidden(TCompleteModel& m) {
    for (ModelVertex& v : m.workVerts)
        if (!v.visible)
            v.selected = 0;
    for (ModelTriangle& t : m.tris)
        if (!t.visible)
            t.selected = 0;
}

// Selected counts visible elements only, while the total is the model's stored count. With 10
// vertices, 3 of them hidden, and 4 selected of which 1 is hidden, the text reads "3 / 7 / 10".
StatusCounts GetStatusCounts(const TCompleteModel& m, SelectMode mode) {
    if (!VertexMode(mode) && !FaceMode(mode))
        return {"-", "-", "-"};
    int selected = 0, visible = 0;
    if (VertexMode(mode)) {
        for (const ModelVertex& v : m.workVerts) {
            visible += v.visible ? 1 : 0;
            selected += (v.visible && v.selected) ? 1 : 0;
        }
        return {std::to_string(selected), std::to_string(visible), std::to_string(m.num_xyz)};
    }
    for (const ModelTriangle& t : m.tris) {
        visible += t.visible ? 1 : 0;
        selected += (t.visible && t.selected) ? 1 : 0;
    }
    return {std::to_string(selected), std::to_string(visible), std::to_string(m.num_tris)};
}

} // namespace velmora
