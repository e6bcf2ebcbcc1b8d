#include "ui/MainWindow.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/EditCommands.h"
#include "editor/Selection.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFiles.h"
#include "render/OrthoView.h"
#include "render/Palette.h"
#include "ui/AboutBox.h"
#include "ui/CameraPane.h"
#include "ui/DragPanel.h"
#include "ui/HelpWindow.h"
#include "ui/MemoForm.h"
#include "ui/ModelPropForm.h"
#include "ui/PaneArea.h"
#include "ui/SaveCameraForm.h"
#include "ui/SurfaceImage.h"
#include "ui/TypeInWindow.h"

namespace velmora {

namespace {
constexpr int BottomPanelHeight = 46;
constexpr int SidePanelWidth = 100;
constexpr int GridSizeMinWidth = 624;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The empty document of a fresh start: one frame, one blank 256 x 256 skin, no geometry.
void MakeEmptyDocument(TCompleteModel& m) {
    m.FreeArrays();
    m.ident = IdentIDPO;
    m.version = 6;
    m.skinwidth = 256;
    m.skinheight = 256;
    m.num_skins = 1;
    m.num_xyz = 0;
    m.num_st = 1;
    m.num_tris = 0;
    m.num_frames = 1;
    m.AllocateArrays(true);
    m.skinPixels[0].assign(256 * 256, 0);
    m.skinVerts.assign(1, SkinVertex{});
    SetFixedName(m.frames[0].name, "Frame 1");
    m.isEmpty = 0;
}

// A number as the read-outs show it: general format, 4 significant digits.
QString General4(double v) {
    if (v == 0 || !std::isfinite(v))
        return std::isfinite(v) ? "0" : QString::number(v);
    return QString::number(v, 'g', 4);
}

// The leading number of a read-out text ("12.5", "100 %"); 0 when there is none.
double ReadoutValue(const QString& text) {
    QString t = text.trimmed();
    const qsizetype blank = t.indexOf(' ');
    if (blank >= 0)
        t = t.left(blank);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}
} // namespace

// Binds an undo list to its Edit menu item.
class TMainForm::UndoItem : public UndoMenuItem {
public:
    explicit UndoItem(QAction* action) : action_(action) {}
    void SetUndoMenuState(bool enabled, const std::string& caption) override {
        action_->setEnabled(enabled);
        action_->setText(Q(caption));
    }

private:
    QAction* action_;
};

TMainForm::TMainForm(Application& app, QString commandLineFile, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      documents_(app.document, app.platform, app.notifier),
      router_(app),
      commandLineFile_(std::move(commandLineFile)) {
    setWindowTitle("Velmora");
    setMinimumSize(450, 435);
    setAcceptDrops(true);

    client_ = new QWidget(this);
    setCentralWidget(client_);
    client_->installEventFilter(this);
    paneArea_ = new TPaneArea(client_);
    paneArea_->onPaint = [this] { RenderAndBlit(); };
    paneArea_->onPress = [this](QMouseEvent* e) { PanePress(e); };
    paneArea_->onMove = [this](QMouseEvent* e) { PaneMove(e); };
    paneArea_->onRelease = [this](QMouseEvent* e) { PaneRelease(e); };
    paneArea_->onWheel = [this](QWheelEvent* e) { PaneWheel(e); };
    BuildSidePanel();
    BuildBottomPanel();
    BuildMenus();

    // The other windows exist from the start, hidden.
    about_ = new TAboutBox(this);
    modelProps_ = new TModelPropForm(this);
    memo_ = new TMemoForm(this);
    saveCamera_ = new TSaveCameraForm(app_.platform, this);
    saveCamera_->SetExporter([this](const TSaveCameraForm::Request& r) {
        RunCameraExport(r.fileName, r.fps, r.width, r.height);
    });
    help_ = new THelpWindow(this);
    typeInWindow_ = new TTypeInWindow(typeIn_, this);
    typeInWindow_->onApply = [this] {
        ApplyTypeIn(app_, typeIn_);
        RefreshStatusCounts();
        RequestAllPanes(app_.view);
        RequestRepaint();
    };
    groundPlane_ = new TGroundPlaneForm(this);

    // The empty document.
    if (app_.Model().num_frames <= 0)
        MakeEmptyDocument(app_.Model());
    app_.document.currentFrame = 0;
    app_.Model().Interpolate(0, -1);
    app_.Model().UpdateNormals();
    for (auto& s : surfaces_)
        s.SetSize(16, 16);
    surfaces_[1].SetTexture(app_.Model().skinwidth, app_.Model().skinheight);
    RefreshTitle();
    RefreshFrameLabels();
    RefreshEffectRangeLimits();
    documents_.FileContext().cameraSurface = &surfaces_[std::size_t(int(ViewPane::CameraView))];

    undoItem_ = std::make_unique<UndoItem>(Action("&Edit/&Undo"));
    redoItem_ = std::make_unique<UndoItem>(Action("&Edit/&Redo"));
    LinkUndoPair(app_.mainUndo, app_.mainRedo);
    app_.mainUndo.menuItem = undoItem_.get();
    app_.mainRedo.menuItem = redoItem_.get();
    app_.mainUndo.UpdateMenu();
    app_.mainRedo.UpdateMenu();

    ConnectNotifications();
    resize(900, 680);
    LayoutClient();
    FitAllClick();
    SetSelectMode(SelectMode::Vertices);
    SetPage(SidePage::Modify);
    // Recent files are shown at the first show; until then no stray item is visible.
    for (QAction* a : recentItems_)
        a->setVisible(false);
    recentBreak_->setVisible(false);
    const bool mail = app_.platform.ReadString("HelpMailAddress").value_or("").empty();
    const bool web = app_.platform.ReadString("HelpWebPage").value_or("").empty();
    mailItem_->setVisible(!mail);
    webItem_->setVisible(!web);
}

TMainForm::~TMainForm() {
    // The undo lists outlive the window: unhook their menu items.
    app_.mainUndo.menuItem = nullptr;
    app_.mainRedo.menuItem = nullptr;
    documents_.FileContext().cameraSurface = nullptr;
}

QAction* TMainForm::Action(const QString& path) const { return actions_.value(path, nullptr); }
QToolButton* TMainForm::Button(const QString& caption) const {
    return buttons_.value(caption, nullptr);
}
QLabel* TMainForm::Label(const QString& name) const { return labels_.value(name, nullptr); }
TDragPanel* TMainForm::Group(const QString& title) const { return groups_.value(title, nullptr); }

QStringList TMainForm::ReadoutTexts() const {
    return {readouts_[0]->text(), readouts_[1]->text(), readouts_[2]->text()};
}
QString TMainForm::CountsText() const { return countsLabel_->text(); }

void TMainForm::ConnectNotifications() {
    Notifier& n = app_.notifier;
    n.Connect(Notification::RepaintViews, [this] { RequestRepaint(); });
    n.Connect(Notification::RefreshTitle, [this] { RefreshTitle(); });
    n.Connect(Notification::RefreshFrameLabels, [this] { RefreshFrameLabels(); });
    n.Connect(Notification::StopPlayback, [this] {
        if (QToolButton* b = Button("Animate"); b && b->isChecked()) {
            b->setChecked(false);
            animating_ = false;
        }
    });
    n.Connect(Notification::SelectionChanged, [this] { RefreshStatusCounts(); });
    n.Connect(Notification::FrameCountChanged, [this] {
        RefreshEffectRangeLimits();
        RefreshStatusCounts();
    });
    n.Connect(Notification::CommitWorkingFrame,
              [this] { app_.Model().StoreWorkingVerts(app_.document.currentFrame); });
    n.Connect(Notification::FitAll, [this] { FitAllClick(); });
    n.Connect(Notification::AnimationsChanged, [this] { UpdateAnimationList(); });
    n.Connect(Notification::ResetAnimationRange, [this] {
        const int last = std::max(0, app_.Model().num_frames - 1);
        animFrom_->setRange(0, last);
        animTo_->setRange(0, last);
        animFrom_->setValue(0);
        animTo_->setValue(last);
    });
    n.Connect(Notification::RecentFilesChanged, [this] { RefreshRecentMenu(); });
    n.Connect(Notification::ModelPropertiesChanged, [this] {
        if (modelProps_->isVisible())
            ModelPropertiesClick();
    });
    n.Connect(Notification::SkinSizeChanged, [this] {
        surfaces_[std::size_t(int(ViewPane::CameraView))].SetTexture(app_.Model().skinwidth,
                                                                     app_.Model().skinheight);
    });
}

// ---- start-up and shutdown ----

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Start-up runs once the window is on screen, so its messages appear over it.
    QMetaObject::invokeMethod(this, [this] { FirstShow(); }, Qt::QueuedConnection);
}

void TMainForm::FirstShow() {
    if (!StartUp()) {
        startupFailed_ = true;
        exitCode_ = 1;
        close();
        QCoreApplication::exit(1);
    }
}

bool TMainForm::StartUp() {
    // 1. Settings: the file names of the tables.
    if (loadSettings)
        loadSettings();
    auto setting = [this](const char* name, const char* fallback) {
        const auto v = app_.platform.ReadString(name);
        return v && !v->empty() ? *v : std::string(fallback);
    };
    const std::string palFile = setting("PalFile", "QUAKE2.PAL");
    const std::string lightFile = setting("LightFile", "QUAKE2.LIG");
    // 2. The palette; without it the program cannot show anything.
    if (!LoadGlobalPalette(app_.platform, palFile))
        return false;
    for (auto& s : surfaces_)
        s.SetPalette(GlobalPalette(), false);
    // 3. The camera pane's lighting table.
    LoadOrBuildLightingTable(app_.platform, lightFile,
                             surfaces_[std::size_t(int(ViewPane::CameraView))]);
    // 4.
    app_.notifier.Post(Notification::PainterTablesReady);
    for (QLabel* l : readouts_)
        l->setText("0");
    painting_ = true;
    // 5. The model named on the command line.
    if (!commandLineFile_.isEmpty()) {
        documents_.LoadDocument(commandLineFile_.toStdString(), false);
        AfterDocumentChange();
    }
    // 6. Recent files and the first tool.
    RefreshRecentMenu();
    ToolButtonClick(ToolButton::Select);
    ToolButtonClick(ToolButton::PanViews);
    ToolButtonClick(ToolButton::Select);
    RefreshStatusCounts();
    RefreshEffectRangeLimits();
    LayoutClient();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (startupFailed_) {
        event->accept();
        return;
    }
    if (saveKeyBindings)
        saveKeyBindings();
    if (app_.document.modified) {
        const Answer a = app_.platform.AskYesNoCancel("Save Changes",
                                                      "Do you wish to save your changes?");
        if (a == Answer::Cancel) {
            event->ignore();
            return;
        }
        // Closing after "Yes" only when the file was written.
        if (a == Answer::Yes && (documents_.SaveAsClick() == 0 || app_.document.modified)) {
            RefreshTitle();
            event->ignore();
            return;
        }
    }
    app_.editor.closing = true;
    repeatTimer_.stop();
    for (QWidget* w : {static_cast<QWidget*>(memo_), static_cast<QWidget*>(help_),
                       static_cast<QWidget*>(modelProps_)})
        w->close();
    for (TDragPanel* g : groups_)
        if (g->IsFloating())
            g->Dock();
    if (saveSettings)
        saveSettings();
    event->accept();
}

// ---- layout and painting ----

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        LayoutClient();
        return false;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(watched); spin && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter ||
            ke->key() == Qt::Key_Escape) {
            spin->interpretText();
            spin->clearFocus();
            paneArea_->setFocus();
            return true;
        }
        // Letters are discarded; everything else goes to the field.
        if (!ke->text().isEmpty() && ke->text().at(0).isLetter())
            return true;
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A right press on "Vertex" or "Face" converts the other mode's selection.
        if (const QVariant mode = watched->property("selectMode");
            mode.isValid() && me->button() == Qt::RightButton) {
            ModeButtonRightPress(app_, SelectMode(mode.toInt()));
            RefreshStatusCounts();
            RequestAllPanes(app_.view);
            RequestRepaint();
            return true;
        }
        const QString name = watched->objectName();
        if (name == "NextFrameBut" || name == "PrevFrameBut") {
            const int delta = name == "NextFrameBut" ? 1 : -1;
            if (me->button() == Qt::RightButton) {
                GotoFrame(delta > 0 ? app_.Model().num_frames - 1 : 0);
            } else if (me->button() == Qt::LeftButton || me->button() == Qt::MiddleButton) {
                StepFrame(delta);
                repeatDelta_ = delta;
                repeatTimer_.start(500);
            }
            return me->button() != Qt::LeftButton; // the button still shows its press
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = watched->objectName();
        if (name == "NextFrameBut" || name == "PrevFrameBut")
            repeatTimer_.stop();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutClient();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && painting_) {
        // The camera pane shows the skin's own palette when a model brings one.
        TCompleteModel& m = app_.Model();
        TDIBitmap8& cam = surfaces_[std::size_t(int(ViewPane::CameraView))];
        if (m.num_skins > 0 && !m.isEmpty && m.skinPalettes[0] != cam.rgbPalette &&
            std::any_of(m.skinPalettes[0].begin(), m.skinPalettes[0].end(),
                        [](uint8_t b) { return b != 0; })) {
            cam.SetPalette(m.skinPalettes[0], false);
            RequestRepaint();
        }
    }
}

