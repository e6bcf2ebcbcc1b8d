/*
 * Lays out the skin painter window, turns pointer, key and menu events into calls on painter_, and
 * shows the surface that painter_ renders. A press or a move yields a PainterResult, from which
 * AfterPointer picks a full or partial copy into image_, the picture the view displays, and tells
 * the other windows. Tool, colours, brush and blend settings live in painter_: widgets write them
 * through signals, while RefreshColours and SyncToolButtons carry painter_'s state back to the
 * widgets. Input() is gathered afresh for each call, so the form keeps no model or camera pointer
 * between events. Undo, redo and colour replacement alter the skin as a whole and end in
 * SkinChanged, which renders the full view.
 */
#include "ui/SkinPainterForm.h"
#include "ui/ActionUndoItem.h"

#include <cstring>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/Application.h"
#include "render/ColourScheme.h"
#include "ui/DragPanel.h"
#include "ui/PainterWidgets.h"
#include "ui/ReplaceColorsForm.h"
#include "ui/SurfaceImage.h"

namespace velmora {

namespace {
constexpr int BottomPanelHeight = 30;
} // namespace

// The order of the build steps matters. Both panels must exist before SyncToolButtons, which looks
// the buttons up by caption and switches pages_, and BuildMenus must run before the undo and redo
// actions are fetched by path.
TSkinPainterForm::TSkinPainterForm(Application& app, QWidget* parent)
    : QMainWindow(parent, Qt::Window), app_(app), painter_(app.painterUndo, app.painterRedo) {
    setWindowTitle("Skin Painter");
    setMinimumSize(415, 385);
    resize(640, 520);
    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    view_ = new TPainterView(client);
    // The view gets the address of the member, so assigning to image_ changes the picture and only
    // an update() is needed afterwards.
    view_->SetImage(&image_);
    view_->setToolTip(QString());
    view_->onResize = [this](int w, int h) { ViewResized(w, h); };
    view_->onPress = [this](QMouseEvent* e) { Press(e); };
    view_->onMove = [this](QMouseEvent* e) { MoveEvent(e); };
    view_->onRelease = [this](QMouseEvent* e) { Release(e); };
    row->addWidget(view_, 1);
    row->addWidget(BuildSidePanel());
    column->addLayout(row, 1);
    column->addWidget(BuildBottomPanel());
    BuildMenus();
    replace_ = new TReplaceColorsForm(this);
    replace_->onReplace = [this](const ColourReplacement& choices) {
        // The dialog's choices arrive const, so a copy takes the painter's current fore and back
        // colours before the replacement runs.
        ColourReplacement c = choices;
        c.fore = painter_.fore;
        c.back = painter_.back;
        const PainterInput in = Input();
        // The palette is brought up to date first because the replacement is handed
        // painter_.Colours().
        painter_.SyncPalette(in);
        // Without a model, or when the replacement reports false, the document is not marked
        // modified and nothing is redrawn.
        if (!in.model || !ReplaceColourRange(*in.model, in.skinIndex, c, GlobalPalette(),
                                             painter_.Colours(), app_.painterUndo))
            return;
        app_.SetModified();
        app_.notifier.Post(Notification::RefreshTitle);
        app_.notifier.Post(Notification::ReloadSkin);
        SkinChanged();
    };
    undoItem_ = std::make_unique<ActionUndoItem>(Action("Edit/Undo"));
    redoItem_ = std::make_unique<ActionUndoItem>(Action("Edit/Redo"));
    // The undo lists belong to app_ and hold plain pointers to items this form owns, so the
    // destructor has to take them back.
    app_.painterUndo.menuItem = undoItem_.get();
    app_.painterRedo.menuItem = redoItem_.get();
    app_.painterUndo.UpdateMenu();
    app_.painterRedo.UpdateMenu();
    SyncToolButtons();
    view_->setCursor(cursors_.Get("ARROWDRAW"));
}

// Runs before the unique_ptr members are destroyed, so the lists in app_ never point at a deleted
// menu item.
TSkinPainterForm::~TSkinPainterForm() {
    app_.painterUndo.menuItem = nullptr;
    app_.painterRedo.menuItem = nullptr;
}

// Each action is stored under its menu name and caption, such as "Edit/Undo". The constructor and
// AfterPointer look actions up by these exact strings, so a changed caption must be changed there
// too.
void TSkinPainterForm::BuildMenus() {
    auto add = [this](QMenu* menu, const QString& path, const QString& caption,
                      std::function<void()> handler) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [h = std::move(handler)] {
            // "Update Main View" passes an empty handler, and calling an empty std::function would
            // throw.
            if (h)
                h();
        });
        actions_.insert(path + "/" + caption, a);
        return a;
    };
    QMenu* file = menuBar()->addMenu("File");
    add(file, "File", "Close Skin Painter", [this] { close(); });
    QMenu* edit = menuBar()->addMenu("Edit");
    add(edit, "Edit", "Undo", [this] { UndoClick(); })->setShortcut(QKeySequence("Ctrl+Z"));
    add(edit, "Edit", "Redo", [this] { RedoClick(); })->setShortcut(QKeySequence("Ctrl+Y"));
    add(edit, "Edit", "Replace Color Range", [this] { ReplaceColorRangeClick(); });
    QMenu* view = menuBar()->addMenu("View");
    add(view, "View", "3D Editor...", [this] {
        // The callback is tested at click time, so it can be set or cleared after the menus are
        // built.
        if (showMainWindow)
            showMainWindow();
    });
    add(view, "View", "Skins...", [this] {
        if (showSkinEditor)
            showSkinEditor();
    });
    // Has no handler of its own: AfterPointer reads the check mark when a stroke changes the skin.
    QAction* update = add(view, "View", "Update Main View", {});
    update->setCheckable(true);
    update->setChecked(true);
}

