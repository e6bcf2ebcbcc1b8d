/*
 * Turns mouse events into selection, transform, creation, pan, zoom and pane resizing, driven by
 * the tool state in EditorState. Press picks the state from the held keys, side page and current
 * tool, and sets the anchor in model space. Move applies the step since the last pointer position,
 * and Release commits the pick or ends the transform. The button that began a drag owns it until
 * its own release, so later buttons can't restart or end it. Each handler returns a RouterResult
 * telling the window which cursor, readouts, layout change or pointer warp to apply.
 */
#include "editor/PointerRouter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/Application.h"
#include "editor/BoneOps.h"
#include "editor/MeshCommands.h"
#include "editor/Selection.h"
#include "editor/Transform.h"
#include "render/OrthoView.h"

namespace velmora {

namespace {

bool IsSelectState(ToolState s) {
    return s == ToolState::ClickSelect || s == ToolState::ClickDeselect ||
           s == ToolState::BoxSelect || s == ToolState::BoxDeselect;
}

// Creating a vertex or a face takes several clicks, so these states must survive the release
// between them. Every other state falls back to Idle.
bool KeepsStateAfterRelease(ToolState s) {
    return s == ToolState::CreateVertex || s == ToolState::BuildFaceStart ||
           s == ToolState::BuildFaceSecond || s == ToolState::BuildFaceThird;
}

// Builds a release event for a button whose real release was missed. The button is also removed
// from the held set, so the event looks like an ordinary release at the current position.
PointerEvent WithButton(const PointerEvent& ev, uint8_t button) {
    PointerEvent r = ev;
    r.button = button;
    r.buttons = uint8_t(ev.buttons & ~button);
    return r;
}

// Maps the middle of a pixel onto the 0 to 65535 scale used for absolute pointer positions. Pixel
// 959 of 1920 gives 959.5 * 65535 / 1920, truncated to 32750.
int AbsoluteUnits(int p, int size) { return int(std::trunc((p + 0.5) * 65535.0 / size)); }

} // namespace

void PointerRouter::RepaintAll() {
    RequestAllPanes(app_.view);
    app_.notifier.Post(Notification::RepaintViews);
}

// Window coordinates are first made relative to the pane. In the camera pane the result is not a
// model point: x and y are pixel offsets from the pane's centre and z is taken from keep. Callers
// that need model positions must therefore leave that pane out.
Vector3 PointerRouter::PointerToModel(ViewPane pane, int x, int y, const Vector3& keep) const {
    const PaneRect rect = app_.editor.Layout().Rect(pane);
    const int px = x - rect.x, py = y - rect.y;
    if (pane == ViewPane::CameraView)
        return {float(px - (rect.width >> 1)), float(py - (rect.height >> 1)), keep.z};
    return PaneToWorld(pane, px, py, keep, app_.view, rect.width, rect.height);
}

// Reads the tool state and the drag pane, so both must be set before the call. A pointer gives
// only two coordinates, and keep supplies the remaining one. The first vertex press after Idle
// takes it from the view centre; later presses reuse the old anchor, so a position can be refined
// by clicking in different panes.
void PointerRouter::SetAnchor(int x, int y, ToolState before) {
    EditorState& e = app_.editor;
    Vector3 keep = app_.view.CentrePoint();
    if (e.toolState == ToolState::ScaleDrag)
        keep = SelectionCentre(app_.Model(), e.selectMode);
    else if (e.toolState == ToolState::CreateVertex &&
             !(before == ToolState::Idle && e.createVertexDown))
        keep = e.anchor;
    // In the camera pane the anchor holds pixel offsets; its third coordinate stays.
    if (e.dragView == ViewPane::CameraView)
        keep = e.anchor;
    e.anchor = PointerToModel(e.dragView, x, y, keep);
}

RouterResult PointerRouter::Press(const PointerEvent& ev) {
    EditorState& e = app_.editor;
    RouterResult r;
    if (ev.button != ButtonLeft && ev.button != ButtonRight && ev.button != ButtonMiddle)
        return r; // not one of the three buttons: there will be no release to end it
    // The release of an earlier drag never arrived (the window lost the pointer): end it now.
    if (Dragging() && (ev.button == startButton_ || !(ev.buttons & startButton_)))
        Release(WithButton(ev, startButton_));
    // A second button during a drag joins it (camera focal length) but never restarts it.
    if (Dragging())
        return r;
    startButton_ = ev.button;
    const PaneLayout lay = e.Layout();

    // Tests the held buttons rather than the pressed one, so Ctrl with the right button already
    // down resizes even when another button is pressed. The crossing itself reacts within one
    // pixel in both directions.
    const bool ctrlRight = (ev.buttons & ButtonRight) && (ev.modifiers & ModCtrl);
    const bool nearCrossing =
        std::abs(ev.x - (lay.left + lay.w1)) < 2 && std::abs(ev.y - lay.h1) < 2;
    if (ctrlRight || nearCrossing) {
        e.toolState = ToolState::ResizeViews;
        e.SetSplitAt(ev.x, ev.y);
        r.relayout = true;
        return r;
    }

    // Saved before a tool is chosen, because SetAnchor must tell the first vertex press from a
    // repeated one.
    const ToolState before = e.toolState;
    e.accumulator = {};
    e.dragView = lay.PaneAt(ev.x, ev.y);

    // Panning overrides even a vertex or face state that was kept from an earlier click. As
    // PanViews is not kept after release, the next left press chooses the tool afresh from Idle.
    if (e.PanViewsDown() || (ev.modifiers & ModShift))
        e.toolState = ToolState::PanViews;

    // Only a left press from Idle chooses a tool. A kept vertex or face state goes on unchanged,
    // which also lets a right press reach BuildFacePress below.
    if (ev.button == ButtonLeft && e.toolState == ToolState::Idle) {
        const bool alt = ev.modifiers & ModAlt;
        auto standard = [&] {
            switch (e.currentTool) {
            case ToolButton::Select:
                e.toolState = alt ? ToolState::ClickDeselect : ToolState::ClickSelect;
                break;
            case ToolButton::Move:
                e.toolState = ToolState::MoveDrag;
                break;
            case ToolButton::Rotate:
                e.toolState = ToolState::RotateDrag;
                break;
            case ToolButton::Scale:
                e.toolState = ToolState::ScaleDrag;
                break;
            default:
                break;
            }
        };
        switch (e.page) {
        case SidePage::Modify:
        case SidePage::View:
            standard();
            break;
        case SidePage::Bones:
            standard();
            if (e.currentTool == ToolButton::CreateBone)
                e.toolState = ToolState::CreateBone;
            else if (e.currentTool == ToolButton::AssignBone)
                e.toolState = ToolState::AssignBone;
            else if (e.currentTool == ToolButton::AssignVerts)
                e.toolState = ToolState::AssignVerts;
            break;
        case SidePage::Create:
            if (e.createVertexDown)
                e.toolState = ToolState::CreateVertex;
            // Tested second, so building a face wins when both buttons are down.
            if (e.buildFaceDown)
                e.toolState = ToolState::BuildFaceStart;
            break;
        }
    }

    SetAnchor(ev.x, ev.y, before);
    // Bone actions happen on the press itself. They skip the camera pane because the anchor there
    // holds pixel offsets, which can't be compared with bone positions.
    if (e.toolState == ToolState::CreateBone && e.dragView != ViewPane::CameraView) {
        CreateBone(app_.Model().bones, e.anchor);
        RepaintAll();
    } else if (e.toolState == ToolState::AssignBone && e.dragView != ViewPane::CameraView) {
        AttachSelected(app_.Model().bones,
                       PickBone(app_.Model().bones, e.anchor, BoneAxesOf(e.dragView)));
        RepaintAll();
    }
    if (e.toolState == ToolState::BuildFaceStart || e.toolState == ToolState::BuildFaceSecond ||
        e.toolState == ToolState::BuildFaceThird) {
        const PaneRect rect = lay.Rect(e.dragView);
        BuildFacePress(app_, e.dragView, ev.x - rect.x, ev.y - rect.y, ev.button == ButtonRight);
    }

    // A transform needs something to act on. With nothing selected, or with Ctrl held, the press
    // becomes a click selection, and Alt makes it a deselection. This is settled before
    // BeginTransformDrag, so a press that turns into a selection never opens a transform.
    if (IsTransformDrag(e.toolState) || e.toolState == ToolState::AssignBone) {
        if (ev.modifiers & ModAlt)
            e.toolState = ToolState::ClickDeselect;
        else if ((ev.modifiers & ModCtrl) || !(e.selectMode == SelectMode::Bones
                                                   ? AnyBoneSelected(app_.Model().bones)
                                                   : AnythingSelected(app_.Model(), e.selectMode)))
            e.toolState = ToolState::ClickSelect;
    }
    if (IsTransformDrag(e.toolState))
        BeginTransformDrag(app_);
    // Starts the selection box at zero size; without this it would begin with the corner left by
    // the previous drag.
    if (IsSelectState(e.toolState))
        e.release = e.anchor;

    e.lastPointerX = ev.x;
    e.lastPointerY = ev.y;
    r.cursor = ChooseCursor(ev.modifiers);
    RefreshReadouts(ev, r);
    return r;
}

// Lets a drag continue past the screen edge by moving the pointer to the opposite side. It lands
// two pixels in, which is outside the trigger zone, so it doesn't bounce straight back. One edge
// is handled per event, so in a corner the second axis waits for a later move.
void PointerRouter::WrapPointer(PointerEvent& ev, RouterResult& r) {
    const int w = ev.screenWidth, h = ev.screenHeight;
    if (w <= 4 || h <= 4)
        return;
    EditorState& e = app_.editor;
    PointerWarp warp{ev.screenX, ev.screenY, AbsoluteUnits(ev.screenX, w),
                     AbsoluteUnits(ev.screenY, h)};
    int shiftX = 0, shiftY = 0;
    if (ev.screenX >= w - 1) {
        warp.screenX = 2;
        warp.absX = int(std::trunc(65535.0 / w * 2));
    } else if (ev.screenY >= h - 1) {
        warp.screenY = 2;
        warp.absY = int(std::trunc(65535.0 / h * 2));
    } else if (ev.screenX <= 0) {
        warp.screenX = w - 2;
        warp.absX = int(std::trunc(65535.0 - 65535.0 / w * 2));
    } else if (ev.screenY <= 0) {
        warp.screenY = h - 2;
        warp.absY = int(std::trunc(65535.0 - 65535.0 / h * 2));
    } else {
        return;
    }
    // Shift by the distance the pointer really jumps, so the drag goes on without a jump.
    shiftX = warp.screenX - ev.screenX;
    shiftY = warp.screenY - ev.screenY;
    // The last position and the event move by the same amount, so their difference is unchanged.
    // On a 1920 pixel screen, going from 1919 to 2 shifts both by -1917.
    e.lastPointerX += shiftX;
    e.lastPointerY += shiftY;
    ev.x += shiftX;
    ev.y += shiftY;
    ev.screenX = warp.screenX;
    ev.screenY = warp.screenY;
    r.warp = warp;
}

// Here dx and dy are the last position minus the current one, so a positive dy means the pointer
// moved up.
void PointerRouter::PanStep(const PointerEvent& ev, int dx, int dy, RouterResult& r) {
    EditorState& e = app_.editor;
    ViewState& v = app_.view;
    const bool left = ev.buttons & ButtonLeft, right = ev.buttons & ButtonRight,
               middle = ev.buttons & ButtonMiddle;
    if (dx == 0 && dy == 0)
        return;
    if (e.dragView != ViewPane::CameraView) {
        const double z = v.zoom;
        // The right button alone zooms; any other combination pans. Dividing by the zoom turns
        // pixels into model units, so the content follows the pointer at every scale.
        if (left || middle || !right) {
            switch (e.dragView) {
            case ViewPane::XYView:
                v.centreY = float(v.centreY + dx / z);
                v.centreX = float(v.centreX + dy / z);
                break;
            case ViewPane::XZView:
                v.centreX = float(v.centreX - dx / z);
                v.centreZ = float(v.centreZ + dy / z);
                break;
            case ViewPane::YZView:
                v.centreY = float(v.centreY + dx / z);
                v.centreZ = float(v.centreZ + dy / z);
                break;
            case ViewPane::CameraView:
                break;
            }
        } else {
            // Up and down are exact inverses: 10 pixels up multiply the zoom by 1.2, and 10 pixels
            // down divide it by 1.2.
            if (dy > 0)
                SetZoom(v, z * (1 + 0.02 * dy));
            else if (dy < 0)
                SetZoom(v, z / (1 + 0.02 * -dy));
        }
        RepaintAll();
        return;
    }

    if (middle) {
        const double sy = std::sin(v.yaw), cy = std::cos(v.yaw);
        const double sp = std::sin(v.pitch), cp = std::cos(v.pitch);
        // Builds two perpendicular unit directions from yaw and pitch, so the centre moves
        // relative to the camera's orientation. One pixel is one model unit here. With both angles
        // at zero, a dx of 5 lowers centreZ by 5 and a dy of 5 raises centreX by 5.
        const double rx = sy, ry = -cy * sp, rz = -cy * cp;
        const double ux = cy, uy = sy * sp, uz = sy * cp;
        v.centreX = float(v.centreX + dx * rx + dy * ux);
        v.centreY = float(v.centreY + dx * ry + dy * uy);
        v.centreZ = float(v.centreZ + dx * rz + dy * uz);
        // The centre is shared with the flat panes, so all of them are repainted. Orbiting
        // requests the camera pane alone.
        RepaintAll();
    } else {
        OrbitCamera(v, dx, dy, left, right);
        RequestCameraOnly(v);
        app_.notifier.Post(Notification::RepaintPanes);
    }
    r.repaintPainter = true;
}

RouterResult PointerRouter::Move(const PointerEvent& input) {
    EditorState& e = app_.editor;
    RouterResult r;
    // The start button is no longer held, so its release was missed. Ending here runs the normal
    // completion, including EndTransformDrag, instead of dragging on with no button down.
    if (Dragging() && !(input.buttons & startButton_))
        return Release(WithButton(input, startButton_));
    PointerEvent ev = input;
    if (e.toolState == ToolState::ResizeViews) {
        if (Dragging()) {
            e.SetSplitAt(ev.x, ev.y);
            r.relayout = true;
        }
        return r;
    }
    r.cursor = ChooseCursor(ev.modifiers);
    // Must run before the switch, because the steps below are differences from the last position
    // and need both sides already shifted.
    if (e.toolState != ToolState::Idle && Dragging())
        WrapPointer(ev, r);

    bool changed = false;
    switch (e.toolState) {
    case ToolState::PanViews:
        if (Dragging())
            PanStep(ev, e.lastPointerX - ev.x, e.lastPointerY - ev.y, r);
        break;
    case ToolState::ClickSelect:
    case ToolState::ClickDeselect:
        // Any movement, even one pixel, turns a click into a box. An event at the same position
        // leaves it a click.
        if (ev.x == e.lastPointerX && ev.y == e.lastPointerY)
            break;
        e.toolState =
            e.toolState == ToolState::ClickSelect ? ToolState::BoxSelect : ToolState::BoxDeselect;
        [[fallthrough]];
    case ToolState::BoxSelect:
    case ToolState::BoxDeselect:
        e.release = PointerToModel(e.dragView, ev.x, ev.y, e.anchor);
        RequestPane(app_.view, e.dragView);
        app_.notifier.Post(Notification::RepaintPanes);
        break;
    case ToolState::MoveDrag:
    case ToolState::RotateDrag:
    case ToolState::ScaleDrag:
        // The vertical difference is reversed, so moving up counts as positive.
        changed = TransformDragStep(app_, ev.x - e.lastPointerX, e.lastPointerY - ev.y);
        break;
    default:
        break;
    }
    // Updated only after the step has used the old position; the next event measures from here.
    e.lastPointerX = ev.x;
    e.lastPointerY = ev.y;
    RefreshReadouts(ev, r);
    if (changed) {
        app_.notifier.Post(Notification::SelectionChanged);
        if (e.dragView == ViewPane::CameraView)
            r.repaintPainter = true;
        e.axisMatrix = AxisMatrix(e.axisMode, e.dragView);
        RepaintAll();
    }
    return r;
}

RouterResult PointerRouter::Release(const PointerEvent& ev) {
    EditorState& e = app_.editor;
    RouterResult r;
    if (!Dragging() || ev.button != startButton_)
        return r; // a joined button let go, or a release without its press
    startButton_ = 0;

    // Bones mode: clicks and boxes set the bones' own flags, with no undo step.
    if (e.selectMode == SelectMode::Bones && IsSelectState(e.toolState)) {
        if (e.dragView != ViewPane::CameraView) {
            const uint8_t value =
                e.toolState == ToolState::ClickSelect || e.toolState == ToolState::BoxSelect;
            e.release = PointerToModel(e.dragView, ev.x, ev.y, e.anchor);
            TBoneList& bones = app_.Model().bones;
            const BoneAxes axes = BoneAxesOf(e.dragView);
            if (e.toolState == ToolState::ClickSelect || e.toolState == ToolState::ClickDeselect) {
                SetSelectedNear(bones, e.release, axes, value);
            } else {
                Vector3 lo, hi;
                // The drag may run in any direction, so the corners are sorted on each axis. An
                // anchor of (10, 4) and a release at (2, 9) give the low corner (2, 4) and the
                // high corner (10, 9).
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(e.anchor[k], e.release[k]);
                    hi[k] = std::max(e.anchor[k], e.release[k]);
                }
                SetSelectedInBox(bones, lo, hi, axes, value);
            }
        }
        // Reached for the camera pane too, where no bone flag changes but the drag still has to
        // end.
        e.toolState = ToolState::Idle;
        r.cursor = ChooseCursor(ev.modifiers);
        RefreshReadouts(ev, r);
        RepaintAll();
        return r;
    }

