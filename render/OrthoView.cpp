/*
 * Maps model points to orthographic pane pixels and back, paints such a pane, and chooses the
 * centre, zoom and camera distance that frame a model. Painting projects the vertices once, then
 * draws layers from wireframe to border, later ones covering earlier ones. Fitting first marks the
 * vertices that count for the selection mode, then measures the marked ones and updates the shared
 * ViewState, including its redraw flags. FormPaint turns those flags into a list of panes to
 * render and blit, then resets them, so fitting has to come before it to affect that repaint.
 */
#include "render/OrthoView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/ColourScheme.h"
#include "render/Surface.h"

namespace velmora {

namespace {

// A fixed palette index: selected ticks do not follow the colour scheme, unlike the selected
// vertices drawn when ticks are off.
constexpr int SelectedTickColour = 221;
constexpr int BorderColour = 0;

// Converting a double outside the int32_t range is undefined, so the value is clamped first. NaN
// would pass through the clamp and is sent to the positive limit instead.
int32_t SaturatedTrunc(double v) {
    if (std::isnan(v))
        return static_cast<int32_t>(PaneCoordLimit);
    v = std::clamp(v, -PaneCoordLimit, PaneCoordLimit);
    return static_cast<int32_t>(v); // truncates toward zero
}

// The number of elements the arrays and the header agree on, so a half-built model never
// makes a view read past an array.
int VertexCount(const TCompleteModel& m) {
    return std::max(0, std::min(m.num_xyz, static_cast<int>(m.workVerts.size())));
}
int TriangleCount(const TCompleteModel& m) {
    return std::max(0, std::min(m.num_tris, static_cast<int>(m.tris.size())));
}
// Must succeed before a triangle's corners are used as subscripts, because both the projected
// points and the vertex marks hold just vertexCount elements.
bool CornersValid(const ModelTriangle& t, int vertexCount) {
    for (int16_t v : t.vert)
        if (v < 0 || v >= vertexCount)
            return false;
    return true;
}

void DrawPlus(TDIBitmap8& s, ScreenPoint p, int colour) {
    DrawLine(s, p.x, p.y - 2, p.x, p.y + 2, colour);
    DrawLine(s, p.x - 2, p.y, p.x + 2, p.y, colour);
}

void DrawBones(TDIBitmap8& s, ViewPane pane, const TCompleteModel& m, const ViewState& view,
               SelectMode selectMode, const ColourScheme& scheme) {
    const int boneColour = scheme.Colour(ColourEntry::Bone);
    const int selectedColour = scheme.Colour(ColourEntry::BoneSelection);
    auto drawBone = [&](const TBone& bone) {
        // A root has no parent, so its line shrinks to its own position and the cross drawn at the
        // start marks the bone itself.
        const Vector3 start = bone.parent ? bone.parent->position : bone.position;
        const ScreenPoint a = WorldToPane(pane, start, view, s.width, s.height);
        const ScreenPoint b = WorldToPane(pane, bone.position, view, s.width, s.height);
        auto lines = [&](int colour) {
            DrawLine(s, a.x, a.y, b.x, b.y, colour);
            DrawLine(s, a.x - 5, a.y - 5, a.x + 5, a.y + 5, colour);
            DrawLine(s, a.x - 5, a.y + 5, a.x + 5, a.y - 5, colour);
        };
        // The selection colour is drawn over the same pixels, so a selected bone replaces its
        // normal colour.
        lines(boneColour);
        if (selectMode == SelectBones && bone.selected)
            lines(selectedColour);
    };
    // Depth first, children before their parent; an explicit stack keeps a long chain of
    // bones from exhausting the call stack.
    struct Visit {
        const TBone* bone;
        std::size_t next;
    };
    std::vector<Visit> stack;
    for (const auto& root : m.bones.roots) {
        stack.push_back({root.get(), 0});
        while (!stack.empty()) {
            // This reference dies when push_back reallocates the stack. The child index is
            // therefore advanced before the push, and `top` is fetched anew on the next round.
            Visit& top = stack.back();
            if (top.next < top.bone->children.size()) {
                const TBone* child = top.bone->children[top.next++].get();
                stack.push_back({child, 0});
            } else {
                drawBone(*top.bone);
                stack.pop_back();
            }
        }
    }
}

} // namespace

// Scales the offset from the view centre by the zoom and adds half the pane size. With zoom 2, a
// 200 x 100 pane and centre 0, the point (10, 5, 0) lands in XYView at x = 2 * 5 + 100 = 110, y =
// 2 * 10 + 50 = 70. Model X runs down the screen there, and model Y runs right.
ScreenPoint WorldToPane(ViewPane pane, const Vector3& p, const ViewState& view, int width,
                        int height) {
    const double z0 = view.zoom;
    // Halves are whole pixels (a width of 201 gives 100). PaneToWorld uses the same shift; if the
    // two differed, picked points would drift by half a pixel.
    const double hw = width >> 1, hh = height >> 1;
    double sx = hw, sy = hh;
    switch (pane) {
    case ViewPane::XYView:
        sx = z0 * p.y + hw - z0 * view.centreY;
        sy = z0 * p.x + hh - z0 * view.centreX;
        break;
    case ViewPane::XZView:
        // Model X grows to the left in this pane, hence the negative scale.
        sx = -z0 * p.x + hw + z0 * view.centreX;
        // centreZ is stored negated: a point with z = -centreZ falls on the middle row. Code that
        // sets or reads the centre must keep that sign.
        sy = -z0 * p.z + hh - z0 * view.centreZ;
        break;
    case ViewPane::YZView:
        sx = z0 * p.y + hw - z0 * view.centreY;
        sy = -z0 * p.z + hh - z0 * view.centreZ;
        break;
    case ViewPane::CameraView:
        break;
    }
    return {SaturatedTrunc(sx), SaturatedTrunc(sy)};
}

// Undoes WorldToPane apart from the fraction lost by truncation. In that example, pixel (110, 70)
// gives dx = 10 / 2 = 5 and dy = 20 / 2 = 10, hence y = 5 and x = 10.
Vector3 PaneToWorld(ViewPane pane, int px, int py, const Vector3& keep, const ViewState& view,
                    int width, int height) {
    // A zero, negative or NaN zoom fails this test and MinZoom stands in, so the divisions below
    // have a usable divisor.
    const double z0 = view.zoom > 0 ? double(view.zoom) : double(MinZoom);
    const double dx = (double(px) - (width >> 1)) / z0;
    const double dy = (double(py) - (height >> 1)) / z0;
    Vector3 out = keep;
    switch (pane) {
    case ViewPane::XYView:
        out.x = float(dy + view.centreX);
        out.y = float(dx + view.centreY);
        break;
    case ViewPane::XZView:
        out.x = float(-(dx - view.centreX));
        out.z = float(-(dy + view.centreZ));
        break;
    case ViewPane::YZView:
        out.y = float(dx + view.centreY);
        out.z = float(-(dy + view.centreZ));
        break;
    case ViewPane::CameraView:
        break;
    }
    return out;
}

OrthoOptions OrthoOptionsFrom(const ViewMenus& menus) {
    OrthoOptions o;
    o.showTicks = menus.vertexTicks;
    o.showOrigin = menus.showOrigin;
    o.drawBackfaces = menus.drawBackfaces2D;
    o.normals = menus.normals;
    o.selectMode = menus.selectMode;
    return o;
}

// The order of the blocks is the stacking order: background, wireframe, selected faces, ticks or
// selected vertices, origin, normals, tool overlay, bones, border. Moving a block changes what
// hides what.
void RenderOrthoPane(TDIBitmap8& s, ViewPane pane, const TCompleteModel& m, const ViewState& view,
                     const OrthoOptions& options, const ColourScheme& scheme,
                     const ToolOverlay& overlay) {
    const int w = s.width, h = s.height;
    auto project = [&](const Vector3& p) { return WorldToPane(pane, p, view, w, h); };

    s.Clear(scheme.Colour(ColourEntry::Background));

    const int nv = VertexCount(m);
    const int nt = TriangleCount(m);
    // Projected once and shared by outlines, ticks and the overlay corners; subscripts are vertex
    // numbers below nv.
    std::vector<ScreenPoint> points(static_cast<std::size_t>(nv));
    for (int i = 0; i < nv; ++i)
        points[std::size_t(i)] = project(m.workVerts[std::size_t(i)].Pos());

    // The pane's depth row dotted with a normal: negative when the face looks at the viewer.
    auto facing = [&](const Vector3& n) -> double {
        switch (pane) {
        case ViewPane::XYView:
            return double(view.zoom) * n.z;
        case ViewPane::XZView:
            return double(view.zoom) * n.y;
        case ViewPane::YZView:
            return double(view.zoom) * n.x;
        case ViewPane::CameraView:
            break;
        }
        // Zero counts as not facing the viewer, so with back faces off the camera view gets no
        // wireframe.
        return 0.0;
    };
    auto outline = [&](const ModelTriangle& t, int colour) {
        const ScreenPoint corners[3] = {points[std::size_t(t.vert[0])],
                                        points[std::size_t(t.vert[1])],
                                        points[std::size_t(t.vert[2])]};
        DrawPolygon(s, corners, 3, colour);
    };

    const int wireColour = scheme.Colour(ColourEntry::Wireframe);
    for (int i = 0; i < nt; ++i) {
        const ModelTriangle& t = m.tris[std::size_t(i)];
        if (!t.visible || !CornersValid(t, nv))
            continue;
        const double f = options.drawBackfaces ? 0.0 : facing(t.normal);
        // With back faces off, a face seen exactly edge-on (0) is skipped too.
        if (f < 0 || options.drawBackfaces)
            outline(t, wireColour);
    }

    // A second pass, because neighbours share edges: in a single pass a later unselected face
    // would paint its wireframe colour over a selected edge. Facing is not tested, so selected
    // faces pointing away show as well.
    if (options.selectMode == SelectFaces) {
        const int colour = scheme.Colour(ColourEntry::FaceSelectionOutline);
        for (int i = 0; i < nt; ++i) {
            const ModelTriangle& t = m.tris[std::size_t(i)];
            if (t.selected && t.visible && CornersValid(t, nv))
                outline(t, colour);
        }
    }

    if (options.showTicks) {
        const int tick = scheme.Colour(ColourEntry::Tick);
        for (int i = 0; i < nv; ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            if (!v.visible)
                continue;
            const bool sel = options.selectMode == SelectVertices && v.selected;
            DrawPlus(s, points[std::size_t(i)], sel ? SelectedTickColour : tick);
        }
    } else if (options.selectMode == SelectVertices) {
        // With ticks off, selected vertices still appear, as single pixels.
        const int colour = scheme.Colour(ColourEntry::VertexSelection);
        for (int i = 0; i < nv; ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            if (v.visible && v.selected)
                s.PutPixel(points[std::size_t(i)].x, points[std::size_t(i)].y, colour);
        }
    }

    if (options.showOrigin) {
        const int colour = scheme.Colour(ColourEntry::Origin);
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 a, b;
            // The ends lie 5 model units either side of zero, so the marker grows with the zoom:
            // at zoom 4 an axis in the pane's plane spans 40 pixels. The depth axis projects to a
            // single point.
            a[axis] = 5.0f;
            b[axis] = -5.0f;
            const ScreenPoint pa = project(a), pb = project(b);
            DrawLine(s, pa.x, pa.y, pb.x, pb.y, colour);
        }
    }

