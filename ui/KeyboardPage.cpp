/*
 * Lets the user rebind commands on a working copy of the bindings, which replaces the live list on
 * OK. OnShow takes the copy and the edits go to working_, so Cancel has no binding to undo.
 * Choosing a category fills the command list, choosing a command shows its binding, pressing a key
 * stores it in newKey_, and Assign joins the two.
 */
#include "ui/KeyboardPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/KeyBindings.h"
#include "ui/PressKeyForm.h"
#include "ui/QtText.h"

namespace velmora {

namespace {
// The drop-down's entries and the categories they stand for.
constexpr const char* Categories[][2] = {
    {"Main 3D Editor", "Main"}, {"Skin Editor", "Skin"}, {"Skin Painter", "SkinPaint"}};

} // namespace

TKeyboardPage::TKeyboardPage(TKeyBindings& keys, QWidget* parent)
    : QWidget(parent), keys_(keys), working_(keys.Table(), false) {
    setWindowTitle("Keyboard");
    // A callable, so the prompt can be replaced; PressKeyClick treats an empty one like a
    // cancelled prompt.
    pressKey = [this] { return TPressKeyForm(this).Ask(); };

    auto* grid = new QGridLayout(this);
    category_ = new QComboBox;
    for (const auto& c : Categories)
        category_->addItem(c[0], QString(c[1]));
    commands_ = new QListWidget;
    current_ = new QLabel;
    current_->setAlignment(Qt::AlignCenter);
    current_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    newShortcut_ = new QLineEdit;
    newShortcut_->setReadOnly(true);
    shift_ = new QCheckBox("Shift");
    ctrl_ = new QCheckBox("Ctrl");
    alt_ = new QCheckBox("Alt");
    for (QCheckBox* c : {shift_, ctrl_, alt_})
        c->hide();
    press_ = new QPushButton("Press A Key");
    alreadyUsed_ = new QLabel;
    alreadyUsed_->setAlignment(Qt::AlignCenter);
    QFont bold = alreadyUsed_->font();
    bold.setBold(true);
    alreadyUsed_->setFont(bold);
    assign_ = new QPushButton("Assign");
    assign_->setEnabled(false);

    grid->addWidget(new QLabel("Category:"), 0, 0);
    grid->addWidget(category_, 1, 0);
    grid->addWidget(new QLabel("Command List"), 2, 0);
    grid->addWidget(commands_, 3, 0, 8, 1);
    grid->addWidget(new QLabel("Current Shortcut:"), 0, 1);
    grid->addWidget(current_, 1, 1);
    grid->addWidget(new QLabel("New Shortcut:"), 2, 1);
    grid->addWidget(newShortcut_, 3, 1);
    auto* modifiers = new QHBoxLayout;
    for (QCheckBox* c : {shift_, ctrl_, alt_})
        modifiers->addWidget(c);
    grid->addLayout(modifiers, 4, 1);
    grid->addWidget(press_, 5, 1);
    grid->addWidget(new QLabel("Shortcut Already used by:"), 6, 1);
    grid->addWidget(alreadyUsed_, 7, 1);
    grid->addWidget(assign_, 8, 1);
    grid->setRowStretch(10, 1);

    // Connected after the categories were added, as adding the first one already changes the
    // index. The command list therefore stays empty until OnShow.
    connect(category_, &QComboBox::currentIndexChanged, this, [this] { FillCommands(); });
    connect(commands_, &QListWidget::currentRowChanged, this, [this] { CommandSelected(); });
    connect(press_, &QPushButton::clicked, this, [this] { PressKeyClick(); });
    connect(assign_, &QPushButton::clicked, this, [this] { AssignClick(); });
}

// Returns the entry's data, such as "Main" for the text "Main 3D Editor", because the command
// table is searched by that name.
QString TKeyboardPage::Category() const { return category_->currentData().toString(); }

void TKeyboardPage::OnShow() {
    shown_ = true;
    working_.CopyFrom(keys_.Live());
    current_->clear();
    alreadyUsed_->clear();
    newShortcut_->clear();
    newKey_.reset();
    assign_->setEnabled(false);
    // Setting the index the box already has sends no signal, so in that case the list is filled
    // directly.
    if (category_->currentIndex() != 0)
        category_->setCurrentIndex(0); // fills the list
    else
        FillCommands();
}

void TKeyboardPage::OnOk() {
    // A page that was not shown has not copied the live bindings, and writing its working copy
    // back would replace them.
    if (!shown_)
        return;
    shown_ = false;
    keys_.Live().CopyFrom(working_);
    keys_.ShowLiveShortcuts();
}

// The edits need no clearing here, as the next OnShow overwrites working_.
void TKeyboardPage::OnCancel() {
    shown_ = false;
    keys_.ShowLiveShortcuts();
}

// Loads into the working copy, so the file's bindings reach the menus only after OK. On success
// the selected command's binding is shown afresh.
bool TKeyboardPage::LoadNow(const QString& fileName) {
    if (!working_.Load(keys_.ReadPath(fileName.toStdString())))
        return false;
    CommandSelected();
    return true;
}

void TKeyboardPage::FillCommands() {
    const std::string category = Category().toStdString();
    QStringList names;
    for (const Action& a : keys_.Table())
        if (SameName(a.category, category))
            names << Q(a.name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // Keeps clearing and refilling the list from calling CommandSelected halfway through.
    const QSignalBlocker block(commands_);
    commands_->clear();
    commands_->addItems(names);
    current_->clear();
    alreadyUsed_->clear();
    assign_->setEnabled(false);
}

std::string TKeyboardPage::SelectedCommand() const {
    const QListWidgetItem* item = commands_->currentItem();
    return item ? item->text().toStdString() : std::string();
}

// Turns Assign off even when newKey_ still holds a key, so a key has to be pressed after the
// command is chosen. That way the "already used" label is worked out again before each assignment.
void TKeyboardPage::CommandSelected() {
    alreadyUsed_->clear();
    assign_->setEnabled(false);
    const std::string name = SelectedCommand();
    if (name.empty()) {
        current_->clear();
        return;
    }
    const Keystroke* k = working_.FindBindingOf(name, Category().toStdString());
    current_->setText(k ? Q(BindingText(k->chord)) : QString("< undefined >"));
}

// A cancelled prompt leaves the earlier key and labels as they were.
void TKeyboardPage::PressKeyClick() {
    const std::optional<KeyChord> chord = pressKey ? pressKey() : std::nullopt;
    if (!chord)
        return;
    newKey_ = chord;
    newShortcut_->setText(Q(BindingText(*chord)));
    shift_->setChecked(chord->shift);
    ctrl_->setChecked(chord->ctrl);
    alt_->setChecked(chord->alt);
    assign_->setEnabled(!SelectedCommand().empty());
    const Keystroke* used = working_.FindBinding(*chord, Category().toStdString());
    alreadyUsed_->setText(used ? Q(used->command->name) : QString());
}

void TKeyboardPage::AssignClick() {
    const std::string name = SelectedCommand();
    const std::string category = Category().toStdString();
    if (!newKey_ || name.empty())
        return;
    // One command per key in a category: the key is taken from whoever holds it.
    if (Keystroke* other = working_.FindBinding(*newKey_, category)) {
        // The menu item is read through command, so it is saved before the pointer is cleared. The
        // entry stays in the list with key 0 and no command.
        other->clearedItem = other->command->menuItem;
        other->command = nullptr;
        other->chord.key = 0;
    }
    alreadyUsed_->clear();
    // An existing binding gets its chord replaced, so the command's old key is released; a new
    // entry is added only when none is found.
    if (Keystroke* own = working_.FindBindingOf(name, category))
        own->chord = *newKey_;
    else
        working_.AddBinding(name, category, *newKey_);
    assign_->setEnabled(false);
    CommandSelected();
}

} // namespace velmora