PaneExtents TMainForm::Extents() const {
    const PaneLayout l = app_.editor.Layout();
    return {l.w1, l.w2, l.h1, l.h2};
}

void TMainForm::LayoutClient() {
    if (!client_ || !bottomPanel_)
        return;
    const int W = client_->width(), H = client_->height();
    EditorState& ed = app_.editor;
    ed.viewsLeft = SidePanelWidth;
    ed.clientWidth = W;
    ed.clientHeight = H;
    ed.bottomPanelHeight = BottomPanelHeight;
    const int paneHeight = std::max(1, H - BottomPanelHeight);
    sidePanel_->setGeometry(0, 0, SidePanelWidth, paneHeight);
    bottomPanel_->setGeometry(0, paneHeight, W, BottomPanelHeight);
    paneArea_->setGeometry(SidePanelWidth, 0, std::max(1, W - SidePanelWidth), paneHeight);
    timeBar_->setFixedWidth(std::max(10, W - 3 - 2));
    timeBar_->setMaximum(std::max(0, app_.Model().num_frames - 1));
    const bool showGrid = width() >= GridSizeMinWidth;
    gridCaption_->setVisible(showGrid);
    gridValue_->setVisible(showGrid);
    ResizeSurfaces();
}

void TMainForm::ResizeSurfaces() {
    const PaneLayout l = app_.editor.Layout();
    for (int i = 0; i < 4; ++i) {
        const PaneRect r = l.Rect(ViewPane(i));
        surfaces_[std::size_t(i)].SetSize(std::max(1, r.width), std::max(1, r.height));
    }
    paneArea_->ClearPanes();
    RequestAllPanes(app_.view);
    RequestRepaint();
}