    if (options.normals == 1 || options.normals == 2) {
        const int hi = scheme.Colour(ColourEntry::NormalHilight);
        const int lo = scheme.Colour(ColourEntry::NormalLolight);
        for (int i = 0; i < nt; ++i) {
            const ModelTriangle& t = m.tris[std::size_t(i)];
            // Corner indices are not checked here because the lines use the stored centre and
            // normal alone.
            if (!t.visible || (options.normals == 1 && !t.selected))
                continue;
            const ScreenPoint c = project(t.centre);
            // The normal is subtracted because stored normals point away from the visible side, as
            // the facing test shows. The first 1.5 normal lengths take the highlight colour, the
            // stretch from 1.5 to 3 the lowlight one.
            const ScreenPoint mid = project(t.centre - t.normal * 1.5);
            const ScreenPoint end = project(t.centre - t.normal * 3.0);
            DrawLine(s, c.x, c.y, mid.x, mid.y, hi);
            DrawLine(s, mid.x, mid.y, end.x, end.y, lo);
        }
    }

    const int boxColour = scheme.Colour(ColourEntry::SelectBox);
    // Picked vertex numbers are checked against the current model, which may have fewer vertices
    // than when they were picked. On false, `out` is left unset and must not be read.
    auto corner = [&](int k, ScreenPoint& out) {
        const int v = overlay.corners[k];
        if (v < 0 || v >= nv)
            return false;
        out = points[std::size_t(v)];
        return true;
    };
    switch (overlay.kind) {
    case OverlayKind::None:
        break;
    case OverlayKind::SelectBox:
        // The box belongs to the pane it was dragged in; its corners would project to a different
        // rectangle elsewhere.
        if (overlay.pane == pane) {
            const ScreenPoint a = project(overlay.anchor), b = project(overlay.release);
            DrawRect(s, a.x, a.y, b.x, b.y, boxColour);
        }
        break;
    case OverlayKind::CreateVertex: {
        // All three axes are drawn in whichever pane is painted; the one along the pane's depth
        // collapses to a point, leaving a two-armed cross.
        static constexpr int axes[3] = {0, 2, 1}; // X, Z, Y
        for (int axis : axes) {
            Vector3 a = overlay.anchor, b = overlay.anchor;
            a[axis] = float(double(a[axis]) - 100.0);
            b[axis] = float(double(b[axis]) + 100.0);
            const ScreenPoint pa = project(a), pb = project(b);
            DrawLine(s, pa.x, pa.y, pb.x, pb.y, boxColour);
        }
        break;
    }
    case OverlayKind::BuildFaceSecond:
    case OverlayKind::BuildFaceThird:
        if (overlay.pane == pane) {
            const ScreenPoint a = project(overlay.anchor);
            ScreenPoint c0, c1;
            const bool have0 = corner(0, c0);
            if (have0)
                DrawLine(s, a.x, a.y, c0.x, c0.y, boxColour);
            // The second pick is tested even when the first is invalid, so its line to the anchor
            // can still appear. The edge between the picks needs both.
            if (overlay.kind == OverlayKind::BuildFaceThird && corner(1, c1)) {
                DrawLine(s, a.x, a.y, c1.x, c1.y, boxColour);
                if (have0)
                    DrawLine(s, c0.x, c0.y, c1.x, c1.y, boxColour);
            }
        }
        break;
    }

