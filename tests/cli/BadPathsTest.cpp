// Paths that are no model or image file at all, given to velmora-cli: each ends at once with
// exit status 1 and the reason in the system's words, and none waits on a pipe or a loop.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::RunCommand;
using test::TempDir;

const auto Quote = test::Quoted;

struct Kind {
    const char* extension;
    const char* command; // reads the file named last
};

struct BadPath {
    const char* name;
    // Makes the path; returns false when it cannot be made here.
    bool (*make)(const std::filesystem::path& path);
    const char* reason; // for every kind of file
    bool unprivileged = false;
};

bool MakeFifo(const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }
bool MakeFolder(const std::filesystem::path& p) { return std::filesystem::create_directory(p); }
bool MakeNothing(const std::filesystem::path&) { return true; }
bool MakeUnreadable(const std::filesystem::path& p) {
    test::WriteBytes(p, {'I', 'D', 'P', '2'});
    return ::chmod(p.c_str(), 0) == 0;
}
bool MakeEmpty(const std::filesystem::path& p) {
    test::WriteBytes(p, {});
    return true;
}
bool MakeLoop(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::create_symlink(p.filename().string() + ".other", p, ec);
    std::filesystem::create_symlink(p.filename(), p.string() + ".other", ec);
    return !ec;
}

TEST(BadPaths, EveryReaderEndsAtOnceWithTheReason) {
    const Kind kinds[] = {
        {".aqm", "info"},
        {".md2", "info"},
        {".mdl", "info"},
        {".pcx", "palette"},
    };
    const BadPath paths[] = {
        {"fifo", &MakeFifo, "Not a regular file"},
        {"folder", &MakeFolder, "Is a directory"},
        {"missing", &MakeNothing, "No such file or directory"},
        {"unreadable", &MakeUnreadable, "Permission denied", true},
        {"empty", &MakeEmpty, nullptr},
        {"loop", &MakeLoop, "Too many levels of symbolic links"},
    };
    // A 0-byte file opens: it is refused as what it is not.
    auto emptyMessage = [](const std::string& extension) -> std::string {
        if (extension == ".md2")
            return "Error: Error, not an MD2 File";
        if (extension == ".mdl")
            return "Error: Error, not an MDL File";
        if (extension == ".pcx")
            return "Not an 8-bit PCX file or a 768-byte palette";
        return "Failed check: the file ends early";
    };

    TempDir dir;
    // The unprivileged run must reach the folder, only not the file.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const bool root = ::geteuid() == 0;
    const bool canDrop = !root || test::HaveTool("setpriv");
    for (const Kind& kind : kinds) {
        for (const BadPath& bad : paths) {
            const std::string label = std::string(bad.name) + kind.extension;
            SCOPED_TRACE(label);
            if (bad.unprivileged && !canDrop)
                continue;
            const auto path = dir / label;
            ASSERT_TRUE(bad.make(path));
            std::string command = "timeout 10 ";
            if (bad.unprivileged && root)
                command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
            command += Quote(BinFolder() / "velmora-cli") + " " + kind.command + " " + Quote(path) +
                       (kind.command == std::string("palette") ? " " + Quote(dir / "out.pal")
                                                               : std::string());
            std::string out;
            EXPECT_EQ(RunCommand(command, &out), 1) << out; // 124 would be a hang
            const std::string expected = bad.reason ? bad.reason : emptyMessage(kind.extension);
            EXPECT_NE(out.find(expected), std::string::npos) << out;
            if (bad.reason) { // a file that cannot be opened is no bad model
                EXPECT_EQ(out.find(", not an"), std::string::npos) << out;
            }
        }
    }
}

} // namespace
} // namespace velmora
