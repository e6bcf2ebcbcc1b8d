// What saving over an existing project keeps: the link it was opened through, its
// permissions, and a read-only file untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/Aqm.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::MakeModel;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(AqmSave, ThroughALinkUpdatesTheLinkedFileAndKeepsItsPermissions) {
    VELMORA_POSIX_ONLY("symbolic links and permission bits");
    TempDir dir;
    fs::create_directory(dir / "real");
    const auto target = dir / "real" / "model.aqm";
    WriteBytes(target, {1, 2, 3});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(fs::path("real") / "model.aqm", dir / "link.aqm");

    auto m = MakeModel({});
    ASSERT_TRUE(WriteAqm(*m, dir / "link.aqm"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.aqm")) << "the link must stay a link";
    EXPECT_EQ(int64_t(ReadBytes(target).size()), AqmFileSize(*m));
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
    const bool ran = test::RunUnprivileged([&] {
        auto m = MakeModel({});
        EXPECT_FALSE(WriteAqm(*m, file));
    });
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>({7, 7, 7}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

} // namespace
} // namespace velmora
