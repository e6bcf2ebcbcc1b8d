#pragma once
// The few file and folder calls that differ between POSIX systems and Windows, so that the
// rest of the logic is written once against std::filesystem and these. Descriptors are the C
// runtime's on both; every file is binary: no system translates line ends behind our back.
// Failures set errno, which LastSystemError() turns into a reason.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace velmora {

// The reason errno holds for the last failed call below.
std::error_code LastSystemError();

// std::fopen for any path the system can name (on Windows through the wide-character API,
// so names outside the ANSI code page work). `mode` is fopen's, "b" included.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

// A descriptor for reading, or -1. It never waits: a pipe without a writer opens at once.
int OpenForReading(const std::filesystem::path& file);
// Creates `file`, which must not exist yet, and opens it for writing; -1 when it exists or
// cannot be created.
int CreateNewFile(const std::filesystem::path& file);

struct DescriptorStatus {
    bool regular = false, directory = false;
    uint64_t size = 0;
};
// What the open descriptor names; false when the system cannot tell.
bool StatusOf(int fd, DescriptorStatus& status);

// Up to `count` bytes at `offset` (the descriptor's position is not used); 0 at the end, -1 on
// failure.
int64_t ReadAt(int fd, void* out, std::size_t count, uint64_t offset);
// Writes up to `count` bytes; the number written, or -1 on failure.
int64_t WriteSome(int fd, const void* data, std::size_t count);
// 0 when the descriptor closed cleanly (everything written reached the file system).
int CloseDescriptor(int fd);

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