void TMainForm::RequestRepaint() {
    // Requests made before the next paint add up: a camera-only request must not cancel an
    // earlier request for every pane.
    for (int i = 0; i < 4; ++i)
        if (app_.view.redraw[std::size_t(i)])
            pendingPanes_ |= PaneBit(ViewPane(i));
    if (paneArea_)
        paneArea_->update();
}

void TMainForm::GatherRenderOptions() {
    menus_.selectMode = uint8_t(app_.editor.selectMode);
}

void TMainForm::SetRenderMode(RenderMode mode) {
    menus_.mode3D = mode;
    RequestCameraOnly(app_.view);
    RequestRepaint();
}

void TMainForm::RenderAndBlit() {
    if (!painting_)
        return;
    GatherRenderOptions();
    if (pendingPanes_ != 0)
        for (int i = 0; i < 4; ++i)
            app_.view.redraw[std::size_t(i)] = (pendingPanes_ & PaneBit(ViewPane(i))) != 0;
    pendingPanes_ = 0;
    const PaintPlan plan = FormPaint(app_.view, animating_);
    for (ViewPane p : plan.renderOrder)
        RenderPane(p);
    const PaneLayout l = app_.editor.Layout();
    for (int i = 0; i < 4; ++i) {
        const PaneRect r = l.Rect(ViewPane(i));
        if (plan.blit[std::size_t(i)] || paneImages_[std::size_t(i)].isNull())
            paneImages_[std::size_t(i)] = SurfaceToImage(surfaces_[std::size_t(i)]);
        paneArea_->SetPane(i, paneImages_[std::size_t(i)], QPoint(r.x - l.left, r.y));
    }
    timeBar_->blockSignals(true);
    timeBar_->setMaximum(std::max(0, app_.Model().num_frames - 1));
    timeBar_->setValue(app_.document.currentFrame);
    timeBar_->blockSignals(false);
}

