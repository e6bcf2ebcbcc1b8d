/*
 * Lets a test prepare the targets that commands look at and then read back what they did. Add
 * fills the states map and State answers from it, while ClickButton and PressModeButton go on to
 * Choose, which turns one member of a group on and the rest off. Actions append a verb and a name
 * to calls in the order they arrive; State and MenuItem leave no entry there.
 */
#pragma once
// A window for the commands to run in: items and buttons by name with their states, every call
// recorded. Tool buttons and mode buttons behave as groups, one down at a time.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/Commands.h"

namespace velmora::test {

struct FakeItem : ShortcutItem {
    std::optional<KeyChord> shortcut;
    void SetShortcut(const KeyChord& c) override { shortcut = c; }
    void ClearShortcut() override { shortcut.reset(); }
};

class FakeHost : public CommandHost {
public:
    std::vector<std::string> calls;
    std::map<std::string, TargetState> states; // missing names do not exist
    std::set<std::string> toolGroup, modeGroup;
    std::map<std::string, std::unique_ptr<FakeItem>> items;

    void Add(const std::string& name, bool on = false, bool enabled = true, bool visible = true) {
        states[name] = TargetState{true, visible, enabled, on};
    }
    // Creates the item on the first request and returns the same object afterwards, so a test may
    // ask before or after the commands attach to it. The map owns the item, so the pointer lasts
    // as long as the host.
    FakeItem* Item(const std::string& name) {
        auto& p = items[name];
        if (!p)
            p = std::make_unique<FakeItem>();
        return p.get();
    }
    // states.at throws for a name without an entry, so the members need Add or an earlier Choose
    // first.
    std::string Down(const std::set<std::string>& group) const {
        for (const std::string& n : group)
            if (states.at(n).on)
                return n;
        return "";
    }

    ShortcutItem* MenuItem(std::string_view item) override { return Item(std::string(item)); }
    int RunItem(std::string_view item) override {
        calls.push_back("run " + std::string(item));
        auto it = states.find(std::string(item));
        return it != states.end() && it->second.enabled ? 1 : 0;
    }
    int CallOperation(std::string_view item) override {
        calls.push_back("call " + std::string(item));
        return 1;
    }
    int ClickButton(std::string_view button) override {
        calls.push_back("click " + std::string(button));
        Choose(toolGroup, std::string(button));
        return 1;
    }
    int PressModeButton(std::string_view button) override {
        calls.push_back("press " + std::string(button));
        Choose(modeGroup, std::string(button));
        return 1;
    }
    int Toggle(std::string_view button) override {
        calls.push_back("toggle " + std::string(button));
        return 1;
    }
    TargetState State(TargetKind, std::string_view target) override {
        auto it = states.find(std::string(target));
        return it == states.end() ? TargetState{} : it->second;
    }

private:
    void Choose(const std::set<std::string>& group, const std::string& name) {
        // A button outside the group is still recorded by the caller but changes no state.
        if (!group.count(name))
            return;
        for (const std::string& n : group)
            states[n].on = n == name;
    }
};

} // namespace velmora::test
