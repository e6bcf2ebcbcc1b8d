/*
 * Translates between Qt's key values and 16-bit codes, and builds chords and menu shortcuts on top
 * of that. Qt marks a numeric-pad key with a modifier, while the codes give most pad keys a number
 * of their own, so the modifier is folded into the code on the way in and restored on the way out.
 * Shifted digits and punctuation get the code of their unshifted key, with Shift kept separately
 * in the chord.
 */
#include "ui/KeyCodes.h"

#include <array>

#include "editor/PointerRouter.h"

namespace velmora {

namespace {
// Several Qt keys may share a code, and KeyCodeToQtKey returns the first one listed: 0xBA gives
// Key_Semicolon, not Key_Colon. Reordering such entries changes the shortcuts shown on menus.
struct KeyPair {
    int qt;
    uint16_t code;
};

// Keys that are not letters, digits or the numeric pad.
constexpr std::array<KeyPair, 47> kKeys{{
    {Qt::Key_Backspace, 0x08},   {Qt::Key_Tab, 0x09},          {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},      {Qt::Key_Enter, 0x0D},        {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},     {Qt::Key_Alt, 0x12},          {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},    {Qt::Key_Escape, 0x1B},       {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},     {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},        {Qt::Key_Left, 0x25},         {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},         {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},      {Qt::Key_Delete, 0x2E},       {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},  {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},       {Qt::Key_Plus, 0xBB},         {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},        {Qt::Key_Minus, 0xBD},        {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},      {Qt::Key_Greater, 0xBE},      {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},    {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},         {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},  {Qt::Key_QuoteDbl, 0xDE},
}};

// Shifted digits as Qt reports them on a US layout: the code is the digit's.
constexpr std::array<int, 10> kShiftedDigits{
    Qt::Key_ParenRight, Qt::Key_Exclam,   Qt::Key_At,          Qt::Key_NumberSign,
    Qt::Key_Dollar,     Qt::Key_Percent,  Qt::Key_AsciiCircum, Qt::Key_Ampersand,
    Qt::Key_Asterisk,   Qt::Key_ParenLeft};
} // namespace

// The numeric pad is tested first because it sends the same Qt keys as the main block: Key_5 gives
// 0x65 with the keypad modifier and 0x35 without it.
uint16_t QtKeyToKeyCode(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return uint16_t(0x60 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk:
            return 0x6A;
        case Qt::Key_Plus:
            return 0x6B;
        case Qt::Key_Minus:
            return 0x6D;
        case Qt::Key_Period:
            return 0x6E;
        case Qt::Key_Slash:
            return 0x6F;
        // Other pad keys, such as Enter, go on to the general tests below and share the code of
        // the matching main key.
        default:
            break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint16_t('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return uint16_t('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return uint16_t(0x70 + (key - Qt::Key_F1));
    // The index in the array is the digit: Shift+1 arrives as Key_Exclam at index 1 and gives
    // 0x31. An asterisk that gets this far means 8, as the pad's has already returned.
    for (std::size_t d = 0; d < kShiftedDigits.size(); ++d)
        if (key == kShiftedDigits[d])
            return uint16_t('0' + d);
    for (const KeyPair& p : kKeys)
        if (p.qt == key)
            return p.code;
    return 0;
}

// The returned key alone does not identify a pad code: 0x65 gives Key_5 with *keypad set, and
// without that flag it would convert back to 0x35. A null keypad is allowed.
int KeyCodeToQtKey(uint16_t code, bool* keypad) {
    if (keypad)
        *keypad = false;
    if (code >= 'A' && code <= 'Z')
        return Qt::Key_A + (code - 'A');
    if (code >= '0' && code <= '9')
        return Qt::Key_0 + (code - '0');
    if (code >= 0x70 && code <= 0x87)
        return Qt::Key_F1 + (code - 0x70);
    if ((code >= 0x60 && code <= 0x6F) && code != 0x6C) {
        if (keypad)
            *keypad = true;
        if (code <= 0x69)
            return Qt::Key_0 + (code - 0x60);
        switch (code) {
        case 0x6A:
            return Qt::Key_Asterisk;
        case 0x6B:
            return Qt::Key_Plus;
        case 0x6D:
            return Qt::Key_Minus;
        case 0x6E:
            return Qt::Key_Period;
        // Just 0x6F is left here, as 0x6C was kept out above and ends as Key_unknown.
        default:
            return Qt::Key_Slash;
        }
    }
    // The first entry of a code is its unshifted key.
    for (const KeyPair& p : kKeys)
        if (p.code == code)
            return p.qt;
    return Qt::Key_unknown;
}

// Letter and digit codes equal their ASCII characters, letters as capitals. Pad and main keys can
// give the same character, such as '-' for 0x6D and 0xBD, so the code cannot be recovered from it.
char KeyCodeCharacter(uint16_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return char(code);
    if (code >= 0x60 && code <= 0x69)
        return char('0' + (code - 0x60));
    switch (code) {
    case 0x6A:
        return '*';
    case 0x6B:
        return '+';
    case 0x6D:
        return '-';
    case 0x6E:
        return '.';
    case 0x6F:
        return '/';
    case 0xBA:
        return ';';
    case 0xBB:
        return '=';
    case 0xBC:
        return ',';
    case 0xBD:
        return '-';
    case 0xBE:
        return '.';
    case 0xBF:
        return '/';
    case 0xC0:
        return '`';
    case 0xDB:
        return '[';
    case 0xDC:
        return '\\';
    case 0xDD:
        return ']';
    case 0xDE:
        return '\'';
    default:
        return 0;
    }
}

uint8_t ModifierBits(Qt::KeyboardModifiers m) {
    uint8_t r = 0;
    if (m & Qt::ShiftModifier)
        r |= ModShift;
    if (m & Qt::ControlModifier)
        r |= ModCtrl;
    if (m & Qt::AltModifier)
        r |= ModAlt;
    return r;
}

// The keypad modifier has no flag in the chord; it survives in the key code, from which ShortcutOf
// restores it.
KeyChord KeyChordOf(int qtKey, Qt::KeyboardModifiers m) {
    KeyChord c;
    c.key = QtKeyToKeyCode(qtKey, m);
    c.ctrl = m.testFlag(Qt::ControlModifier);
    c.alt = m.testFlag(Qt::AltModifier);
    c.shift = m.testFlag(Qt::ShiftModifier);
    return c;
}

QKeySequence ShortcutOf(const KeyChord& chord) {
    bool keypad = false;
    const int key = KeyCodeToQtKey(chord.key, &keypad);
    // Code 0, which a binding gets when its key is taken away, ends here.
    if (key == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers m;
    if (chord.ctrl)
        m |= Qt::ControlModifier;
    if (chord.alt)
        m |= Qt::AltModifier;
    if (chord.shift)
        m |= Qt::ShiftModifier;
    if (keypad)
        m |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(m, Qt::Key(key)));
}

} // namespace velmora
