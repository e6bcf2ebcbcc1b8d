/*
 * Runs the skin editor's window and joins its widgets to a SkinEditor, which holds the tool, zoom
 * and drag state. Pointer events go from the view to the form, are turned into skin coordinates
 * with the scroll offsets, and end in the editor's Press, Move and Release. The editor reports
 * back through its links, which schedule a repaint or refresh the controls; the view's paint event
 * then puts the surface on screen. Buttons and menu items are looked up by caption, so the panels
 * and menus must be built before any code that asks for them.
 */
#include "ui/SkinEditForm.h"
#include "ui/ActionUndoItem.h"

#include <algorithm>
#include <cmath>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/Application.h"
#include "ui/Cursors.h"
#include "ui/DragPanel.h"
#include "ui/QtText.h"
#include "ui/SkinDialogs.h"
#include "ui/SurfaceImage.h"
#include "undo/UndoList.h"

namespace velmora {

namespace {

constexpr int PanelWidth = 100; // the side panel ("PanelWidth" setting)

} // namespace

// The view: shows the visible part of the skin editor's surface and passes the pointer on.
class TSkinView : public QWidget {
public:
    explicit TSkinView(TSkinEditForm* form) : QWidget(form), form_(form) {
        // With tracking on, moves arrive without a pressed button too, so ViewMove can keep the
        // cursor shape right while the pointer only hovers.
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The background is filled first: it is all that shows when there is no skin, and it
        // surrounds a skin smaller than the view.
        p.fillRect(rect(), palette().button());
        SkinEditor& e = form_->editor_;
        if (!e.HasCurrentSkin())
            return;
        e.Redraw();
        // A hidden bar counts as offset 0. PointerAt uses the same rule, and the two must agree or
        // a click would land on another skin pixel than the one drawn under it.
        const int hpos = form_->hbar_->isVisible() ? form_->hbar_->value() : 0;
        const int vpos = form_->vbar_->isVisible() ? form_->vbar_->value() : 0;
        const SkinVisibleRect r = e.VisibleRect(width(), height(), hpos, vpos);
        form_->readout_->setText(Q(r.readout));
        if (r.sw <= 0 || r.sh <= 0)
            return;
        const QImage image = SurfaceToImage(e.state.surface);
        const float z = e.state.zoom;
        // Whole skin pixels at the exact zoom; the part past the view is clipped.
        const QRectF target(double(float(r.sx) * z - float(hpos)),
                            double(float(r.sy) * z - float(vpos)), double(float(r.sw) * z),
                            double(float(r.sh) * z));
        // With zoom 2, hpos 15 and sx 7 the target starts at 7 * 2 - 15 = -1, so the first skin
        // pixel is half cut off at the left edge instead of the picture jumping to whole pixels.
        p.drawImage(target, image, QRectF(r.sx, r.sy, r.sw, r.sh));
        e.state.previousZoom = 0;
    }
    void mousePressEvent(QMouseEvent* ev) override { form_->ViewPress(ev); }
    void mouseMoveEvent(QMouseEvent* ev) override { form_->ViewMove(ev); }
    void mouseReleaseEvent(QMouseEvent* ev) override { form_->ViewRelease(ev); }

private:
    TSkinEditForm* form_;
};

TSkinEditForm::TSkinEditForm(Application& app, const TCursors& cursors, QWidget* parent)
    : QMainWindow(parent, Qt::Window), app_(app), cursors_(cursors), editor_(app) {
    setWindowTitle("Model Skins");
    setMinimumSize(230, 365);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    outer->addLayout(middle, 1);

    auto* side = new QWidget(client);
    side->setFixedWidth(PanelWidth);
    BuildSidePanel(side);
    middle->addWidget(side);

    auto* viewArea = new QWidget(client);
    auto* grid = new QGridLayout(viewArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    view_ = new TSkinView(this);
    hbar_ = new QScrollBar(Qt::Horizontal, viewArea);
    vbar_ = new QScrollBar(Qt::Vertical, viewArea);
    corner_ = new QWidget(viewArea);
    corner_->setFixedSize(vbar_->sizeHint().width(), hbar_->sizeHint().height());
    // The grid makes viewArea the parent of view_, which was created as a child of the form.
    // UpdateScrollBars depends on this when it takes view_->parentWidget() as the area to share
    // out.
    grid->addWidget(view_, 0, 0);
    grid->addWidget(vbar_, 0, 1);
    grid->addWidget(hbar_, 1, 0);
    grid->addWidget(corner_, 1, 1);
    for (QScrollBar* bar : {hbar_, vbar_}) {
        bar->setPageStep(50);
        // Scrolling only asks for a repaint; paintEvent reads the new bar values itself.
        connect(bar, &QScrollBar::valueChanged, view_, [this] { view_->update(); });
    }
    middle->addWidget(viewArea, 1);

    auto* bottom = new QWidget(client);
    BuildBottomPanel(bottom);
    outer->addWidget(bottom);

    BuildMenus();
    addSkin_ = new TAddSkinForm(this);
    resizeSkin_ = new TResizeSkinForm(this);
    getPosition_ = new TGetPositionForm(this);

    // BuildMenus must have run by now, since these items are looked up by menu path. The
    // application's undo lists only borrow the two wrappers, which this window owns; the
    // destructor takes the pointers back.
    undoItem_ = std::make_unique<ActionUndoItem>(Action("&Edit/&Undo"));
    redoItem_ = std::make_unique<ActionUndoItem>(Action("&Edit/&Redo"));
    app_.skinUndo.menuItem = undoItem_.get();
    app_.skinRedo.menuItem = redoItem_.get();
    app_.skinUndo.UpdateMenu();
    app_.skinRedo.UpdateMenu();

    editor_.links.redraw = [this] { Redraw(); };
    editor_.links.controls = [this] { RefreshControls(); };
    // The callback member is tested at each call, not copied here, so the owner can set it after
    // the window has been constructed.
    editor_.links.skinChanged = [this] {
        if (skinChanged)
            skinChanged();
    };
    editor_.links.mainPanes = [this] {
        if (mainPanes)
            mainPanes();
    };

    // The application object may outlive the window.
    auto connect = [this](Notification n, std::function<void()> h) {
        // The handler stays connected when the window is gone. It holds its own copy of the token,
        // and once the destructor has set the shared flag to false it returns without touching the
        // window. This local `connect` hides QObject::connect for the rest of the constructor.
        app_.notifier.Connect(n, [token = alive_, h = std::move(h)] {
            if (*token)
                h();
        });
    };
    connect(Notification::ReloadSkin, [this] { ReloadSkin(); });
    connect(Notification::RepaintViews, [this] {
        editor_.CheckMeshShape();
        RefreshGetPositionItem();
        Redraw();
    });
    // The item depends on the selection in any case, but the picture is repainted only while the
    // 3D selection is synchronised with the skin's.
    connect(Notification::SelectionChanged, [this] {
        RefreshGetPositionItem();
        if (app_.editor.syncSkinSelection)
            Redraw();
    });
    // The scroll ranges come from skin size times zoom, so they are measured again after the
    // reload; that also repaints the view.
    connect(Notification::SkinSizeChanged, [this] {
        editor_.Reload();
        UpdateScrollBars();
    });

    // Every key of the window reaches the key handler first, whatever has the focus.
    qApp->installEventFilter(this);
    spaceCaption_->installEventFilter(this);
    spaceValue_->installEventFilter(this);

    // The menu bar's height is added because it takes its room from the window's height, which
    // would otherwise shrink the client area below 409.
    resize(528, 409 + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Comes after the panels are built, because it sets the checked and enabled state of five
    // buttons by caption.
    SetSelectMode(SelectMode::Vertices);
    Button("Select")->setChecked(true);
    RefreshControls();
}

// The flag is cleared so that later notifications do nothing, and the undo lists drop their
// pointers before undoItem_ and redoItem_ are destroyed with the members.
TSkinEditForm::~TSkinEditForm() {
    *alive_ = false;
    qApp->removeEventFilter(this);
    app_.skinUndo.menuItem = nullptr;
    app_.skinRedo.menuItem = nullptr;
}

QWidget* TSkinEditForm::View() const { return view_; }

// --- Construction

QAction* TSkinEditForm::ItemByCaption(const QString& caption) const {
    // Compares the bare caption, including its & sign, without the menu path that is part of the
    // key in actions_.
    for (QAction* a : actions_)
        if (a->text() == caption)
            return a;
    return nullptr;
}

// The key is the menu path, a slash and the caption: "&Edit" and "&Undo" give "&Edit/&Undo".
// Changing a caption or its & sign therefore means changing each lookup of it. An empty handler
// leaves the item unconnected.
QAction* TSkinEditForm::AddItem(QMenu* menu, const QString& path, const QString& caption,
                                std::function<void()> handler, bool enabled) {
    QAction* a = menu->addAction(caption);
    a->setEnabled(enabled);
    if (handler)
        connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    actions_.insert(path + "/" + caption, a);
    return a;
}

QAction* TSkinEditForm::AddCheck(QMenu* menu, const QString& path, const QString& caption,
                                 bool checked, std::function<void(bool)> handler) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setChecked(checked);
    // `triggered` comes from the user's choice and not from setChecked, so code can set the check
    // mark without running the handler. SetSyncChecked relies on this.
    connect(a, &QAction::triggered, this, [h = std::move(handler)](bool on) { h(on); });
    actions_.insert(path + "/" + caption, a);
    return a;
}

// The button has no parent yet; the caller must add it to a layout, which gives it an owner. It is
// registered under its exact caption, so " Weld Verts" must be looked up with its leading space.
QToolButton* TSkinEditForm::MakeButton(const QString& caption, const QString& hint,
                                       bool checkable) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons_.insert(caption, b);
    return b;
}

void TSkinEditForm::BuildSidePanel(QWidget* side) {
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* standard = new TDragPanel("Standard", side);
    groups_.insert("Standard", standard);
    const std::pair<const char*, const char*> tools[] = {
        {"Select", "Select Vertex (F5)"},
        {"Move", "Move Selected Vertices (F6)"},
        {"Rotate", "Rotate selected Vertices (F7)"},
        {"Scale", "Scale Selected Vertices (F8)"}};
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = MakeButton(tools[i].first, tools[i].second, true);
        standard->Body()->addWidget(b);
        // The index becomes the SkinTool, so the order of `tools` must match that enum.
        // ToolButtonClick has a second list of names in the same order.
        connect(b, &QToolButton::clicked, this, [this, i] { ToolButtonClick(SkinTool(i)); });
    }
    auto* axes = new QHBoxLayout;
    for (const char* axis : {"X", "Y"}) {
        QToolButton* b = MakeButton(axis, QString(), true);
        // Checked before the signal is connected, so building the button does not write to the
        // editor's state; later toggles do.
        b->setChecked(true);
        axes->addWidget(b);
        const bool isX = axis[0] == 'X';
        connect(b, &QToolButton::toggled, this, [this, isX](bool on) {
            (isX ? editor_.state.restrictX : editor_.state.restrictY) = on;
        });
    }
    standard->Body()->addLayout(axes);
    layout->addWidget(standard);
    standard->SetHome(layout, 0);

