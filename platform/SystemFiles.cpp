/*
 * Implements one set of file calls twice, over the Windows runtime and over POSIX, and the
 * preprocessor picks a half. A descriptor comes from OpenForReading or CreateNewFile, is used by
 * StatusOf, ReadAt or WriteSome, and ends in CloseDescriptor. Failures of these calls are left in
 * errno, so LastSystemError must be called before anything else can change it. RenameReplacing
 * reports through its own argument instead.
 */
#include "platform/SystemFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // the C++ library may have set it already
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

#ifdef _WIN32

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
    // Widens character by character, which is right for the plain ASCII of mode strings: "rb"
    // becomes L"rb".
    const std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(file.c_str(), wide.c_str());
}

int OpenForReading(const std::filesystem::path& file) {
    return ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CreateNewFile(const std::filesystem::path& file) {
    // _O_EXCL makes the existence test and the creation one step. An existing name fails with
    // EEXIST, which lets a caller try another name.
    return ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

bool StatusOf(int fd, DescriptorStatus& status) {
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0)
        return false;
    status.regular = (st.st_mode & _S_IFMT) == _S_IFREG;
    status.directory = (st.st_mode & _S_IFMT) == _S_IFDIR;
    status.size = uint64_t(st.st_size);
    return true;
}

int64_t ReadAt(int fd, void* out, std::size_t count, uint64_t offset) {
    // Each descriptor has one reader, so seeking first is as good as a positioned read.
    if (::_lseeki64(fd, int64_t(offset), SEEK_SET) < 0)
        return -1;
    // The runtime takes an unsigned count but returns an int, so a request is cut to INT_MAX
    // bytes. Callers must expect fewer bytes than they asked for.
    return ::_read(fd, out, unsigned(std::min<std::size_t>(count, INT_MAX)));
}

int64_t WriteSome(int fd, const void* data, std::size_t count) {
    return ::_write(fd, data, unsigned(std::min<std::size_t>(count, INT_MAX)));
}

int CloseDescriptor(int fd) { return ::_close(fd); }

bool MayWrite(const std::filesystem::path& file) { return ::_waccess(file.c_str(), 2) == 0; }

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& reason) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so both paths must be on the
    // same one. The error comes from GetLastError, not errno, hence the system category below.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = std::error_code(int(::GetLastError()), std::system_category());
    return false;
}

std::filesystem::path ExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (n == 0)
            return {};
        // A name that does not fit returns the full buffer size, so only a smaller `n` proves it
        // complete. The buffer grows from 260 to 520, 1040 and so on until it does.
        if (n < name.size()) {
            name.resize(n);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2); // the name was cut short
    }
}

std::filesystem::path WindowsConfigFolder() {
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    // An empty value counts as unset; otherwise the result would be a path relative to the current
    // folder.
    if (!appData || !*appData)
        return {};
    return std::filesystem::path(appData) / "Velmora";
}

#else

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
    return std::fopen(file.c_str(), mode);
}

int OpenForReading(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from waiting on a pipe, O_CLOEXEC keeps the descriptor from
    // programs started later, and O_NOCTTY stops a terminal from becoming the controlling one.
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

int CreateNewFile(const std::filesystem::path& file) {
    // The process's umask narrows 0666, so with umask 022 a new file gets 0644.
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool StatusOf(int fd, DescriptorStatus& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    status.regular = S_ISREG(st.st_mode);
    status.directory = S_ISDIR(st.st_mode);
    status.size = uint64_t(st.st_size);
    return true;
}

int64_t ReadAt(int fd, void* out, std::size_t count, uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, out, count, off_t(offset));
        // EINTR means a signal came before any byte was transferred, so the same call can simply
        // be repeated.
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int64_t WriteSome(int fd, const void* data, std::size_t count) {
    for (;;) {
        const ssize_t done = ::write(fd, data, count);
        // A short count is returned as it is; the caller has to write the rest.
        if (done >= 0 || errno != EINTR)
            return done;
    }
}

int CloseDescriptor(int fd) { return ::close(fd); }

bool MayWrite(const std::filesystem::path& file) { return ::access(file.c_str(), W_OK) == 0; }

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& reason) {
    // std::filesystem::rename clears `reason` on success, so an old error in it cannot make the
    // result false.
    std::filesystem::rename(from, to, reason);
    return !reason;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    // This link is a Linux feature; where it cannot be read, the result is an empty path.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

#endif

} // namespace velmora
