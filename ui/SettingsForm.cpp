/*
 * Edits undo limits, file names, the base path, the colour scheme and the number of lights on five
 * tabs. Each showing runs Prepare, which loads the widgets from the live objects and remembers
 * what Cancel must restore. Most edits wait in the widgets or in state_ until accept writes them
 * to the application and settings and calls saveSettings. Colours are different: a pick changes
 * the scheme at once, so reject puts the remembered ones back. The "Load Now" actions also take
 * effect at once, and loaded preferences or palettes renew the remembered colours so that Cancel
 * keeps them.
 */
#include "ui/SettingsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "editor/Application.h"
#include "render/Palette.h"
#include "settings/Settings.h"

namespace velmora {

namespace {

// Swatches are 29 pixels square at a pitch of 33, which leaves gaps of 4; entry 2 starts at y = 4
// + 2 * 33 = 70.
constexpr int SwatchSize = 29;
constexpr int SwatchStep = 33;

// Three bytes per entry: index 255 reads bytes 765 to 767. Values outside 0..255 are clamped to
// stay within the table.
QColor PaletteColour(int index) {
    const Palette& p = GlobalPalette();
    const auto i = std::size_t(std::clamp(index, 0, 255)) * 3;
    return QColor(p[i], p[i + 1], p[i + 2]);
}

// The picker's items are swatches of the global palette, without text.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The row number serves as the palette index, so the picker's items must stay in palette
    // order.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect r = option.rect.adjusted(2, 2, -2, -2);
        painter->fillRect(r, PaletteColour(index.row()));
        // drawRect with a one-pixel pen reaches one pixel beyond the given rectangle, hence the
        // reduction on the right and bottom.
        if (option.state & QStyle::State_Selected)
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {22, 16};
    }
};

// The three undo types' pictures: a brush over a skin for the painter, a skin with its mesh
// for the skin editor, a wireframe solid for the main window.
QIcon UndoTypePicture(UndoKind kind) {
    QPixmap pm(26, 44);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    // Three visible faces, each in a darker blue than the one before, make up the solid.
    if (kind == UndoKind::Main) {
        const QPointF top(13, 8), left(3, 18), right(23, 18), front(13, 24), bottom(13, 38);
        p.setBrush(QColor(120, 160, 220));
        p.drawPolygon(QPolygonF({top, right, front, left}));
        p.setBrush(QColor(70, 110, 180));
        p.drawPolygon(QPolygonF({left, front, bottom, QPointF(3, 32)}));
        p.setBrush(QColor(40, 80, 150));
        p.drawPolygon(QPolygonF({front, right, QPointF(23, 32), bottom}));
    } else {
        p.setBrush(QColor(214, 190, 150));
        p.drawRect(QRectF(2, 12, 22, 22));
        p.setPen(QPen(QColor(150, 40, 40), 1));
        p.drawLine(QPointF(4, 30), QPointF(12, 15));
        p.drawLine(QPointF(12, 15), QPointF(22, 26));
        p.drawLine(QPointF(4, 30), QPointF(22, 26));
        // Both skin types share the picture drawn so far; the painter's adds the brush on top, so
        // it has to come last.
        if (kind == UndoKind::Painter) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(180, 120, 60));
            p.drawRect(QRectF(15, 2, 4, 12));
            p.setBrush(QColor(200, 30, 60));
            QPainterPath tip;
            tip.moveTo(14, 14);
            tip.lineTo(20, 14);
            tip.lineTo(17, 22);
            tip.closeSubpath();
            p.drawPath(tip);
        }
    }
    return QIcon(pm);
}

// The lines as written, or run together into one paragraph wrapped to the page.
QLabel* Lines(const QStringList& lines, QWidget* parent, bool wrap = false) {
    // Wrapped text is joined without a separator, so each piece must carry its own trailing space.
    auto* label = new QLabel(lines.join(wrap ? "" : "\n"), parent);
    label->setWordWrap(wrap);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    return label;
}

} // namespace