    auto* modify = new TDragPanel("Modify", side);
    groups_.insert("Modify", modify);
    const std::pair<const char*, std::function<int()>> mods[] = {
        {"Mirror", [this] { return editor_.MirrorClick(); }},
        {" Weld Verts", [this] { return editor_.WeldClick(); }},
        {"Detach", [this] { return editor_.DetachClick(); }},
        {"Delete Sel.", [this] { return editor_.DeleteSelClick(); }}};
    for (const auto& [caption, handler] : mods) {
        // The QString makes this a comparison of text; two plain const char pointers would be
        // compared by address.
        QToolButton* b = MakeButton(caption, caption == QString("Mirror")
                                                 ? "Mirror Selection along Selected Axes"
                                                 : QString());
        modify->Body()->addWidget(b);
        // The handler is copied into the slot because `mods` is a local array that is gone when
        // this method returns. The int it returns is dropped.
        connect(b, &QToolButton::clicked, this, [h = handler] { h(); });
    }
    layout->addWidget(modify);
    modify->SetHome(layout, 1);
    layout->addStretch();

    QToolButton* in = MakeButton("Zoom In");
    QToolButton* out = MakeButton("Zoom Out");
    // Zooming changes the size of the content, so the bars must be measured after the editor has
    // taken the new zoom.
    connect(in, &QToolButton::clicked, this, [this] {
        editor_.ZoomIn();
        UpdateScrollBars();
    });
    connect(out, &QToolButton::clicked, this, [this] {
        editor_.ZoomOut();
        UpdateScrollBars();
    });
    layout->addWidget(in);
    layout->addWidget(out);
    auto* stepping = new QHBoxLayout;
    QToolButton* prev = MakeButton("<", "Prev Skin");
    QToolButton* next = MakeButton(">", "Next Skin");
    // The two stepping buttons are registered twice, under the sign they show and under their
    // hint, so Button() finds them by either name.
    buttons_.insert("Prev Skin", prev);
    buttons_.insert("Next Skin", next);
    skinLabel_ = new QLabel("0", side);
    skinLabel_->setToolTip("Current Frame");
    skinLabel_->setAlignment(Qt::AlignCenter);
    labels_.insert("SkinNumber", skinLabel_);
    stepping->addWidget(prev);
    stepping->addWidget(skinLabel_);
    stepping->addWidget(next);
    layout->addLayout(stepping);
    connect(prev, &QToolButton::clicked, this, [this] { editor_.PrevSkin(); });
    connect(next, &QToolButton::clicked, this, [this] { editor_.NextSkin(); });
}

