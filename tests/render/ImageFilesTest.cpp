/*
 * Checks the PCX and BMP writers and the PCX reader down to single bytes. Small images are written
 * to a temporary directory, and the file's bytes are compared with values worked out by hand or
 * read back into a second surface. The reader tests patch copies of one good file and require a
 * refused read to leave the target surface as it was. The last test gives the written files to an
 * outside program, which would expose a mistake that the reader and writer share.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "formats/FileReport.h"
#include "platform/ScriptedPlatform.h"
#include "render/ImageFiles.h"
#include "render/Surface.h"
#include "tests/render/RenderTestUtil.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

// A surface whose top image row is `rows[0]`.
TDIBitmap8 Image(const std::vector<Bytes>& rows) {
    // The first row sets the width, so there must be at least one row and no later row may be
    // longer.
    TDIBitmap8 s = test::MakeSurface(int(rows[0].size()), int(rows.size()), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            s.PutPixel(int(x), int(y), rows[y][x]);
    return s;
}

// The same seed gives the same image. One pixel in seven is 200 to 255, which PCX cannot store as
// a bare byte; the others take only four values, so equal neighbours are frequent.
TDIBitmap8 RandomImage(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Bytes> rows(std::size_t(h), Bytes(std::size_t(w), 0));
    for (auto& r : rows)
        for (auto& p : r)
            p = uint8_t(rng() % 7 == 0 ? 200 + rng() % 56 : rng() % 4); // runs and high values
    return Image(rows);
}

// Low byte first: the bytes 148, 1 give 148 + 256 = 404.
unsigned Le16(const Bytes& b, std::size_t at) { return unsigned(b[at] | b[at + 1] << 8); }
unsigned Le32(const Bytes& b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// Bytes between the 128-byte header and the palette tail.
Bytes EncodedRows(const Bytes& file) { return Bytes(file.begin() + 128, file.end() - 769); }

// One image row and the bytes expected for it between the header and the palette tail.
struct RowCase {
    const char* name;
    Bytes row;
    Bytes encoded;
};
class PcxRowEncoding : public ::testing::TestWithParam<RowCase> {};

TEST_P(PcxRowEncoding, WritesTheseBytes) {
    test::TempDir dir;
    ASSERT_TRUE(WritePCX(Image({GetParam().row}), dir / "row.pcx"));
    EXPECT_EQ(EncodedRows(test::ReadBytes(dir / "row.pcx")), GetParam().encoded);
}

Bytes Repeat(uint8_t v, int n) { return Bytes(std::size_t(n), v); }
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A byte of 192 or more is a count, 192 plus the run length up to 63, followed by the value. A
// hundred tens become 255 10 (63), 228 10 (36) and a bare 10, because the last pixel of a row is
// encoded on its own. A single value of 192 or more needs a run of one, as in 193 200, since it
// would otherwise be read as a count; 191 is the largest that can stand bare.
INSTANTIATE_TEST_SUITE_P(
    Runs, PcxRowEncoding,
    ::testing::Values(RowCase{"hundred_equal", Repeat(10, 100), {255, 10, 228, 10, 10}},
                      RowCase{"single_high", {200}, {193, 200}},
                      RowCase{"last_pixel_alone", {5, 5, 5}, {194, 5, 5}},
                      RowCase{"high_pair", {200, 200}, {193, 200, 193, 200}},
                      RowCase{"mixed", {1, 2, 2, 3}, {1, 194, 2, 3}},
                      RowCase{"run_of_63_then_one", Join(Repeat(7, 64), {8}), {255, 7, 7, 8}},
                      RowCase{"literal_191_and_192", {191, 192, 0}, {191, 193, 192, 0}}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

TEST(WritePCX, HeaderAndPaletteTail) {
    test::TempDir dir;
    TDIBitmap8 s = Image({{1, 2, 3}});
    ASSERT_TRUE(WritePCX(s, dir / "a.pcx"));
    const Bytes f = test::ReadBytes(dir / "a.pcx");
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{10, 5, 1, 8}));
    EXPECT_EQ(Le16(f, 4), 0u);
    // The header stores the last column and row, not the size: width 3 gives 2 and height 1 gives
    // 0.
    EXPECT_EQ(Le16(f, 8), 2u);  // xmax
    EXPECT_EQ(Le16(f, 10), 0u); // ymax
    EXPECT_EQ(Le16(f, 12), 3u);
    EXPECT_EQ(Le16(f, 14), 1u);
    EXPECT_EQ(f[65], 1);
    EXPECT_EQ(Le16(f, 66), 4u); // bytes per line even, but three pixels are encoded
    EXPECT_EQ(EncodedRows(f), (Bytes{1, 2, 3}));
    // The tail is a marker byte of 12 and 256 colours of three bytes, 769 in all, so this file has
    // 900 bytes.
    ASSERT_EQ(f.size(), 128u + 3 + 769);
    EXPECT_EQ(f[f.size() - 769], 12);
    const Palette p = test::DistinctPalette();
    EXPECT_EQ(Bytes(f.end() - 768, f.end()), Bytes(p.begin(), p.end()));

    ScriptedPlatform platform;
    TDIBitmap8 back;
    ASSERT_TRUE(ShowFileResult(ReadPCX(back, dir / "a.pcx"), platform));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 1);
    EXPECT_EQ(Bytes(back.pixels, back.pixels + 3), (Bytes{1, 2, 3}));

    // A surface without pixels is refused, and so is a path whose directory does not exist; the
    // writer does not create it.
    EXPECT_FALSE(WritePCX(TDIBitmap8(), dir / "empty.pcx"));
    EXPECT_FALSE(WritePCX(s, dir / "missing" / "a.pcx"));
}

// The width of 37 is odd and the pitch may be larger, so the rows are compared one by one over
// their 37 visible bytes only.
TEST(PCX, RoundTripKeepsPixelsAndPalette) {
    test::TempDir dir;
    const TDIBitmap8 s = RandomImage(37, 23, 4);
    ASSERT_TRUE(WritePCX(s, dir / "r.pcx"));
    ScriptedPlatform platform;
    TDIBitmap8 back;
    ASSERT_TRUE(ShowFileResult(ReadPCX(back, dir / "r.pcx"), platform));
    ASSERT_EQ(back.width, 37);
    ASSERT_EQ(back.height, 23);
    EXPECT_EQ(back.rgbPalette, test::DistinctPalette());
    // The reader leaves the file's first row at the start of the memory.
    for (int y = 0; y < 23; ++y)
        ASSERT_EQ(Bytes(back.pixels + y * back.pitch, back.pixels + y * back.pitch + 37),
                  Bytes(s.PixelAddress(0, y), s.PixelAddress(0, y) + 37))
            << y;
    // A successful read shows no message.
    EXPECT_TRUE(platform.events.empty());
}

// A width of 401 is rounded up to a pitch of 404, and the file declares 404 as its width. The
// pixel data starts at 1078: 14 bytes of file header, 40 of info header and 256 palette entries of
// 4 bytes.
TEST(WriteBMP, WidthIsThePitchAndRowsGoBottomUp) {
    test::TempDir dir;
    TDIBitmap8 s = RandomImage(401, 3, 8);
    s.pixels[401] = 77; // a padding column of the bottom row is written too
    ASSERT_TRUE(WriteBMP(s, dir / "a.bmp"));
    const Bytes f = test::ReadBytes(dir / "a.bmp");
    ASSERT_EQ(f.size(), 404u * 3 + 1078);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), 404u * 3 + 1078);
    EXPECT_EQ(Le32(f, 6), 0u);
    EXPECT_EQ(Le32(f, 10), 1078u);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), 404u);
    EXPECT_EQ(Le32(f, 22), 3u);
    EXPECT_EQ(Le16(f, 26), 1u);
    EXPECT_EQ(Le16(f, 28), 8u);
    EXPECT_EQ(Le32(f, 34), 404u * 3);
    EXPECT_EQ(Le32(f, 46), 256u);
    EXPECT_EQ(Le32(f, 50), 100u);
    const Palette p = test::DistinctPalette();
    // BMP palette entries are blue, green, red and a zero byte, while the surface keeps red first.
    // Entry 9 starts at 54 + 36 = 90, so its blue comes from byte 29 of the palette and its red
    // from byte 27.
    EXPECT_EQ(f[54 + 4 * 9 + 0], p[3 * 9 + 2]);
    EXPECT_EQ(f[54 + 4 * 9 + 2], p[3 * 9]);
    EXPECT_EQ(f[54 + 4 * 9 + 3], 0);
    // The surface memory already has the bottom row first, as BMP wants it, so it is written out
    // unchanged, padding included.
    EXPECT_EQ(Bytes(f.begin() + 1078, f.end()), test::Memory(s));
    EXPECT_EQ(f[1078 + 401], 77);
    EXPECT_FALSE(WriteBMP(s, dir / "missing" / "a.bmp"));
}

// ---------------------------------------------------------------------------------------
// Reading

class ReadPcxFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The surface is 7 x 5 and the good file 6 x 4, so a read that changed the surface before
        // failing would show in its width or its memory.
        surface = test::MakeSurface(7, 5, 3);
        ASSERT_TRUE(WritePCX(RandomImage(6, 4, 2), dir / "good.pcx"));
        good = test::ReadBytes(dir / "good.pcx");
    }
    // Reads `bytes` as a file; the surface must be untouched unless it succeeds.
    bool Read(const Bytes& bytes) {
        test::WriteBytes(dir / "t.pcx", bytes);
        const auto before = test::Memory(surface);
        const bool ok = ShowFileResult(ReadPCX(surface, dir / "t.pcx"), platform);
        if (!ok) {
            EXPECT_EQ(surface.width, 7);
            EXPECT_EQ(test::Memory(surface), before);
        }
        return ok;
    }
    // Returns the good file with its four 16-bit bounds at offsets 4 to 11 replaced and its
    // encoded data left alone. Negative values are stored in two's complement, so -1 becomes FF
    // FF.
    Bytes WithSize(int xmin, int ymin, int xmax, int ymax) const {
        Bytes b = good;
        auto put = [&b](std::size_t at, int v) {
            b[at] = uint8_t(v & 0xFF);
            b[at + 1] = uint8_t((v >> 8) & 0xFF);
        };
        put(4, xmin);
        put(6, ymin);
        put(8, xmax);
        put(10, ymax);
        return b;
    }

    test::TempDir dir;
    ScriptedPlatform platform;
    TDIBitmap8 surface;
    Bytes good;
};

// Each case spoils one byte of a good file, so a single check can fire and exactly one message is
// expected.
TEST_F(ReadPcxFile, HeaderFaultsAreReportedInOrder) {
    struct Case {
        std::size_t offset;
        uint8_t value;
        const char* message;
    };
    const Case cases[] = {
        {0, 11, "Not a PCX file"},
        {1, 2, "Must be PCX version 3.0"},
        {2, 0, "Must be PCX run length encoding."},
        {3, 4, "Must be an 8-bit PCX file"},
        {65, 3, "Must be an 8-bit PCX file"}, // three planes: a 24-bit image
    };
    for (const Case& c : cases) {
        // Events accumulate in the platform, so without this the messages of earlier cases would
        // be compared too.
        platform.events.clear();
        Bytes b = good;
        b[c.offset] = c.value;
        EXPECT_FALSE(Read(b)) << c.message;
        EXPECT_EQ(platform.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(platform.events.at(0).title, "Error");
    }
    platform.events.clear();
    // The first bytes are still valid here, so the message comes from the length and not from the
    // leading byte.
    EXPECT_FALSE(Read(Bytes(good.begin(), good.begin() + 100))); // shorter than a header
    EXPECT_EQ(platform.Messages(), std::vector<std::string>{"Not a PCX file"});
}

// Sizes are last minus first plus one: 0 to 4096 is 4097 columns and -32768 to 32767 is 65536. The
// 4096 x 4096 case asks for 16777216 pixels from a file encoded for 24. These refusals, like that
// of a file that does not exist, show no message.
TEST_F(ReadPcxFile, ImpossibleSizesAreRefusedBeforeAnythingChanges) {
    EXPECT_FALSE(Read(WithSize(0, 0, -1, 3)));   // no columns
    EXPECT_FALSE(Read(WithSize(5, 0, 2, 3)));    // xmax < xmin
    EXPECT_FALSE(Read(WithSize(0, 0, 4096, 3))); // 4097 wide
    EXPECT_FALSE(Read(WithSize(-32768, 0, 32767, 0)));
    EXPECT_FALSE(Read(WithSize(0, 0, 4095, 4095))); // more pixels than the data can hold
    EXPECT_TRUE(platform.events.empty());
    ScriptedPlatform quiet;
    EXPECT_FALSE(ShowFileResult(ReadPCX(surface, dir / "nothing.pcx"), quiet));
    EXPECT_TRUE(quiet.events.empty());
}

TEST_F(ReadPcxFile, PaletteNeedsItsMarker) {
    // The global palette is shared by the whole process, so it is put back at the end. The checks
    // in this test are EXPECTs, which carry on after a failure and still reach that line.
    const Palette saved = GlobalPalette();
    SetGlobalPalette(test::RandomPalette(3));
    Bytes b = good;
    // Offset 769 from the end is the marker; without its 12 the reader takes the global palette
    // and still succeeds.
    b[b.size() - 769] = 0;
    EXPECT_TRUE(Read(b));
    EXPECT_EQ(surface.rgbPalette, test::RandomPalette(3));
    EXPECT_TRUE(Read(good));
    EXPECT_EQ(surface.rgbPalette, test::DistinctPalette());
    // Too short to hold a palette at all: the global one.
    Bytes tiny = Bytes(good.begin(), good.begin() + 128);
    tiny[8] = 0;
    tiny[9] = 0;
    tiny[10] = 0;
    tiny[11] = 0; // 1 x 1
    tiny.push_back(42);
    EXPECT_TRUE(Read(tiny));
    EXPECT_EQ(surface.rgbPalette, test::RandomPalette(3));
    EXPECT_EQ(surface.pixels[0], 42);
    SetGlobalPalette(saved);
}

TEST_F(ReadPcxFile, RunsStopAtTheRowEndAndAtTheDataEnd) {
    Bytes b(good.begin(), good.begin() + 128);
    b[8] = 1;
    b[9] = 0;
    b[10] = 2;
    b[11] = 0; // 2 x 3
    // C3 9 is a run of three in a row of two, so the third 9 is dropped and does not spill into
    // the next row. Then 1 and 2 fill row 1, and C5 4, a run of five, is cut to two for row 2.
    const Bytes data = {0xC3, 9, 1, 2, 0xC5, 4};
    b.insert(b.end(), data.begin(), data.end());
    ASSERT_TRUE(Read(b));
    ASSERT_EQ(surface.width, 2);
    ASSERT_EQ(surface.height, 3);
    // Reads the surface's pointer and pitch at each call, so it stays usable after the second Read
    // has replaced the image.
    auto row = [this](int r) {
        return Bytes(surface.pixels + r * surface.pitch, surface.pixels + r * surface.pitch + 2);
    };
    EXPECT_EQ(row(0), (Bytes{9, 9}));
    EXPECT_EQ(row(1), (Bytes{1, 2}));
    EXPECT_EQ(row(2), (Bytes{4, 4}));

    // Dropping 2, C5 and 4 leaves C3 9 1, and the read still succeeds.
    b.resize(b.size() - 3); // the data ends inside row 1: the rest stays 0
    ASSERT_TRUE(Read(b));
    EXPECT_EQ(row(1), (Bytes{1, 0}));
    EXPECT_EQ(row(2), (Bytes{0, 0}));
}

TEST(ReadPcxFixtures, ThirdPartyFiles) {
    ScriptedPlatform platform;
    {
        VELMORA_SHARED_FIXTURE(colormap, "pcx/quake2_colormap.pcx");
        VELMORA_SHARED_FIXTURE(lmp, "palette/quake2_palette.lmp");
        TDIBitmap8 s;
        ASSERT_TRUE(ShowFileResult(ReadPCX(s, colormap), platform));
        EXPECT_EQ(s.width, 256);
        EXPECT_EQ(s.height, 320);
        const Bytes palette = test::ReadBytes(lmp);
        EXPECT_EQ(Bytes(s.rgbPalette.begin(), s.rgbPalette.end()), palette);
    }
    {
        VELMORA_SHARED_FIXTURE(horse, "pcx/wx_horse.pcx");
        TDIBitmap8 s;
        ASSERT_TRUE(ShowFileResult(ReadPCX(s, horse), platform));
        EXPECT_EQ(s.width, 200);
        EXPECT_EQ(s.height, 200);
    }
    // Must come before the next block, whose refused file adds a message to the same platform.
    EXPECT_TRUE(platform.events.empty());
    {
        VELMORA_SHARED_FIXTURE(rgb, "pcx/sdl2image_sample.pcx");
        TDIBitmap8 s = test::MakeSurface(3, 3);
        EXPECT_FALSE(ShowFileResult(ReadPCX(s, rgb), platform));
        EXPECT_EQ(platform.Messages(), std::vector<std::string>{"Must be an 8-bit PCX file"});
        EXPECT_EQ(s.width, 3);
    }
}

// ---------------------------------------------------------------------------------------
// An independent reader must see the same size and colours in what we write.

std::string Hex(const Bytes& b) {
    // Lower-case digits, high half first, to match the output of Python's hex().
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

TEST(ImageFilesIndependentReader, PillowOrImageMagickAgrees) {
    test::TempDir dir;
    // A width of 40 is already a multiple of four, so the BMP's declared width equals the image's.
    // With 37 the BMP would be wider than the image and could not match the expected text.
    const TDIBitmap8 s = RandomImage(40, 25, 6);
    ASSERT_TRUE(WritePCX(s, dir / "a.pcx"));
    ASSERT_TRUE(WriteBMP(s, dir / "a.bmp"));
    const std::string expected = "40 25 " + Hex(s.RgbImage());
    if (test::RunCommand("/usr/bin/python3 -c 'import PIL' >/dev/null") == 0) {
        for (const char* name : {"a.pcx", "a.bmp"}) {
            std::string out;
            // The script goes to the shell inside double quotes, so it may contain only single
            // quotes itself.
            const std::string script =
                "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                "print(im.mode, im.size[0], im.size[1], im.convert('RGB').tobytes().hex())";
            ASSERT_EQ(test::RunCommand(
                          "/usr/bin/python3 -c \"" + script + "\" " + (dir / name).string(), &out),
                      0)
                << out;
            // The leading P is Pillow's mode for palette images, so a file read as true colour
            // would fail even with equal colours.
            EXPECT_EQ(out, "P " + expected + "\n") << name;
        }
        return;
    }
    if (test::HaveTool("identify")) {
        for (const char* name : {"a.pcx", "a.bmp"}) {
            std::string out;
            ASSERT_EQ(
                test::RunCommand("identify -format '%w %h %k' " + (dir / name).string(), &out), 0)
                << out;
            // Without Pillow only the size is compared: the first six characters hold width and
            // height, and the colour count after them is ignored.
            EXPECT_EQ(out.substr(0, 6), "40 25 ") << name;
        }
        return;
    }
    GTEST_SKIP() << "neither Pillow (/usr/bin/python3) nor ImageMagick identify is installed";
}

} // namespace
} // namespace velmora
