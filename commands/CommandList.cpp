/*
 * Holds the key bindings, each tying a chord to a command looked up in the action table by name
 * and category. A key press goes through Dispatch, which finds the binding and runs its command.
 * SaveBytes and LoadBytes turn the list into a file's bytes and back; loading resolves the names
 * at once, so the commands must be registered before it. The functions at the end spell a chord as
 * text.
 */
#include "commands/CommandList.h"

#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/SafeFile.h"

namespace velmora {

// The old item is cleared before the new one is set: were both the same item, the other order
// would wipe the shortcut just shown. `clearedItem` is reset, so a second call doesn't clear it
// again.
int Keystroke::ApplyShortcut() {
    if (clearedItem) {
        clearedItem->ClearShortcut();
        clearedItem = nullptr;
    }
    if (command && command->menuItem) {
        command->menuItem->SetShortcut(chord);
        return 1;
    }
    return 0;
}

int CommandList::AddBinding(std::string_view name, std::string_view category,
                            const KeyChord& chord) {
    Keystroke k;
    k.chord = chord;
    // An unknown name gives a null command. The binding is still stored with its name, but lookups
    // pass over it and SaveBytes leaves it out.
    k.command = table_->FindCommand(name, category);
    k.name = name;
    k.category = category;
    bindings_.push_back(std::move(k));
    if (applies_)
        bindings_.back().ApplyShortcut();
    return 1;
}

// Key and all three modifiers must match exactly, and the first match in list order wins. The
// category compared is the command's own, not the text stored in the binding.
const Keystroke* CommandList::FindBinding(const KeyChord& chord, std::string_view category) const {
    for (const Keystroke& k : bindings_)
        if (k.chord == chord && k.command && SameName(k.command->category, category))
            return &k;
    return nullptr;
}

Keystroke* CommandList::FindBinding(const KeyChord& chord, std::string_view category) {
    // as_const selects the const overload; without it this function would call itself forever.
    return const_cast<Keystroke*>(std::as_const(*this).FindBinding(chord, category));
}

Keystroke* CommandList::FindBindingOf(std::string_view name, std::string_view category) {
    for (Keystroke& k : bindings_)
        if (k.command && SameName(k.command->name, name) && SameName(k.command->category, category))
            return &k;
    return nullptr;
}

void CommandList::ApplyShortcuts() {
    for (Keystroke& k : bindings_)
        k.ApplyShortcut();
}

// Copies the bindings together with the table their command pointers belong to. `applies_` keeps
// its value and no menu item is touched here.
void CommandList::CopyFrom(const CommandList& other) {
    if (&other == this)
        return;
    bindings_ = other.bindings_;
    table_ = other.table_;
}

int CommandList::Dispatch(const KeyChord& chord, std::string_view category) const {
    if (chord.key == 0)
        return 0;
    // FindBinding returns only bindings with a command, so `k->command` needs no test of its own.
    const Keystroke* k = FindBinding(chord, category);
    return k ? k->command->Run() : 0;
}

// One record per usable binding: quoted name, key as two bytes with the low one first, a letter
// per modifier (capital when held), quoted category. Ctrl with key 65 on "Copy" in "Main" gives
// "Copy" = , the bytes 65 and 0, then sCa "Main" and a line end.
std::vector<uint8_t> CommandList::SaveBytes() const {
    std::vector<uint8_t> out;
    auto text = [&out](std::string_view s) { out.insert(out.end(), s.begin(), s.end()); };
    for (const Keystroke& k : bindings_) {
        if (!k.command || k.chord.key == 0)
            continue;
        out.push_back('"');
        text(k.command->name);
        text("\" = ");
        out.push_back(uint8_t(k.chord.key & 0xFF));
        out.push_back(uint8_t(k.chord.key >> 8));
        out.push_back(k.chord.shift ? 'S' : 's');
        out.push_back(k.chord.ctrl ? 'C' : 'c');
        out.push_back(k.chord.alt ? 'A' : 'a');
        text(" \"");
        text(k.command->category);
        text("\"\r\n");
    }
    return out;
}

// Replaces the whole list, so empty input leaves it empty. Parsing stops at the first broken
// record and keeps those before it.
void CommandList::LoadBytes(std::span<const uint8_t> bytes) {
    bindings_.clear();
    const std::size_t size = bytes.size();
    // The position of the next quote at or after `from`, or `size`.
    auto quote = [&](std::size_t from) {
        const auto it = std::find(bytes.begin() + std::ptrdiff_t(std::min(from, size)), bytes.end(),
                                  uint8_t('"'));
        return std::size_t(it - bytes.begin());
    };
    auto text = [&](std::size_t from, std::size_t to) {
        return std::string(reinterpret_cast<const char*>(bytes.data()) + from, to - from);
    };
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t nameOpen = quote(pos);
        if (nameOpen >= size)
            break;
        const std::size_t nameClose = quote(nameOpen + 1);
        if (nameClose >= size || nameClose - nameOpen - 1 > MaxNameLength)
            break;
        // The key and the three letters sit at fixed offsets from the closing quote; the
        // blank after them must be there too before the category is sought.
        if (size - nameClose <= 9)
            break;
        // Counted from the name's closing quote at 0: blank, '=' and blank at 1 to 3, the key at 4
        // and 5, the modifier letters at 6 to 8, a blank at 9.
        const uint8_t* fixed = bytes.data() + nameClose;
        KeyChord chord;
        chord.key = uint16_t(fixed[4] | (fixed[5] << 8));
        chord.shift = fixed[6] == 'S';
        chord.ctrl = fixed[7] == 'C';
        chord.alt = fixed[8] == 'A';
        // The search starts after the key bytes because one of them may equal a quote: PgDn is 34,
        // the code of '"'.
        const std::size_t catOpen = quote(nameClose + 9);
        if (catOpen >= size)
            break;
        const std::size_t catClose = quote(catOpen + 1);
        if (catClose >= size || catClose - catOpen - 1 > MaxNameLength)
            break;
        Keystroke k;
        k.chord = chord;
        k.name = text(nameOpen + 1, nameClose);
        k.category = text(catOpen + 1, catClose);
        k.command = table_->FindCommand(k.name, k.category);
        bindings_.push_back(std::move(k));
        pos = catClose + 1;
    }
}