void TSkinEditForm::BuildBottomPanel(QWidget* bottom) {
    auto* layout = new QHBoxLayout(bottom);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel("Select Mode:", bottom));
    QToolButton* vertex = MakeButton("Vertex", "Set selection mode to Vertices (V)", true);
    QToolButton* face = MakeButton("Face", "Set selection mode to Faces (F)", true);
    QToolButton* active = MakeButton("Active Area");
    active->setVisible(false);
    active->setEnabled(false);
    for (QToolButton* b : {vertex, face}) {
        // Replaces the expanding width that MakeButton gives, so these buttons keep their natural
        // size in the row.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(b);
    }
    layout->addWidget(active);
    connect(vertex, &QToolButton::clicked, this, [this] { SetSelectMode(SelectMode::Vertices); });
    connect(face, &QToolButton::clicked, this, [this] { SetSelectMode(SelectMode::Faces); });
    // The text is a placeholder until the view paints a skin and writes the readout here.
    readout_ = new QLabel("Label2", bottom);
    labels_.insert("Label2", readout_);
    layout->addSpacing(12);
    layout->addWidget(readout_);
    layout->addStretch();
    spaceCaption_ = new QLabel("Unused Space:", bottom);
    // Also a placeholder: the figure is worked out when the user clicks this label or its caption,
    // through eventFilter and UnusedSpaceClick.
    spaceValue_ = new QLabel("SpaceLabel", bottom);
    labels_.insert("Unused Space:", spaceCaption_);
    labels_.insert("SpaceLabel", spaceValue_);
    layout->addWidget(spaceCaption_);
    layout->addWidget(spaceValue_);
}

void TSkinEditForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Each top caption is kept in a variable because it is also the first part of the keys under
    // which the items are stored.
    const QString F = "&File";
    QMenu* file = bar->addMenu(F);
    QMenu* import = file->addMenu("Import");
    AddItem(import, F + "/Import", "Skin Image...", [this] {
        editor_.ImportImageClick();
        UpdateScrollBars();
    });
    // The skin mesh import and export join with the mesh files.
    AddItem(import, F + "/Import", "Skin Mesh from ASC", {}, false);
    QMenu* exportMenu = file->addMenu("Export");
    AddItem(exportMenu, F + "/Export", "Current Image to BMP...",
            [this] { editor_.ExportImageClick(true); });
    AddItem(exportMenu, F + "/Export", "Current Image to PCX...",
            [this] { editor_.ExportImageClick(false); });
    AddItem(exportMenu, F + "/Export", "Skin Mesh to ASC...", {}, false);
    file->addSeparator();
    AddItem(file, F, "E&xit Skin Edit", [this] { close(); });

    const QString E = "&Edit";
    QMenu* edit = bar->addMenu(E);
    AddItem(
        edit, E, "&Undo", [this] { editor_.UndoClick(); }, false);
    AddItem(
        edit, E, "&Redo", [this] { editor_.RedoClick(); }, false);
    AddItem(edit, E, "&Copy", {}, false)->setVisible(false);
    AddItem(edit, E, "&Paste", {}, false)->setVisible(false);
    edit->addSeparator();
    AddItem(
        edit, E, "&Get Position from Model...", [this] { GetPositionClick(); }, false);
    edit->addSeparator();
    AddItem(edit, E, "Add New S&kin...", [this] { AddSkinClick(); });
    AddItem(edit, E, "&Delete Current Skin...", [this] { editor_.DeleteSkinClick(); });
    AddItem(edit, E, "&Clear Current Skin", [this] { editor_.ClearSkinClick(); });
    AddItem(edit, E, "Resize Skin...", [this] { ResizeSkinClick(); });
    edit->addSeparator();
    AddItem(edit, E, "Select &All", [this] { editor_.SelectAllClick(); });
    AddItem(edit, E, "Select &None", [this] { editor_.SelectNoneClick(); });
    AddItem(edit, E, "Select &Inverse", [this] { editor_.SelectInverseClick(); });
    AddItem(edit, E, "Select &Connected", [this] { editor_.SelectConnectedClick(); });
    AddItem(edit, E, "Select &Touching", [this] { editor_.SelectTouchingClick(); });
    // The state is worked out afresh each time the menu opens, in addition to the updates on
    // notifications.
    connect(edit, &QMenu::aboutToShow, this, [this] { RefreshGetPositionItem(); });

    const QString V = "&View";
    QMenu* view = bar->addMenu(V);
    AddItem(view, V, "&Show Skin Information...", {}, false);
    AddItem(view, V, "3D Editor", [this] {
        if (showMainWindow)
            showMainWindow();
    });
    AddItem(view, V, "Skin &Painter...", [this] {
        if (showPainter)
            showPainter();
    });

    const QString O = "&Options";
    QMenu* options = bar->addMenu(O);
    QMenu* lines = options->addMenu("&Lines");
    // An action group is exclusive by default, so choosing one item clears the mark of the others.
    auto* lineGroup = new QActionGroup(this);
    const std::pair<const char*, SkinLineMode> lineItems[] = {
        {"&Don't Draw", SkinLineMode::DontDraw}, {"&Normal Lines", SkinLineMode::Normal}};
    // The starting mark is set from a constant here, not read from the editor's state, so it has
    // to agree with the value that `lines` starts with. The same goes for the vertex marks below.
    for (const auto& [caption, mode] : lineItems)
        lineGroup->addAction(AddCheck(lines, O + "/&Lines", caption, mode == SkinLineMode::Normal,
                                      [this, m = mode](bool) {
                                          editor_.state.lines = m;
                                          Redraw();
                                      }));
    QMenu* marks = options->addMenu("&Vertices");
    auto* markGroup = new QActionGroup(this);
    const std::pair<const char*, SkinVertexMarks> markItems[] = {
        {"&None", SkinVertexMarks::None},
        {"&Dots", SkinVertexMarks::Dots},
        {"Vertices &Ticks", SkinVertexMarks::Ticks}};
    for (const auto& [caption, mode] : markItems)
        markGroup->addAction(AddCheck(marks, O + "/&Vertices", caption,
                                      mode == SkinVertexMarks::Ticks, [this, m = mode](bool) {
                                          editor_.state.vertexMarks = m;
                                          Redraw();
                                      }));
    // A change made here goes to the editor first and then to the owner through syncToggled. The
    // other direction is SetSyncChecked, which calls neither, so the two sides cannot set each
    // other off in a loop.
    AddCheck(options, O, "S&ync 3D Selection", app_.editor.syncSkinSelection, [this](bool on) {
        editor_.SetSync(on);
        if (syncToggled)
            syncToggled(on);
    });
    // Goes through the button's click so that menu and button share one path, including the new
    // measuring of the scroll bars.
    AddItem(options, O, "Zoom &In", [this] { Button("Zoom In")->click(); });
    AddItem(options, O, "Zoom &Out", [this] { Button("Zoom Out")->click(); });
    AddCheck(options, O, "&Keep Window On Top", false, [this](bool on) {
        // Qt hides a visible window when its flags change, so the old visibility is noted first
        // and the window shown again. That also runs showEvent, with its reload.
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown)
            show();
    });
}

