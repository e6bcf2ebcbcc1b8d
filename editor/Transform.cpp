/*
 * Applies the Move, Rotate and Scale tools to model vertices, either from pointer steps or from
 * typed numbers. A drag has to run as BeginTransformDrag, then TransformDragStep for the pointer
 * steps, then EndTransformDrag, because all three share the axis matrix and the accumulator kept
 * in EditorState. The steps change positions at once and add what they did to the accumulator, and
 * the release turns that total into one inverse undo record. The type-in path has no accumulator:
 * it fills an undo node with the forward transform, applies it and then turns it round. In Bones
 * mode the steps go to the bone hierarchy instead and the release records nothing.
 */
#include "editor/Transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "editor/Application.h"
#include "editor/BoneOps.h"
#include "editor/Selection.h"
#include "undo/SnapshotUndoNodes.h"
#include "undo/TransformUndoNodes.h"

namespace velmora {

namespace {

int ModeIndex(SelectMode m) { return int(m); }

// Gates both the vertex steps and the release, so a release adds no record in a mode or pane where
// the steps could not have moved vertices.
bool TransformsApply(const Application& app) {
    return app.editor.selectMode != SelectMode::Bones &&
           app.editor.dragView != ViewPane::CameraView;
}

// Runs `step` over every marked vertex of the arrays the Effect Range names. The accumulator
// is the caller's: it counts the step once however many frames take it.
void ForEachAffected(Application& app, const std::vector<uint8_t>& marks,
                     const std::function<void(ModelVertex&)>& step) {
    TCompleteModel& m = app.Model();
    const FrameRange range = EffectRange(app.editor, app.CurrentFrame(), app.Model().num_frames);
    // Marks are indexed by vertex number and reused for all arrays in the range. The shorter
    // length bounds the loop, so an array that does not match the marks is not read past its end.
    auto over = [&](std::vector<ModelVertex>& verts) {
        const std::size_t n = std::min(verts.size(), marks.size());
        for (std::size_t i = 0; i < n; ++i)
            if (marks[i])
                step(verts[i]);
    };
    if (range.includesCurrent)
        over(m.workVerts);
    // With the range unchecked only the working vertices change here; the stored copy of the
    // current frame is left alone although first and last both name it.
    if (!range.rangeChecked)
        return;
    // Both ends are inclusive, and EffectRange has already clamped them to the model's frames, so
    // they can index frameVerts directly.
    for (int f = range.first; f <= range.last; ++f)
        over(m.frameVerts[std::size_t(f)]);
}

int PaneHeight(const Application& app) {
    return app.editor.Layout().Rect(app.editor.dragView).height;
}

} // namespace

// With 10 frames, "From" 12 and "To" 3 clamp to 9 and 3 and are then swapped, giving 3..9. A
// current frame of 5 lies inside, so the working vertices take part; a current frame of 1 leaves
// them out.
FrameRange EffectRange(const EditorState& editor, int current, int frames) {
    FrameRange r;
    r.first = r.last = current;
    // A model without frames has to leave here, since std::clamp is undefined when its upper
    // bound, here -1, is below its lower bound.
    if (!editor.effectFrame || frames <= 0)
        return r;
    r.rangeChecked = true;
    r.first = std::clamp(editor.effectFrom, 0, frames - 1);
    r.last = std::clamp(editor.effectTo, 0, frames - 1);
    if (r.last < r.first)
        std::swap(r.first, r.last);
    r.includesCurrent = r.first <= current && current <= r.last;
    return r;
}

// Any item other than 1 falls back to View and reports item 0, so the list can never keep showing
// a choice that is not in effect.
AxisMode AxisModeForListItem(int item, int& shownItem) {
    if (item == 1) {
        shownItem = 1;
        return AxisMode::Local;
    }
    shownItem = 0;
    return AxisMode::View;
}

void BeginTransformDrag(Application& app) {
    EditorState& e = app.editor;
    // Built here, for the pane the drag starts in, so the very first step uses it.
    e.axisMatrix = AxisMatrix(e.axisMode, e.dragView);
    // The start value is the one that changes nothing: scale factors multiply into the
    // accumulator, shifts and angles are added to it.
    e.accumulator = e.toolState == ToolState::ScaleDrag ? Vector3{1, 1, 1} : Vector3{0, 0, 0};
}

namespace {
// Bones mode: Move shifts the selected bones' rest positions, Rotate turns them about the pane's
// axis in the current frame; both pose the hierarchy again. Neither records an undo step.
bool BoneDragStep(Application& app, int dx, int dy) {
    EditorState& e = app.editor;
    TBoneList& bones = app.Model().bones;
    if (e.dragView == ViewPane::CameraView || !AnyBoneSelected(bones))
        return false;
    // A negative current frame is raised to 0, because the value is cast to an unsigned index
    // below and would otherwise wrap to a huge one.
    const int frame = std::max(app.CurrentFrame(), 0);
    if (e.toolState == ToolState::MoveDrag) {
        const double zoom = app.view.zoom;
        // Pixels become model units by dividing by the zoom: 10 pixels at zoom 2 is a shift of 5.
        // An axis whose restrict flag is off contributes nothing.
        const Vector3 screen{e.restrictX ? float(dx / zoom) : 0.0f,
                             e.restrictY ? float(dy / zoom) : 0.0f, 0.0f};
        const Vector3 d = e.axisMatrix.Transform(screen);
        ForEachSelectedBone(bones, [&](TBone& b) { b.basePosition = b.basePosition + d; });
    } else if (e.toolState == ToolState::RotateDrag) {
        const int h = PaneHeight(app);
        if (h <= 0 || dy == 0)
            return false;
        // The angle is in radians and relative to the pane, so dragging its full height turns by 2
        // radians. In a pane 400 pixels high, 100 pixels up gives 0.5.
        const double theta = 2.0 * dy / h;
        const std::size_t axis = e.dragView == ViewPane::XYView   ? 0
                                 : e.dragView == ViewPane::XZView ? 1
                                                                  : 2;
        ForEachSelectedBone(bones, [&](TBone& b) {
            auto& angles = b.rotation[axis];
            // The angle list may stop before this frame. It is extended with zeros up to and
            // including the frame, so the frames in between get no rotation.
            if (angles.size() <= std::size_t(frame))
                angles.resize(std::size_t(frame) + 1, 0.0f);
            angles[std::size_t(frame)] = float(angles[std::size_t(frame)] + theta);
        });
    } else {
        return false;
    }
    // The steps above edit only the stored rest positions or angles; the pose has to be computed
    // again from them for this frame.
    PoseBones(bones, frame);
    return true;
}
} // namespace

// Every early false return comes before positions or the accumulator change, so the accumulator
// keeps describing exactly what the vertices went through. Callers can treat false as nothing to
// redraw for this step.
bool TransformDragStep(Application& app, int dx, int dy) {
    EditorState& e = app.editor;
    if (e.selectMode == SelectMode::Bones)
        return BoneDragStep(app, dx, dy);
    if (!TransformsApply(app))
        return false;
    TCompleteModel& m = app.Model();
    // Has to precede the marking below, which then works from the selection this call leaves.
    DeselectHidden(m);
    const double zoom = app.view.zoom;
    const Vector3 a = e.anchor;
    bool changed = false;

    if (e.toolState == ToolState::MoveDrag) {
        const Vector3 screen{e.restrictX ? float(dx / zoom) : 0.0f,
                             e.restrictY ? float(dy / zoom) : 0.0f, 0.0f};
        const Vector3 d = e.axisMatrix.Transform(screen);
        // A zero shift, from no movement or from both restrict flags being off, ends the step
        // before the model is flagged as modified.
        if (d == Vector3{})
            return false;
        const auto marks = MarkTransformVertices(m, ModeIndex(e.selectMode), false);
        ForEachAffected(app, marks, [&](ModelVertex& v) {
            v.x = float(double(v.x) + d.x);
            v.y = float(double(v.y) + d.y);
            v.z = float(double(v.z) + d.z);
        });
        // The shift is kept in model space, after the axis matrix, so the release can negate it
        // without knowing the pane or axis mode.
        e.accumulator = e.accumulator + d;
        changed = true;
    } else if (e.toolState == ToolState::RotateDrag) {
        const int h = PaneHeight(app);
        if (h <= 0 || dy == 0)
            return false;
        // Same measure as for bones: radians proportional to the share of the pane's height
        // covered. The sine and cosine are computed once and reused for all the vertices of the
        // step.
        const double theta = 2.0 * dy / h;
        const double c = std::cos(theta), s = std::sin(theta);
        const auto marks = MarkTransformVertices(m, ModeIndex(e.selectMode), true);
        // The accumulator component stands for the pane, not for the coordinate that turns: XYView
        // changes x and y but adds its angle to accumulator.x. The undo node receives the angles
        // in this same layout.
        switch (e.dragView) {
        case ViewPane::XYView:
            ForEachAffected(app, marks,
                            [&](ModelVertex& v) { RotatePlane(v.x, v.y, a.x, a.y, c, s); });
            e.accumulator.x = float(e.accumulator.x + theta);
            break;
        case ViewPane::XZView:
            ForEachAffected(app, marks,
                            [&](ModelVertex& v) { RotatePlane(v.x, v.z, a.x, a.z, c, s); });
            e.accumulator.y = float(e.accumulator.y + theta);
            break;
        case ViewPane::YZView:
            // Here z is passed as the first coordinate and y as the second, and the pivot has to
            // follow the same order.
            ForEachAffected(app, marks,
                            [&](ModelVertex& v) { RotatePlane(v.z, v.y, a.z, a.y, c, s); });
            e.accumulator.z = float(e.accumulator.z + theta);
            break;
        case ViewPane::CameraView:
            return false;
        }
        changed = true;
    } else if (e.toolState == ToolState::ScaleDrag) {
        const int h = PaneHeight(app);
        if (h <= 0 || dy == 0)
            return false;
        // The factor grows with the share of the pane's height: at 500 pixels high, dy of 50 gives
        // 1.5 and dy of -20 gives 0.8. A dy of -100 gives exactly 0, which is refused below.
        double f = 1.0 + 5.0 * dy / h;
        if (f < 0)
            f = -1.0 / f;
        // A factor of 0 would flatten the selection beyond recovery: no record could undo it.
        if (f == 0 || !std::isfinite(f))
            return false;
        if (!e.restrictX && !e.restrictY && !e.restrictZ)
            return false;
        // The record at release divides by the accumulated factors: never let one reach 0 or
        // infinity, however long the drag.
        Vector3 next = e.accumulator;
        // The crossing of X and Y has to match the one used on the vertices further down;
        // otherwise the record would invert the wrong component.
        if (e.restrictX)
            next.y = float(next.y * f);
        if (e.restrictY)
            next.x = float(next.x * f);
        if (e.restrictZ)
            next.z = float(next.z * f);
        // The test runs on the values after rounding to float, since a product that is fine in
        // double can still become 0 or infinity there. Refusing the step now leaves vertices and
        // accumulator in agreement.
        for (int i = 0; i < 3; ++i)
            if (next[i] == 0 || !std::isfinite(next[i]))
                return false;
        const auto marks = MarkTransformVertices(m, ModeIndex(e.selectMode), true);
        // "X" scales model Y and "Y" model X, as the screen axes of XYView show them.
        ForEachAffected(app, marks, [&](ModelVertex& v) {
            // Scaling the distance to the anchor keeps the anchor itself in place: with a.y 10,
            // v.y 14 and f 1.5 the vertex lands on 16.
            if (e.restrictX)
                v.y = float(a.y + (double(v.y) - a.y) * f);
            if (e.restrictY)
                v.x = float(a.x + (double(v.x) - a.x) * f);
            if (e.restrictZ)
                v.z = float(a.z + (double(v.z) - a.z) * f);
        });
        e.accumulator = next;
        changed = true;
    }
    if (changed) {
        // Normals depend on the positions, so they are brought up to date after the step has moved
        // its vertices.
        app.UpdateNormals();
        app.SetModified();
    }
    return changed;
}

// The range, mode and tool state are read again at release instead of being remembered from the
// press. They must still be the ones the steps ran with, or the record will not undo what was
// done.
void EndTransformDrag(Application& app) {
    EditorState& e = app.editor;
    if (!TransformsApply(app))
        return;
    TCompleteModel& m = app.Model();
    const FrameRange range = EffectRange(app.editor, app.CurrentFrame(), app.Model().num_frames);
    const int mode = ModeIndex(e.selectMode);
    // The steps have already changed the vertices, so the nodes below are only filled with the
    // inverse and never applied here. ApplyTypeIn differs: it starts from the forward values.
    const Vector3 acc = e.accumulator;
    const Double3 pivot{e.anchor.x, e.anchor.y, e.anchor.z};
    std::unique_ptr<BaseUndoNode> record;
    if (e.toolState == ToolState::MoveDrag) {
        auto r = std::make_unique<MoveUndoNode>();
        // A drag that added up to (3, 0, -2) is recorded as (-3, 0, 2).
        r->Init("Move ", &m, range.first, range.last,
                {-double(acc.x), -double(acc.y), -double(acc.z)}, mode);
        record = std::move(r);
    } else if (e.toolState == ToolState::RotateDrag) {
        auto r = std::make_unique<RotateUndoNode>();
        r->Init("Rotate ", &m, range.first, range.last, pivot,
                {-double(acc.x), -double(acc.y), -double(acc.z)}, mode);
        record = std::move(r);
    } else if (e.toolState == ToolState::ScaleDrag) {
        auto r = std::make_unique<ScaleUndoNode>();
        // These divisions rely on TransformDragStep never letting a component reach 0. An axis
        // that was not scaled still holds 1 and so has the inverse 1.
        r->Init("Scale ", &m, range.first, range.last, pivot,
                {1.0 / acc.x, 1.0 / acc.y, 1.0 / acc.z}, mode);
        record = std::move(r);
    }
    // In any other tool state no node was built and there is nothing to add.
    if (!record)
        return;
    app.mainUndo.Add(std::move(record));
    app.SetModified();
}

// ---- numeric type-in

void PrepareTypeIn(TypeInForm& form, ToolButton tool) {
    switch (tool) {
    case ToolButton::Move:
        form.caption = "Move";
        form.values = {"0", "0", "0"};
        form.valuesEnabled = true;
        // A shift has no pivot, so the origin group is of no use to Move.
        form.originEnabled = false;
        form.applyEnabled = true;
        break;
    case ToolButton::Rotate:
        form.caption = "Rotate";
        form.values = {"0", "0", "0"};
        form.valuesEnabled = true;
        form.originEnabled = true;
        form.applyEnabled = true;
        break;
    case ToolButton::Scale:
        form.caption = "Scale";
        // Scale values are percentages: 100 means unchanged, as 0 does for the other two tools.
        form.values = {"100", "100", "100"};
        form.valuesEnabled = true;
        form.originEnabled = true;
        form.applyEnabled = true;
        break;
    default:
        // Caption and values keep their last contents; only the controls are switched off.
        form.valuesEnabled = false;
        form.originEnabled = false;
        form.applyEnabled = false;
        break;
    }
    form.tool = tool;
}

// The output is written only on success, so a caller's value survives bad text. Spaces around the
// number are accepted, spaces inside it are not.
bool ParseDecimal(const std::string& text, double& value) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    if (b == e)
        return false;
    const std::string core = text.substr(b, e - b);
    // Plain decimal notation only: no hexadecimal, "inf" or "nan" spellings.
    for (char c : core)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    const double v = std::strtod(core.c_str(), &end);
    // The character filter still lets through text such as "1.5-" or "e5"; these fail because
    // strtod stops before the end. A number too large for a double, such as 1e999, comes back
    // infinite and is refused too.
    if (end != core.c_str() + core.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

namespace {
// Stops at the first bad field, so the user sees one message at a time. The output may then be
// partly filled and must not be used.
bool ReadFields(Application& app, const std::array<std::string, 3>& fields, double out[3]) {
    for (int i = 0; i < 3; ++i)
        if (!ParseDecimal(fields[std::size_t(i)], out[i])) {
            app.platform.ShowError("'" + fields[std::size_t(i)] +
                                   "' is not a valid floating point value");
            return false;
        }
    return true;
}
} // namespace

int ApplyTypeIn(Application& app, TypeInForm& form) {
    if (!form.applyEnabled)
        return 0;
    const ToolButton tool = form.tool;
    if (tool != ToolButton::Move && tool != ToolButton::Rotate && tool != ToolButton::Scale)
        return 0;
    if (app.editor.selectMode == SelectMode::Bones)
        return 0;
    TCompleteModel& m = app.Model();
    if (m.num_frames <= 0)
        return 0;
    const int current = app.CurrentFrame();
    // The nodes are given the model and a frame range, not the working vertices, so pending edits
    // are stored in the current frame before any node runs. ShowCurrentFrame follows once the
    // transform is done.
    m.StoreWorkingVerts(current);
    if (form.useCentre) {
        const Vector3 c = SelectionCentre(m, app.editor.selectMode);
        // The centre goes through the form's own text fields and is parsed like typed input, so
        // the pivot used is the one the form holds.
        form.origin = {FormatGeneral(c.x, 7), FormatGeneral(c.y, 7), FormatGeneral(c.z, 7)};
    }
    double values[3], origin[3] = {0, 0, 0};
    if (!ReadFields(app, form.values, values))
        return 0;
    // Move never reads the origin, so unusable text there does not block a shift.
    if (tool != ToolButton::Move && !ReadFields(app, form.origin, origin))
        return 0;

    FrameRange range = EffectRange(app.editor, app.CurrentFrame(), app.Model().num_frames);
    const int mode = int(app.editor.selectMode);
    const Double3 pivot{origin[0], origin[1], origin[2]};
    std::unique_ptr<BaseUndoNode> record;
    if (tool == ToolButton::Move) {
        auto r = std::make_unique<MoveUndoNode>();
        r->Init("Move ", &m, range.first, range.last, {values[0], values[1], values[2]}, mode);
        // The order matters: Apply needs the forward values from Init, and Capture then turns the
        // node into the one that takes them back.
        r->Apply();
        r->Capture();
        record = std::move(r);
    } else if (tool == ToolButton::Rotate) {
        // Typed angles are degrees while the nodes work in radians, as the drag does: 90 becomes
        // about 1.5708.
        constexpr double DegreesPerRadian = 57.29577951308232;
        auto r = std::make_unique<RotateUndoNode>();
        r->Init("Rotate ", &m, range.first, range.last, pivot,
                {values[0] / DegreesPerRadian, values[1] / DegreesPerRadian,
                 values[2] / DegreesPerRadian},
                mode);
        r->Apply();
        r->Capture(); // negates the angles and reverses their order
        record = std::move(r);
    } else {
        const Double3 factors{values[0] / 100, values[1] / 100, values[2] / 100};
        auto r = std::make_unique<ScaleUndoNode>();
        r->Init("Scale", &m, range.first, range.last, pivot, factors, mode);
        if (factors[0] != 0 && factors[1] != 0 && factors[2] != 0) {
            r->Apply();
            r->Capture();
            record = std::move(r);
        } else {
            // A factor of 0 has no inverse: keep the whole model as it was instead.
            auto snapshot = std::make_unique<CompleteUndoNode>();
            // The snapshot has to be taken before Apply, while the model still has its old shape.
            // The scale node is then used once and dropped; only the snapshot reaches the undo
            // list.
            snapshot->Init("Scale", &m);
            r->Apply();
            record = std::move(snapshot);
        }
    }
    app.mainUndo.Add(std::move(record));
    app.ShowCurrentFrame();
    app.UpdateNormals();
    app.SetModified();
    app.notifier.Post(Notification::RepaintViews);
    return 1;
}

std::string GroundPlaneText(const ViewState& view) { return GridSizeText(view.groundHeight); }

bool SetGroundPlane(Application& app, const std::string& text) {
    double v = 0;
    if (!ParseDecimal(text, v)) {
        app.platform.ShowError("'" + text + "' is not a valid floating point value");
        return false;
    }
    // The ground height belongs to the view, so the change asks for a repaint but neither flags
    // the model as modified nor records an undo step.
    app.view.groundHeight = float(v);
    app.notifier.Post(Notification::RepaintViews);
    return true;
}

} // namespace velmora
