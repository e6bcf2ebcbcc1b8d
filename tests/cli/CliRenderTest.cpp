// velmora-cli render and render-anim, run as a user would.

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::ReadBytes;
using test::RunCommand;
using test::TempDir;

class CliRender : public ::testing::Test {
protected:
    void SetUp() override {
        cli = BinFolder() / "velmora-cli";
        sample = BinFolder() / "sample.aqm";
        // A skip raised in SetUp keeps the test body from running, so the tests below can rely on
        // both files.
        if (!std::filesystem::exists(cli) || !std::filesystem::exists(sample))
            GTEST_SKIP() << "velmora-cli or the sample model is not built";
        // A grey palette of our own, so the test needs no installed palette file.
        std::vector<uint8_t> palette(768);
        // Three bytes make a colour, so entry n becomes (n, n, n): bytes 300 to 302 all hold 100.
        for (std::size_t i = 0; i < 768; ++i)
            palette[i] = uint8_t(i / 3);
        test::WriteBytes(dir / "grey.pal", palette);
    }
    // Every command gets the grey palette, and its error text is thrown away, so callers judge by
    // the exit status and the files written.
    int Run(const std::string& args) {
        return RunCommand(cli.string() + " " + args + " --palette " + (dir / "grey.pal").string() +
                          " 2>/dev/null");
    }
    // BMP header numbers have the low byte first: 44 00 00 00 in hex is 68. Each byte is widened
    // before its shift so that a high top byte does not run into the sign of an int.
    static uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    }
    // PNG stores its numbers with the high byte first.
    static uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at) {
        return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
               uint32_t(b[at + 3]);
    }
    std::filesystem::path cli, sample;
    TempDir dir;
};

TEST_F(CliRender, EveryPaneAndModeWritesAnImageThatShowsTheModel) {
    const std::string model = sample.string();
    for (const char* args : {"--pane xy", "--pane yz", "--pane xz", "--mode wireframe",
                             "--mode flat", "--mode gouraud", "--mode textured",
                             "--mode textured-gouraud --grid --origin --ticks --normals all"}) {
        const auto out = dir / "out.bmp";
        ASSERT_EQ(Run("render " + model + " " + out.string() + " --size 66x50 " + args), 0) << args;
        const std::vector<uint8_t> bmp = ReadBytes(out);
        // The 1078 bytes before the pixels are 14 of file header, 40 of info header and 256
        // palette entries of 4. Rows are padded to a multiple of four, so 66 pixels take 68 bytes.
        // The size is asserted because the loop below indexes the data unchecked.
        ASSERT_EQ(bmp.size(), 1078u + 68u * 50u) << args;
        EXPECT_EQ(Le32(bmp, 18), 68u); // the pitch
        EXPECT_EQ(Le32(bmp, 22), 50u);
        // Inside the border, something besides the background (8) was drawn.
        int drawn = 0;
        // The loops leave out the outermost pixels and, by stopping at the asked width of 66, the
        // two padding bytes of each row.
        for (std::size_t row = 1; row + 1 < 50; ++row)
            for (std::size_t x = 1; x + 1 < 66; ++x)
                drawn += bmp[1078 + row * 68 + x] != 8;
        EXPECT_GT(drawn, 20) << args;
    }
}

TEST_F(CliRender, PngOutput) {
    const auto out = dir / "out.png";
    ASSERT_EQ(
        Run("render " + sample.string() + " " + out.string() + " --png --size 30x20 --mode flat"),
        0);
    const std::vector<uint8_t> png = ReadBytes(out);
    // The signature takes 8 bytes and the header chunk 25, so everything read below lies within
    // the first 33.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(Be32(png, 16), 30u);
    EXPECT_EQ(Be32(png, 20), 20u);
    EXPECT_EQ(png[25], 3); // palettised
    // The outside check runs only where ImageMagick's identify is installed.
    if (test::HaveTool("identify")) {
        std::string info;
        ASSERT_EQ(RunCommand("identify -format '%w %h' " + out.string(), &info), 0);
        EXPECT_EQ(info, "30 20");
    }
}

// Without --distance the camera backs off until the model's bounding sphere fills the image;
// --distance still places it exactly.
TEST_F(CliRender, TheCameraFramesTheModelUnlessADistanceIsGiven) {
    // The drawn extent (pixels other than the background 8) as a share of the image's larger
    // side, 0 when nothing is drawn.
    auto extent = [&](const std::string& extra) {
        const auto out = dir / "cam.bmp";
        EXPECT_EQ(Run("render " + sample.string() + " " + out.string() +
                      " --size 100x100 --mode flat " + extra),
                  0);
        // A failed EXPECT does not stop the lambda, so the pixels are read with at(), which throws
        // on a short file. The width of 100 is already a multiple of four, so rows have no
        // padding.
        const std::vector<uint8_t> bmp = ReadBytes(out);
        // The bounds start inside out; x1 still at -1 after the loops means that nothing was
        // drawn.
        int x0 = 100, x1 = -1, y0 = 100, y1 = -1;
        for (int y = 1; y < 99; ++y)
            for (int x = 1; x < 99; ++x)
                if (bmp.at(1078 + std::size_t(y) * 100 + std::size_t(x)) != 8) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // Both end pixels count: columns 20 to 79 are 60 pixels, a share of 0.6.
        return x1 < 0 ? 0.0 : std::max(x1 - x0 + 1, y1 - y0 + 1) / 100.0;
    };
    const double fitted = extent("");
    EXPECT_GT(fitted, 0.4);
    // The scan covers 98 pixels a side, so a model cut off at two opposite edges would reach
    // exactly 0.98.
    EXPECT_LT(fitted, 0.98); // not cut by the border
    // From so far away the model may vanish entirely; an extent of 0 passes too.
    EXPECT_LT(extent("--distance 100000"), 0.05);
}

TEST_F(CliRender, AnimationWritesNumberedImages) {
    ASSERT_EQ(Run("render-anim " + sample.string() + " " + (dir / "run.bmp").string() +
                  " --size 40x30 --from 0 --to 2 --fps 20"),
              0);
    // Numbers start at 1 and have four digits. Three model frames give five images at this rate,
    // and the missing sixth shows that the run stops there.
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(std::filesystem::exists(dir / ("run000" + std::to_string(i) + ".bmp"))) << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "run0006.bmp"));
}

TEST_F(CliRender, ExitStatusForBadUsageAndMissingFiles) {
    const std::string out = (dir / "x.bmp").string();
    // Unusable option values, including a frame the sample does not have, give 2. A missing model
    // or an output folder that does not exist gives 1.
    EXPECT_EQ(Run("render " + sample.string() + " " + out + " --mode shiny"), 2);
    EXPECT_EQ(Run("render " + sample.string() + " " + out + " --size 0x10"), 2);
    EXPECT_EQ(Run("render " + sample.string() + " " + out + " --frame 999"), 2);
    EXPECT_EQ(Run("render " + (dir / "none.aqm").string() + " " + out), 1);
    EXPECT_EQ(Run("render " + sample.string() + " " + (dir / "no" / "x.bmp").string()), 1);
    EXPECT_EQ(Run("render-anim " + sample.string() + " " + out + " --fps 0"), 2);
}

} // namespace
} // namespace velmora