// The application, settings and scheme are kept by reference and must outlive the dialog. The
// pages are built here once; their contents are refreshed by Prepare at each showing.
TSettingsForm::TSettingsForm(Application& app, Settings& settings, ColourScheme& scheme,
                             QWidget* parent)
    : QDialog(parent), app_(app), settings_(settings), scheme_(scheme) {
    setWindowTitle("Settings");
    setModal(true);
    setFixedSize(320, 388);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    pages_ = new QTabWidget(this);
    // Lets a press on the tab widget close the floating colour picker; see eventFilter.
    pages_->installEventFilter(this);
    // Five tabs in a 320-pixel dialog: all of them in sight.
    pages_->setStyleSheet("QTabBar::tab { padding: 3px 2px; }");
    pages_->setUsesScrollButtons(false);
    pages_->addTab(BuildOptions(), "Options");
    pages_->addTab(BuildDirectories(), "Directories");
    pages_->addTab(BuildColours(), "Colours");
    // The keyboard tab starts with a placeholder, which InstallKeyboardPage replaces with the real
    // page.
    keyboardTab_ = new QWidget;
    keyboardLayout_ = new QVBoxLayout(keyboardTab_);
    keyboardLayout_->setContentsMargins(0, 0, 0, 0);
    keyboardPage_ = new QLabel("The key bindings are not available.", keyboardTab_);
    keyboardPage_->setObjectName("KeyboardPlaceholder");
    keyboardLayout_->addWidget(keyboardPage_);
    pages_->addTab(keyboardTab_, "Keyboard");
    pages_->addTab(BuildLights(), "LightSheet");
    // Tab 2 is "Colours", counted from zero; reordering the addTab calls would change the page
    // that opens first.
    pages_->setCurrentIndex(2);
    layout->addWidget(pages_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton("Ok", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TSettingsForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TSettingsForm::reject);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Needs the name fields, so it can only run after BuildOptions.
    SetFileNames("MDL.CFG", "MDL.KEY");
}

QWidget* TSettingsForm::BuildOptions() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);

    auto* undo = new QGroupBox(" Undo ", page);
    auto* uh = new QHBoxLayout(undo);
    auto* typeColumn = new QVBoxLayout;
    // The group makes the three buttons exclusive: checking one unchecks the others.
    auto* typeGroup = new QButtonGroup(this);
    const UndoKind order[] = {UndoKind::Painter, UndoKind::Skin, UndoKind::Main};
    const char* tips[] = {"Skin painter", "Skin editor", "Main window"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(undo);
        b->setCheckable(true);
        b->setIcon(UndoTypePicture(order[i]));
        b->setIconSize({26, 44});
        b->setFixedSize(32, 50);
        b->setToolTip(tips[i]);
        typeGroup->addButton(b);
        // The buttons stand in display order but are stored by the value of their kind, so lookups
        // elsewhere do not depend on the layout.
        typeButtons_[std::size_t(order[i])] = b;
        const UndoKind kind = order[i];
        connect(b, &QToolButton::clicked, this, [this, kind] { ClickUndoType(kind); });
        typeColumn->addWidget(b);
    }
    typeButtons_[std::size_t(UndoKind::Main)]->setChecked(true);
    uh->addLayout(typeColumn);

    auto* right = new QVBoxLayout;
    limit_ = new QCheckBox("Limit Undo List Size", undo);
    limit_->setChecked(true);
    // Connected after the initial check on purpose: EnableLimitControls uses limitPanel_, which is
    // only created below.
    connect(limit_, &QCheckBox::toggled, this, [this] { EnableLimitControls(); });
    right->addWidget(limit_);
    // One parent for the limit controls lets them be enabled or disabled together. It also makes
    // the two radio buttons exclude each other, as Qt does for radio buttons with the same parent.
    limitPanel_ = new QWidget(undo);
    auto* grid = new QGridLayout(limitPanel_);
    grid->setContentsMargins(8, 0, 0, 0);
    useMinimum_ = new QCheckBox("Minimum Number of Undo's", limitPanel_);
    useMinimum_->setChecked(true);
    minimum_ = new QSpinBox(limitPanel_);
    minimum_->setRange(0, MaxMinUndoField);
    byCount_ = new QRadioButton("Maximum Undo's", limitPanel_);
    maxCount_ = new QSpinBox(limitPanel_);
    maxCount_->setRange(0, MaxUndoCountField);
    bySize_ = new QRadioButton("Maximum Undo List Size", limitPanel_);
    bySize_->setChecked(true);
    maxKb_ = new QSpinBox(limitPanel_);
    maxKb_->setRange(0, MaxUndoSizeField);
    maxKb_->setSingleStep(UndoSizeFieldStep);
    maxKb_->setGroupSeparatorShown(true);
    maxKb_->setValue(16384);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(maxKb_);
    sizeRow->addWidget(new QLabel("kb", limitPanel_));
    grid->addWidget(useMinimum_, 0, 0, 1, 2);
    grid->addWidget(minimum_, 1, 1);
    grid->addWidget(byCount_, 2, 0, 1, 2);
    grid->addWidget(maxCount_, 3, 1);
    grid->addWidget(bySize_, 4, 0, 1, 2);
    grid->addLayout(sizeRow, 5, 1);
    grid->setColumnMinimumWidth(0, 12);
    right->addWidget(limitPanel_);
    auto* current = new QFormLayout;
    currentCount_ = new QLabel("0", undo);
    currentSize_ = new QLabel("0 kb", undo);
    current->addRow("Current No. of Undo Levels :", currentCount_);
    current->addRow("Current Size of Undo Buffer :", currentSize_);
    right->addLayout(current);
    uh->addLayout(right, 1);
    v->addWidget(undo);

    // Builds one row of caption, field and button. The new field is handed back through the
    // reference and the button as the result, so that the caller can connect it.
    auto fileRow = [this](QGridLayout* g, int row, const QString& caption, QLineEdit*& field,
                          const QString& button) {
        g->addWidget(new QLabel(caption), row, 0);
        field = new QLineEdit;
        g->addWidget(field, row, 1);
        auto* b = new QPushButton(button);
        g->addWidget(b, row, 2);
        return b;
    };
    auto* files = new QGroupBox("Configuration Files ", page);
    auto* fg = new QGridLayout(files);
    loadCfg_ = fileRow(fg, 0, "Preferences :", cfgField_, "Load Now");
    loadKey_ = fileRow(fg, 1, "Keyboard :", keyField_, "Load Now");
    connect(loadCfg_, &QPushButton::clicked, this, [this] { LoadPreferencesNowClick(); });
    connect(loadKey_, &QPushButton::clicked, this, [this] { LoadKeyboardNowClick(); });
    v->addWidget(files);

    auto* dataFiles = new QGroupBox("Palettes and Data Files", page);
    auto* dg = new QGridLayout(dataFiles);
    QPushButton* pal = fileRow(dg, 0, "Palette File :", palField_, "Load Now");
    QPushButton* light = fileRow(dg, 1, "Lighting Data :", lightField_, "Calculate Now");
    QPushButton* paint = fileRow(dg, 2, "Painting Data :", paintField_, "Calculate Now");
    // These names are only displayed here; Prepare fills them from the settings.
    for (QLineEdit* f : {palField_, lightField_, paintField_})
        f->setReadOnly(true);
    pal->setToolTip("Choose a game palette: a colormap.pcx, a palette.lmp or any 768-byte file");
    connect(pal, &QPushButton::clicked, this, [this] { PaletteFileClick(); });
    // The member is read at the time of the click, so the callback may be assigned after the
    // dialog is built.
    connect(light, &QPushButton::clicked, this, [this] { DataFileClick(calculateLighting); });
    connect(paint, &QPushButton::clicked, this, [this] { DataFileClick(calculatePaint); });
    v->addWidget(dataFiles);
    v->addStretch();
    scroll->setWidget(page);
    return scroll;
}