// Builds the Tools, Colors and Palette groups from top to bottom. Most controls write straight
// into a field of painter_ when their value changes, so no separate apply step exists.
QWidget* TSkinPainterForm::BuildSidePanel() {
    auto* side = new QWidget(this);
    side->setFixedWidth(SidePanelWidth);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto panel = [&](const QString& title) {
        auto* g = new TDragPanel(title, side);
        layout->addWidget(g);
        // The home index is that of the widget just added: the first group gets 0, the second 1,
        // the third 2.
        g->SetHome(layout, layout->count() - 1);
        return g;
    };

    // Tools.
    TDragPanel* tools = panel("Tools");
    auto* toolRow = new QHBoxLayout;
    auto button = [this](const QString& caption, bool enabled) {
        auto* b = new QToolButton;
        b->setText(caption);
        b->setCheckable(true);
        b->setEnabled(enabled);
        b->setAutoRaise(false);
        buttons_.insert(caption, b);
        return b;
    };
    QToolButton* draw = button("Draw", true);
    QToolButton* spray = button("Spray", false);
    QToolButton* fill = button("Fill", false);
    for (QToolButton* b : {draw, spray, fill})
        toolRow->addWidget(b);
    // The clicked signal is used rather than toggled because setChecked does not emit it, so
    // SyncToolButtons can set the check marks without coming back into ToolClick.
    connect(draw, &QToolButton::clicked, this, [this] { ToolClick(PainterTool::Draw); });
    connect(spray, &QToolButton::clicked, this, [this] { ToolClick(PainterTool::Spray); });
    connect(fill, &QToolButton::clicked, this, [this] { ToolClick(PainterTool::Fill); });
    tools->Body()->addLayout(toolRow);
    // The pages must be added in the order Draw, Spray, Fill, because SyncToolButtons uses the
    // numeric value of the tool as the page index.
    pages_ = new QStackedWidget(tools);
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new QLabel("Size:"), 0, 0);
        brushSize_ = new QSpinBox;
        brushSize_->setObjectName("DrawBrushSizeEdit");
        brushSize_->setRange(MinBrushSize, MaxBrushSize);
        brushSize_->setValue(1);
        g->addWidget(brushSize_, 0, 1);
        auto* softLabel = new QLabel("Softness:");
        auto* soft = new QSpinBox;
        softLabel->hide();
        soft->hide();
        g->addWidget(softLabel, 1, 0);
        g->addWidget(soft, 1, 1);
        connect(brushSize_, &QSpinBox::valueChanged, this,
                [this](int v) { painter_.brushSize = v; });
        pages_->addWidget(page);
    }
    {
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new QLabel("Size:"), 0, 0);
        auto* size = new QSpinBox;
        size->setReadOnly(true);
        g->addWidget(size, 0, 1);
        pages_->addWidget(page);
    }
    {
        auto* page = new QWidget;
        auto* g = new QVBoxLayout(page);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new QCheckBox("Fill Face"));
        auto* boundary = new QHBoxLayout;
        boundary->addWidget(new QCheckBox("Color"));
        boundary->addWidget(new QLabel("Boundry"));
        g->addLayout(boundary);
        pages_->addWidget(page);
    }
    tools->Body()->addWidget(pages_);

    // The colours.
    TDragPanel* colours = panel("Colors");
    auto* foreBack = new QGridLayout;
    auto colourPanel = [](const QString& name) {
        auto* l = new QLabel;
        l->setObjectName(name);
        l->setFixedSize(40, 18);
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        return l;
    };
    forePanel_ = colourPanel("ForePanel");
    backPanel_ = colourPanel("BackPanel");
    foreBack->addWidget(new QLabel("Fore:"), 0, 0);
    foreBack->addWidget(forePanel_, 0, 1);
    foreBack->addWidget(new QLabel("Back:"), 0, 2);
    foreBack->addWidget(backPanel_, 0, 3);
    colours->Body()->addLayout(foreBack);
    grid_ = new TColourGrid;
    // RefreshColours follows the new index so that the grid's selection and the Fore panel show
    // the same colour.
    grid_->onFore = [this](int i) {
        painter_.fore = uint8_t(i);
        RefreshColours();
    };
    grid_->onBack = [this](int i) {
        painter_.back = uint8_t(i);
        RefreshColours();
    };
    colours->Body()->addWidget(grid_, 0, Qt::AlignHCenter);

    // The blend.
    TDragPanel* blend = panel("Palette");
    effectCombo_ = new QComboBox;
    effectCombo_->setObjectName("DrawEffectCombo");
    effectCombo_->addItems({"Normal", "Color"});
    // Index 1 is "Color"; any other index, including the -1 of a combo box without a selection,
    // gives Normal.
    connect(effectCombo_, &QComboBox::currentIndexChanged, this,
            [this](int i) { painter_.effect = i == 1 ? PaintEffect::Color : PaintEffect::Normal; });
    blend->Body()->addWidget(effectCombo_);
    // Makes a slider and a spin box that mirror each other over 0 to 100, and returns both through
    // the reference parameters, which are the form's own pointer members.
    auto barAndEdit = [&](const QString& caption, int value, QSlider*& bar, QSpinBox*& edit) {
        auto* r = new QHBoxLayout;
        r->addWidget(new QLabel(caption));
        bar = new QSlider(Qt::Horizontal);
        bar->setRange(0, 100);
        bar->setValue(value);
        edit = new QSpinBox;
        edit->setRange(0, 100);
        edit->setValue(value);
        r->addWidget(bar, 1);
        r->addWidget(edit);
        blend->Body()->addLayout(r);
        // The two connections do not loop, since Qt emits valueChanged only on a real change.
        // Moving the bar to 40 sets the edit to 40, which sets the bar to 40 again, and there it
        // stops.
        connect(bar, &QSlider::valueChanged, edit, &QSpinBox::setValue);
        connect(edit, &QSpinBox::valueChanged, bar, &QSlider::setValue);
    };
    barAndEdit("Opacity", 100, opacityBar_, opacityEdit_);
    barAndEdit("Fade", 0, fadeBar_, fadeEdit_);
    // Only the edit is connected to painter_; a slider move arrives here through the edit.
    connect(opacityEdit_, &QSpinBox::valueChanged, this, [this](int v) { painter_.opacity = v; });
    fadeToCombo_ = new QComboBox;
    fadeToCombo_->setObjectName("FadeToCombo");
    fadeToCombo_->addItems({"Transparent", "Background", "Both"});
    fadeToCombo_->setEnabled(false);
    // The fade target matters only with a fade, so its combo box is enabled for values other than
    // 0.
    connect(fadeEdit_, &QSpinBox::valueChanged, this, [this](int v) {
        painter_.fade = v;
        fadeToCombo_->setEnabled(v != 0);
    });
    connect(fadeToCombo_, &QComboBox::currentIndexChanged, this,
            [this](int i) { painter_.fadeTo = FadeTo(std::clamp(i, 0, 2)); });
    blend->Body()->addWidget(fadeToCombo_);
    compound_ = new QCheckBox("Compund Effect");
    connect(compound_, &QCheckBox::toggled, this, [this](bool on) { painter_.compound = on; });
    blend->Body()->addWidget(compound_);
    layout->addStretch(1);
    return side;
}