// --- State shown in the controls

void TSkinEditForm::RefreshControls() {
    const TCompleteModel& m = app_.Model();
    skinLabel_->setText(Q(editor_.SkinNumberText()));
    Action("&Edit/&Delete Current Skin...")->setEnabled(!m.isEmpty && m.num_skins > 0);
    Action("&Edit/Add New S&kin...")->setEnabled(editor_.CanAddSkin());
    UpdateScrollBars();
}

void TSkinEditForm::RefreshGetPositionItem() {
    if (QAction* a = Action("&Edit/&Get Position from Model..."))
        a->setEnabled(editor_.GetPositionEnabled());
}

void TSkinEditForm::SetSyncChecked(bool on) {
    Action("&Options/S&ync 3D Selection")->setChecked(on);
}

// Decides which scroll bars are needed and sets their ranges from skin size, zoom and the room in
// the view's parent. Calls made before the view exists do nothing.
void TSkinEditForm::UpdateScrollBars() {
    if (!view_)
        return;
    const TCompleteModel& m = app_.Model();
    const float z = editor_.state.zoom;
    const int contentW = int(float(std::max(m.skinwidth, 0)) * z);
    const int contentH = int(float(std::max(m.skinheight, 0)) * z);
    // Twice, so that a bar appearing or vanishing is taken into account by the other.
    QWidget* area = view_->parentWidget();
    bool showH = false, showV = false;
    // Say the area is 300 x 200, bars are 16 thick and the content is 290 x 250. The first pass
    // needs only the vertical bar; the second has 300 - 16 = 284 left in width, so the horizontal
    // one is needed too.
    for (int pass = 0; pass < 2; ++pass) {
        const int aw = area->width() - (showV ? vbar_->sizeHint().width() : 0);
        const int ah = area->height() - (showH ? hbar_->sizeHint().height() : 0);
        showH = contentW > aw;
        showV = contentH > ah;
    }
    // Measured once more with the final decision, since the passes used the bars of the step
    // before: in the example the height is now 200 - 16 = 184.
    const int aw = area->width() - (showV ? vbar_->sizeHint().width() : 0);
    const int ah = area->height() - (showH ? hbar_->sizeHint().height() : 0);
    auto setBar = [&](QScrollBar* bar, bool visible, int content, int page) {
        // The bars' signals are held back while values change; the single update() at the end
        // repaints the view instead.
        const QSignalBlocker block(bar);
        if (!visible) {
            bar->setValue(0);
            bar->setVisible(false);
            return;
        }
        // The relative position stays the same across a zoom step.
        const double rel = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
        // The relative position is read before this line because setRange may clamp the old value.
        // At value 100 of 400 it is 0.25; content 1000 with page 200 gives a new maximum of 800
        // and value 200.
        bar->setRange(0, std::max(content - page, 0));
        bar->setPageStep(std::max(page, 1));
        // One step is four skin pixels at the whole part of the zoom: 8 view pixels at zoom 2.5,
        // and 4 at a zoom below 1.
        bar->setSingleStep(std::max(int(z), 1) * 4);
        bar->setValue(int(rel * bar->maximum()));
        bar->setVisible(true);
    };
    setBar(hbar_, showH, contentW, aw);
    setBar(vbar_, showV, contentH, ah);
    corner_->setVisible(showH && showV);
    view_->update();
}

