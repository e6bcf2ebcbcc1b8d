// The main window's mesh buttons, frame commands, vertex clipboard and playback: each control
// runs its editor command (editor/MeshCommands.h, FrameCommands.h, Playback.h); the refreshes
// come back through the notifications.
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>

#include "editor/FrameCommands.h"
#include "editor/MeshCommands.h"
#include "editor/Playback.h"
#include "ui/FrameDialogs.h"
#include "ui/MainWindow.h"
#include "ui/MemoForm.h"
#include "ui/PaneArea.h"
#include "ui/QtText.h"

namespace velmora {

// Buttons whose command needs only the application go through the helper, which drops the
// command's int result. Extrude and the two create tools have methods of their own, since they
// need a dialog or shared button state.
void TMainForm::ConnectEditing() {
    const auto on = [this](QToolButton* b, int (*command)(Application&)) {
        connect(b, &QToolButton::clicked, this, [this, command] { command(app_); });
    };
    on(flipNormals_, &FlipNormalsClick);
    on(editing_.unifyNormals, &FlipNormalsClick);
    on(editing_.subdivide, &SubdivideClick);
    on(editing_.weld, &WeldSelectedClick);
    on(editing_.mirror, &MirrorClick);
    on(editing_.deleteSelected, &DeleteSelectedClick);
    on(editing_.align, &AlignClick);
    connect(editing_.extrude, &QToolButton::clicked, this, [this] { ExtrudeButtonClick(); });
    connect(editing_.createVertex, &QToolButton::clicked, this,
            [this] { CreateToolClick(ToolButton::CreateVertex); });
    connect(editing_.buildFace, &QToolButton::clicked, this,
            [this] { CreateToolClick(ToolButton::BuildFace); });

    playTimer_ = new QTimer(this);
    // The interval, in milliseconds, only sets how often playback is looked at. PlaybackTimerTick
    // passes on the clock's elapsed time instead of counting ticks, so a late tick does not lose
    // time.
    playTimer_->setInterval(10);
    connect(playTimer_, &QTimer::timeout, this, [this] { PlaybackTimerTick(); });
    // toggled also fires when code changes the button's state, so AnimateClick must cope with
    // calls that ask for the state playback is already in.
    connect(animate_, &QToolButton::toggled, this, [this](bool down) { AnimateClick(down); });
    connect(editing_.interpolate, &QToolButton::toggled, this,
            [this](bool down) { app_.playback.blend = down; });
    connect(fpsEdit_, &QSpinBox::valueChanged, this, [this](int v) { app_.playback.fps = v; });
    // activated comes only from a choice by the user, and also when the same entry is picked
    // again, which sets its range anew.
    connect(anims_, &QComboBox::activated, this, [this](int i) { AnimationChosen(i); });
}

void TMainForm::CreateToolClick(ToolButton button) {
    EditorState& e = app_.editor;
    app_.notifier.Post(Notification::StopPlayback);
    // One of the two at a time: a press with both down would build faces only.
    const bool vertex = button == ToolButton::CreateVertex;
    // Pressing the active tool's button releases it, and pressing the other one switches over.
    // With Create Vertex down, a Build Face press gives down = true, clears createVertexDown, sets
    // buildFaceDown and enters BuildFaceStart; a second press clears both flags and returns to
    // Idle.
    const bool down = vertex ? !e.createVertexDown : !e.buildFaceDown;
    e.createVertexDown = vertex && down;
    e.buildFaceDown = !vertex && down;
    e.toolState = !down    ? ToolState::Idle
                  : vertex ? ToolState::CreateVertex
                           : ToolState::BuildFaceStart;
    SyncToolButtons();
    ChooseCursor(0);
    RequestRepaint();
}

void TMainForm::ExtrudeButtonClick() {
    // The command marks the document modified itself, whatever the dialog gives.
    app_.notifier.Post(Notification::StopPlayback);
    ExtrudeClick(app_, TExtrudeDistForm::Ask(this));
}

void TMainForm::CopySelectedItemClick() {
    // The paste items start disabled in BuildMenus and are enabled here whatever the copy took,
    // which is why PasteItemClick checks the clipboard itself.
    CopySelectedClick(app_);
    editing_.paste->setEnabled(true);
    editing_.pasteRange->setEnabled(true);
}

void TMainForm::PasteItemClick(bool range) {
    if (!ClipboardFilled(app_))
        return;
    app_.notifier.Post(Notification::StopPlayback);
    // Edits of the current frame are stored before the dialog gets the model and before anything
    // is pasted. This has already happened if the dialog is then cancelled.
    app_.Model().StoreWorkingVerts(app_.CurrentFrame());
    const auto choice = TPasteForm::Ask(app_.Model(), range, this);
    if (!choice)
        return;
    if (range)
        PasteToRangeClick(app_, choice->from, choice->to, choice->blend);
    else
        PasteClick(app_, choice->kind, choice->blend);
}

void TMainForm::RenameFrameClick() {
    const int f = app_.CurrentFrame();
    if (auto name = TRenameFrameForm::Ask(app_.Model(), f, this))
        RenameFrame(app_, *name);
    RefreshFrameLabels();
}

void TMainForm::AddFrameClick() {
    if (auto c = TAddFrameForm::Ask(app_.Model(), app_.CurrentFrame(), this))
        AddNewFrame(app_, c->place, c->afterFrame, c->name);
}

void TMainForm::DeleteCurrentFrameItemClick() { DeleteCurrentFrameClick(app_); }

void TMainForm::DeleteFramesItemClick() {
    if (auto r = TDeleteFramesForm::Ask(app_.Model(), this))
        DeleteFramesClick(app_, r->from, r->to);
}

void TMainForm::MoveFramesItemClick() {
    if (auto c = TMoveFramesForm::Ask(app_.Model(), this))
        MoveFramesClick(app_, c->first, c->last, c->target, c->after);
}

void TMainForm::OutputBoundingBoxClick() {
    // An empty result leaves the memo window as it is; otherwise the lines are added below the
    // text already there.
    const auto lines = BoundingBoxLines(app_.Model(), animFrom_->value(), animTo_->value());
    if (lines.empty())
        return;
    memo_->show();
    memo_->raise();
    for (const std::string& line : lines)
        memo_->AppendLine(Q(line));
}

void TMainForm::AnimateClick(bool down) {
    RefreshEffectRangeLimits();
    // A call that asks for the present state must not start or stop playback again. If playback
    // has already ended and the button comes up, both sides are false and only the timer is
    // stopped; if both are true, the running playback goes on undisturbed.
    if (down == app_.editor.playing) {
        if (!down)
            playTimer_->stop();
        return;
    }
    if (down) {
        // The controls are copied into the playback state before StartPlayback. Speed and blending
        // also follow their controls during play, through the handlers in ConnectEditing.
        PlaybackState& s = app_.playback;
        s.from = animFrom_->value();
        s.to = animTo_->value();
        s.fps = fpsEdit_->value();
        s.blend = editing_.interpolate->isChecked();
        StartPlayback(app_);
        // The clock is restarted for each run, so the first tick measures from this start and not
        // from an earlier one.
        playClock_.start();
        playTimer_->start();
        RefreshFrameLabels();
        RequestRepaint();
    } else {
        playTimer_->stop();
        StopPlayback(app_);
    }
}

void TMainForm::PlaybackTimerTick() {
    // Playback can end without AnimateClick stopping the timer; the next tick then finds the flag
    // cleared and switches the timer off.
    if (!app_.editor.playing) {
        playTimer_->stop();
        return;
    }
    PlaybackTick(app_, playClock_.elapsed());
    // The camera pane is requested on each tick, the other three only while their "Play Camera"
    // item in the 2D View menu is checked. The requests come before UpdatePanes.
    RequestPane(app_.view, ViewPane::CameraView);
    for (ViewPane pane : {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView})
        if (app_.view.playPanes[std::size_t(int(pane))])
            RequestPane(app_.view, pane);
    RefreshFrameLabels();
    UpdatePanes();
}

void TMainForm::AnimationChosen(int index) {
    if (index < 0)
        return;
    // The range is read back from the playback state only on success, so a sequence that gives no
    // range leaves both spin boxes alone.
    if (SetPlayRangeFromSequence(app_, anims_->itemText(index).toStdString())) {
        animFrom_->setValue(app_.playback.from);
        animTo_->setValue(app_.playback.to);
    }
}

} // namespace velmora
