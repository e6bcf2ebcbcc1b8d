// Whole-file reads for the small readers (key bindings, preferences, lighting table, mesh
// imports): anything that is not a regular file is refused at once, never waited on.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/ReadOnlyFile.h"
#include "tests/support/TestSupport.h"

namespace velmora::test {
namespace {

TEST(ReadWholeFileTest, RefusesWhatIsNotASmallRegularFile) {
    TempDir dir;
    WriteBytes(dir / "five", {1, 2, 3, 4, 5});
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
#endif
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* name;
        uint64_t max;
        bool ok;
    };
    for (const Case& c : {Case{"five", 5, true}, Case{"five", 4, false}, Case{"pipe", 100, false},
                          Case{"folder", 100, false}, Case{"missing", 100, false}}) {
#ifdef _WIN32
        if (std::string(c.name) == "pipe")
            continue; // no named pipes among the files there
#endif
        std::vector<uint8_t> bytes{9};
        std::error_code why;
        EXPECT_EQ(ReadWholeFile(dir / c.name, c.max, bytes, &why), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        } else {
            EXPECT_TRUE(why) << c.name;
            EXPECT_EQ(bytes, std::vector<uint8_t>{9}) << "left untouched: " << c.name;
        }
    }
}

} // namespace
} // namespace velmora::test