void TSkinEditForm::ReloadSkin() {
    editor_.Reload();
    Redraw();
}

// Only schedules a paint event, so several calls in a row can end in one repaint.
void TSkinEditForm::Redraw() {
    if (view_)
        view_->update();
}

// --- Handlers

void TSkinEditForm::SetSelectMode(SelectMode mode) {
    editor_.SetSelectMode(mode);
    // The buttons follow the mode the editor now reports. Clicking the button of the current mode
    // would otherwise uncheck it, because a checkable button flips before its handler runs.
    const bool faces = editor_.state.selectMode == SelectMode::Faces;
    Button("Vertex")->setChecked(!faces);
    Button("Face")->setChecked(faces);
    Button(" Weld Verts")->setEnabled(!faces);
    Button("Delete Sel.")->setEnabled(!faces);
    Button("Detach")->setEnabled(faces);
}

void TSkinEditForm::ToolButtonClick(SkinTool tool) {
    editor_.ToolButtonClick(tool);
    const char* names[] = {"Select", "Move", "Rotate", "Scale"};
    // Sets all four buttons from the editor's current tool, so exactly the matching one stays
    // checked, even after a click on the one already down.
    for (int i = 0; i < 4; ++i)
        Button(names[i])->setChecked(int(editor_.state.currentTool) == i);
    // A button click passes no modifiers to this handler, so the keyboard is asked directly
    // whether Alt is held.
    ChooseCursor(QGuiApplication::queryKeyboardModifiers());
}

