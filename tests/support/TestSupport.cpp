#include "tests/support/TestSupport.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velmora::test {

std::filesystem::path SharedFixtures() {
    const std::filesystem::path p =
        std::filesystem::path(VELMORA_SOURCE_DIR).parent_path() / "shared" / "fixtures";
    // With an error code a missing folder yields false instead of an exception; the empty path
    // returned then is what the fixture macro tests for.
    std::error_code ec;
    return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path();
}

std::filesystem::path OwnFixtures() {
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "tests" / "fixtures";
}

std::filesystem::path BinFolder() { return VELMORA_BIN_DIR; }

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() /
                ("velmora-test-" + std::to_string(rd()) + std::to_string(rd()));
        // create_directory returns false if the name already exists, so the loop tries another and
        // does not share a folder.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Rights come back before removal, since a test may have taken them away and a locked folder
    // could not be emptied. Each folder is unlocked before the iterator descends into it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {
#ifdef _WIN32
FILE* OpenPipe(const std::string& command) { return _popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) { return _pclose(pipe); }
#else
FILE* OpenPipe(const std::string& command) { return popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) {
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code; a command ended by a signal has no code and
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif
} // namespace

// Error output is captured too, though in a pipeline only that of the last command. If the pipe
// cannot be opened, the result is -1 and output is left untouched.
int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = OpenPipe(command + " 2>&1");
    if (!pipe)
        return -1;
    std::array<char, 4096> buf{};
    std::string text;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        text.append(buf.data(), n);
    const int status = ClosePipe(pipe);
    if (output)
        *output = text;
    return status;
}

#ifdef _WIN32

// A Windows build runs its tests under cmd.exe, where the POSIX tools the commands name are
// absent: no test runs commands there, and none drops rights.
bool HaveTool(const std::string&) { return false; }

bool RunUnprivileged(const std::function<void()>& body) {
    body();
    return true;
}

#else

bool HaveTool(const std::string& name) {
    return RunCommand("command -v " + name + " >/dev/null") == 0;
}

bool RunUnprivileged(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return true;
    }
    constexpr uid_t nobody = 65534;
    // Text still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // The group has to go first: once the user is no longer root, setgid would be refused.
        // Exit code 77 tells the parent that the rights were not dropped.
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(77);
        body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and destructors copied from the parent, and also the stdio
        // flush, hence the explicit one above.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return false;
    // Assertions failing in the child are not recorded in this process, so its exit status carries
    // them over; death by a signal counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the unprivileged part of the test failed (its messages are above)";
    return true;
}

#endif

} // namespace velmora::test