// Keeps the path field and the folder tree in step in both directions: typing goes through
// BasePathEdited, selecting through FolderChosen. Each of them checks for a real difference, which
// stops the signals from chasing each other.
QWidget* TSettingsForm::BuildDirectories() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel("Base Path:", page));
    basePath_ = new QLineEdit(page);
    v->addWidget(basePath_);
    folderModel_ = new QFileSystemModel(this);
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath(QString());
    // Folders are read in the background: the list finds the field's folder once it is there.
    connect(folderModel_, &QFileSystemModel::directoryLoaded, this,
            [this] { BasePathEdited(basePath_->text()); });
    folders_ = new QTreeView(page);
    folders_->setModel(folderModel_);
    // Hides the columns after the first, leaving just the folder names.
    for (int c = 1; c < folderModel_->columnCount(); ++c)
        folders_->hideColumn(c);
    folders_->setHeaderHidden(true);
    v->addWidget(folders_, 1);
    connect(basePath_, &QLineEdit::textChanged, this, &TSettingsForm::BasePathEdited);
    connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { FolderChosen(); });
    return page;
}

QWidget* TSettingsForm::BuildColours() {
    colourPage_ = new QWidget;
    // Presses on the empty parts of the page and of the swatch box should close the picker, so
    // both are watched.
    colourPage_->installEventFilter(this);
    auto* h = new QHBoxLayout(colourPage_);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Colours", colourPage_));
    auto* scroll = new QScrollArea(colourPage_);
    swatchBox_ = new QWidget;
    swatchBox_->installEventFilter(this);
    swatchBox_->setFixedSize(170, 4 + SwatchStep * ColourScheme::StoredEntryCount);
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i) {
        auto* s = new QToolButton(swatchBox_);
        s->setGeometry(4, 4 + SwatchStep * i, SwatchSize, SwatchSize);
        s->setIconSize({SwatchSize - 6, SwatchSize - 6});
        // The entry name is a sized view, so its length is passed along rather than relying on a
        // terminating null.
        s->setToolTip(QString::fromUtf8(ColourScheme::EntryName(i).data(),
                                        qsizetype(ColourScheme::EntryName(i).size())));
        connect(s, &QToolButton::clicked, this, [this, i] { ClickSwatch(i); });
        swatches_[std::size_t(i)] = s;
        auto* name = new QLabel(s->toolTip(), swatchBox_);
        name->move(40, 4 + SwatchStep * i + 8);
    }
    scroll->setWidget(swatchBox_);
    left->addWidget(scroll, 1);
    h->addLayout(left, 1);
    h->addWidget(
        Lines({"This is the part where ", "you change your ", "colours. To change ",
               "them, just click on a ", "coloured box, and then ", "choose the color you ",
               "wish. Colours are limited ", "to the current palette."},
              colourPage_),
        0, Qt::AlignTop);

    // The picker is a child of the page but in no layout, so it floats over the other widgets;
    // ClickSwatch places and shows it.
    picker_ = new QListWidget(colourPage_);
    picker_->setViewMode(QListView::ListMode);
    picker_->setFlow(QListView::LeftToRight);
    picker_->setWrapping(true);
    picker_->setUniformItemSizes(true);
    picker_->setGridSize({22, 16});
    picker_->setItemDelegate(new SwatchDelegate(picker_));
    picker_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One item per palette entry. The number is never drawn by the delegate; only the row matters.
    for (int i = 0; i < 256; ++i)
        picker_->addItem(QString::number(i));
    // Five swatches of 22 pixels plus 24 for the scroll bar and frame give a width of 134.
    picker_->setFixedSize(5 * 22 + 24, 200);
    picker_->hide();
    connect(picker_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { PickColour(picker_->row(item)); });
    return colourPage_;
}