void TSkinEditForm::AddSkinClick() {
    // The editor gets a function that asks the user and calls it when it needs the answer. An
    // empty result means the user cancelled; otherwise it holds the place and the number field's
    // value.
    editor_.AddSkinClick([this]() -> std::optional<std::pair<SkinInsertPlace, int>> {
        addSkin_->Prepare(editor_.CurrentSkin(), app_.Model().num_skins);
        if (addSkin_->exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{addSkin_->Place(), addSkin_->After()};
    });
}

void TSkinEditForm::ResizeSkinClick() {
    if (resizeSkin_->isVisible()) {
        app_.platform.ShowMessage("test", "Skin Resizer already visible");
        return;
    }
    const TCompleteModel& m = app_.Model();
    resizeSkin_->Prepare(m.skinwidth, m.skinheight);
    if (resizeSkin_->exec() == QDialog::Accepted)
        editor_.ResizeSkinClick(resizeSkin_->NewWidth(), resizeSkin_->NewHeight());
    // Runs after Cancel as well as after a resize, so the view and bars always match the model
    // when the method ends.
    editor_.Reload();
    UpdateScrollBars();
    Redraw();
}

void TSkinEditForm::GetPositionClick() {
    if (!editor_.GetPositionEnabled())
        return;
    if (getPosition_->exec() != QDialog::Accepted)
        return;
    editor_.GetPosition(getPosition_->Options());
}

void TSkinEditForm::UnusedSpaceClick() { spaceValue_->setText(Q(editor_.UnusedSpaceText())); }

// --- Events

void TSkinEditForm::showEvent(QShowEvent* event) {
    // The model may have changed while the window was hidden, so the skin is loaded and the bars
    // measured at each showing.
    QMainWindow::showEvent(event);
    editor_.Reload();
    UpdateScrollBars();
}

void TSkinEditForm::closeEvent(QCloseEvent* event) {
    // The window lives for the whole run: closing only hides it.
    event->ignore();
    hide();
}

void TSkinEditForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    UpdateScrollBars();
}

