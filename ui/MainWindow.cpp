#include "ui/MainWindow.h"
#include "ui/ActionUndoItem.h"

#include <cmath>
#include <utility>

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
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/CameraPane.h"
#include "editor/EditCommands.h"
#include "editor/MeshCommands.h"
#include "editor/Selection.h"
#include "formats/EmptyDocument.h"
#include "formats/ImportCommands.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFiles.h"
#include "render/OrthoView.h"
#include "render/Palette.h"
#include "render/ViewPaint.h"
#include "ui/AboutBox.h"
#include "ui/ChooseFrameForm.h"
#include "ui/DragPanel.h"
#include "ui/HelpWindow.h"
#include "ui/KeyBindings.h"
#include "ui/KeyCodes.h"
#include "ui/MemoForm.h"
#include "ui/ModelPropForm.h"
#include "ui/PaneArea.h"
#include "ui/QtText.h"
#include "ui/SaveCameraForm.h"
#include "ui/SurfaceImage.h"
#include "ui/TypeInWindow.h"

namespace velmora {

namespace {
constexpr int BottomPanelHeight = 46;
constexpr int GridSizeMinWidth = 624;
constexpr int SelectCaptionMinWidth = 540;
} // namespace

TMainForm::TMainForm(Application& app, QString commandLineFile, QWidget* parent)
    : QMainWindow(parent), app_(app), router_(app), commandLineFile_(std::move(commandLineFile)) {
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
    // The camera pane's render time, kept out of sight for whoever debugs the renderer.
    debugLabel_ = new QLabel(client_);
    debugLabel_->hide();
    labels_.insert("DebugLabel", debugLabel_);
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
    typeInWindow_->onApply = [this] { ApplyTypeIn(app_, typeIn_); };
    groundPlane_ = new TGroundPlaneForm(this);
    chooseFrame_ = new TChooseFrameForm(this);
    BuildSkinEditor();
    InstallSettings();
    WireImportMenu();

    // The empty document.
    if (app_.Model().num_frames <= 0)
        MakeEmptyDocument(app_.Model(), 256, 256); // the start-up document's skin is square
    app_.document.currentFrame = 0;
    app_.Model().Interpolate(0, -1);
    app_.Model().UpdateNormals();
    for (auto& s : surfaces_)
        s.SetSize(16, 16);
    surfaces_[1].SetTexture(app_.Model().skinwidth, app_.Model().skinheight);
    RefreshTitle();
    RefreshFrameLabels();
    RefreshEffectRangeLimits();
    app_.commands.FileContext().defaultPalette = &GlobalPalette();

    undoItem_ = std::make_unique<ActionUndoItem>(undoAction_);
    redoItem_ = std::make_unique<ActionUndoItem>(redoAction_);
    app_.mainUndo.menuItem = undoItem_.get();
    app_.mainRedo.menuItem = redoItem_.get();
    app_.mainUndo.UpdateMenu();
    app_.mainRedo.UpdateMenu();

    ConnectNotifications();
    ConnectEditing();
    BuildSkinPainter();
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
    InstallKeyBindings();
    JoinToolWindows();
}

TMainForm::~TMainForm() {
    *alive_ = false;
    // The undo lists outlive the window: unhook their menu items.
    app_.mainUndo.menuItem = nullptr;
    app_.mainRedo.menuItem = nullptr;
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
    // The application object may outlive the window: handlers do nothing once it is gone.
    struct Guarded {
        Notifier& notifier;
        std::shared_ptr<bool> alive;
        void Connect(Notification what, std::function<void()> handler) {
            notifier.Connect(what, [token = alive, h = std::move(handler)] {
                if (*token)
                    h();
            });
        }
    } n{app_.notifier, alive_};
    // RepaintViews asks for every pane; RepaintPanes for those the logic marked in the view
    // state. Either way the paint renders the marked panes and resets the marks.
    n.Connect(Notification::RepaintViews, [this] { RequestRepaint(); });
    n.Connect(Notification::RepaintPanes, [this] { UpdatePanes(); });
    n.Connect(Notification::RefreshTitle, [this] { RefreshTitle(); });
    n.Connect(Notification::RefreshFrameLabels, [this] { RefreshFrameLabels(); });
    // Playback's state is the editor's flag (undo and redo read it); the button mirrors it.
    n.Connect(Notification::StopPlayback, [this] {
        app_.editor.playing = false;
        animate_->setChecked(false);
    });
    n.Connect(Notification::SelectionChanged, [this] { RefreshStatusCounts(); });
    n.Connect(Notification::FrameCountChanged, [this] {
        RefreshEffectRangeLimits();
        RefreshStatusCounts();
    });
    n.Connect(Notification::CommitWorkingFrame,
              [this] { app_.Model().StoreWorkingVerts(app_.document.currentFrame); });
    n.Connect(Notification::FitAll, [this] { FitAllClick(); });
    // A new document gets its own camera note, and a camera distance of its own (a load fits
    // it again with Fit All).
    n.Connect(Notification::DocumentReplaced, [this] {
        cameraNoteShown_ = false;
        noteLabel_->clear();
        const PaneExtents e = Extents();
        FitCameraDistance(app_.view, app_.Model(), app_.editor.selectMode, e.w2, e.h1);
    });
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
    // A document read that loaded skin palettes shows the views through skin 0's.
    n.Connect(Notification::ReloadSkin, [this] {
        if (std::exchange(app_.document.skinPaletteLoaded, false))
            surfaces_[std::size_t(int(ViewPane::CameraView))].SetPalette(
                app_.Model().skinPalettes[0], true);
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
    QMetaObject::invokeMethod(
        this, [this] { FirstShow(); }, Qt::QueuedConnection);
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
    // 1. Settings: the file names of the tables, the preferences; then whatever plugs in.
    LoadAllSettings();
    const std::string palFile = settings_.names.palFile;
    const std::string lightFile = settings_.names.lightFile;
    // 2. The palette; without it the program cannot show anything.
    if (!LoadGlobalPalette(app_.platform, palFile))
        return false;
    for (auto& s : surfaces_)
        s.SetPalette(GlobalPalette(), false);
    settings_.schemeTracker.Follow(scheme_, GlobalPalette());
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
        app_.commands.LoadDocument(commandLineFile_.toStdString(), false);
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
    // Fit the command-line model once the panes have their sizes, as an opened file is fitted.
    if (!commandLineFile_.isEmpty())
        FitAllClick();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (startupFailed_) {
        event->accept();
        return;
    }
    if (app_.document.modified) {
        const Answer a =
            app_.platform.AskYesNoCancel("Save Changes", "Do you wish to save your changes?");
        if (a == Answer::Cancel) {
            event->ignore();
            return;
        }
        // Closing after "Yes" only when the file was written.
        if (a == Answer::Yes && (app_.commands.SaveAsClick() == 0 || app_.document.modified)) {
            RefreshTitle();
            event->ignore();
            return;
        }
    }
    app_.editor.closing = true;
    keys_->SaveAtClose();
    repeatTimer_.stop();
    for (QWidget* w : {static_cast<QWidget*>(memo_), static_cast<QWidget*>(help_),
                       static_cast<QWidget*>(modelProps_)})
        w->close();
    for (TDragPanel* g : groups_)
        if (g->IsFloating())
            g->Dock();
    if (painting_) // settings never loaded are not written over the user's
        SaveAllSettings();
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
        // A right press on the frame number or name goes to a chosen frame.
        if ((watched == frameLabel_ || watched == nameLabel_) && me->button() == Qt::RightButton) {
            GotoFrameClick();
            return true;
        }
        // A right click on the arrows of "From" or "To" sets the field to a chosen frame.
        if (auto* spin = qobject_cast<QSpinBox*>(watched);
            spin && (spin == effectFrom_ || spin == effectTo_) && me->button() == Qt::RightButton) {
            QStyleOptionSpinBox option;
            option.initFrom(spin);
            option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
            const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                           QStyle::SC_SpinBoxUp, spin);
            const QRect down = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                             QStyle::SC_SpinBoxDown, spin);
            const QPoint at = me->position().toPoint();
            if (up.contains(at) || down.contains(at)) {
                if (auto frame = chooseFrame_->Choose(app_.Model(), spin->value())) {
                    spin->setValue(*frame);
                    RefreshEffectRangeLimits();
                }
                return true;
            }
        }
        // A right press on "Vertex" or "Face" converts the other mode's selection.
        if (const QVariant mode = watched->property("selectMode");
            mode.isValid() && me->button() == Qt::RightButton) {
            // The conversion posts its repaint. It is not a selection change of the skin
            // sync, so the counts it alters are refreshed here.
            ModeButtonRightPress(app_, SelectMode(mode.toInt()));
            RefreshStatusCounts();
            return true;
        }
        if (watched == nextFrame_ || watched == prevFrame_) {
            const int delta = watched == nextFrame_ ? 1 : -1;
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
        if (watched == nextFrame_ || watched == prevFrame_)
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
        const int skin = std::clamp(app_.document.currentSkin, 0, MaxSkins - 1);
        const auto& palette = m.skinPalettes[std::size_t(skin)];
        if (skin < m.num_skins && !m.isEmpty && palette != cam.rgbPalette &&
            std::any_of(palette.begin(), palette.end(), [](uint8_t b) { return b != 0; })) {
            cam.SetPalette(palette, false);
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
    int SidePanelWidth = panelWidth_;
    ed.viewsLeft = SidePanelWidth;
    ed.clientWidth = W;
    ed.clientHeight = H;
    ed.bottomPanelHeight = BottomPanelHeight;
    const int paneHeight = std::max(1, H - BottomPanelHeight);
    sidePanel_->setGeometry(0, 0, SidePanelWidth, paneHeight);
    // A page too tall for the panel scrolls; the panel then grows by the bar's width, so that
    // the bar covers none of the page's controls.
    if (const auto* scroll = qobject_cast<const QScrollArea*>(pages_->currentWidget());
        scroll && scroll->widget()->sizeHint().height() > scroll->height()) {
        SidePanelWidth += scroll->verticalScrollBar()->maximumWidth();
        ed.viewsLeft = SidePanelWidth;
        sidePanel_->setGeometry(0, 0, SidePanelWidth, paneHeight);
    }
    bottomPanel_->setGeometry(0, paneHeight, W, BottomPanelHeight);
    paneArea_->setGeometry(SidePanelWidth, 0, std::max(1, W - SidePanelWidth), paneHeight);
    timeBar_->setFixedWidth(std::max(10, W - 3 - 2));
    timeBar_->setMaximum(std::max(0, app_.Model().num_frames - 1));
    const bool showGrid = width() >= GridSizeMinWidth;
    gridCaption_->setVisible(showGrid);
    gridValue_->setVisible(showGrid);
    // At the narrowest sizes the caption gives its room to the controls it names.
    selectCaption_->setVisible(width() >= SelectCaptionMinWidth);
    ResizeSurfaces();
}

void TMainForm::ResizeSurfaces() {
    const PaneLayout l = app_.editor.Layout();
    for (int i = 0; i < 4; ++i) {
        const PaneRect r = l.Rect(ViewPane(i));
        surfaces_[std::size_t(i)].SetSize(std::max(1, r.width), std::max(1, r.height));
    }
    paneArea_->ClearPanes();
    RequestRepaint();
}

void TMainForm::RequestRepaint() {
    RequestAllPanes(app_.view);
    UpdatePanes();
}

void TMainForm::UpdatePanes() {
    // Qt folds the updates before a paint into one.
    if (paneArea_)
        paneArea_->update();
}

void TMainForm::SetRenderMode(RenderMode mode) {
    menus_.mode3D = mode;
    RequestCameraOnly(app_.view);
    UpdatePanes();
}

void TMainForm::RenderAndBlit() {
    if (!painting_)
        return;
    menus_.selectMode = app_.editor.selectMode;
    PaneSurfaces targets{};
    for (std::size_t i = 0; i < 4; ++i)
        targets[i] = &surfaces_[i];
    const PaintResult painted =
        PaintViews(app_.view, app_.editor.playing, targets, app_.Model(), menus_, scheme_,
                   CameraSceneFor(app_.document, app_.editor), app_.projected);
    if (painted.plan.render[std::size_t(int(ViewPane::CameraView))]) {
        debugLabel_->setText(QString::number(painted.cameraTime));
        RefreshCameraNote();
    }
    const PaneLayout l = app_.editor.Layout();
    for (int i = 0; i < 4; ++i) {
        const PaneRect r = l.Rect(ViewPane(i));
        if (painted.plan.blit[std::size_t(i)] || paneImages_[std::size_t(i)].isNull())
            paneImages_[std::size_t(i)] = SurfaceToImage(surfaces_[std::size_t(i)]);
        paneArea_->SetPane(i, paneImages_[std::size_t(i)], QPoint(r.x - l.left, r.y));
    }
    timeBar_->blockSignals(true);
    timeBar_->setMaximum(std::max(0, app_.Model().num_frames - 1));
    timeBar_->setValue(app_.document.currentFrame);
    timeBar_->blockSignals(false);
}

void TMainForm::RefreshCameraNote() {
    const QString note = QString::fromStdString(CameraPaneNote(app_.Model(), menus_.mode3D));
    if (note.isEmpty()) {
        noteLabel_->clear();
        noteLabel_->setToolTip({});
    } else if (!cameraNoteShown_) {
        cameraNoteShown_ = true;
        noteLabel_->setText(note);
        noteLabel_->setToolTip(note);
    }
}

void TMainForm::OpenDroppedFiles(const QStringList& files) {
    std::vector<std::string> list;
    for (const QString& f : files)
        list.push_back(f.toStdString());
    if (list.empty())
        return;
    app_.commands.FilesDropped(list);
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
    QMetaObject::invokeMethod(
        this, [this, files] { OpenDroppedFiles(files); }, Qt::QueuedConnection);
}

// ---- keys ----

void TMainForm::keyPressEvent(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QLineEdit*>(focus)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Bound commands without a menu item run here; Ctrl+F, Enter and F9 keep their meanings.
    keys_->KeyPress(event->key(), mods, "Main");
    const bool plain = (mods & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0;
    if (plain && event->key() == Qt::Key_F9)
        MeasureKey();
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        app_.editor.toolState == ToolState::CreateVertex)
        CreateVertexEnter(app_);
    if ((mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::ShiftModifier)) &&
        event->key() == Qt::Key_F && app_.editor.selectMode == SelectMode::Faces) {
        if (flipNormals_->isEnabled())
            flipNormals_->click();
    }
    ChooseCursor(ModifierBits(mods));
    event->accept();
}

// Letting go of Alt brings the plain cursor back at once, not only at the next key.
void TMainForm::keyReleaseEvent(QKeyEvent* event) {
    ChooseCursor(ModifierBits(event->modifiers()));
    QMainWindow::keyReleaseEvent(event);
}

} // namespace velmora