QWidget* TSettingsForm::BuildLights() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Number of Lights:", page));
    lights_ = new QSpinBox(page);
    lights_->setRange(1, 3);
    lights_->setValue(3);
    row->addWidget(lights_);
    row->addStretch();
    v->addLayout(row);
    auto* text = Lines({"This section will contain the configuartion of lights for the ",
                        "camera viewports. At the moment, the only changeable ",
                        "setting is the number of lights. Shortly will be a multitude of ",
                        "options, such as randomly placing lights, moving them ",
                        "round, and all other light related thingamies."},
                       page, true);
    v->addWidget(text);
    v->addStretch();
    return page;
}

// Takes ownership of the page, which must not be null, and deletes the one it replaces. The hooks
// are replaced as a set, so hooks from an earlier call do not linger.
void TSettingsForm::InstallKeyboardPage(QWidget* page, KeyboardPageHooks hooks) {
    if (keyboardPage_) {
        keyboardLayout_->removeWidget(keyboardPage_);
        delete keyboardPage_;
    }
    keyboardPage_ = page;
    page->setParent(keyboardTab_);
    keyboardLayout_->addWidget(page);
    keyboard_ = std::move(hooks);
}

void TSettingsForm::SetFileNames(const QString& preferences, const QString& keyboard) {
    cfgField_->setText(preferences);
    keyField_->setText(keyboard);
}

