// The panels' state: tool buttons, pages, select mode, counts, frame labels and stepping.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/EditCommands.h"
#include "editor/Selection.h"
#include "render/OrthoView.h"
#include "ui/DragPanel.h"
#include "ui/MainWindow.h"
#include "ui/MemoForm.h"
#include "ui/QtText.h"
#include "ui/TypeInWindow.h"

namespace velmora {

namespace {
// A number as the read-outs show it: general format, 4 significant digits.
QString General4(double v) { return QString::fromStdString(FormatGeneral(v, 4)); }

// The leading number of a read-out text ("12.5", "100 %"); 0 when there is none.
double ReadoutValue(const QString& text) {
    QString t = text.trimmed();
    // Trimming has to come first: with a leading blank still in place the cut would fall at
    // position 0, leave an empty text and read as 0. "100 %" is cut to "100" and gives 100.
    const qsizetype blank = t.indexOf(' ');
    if (blank >= 0)
        t = t.left(blank);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}
} // namespace

void TMainForm::SyncToolButtons() {
    const EditorState& ed = app_.editor;
    for (auto it = toolButtons_.begin(); it != toolButtons_.end(); ++it) {
        const auto id = ToolButton(it.key());
        bool down = id == ed.currentTool;
        // These two buttons ignore currentTool and follow their own flags, so either can look
        // pressed beside the current tool's button.
        if (id == ToolButton::CreateVertex)
            down = ed.createVertexDown;
        if (id == ToolButton::BuildFace)
            down = ed.buildFaceDown;
        it.value()->setChecked(down);
    }
}

void TMainForm::ToolButtonClick(ToolButton button) {
    if (button == ToolButton::None)
        return;
    // The qualification is needed: inside the class the member of the same name hides the free
    // function.
    const ToolClickResult r = velmora::ToolButtonClick(app_, button, typeIn_);
    if (!r.handled)
        return;
    typeInWindow_->Load();
    SyncToolButtons();
    // SetPage idles the tool, resets the cursor and repaints by itself; the other branch does the
    // same work while the page stays.
    if (r.showPage) {
        SetPage(r.page);
    } else {
        app_.editor.toolState = ToolState::Idle;
        ChooseCursor(0);
        RequestRepaint();
    }
}

bool TMainForm::IsMainWindowActive() const {
    // activeWindow() is null while another program has the focus, which gives false. A floating
    // group counts as the main window when this form is its parent.
    const QWidget* active = QApplication::activeWindow();
    return active == this ||
           (active && qobject_cast<const TFloaterForm*>(active) && active->parentWidget() == this);
}

void TMainForm::SetPage(SidePage page) {
    EditorState& ed = app_.editor;
    ed.page = page;
    ed.toolState = ToolState::Idle;
    // Both flags must be cleared before SyncToolButtons below, or their buttons would stay pressed
    // on the new page.
    ed.createVertexDown = false;
    ed.buildFaceDown = false;
    // The switch comes before LayoutClient, which measures the page that is current at that
    // moment.
    pages_->setCurrentIndex(int(page));
    for (int i = 0; i < 4; ++i)
        pageTabs_[std::size_t(i)]->setChecked(i == int(page));
    // The "Standard" group follows the page, at the top, unless it floats.
    TDragPanel* standard = standardGroup_;
    // The Create page takes no part in this: the group stays with the page that last held it.
    if (standard && !standard->IsFloating() && page != SidePage::Create) {
        QVBoxLayout* target = pageLayouts_[std::size_t(page)];
        if (standard->HomeLayout() != target) {
            if (standard->HomeLayout())
                standard->HomeLayout()->removeWidget(standard);
            target->insertWidget(0, standard);
            standard->show();
        }
        standard->SetHome(target, 0);
    }
    // The new page may scroll where the old one did not: the panel's width follows.
    LayoutClient();
    SyncToolButtons();
    ChooseCursor(0);
    RequestRepaint();
}

void TMainForm::SetSelectMode(SelectMode mode) {
    ModeButtonClick(app_, mode);
    menus_.selectMode = mode;
    // Exactly the button whose index equals the mode's value ends up checked, so modeButtons_ must
    // keep the order of SelectMode.
    for (std::size_t i = 0; i < modeButtons_.size(); ++i)
        modeButtons_[i]->setChecked(i == std::size_t(mode));
    // The modify page offers the face tools in face mode and the vertex tools otherwise.
    if (!faceGroup_->IsFloating())
        faceGroup_->setVisible(mode == SelectMode::Faces);
    // A floating group keeps its visibility in either mode; just the docked ones are swapped.
    if (!vertexGroup_->IsFloating())
        vertexGroup_->setVisible(mode != SelectMode::Faces);
}

void TMainForm::RefreshStatusCounts() {
    // Written without blanks: the bottom panel is short of room at the smallest widths.
    const StatusCounts c = GetStatusCounts(app_.Model(), app_.editor.selectMode);
    countsLabel_->setText(Q(c.selected + "/" + c.visible + "/" + c.total));
}

// Keeps 0 <= From <= To <= last frame, and copies both fields to the editor. With From 7 and To 8
// in a model cut to 6 frames, last is 5: To becomes 5, then From's new range 0..5 pulls it down to
// 5.
void TMainForm::RefreshEffectRangeLimits() {
    const int last = std::max(0, app_.Model().num_frames - 1);
    // The fields limit each other, so their signals are held back while both change; the editor's
    // copies are therefore written by hand at the end.
    const QSignalBlocker b1(effectFrom_), b2(effectTo_);
    const int to = std::clamp(effectTo_->value(), 0, last);
    effectTo_->setRange(std::min(effectFrom_->value(), last), last);
    effectTo_->setValue(to);
    // To must be settled first, since its new value is From's upper limit. setRange also clamps
    // the value From holds.
    effectFrom_->setRange(0, effectTo_->value());
    app_.editor.effectFrom = effectFrom_->value();
    app_.editor.effectTo = effectTo_->value();
}

void TMainForm::RefreshFrameLabels() {
    const TCompleteModel& m = app_.Model();
    // Without frames this gives 0, and the size check below then leaves the name blank.
    const int f = std::clamp(app_.document.currentFrame, 0, std::max(0, m.num_frames - 1));
    frameLabel_->setText(QString::number(f));
    nameLabel_->setText(f < int(m.frames.size()) ? Q(std::string(m.FrameName(f))) : QString());
}

void TMainForm::RefreshTitle() { setWindowTitle(Q(app_.document.Caption())); }

void TMainForm::RefreshRecentMenu() {
    const auto captions = app_.commands.RecentCaptions();
    for (int i = 0; i < int(recentItems_.size()); ++i) {
        // The menu has a fixed set of items: those past the end of the list get an empty caption
        // and are hidden, and captions beyond the last item are not shown.
        const std::string c = i < int(captions.size()) ? captions[std::size_t(i)] : std::string();
        recentItems_[i]->setText(Q(c));
        recentItems_[i]->setVisible(!c.empty());
    }
    recentBreak_->setVisible(app_.commands.RecentBreakVisible());
}

void TMainForm::UpdateAnimationList() {
    const TCompleteModel& m = app_.Model();
    // Clearing and refilling the box changes its current index; blocked, this does not pass for a
    // choice by the user.
    const QSignalBlocker block(anims_);
    anims_->clear();
    for (int i = 0; i < m.seqCount; ++i)
        anims_->addItem(Q(std::string(FixedName(m.sequences[std::size_t(i)].name))));
    if (anims_->count() > 0)
        anims_->setCurrentIndex(0);
    // The range is reset to the whole model, not to the first animation, although that one is
    // shown as selected.
    const int last = std::max(0, m.num_frames - 1);
    animFrom_->setRange(0, last);
    animTo_->setRange(0, last);
    animFrom_->setValue(0);
    animTo_->setValue(last);
}

void TMainForm::AfterDocumentChange() {
    RefreshTitle();
    RefreshFrameLabels();
    RefreshRecentMenu();
    UpdateAnimationList();
    RefreshEffectRangeLimits();
    RefreshStatusCounts();
    surfaces_[std::size_t(int(ViewPane::CameraView))].SetTexture(app_.Model().skinwidth,
                                                                 app_.Model().skinheight);
    // Comes last because it takes the time bar's maximum from the new frame count, resizes the
    // surfaces and requests the repaint.
    LayoutClient();
}

void TMainForm::FitAllClick() {
    FitAll(app_.view, app_.Model(), app_.editor.selectMode, Extents());
    const PaneExtents e = Extents();
    FitCameraDistance(app_.view, app_.Model(), app_.editor.selectMode, e.w2, e.h1);
    RequestRepaint();
}

void TMainForm::FitSelectedClick() {
    FitSelected(app_.view, app_.Model(), app_.editor.selectMode, Extents());
    RequestRepaint();
}

void TMainForm::GotoFrame(int frame, bool withReference) {
    TCompleteModel& m = app_.Model();
    if (m.num_frames <= 0)
        return;
    frame = std::clamp(frame, 0, m.num_frames - 1);
    // Edits live in the working vertices, so they are stored in the frame being left before
    // currentFrame moves; afterwards they would overwrite the target frame. During playback
    // nothing is stored.
    if (!app_.editor.playing)
        m.StoreWorkingVerts(app_.document.currentFrame);
    app_.document.currentFrame = frame;
    m.Interpolate(frame, -1);
    // A reference model too short to have this frame keeps the pose it had.
    if (TCompleteModel* ref = app_.document.referenceModel;
        withReference && ref && ref->num_frames > 0 && frame < ref->num_frames) {
        ref->Interpolate(frame, -1);
        ref->UpdateNormals();
    }
    // Normals follow Interpolate, which has just changed the vertices they depend on.
    m.UpdateNormals();
    RefreshFrameLabels();
    RefreshStatusCounts();
    RequestRepaint();
}

void TMainForm::StepFrame(int delta) {
    const int n = app_.Model().num_frames;
    if (n <= 0)
        return;
    // Wraps at both ends. The remainder keeps the sign in C++, so n is added before the second
    // one: with 10 frames, stepping back from 0 gives -1, then 9; stepping on from 9 gives 0.
    GotoFrame(((app_.document.currentFrame + delta) % n + n) % n);
}

// Appends one tab-separated memo line: frame name, the three read-outs as shown, then their
// differences from the previous measurement. The numbers are parsed back from the displayed texts,
// so the differences carry the display's rounding.
void TMainForm::MeasureKey() {
    const QStringList texts = ReadoutTexts();
    Vector3 value;
    for (int i = 0; i < 3; ++i)
        value[i] = float(ReadoutValue(texts[i]));
    Vector3& memory = app_.editor.measurement;
    const TCompleteModel& m = app_.Model();
    const int f = app_.document.currentFrame;
    QString line = f < int(m.frames.size()) ? Q(std::string(m.FrameName(f))) : QString();
    for (const QString& t : texts)
        line += "\t" + t;
    // Previous minus current: going from 10 to 12.5 writes -2.5.
    for (int i = 0; i < 3; ++i)
        line += "\t" + General4(double(memory[i]) - double(value[i]));
    // Replaced after the loop, which still needs the old values; the next measurement is compared
    // with this one.
    memory = value;
    memo_->AppendLine(line);
}

} // namespace velmora
