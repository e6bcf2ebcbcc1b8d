// What saving over an existing project keeps: the link it was opened through, its
// permissions, and a read-only file untouched.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/mount.h>
#endif

#include "formats/Aqm.h"
#include "formats/FileReport.h"
#include "formats/Mdl.h"
#include "platform/ScriptedPlatform.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::MakeModel;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Saves models over files that already exist and checks what is left on disk after a success and
// after a failure. Each test seeds a scratch folder with a few marker bytes, tightens permissions
// or mounts a small file system, saves, then compares the bytes or counts the folder's entries to
// find stray temporary files. The order matters: the seed must be written before the place is
// locked or filled. Where the machine cannot drop root's rights or mount a tmpfs, the checks that
// need it are skipped.
TEST(AqmSave, ThroughALinkUpdatesTheLinkedFileAndKeepsItsPermissions) {
    VELMORA_POSIX_ONLY("symbolic links and permission bits");
    TempDir dir;
    fs::create_directory(dir / "real");
    const auto target = dir / "real" / "model.aqm";
    WriteBytes(target, {1, 2, 3});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // A relative link target is resolved from the link's own folder, so this leads to
    // real/model.aqm inside the scratch folder.
    fs::create_symlink(fs::path("real") / "model.aqm", dir / "link.aqm");

    auto m = MakeModel({});
    ASSERT_TRUE(WriteAqm(*m, dir / "link.aqm"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.aqm")) << "the link must stay a link";
    // The three seed bytes must have given way to a whole model, which shows that the save went
    // through the link.
    EXPECT_EQ(int64_t(ReadBytes(target).size()), AqmFileSize(*m));
    // A save by temporary file and rename would leave the new file's default mode here unless the
    // old one is carried over.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1)
        << "no temporary file is left beside the target";
}

TEST(AqmSave, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    // Writable folder, read-only file: only the file's own bits can stop the save.
    fs::permissions(dir.path(), fs::perms::all);
    const auto file = dir / "locked.aqm";
    WriteBytes(file, {7, 7, 7});
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The expectation runs inside the callback, so when the callback could not run nothing has
    // been tested and the test must skip, not pass.
    const bool ran = test::RunUnprivileged([&] {
        auto m = MakeModel({});
        EXPECT_FALSE(WriteAqm(*m, file));
    });
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>({7, 7, 7}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// A save that fails says why, and the file it would have replaced stays as it was.
#ifdef _WIN32
// Nothing to mount: the cases that need a small disk skip.
#define MS_RDONLY 1
struct Mount {
    // Takes the same arguments as the mounting version but reports failure at once, so callers
    // need no platform checks of their own.
    explicit Mount(const fs::path& at, const char*, unsigned long = 0)
        : path(at), ok(false), error(ENOSYS) {}
    fs::path path;
    bool ok;
    int error;
};
#else
// A tmpfs that lasts as long as the object. Mounting needs privileges, so a failure is kept in ok
// and error for the test to act on. Declare it after the TempDir, so that it is unmounted before
// the folder's destructor runs.
struct Mount {
    explicit Mount(const fs::path& at, const char* options, unsigned long flags = 0)
        : path(at), ok(::mount("tmpfs", at.c_str(), "tmpfs", flags, options) == 0),
          error(ok ? 0 : errno) {}
    ~Mount() {
        if (ok)
            ::umount(path.c_str());
    }
    fs::path path;
    // The fields are initialised in declared order: ok performs the mount and error then reads
    // errno, so error must stay below ok.
    bool ok;
    int error;
};
#endif

TEST(SaveReasons, AFullDiskIsNamedAndTheOldFileKept) {
    TempDir dir;
    fs::create_directory(dir / "disk");
    const Mount disk(dir / "disk", "size=64k");
    if (!disk.ok)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(disk.error)
                     << "): the full-disk case needs one";
    const auto file = dir / "disk" / "model.aqm";
    WriteBytes(file, {5, 5, 5});
    // More than the disk holds, in either format.
    auto m = MakeModel({.frames = 40, .verts = 1000});
    // 40 frames of 1000 vertices are 40,000 records; even at two bytes each that is 80,000 bytes
    // against the 65,536 of the disk.
    const FileResult aqm = WriteAqm(*m, file);
    EXPECT_FALSE(aqm.ok);
    EXPECT_EQ(aqm.reason, "No space left on device");
    EXPECT_EQ(WithReason("Could not save file: " + file.string(), aqm),
              "Could not save file: " + file.string() + "\nNo space left on device");
    EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>({5, 5, 5}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "disk"), {}), 1)
        << "the partial temporary file is removed";
    // A writer with a message of its own carries the reason on its second line.
    ScriptedPlatform platform;
    EXPECT_FALSE(ShowFileResult(WriteMdlFile(*m, dir / "disk" / "m.mdl", {}), platform));
    // Comparing the whole vector also proves that the user sees one message and not two.
    EXPECT_EQ(platform.Messages(), std::vector<std::string>{"Could not write file: " +
                                                            (dir / "disk" / "m.mdl").string() +
                                                            "\nNo space left on device"});
}

TEST(SaveReasons, AReadOnlyFolderIsNamed) {
    VELMORA_POSIX_ONLY("a folder's permission bits do not stop writes");
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(dir / "locked");
    const auto file = dir / "locked" / "model.aqm";
    WriteBytes(file, {6, 6});
    // Read and enter without write (0555): existing files can still be opened, but no new entry
    // can be made in the folder.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    auto m = MakeModel({});
    const bool ran = test::RunUnprivileged(
        [&] { EXPECT_EQ(WriteAqm(*m, dir / "locked" / "new.aqm").reason, "Permission denied"); });
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    // A file system mounted read-only says so, where one can be mounted.
    fs::create_directory(dir / "ro");
    // A failed mount leaves out just this check instead of skipping, since the permission check
    // above has already run.
    const Mount ro(dir / "ro", "size=64k", MS_RDONLY);
    if (ro.ok) {
        EXPECT_EQ(WriteAqm(*m, dir / "ro" / "model.aqm").reason, "Read-only file system");
    }
    EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>({6, 6}));
}

} // namespace
} // namespace velmora