// Searches all nested push buttons and returns the first with exactly this caption, or null. Some
// captions, such as "Load Now", occur more than once; the swatches are tool buttons and are not
// found.
QPushButton* TSettingsForm::Button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// ---- showing ----

void TSettingsForm::showEvent(QShowEvent* event) {
    // Runs before the dialog becomes visible, so that old values do not flash up.
    Prepare();
    // Centres on the parent's screen, or on the dialog's own if it has no parent.
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
    ok_->setFocus();
    QDialog::showEvent(event);
}

// Brings the widgets up to date with the live objects and takes the snapshots that reject relies
// on. It must run before each use of the dialog, or Cancel would restore the state of an earlier
// one.
void TSettingsForm::Prepare() {
    basePath_->setText(QString::fromStdString(app_.document.basePath));
    // Called directly as well, because setText sends no textChanged when the text is the same as
    // before, and the tree may have moved since.
    BasePathEdited(basePath_->text());
    picker_->hide();
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        rememberedColours_[std::size_t(i)] = scheme_.Colour(i);
    RefreshSwatches();
    palField_->setText(QString::fromStdString(settings_.names.palFile));
    lightField_->setText(QString::fromStdString(settings_.names.lightFile));
    paintField_->setText(QString::fromStdString(settings_.names.paintFile));
    // Shows the beginning of a long name rather than its end.
    for (QLineEdit* f : {palField_, lightField_, paintField_})
        f->setCursorPosition(0);
    if (keyboard_.show)
        keyboard_.show();
    // Begin has to come first: ShowUndoType reads its counts and sizes from state_.
    state_.Begin(app_);
    ShowUndoType();
    lights_->setValue(settings_.numLights);
    rememberedCfg_ = cfgField_->text();
    rememberedKey_ = keyField_->text();
}

// ---- undo types ----

void TSettingsForm::PanelToWidgets(const UndoPanel& panel) {
    limit_->setChecked(panel.limit);
    useMinimum_->setChecked(panel.useMinimum);
    minimum_->setValue(panel.minimum);
    maxCount_->setValue(panel.maxCount);
    maxKb_->setValue(panel.maxKb);
    (panel.byCount ? byCount_ : bySize_)->setChecked(true);
    // The toggled signal fires only on a change, so the panel is brought in line explicitly.
    EnableLimitControls();
}

UndoPanel TSettingsForm::PanelFromWidgets() const {
    UndoPanel panel;
    panel.limit = limit_->isChecked();
    panel.useMinimum = useMinimum_->isChecked();
    // Commits text still being typed; otherwise value() could return the number from before the
    // edit.
    minimum_->interpretText();
    maxCount_->interpretText();
    maxKb_->interpretText();
    panel.minimum = minimum_->value();
    panel.byCount = byCount_->isChecked();
    panel.maxCount = maxCount_->value();
    panel.maxKb = maxKb_->value();
    return panel;
}

void TSettingsForm::ShowUndoType() {
    const UndoWorkingRecord& r = state_.Record(state_.Shown());
    currentCount_->setText(QString::number(r.count));
    currentSize_->setText(QString::fromStdString(state_.SizeText()));
    // The panel starts from what the widgets hold, so whatever ShowCurrent leaves alone stays as
    // it is on screen.
    UndoPanel panel = PanelFromWidgets();
    state_.ShowCurrent(panel);
    PanelToWidgets(panel);
    typeButtons_[std::size_t(state_.Shown())]->setChecked(true);
}