void TMainForm::RenderPane(ViewPane pane) {
    TDIBitmap8& s = surfaces_[std::size_t(int(pane))];
    const TCompleteModel& m = app_.Model();
    const EditorState& ed = app_.editor;
    ToolOverlay overlay;
    switch (ed.toolState) {
    case ToolState::BoxSelect:
    case ToolState::BoxDeselect:
        overlay.kind = OverlayKind::SelectBox;
        overlay.pane = ed.dragView;
        break;
    case ToolState::CreateVertex:
        overlay.kind = OverlayKind::CreateVertex;
        break;
    case ToolState::BuildFaceSecond:
        overlay.kind = OverlayKind::BuildFaceSecond;
        overlay.pane = ed.buildFaceView;
        break;
    case ToolState::BuildFaceThird:
        overlay.kind = OverlayKind::BuildFaceThird;
        overlay.pane = ed.buildFaceView;
        break;
    default:
        break;
    }
    overlay.anchor = ed.anchor;
    overlay.release = ed.release;
    for (int i = 0; i < 3; ++i)
        overlay.corners[i] = ed.faceCorners[i];
    if (pane == ViewPane::CameraView)
        RenderCamera(s, app_, menus_, scheme_, overlay);
    else
        RenderOrthoPane(s, pane, m, app_.view, OrthoOptionsFrom(menus_), scheme_, overlay);
}