    switch (e.toolState) {
    case ToolState::ClickSelect:
    case ToolState::ClickDeselect: {
        const PaneRect rect = e.Layout().Rect(e.dragView);
        // A click is picked by its pixel within the pane, while a box is picked between the two
        // stored points, anchor and release. Both results go through MergePick, whose flag says
        // whether the marks are removed.
        e.release = PointerToModel(e.dragView, ev.x, ev.y, e.anchor);
        auto marks =
            PickClick(PickInputFor(app_, e.dragView), e.dragView, ev.x - rect.x, ev.y - rect.y);
        MergePick(app_, marks, e.toolState == ToolState::ClickDeselect);
        break;
    }
    case ToolState::BoxSelect:
    case ToolState::BoxDeselect: {
        e.release = PointerToModel(e.dragView, ev.x, ev.y, e.anchor);
        auto marks = PickBox(PickInputFor(app_, e.dragView), e.dragView, e.anchor, e.release);
        MergePick(app_, marks, e.toolState == ToolState::BoxDeselect);
        break;
    }
    case ToolState::MoveDrag:
    case ToolState::RotateDrag:
    case ToolState::ScaleDrag:
        EndTransformDrag(app_);
        break;
    default:
        break;
    }
    if (!KeepsStateAfterRelease(e.toolState))
        e.toolState = ToolState::Idle;
    r.cursor = ChooseCursor(ev.modifiers);
    RefreshReadouts(ev, r);
    RepaintAll();
    return r;
}

