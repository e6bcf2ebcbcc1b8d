#pragma once
// The command table: every named command of the main window and the skin editor, in one list
// that keys are bound to. A command runs something a window already has (a menu item, a
// button); it implements nothing itself.

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

namespace velmora {

class CommandList;

// A key with its modifiers, as bindings and shortcuts hold it.
struct KeyChord {
    uint16_t key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool operator==(const KeyChord&) const = default;
};

// A menu item that shows a binding as its shortcut; the window toolkit implements it.
class ShortcutItem {
public:
    virtual ~ShortcutItem() = default;
    virtual void SetShortcut(const KeyChord& chord) = 0;
    virtual void ClearShortcut() = 0;
};

// Names of commands and categories compare ignoring letter case.
bool SameName(std::string_view a, std::string_view b);

struct Action {
    std::string name;
    std::string category; // "Main", "Skin" or empty
    std::function<int()> handler;
    ShortcutItem* menuItem = nullptr;

    int Run() const { return handler ? handler() : 0; }
};

class ActionListType {
public:
    ActionListType() = default;
    ActionListType(const ActionListType&) = delete;
    ActionListType& operator=(const ActionListType&) = delete;

    // Inserts at the front, so enumeration runs from the last registered command to the first.
    int Register(std::string name, std::string category, std::function<int()> handler,
                 ShortcutItem* menuItem = nullptr);
    int Register(std::string name, std::function<int()> handler, ShortcutItem* menuItem = nullptr) {
        return Register(std::move(name), std::string(), std::move(handler), menuItem);
    }

    // Stops at the first callback returning 0 and returns 0; otherwise 1.
    int ForEach(const std::function<int(Action&, void*)>& callback, void* argument);
    Action* At(std::size_t index);
    Action* FindCommand(std::string_view name, std::string_view category);
    // Runs the command bound to the key in `category`; 0 when none is bound or it did nothing.
    int Dispatch(const CommandList& bindings, const KeyChord& chord, std::string_view category);

    std::size_t Size() const { return actions_.size(); }
    std::list<Action>::iterator begin() { return actions_.begin(); }
    std::list<Action>::iterator end() { return actions_.end(); }

private:
    std::list<Action> actions_;
};

} // namespace velmora
