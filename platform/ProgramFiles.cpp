/*
 * Looks for a read-only file in a fixed order of folders and returns a path even when every probe
 * fails, so callers still have to handle a failed open.
 */
#include "platform/Platform.h"

#ifndef VELMORA_DATA_FROM_BIN
#define VELMORA_DATA_FROM_BIN "../share/velmora"
#endif

namespace velmora {

std::filesystem::path InstalledDataFolder(const std::filesystem::path& programFolder) {
    if (programFolder.empty())
        return {};
    // Purely textual: with the default macro, /usr/bin becomes /usr/share/velmora, and symbolic
    // links are not followed.
    return (programFolder / VELMORA_DATA_FROM_BIN).lexically_normal();
}

std::filesystem::path FindProgramFile(Platform& platform, const std::string& name) {
    // Passing ec keeps the probes from throwing; a folder that cannot be examined counts as not
    // having the file.
    std::error_code ec;
    const std::filesystem::path config = platform.ConfigFolder();
    if (!config.empty() && std::filesystem::exists(config / name, ec))
        return config / name;
    const std::filesystem::path program = platform.ProgramFolder();
    const std::filesystem::path data = InstalledDataFolder(program);
    if (!data.empty() && std::filesystem::exists(data / name, ec))
        return data / name;
    if (std::filesystem::exists(program / name, ec))
        return program / name;
    // Not there at all: name the installed place in an installation, else the build folder.
    if (!data.empty() && std::filesystem::is_directory(data, ec))
        return data / name;
    return program / name;
}

} // namespace velmora