RouterResult PointerRouter::Wheel(const PointerEvent& ev) {
    RouterResult r;
    // Ignored during a drag, since a changed zoom would no longer match the anchor taken at the
    // press.
    if (ev.wheelDelta == 0 || Dragging())
        return r;
    ViewState& v = app_.view;
    const ViewPane pane = app_.editor.Layout().PaneAt(ev.x, ev.y);
    const double steps = ev.wheelDelta;
    if (pane == ViewPane::CameraView) {
        // Each step scales the distance by 0.9, so three steps give 0.729 of it, and it never
        // falls below MinCameraDistance.
        v.distance = std::max(float(v.distance * std::pow(0.9, steps)), MinCameraDistance);
        RequestCameraOnly(v);
        app_.notifier.Post(Notification::RepaintPanes);
        r.repaintPainter = true;
    } else {
        // Zoom about the pointer: the model point under it stays under it.
        const PaneRect rect = app_.editor.Layout().Rect(pane);
        const int px = ev.x - rect.x, py = ev.y - rect.y;
        const Vector3 before = PaneToWorld(pane, px, py, {}, v, rect.width, rect.height);
        SetZoom(v, v.zoom * std::pow(1.2, steps));
        const Vector3 after = PaneToWorld(pane, px, py, {}, v, rect.width, rect.height);
        // Measures how far the point under the pointer moved and shifts the centre by that amount.
        // If x read 10 before the zoom and 8 after, centreX grows by 2. Measuring after SetZoom
        // keeps this right whatever zoom was actually stored.
        v.centreX += before.x - after.x;
        v.centreY += before.y - after.y;
        v.centreZ -= before.z - after.z; // stored negated
        RepaintAll();
        RefreshReadouts(ev, r);
    }
    return r;
}

