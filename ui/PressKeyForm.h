#pragma once
// TPressKeyForm, the "Press a Key" dialog: records the next key pressed with its modifiers.
// Modifier keys alone, Enter and Escape do not end it, so any of them can be part of a
// binding; every other key does.

#include <optional>

#include <QDialog>

#include "commands/ActionList.h"

class QLabel;

namespace velmora {

class TPressKeyForm : public QDialog {
    Q_OBJECT
public:
    explicit TPressKeyForm(QWidget* parent = nullptr);

    // Shows the dialog modally; the key that ended it, or none when it was closed first.
    std::optional<KeyChord> Ask();
    QLabel* KeyLabel() const { return keyLabel_; }
    const std::optional<KeyChord>& Recorded() const { return recorded_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* keyLabel_;
    std::optional<KeyChord> recorded_;
};

} // namespace velmora
