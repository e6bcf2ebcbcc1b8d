#pragma once
// Helpers shared by the test programs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::test {

// ../shared/fixtures beside the project, or empty when it is absent.
std::filesystem::path SharedFixtures();
// A third-party fixture file; skips the calling test when the folder or the file is missing.
#define VELMORA_SHARED_FIXTURE(var, relative)                                                      \
    const std::filesystem::path var = ::velmora::test::SharedFixtures() / (relative);              \
    if (::velmora::test::SharedFixtures().empty() || !std::filesystem::exists(var))                \
    GTEST_SKIP() << "shared fixture not available: " << (relative)

// For a test of POSIX behaviour Windows does not have (symbolic links without privileges,
// folders that permission bits keep from being written).
#ifdef _WIN32
#define VELMORA_POSIX_ONLY(why) GTEST_SKIP() << "not on Windows: " << (why)
#else
#define VELMORA_POSIX_ONLY(why) static_cast<void>(0)
#endif

// tests/fixtures in the source tree (small files this project made).
std::filesystem::path OwnFixtures();
// build/bin: the executables and the files installed beside them.
std::filesystem::path BinFolder();

// A fresh, empty folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

// A path in single quotes, for a shell command line.
inline std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
// The command line that runs the built velmora-cli with `args`.
inline std::string CliCommand(const std::string& args) {
    return Quoted(BinFolder() / "velmora-cli") + " " + args;
}

// Runs a shell command, returning its exit status and capturing standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);
bool HaveTool(const std::string& name);

// Permission bits do not stop root. Run as root, this runs `body` in a child process with the
// rights of the unprivileged user "nobody" and reports its assertions as the test's; otherwise
// it simply calls `body`. Returns false when the rights could not be dropped (skip the test).
// Files `body` must reach need to be readable (or writable) by that user.
bool RunUnprivileged(const std::function<void()>& body);

} // namespace velmora::test