    DrawBones(s, pane, m, view, options.selectMode, scheme);

    // Drawn last so that no line or bone covers the frame.
    DrawRect(s, 0, 0, w - 1, h - 1, BorderColour);
}

namespace {

// Centres the view on the bounding box of the marked vertices and picks a zoom for it. `marks` is
// indexed like workVerts and must not be longer.
void FitMarked(ViewState& view, const TCompleteModel& m, const std::vector<uint8_t>& marks,
               const PaneExtents& panes) {
    // Start from the first marked vertex rather than from +-100000, so models larger than
    // that still centre correctly.
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::numeric_limits<double>::infinity();
        hi[a] = -std::numeric_limits<double>::infinity();
    }
    bool any = false;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i])
            continue;
        const ModelVertex& v = m.workVerts[i];
        const double p[3] = {v.x, v.y, v.z};
        bool finite = true;
        for (double c : p)
            finite = finite && std::isfinite(c);
        // One infinite or NaN coordinate would spoil the box, so that vertex is ignored. If no
        // finite one remains, the view is reset as for an empty model.
        if (!finite)
            continue;
        any = true;
        for (int a = 0; a < 3; ++a) {
            if (p[a] < lo[a])
                lo[a] = p[a];
            if (p[a] > hi[a])
                hi[a] = p[a];
        }
    }
    // One zoom serves all panes, so the tightest column or row decides.
    const int d = std::min({panes.w1, panes.w2, panes.h1, panes.h2});
    double zoom;
    if (!any) {
        view.centreX = view.centreY = view.centreZ = 0.0f;
        // An integer division: d = 600 gives 2, and any d below 260 gives 0, which the check
        // further down turns into 5.
        zoom = d / 260;
    } else {
        view.centreX = float((lo[0] + hi[0]) / 2);
        view.centreY = float((lo[1] + hi[1]) / 2);
        // Negated to match the stored sign of centreZ that WorldToPane expects.
        view.centreZ = float(-(lo[2] + hi[2]) / 2);
        zoom = std::numeric_limits<double>::infinity();
        for (int a = 0; a < 3; ++a) {
            // A flat axis counts as 20 units, which avoids dividing by zero and stops a single
            // vertex from zooming in without bound. With d = 400 and extents 100, 50 and 0, the
            // candidates are 3.2, 6.4 and 16; the smallest, 3.2, makes the longest side fill 80%
            // of d.
            const double extent = hi[a] == lo[a] ? 20.0 : hi[a] - lo[a];
            zoom = std::min(zoom, 0.8 * d / extent);
        }
    }
    if (zoom == 0)
        zoom = 5;
    SetZoom(view, zoom);
    RequestAllPanes(view);
}

