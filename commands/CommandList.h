#pragma once
// Key bindings: a list of keystrokes, each tied to one command of the table, and the keyboard
// file they are kept in. The file is a run of records with no header:
//   '"' name '"' " = " key(uint16, LE) S|s C|c A|a ' ' '"' category '"' CR LF
// The key code is binary inside an otherwise textual line, so records are found by their quotes
// and by fixed offsets, never by lines.

#include <cstdint>
#include <filesystem>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/ActionList.h"

namespace velmora {

struct Keystroke {
    KeyChord chord;
    Action* command = nullptr; // none: not found when read, or taken away on the Keyboard page
    // A menu item whose shortcut goes the next time this binding is applied.
    ShortcutItem* clearedItem = nullptr;
    // The record's own names as read or added, kept for listing unknown commands.
    std::string name;
    std::string category;

    // Clears `clearedItem`, then shows the binding on its command's menu item; 1 when it did.
    int ApplyShortcut();
};

class CommandList {
public:
    // Files larger than this are not keyboard files; they are refused unread.
    static constexpr std::uintmax_t MaxFileSize = 1u << 20;
    // A name or category longer than this ends the read.
    static constexpr std::size_t MaxNameLength = 255;

    // `applies`: whether added bindings show on the menus at once. The settings page's working
    // copy does not: the menus follow only the live list.
    explicit CommandList(ActionListType& table, bool applies = true)
        : table_(&table), applies_(applies) {}

    int AddBinding(std::string_view name, std::string_view category, const KeyChord& chord);
    Keystroke* FindBinding(const KeyChord& chord, std::string_view category);
    const Keystroke* FindBinding(const KeyChord& chord, std::string_view category) const;
    Keystroke* FindBindingOf(std::string_view name, std::string_view category);
    void ApplyShortcuts();
    void CopyFrom(const CommandList& other);
    void Clear() { bindings_.clear(); }
    int Dispatch(const KeyChord& chord, std::string_view category) const;

    // The records of every binding with a command and a key, in list order.
    std::vector<uint8_t> SaveBytes() const;
    // Replaces the bindings by the records read; a record cut short ends the read and keeps
    // the ones before it. Shortcuts are not applied.
    void LoadBytes(std::span<const uint8_t> bytes);
    // 1 on success; 0 when the file cannot be written (the old file is kept).
    int Save(const std::filesystem::path& path) const;
    // 1 on success; 0 when the file cannot be read or is too large (the list is unchanged).
    int Load(const std::filesystem::path& path);

    ActionListType& Table() const { return *table_; }
    const std::list<Keystroke>& Bindings() const { return bindings_; }
    std::list<Keystroke>& Bindings() { return bindings_; }

private:
    ActionListType* table_;
    bool applies_;
    std::list<Keystroke> bindings_;
};

// "Alt+", "Shift+", "Ctrl+" in this order, then the key's character or name.
std::string BindingText(const KeyChord& chord);
// The character the key types on a US layout without Shift (letters as capitals); 0 for none.
char KeyCharacter(uint16_t key);
// The key's character, else its name ("F5", "Left", "Num +", ...).
std::string KeyName(uint16_t key);

} // namespace velmora
