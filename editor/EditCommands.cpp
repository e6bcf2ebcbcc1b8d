#include "editor/EditCommands.h"

#include "editor/Application.h"
#include "editor/Transform.h"

namespace velmora {

namespace {
int StepBack(Application& app, UndoList& list) {
    if (!list.head)
        return 0;
    // Playback leaves a blend of two frames in the working vertices; storing that would write
    // it into the current frame.
    const bool wasPlaying = app.editor.playing;
    app.notifier.Post(Notification::StopPlayback);
    if (wasPlaying) {
        app.editor.playing = false;
        app.ShowCurrentFrame();
    }
    TCompleteModel& m = app.Model();
    if (app.CurrentFrame() >= 0 && app.CurrentFrame() < m.num_frames)
        m.StoreWorkingVerts(app.CurrentFrame());
    const int frames = m.num_frames, verts = m.num_xyz, tris = m.num_tris, st = m.num_st;
    list.StepBack();
    // Build Face corners and skin-editor records index what a snapshot step may have renumbered.
    if (m.num_xyz != verts && (app.editor.toolState == ToolState::BuildFaceSecond ||
                               app.editor.toolState == ToolState::BuildFaceThird))
        app.editor.toolState = ToolState::BuildFaceStart;
    if (&list == &app.mainUndo || &list == &app.mainRedo)
        app.SkinMeshCountsChanged(tris, st);
    // A snapshot step may have taken frames away.
    app.ShowCurrentFrame();
    app.UpdateNormals();
    app.SetModified();
    app.notifier.Post(Notification::RefreshFrameLabels);
    if (m.num_frames != frames) {
        m.BuildSequences();
        app.notifier.Post(Notification::FrameCountChanged);
        app.notifier.Post(Notification::AnimationsChanged);
    }
    app.notifier.Post(Notification::SelectionChanged);
    app.notifier.Post(Notification::RepaintViews);
    return 1;
}
} // namespace

int UndoClick(Application& app) { return StepBack(app, app.mainUndo); }
int RedoClick(Application& app) { return StepBack(app, app.mainRedo); }

ToolClickResult ToolButtonClick(Application& app, ToolButton button, TypeInForm& typeIn) {
    EditorState& e = app.editor;
    ToolClickResult r;
    if (e.closing)
        return r;
    if (button == e.currentTool && e.previousTool != ToolButton::None)
        button = e.previousTool;
    if (button != e.currentTool) {
        e.previousTool = e.currentTool;
        e.currentTool = button;
    }
    r.handled = true;
    r.released = e.previousTool;
    r.pressed = e.currentTool;
    PrepareTypeIn(typeIn, e.currentTool);
    switch (e.currentTool) {
    case ToolButton::Select:
    case ToolButton::Move:
    case ToolButton::Rotate:
    case ToolButton::Scale:
        // The "Standard" group is shown on other pages too, but its tools belong to "Modify".
        r.showPage = true;
        r.page = SidePage::Modify;
        break;
    case ToolButton::CreateBone:
    case ToolButton::AssignBone:
    case ToolButton::AssignVerts:
        r.showPage = true;
        r.page = SidePage::Bones;
        break;
    default:
        // "Pan Views" lies on the bottom panel, on no page.
        e.toolState = ToolState::Idle;
        app.notifier.Post(Notification::RepaintViews);
        break;
    }
    if (r.showPage)
        e.page = r.page;
    return r;
}

} // namespace velmora