// ---- panel state ----

void TMainForm::SyncToolButtons() {
    const EditorState& ed = app_.editor;
    for (auto it = toolButtons_.begin(); it != toolButtons_.end(); ++it) {
        const auto id = ToolButton(it.key());
        bool down = id == ed.currentTool;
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
    const ToolClickResult r = velmora::ToolButtonClick(app_, button, typeIn_);
    if (!r.handled)
        return;
    typeInWindow_->Load();
    SyncToolButtons();
    if (r.showPage) {
        SetPage(r.page);
    } else {
        app_.editor.toolState = ToolState::Idle;
        ChooseCursor(0);
        RequestAllPanes(app_.view);
        RequestRepaint();
    }
}

void TMainForm::SetPage(SidePage page) {
    EditorState& ed = app_.editor;
    ed.page = page;
    ed.toolState = ToolState::Idle;
    ed.createVertexDown = false;
    ed.buildFaceDown = false;
    pages_->setCurrentIndex(int(page));
    for (int i = 0; i < 4; ++i)
        pageTabs_[std::size_t(i)]->setChecked(i == int(page));
    // The "Standard" group follows the page, at the top, unless it floats.
    TDragPanel* standard = Group("Standard");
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
    SyncToolButtons();
    ChooseCursor(0);
    RequestAllPanes(app_.view);
    RequestRepaint();
}

void TMainForm::SetSelectMode(SelectMode mode) {
    ModeButtonClick(app_, mode);
    menus_.selectMode = uint8_t(mode);
    const char* names[] = {"Mode Vertex", "Mode Face", "Mode Bones"};
    for (int i = 0; i < 3; ++i)
        if (QToolButton* b = Button(names[i]))
            b->setChecked(i == int(mode));
    // The modify page offers the face tools in face mode and the vertex tools otherwise.
    if (TDragPanel* g = Group("Face Mod."); g && !g->IsFloating())
        g->setVisible(mode == SelectMode::Faces);
    if (TDragPanel* g = Group("Vertex Mod."); g && !g->IsFloating())
        g->setVisible(mode != SelectMode::Faces);
    RefreshStatusCounts();
    RequestAllPanes(app_.view);
    RequestRepaint();
}

void TMainForm::RefreshStatusCounts() {
    const TCompleteModel& m = app_.Model();
    int selected = 0, visible = 0, total = 0;
    switch (app_.editor.selectMode) {
    case SelectMode::Vertices:
        for (int i = 0; i < m.num_xyz && i < int(m.workVerts.size()); ++i) {
            const ModelVertex& v = m.workVerts[std::size_t(i)];
            visible += v.visible ? 1 : 0;
            selected += (v.visible && v.selected) ? 1 : 0;
        }
        total = m.num_xyz;
        break;
    case SelectMode::Faces:
        for (int i = 0; i < m.num_tris && i < int(m.tris.size()); ++i) {
            const ModelTriangle& t = m.tris[std::size_t(i)];
            visible += t.visible ? 1 : 0;
            selected += (t.visible && t.selected) ? 1 : 0;
        }
        total = m.num_tris;
        break;
    case SelectMode::Bones:
        countsLabel_->setText("-/-/-");
        return;
    }
    countsLabel_->setText(QString("%1/%2/%3").arg(selected).arg(visible).arg(total));
}

void TMainForm::RefreshEffectRangeLimits() {
    const int last = std::max(0, app_.Model().num_frames - 1);
    const QSignalBlocker b1(effectFrom_), b2(effectTo_);
    const int to = std::clamp(effectTo_->value(), 0, last);
    effectTo_->setRange(std::min(effectFrom_->value(), last), last);
    effectTo_->setValue(to);
    effectFrom_->setRange(0, effectTo_->value());
    app_.editor.effectFrom = effectFrom_->value();
    app_.editor.effectTo = effectTo_->value();
}

void TMainForm::RefreshFrameLabels() {
    const TCompleteModel& m = app_.Model();
    const int f = std::clamp(app_.document.currentFrame, 0, std::max(0, m.num_frames - 1));
    frameLabel_->setText(QString::number(f));
    nameLabel_->setText(f < int(m.frames.size()) ? Q(std::string(m.FrameName(f))) : QString());
}

void TMainForm::RefreshTitle() { setWindowTitle(Q(app_.document.Caption())); }

void TMainForm::RefreshRecentMenu() {
    const auto captions = documents_.RecentCaptions();
    for (int i = 0; i < int(recentItems_.size()); ++i) {
        const std::string c = i < int(captions.size()) ? captions[std::size_t(i)] : std::string();
        recentItems_[i]->setText(Q(c));
        recentItems_[i]->setVisible(!c.empty());
    }
    recentBreak_->setVisible(documents_.RecentBreakVisible());
}

void TMainForm::UpdateAnimationList() {
    const TCompleteModel& m = app_.Model();
    const QSignalBlocker block(anims_);
    anims_->clear();
    for (int i = 0; i < m.seqCount; ++i)
        anims_->addItem(Q(std::string(FixedName(m.sequences[std::size_t(i)].name))));
    if (anims_->count() > 0)
        anims_->setCurrentIndex(0);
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
    LayoutClient();
}

void TMainForm::FitAllClick() {
    FitAll(app_.view, app_.Model(), uint8_t(app_.editor.selectMode), Extents());
    RequestRepaint();
}

void TMainForm::FitSelectedClick() {
    FitSelected(app_.view, app_.Model(), uint8_t(app_.editor.selectMode), Extents());
    RequestRepaint();
}

void TMainForm::GotoFrame(int frame) {
    TCompleteModel& m = app_.Model();
    if (m.num_frames <= 0)
        return;
    frame = std::clamp(frame, 0, m.num_frames - 1);
    if (!animating_)
        m.StoreWorkingVerts(app_.document.currentFrame);
    app_.document.currentFrame = frame;
    m.Interpolate(frame, -1);
    if (TCompleteModel* ref = app_.document.referenceModel;
        ref && ref->num_frames > 0 && frame < ref->num_frames) {
        ref->Interpolate(frame, -1);
        ref->UpdateNormals();
    }
    m.UpdateNormals();
    RefreshFrameLabels();
    RefreshStatusCounts();
    RequestAllPanes(app_.view);
    RequestRepaint();
}

void TMainForm::StepFrame(int delta) {
    const int n = app_.Model().num_frames;
    if (n <= 0)
        return;
    GotoFrame(((app_.document.currentFrame + delta) % n + n) % n);
}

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
    for (int i = 0; i < 3; ++i)
        line += "\t" + General4(double(memory[i]) - double(value[i]));
    memory = value;
    memo_->AppendLine(line);
}

