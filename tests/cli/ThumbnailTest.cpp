// velmora-cli thumbnail: what a file manager gets back, and the failures it must tell apart.

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::RunCommand;

// Runs the thumbnail command and checks the picture's header or, for a failure, the exit status,
// the message and the absence of a picture. SetUp finds the tool beside the test executable before
// each test, Run puts the subcommand in front of the arguments, and each test gets its own scratch
// folder. Be32 reads header fields out of the PNG bytes.
class CliThumbnail : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test's body from running.
    void SetUp() override {
        cli = BinFolder() / "velmora-cli";
        if (!std::filesystem::exists(cli))
            GTEST_SKIP() << "velmora-cli is not built";
    }
    int Run(const std::string& args, std::string* output = nullptr) {
        return RunCommand(cli.string() + " thumbnail " + args, output);
    }
    // PNG stores numbers with the highest byte first. Each byte is widened before the shift, since
    // a shift by 24 could reach the sign bit of an int. The vector must hold four bytes from `at`
    // on.
    static uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
               uint32_t(b[at + 3]);
    }
    std::filesystem::path cli;
    test::TempDir dir;
};

TEST_F(CliThumbnail, WritesASquareTrueColourPngWithAlpha) {
    const auto out = dir / "t.png";
    ASSERT_EQ(Run((BinFolder() / "sample.aqm").string() + " " + out.string() + " --size 48"), 0);
    const std::vector<uint8_t> png = test::ReadBytes(out);
    // The signature takes 8 bytes and the header chunk 25, so the fixed offsets read below all lie
    // within the first 33.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(Be32(png, 16), 48u);
    EXPECT_EQ(Be32(png, 20), 48u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6) << "RGBA";
}

TEST_F(CliThumbnail, FailuresLeaveNoPictureAndSayWhy) {
    test::WriteBytes(dir / "bad.md2", {'n', 'o', 'p', 'e'});
    const std::string sample = (BinFolder() / "sample.aqm").string();
    const struct {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {sample + " OUT --size 4", 2, "--size must be between 8 and 1024"},
        {sample + " OUT --size 2000", 2, "--size"},
        {(dir / "missing.md2").string() + " OUT", 1, "missing.md2"},
        {(dir / "bad.md2").string() + " OUT", 1, "Error Loading file"},
        {sample + " " + (dir / "no" / "such" / "folder.png").string(), 1, "Could not write"},
    };
    for (const auto& c : cases) {
        std::string args = c.args;
        // OUT stands for the shared output path. The last case has none, as it names a target in a
        // folder that does not exist.
        if (const auto at = args.find("OUT"); at != std::string::npos)
            args.replace(at, 3, (dir / "out.png").string());
        std::string said;
        EXPECT_EQ(Run(args, &said), c.status) << args;
        EXPECT_NE(said.find(c.says), std::string::npos) << args << ": " << said;
        // Checked after each case, since a picture left by one would still be there for the next.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << args;
    }
}

TEST_F(CliThumbnail, AModelWithoutTrianglesIsRefused) {
    VELMORA_SHARED_FIXTURE(file, "md2/cube_handmade.md2");
    std::string said;
    EXPECT_EQ(Run(file.string() + " " + (dir / "out.png").string(), &said), 1);
    EXPECT_NE(said.find("no triangles"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

} // namespace
} // namespace velmora
