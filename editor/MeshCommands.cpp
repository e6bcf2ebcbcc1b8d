/*
 * Carries out the mesh commands on the application's model, from checking tool state and selection
 * to refreshing the windows. A recorded edit follows a fixed order: test the limits, note the
 * triangle and skin vertex counts, take a snapshot, change the mesh through MeshOps, then finish
 * with the record and the old counts. The snapshot has to precede the change, since it holds the
 * state that undo returns to. Handlers return 1 when their edit ran to its end and 0 when they
 * stopped earlier. Build Face also keeps state between presses, in toolState and faceCorners.
 */
#include "editor/MeshCommands.h"

#include <cmath>

#include "editor/Application.h"
#include "editor/BoneOps.h"
#include "editor/MeshOps.h"
#include "editor/Selection.h"
#include "render/OrthoView.h"
#include "undo/SnapshotUndoNodes.h"

namespace velmora {

namespace {

// Corners picked for Build Face name vertices that a mesh change may have renumbered.
void ForgetFaceCorners(EditorState& e) {
    // Only the two states that already hold picked corners go back to the start; other tools keep
    // their state.
    if (e.toolState == ToolState::BuildFaceSecond || e.toolState == ToolState::BuildFaceThird)
        e.toolState = ToolState::BuildFaceStart;
}

std::unique_ptr<CompleteUndoNode> Snapshot(Application& app, const char* name) {
    return MeshSnapshot(app, name);
}

void Finish(Application& app, std::unique_ptr<BaseUndoNode> record, int trisBefore, int stBefore) {
    FinishMeshChange(app, std::move(record), trisBefore, stBefore);
}

// The truncated pick distance of one axis.
double Truncated(double a, double b) { return std::fabs(std::trunc(a - b)); }

} // namespace

// The order matters: playback stops first, then the working positions go into the current frame,
// and only then is the model recorded. Recorded earlier, the snapshot would lack edits that so far
// exist only in the working array.
std::unique_ptr<CompleteUndoNode> MeshSnapshot(Application& app, const char* name) {
    app.notifier.Post(Notification::StopPlayback);
    app.Model().StoreWorkingVerts(app.CurrentFrame());
    auto record = std::make_unique<CompleteUndoNode>();
    record->Init(name, &app.Model());
    return record;
}

void FinishMeshChange(Application& app, std::unique_ptr<BaseUndoNode> record, int trisBefore,
                      int stBefore) {
    ForgetFaceCorners(app.editor);
    // A null record is allowed and just adds no undo step; the flag and the refreshes still
    // follow.
    if (record)
        app.mainUndo.Add(std::move(record));
    app.SetModified();
    // Gets the counts from before the edit, which is why callers must read them before touching
    // the model.
    app.SkinMeshCountsChanged(trisBefore, stBefore);
    app.notifier.Post(Notification::SelectionChanged);
    app.notifier.Post(Notification::RepaintViews);
}

// True means the user has already been told and the caller must stop. Callers ask before taking
// their snapshot, so a refusal leaves the mesh unchanged.
bool RefuseOverLimit(Application& app, const ModelGrowth& add) {
    if (auto message = ModelLimitMessage(app.Model(), add)) {
        app.platform.ShowError(*message);
        return true;
    }
    return false;
}

int CreateVertexEnter(Application& app) {
    if (app.editor.toolState != ToolState::CreateVertex)
        return 0;
    if (RefuseOverLimit(app, {.vertices = 1}))
        return 0;
    TCompleteModel& m = app.Model();
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Create Vertex");
    // The tool state stays Create Vertex, so Enter pressed again adds another vertex at the
    // anchor.
    AppendVertex(m, app.editor.anchor);
    Finish(app, std::move(record), tris, st);
    return 1;
}

int BuildFacePick(const PickInput& in, ViewPane pane, int px, int py) {
    const TCompleteModel& m = in.model;
    if (pane == ViewPane::CameraView) {
        const auto& pr = in.projected;
        // Projected positions are measured from the pane's centre, so the pointer is shifted to
        // match: in a pane 400 wide, px 210 becomes 10.
        const int cx = px - (in.paneWidth >> 1), cy = py - (in.paneHeight >> 1);
        // The first match wins, not the nearest one, so among vertices within reach the lowest
        // index is picked.
        for (std::size_t i = 0; i < m.workVerts.size(); ++i)
            if (m.workVerts[i].visible && pr.IsProjected(int(i)) && std::abs(pr.x[i] - cx) < 3 &&
                std::abs(pr.y[i] - cy) < 3)
                return int(i);
        return -1;
    }
    // In the flat panes the pointer becomes a world point and only the two axes the pane shows are
    // compared, so depth has no influence.
    const Vector3 p =
        PaneToWorld(pane, px, py, in.view.CentrePoint(), in.view, in.paneWidth, in.paneHeight);
    int first = 0, second = 1;
    PaneAxes(pane, first, second);
    // Zooming in shrinks the reach in world units. Differences are truncated before the test: at
    // zoom 1 the limit 1.5 lets 0 and 1 through, so real distances below 2 match; at zoom 3 the
    // limit 0.5 lets only 0 through, so distances below 1.
    const double limit = 1.5 / in.view.zoom;
    for (std::size_t i = 0; i < m.workVerts.size(); ++i) {
        const ModelVertex& v = m.workVerts[i];
        const Vector3 q = v.Pos();
        if (v.visible && Truncated(q[first], p[first]) < limit &&
            Truncated(q[second], p[second]) < limit)
            return int(i);
    }
    return -1;
}

// Works as a small state machine: Start takes corner 0, Second takes corner 1, and Third builds
// the triangle and returns to Start. Only that last press changes the mesh and returns 1.
int BuildFacePress(Application& app, ViewPane pane, int px, int py, bool rightButton) {
    EditorState& e = app.editor;
    if (e.toolState == ToolState::BuildFaceStart) {
        const int v = BuildFacePick(PickInputFor(app, pane), pane, px, py);
        if (v < 0)
            return 0;
        e.faceCorners[0] = int16_t(v);
        e.buildFaceView = pane;
        e.toolState = ToolState::BuildFaceSecond;
        app.notifier.Post(Notification::RepaintViews);
        return 0;
    }
    if (e.toolState != ToolState::BuildFaceSecond && e.toolState != ToolState::BuildFaceThird)
        return 0;
    const int16_t count = int16_t(app.Model().num_xyz);
    // Stored corners are checked against the present vertex count, because the model can have
    // become smaller since they were picked. A stale corner restarts the pick just like the right
    // button.
    if (rightButton || e.faceCorners[0] >= count ||
        (e.toolState == ToolState::BuildFaceThird && e.faceCorners[1] >= count)) {
        e.toolState = ToolState::BuildFaceStart;
        app.notifier.Post(Notification::RepaintViews);
        return 0;
    }
    const int v = BuildFacePick(PickInputFor(app, pane), pane, px, py);
    // A miss or a corner that is already taken leaves the state alone, so the user can press again
    // and a face always gets three different vertices.
    if (v < 0 || v == e.faceCorners[0] ||
        (e.toolState == ToolState::BuildFaceThird && v == e.faceCorners[1]))
        return 0;
    if (e.toolState == ToolState::BuildFaceSecond) {
        e.faceCorners[1] = int16_t(v);
        e.toolState = ToolState::BuildFaceThird;
        app.notifier.Post(Notification::RepaintViews);
        return 0;
    }
    TCompleteModel& m = app.Model();
    // AppendTriangle creates a skin vertex only for a model without one, so only then is one
    // counted. A refusal keeps the two picked corners.
    if (RefuseOverLimit(app, {.skinVertices = m.num_st > 0 ? 0 : 1, .triangles = 1}))
        return 0;
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Build Face");
    AppendTriangle(m, e.faceCorners[0], e.faceCorners[1], v);
    app.UpdateNormals();
    e.toolState = ToolState::BuildFaceStart;
    Finish(app, std::move(record), tris, st);
    return 1;
}

int FlipNormalsClick(Application& app) {
    app.notifier.Post(Notification::StopPlayback);
    TCompleteModel& m = app.Model();
    FlipSelectedNormals(m);
    m.UpdateSelectedNormals();
    app.SetModified();
    app.notifier.Post(Notification::RepaintViews);
    return 1;
}

int SubdivideClick(Application& app) {
    if (app.editor.selectMode != SelectMode::Faces)
        return 0;
    TCompleteModel& m = app.Model();
    ModelGrowth add;
    // Each selected face gains a centre vertex and becomes three faces, hence one vertex and two
    // triangles more. A skin vertex is added only if its three skin corners differ, the same test
    // SubdivideSelected makes. Four such faces add 4 vertices, 8 triangles and 4 skin vertices.
    for (const ModelTriangle& t : m.tris)
        if (t.selected) {
            ++add.vertices;
            add.triangles += 2;
            add.skinVertices += t.st[0] != t.st[1] && t.st[1] != t.st[2] && t.st[0] != t.st[2];
        }
    if (add.vertices == 0 || RefuseOverLimit(app, add))
        return 0;
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Subdivide");
    SubdivideSelected(m, app.CurrentFrame());
    app.UpdateNormals();
    Finish(app, std::move(record), tris, st);
    return 1;
}

int ExtrudeClick(Application& app, std::optional<double> distance) {
    app.SetModified();
    TCompleteModel& m = app.Model();
    if (!distance || !AnythingSelected(m, app.editor.selectMode))
        return 0;
    if (app.editor.selectMode != SelectMode::Faces) {
        DeselectHidden(m);
        app.platform.ShowError("Must be on Triangle mode");
        for (ModelVertex& v : m.workVerts)
            v.selected = 0;
        app.notifier.Post(Notification::SelectionChanged);
        app.notifier.Post(Notification::RepaintViews);
        return 0;
    }
    // Must come before the growth count and the extrusion, as both work from the selected flags
    // and have to see the same faces.
    DeselectHidden(m);
    if (RefuseOverLimit(app, ExtrudeGrowth(m)))
        return 0;
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Extrude");
    // This outcome can still occur, because the selection was tested before hidden items were
    // deselected.
    if (ExtrudeSelected(m, app.CurrentFrame(), *distance) == ExtrudeOutcome::NoFaces)
        app.platform.ShowError("No Faces are Selected.");
    app.UpdateNormals();
    Finish(app, std::move(record), tris, st);
    return 1;
}

int WeldSelectedClick(Application& app) {
    TCompleteModel& m = app.Model();
    if (app.editor.selectMode != SelectMode::Vertices || !AnythingSelected(m, SelectMode::Vertices))
        return 0;
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Weld Vertices");
    WeldSelected(m, app.CurrentFrame());
    app.UpdateNormals();
    Finish(app, std::move(record), tris, st);
    return 1;
}

int MirrorClick(Application& app) {
    const EditorState& e = app.editor;
    if (e.selectMode != SelectMode::Vertices && e.selectMode != SelectMode::Faces)
        return 0;
    app.notifier.Post(Notification::StopPlayback);
    TCompleteModel& m = app.Model();
    // Computed once from the selection and passed on, so all mirrored frames reflect about the
    // same point.
    const Vector3 centre = SelectionCentre(m, e.selectMode);
    // The restrict toggles name the axis that stays: "Z" down mirrors x, "X" y, "Y" z.
    const MirrorAxes axes{e.restrictZ, e.restrictX, e.restrictY};
    // Left empty, only the working positions are mirrored; with a frame range in effect, the
    // stored positions of those frames are too.
    std::optional<std::pair<int, int>> frames;
    if (e.effectFrame)
        frames = std::pair{e.effectFrom, e.effectTo};
    MirrorSelection(m, e.selectMode, axes, centre, frames);
    app.UpdateNormals();
    app.SetModified();
    app.notifier.Post(Notification::RepaintViews);
    return 1;
}

int DeleteSelectedClick(Application& app) {
    TCompleteModel& m = app.Model();
    const SelectMode mode = app.editor.selectMode;
    if (mode == SelectMode::Bones) {
        if (!AnyBoneSelected(m.bones))
            return 0;
        app.notifier.Post(Notification::StopPlayback);
        DeleteSelectedBones(m.bones);
        app.notifier.Post(Notification::RepaintViews);
        return 1;
    }
    // Bones have been dealt with above, so any mode but Vertices deletes faces.
    const bool vertices = mode == SelectMode::Vertices;
    if (app.platform.AskYesNo(
            "Comfirmation", vertices ? "This will delete all the selected vertices and and "
                                       "faces using these. Are you Sure?"
                                     : "This will delete all the selected faces. Are you Sure?") !=
        Answer::Yes)
        return 0;
    // Asked only for faces. Answering no here keeps the loose vertices but still deletes the
    // faces.
    bool isolated = false;
    if (!vertices)
        isolated =
            app.platform.AskYesNo("Delete Isolated",
                                  "Do you want do delete any Isolated Vertcies?") == Answer::Yes;
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Delete");
    if (vertices)
        DeleteSelectedVertices(m);
    else
        DeleteSelectedFaces(m, isolated);
    Finish(app, std::move(record), tris, st);
    return 1;
}

int AlignClick(Application& app) {
    TCompleteModel& m = app.Model();
    int selected = 0;
    for (const ModelVertex& v : m.workVerts)
        selected += v.selected ? 1 : 0;
    if (selected != 4) {
        app.platform.ShowError("Need four verts selected");
        return 0;
    }
    if (!AnythingSelected(m, SelectMode::Faces)) {
        app.platform.ShowError("Need some tris selected");
        return 0;
    }
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Align");
    // Both selection tests were made above, so coplanar reference vertices are the failure left to
    // handle. AlignSelected reports it before writing to a frame, so the record is simply dropped
    // and Finish is skipped.
    if (AlignSelected(m, app.CurrentFrame()) == AlignOutcome::Coplanar) {
        app.platform.ShowError("The four reference vertices lie in one plane.");
        return 0;
    }
    Finish(app, std::move(record), tris, st);
    return 1;
}

} // namespace velmora