// The captions and values share one map under different keys: "U:" is the fixed caption and "U"
// the readout. Both readouts start as "-".
QWidget* TSkinPainterForm::BuildBottomPanel() {
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(BottomPanelHeight);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 2, 4, 2);
    auto label = [&](const QString& name, const QString& text) {
        auto* l = new QLabel(text, bottom);
        labels_.insert(name, l);
        row->addWidget(l);
        return l;
    };
    label("U:", "U:");
    uValue_ = label("U", "-");
    uValue_->setMinimumWidth(40);
    label("V:", "V:");
    vValue_ = label("V", "-");
    vValue_->setMinimumWidth(40);
    keyLabel_ = label("KeyLabel", QString());
    keyLabel_->hide();
    row->addStretch(1);
    auto* pan = new QToolButton(bottom);
    pan->setText("Pan View");
    pan->setCheckable(true);
    pan->setToolTip("Orbit the camera: left button turns it, right button moves it nearer or "
                    "farther, both change the focal length (P)");
    // Stored in the same map as the side panel's tools, so SyncToolButtons treats all four as one
    // exclusive set.
    buttons_.insert("Pan View", pan);
    connect(pan, &QToolButton::clicked, this, [this] { ToolClick(PainterTool::Pan); });
    row->addWidget(pan);
    return bottom;
}

