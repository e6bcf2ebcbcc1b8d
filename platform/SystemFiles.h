#pragma once
// The few file and folder calls that differ between POSIX systems and Windows, so that the
// rest of the logic is written once against std::filesystem and these. Every file is binary:
// no system translates line ends behind our back.

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace velmora {

// std::fopen for any path the system can name (on Windows through the wide-character API,
// so names outside the ANSI code page work). `mode` is fopen's, "b" included.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

// Creates `file`, which must not exist yet, empty and closed. False (with `reason`) when it
// exists or cannot be created.
bool CreateNewFile(const std::filesystem::path& file, std::error_code& reason);

// Whether this user may write the existing file `file`.
bool MayWrite(const std::filesystem::path& file);

// Moves `from` over `to` in one step, replacing `to` when it exists.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& reason);

// The folder of the running executable; empty when the system cannot tell.
std::filesystem::path ExecutableFolder();

#ifdef _WIN32
// %APPDATA%\Velmora: where a Windows user's settings live; empty when APPDATA is unset.
std::filesystem::path WindowsConfigFolder();
#endif

} // namespace velmora
