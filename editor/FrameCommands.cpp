/*
 * Carries out the frame and clipboard commands on the document's model. An editing command checks
 * its input first, takes a snapshot while the model is still unchanged, alters the model and then
 * hands the snapshot to the undo list. Commands that move to another frame or alter the frames end
 * in Arrive, which fixes the current index and refreshes the views. The int results are 1 when the
 * command ran and 0 when it was refused.
 */
#include "editor/FrameCommands.h"

#include <algorithm>

#include "editor/Application.h"
#include "editor/MeshCommands.h"
#include "editor/MeshOps.h"
#include "undo/SnapshotUndoNodes.h"

namespace velmora {

namespace {

// Gives 0 for a model without frames, so the upper bound of a clamp never falls below its lower
// bound of 0.
int LastFrame(const TCompleteModel& m) { return std::max(m.num_frames - 1, 0); }

// Clamps the index and loads that frame into the working vertices, so positions worth keeping must
// be stored beforehand. The reference model may be shorter: at frame 12, one with 5 frames shows
// its frame 4.
void Arrive(Application& app, int frame, bool referenceToo) {
    TCompleteModel& m = app.Model();
    app.document.currentFrame = std::clamp(frame, 0, LastFrame(m));
    m.Interpolate(app.document.currentFrame, -1);
    if (referenceToo && app.document.referenceModel) {
        TCompleteModel& r = *app.document.referenceModel;
        r.Interpolate(std::clamp(app.document.currentFrame, 0, std::max(r.num_frames - 1, 0)), -1);
    }
    app.UpdateNormals();
    app.notifier.Post(Notification::RefreshFrameLabels);
    app.notifier.Post(Notification::RepaintViews);
}

void Leave(Application& app) {
    app.notifier.Post(Notification::StopPlayback);
    app.Model().StoreWorkingVerts(app.CurrentFrame());
}

std::unique_ptr<CompleteUndoNode> Snapshot(Application& app, const char* name) {
    return MeshSnapshot(app, name);
}

// After a change of the frames: the record, modified, the animation list and the ranges.
void FramesChanged(Application& app, std::unique_ptr<BaseUndoNode> record, bool countChanged) {
    // RenameFrame passes no record, so a rename adds no undo step but still marks the document
    // modified and rebuilds the animation list.
    if (record)
        app.mainUndo.Add(std::move(record));
    app.SetModified();
    app.Model().BuildSequences();
    if (countChanged)
        app.notifier.Post(Notification::FrameCountChanged);
    app.notifier.Post(Notification::AnimationsChanged);
}

} // namespace

// A direction of 0 or less steps back. With 10 frames, a step forward from 9 goes to 0 and a step
// back from 0 goes to 9.
int StepFrame(Application& app, int direction, bool toEnd) {
    TCompleteModel& m = app.Model();
    if (m.num_frames <= 0)
        return 0;
    // During playback the working vertices may hold a blend of two frames, and storing it would
    // overwrite the current frame.
    if (!app.editor.playing)
        m.StoreWorkingVerts(app.CurrentFrame());
    int f = app.CurrentFrame();
    if (toEnd)
        f = direction > 0 ? m.num_frames - 1 : 0;
    else if (direction > 0)
        f = f + 1 >= m.num_frames ? 0 : f + 1;
    else
        f = f - 1 < 0 ? m.num_frames - 1 : f - 1;
    Arrive(app, f, true);
    return 1;
}

// Refused during playback. An index out of range is not refused but clamped by Arrive, unlike in
// GotoFrame.
int JumpToFrame(Application& app, int frame) {
    if (app.editor.playing || app.Model().num_frames <= 0)
        return 0;
    app.Model().StoreWorkingVerts(app.CurrentFrame());
    Arrive(app, frame, true);
    return 1;
}

int GotoFrame(Application& app, int frame) {
    if (app.Model().num_frames <= 0 || frame < 0 || frame >= app.Model().num_frames)
        return 0;
    Leave(app);
    Arrive(app, frame, false);
    return 1;
}

int RenameFrame(Application& app, const std::string& name) {
    TCompleteModel& m = app.Model();
    const int f = app.CurrentFrame();
    if (f < 0 || f >= m.num_frames)
        return 0;
    SetFixedName(m.frames[std::size_t(f)].name, CleanFrameName(name));
    FramesChanged(app, nullptr, false);
    app.notifier.Post(Notification::RefreshFrameLabels);
    return 1;
}

int NewFrameIndex(const Application& app, AddFramePlace place, int afterFrame) {
    const int n = app.Model().num_frames;
    switch (place) {
    case AddFramePlace::BeforeFirst:
        return 0;
    case AddFramePlace::AfterFinal:
        return n;
    case AddFramePlace::AfterFrame:
        break;
    }
    // With 10 frames, "after 3" gives index 4, and "after 50" is clamped to 9 and gives 10, the
    // same as AfterFinal.
    return std::clamp(afterFrame, 0, std::max(n - 1, 0)) + 1;
}

int AddNewFrame(Application& app, AddFramePlace place, int afterFrame, const std::string& name) {
    // Checked before the snapshot, so a refusal leaves both the model and the undo list untouched.
    if (RefuseOverLimit(app, {.frames = 1}))
        return 0;
    const int at = NewFrameIndex(app, place, afterFrame);
    auto record = Snapshot(app, "Add Frame");
    TCompleteModel& m = app.Model();
    // InsertFrame returns the index that becomes current.
    app.document.currentFrame =
        InsertFrame(m, app.CurrentFrame(), at, CleanFrameName(name), app.CurrentFrame());
    FramesChanged(app, std::move(record), true);
    Arrive(app, app.CurrentFrame(), true);
    return 1;
}

int DeleteCurrentFrameClick(Application& app) {
    TCompleteModel& m = app.Model();
    if (m.num_frames <= 1) {
        app.platform.ShowError("You must have at least one frame");
        return 0;
    }
    if (app.platform.AskYesNo("Are you Sure", "Are you sure you wish to delete this frame?") !=
        Answer::Yes)
        return 0;
    auto record = Snapshot(app, "Delete Frame");
    const int f = app.CurrentFrame();
    RemoveFrames(m, f, f);
    FramesChanged(app, std::move(record), true);
    // The index stays, so the frame after the deleted one is shown; deleting frame 9 of 10 shows
    // frame 8.
    Arrive(app, std::min(f, m.num_frames - 1), true);
    return 1;
}

int DeleteFramesClick(Application& app, int from, int to) {
    TCompleteModel& m = app.Model();
    if (to < from || from < 0 || to >= m.num_frames)
        return 0;
    if (from == 0 && to == m.num_frames - 1) {
        app.platform.ShowError("You must have at least one frame");
        return 0;
    }
    auto record = Snapshot(app, "Delete Frames");
    RemoveFrames(m, from, to);
    FramesChanged(app, std::move(record), true);
    // The index is only limited to the new count, not shifted with the frames: deleting 2 ... 4 of
    // 10 while at 8 leaves 7 frames and shows frame 6.
    Arrive(app, std::min(app.CurrentFrame(), m.num_frames - 1), true);
    return 1;
}

int MoveFramesClick(Application& app, int first, int last, int target, bool after) {
    TCompleteModel& m = app.Model();
    if (first < 0 || last < first || last >= m.num_frames)
        return 0;
    auto record = Snapshot(app, "Move Frames");
    // "After target" is passed on as "before target + 1". The count stays the same, so the record
    // goes in without a count notification.
    MoveFrames(m, first, last, after ? target + 1 : target);
    FramesChanged(app, std::move(record), false);
    Arrive(app, app.CurrentFrame(), true);
    return 1;
}

int CopySelectedClick(Application& app) {
    Leave(app);
    app.document.clipboard.CopyFrom(app.Model());
    // The mode at the time of copying is kept with the clipboard, because pasting uses it rather
    // than the mode selected by then.
    app.clipboardMode = app.editor.selectMode;
    app.clipboardFilled = true;
    return 1;
}

bool ClipboardFilled(const Application& app) { return app.clipboardFilled; }

int PasteClick(Application& app, PasteKind kind, int blend) {
    if (!app.clipboardFilled)
        return 0;
    TCompleteModel& m = app.Model();
    const TCompleteModel& clip = app.document.clipboard;
    // Append is the kind checked against the limits, with the growth worked out before anything is
    // changed.
    if (kind == PasteKind::Append) {
        const PasteGrowth g = AppendGrowth(m, clip, app.clipboardMode);
        if (RefuseOverLimit(
                app,
                {.vertices = g.vertices, .skinVertices = g.skinVertices, .triangles = g.triangles}))
            return 0;
    }
    // FinishMeshChange needs the counts from before the paste, so they are read first.
    const int tris = m.num_tris, st = m.num_st;
    auto record = Snapshot(app, "Paste");
    // The percentage becomes a fraction: 25 gives 0.25, and 150 is limited to 1.0.
    PasteClipboard(m, clip, app.clipboardMode, kind, std::clamp(blend, 0, 100) / 100.0,
                   app.CurrentFrame());
    app.UpdateNormals();
    FinishMeshChange(app, std::move(record), tris, st);
    return 1;
}

int PasteToRangeClick(Application& app, int from, int to, int blend) {
    if (!app.clipboardFilled)
        return 0;
    auto record = Snapshot(app, "Paste to Range");
    TCompleteModel& m = app.Model();
    PasteToRange(m, app.document.clipboard, app.clipboardMode, std::clamp(blend, 0, 100) / 100.0,
                 from, to);
    app.mainUndo.Add(std::move(record));
    app.SetModified();
    // Loads the current frame again, as it may lie in the range just changed; the reference model
    // is left as it is.
    Arrive(app, app.CurrentFrame(), false);
    return 1;
}

} // namespace velmora