void TMainForm::OpenDroppedFiles(const QStringList& files) {
    std::vector<std::string> list;
    for (const QString& f : files)
        list.push_back(f.toStdString());
    if (list.empty())
        return;
    documents_.FilesDropped(list);
    AfterDocumentChange();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& u : event->mimeData()->urls())
        if (u.isLocalFile())
            files << QDir::toNativeSeparators(u.toLocalFile());
    event->acceptProposedAction();
    // Opened after the drop has finished, so the save question is not asked inside it.
    QMetaObject::invokeMethod(this, [this, files] { OpenDroppedFiles(files); },
                              Qt::QueuedConnection);
}

// ---- keys ----

void TMainForm::keyPressEvent(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QLineEdit*>(focus)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (keyDispatch)
        keyDispatch(event->key(), mods);
    const bool plain = (mods & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0;
    if (plain && event->key() == Qt::Key_F9)
        MeasureKey();
    if ((mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::ShiftModifier)) &&
        event->key() == Qt::Key_F && app_.editor.selectMode == SelectMode::Faces) {
        if (QToolButton* flip = Button("Flip Normals"); flip && flip->isEnabled())
            flip->click();
    }
    uint8_t m = 0;
    if (mods & Qt::ShiftModifier)
        m |= ModShift;
    if (mods & Qt::ControlModifier)
        m |= ModCtrl;
    if (mods & Qt::AltModifier)
        m |= ModAlt;
    ChooseCursor(m);
    event->accept();
}

