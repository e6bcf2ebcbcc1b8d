#pragma once
// The editor's key bindings for the whole run: the command table, the live list of bindings
// shown on the menus, and the windows that run the commands. Read at start, written at close,
// edited through the Keyboard page.
//
// The skin editor joins in two calls: AttachSkinEditor(host) when it is built (its menu items
// then show their bindings), and SkinKeyPress(key, modifiers, host) for every key press it
// receives. Its host is a TWidgetCommandHost over its menu items (named by caption) and
// buttons, overriding ClickButton for "Unused Space:".

#include <filesystem>
#include <memory>
#include <string>

#include <Qt>

#include "commands/CommandList.h"
#include "commands/Commands.h"

namespace velmora {

class Platform;

class TKeyBindings {
public:
    static constexpr const char* DefaultKeyFile = "MDL.KEY";

    explicit TKeyBindings(Platform& platform);
    TKeyBindings(const TKeyBindings&) = delete;
    TKeyBindings& operator=(const TKeyBindings&) = delete;

    ActionListType& Table() { return table_; }
    CommandList& Live() { return live_; }

    // The window running "Main" (and the uncategorised commands), owned from here on.
    void AttachMainWindow(std::unique_ptr<CommandHost> host);
    // The skin editor, or none; the live bindings are shown on its items at once.
    void AttachSkinEditor(CommandHost* host);

    // The keyboard file's name ("KeyFile", default "MDL.KEY"), where it is read from (the
    // configuration folder, else beside the executable) and where it is written.
    std::string KeyFileName() const;
    std::filesystem::path ReadPath(const std::string& name) const;
    std::filesystem::path WritePath() const;

    // Start: the bindings of the keyboard file, shown on the menus. No file: none.
    void LoadAtStart();
    // Close: the live bindings into the configuration folder; a failure is reported.
    bool SaveAtClose();
    // Every menu item loses its shortcut, then the live bindings are shown again.
    void ShowLiveShortcuts();

    // A key press in the main window (no edit field focused) or the skin editor; the result
    // of the command run, 0 when no command is bound.
    int KeyPress(int qtKey, Qt::KeyboardModifiers modifiers, std::string_view category);
    int SkinKeyPress(int qtKey, Qt::KeyboardModifiers modifiers, CommandHost& skinEditor);

private:
    Platform& platform_;
    CommandHosts hosts_;
    ActionListType table_;
    CommandList live_{table_};
    std::unique_ptr<CommandHost> mainHost_;
};

} // namespace velmora
