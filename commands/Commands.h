#pragma once
// The editor's named commands: one data table in registration order, and the handlers that run
// them through a small interface each window implements. A command's target is found when it
// runs, so a command whose window, item or button does not exist simply does nothing.

#include <array>
#include <span>
#include <string_view>

#include "commands/ActionList.h"

namespace velmora {

enum class CommandKind : uint8_t {
    RunItem,         // what a click on the menu item does; nothing while it is disabled
    CallOperation,   // the operation behind a menu item, also while the item is disabled
    ClickButton,     // what a click on the button does, also while it is disabled
    PressModeButton, // sets the button down, then clicks it
    Toggle,          // inverts a toggle button without its action; a check box as if clicked
    Cycle,           // runs the option after the first one that is on
};

// What a target name stands for in its window.
enum class TargetKind : uint8_t { Item, Button, ModeButton };

struct TargetState {
    bool exists = false;
    bool visible = false;
    bool enabled = false;
    bool on = false; // checked item, button down
};

// The window side of the commands. Main window items are named by their menu path
// ("&File/&New", "&Options/&3D View/&Draw Backfaces"), skin editor items by their caption;
// buttons by their caption, mode buttons by their caption ("Vertex"). Every operation returns 1
// when something was done and 0 when the target is missing or did nothing.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual ShortcutItem* MenuItem(std::string_view item) = 0;
    virtual int RunItem(std::string_view item) = 0;
    virtual int CallOperation(std::string_view item) = 0;
    virtual int ClickButton(std::string_view button) = 0;
    virtual int PressModeButton(std::string_view button) = 0;
    virtual int Toggle(std::string_view button) = 0;
    virtual TargetState State(TargetKind kind, std::string_view target) = 0;
};

// The window that runs each category's commands: the main window runs "Main" and the
// uncategorised ones, the skin editor "Skin". Either may be absent.
struct CommandHosts {
    CommandHost* main = nullptr;
    CommandHost* skin = nullptr;
    CommandHost* For(std::string_view category) const;
};

struct CycleStep {
    TargetKind kind;
    std::string_view target;
};

struct CommandEntry {
    std::string_view name;
    std::string_view category;
    CommandKind kind;
    std::string_view target;          // empty for a cycle
    std::span<const CycleStep> steps; // a cycle's options, in order
};

inline constexpr std::size_t CommandCount = 154;
// Every command, in registration order.
std::span<const CommandEntry, CommandCount> CommandEntries();

// Runs one command through its window in `hosts`; 0 without a window.
int RunCommand(const CommandEntry& entry, const CommandHosts& hosts);

// Fills `table` with every command; the handlers reach their windows through `hosts` when
// they run, so a window may attach later. Menu items come from AttachMenuItems.
void RegisterCommands(ActionListType& table, const CommandHosts& hosts);
// Gives the commands of `category` the menu items of `host` (none without a host).
void AttachMenuItems(ActionListType& table, std::string_view category, CommandHost* host);
// Removes the shortcut of every command's menu item.
void ClearMenuShortcuts(ActionListType& table);

} // namespace velmora