// When gatherInput is set, its answer is used whole. Otherwise the input is skin 0 of the current
// model with the default colour scheme, and the camera pointer refers to app_.view itself, not to
// a copy.
PainterInput TSkinPainterForm::Input() const {
    if (gatherInput)
        return gatherInput();
    PainterInput in;
    in.model = &app_.Model();
    in.skinIndex = 0;
    in.camera = &app_.view;
    const ColourScheme scheme;
    in.backgroundColour = scheme.Colour(ColourEntry::Background3D);
    in.originColour = scheme.Colour(ColourEntry::Origin);
    return in;
}

// Puts the blend controls back to their start values before the painter is told. The values reach
// painter_ through the signals: an opacity of 60 set to 100 here also writes painter_.opacity.
void TSkinPainterForm::PainterTablesReady() {
    tablesReady_ = true;
    effectCombo_->setCurrentIndex(0);
    fadeToCombo_->setCurrentIndex(0);
    // Done explicitly because setting the fade to 0 emits no signal when it is 0 already.
    fadeToCombo_->setEnabled(false);
    opacityEdit_->setValue(100);
    fadeEdit_->setValue(0);
    painter_.TablesReady(Input());
    RefreshColours();
}

// Repaints are skipped while the window is hidden, so showing it has to catch up with the palette
// and the picture.
void TSkinPainterForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    painter_.SyncPalette(Input());
    RefreshColours();
    RepaintView();
}

// Merges repaint requests: several calls within one event lead to a single render once control is
// back in the event loop. The form is the timer's context object, so the call is dropped if the
// form is destroyed first.
void TSkinPainterForm::RequestRepaint() {
    if (repaintPending_ || !isVisible())
        return;
    repaintPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the render, so a request made during it queues another one.
        repaintPending_ = false;
        RepaintView();
    });
}

// Renders everything anew, in a fixed order: palette, then size, then picture. When FullRender
// reports false, the view is emptied.
void TSkinPainterForm::RepaintView() {
    if (!isVisible() || isMinimized())
        return;
    const PainterInput in = Input();
    if (painter_.SyncPalette(in))
        RefreshColours();
    // The surface must have the view's size before rendering; an unchanged size skips the call.
    if (painter_.ViewWidth() != view_->width() || painter_.ViewHeight() != view_->height())
        painter_.Resize(view_->width(), view_->height());
    if (painter_.FullRender(in))
        Rendered();
    else
        ShowNothing();
}

void TSkinPainterForm::ShowNothing() {
    // Nothing to paint on: an empty view rather than the picture of a former document or skin.
    image_ = QImage();
    view_->update();
}

