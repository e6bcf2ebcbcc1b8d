/*
 * Ask() clears the last result and runs the dialog; event() routes every key press to
 * keyPressEvent, which records a chord and accepts once the key code qualifies. Closing the window
 * instead yields no chord.
 */
#include "ui/PressKeyForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/KeyCodes.h"

namespace velmora {

TPressKeyForm::TPressKeyForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle("PressKeyForm");
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel("Press a Key");
    prompt->setAlignment(Qt::AlignCenter);
    keyLabel_ = new QLabel("KeyLabel");
    keyLabel_->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);
    layout->addWidget(keyLabel_);
    setFixedSize(180, 80);
}

std::optional<KeyChord> TPressKeyForm::Ask() {
    recorded_.reset();
    keyLabel_->setText("KeyLabel");
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return recorded_;
}

bool TPressKeyForm::event(QEvent* e) {
    // Tab would move the focus and Escape or Enter end the dialog before the key handler sees
    // them; here they are keys like any other.
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of
    // triggering a shortcut bound to it.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

void TPressKeyForm::keyPressEvent(QKeyEvent* e) {
    const KeyChord chord = KeyChordOf(e->key(), e->modifiers());
    keyLabel_->setText(QString::number(chord.key));
    e->accept();
    // Other codes, such as 13 or 27, only appear as a number in the label, and the dialog keeps
    // waiting.
    if (chord.key == 8 || chord.key == 9 || chord.key >= 32) {
        recorded_ = chord;
        accept();
    }
}

} // namespace velmora
