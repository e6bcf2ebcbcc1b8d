#pragma once
// The per-user configuration folder, the same for the editor and velmora-cli: the files one
// writes (the lighting table, key bindings) and the palette a user installs are found by both.

#include <filesystem>

namespace velmora {

// $XDG_CONFIG_HOME/Velmora/Velmora, or ~/.config/Velmora/Velmora when that variable is unset
// or empty; empty when no home folder is known. On Windows %APPDATA%\Velmora. Nothing is
// created.
std::filesystem::path UserConfigFolder();

} // namespace velmora
