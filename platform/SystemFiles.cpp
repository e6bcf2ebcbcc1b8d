#include "platform/SystemFiles.h"

#include <cerrno>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {
std::error_code LastErrno() {
    return {errno, std::generic_category()};
}
} // namespace

#ifdef _WIN32

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
    std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(file.c_str(), wide.c_str());
}

bool CreateNewFile(const std::filesystem::path& file, std::error_code& reason) {
    const int fd =
        ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        reason = LastErrno();
        return false;
    }
    ::_close(fd);
    return true;
}

bool MayWrite(const std::filesystem::path& file) {
    return ::_waccess(file.c_str(), 2) == 0;
}

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& reason) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = std::error_code(int(::GetLastError()), std::system_category());
    return false;
}

std::filesystem::path ExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2); // the name was cut short
    }
}

std::filesystem::path WindowsConfigFolder() {
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    if (!appData || !*appData) return {};
    return std::filesystem::path(appData) / "Velmora";
}

#else

std::FILE* OpenFile(const std::filesystem::path& file, const char* mode) {
    return std::fopen(file.c_str(), mode);
}

bool CreateNewFile(const std::filesystem::path& file, std::error_code& reason) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = LastErrno();
        return false;
    }
    ::close(fd);
    return true;
}

bool MayWrite(const std::filesystem::path& file) {
    return ::access(file.c_str(), W_OK) == 0;
}

bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::error_code& reason) {
    std::filesystem::rename(from, to, reason);
    return !reason;
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

#endif

} // namespace velmora