void TSettingsForm::EnableLimitControls() { limitPanel_->setEnabled(limit_->isChecked()); }

void TSettingsForm::ClickUndoType(UndoKind kind) {
    typeButtons_[std::size_t(kind)]->setChecked(true);
    // A click on the type already shown must not switch, and the limits on screen stay untouched.
    if (kind == state_.Shown())
        return;
    // Read before the switch, while the widgets still show the limits for the type being left.
    UndoPanel panel = PanelFromWidgets();
    state_.SwitchTo(kind, panel);
    ShowUndoType();
}

// ---- colours ----

void TSettingsForm::PaintSwatch(int entry) {
    // The pixmap has the icon size set in BuildColours, 29 - 6 = 23 pixels, so it is not scaled.
    QPixmap pm(SwatchSize - 6, SwatchSize - 6);
    pm.fill(PaletteColour(scheme_.Colour(entry)));
    swatches_[std::size_t(entry)]->setIcon(QIcon(pm));
}

void TSettingsForm::RefreshSwatches() {
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        PaintSwatch(i);
    // The delegate looks colours up while painting, so a new palette needs just a repaint, with no
    // change to the items.
    picker_->viewport()->update();
}

void TSettingsForm::ClickSwatch(int entry) {
    clickedSwatch_ = entry;
    QToolButton* s = swatches_[std::size_t(entry)];
    const int y = s->mapTo(colourPage_, QPoint(0, s->height() / 2)).y();
    // Starts the picker 60 pixels above the middle of the swatch but keeps it on the page. With a
    // page 320 high and a picker of 200, a swatch at y = 200 asks for 140 and gets 120. The inner
    // max keeps the upper bound from falling below zero, since std::clamp requires ordered bounds.
    const int top = std::clamp(y - 60, 0, std::max(0, colourPage_->height() - picker_->height()));
    picker_->move(std::max(0, colourPage_->width() - picker_->width() - 4), top);
    // Marks the entry's present colour. This does not send itemClicked, so opening the picker
    // changes nothing.
    picker_->setCurrentRow(scheme_.Colour(entry));
    picker_->scrollToItem(picker_->currentItem());
    picker_->show();
    picker_->raise();
}

void TSettingsForm::PickColour(int index) {
    // clickedSwatch_ is negative while no swatch has been clicked, and then there is no entry to
    // colour.
    if (clickedSwatch_ < 0 || index < 0 || index > 255)
        return;
    scheme_.SetColour(clickedSwatch_, index);
    PaintSwatch(clickedSwatch_);
    picker_->clearSelection();
    picker_->hide();
    // The main window shows the new colour while the dialog is still open; reject redraws it after
    // restoring.
    if (redrawMain)
        redrawMain();
}

// Receives presses that no child widget has handled; those on the watched widgets are dealt with
// in eventFilter.
void TSettingsForm::mousePressEvent(QMouseEvent* event) {
    picker_->hide();
    QDialog::mousePressEvent(event);
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == colourPage_ || watched == swatchBox_ || watched == pages_))
        picker_->hide();
    // The press is passed on rather than consumed, so a click that closes the picker still does
    // its normal work.
    return QDialog::eventFilter(watched, event);
}

// ---- files ----

void TSettingsForm::LoadPreferencesNowClick() {
    // A failed load leaves the widgets and the remembered colours as they are.
    if (!LoadPreferencesNow(app_.platform, cfgField_->text().toStdString(), settings_))
        return;
    // Must precede the refresh below, which reads the application and the scheme back into the
    // widgets.
    if (applyPreferences)
        applyPreferences();
    // The file's values are live now: show them.
    state_.Begin(app_);
    ShowUndoType();
    basePath_->setText(QString::fromStdString(app_.document.basePath));
    RefreshSwatches();
    // What was loaded stays, whichever button closes the dialog.
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        rememberedColours_[std::size_t(i)] = scheme_.Colour(i);
}