// The new size is passed on even while hidden, but rendering waits until the window is shown.
void TSkinPainterForm::ViewResized(int width, int height) {
    painter_.Resize(width, height);
    if (!isVisible())
        return;
    if (painter_.FullRender(Input()))
        Rendered();
    else
        ShowNothing();
}

void TSkinPainterForm::Rendered() {
    image_ = SurfaceToImage(painter_.Surface());
    view_->update();
}

// Copies only the changed rectangle from the painter's surface, one byte per pixel, with maxX and
// maxY exclusive. For x 10 to 14 and y 5 to 7, two rows of 4 bytes are copied and a 4 by 2 area is
// redrawn. The rectangle is not clipped here, so it must lie within the surface.
void TSkinPainterForm::CopyToWindow(const PainterRect& r) {
    // With no rectangle, no image or an image of another size, the rows cannot be matched up, so
    // the whole surface is copied instead.
    if (r.Empty() || image_.isNull() || image_.width() != painter_.ViewWidth() ||
        image_.height() != painter_.ViewHeight()) {
        Rendered();
        return;
    }
    const TDIBitmap8& s = painter_.Surface();
    for (int y = r.minY; y < r.maxY; ++y)
        std::memcpy(image_.scanLine(y) + r.minX, s.PixelAddress(r.minX, y),
                    std::size_t(r.maxX - r.minX));
    view_->update(QRect(r.minX, r.minY, r.maxX - r.minX, r.maxY - r.minY));
}

// Unpacks the painter's palette, three bytes per colour, so index 5 is read from bytes 15, 16 and
// 17. The grid marks the fore colour only, and the tool tips of the two panels show the palette
// index.
void TSkinPainterForm::RefreshColours() {
    std::array<QRgb, 256> colours;
    const Palette& p = painter_.Colours().Colours();
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] =
            qRgb(p[std::size_t(i * 3)], p[std::size_t(i * 3 + 1)], p[std::size_t(i * 3 + 2)]);
    grid_->SetColours(colours);
    grid_->SetSelected(painter_.fore);
    auto fill = [&colours](QLabel* panel, int index) {
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(colours[std::size_t(index)]));
        panel->setPalette(pal);
        panel->setToolTip(QString::number(index));
    };
    fill(forePanel_, painter_.fore);
    fill(backPanel_, painter_.back);
}

// Buttons and the P and D keys all come through here. A checkable button flips itself when
// clicked, so the check marks are set again from the painter's tool; otherwise clicking the active
// Draw button would leave it unchecked.
void TSkinPainterForm::ToolClick(PainterTool tool) {
    painter_.ClickTool(tool);
    SyncToolButtons();
}

void TSkinPainterForm::SyncToolButtons() {
    const PainterTool current = painter_.CurrentTool();
    const std::pair<const char*, PainterTool> map[] = {{"Draw", PainterTool::Draw},
                                                       {"Spray", PainterTool::Spray},
                                                       {"Fill", PainterTool::Fill},
                                                       {"Pan View", PainterTool::Pan}};
    // The lookup gives null for an unknown caption, so these texts must equal the ones the buttons
    // were stored under.
    for (const auto& [caption, tool] : map)
        buttons_.value(caption)->setChecked(tool == current);
    // Pan has no page, so the page of the previous tool stays in view.
    if (current != PainterTool::Pan)
        pages_->setCurrentIndex(int(current));
    ChooseCursor(false);
}

// Alt changes the cursor only with Draw, where it shows the dropper. Pressing Alt alone changes
// nothing until the next move event passes the new state in.
void TSkinPainterForm::ChooseCursor(bool alt) {
    const PainterTool t = painter_.CurrentTool();
    if (t == PainterTool::Pan)
        view_->setCursor(cursors_.Get("ARROWPAN"));
    else if (t == PainterTool::Draw)
        view_->setCursor(cursors_.Get(alt ? "ARROWDROPPER" : "ARROWDRAW"));
    else
        view_->unsetCursor();
}

// Rounds the position to whole pixels and reports the buttons held at the time of the event, which
// is what a drag needs; Press replaces the button flags.
PainterPointer TSkinPainterForm::Pointer(QMouseEvent* e) const {
    const QPoint at = e->position().toPoint();
    PainterPointer p;
    p.x = at.x();
    p.y = at.y();
    p.left = (e->buttons() & Qt::LeftButton) != 0;
    p.right = (e->buttons() & Qt::RightButton) != 0;
    p.alt = (e->modifiers() & Qt::AltModifier) != 0;
    return p;
}