// ---- menu handlers ----

void TMainForm::ModelPropertiesClick() {
    QStringList lines;
    for (const std::string& l : documents_.ModelPropertiesLines())
        lines << Q(l);
    modelProps_->SetLines(lines);
    modelProps_->show();
    modelProps_->raise();
}

void TMainForm::ExportClick(const std::string& extension) {
    const bool md2 = extension == ".MD2";
    DocumentState& doc = app_.document;
    FileChooser chooser;
    chooser.title = md2 ? "Export to MD2 File..." : "Export to MDL File...";
    chooser.filter = md2 ? "Quake Model Files (*.MD2)|*.MD2" : "Quake Model Files (*.MDL)|*.MDL";
    chooser.defaultExt = md2 ? "MD2" : "MDL";
    chooser.overwritePrompt = true;
    chooser.initialFolder = doc.lastExportFolder.empty() ? doc.basePath : doc.lastExportFolder;
    if (md2 && !doc.exportDefaultName.empty())
        chooser.fileName = std::filesystem::path(doc.exportDefaultName).filename().string();
    const auto name = app_.platform.ChooseSaveFile(chooser);
    if (!name)
        return;
    app_.platform.SetBusy(true);
    doc.lastExportFolder = std::filesystem::path(*name).parent_path().string();
    app_.Model().StoreWorkingVerts(doc.currentFrame);
    auto progress = app_.platform.ShowProgress("Save Progress", "Current Frame:");
    bool written = false;
    written = md2 ? WriteMd2(app_.Model(), *name, app_.platform, doc.basePath, progress.get())
                  : WriteMdl(app_.Model(), *name, app_.platform, progress.get());
    progress.reset();
    // Only a file that was written belongs in the recent list.
    if (written)
        documents_.AddRecentFile(*name);
    app_.platform.SetBusy(false);
    RefreshRecentMenu();
    RequestRepaint();
}

void TMainForm::SaveCameraAnimationClick() { saveCamera_->exec(); }

void TMainForm::GroundPlaneClick() {
    groundPlane_->Field()->setText(QString::fromStdString(GroundPlaneText(app_)));
    groundPlane_->Field()->selectAll();
    if (groundPlane_->exec() != QDialog::Accepted)
        return;
    if (SetGroundPlane(app_, groundPlane_->Field()->text().toStdString()))
        RequestRepaint();
}

void TMainForm::RunCameraExport(const QString& fileName, int fps, int width, int height) {
    ExportCameraAnimation(app_, menus_, scheme_,
                          surfaces_[std::size_t(int(ViewPane::CameraView))],
                          fileName.toStdString(), fps, width, height, animFrom_->value(),
                          animTo_->value());
}

void TMainForm::OpenHelp(bool keywordSearch) {
    const std::filesystem::path folder = FindProgramFile(app_.platform, "help");
    help_->Load(QString::fromStdString(folder.string()));
    if (keywordSearch)
        help_->ShowKeywordSearch();
    else
        help_->ShowContents();
}

void TMainForm::OpenLink(const std::string& settingName) {
    const std::string address = app_.platform.ReadString(settingName).value_or("");
    if (address.empty())
        return;
    QUrl url = address.find('@') != std::string::npos && address.find(':') == std::string::npos
                   ? QUrl("mailto:" + Q(address))
                   : QUrl::fromUserInput(Q(address));
    QDesktopServices::openUrl(url);
}

} // namespace velmora
