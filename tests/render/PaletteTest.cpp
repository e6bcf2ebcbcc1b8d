/*
 * Checks the tables that turn colours into palette indices, then the loading of the palette and
 * lighting files at startup. The faster table builders are compared entry by entry with plain
 * searches over several palettes, and single entries are checked by hand. The startup tests work
 * in a temporary folder with a scripted platform that records messages. They replace the
 * process-wide palette, so the fixture saves it before each test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ScriptedPlatform.h"
#include "render/Palette.h"
#include "render/Surface.h"
#include "tests/render/RenderTestUtil.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

// A file shorter than a palette leaves the remaining bytes at zero, and a longer one is cut off at
// the palette's size.
Palette ReadPalette(const std::filesystem::path& file) {
    const auto bytes = test::ReadBytes(file);
    Palette p{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), p.size()), p.begin());
    return p;
}

// A palette with duplicated entries and a few far-apart colours, where ties matter.
Palette TiedPalette() {
    Palette p = test::RandomPalette(5);
    // Entries 128 to 191 repeat 0 to 63, and entries 200 to 209 are all (255, 0, 0). Each group
    // gives equal distances, where the lowest index has to win.
    for (int i = 0; i < 64; ++i)
        for (int c = 0; c < 3; ++c)
            p[std::size_t(3 * (128 + i) + c)] = p[std::size_t(3 * i + c)];
    for (int i = 200; i < 210; ++i)
        for (int c = 0; c < 3; ++c)
            p[std::size_t(3 * i + c)] = uint8_t(c == 0 ? 255 : 0);
    return p;
}

// The parameter selects the palette: 0 and 1 are generated, 2 is read from the binary folder, 3
// and 4 are shared fixtures.
class ShadeTableAgrees : public ::testing::TestWithParam<int> {};

// The pruned search must give exactly the indices of the plain 256 x 256 x 256 loop.
TEST_P(ShadeTableAgrees, WithThePlainSearch) {
    Palette p;
    switch (GetParam()) {
    case 0:
        p = test::DistinctPalette();
        break;
    case 1:
        p = TiedPalette();
        break;
    case 2:
        p = ReadPalette(test::BinFolder() / "QUAKE2.PAL");
        break;
    default: {
        // The macro brings the name file into scope, and the braces around this case keep it
        // there.
        VELMORA_SHARED_FIXTURE(file, GetParam() == 3 ? "palette/quake2_palette.lmp"
                                                     : "palette/quake1_palette.lmp");
        p = ReadPalette(file);
    }
    }
    // Each table holds 65536 bytes, so they are placed on the heap rather than the stack.
    auto fast = std::make_unique<ShadeTable>();
    auto plain = std::make_unique<ShadeTable>();
    BuildShadeTable(p, *fast);
    BuildShadeTablePlain(p, *plain);
    ASSERT_EQ(*fast, *plain);

    PaintTable fastPaint, plainPaint;
    BuildPaintTable(p, fastPaint);
    BuildPaintTablePlain(p, plainPaint);
    ASSERT_EQ(fastPaint, plainPaint);
}
INSTANTIATE_TEST_SUITE_P(Palettes, ShadeTableAgrees, ::testing::Values(0, 1, 2, 3, 4));

TEST(ShadeTable, ColumnOneTwentyEightIsTheColourOrItsFirstTwin) {
    const Palette p = TiedPalette();
    auto table = std::make_unique<ShadeTable>();
    BuildShadeTable(p, *table);
    // A row is a colour and a column a brightness: entry 5 at column 128 is element 5 * 256 + 128
    // = 1408. Column 128 leaves the colour unchanged, so the nearest match is the colour itself or
    // an earlier twin.
    EXPECT_EQ((*table)[5 * 256 + 128], 5);
    EXPECT_EQ((*table)[(128 + 5) * 256 + 128], 5); // entry 133 repeats entry 5
    EXPECT_EQ((*table)[205 * 256 + 128], 200);
    EXPECT_EQ((*table)[7 * 256 + 0], (*table)[0]); // k = 0 is black for every colour
}

TEST(ShadeTable, BrightColoursFindTheirNearestEntryNotIndexZero) {
    // White at double brightness is far from everything; the nearest entry is still white.
    Palette p{};
    // A grey ramp from 0 to 127 in equal pairs; entry 250 is then overwritten with white, well
    // above the rest.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            p[std::size_t(3 * i + c)] = uint8_t(i / 2);
    for (int c = 0; c < 3; ++c)
        p[std::size_t(3 * 250 + c)] = 255;
    auto table = std::make_unique<ShadeTable>();
    BuildShadeTable(p, *table);
    // Column 255 takes each channel to about 255 * 255 / 128 = 508, which is 253 away from white
    // and further from the ramp's top at 127. A search that begins with too small a best distance
    // would accept nothing and return 0.
    EXPECT_EQ((*table)[250 * 256 + 255], 250);
    EXPECT_EQ((*table)[250 * 256 + 128], 250);
}

TEST(ColourCodes, EncodeDecodeAndPaintTable) {
    Palette p = test::DistinctPalette();
    p[3 * 9] = 12;
    p[3 * 9 + 1] = 34;
    p[3 * 9 + 2] = 56;
    p[3 * 40] = 12;
    p[3 * 40 + 1] = 34;
    p[3 * 40 + 2] = 56;
    // Entries 9 and 40 hold the same colour and the first is returned. The 0x8000 bit marks the
    // low bits as a palette index instead of a 15-bit colour.
    EXPECT_EQ(EncodeColour(p, 12, 34, 56), 0x8000 + 9);
    EXPECT_EQ(EncodeColour(p, 255, 0, 249), 0x8000 + 255);
    // Colours nowhere in the palette: their 15-bit form.
    EXPECT_EQ(EncodeColour(p, 1, 250, 3), (0 << 10) | (31 << 5) | 0);
    // Each channel loses its low three bits: 200 / 8 = 25, 100 / 8 = 12, 50 / 8 = 6. Decoding
    // multiplies by 8 again, so 100 comes back as 96 and full white as 248.
    EXPECT_EQ(EncodeColour(p, 200, 100, 50), (25 << 10) | (12 << 5) | 6);
    EXPECT_EQ(DecodeColour(p, 0x7FFF), (Rgb{248, 248, 248}));
    EXPECT_EQ(DecodeColour(p, 0x8000 + 9), (Rgb{12, 34, 56}));
    EXPECT_EQ(DecodeColour(p, (25 << 10) | (12 << 5) | 6), (Rgb{200, 96, 48}));

    PaintTable table;
    BuildPaintTable(p, table);
    // Index codes map to themselves even for duplicates, so code 0x8000 + 40 gives 40 although
    // encoding that colour gives 9.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table[std::size_t(0x8000 + i)], i);
    // A 15-bit colour maps to the nearest entry: (8, 248, 56) sits closest to index 7.
    const int code = (1 << 10) | (31 << 5) | 7;
    TDIBitmap8 s;
    s.SetPalette(p, false);
    const Rgb c = DecodeColour(p, uint16_t(code));
    EXPECT_EQ(table[std::size_t(code)], s.NearestColour(c.r, c.g, c.b));
}

// Runs each startup test with its own folders and message log. The config folder is named but not
// created, so a test that expects a file in it also shows that saving creates the folder.
class StartupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform.programFolder = dir / "program";
        platform.configFolder = dir / "config";
        std::filesystem::create_directories(platform.programFolder);
        saved = GlobalPalette();
    }
    void TearDown() override { SetGlobalPalette(saved); }

    test::TempDir dir;
    ScriptedPlatform platform;
    Palette saved{};
};

TEST_F(StartupFiles, MissingPaletteIsReportedWithItsPath) {
    EXPECT_FALSE(LoadGlobalPalette(platform, "QUAKE2.PAL"));
    const std::string path = (platform.programFolder / "QUAKE2.PAL").string();
    // An assertion rather than an expectation, because the next line reads the first event.
    ASSERT_EQ(platform.Messages(),
              std::vector<std::string>{"Could not load \"" + path + "\" - Exiting"});
    EXPECT_EQ(platform.events[0].title, "Error");
}

TEST_F(StartupFiles, PaletteIsLookedForInTheConfigFolderFirst) {
    // Two different palettes, so the loaded content shows which folder it came from.
    const Palette beside = test::DistinctPalette();
    const Palette mine = test::RandomPalette(9);
    test::WriteBytes(platform.programFolder / "QUAKE2.PAL",
                     std::vector<uint8_t>(beside.begin(), beside.end()));
    // There is no config folder yet, so the search falls back to the program folder.
    ASSERT_TRUE(LoadGlobalPalette(platform, "QUAKE2.PAL"));
    EXPECT_EQ(GlobalPalette(), beside);
    std::filesystem::create_directories(platform.configFolder);
    test::WriteBytes(platform.configFolder / "QUAKE2.PAL",
                     std::vector<uint8_t>(mine.begin(), mine.end()));
    ASSERT_TRUE(LoadGlobalPalette(platform, "QUAKE2.PAL"));
    EXPECT_EQ(GlobalPalette(), mine);
    EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(StartupFiles, LightingTableIsBuiltOnceThenRead) {
    SetGlobalPalette(test::DistinctPalette());
    auto camera = std::make_unique<TDIBitmap8>();
    LoadOrBuildLightingTable(platform, "QUAKE2.LIG", *camera);
    ASSERT_EQ(platform.Messages(),
              std::vector<std::string>{"Could not find \"QUAKE2.LIG\". file Will be created"});
    const auto file = platform.configFolder / "QUAKE2.LIG";
    // 256 colours times 256 brightness levels, one byte each.
    ASSERT_EQ(std::filesystem::file_size(file), 65536u);
    auto expected = std::make_unique<ShadeTable>();
    BuildShadeTable(test::DistinctPalette(), *expected);
    EXPECT_EQ(camera->shadeTable, *expected);
    EXPECT_EQ(test::ReadBytes(file), std::vector<uint8_t>(expected->begin(), expected->end()));

    // The second start reads the file silently, even against another palette.
    SetGlobalPalette(test::RandomPalette(1));
    auto again = std::make_unique<TDIBitmap8>();
    LoadOrBuildLightingTable(platform, "QUAKE2.LIG", *again);
    EXPECT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(again->shadeTable, *expected);
}

TEST_F(StartupFiles, LightingFileOfTheWrongSizeIsRebuilt) {
    SetGlobalPalette(test::DistinctPalette());
    // 100 bytes instead of 65536. The file is treated like a missing one: a single message, and a
    // full table written to the config folder.
    test::WriteBytes(platform.programFolder / "QUAKE2.LIG", std::vector<uint8_t>(100, 7));
    auto camera = std::make_unique<TDIBitmap8>();
    LoadOrBuildLightingTable(platform, "QUAKE2.LIG", *camera);
    EXPECT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(platform.configFolder / "QUAKE2.LIG"), 65536u);
    EXPECT_NE(camera->shadeTable[0], 7);
}

TEST_F(StartupFiles, UnwritableLightingFileKeepsTheComputedTable) {
    SetGlobalPalette(test::DistinctPalette());
    // This is the path of configFolder itself. A regular file there makes it impossible to create
    // the folder or write inside it.
    test::WriteBytes(platform.configFolder.parent_path() / "config", {1}); // a file, not a folder
    auto camera = std::make_unique<TDIBitmap8>();
    LoadOrBuildLightingTable(platform, "QUAKE2.LIG", *camera);
    EXPECT_EQ(platform.Messages(),
              (std::vector<std::string>{"Could not find \"QUAKE2.LIG\". file Will be created",
                                        "Could not write Brightness file"}));
    // The failed write is only reported; the camera still receives the table computed in memory.
    auto expected = std::make_unique<ShadeTable>();
    BuildShadeTable(test::DistinctPalette(), *expected);
    EXPECT_EQ(camera->shadeTable, *expected);
}

} // namespace
} // namespace velmora
