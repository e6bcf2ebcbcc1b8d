#pragma once
// TKeyboardPage, the "Keyboard" page of the settings dialog: the commands of a category, the
// binding of the one selected, and a new key to assign to it. Edits go to a working copy of
// the live bindings; the menus change only when the dialog is confirmed.
//
// The dialog hosting the page calls OnShow() each time it is shown, and OnOk() or OnCancel()
// when it closes; "Load Now" calls LoadNow(name).

#include <functional>
#include <optional>

#include <QWidget>

#include "commands/CommandList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class TKeyBindings;

class TKeyboardPage : public QWidget {
    Q_OBJECT
public:
    explicit TKeyboardPage(TKeyBindings& keys, QWidget* parent = nullptr);

    void OnShow();
    void OnOk();
    void OnCancel();
    // The named keyboard file (configuration folder first, then beside the executable) into
    // the working copy; false when it cannot be read (the working copy is unchanged).
    bool LoadNow(const QString& fileName);

    // Asks for the new key; by default the "Press a Key" dialog. None: nothing was pressed.
    std::function<std::optional<KeyChord>()> pressKey;

    // "Main", "Skin" or "SkinPaint".
    QString Category() const;
    CommandList& WorkingCopy() { return working_; }
    QComboBox* CategoryBox() const { return category_; }
    QListWidget* CommandBox() const { return commands_; }
    QLabel* CurrentShortcut() const { return current_; }
    QLineEdit* NewShortcut() const { return newShortcut_; }
    QLabel* AlreadyUsed() const { return alreadyUsed_; }
    QPushButton* PressButton() const { return press_; }
    QPushButton* AssignButton() const { return assign_; }

private:
    void FillCommands();
    void CommandSelected();
    void PressKeyClick();
    void AssignClick();
    std::string SelectedCommand() const;

    TKeyBindings& keys_;
    CommandList working_;
    std::optional<KeyChord> newKey_;
    bool shown_ = false;

    QComboBox* category_;
    QListWidget* commands_;
    QLabel* current_;
    QLineEdit* newShortcut_;
    QCheckBox* shift_;
    QCheckBox* ctrl_;
    QCheckBox* alt_;
    QPushButton* press_;
    QLabel* alreadyUsed_;
    QPushButton* assign_;
};

} // namespace velmora