void TSkinPainterForm::Press(QMouseEvent* e) {
    if (painter_.toolState != PainterIdle)
        return; // a second button joins the drag
    PainterPointer p = Pointer(e);
    // At the press, the button that went down decides.
    p.left = e->button() == Qt::LeftButton;
    p.right = e->button() == Qt::RightButton;
    // Another button, such as the middle one, leaves both flags false and starts nothing.
    if (!p.left && !p.right)
        return;
    AfterPointer(painter_.Press(Input(), p));
}

void TSkinPainterForm::MoveEvent(QMouseEvent* e) {
    const PainterPointer p = Pointer(e);
    ChooseCursor(p.alt);
    AfterPointer(painter_.Move(Input(), p));
}

// A drag ends only when neither left nor right is held. With both down, letting go of the right
// one returns here, and the later release of the left one finishes the drag.
void TSkinPainterForm::Release(QMouseEvent* e) {
    if (painter_.toolState == PainterIdle || (e->buttons() & (Qt::LeftButton | Qt::RightButton)))
        return;
    const bool recorded = painter_.Release(Input());
    RefreshColours();
    // The document is marked modified here, once per recorded stroke, not on each move.
    if (recorded) {
        app_.SetModified();
        app_.notifier.Post(Notification::RefreshTitle);
    }
}

// Acts on what the painter reports, the wider change first: a fresh render makes the partial copy
// needless, and a camera change refreshes the main view whatever the "Update Main View" item says.
// A skin change alone respects that item.
void TSkinPainterForm::AfterPointer(const PainterResult& r) {
    if (!r.overModel) {
        uValue_->setText("-");
        vValue_->setText("-");
    }
    if (r.coloursPicked)
        RefreshColours();
    if (r.viewRendered) {
        // A render may have followed a new palette of the current skin.
        RefreshColours();
        Rendered();
    } else if (r.skinChanged) {
        CopyToWindow(painter_.LastRefresh());
    }
    if (r.cameraChanged) {
        // The camera is shared: the main window's camera pane follows it.
        if (updateMainView)
            updateMainView();
    } else if (r.skinChanged) {
        if (Action("View/Update Main View")->isChecked() && updateMainView)
            updateMainView();
        if (repaintSkinEditor)
            repaintSkinEditor();
    }
}

// Used after changes that have no known rectangle. It refreshes the main view without asking the
// "Update Main View" item, and renders the painter's view in full.
void TSkinPainterForm::SkinChanged() {
    if (updateMainView)
        updateMainView();
    if (repaintSkinEditor)
        repaintSkinEditor();
    RepaintView();
}

// With nothing to undo, the document stays unmarked. A successful undo counts as a modification
// too, because it changes the skin.
void TSkinPainterForm::UndoClick() {
    if (!painter_.Undo())
        return;
    app_.SetModified();
    app_.notifier.Post(Notification::RefreshTitle);
    SkinChanged();
}

void TSkinPainterForm::RedoClick() {
    if (!painter_.Redo())
        return;
    app_.SetModified();
    app_.notifier.Post(Notification::RefreshTitle);
    SkinChanged();
}

void TSkinPainterForm::ReplaceColorRangeClick() {
    // Blocks until the dialog closes; replacements run inside this call through onReplace.
    replace_->exec();
    // The resize sequence: a new render of the whole view.
    painter_.Resize(view_->width(), view_->height());
    RepaintView();
}

// Modifiers are not examined, so Shift+P acts like P. Handled keys return early, while the rest go
// to the base class so that Qt can pass them on.
void TSkinPainterForm::keyPressEvent(QKeyEvent* event) {
    keyLabel_->setText(QString::number(event->key()));
    switch (event->key()) {
    case Qt::Key_P:
        ToolClick(PainterTool::Pan);
        return;
    case Qt::Key_D:
        ToolClick(PainterTool::Draw);
        return;
    case Qt::Key_Minus:
        painter_.StepFore(-1);
        RefreshColours();
        return;
    case Qt::Key_Equal:
        painter_.StepFore(1);
        RefreshColours();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

} // namespace velmora
