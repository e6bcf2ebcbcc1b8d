/*
 * Joins the command table, the live bindings and the windows that run commands, and connects them
 * with the menus and the keyboard file. The table is filled in the constructor, and each window
 * then attaches its menu items to it. A key press is turned into a chord and dispatched through
 * the live list.
 */
#include "ui/KeyBindings.h"

#include <system_error>

#include "platform/Platform.h"
#include "ui/KeyCodes.h"

namespace velmora {

TKeyBindings::TKeyBindings(Platform& platform) : platform_(platform) {
    RegisterCommands(table_, hosts_);
}

void TKeyBindings::AttachMainWindow(std::unique_ptr<CommandHost> host) {
    mainHost_ = std::move(host);
    hosts_.main = mainHost_.get();
    AttachMenuItems(table_, "Main", hosts_.main);
}

// Does nothing for the host already attached, which lets SkinKeyPress call it on every key. For a
// new one the shortcuts are cleared before its menu items are attached, then applied again.
void TKeyBindings::AttachSkinEditor(CommandHost* host) {
    if (hosts_.skin == host)
        return;
    ClearMenuShortcuts(table_);
    hosts_.skin = host;
    AttachMenuItems(table_, "Skin", host);
    live_.ApplyShortcuts();
}

std::string TKeyBindings::KeyFileName() const {
    const auto name = platform_.ReadString("KeyFile");
    return name && !name->empty() ? *name : std::string(DefaultKeyFile);
}

std::filesystem::path TKeyBindings::ReadPath(const std::string& name) const {
    return FindProgramFile(platform_, name);
}

std::filesystem::path TKeyBindings::WritePath() const {
    const std::filesystem::path config = platform_.ConfigFolder();
    return (config.empty() ? platform_.ProgramFolder() : config) / KeyFileName();
}

void TKeyBindings::LoadAtStart() {
    if (live_.Load(ReadPath(KeyFileName())))
        ShowLiveShortcuts();
}

bool TKeyBindings::SaveAtClose() {
    const std::filesystem::path path = WritePath();
    // Keeps create_directories from throwing on a file system error; the outcome is judged by Save
    // below.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    if (live_.Save(path))
        return true;
    platform_.ShowMessage("Error", "Could not write file: " + path.string());
    return false;
}

void TKeyBindings::ShowLiveShortcuts() {
    ClearMenuShortcuts(table_);
    live_.ApplyShortcuts();
}

int TKeyBindings::KeyPress(int qtKey, Qt::KeyboardModifiers modifiers, std::string_view category) {
    return live_.Dispatch(KeyChordOf(qtKey, modifiers), category);
}

int TKeyBindings::SkinKeyPress(int qtKey, Qt::KeyboardModifiers modifiers,
                               CommandHost& skinEditor) {
    AttachSkinEditor(&skinEditor);
    return KeyPress(qtKey, modifiers, "Skin");
}

} // namespace velmora
