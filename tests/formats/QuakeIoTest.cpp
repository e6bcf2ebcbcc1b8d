/*
 * Checks the file-saving and byte-reading helpers, the former on real files in a temporary folder.
 * The save tests share one pattern: write a file, try to replace it, then compare its bytes and
 * count the folder's entries, where a count of 1 shows that no temporary file was left behind.
 */
#include "formats/QuakeIo.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/TestSupport.h"

using namespace velmora;
namespace fs = std::filesystem;
using velmora::test::ReadBytes;
using velmora::test::TempDir;
using velmora::test::WriteBytes;

TEST(QuakeIo, ReplacingKeepsLinksAndPermissionsAndLeavesNoTemporaryFile) {
    VELMORA_POSIX_ONLY("symbolic links and permission bits");
    TempDir dir;
    fs::create_directories(dir / "real");
    const auto target = dir / "real/model.md2";
    WriteBytes(target, {1});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(target, dir / "link.md2");
    ASSERT_TRUE(WriteFileReplacing(dir / "link.md2", std::vector<uint8_t>{4, 5, 6}));
    EXPECT_TRUE(fs::is_symlink(dir / "link.md2"));
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 1);
}

TEST(QuakeIo, ReadOnlyFileIsNotReplaced) {
    TempDir dir;
    // The folder itself is open to everyone, so the refusal has to come from the file's own
    // permission bits and not from a folder the unprivileged run cannot write to.
    fs::permissions(dir.path(), fs::perms::all);
    const auto file = dir / "locked.mdl";
    WriteBytes(file, {7, 7});
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool ran = velmora::test::RunUnprivileged([&] {
        EXPECT_FALSE(WriteFileReplacing(file, std::vector<uint8_t>{1, 2, 3}));
    });
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    EXPECT_EQ(ReadBytes(file), (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(QuakeIo, ReaderStopsAtTheEnd) {
    const uint8_t bytes[6] = {1, 0, 0, 0, 0xFF, 0xFF};
    quake::ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.I32(), 1);
    EXPECT_EQ(r.I16(), -1);
    // 4 + 2 bytes have used up all six, so even one more is too many. Seek(7) is past the end too,
    // and after Seek(2) four bytes remain, one fewer than Skip(5) asks for.
    EXPECT_THROW(r.U8(), quake::Truncated);
    EXPECT_THROW(r.Seek(7), quake::Truncated);
    r.Seek(2);
    EXPECT_THROW(r.Skip(5), quake::Truncated);
}

// A streamed save writes the pieces in order; one whose encoder throws keeps the old file, leaves
// no temporary file and passes the exception on.
TEST(QuakeIo, StreamedSaveKeepsTheOldFileWhenTheEncoderThrows) {
    TempDir dir;
    const auto target = dir / "model.mdl";
    std::error_code reason;
    ASSERT_TRUE(quake::WriteStreamed(
        target,
        [](quake::ByteSink& sink) {
            const uint8_t a[] = {1, 2}, b[] = {3};
            sink.Put(a, 2);
            sink.Put(b, 1);
        },
        reason));
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_THROW(quake::WriteStreamed(
                     target,
                     [](quake::ByteSink& sink) {
                         // A byte has already gone to the sink when the exception comes, so the
                         // failure falls in the middle of a save and the old file must still hold
                         // 1, 2, 3.
                         const uint8_t c[] = {9};
                         sink.Put(c, 1);
                         throw std::runtime_error("out of memory");
                     },
                     reason),
                 std::runtime_error);
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}