// The modifiers are passed in because key presses, pointer moves and tool clicks each learn them
// in a different way. Alt matters only for the Select tool, where it shows the minus cursor;
// ViewPress hands the same key to the editor.
void TSkinEditForm::ChooseCursor(Qt::KeyboardModifiers mods) {
    const char* name = "ARROWNORM";
    switch (editor_.state.currentTool) {
    case SkinTool::Move:
        name = "ARROWMOVE";
        break;
    case SkinTool::Rotate:
        name = "ARROWROTATE";
        break;
    case SkinTool::Scale:
        name = "ARROWSCALE";
        break;
    case SkinTool::Select:
        if (mods & Qt::AltModifier)
            name = "ARROWMINUS";
        break;
    }
    view_->setCursor(cursors_.Get(name));
}

bool TSkinEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key a control does not take travels up to its parents as the same event: it is
        // handled once, at the focus widget, or at the window when nothing has the focus.
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        const bool focusHere = focus && focus->window() == this;
        // The filter sits on the application and sees the keys of other windows too. Dialogs
        // opened from here are windows of their own, so the window() test leaves their keys alone.
        if (w && w->window() == this && isVisible() && (focusHere ? w == focus : w == this)) {
            auto* key = static_cast<QKeyEvent*>(event);
            ChooseCursor(key->modifiers());
            // A key that the dispatcher takes stops here; otherwise it goes on to the focused
            // widget as usual.
            if (keyDispatch && keyDispatch(key->key(), key->modifiers()))
                return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == spaceCaption_ || watched == spaceValue_)) {
        UnusedSpaceClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

SkinPoint TSkinEditForm::PointerAt(const QPointF& p) const {
    const int hpos = hbar_->isVisible() ? hbar_->value() : 0;
    const int vpos = vbar_->isVisible() ? vbar_->value() : 0;
    return editor_.ToSkin(p.x(), p.y(), hpos, vpos);
}

void TSkinEditForm::ViewPress(QMouseEvent* e) {
    const auto mods = e->modifiers();
    editor_.Press(PointerAt(e->position()), mods & Qt::AltModifier, mods & Qt::ControlModifier);
}

void TSkinEditForm::ViewMove(QMouseEvent* e) {
    // Handles hovering and dragging alike; the jump at the screen's edge applies only while a tool
    // is at work.
    ChooseCursor(e->modifiers());
    QPointF local = e->position();
    QScreen* screen = view_->screen();
    if (editor_.state.toolState != ToolState::Idle && screen) {
        // A drag goes on past the screen's edge: the pointer jumps to the other side, and
        // that step moves nothing.
        const QRect g = screen->geometry();
        // Positions are taken relative to this screen, so the edge tests also hold for a second
        // monitor whose left side is not at 0.
        const QPoint at = e->globalPosition().toPoint() - g.topLeft();
        QPoint to = at;
        // One edge is handled per move, the horizontal ones first. The landing points lie 2 pixels
        // inside, so the jump itself does not count as reaching the opposite edge and throw the
        // pointer back.
        if (at.x() >= g.width() - 1)
            to.setX(2);
        else if (at.y() >= g.height() - 1)
            to.setY(2);
        else if (at.x() <= 0)
            to.setX(g.width() - 2);
        else if (at.y() <= 0)
            to.setY(g.height() - 2);
        // On a screen 1920 wide, x 1919 becomes 2 and `local` moves by -1917. `previous` is set to
        // that same point, so the Move below sees no distance; without it the selection would leap
        // across the skin.
        if (to != at && g.width() > 4 && g.height() > 4) {
            QCursor::setPos(screen, g.topLeft() + to);
            local += QPointF(to - at);
            editor_.state.previous = PointerAt(local);
        }
    }
    editor_.Move(PointerAt(local));
}

void TSkinEditForm::ViewRelease(QMouseEvent* e) {
    // A release with no drag under way has nothing to finish and is not passed on.
    if (editor_.state.toolState == ToolState::Idle)
        return;
    editor_.Release(PointerAt(e->position()));
}

} // namespace velmora
