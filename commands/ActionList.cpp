/*
 * Keeps the commands in a linked list and finds them by name and category; running a key's command
 * is left to CommandList, whose bindings point into this list.
 */
#include "commands/ActionList.h"

#include <algorithm>

#include "commands/CommandList.h"

namespace velmora {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
} // namespace

// The sizes are compared first, since this form of std::equal reads `b` for the whole length of
// `a`.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

int ActionListType::Register(std::string name, std::string category, std::function<int()> handler,
                             ShortcutItem* menuItem) {
    // List nodes never move, so Action pointers handed out earlier stay valid while more commands
    // register.
    actions_.push_front(Action{std::move(name), std::move(category), std::move(handler), menuItem});
    return 1;
}

int ActionListType::ForEach(const std::function<int(Action&, void*)>& callback, void* argument) {
    for (Action& a : actions_)
        if (callback(a, argument) == 0)
            return 0;
    return 1;
}

Action* ActionListType::At(std::size_t index) {
    if (index >= actions_.size())
        return nullptr;
    auto it = actions_.begin();
    std::advance(it, std::ptrdiff_t(index));
    return &*it;
}

// Of several commands with the same name and category, the one registered last is found.
Action* ActionListType::FindCommand(std::string_view name, std::string_view category) {
    for (Action& a : actions_)
        if (SameName(a.name, name) && SameName(a.category, category))
            return &a;
    return nullptr;
}

int ActionListType::Dispatch(const CommandList& bindings, const KeyChord& chord,
                             std::string_view category) {
    return bindings.Dispatch(chord, category);
}

} // namespace velmora