std::string PointerRouter::ChooseCursor(uint8_t modifiers) const {
    const EditorState& e = app_.editor;
    // Tested first, so the pan cursor also shows on the Create page.
    if (e.PanViewsDown())
        return "ARROWPAN";
    if (e.page == SidePage::Create) {
        if (e.createVertexDown)
            return "ARROWVERT";
        if (e.buildFaceDown)
            return "ARROWTRI";
        return "ARROWNORM";
    }
    switch (e.currentTool) {
    case ToolButton::Move:
        return "ARROWMOVE";
    case ToolButton::Rotate:
        return "ARROWROTATE";
    case ToolButton::Scale:
        return "ARROWSCALE";
    case ToolButton::Select:
        return (modifiers & ModAlt) ? "ARROWMINUS" : "ARROWNORM";
    default:
        return "ARROWNORM";
    }
}

void PointerRouter::RefreshReadouts(const PointerEvent& ev, RouterResult& r) {
    EditorState& e = app_.editor;
    const Vector3 acc = e.accumulator;
    // Copies of the old texts and colour are compared at the end, so the caller can skip updating
    // labels that stayed the same.
    const auto before = readouts_;
    const auto beforeColour = readoutColour_;
    switch (e.toolState) {
    case ToolState::MoveDrag:
        readouts_ = {FormatGeneral(acc.x, 4), FormatGeneral(acc.y, 4), FormatGeneral(acc.z, 4)};
        readoutColour_ = ReadoutColour::Drag;
        break;
    case ToolState::RotateDrag: {
        // The accumulated angles are in radians and shown in degrees. Scale is shown as a
        // percentage, so 0.5 reads as 50 %.
        const double k = 180.0 * (1.0 / std::numbers::pi);
        readouts_ = {FormatGeneral(acc.x * k, 4), FormatGeneral(acc.y * k, 4),
                     FormatGeneral(acc.z * k, 4)};
        readoutColour_ = ReadoutColour::Drag;
        break;
    }
    case ToolState::ScaleDrag:
        readouts_ = {FormatGeneral(acc.x * 100.0, 4) + " %", FormatGeneral(acc.y * 100.0, 4) + " %",
                     FormatGeneral(acc.z * 100.0, 4) + " %"};
        readoutColour_ = ReadoutColour::Drag;
        break;
    case ToolState::Idle: {
        readoutColour_ = ReadoutColour::Normal;
        const ViewPane pane = e.Layout().PaneAt(ev.x, ev.y);
        // The camera pane has no model position to show, so the last texts stay.
        if (pane == ViewPane::CameraView)
            break;
        const Vector3 p = PointerToModel(pane, ev.x, ev.y, app_.view.CentrePoint());
        e.idleCursor = p;
        int a0, a1;
        PaneAxes(pane, a0, a1);
        // Only the two axes of the pane under the pointer are rewritten. The third readout keeps
        // its last text, because the pointer says nothing about that coordinate.
        readouts_[std::size_t(a0)] = FormatGeneral(p[a0], 4);
        readouts_[std::size_t(a1)] = FormatGeneral(p[a1], 4);
        break;
    }
    default:
        readoutColour_ = ReadoutColour::Normal;
        break;
    }
    r.readouts = readouts_;
    r.readoutColour = readoutColour_;
    r.readoutsChanged = readouts_ != before || readoutColour_ != beforeColour;
}

} // namespace velmora
