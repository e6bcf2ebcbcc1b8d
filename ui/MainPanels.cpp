// The side panel (four pages of tool groups and the fixed group) and the bottom panel.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/Selection.h"
#include "ui/DragPanel.h"
#include "ui/MainWindow.h"

namespace velmora {

// Builds the main window's side and bottom panels from Qt widgets and ties their controls to the
// editor state. The side panel stacks four scrolling pages above a fixed group; a local helper
// puts the drag groups into the pages, so the pages are built first. The bottom panel holds the
// time bar above a row of mode buttons, readouts and notes. Buttons and named labels are also
// stored in maps, by caption or tool id, for later lookup. Connected controls write fields of
// app_.editor or call handlers, and both builders need client_ as their parent.
QToolButton* TMainForm::MakeButton(const QString& caption, const QString& hint, bool checkable,
                                   bool enabled) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setToolTip(hint);
    b->setCheckable(checkable);
    b->setEnabled(enabled);
    b->setAutoRaise(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(20);
    // The first button with a caption keeps the entry. A later one with the same caption is still
    // made and returned, but a lookup by caption will not find it.
    if (!buttons_.contains(caption))
        buttons_.insert(caption, b);
    return b;
}

namespace {
QLabel* SmallLabel(const QString& text) {
    auto* l = new QLabel(text);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// The range is set before the value because QSpinBox clamps setValue to the current range, which
// is 0 to 99 by default.
QSpinBox* NumberField(int value, int minimum, int maximum) {
    auto* s = new QSpinBox;
    s->setRange(minimum, maximum);
    s->setValue(value);
    s->setFixedHeight(20);
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return s;
}
} // namespace

// Widgets here are mostly created without a parent and get one when a layout or container takes
// them, so each new widget must be added somewhere or nothing will own it. The order matters:
// pageLayouts_ is filled first, then the groups use it.
void TMainForm::BuildSidePanel() {
    sidePanel_ = new QWidget(client_);
    sidePanel_->setObjectName("SidePanel");
    QFont small = sidePanel_->font();
    // Takes 1.5 points off the inherited size but never goes below 6.5: 9 points gives 7.5, and 7
    // points gives 6.5 instead of 5.5. A font sized in pixels reports -1 here and also ends at
    // 6.5.
    small.setPointSizeF(std::max(6.5, small.pointSizeF() - 1.5));
    sidePanel_->setFont(small);
    auto* column = new QVBoxLayout(sidePanel_);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(2);

    // The page control: a 2 x 2 block of tabs fits the narrow panel.
    auto* tabs = new QGridLayout;
    tabs->setSpacing(1);
    // The index into these names is also the SidePage value, the page number in pages_ and the
    // slot in pageTabs_ and pageLayouts_. A new or moved page must keep all of them in the same
    // order.
    const char* pageNames[] = {"Create", "Modify", "Bones", "View"};
    const char* pageHints[] = {"Create Panel", "Modify Panel", "Bones Panel", ""};
    pages_ = new QStackedWidget;
    for (int i = 0; i < 4; ++i) {
        // The tabs are made directly and not by MakeButton, so they stay out of buttons_. That
        // leaves the caption "Bones" free for the select mode button of the bottom panel.
        auto* tab = new QToolButton;
        tab->setText(pageNames[i]);
        tab->setToolTip(pageHints[i]);
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setFixedHeight(18);
        connect(tab, &QToolButton::clicked, this, [this, i] { SetPage(SidePage(i)); });
        // Fills the grid row by row: "Bones", with i = 2, lands in row 1, column 0.
        tabs->addWidget(tab, i / 2, i % 2);
        pageTabs_[std::size_t(i)] = tab;

        auto* scroll = new QScrollArea;
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        // A slim bar: the panel is only 100 pixels wide.
        scroll->verticalScrollBar()->setFixedWidth(9);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        // The stretch takes up the free height, so groups sit at the top of the page. It has to
        // stay the last item, because the group helper counts on that when it picks an index.
        layout->addStretch(1);
        scroll->setWidget(page);
        pages_->addWidget(scroll);
        pageLayouts_[std::size_t(i)] = layout;
    }
    column->addLayout(tabs);
    // Only the pages have a stretch factor, so they take the spare height and the fixed group
    // stays at the bottom at its own height.
    column->addWidget(pages_, 1);

    // Creates a drag group, places it at the end of its page and records it in groups_ under its
    // key. The key is separate from the title because the two Create groups have an empty title.
    auto group = [this](const QString& key, const QString& title, SidePage page) {
        auto* g = new TDragPanel(title);
        QVBoxLayout* layout = pageLayouts_[std::size_t(page)];
        // With only the stretch in the layout the count is 1 and the first group gets index 0. On
        // the Modify page "Standard" gets 0, "Face Mod." 1, and so on to "Effect Range" at 4. The
        // same index is passed to SetHome.
        const int index = layout->count() - 1; // before the stretch
        layout->insertWidget(index, g);
        g->SetHome(layout, index);
        groups_.insert(key, g);
        // The page is read when the signal arrives, not when the group is built, so docking
        // applies the page that is current at that moment.
        connect(g, &TDragPanel::Docked, this, [this] { SetPage(app_.editor.page); });
        return g;
    };

    // Create page.
    auto* create1 = group("Create1", "", SidePage::Create);
    auto* cv = MakeButton("Create Vertex", "", true);
    auto* bf = MakeButton("Build Face", "", true);
    // These two buttons are kept twice, in editing_ and by tool id in toolButtons_. Both must
    // point to the same widget.
    editing_.createVertex = cv;
    editing_.buildFace = bf;
    create1->Body()->addWidget(cv);
    create1->Body()->addWidget(bf);
    toolButtons_.insert(int(ToolButton::CreateVertex), cv);
    toolButtons_.insert(int(ToolButton::BuildFace), bf);
    auto* create2 = group("Create2", "", SidePage::Create);
    create2->Body()->addWidget(MakeButton("Create Fan", "", false, false));
    create2->Body()->addWidget(MakeButton("Create Strip", "", false, false));

    // Modify page.
    auto* standard = group("Standard", "Standard", SidePage::Modify);
    standardGroup_ = standard;
    const std::pair<const char*, ToolButton> tools[] = {{"Select", ToolButton::Select},
                                                        {"Move", ToolButton::Move},
                                                        {"Rotate", ToolButton::Rotate},
                                                        {"Scale", ToolButton::Scale}};
    for (const auto& [caption, id] : tools) {
        auto* b = MakeButton(caption, "", true);
        // Copies id into the lambda. The name refers to an element of the local tools array, which
        // is gone by the time a click arrives.
        connect(b, &QToolButton::clicked, this, [this, tb = id] { ToolButtonClick(tb); });
        toolButtons_.insert(int(id), b);
        standard->Body()->addWidget(b);
    }
    auto* axes = new QHBoxLayout;
    axes->setSpacing(1);
    const char* axisNames[] = {"X", "Y", "Z"};
    const char* axisHints[] = {"Restrict X Axis", "Restrict Y Axis", "Restrict Z Axis"};
    for (int i = 0; i < 3; ++i) {
        auto* b = MakeButton(axisNames[i], axisHints[i], true);
        // Checked before the connection is made, so nothing is written to the restrict flags here.
        // Button and flag agree at the start only if the flags begin as true.
        b->setChecked(true);
        connect(b, &QToolButton::toggled, this, [this, i](bool on) {
            // The button's index picks the flag, so this order must match axisNames: i = 1 is "Y"
            // and writes restrictY.
            bool* flags[] = {&app_.editor.restrictX, &app_.editor.restrictY,
                             &app_.editor.restrictZ};
            *flags[i] = on;
        });
        axes->addWidget(b);
    }
    standard->Body()->addLayout(axes);

    faceGroup_ = group("Face Mod.", "Face Mod.", SidePage::Modify);
    flipNormals_ = MakeButton("Flip Normals", "");
    editing_.unifyNormals = MakeButton("Unify Normals", "");
    editing_.subdivide = MakeButton("Subdivide", "");
    editing_.extrude = MakeButton("Extrude", "");
    // The order of this list is the order on the panel. "Turn Edge" is made in place as the third
    // button, disabled and kept in no member.
    for (QToolButton* b :
         {flipNormals_, editing_.unifyNormals, MakeButton("Turn Edge", "", false, false),
          editing_.subdivide, editing_.extrude})
        faceGroup_->Body()->addWidget(b);
    auto* vertex = group("Vertex Mod.", "Vertex Mod.", SidePage::Modify);
    vertexGroup_ = vertex;
    // The leading space is part of the caption and so part of the key in buttons_. A lookup
    // without it finds nothing.
    editing_.weld = MakeButton(" Weld Selected", "");
    vertex->Body()->addWidget(editing_.weld);
    auto* general = group("General Mod.", "General Mod.", SidePage::Modify);
    editing_.mirror = MakeButton("Mirror", "");
    editing_.deleteSelected = MakeButton("Del. Selected", "");
    general->Body()->addWidget(editing_.mirror);
    general->Body()->addWidget(editing_.deleteSelected);

    auto* range = group("Effect Range", "Effect Range", SidePage::Modify);
    effectFrame_ = new QCheckBox("Effect Frame");
    range->Body()->addWidget(effectFrame_);
    auto* rangeGrid = new QGridLayout;
    rangeGrid->setSpacing(1);
    // A range of 0 to 0 lets the fields hold only 0 until their limits are widened.
    effectFrom_ = NumberField(0, 0, 0);
    effectTo_ = NumberField(0, 0, 0);
    rangeGrid->addWidget(SmallLabel("From"), 0, 0);
    rangeGrid->addWidget(effectFrom_, 0, 1);
    rangeGrid->addWidget(SmallLabel("To"), 1, 0);
    rangeGrid->addWidget(effectTo_, 1, 1);
    range->Body()->addLayout(rangeGrid);
    connect(effectFrame_, &QCheckBox::toggled, this,
            [this](bool on) { app_.editor.effectFrame = on; });
    // The new value is stored before the limits are refreshed, so the refresh sees it. Qt also
    // sends valueChanged when a changed range clamps the value, so effectFrom follows the field
    // even when nobody typed.
    connect(effectFrom_, &QSpinBox::valueChanged, this, [this](int v) {
        app_.editor.effectFrom = v;
        RefreshEffectRangeLimits();
    });
    connect(effectTo_, &QSpinBox::valueChanged, this, [this](int v) {
        app_.editor.effectTo = v;
        RefreshEffectRangeLimits();
    });

    // Bones page.
    auto* bones = group("Bones", "Bones", SidePage::Bones);
    const std::pair<const char*, ToolButton> boneTools[] = {
        {"Create Bone", ToolButton::CreateBone},
        {"Assign Bone", ToolButton::AssignBone},
        {"Assign Verts", ToolButton::AssignVerts}};
    for (const auto& [caption, id] : boneTools) {
        // The bone tools are created disabled but still entered in toolButtons_, so code that
        // looks up a tool by id finds them like the others.
        auto* b = MakeButton(caption, "", true, false);
        toolButtons_.insert(int(id), b);
        bones->Body()->addWidget(b);
    }
    bones->Body()->addWidget(MakeButton("Detach Bones", "", false, false));
    auto* misc = group("Miscellaneous", "Miscellaneous", SidePage::Bones);
    editing_.align = MakeButton("Align", "");
    misc->Body()->addWidget(editing_.align);

    // View page.
    auto* visibility = group("Visibility", "Visibility", SidePage::View);
    // A table of caption, hint and plain function pointer. A handler added here must take the
    // Application and return int, and that result is dropped by the click lambda below.
    const struct {
        const char* caption;
        const char* hint;
        int (*handler)(Application&);
    } hides[] = {{"Hide Selected", "Hides the Current Selection", &HideSelectedClick},
                 {"Hide UnSel", "Hides unselected Vertices/Faces", &HideUnselectedClick},
                 {"UnHide All", "Unhides All Vertices/Faces", &UnhideAllClick}};
    for (const auto& [caption, hint, handler] : hides) {
        auto* b = MakeButton(caption, hint);
        connect(b, &QToolButton::clicked, this, [this, h = handler] { h(app_); });
        visibility->Body()->addWidget(b);
    }
    auto* camera = group("Camera", "Camera", SidePage::View);
    auto* playRow = new QHBoxLayout;
    playRow->setSpacing(1);
    animate_ = MakeButton("Animate", "Plays the current animation", true);
    playRow->addWidget(animate_);
    auto* interp = MakeButton("I", "", true);
    interp->setChecked(true);
    editing_.interpolate = interp;
    playRow->addWidget(interp);
    camera->Body()->addLayout(playRow);
    auto* camGrid = new QGridLayout;
    camGrid->setSpacing(1);
    fpsEdit_ = NumberField(10, 1, 1000);
    fpsEdit_->setToolTip("Speed of the Camera Playing");
    animFrom_ = NumberField(0, 0, 0);
    animTo_ = NumberField(0, 0, 0);
    animFrom_->setToolTip("Start of Playing Range");
    animTo_->setToolTip("End of Playing Range");
    // These two only display the playing range. Read-only stops typing and stepping by the user,
    // while setValue from code still works.
    for (QSpinBox* s : {animFrom_, animTo_}) {
        s->setReadOnly(true);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    camGrid->addWidget(SmallLabel("FPS"), 0, 0);
    camGrid->addWidget(fpsEdit_, 0, 1);
    camGrid->addWidget(SmallLabel("From"), 1, 0);
    camGrid->addWidget(animFrom_, 1, 1);
    camGrid->addWidget(SmallLabel("To"), 2, 0);
    camGrid->addWidget(animTo_, 2, 1);
    camera->Body()->addLayout(camGrid);
    anims_ = new QComboBox;
    anims_->setFixedHeight(20);
    // The width follows the minimum length of 4 characters instead of the longest entry, so a long
    // animation name cannot widen the narrow panel.
    anims_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    anims_->setMinimumContentsLength(4);
    camera->Body()->addWidget(anims_);

    // Number fields: Enter or Escape hands the keyboard back to the window.
    for (QSpinBox* s : {effectFrom_, effectTo_, fpsEdit_, animFrom_, animTo_})
        s->installEventFilter(this);

    // The fixed group under the pages.
    fixedGroup_ = new QFrame;
    // The cast holds because the object was created as a QFrame on the line above. Whoever changes
    // that type must change the cast too.
    static_cast<QFrame*>(fixedGroup_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* fixed = new QVBoxLayout(fixedGroup_);
    fixed->setContentsMargins(2, 2, 2, 2);
    fixed->setSpacing(1);
    auto* fit = MakeButton("Fit All", "Fit the Model in all the viewports");
    auto* fitSel = MakeButton("Fit Selected", "Fit the current selection in all the Viewports");
    connect(fit, &QToolButton::clicked, this, &TMainForm::FitAllClick);
    connect(fitSel, &QToolButton::clicked, this, &TMainForm::FitSelectedClick);
    fixed->addWidget(fit);
    fixed->addWidget(fitSel);
    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(1);
    auto* prev = MakeButton("<", "Previos Frame (-)");
    auto* next = MakeButton(">", "Next Frame (+)");
    prev->setObjectName("PrevFrameBut");
    next->setObjectName("NextFrameBut");
    prevFrame_ = prev;
    nextFrame_ = next;
    frameLabel_ = new QLabel("0");
    frameLabel_->setToolTip("Current Frame");
    frameLabel_->setAlignment(Qt::AlignCenter);
    frameLabel_->setMinimumWidth(30);
    stepRow->addWidget(prev);
    stepRow->addWidget(frameLabel_);
    stepRow->addWidget(next);
    fixed->addLayout(stepRow);
    nameLabel_ = new QLabel;
    nameLabel_->setAlignment(Qt::AlignCenter);
    fixed->addWidget(nameLabel_);
    labels_.insert("FrameLabel", frameLabel_);
    labels_.insert("NameLabel", nameLabel_);
    // The casts give the list one element type, since it mixes buttons and labels. The two step
    // buttons get no clicked connection here; their events reach the window through this filter.
    for (QWidget* w : {static_cast<QWidget*>(prev), static_cast<QWidget*>(next),
                       static_cast<QWidget*>(frameLabel_), static_cast<QWidget*>(nameLabel_)})
        w->installEventFilter(this);
    column->addWidget(fixedGroup_);

    // Each timeout steps by repeatDelta_ and then sets the interval to 200 ms. Whoever starts the
    // timer can therefore choose a longer first wait: started with 500 ms, it would step at about
    // 500, 700 and 900 ms. Setting the interval after the step also counts the next wait from the
    // end of that step.
    connect(&repeatTimer_, &QTimer::timeout, this, [this] {
        StepFrame(repeatDelta_);
        repeatTimer_.setInterval(200);
    });
}

// Stacks the time bar above one row of controls. The grid size text is taken from app_.view once,
// while building, so a later change of the grid size has to be written to gridValue_.
void TMainForm::BuildBottomPanel() {
    bottomPanel_ = new QFrame(client_);
    static_cast<QFrame*>(bottomPanel_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bottomPanel_->setObjectName("BottomPanel");
    auto* layout = new QVBoxLayout(bottomPanel_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    timeBar_ = new QScrollBar(Qt::Horizontal);
    timeBar_->setObjectName("TimeScrollBar");
    timeBar_->setPageStep(5);
    // Frame 0 is the only position until a longer range is set. The range is set before the
    // connection, so it cannot trigger GotoFrame.
    timeBar_->setRange(0, 0);
    timeBar_->setFixedHeight(16);
    // Only a value that differs from the current frame leads to GotoFrame, so code that moves the
    // bar to match currentFrame does not cause a second jump. During playback the bar does not
    // steer the frame at all.
    connect(timeBar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!app_.editor.playing && v != app_.document.currentFrame)
            GotoFrame(v);
    });
    // With an alignment the layout gives the bar its own width instead of stretching it across the
    // panel.
    layout->addWidget(timeBar_, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    selectCaption_ = new QLabel("Select Mode:");
    labels_.insert("Select Mode:", selectCaption_);
    row->addWidget(selectCaption_);
    const std::tuple<const char*, const char*, SelectMode, bool> modes[] = {
        {"Vertex", "Set selection mode to Vertices (V)", SelectMode::Vertices, true},
        {"Face", "Set selection mode to Faces (F)", SelectMode::Faces, true},
        {"Bones", "Set selection mode to Bones (B)", SelectMode::Bones, false}};
    for (const auto& [caption, hint, mode, enabled] : modes) {
        auto* b = MakeButton(caption, hint, true, enabled);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setFixedWidth(44);
        modeButtons_[std::size_t(mode)] = b;
        // Connected to clicked and not toggled, so setting the check mark from code does not call
        // SetSelectMode again.
        connect(b, &QToolButton::clicked, this, [this, m = mode] { SetSelectMode(m); });
        b->installEventFilter(this);
        // Stores the mode on the widget itself, so code that is handed only the widget, as an
        // event filter is, can read it back.
        b->setProperty("selectMode", int(mode));
        row->addWidget(b);
    }
    auto* object = MakeButton("O", "Whole-object selection", true);
    object->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    object->setFixedWidth(22);
    connect(object, &QToolButton::toggled, this, [this](bool on) { app_.editor.objectMode = on; });
    row->addWidget(object);
    const char* names[] = {"ReadoutX", "ReadoutY", "ReadoutZ"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel("0");
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(44);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Index 0, 1 and 2 are X, Y and Z. ApplyRouterResult fills the labels by the same index.
        readouts_[std::size_t(i)] = l;
        labels_.insert(names[i], l);
        row->addWidget(l);
    }
    countsLabel_ = new QLabel("0/0/0");
    countsLabel_->setMinimumWidth(60);
    labels_.insert("Counts", countsLabel_);
    row->addWidget(countsLabel_);
    // Notes about the views, such as why the camera pane is empty; they never widen the window.
    noteLabel_ = new QLabel;
    noteLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labels_.insert("Note", noteLabel_);
    // The note and the stretch after it have equal factors, so they share the spare width and push
    // the grid size and "Pan Views" to the right edge.
    row->addWidget(noteLabel_, 1);
    row->addStretch(1);
    gridCaption_ = new QLabel("Grid Size:");
    gridValue_ = new QLabel(QString::fromStdString(GridSizeText(app_.view.gridSize)));
    gridValue_->setMinimumWidth(24);
    labels_.insert("Grid Size:", gridCaption_);
    labels_.insert("GridSize", gridValue_);
    row->addWidget(gridCaption_);
    row->addWidget(gridValue_);
    auto* pan = MakeButton("Pan Views", "Set Pan Views mode On/Off (P)", true);
    pan->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pan->setFixedWidth(70);
    connect(pan, &QToolButton::clicked, this, [this] { ToolButtonClick(ToolButton::PanViews); });
    toolButtons_.insert(int(ToolButton::PanViews), pan);
    row->addWidget(pan);
    layout->addLayout(row);
}

} // namespace velmora