// The conditions are tested in order, so the hook is called only for a plain name that leads to an
// existing regular file and only if a hook is installed. Whichever one fails, the user gets the
// same message.
void TSettingsForm::LoadKeyboardNowClick() {
    const std::string name = keyField_->text().toStdString();
    const std::filesystem::path file = FindProgramFile(app_.platform, name);
    // With an error code, a file system error counts as "not a regular file" instead of throwing.
    std::error_code ec;
    if (!IsPlainFileName(name) || !std::filesystem::is_regular_file(file, ec) ||
        !keyboard_.loadFile || !keyboard_.loadFile(file))
        app_.platform.ShowMessage("Error", "Error, Could not load File.");
}

void TSettingsForm::PaletteFileClick() {
    // The scheme's colours are remembered anew after a successful load, so a later Cancel returns
    // to these and not to the earlier ones.
    if (loadPalette && loadPalette()) {
        RefreshSwatches();
        for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
            rememberedColours_[std::size_t(i)] = scheme_.Colour(i);
    }
}

void TSettingsForm::DataFileClick(const std::function<bool()>& action) {
    // Calling an empty std::function would throw, so a button without a callback does nothing.
    if (action)
        action();
}

// ---- directories ----

void TSettingsForm::BasePathEdited(const QString& text) {
    // While a path is being typed, most of its stages name no existing folder; the tree then stays
    // where it is.
    if (text.isEmpty() || !QDir(text).exists())
        return;
    const QModelIndex index = folderModel_->index(QDir(text).absolutePath());
    // Selecting the index triggers FolderChosen, so an index that is already current is left
    // alone.
    if (index.isValid() && index != folders_->currentIndex()) {
        folders_->setCurrentIndex(index);
        folders_->scrollTo(index);
    }
}

void TSettingsForm::FolderChosen() {
    // While the user types, the field leads and the tree follows; writing back here would change
    // the text under the cursor.
    if (basePath_->hasFocus())
        return;
    const QString path = folderModel_->filePath(folders_->currentIndex());
    // Compared as folders, not as strings, so a different spelling of the same folder, such as one
    // with a trailing slash, is not rewritten.
    if (!path.isEmpty() && QDir(path) != QDir(basePath_->text()))
        basePath_->setText(path);
}

// ---- closing ----

void TSettingsForm::accept() {
    // The edited path reaches the document only here, so reject has no path to restore.
    app_.document.basePath = FinishBasePath(basePath_->text().toStdString());
    // Commits the limits on screen together with the working state held for the undo types.
    state_.Commit(PanelFromWidgets(), app_);
    if (keyboard_.ok)
        keyboard_.ok();
    // Names that are not plain file names would be refused when read back: keep the old.
    const std::string cfg = cfgField_->text().toStdString();
    const std::string key = keyField_->text().toStdString();
    if (IsPlainFileName(cfg))
        settings_.names.cfgFile = cfg;
    if (IsPlainFileName(key))
        settings_.names.keyFile = key;
    // Shows the names actually kept, so a refused entry does not remain in its field.
    SetFileNames(QString::fromStdString(settings_.names.cfgFile),
                 QString::fromStdString(settings_.names.keyFile));
    settings_.numLights = lights_->value();
    // Saving comes after all values above have been stored; anything assigned later would miss the
    // saved settings.
    if (saveSettings)
        saveSettings();
    QDialog::accept();
}

// Undoes what acted at once, the colours, and resets the name fields. Undo limits, base path and
// light count need no undoing, because their edits are written only by accept. Escape ends up here
// too, as QDialog routes it to reject.
void TSettingsForm::reject() {
    SetFileNames(rememberedCfg_, rememberedKey_);
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        scheme_.SetColour(i, rememberedColours_[std::size_t(i)]);
    RefreshSwatches();
    picker_->hide();
    if (keyboard_.cancel)
        keyboard_.cancel();
    // Comes after the colours are restored, so the main window is redrawn with the old scheme.
    if (redrawMain)
        redrawMain();
    QDialog::reject();
}

} // namespace velmora
