// velmora-cli palette, run as a user would run it.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::ReadBytes;
using test::RunCommand;
using test::TempDir;
using test::WriteBytes;

// Runs the palette command on files made in a scratch folder and compares the result byte for byte
// with the palette that went in. SomePalette supplies the known bytes, either as a bare file or
// appended to a hand-built PCX. The refusals check the exit status and that no output file is
// left, and the last test repeats the PCX path with shared game data.
std::string PaletteCli(const std::filesystem::path& source, const std::filesystem::path& out) {
    return test::CliCommand("palette " + test::Quoted(source) + " " + test::Quoted(out));
}

// The 768 bytes are 256 colours of three bytes. Values wrap at 256: index 50 gives 251, index 51
// gives 0.
std::vector<uint8_t> SomePalette() {
    std::vector<uint8_t> p(768);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 5 + 1);
    return p;
}

TEST(PaletteCommand, CopiesAPaletteFileIntoANewFolder) {
    TempDir dir;
    WriteBytes(dir / "game.lmp", SomePalette());
    // The config folder does not exist yet, so the command has to create it.
    ASSERT_EQ(RunCommand(PaletteCli(dir / "game.lmp", dir / "config" / "QUAKE2.PAL")), 0);
    EXPECT_EQ(ReadBytes(dir / "config" / "QUAKE2.PAL"), SomePalette());
}

TEST(PaletteCommand, TakesThePaletteOutOfAPcx) {
    TempDir dir;
    // A 2 x 1 PCX: header, two literal pixels, marker, palette.
    std::vector<uint8_t> pcx(128, 0);
    // The last column, in byte 8, is inclusive: 1 means two pixels. The last row stays 0, which
    // means one row.
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[8] = 1, pcx[65] = 1, pcx[66] = 2;
    pcx.push_back(3);
    pcx.push_back(4);
    pcx.push_back(12);
    const auto palette = SomePalette();
    pcx.insert(pcx.end(), palette.begin(), palette.end());
    WriteBytes(dir / "colormap.pcx", pcx);
    ASSERT_EQ(RunCommand(PaletteCli(dir / "colormap.pcx", dir / "out.pal")), 0);
    EXPECT_EQ(ReadBytes(dir / "out.pal"), palette);

    // The marker stands just before the 768 palette bytes, so it is 769 from the end: index 130 of
    // 899.
    pcx[pcx.size() - 769] = 0; // no marker: no palette to take
    WriteBytes(dir / "plain.pcx", pcx);
    std::string out;
    EXPECT_EQ(RunCommand(PaletteCli(dir / "plain.pcx", dir / "x.pal"), &out), 1);
    EXPECT_NE(out.find("no palette"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pal"));
}

TEST(PaletteCommand, RefusesWhatIsNoPalette) {
    TempDir dir;
    WriteBytes(dir / "short.pal", std::vector<uint8_t>(700, 1));
    EXPECT_EQ(RunCommand(PaletteCli(dir / "short.pal", dir / "x.pal")), 1);
    EXPECT_EQ(RunCommand(PaletteCli(dir / "missing.pal", dir / "x.pal")), 1);
    WriteBytes(dir / "p.lmp", SomePalette());
    // A plain file where the output folder should be, so that folder cannot be created.
    WriteBytes(dir / "blocker", {1});
    EXPECT_EQ(RunCommand(PaletteCli(dir / "p.lmp", dir / "blocker" / "x.pal")), 1);
    EXPECT_EQ(RunCommand(test::CliCommand("palette only-one")), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pal"));
}

TEST(PaletteCommand, GameColormapGivesTheGamePalette) {
    VELMORA_SHARED_FIXTURE(colormap, "pcx/quake2_colormap.pcx");
    VELMORA_SHARED_FIXTURE(lmp, "palette/quake2_palette.lmp");
    TempDir dir;
    ASSERT_EQ(RunCommand(PaletteCli(colormap, dir / "QUAKE2.PAL")), 0);
    EXPECT_EQ(ReadBytes(dir / "QUAKE2.PAL"), ReadBytes(lmp));
}

} // namespace
} // namespace velmora
