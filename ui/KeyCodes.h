#pragma once
// Qt keys and the 16-bit virtual key codes that keyboard files store, both ways, and the
// character a key code stands for (letters, digits, punctuation of a US layout).

#include <cstdint>

#include <QKeySequence>
#include <Qt>

#include "commands/ActionList.h"

namespace velmora {

// 0 for a key without a code.
uint16_t QtKeyToKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// Qt::Key_unknown for a code without a key; `keypad` tells whether it is a numeric-pad key.
int KeyCodeToQtKey(uint16_t code, bool* keypad = nullptr);
// The character the code's key types without Shift; 0 when it types none.
char KeyCodeCharacter(uint16_t code);
// Shift, Ctrl and Alt as the pointer router's modifier bits.
uint8_t ModifierBits(Qt::KeyboardModifiers modifiers);
// A key press as bindings see it: the code with Ctrl, Alt and Shift. AltGr (Qt's group switch)
// is neither Ctrl nor Alt.
KeyChord KeyChordOf(int qtKey, Qt::KeyboardModifiers modifiers);
// The shortcut a menu item shows for a binding; empty for a code without a key.
QKeySequence ShortcutOf(const KeyChord& chord);

} // namespace velmora
