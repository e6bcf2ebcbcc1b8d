#include "platform/ConfigFolder.h"

#include <cstdlib>

#ifdef _WIN32
#include "platform/SystemFiles.h"
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace velmora {

#ifdef _WIN32

std::filesystem::path UserConfigFolder() { return WindowsConfigFolder(); }

#else

namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    return {};
}

} // namespace

std::filesystem::path UserConfigFolder() {
    // The organisation and the application are both "Velmora".
    std::filesystem::path base;
    // As the editor's toolkit takes it: any value that is set, relative ones included.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = xdg;
    else if (const auto home = HomeFolder(); !home.empty())
        base = home / ".config";
    else
        return {};
    return (base / "Velmora" / "Velmora").lexically_normal();
}

#endif

} // namespace velmora