int CommandList::Save(const std::filesystem::path& path) const {
    const std::vector<uint8_t> bytes = SaveBytes();
    return WriteFileReplacing(path, std::span<const uint8_t>(bytes)) ? 1 : 0;
}

int CommandList::Load(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, MaxFileSize, bytes))
        return 0;
    // Reached only after a successful read, so a file that fails to load leaves the current
    // bindings alone.
    LoadBytes(bytes);
    return 1;
}

// ---- binding texts ----

char KeyCharacter(uint16_t key) {
    // Letters and digits have their ASCII codes as key codes; the punctuation keys below don't and
    // need the table.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return char(key);
    switch (key) {
    case 186:
        return ';';
    case 187:
        return '=';
    case 188:
        return ',';
    case 189:
        return '-';
    case 190:
        return '.';
    case 191:
        return '/';
    case 192:
        return '`';
    case 219:
        return '[';
    case 220:
        return '\\';
    case 221:
        return ']';
    case 222:
        return '\'';
    default:
        return 0;
    }
}

// Named keys are tried before the plain-character fallback, since their codes overlap ASCII: 112
// is F1 here but 'p' as a character, and 35 is End but '#'.
std::string KeyName(uint16_t key) {
    if (const char c = KeyCharacter(key))
        return std::string(1, c);
    if (key >= 112 && key <= 135)
        return "F" + std::to_string(key - 111);
    if (key >= 96 && key <= 105)
        return "Num " + std::to_string(key - 96);
    switch (key) {
    case 8:
        return "BkSp";
    case 9:
        return "Tab";
    case 13:
        return "Enter";
    case 16:
        return "Shift";
    case 17:
        return "Ctrl";
    case 18:
        return "Alt";
    case 19:
        return "Pause";
    case 20:
        return "Caps Lock";
    case 27:
        return "Esc";
    case 32:
        return "Space";
    case 33:
        return "PgUp";
    case 34:
        return "PgDn";
    case 35:
        return "End";
    case 36:
        return "Home";
    case 37:
        return "Left";
    case 38:
        return "Up";
    case 39:
        return "Right";
    case 40:
        return "Down";
    case 44:
        return "PrtSc";
    case 45:
        return "Ins";
    case 46:
        return "Delete";
    case 106:
        return "Num *";
    case 107:
        return "Num +";
    case 109:
        return "Num -";
    case 110:
        return "Num .";
    case 111:
        return "Num /";
    case 144:
        return "Num Lock";
    case 145:
        return "Scroll Lock";
    default:
        break;
    }
    // A code no keyboard of ours produces: its character when it has a visible one.
    if (key > 32 && key < 127)
        return std::string(1, char(key));
    // Codes without a visible character keep their number, so 200 reads "Key 200" and an unset key
    // "Key 0".
    return "Key " + std::to_string(key);
}

// The modifiers come in a fixed order whatever was pressed first: Ctrl and Shift with key 83 give
// "Shift+Ctrl+S".
std::string BindingText(const KeyChord& chord) {
    std::string s;
    if (chord.alt)
        s += "Alt+";
    if (chord.shift)
        s += "Shift+";
    if (chord.ctrl)
        s += "Ctrl+";
    return s + KeyName(chord.key);
}

} // namespace velmora