// Returns one byte per usable vertex, 1 where it takes part in the fit. Bone mode marks nothing,
// which leads the callers to their empty-model results.
std::vector<uint8_t> MarkVertices(const TCompleteModel& m, SelectMode selectMode,
                                  bool selectedOnly) {
    const int nv = VertexCount(m);
    std::vector<uint8_t> marks(static_cast<std::size_t>(nv), 0);
    if (selectMode == SelectVertices) {
        for (int i = 0; i < nv; ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            marks[std::size_t(i)] = v.visible && (!selectedOnly || v.selected);
        }
    } else if (selectMode == SelectFaces) {
        const int nt = TriangleCount(m);
        for (int i = 0; i < nt; ++i) {
            const ModelTriangle& t = m.tris[std::size_t(i)];
            if (!t.visible || (selectedOnly && !t.selected) || !CornersValid(t, nv))
                continue;
            // Face mode goes by the face's flags; a corner's own visible flag is not consulted.
            // Corners shared by several faces are simply marked again.
            for (int16_t c : t.vert)
                marks[std::size_t(c)] = 1;
        }
    }
    return marks;
}

} // namespace

void FitAll(ViewState& view, const TCompleteModel& model, SelectMode selectMode,
            const PaneExtents& panes) {
    FitMarked(view, model, MarkVertices(model, selectMode, false), panes);
}

void FitCameraDistance(ViewState& view, const TCompleteModel& model, SelectMode selectMode,
                       int paneWidth, int paneHeight) {
    // The camera looks at the model point (centre X, centre Y, -stored centre Z).
    const double c[3] = {view.centreX, view.centreY, -double(view.centreZ)};
    const std::vector<uint8_t> marks = MarkVertices(model, selectMode, false);
    // Stays negative when nothing can be measured, which differs from a radius of 0 for a vertex
    // exactly at the centre.
    double radius = -1;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i])
            continue;
        const ModelVertex& v = model.workVerts[i];
        const double d = std::hypot(v.x - c[0], v.y - c[1], v.z - c[2]);
        if (std::isfinite(d))
            radius = std::max(radius, d);
    }
    // Half of 90% of the shorter side, which leaves the margin around the sphere.
    const double half = 0.45 * std::min(paneWidth, paneHeight);
    const double f = view.focalLength;
    // Written as negated comparisons so that NaN is caught as well; a zero-sized pane also ends
    // here.
    if (radius < 0 || !(half > 0) || !(f > 0) || !std::isfinite(f)) {
        view.distance = ViewState{}.distance;
        view.redraw[PaneIndex(ViewPane::CameraView)] = true;
        return;
    }
    // A sphere of radius r at distance d spans f r / sqrt(d^2 - r^2) pixels from the centre;
    // the nearest point must also stay in front of the eye (depth above 1).
    const double fitted = radius * std::sqrt(1 + (f / half) * (f / half));
    // With a 400 x 400 pane, half is 180; a focal length of 240 and a radius of 30 give 30 *
    // sqrt(1 + 16/9) = 50. For a radius of 0 the second term wins and the distance is 2.
    view.distance = float(std::min(std::max(fitted, radius + 2), 1e9));
    view.redraw[PaneIndex(ViewPane::CameraView)] = true;
}

void FitSelected(ViewState& view, const TCompleteModel& model, SelectMode selectMode,
                 const PaneExtents& panes) {
    const std::vector<uint8_t> marks = MarkVertices(model, selectMode, true);
    // Hidden elements are not marked even when selected, so a selection that is entirely hidden
    // also falls back to the full fit.
    if (std::find(marks.begin(), marks.end(), uint8_t(1)) == marks.end()) {
        FitAll(view, model, selectMode, panes);
        return;
    }
    FitMarked(view, model, marks, panes);
}

PaintPlan FormPaint(ViewState& view, bool animating) {
    PaintPlan plan;
    for (ViewPane pane : {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView}) {
        if ((!animating || view.playPanes[PaneIndex(pane)]) && view.redraw[PaneIndex(pane)]) {
            plan.render[PaneIndex(pane)] = true;
            plan.renderOrder.push_back(pane);
        }
    }
    // The camera pane goes by its redraw flag alone, playing or not.
    if (view.redraw[PaneIndex(ViewPane::CameraView)]) {
        plan.render[PaneIndex(ViewPane::CameraView)] = true;
        plan.renderOrder.push_back(ViewPane::CameraView);
    }
    // Copied before ResetRedraw overwrites the flags. A pane may be blitted without being
    // rendered, which shows its surface as last drawn.
    plan.blit = view.redraw;
    ResetRedraw(view);
    return plan;
}

} // namespace velmora
