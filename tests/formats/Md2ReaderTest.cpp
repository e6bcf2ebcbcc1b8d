#include "formats/Md2.h"

#include <gtest/gtest.h>

#include "formats/ExportCommands.h"
#include "formats/FileReport.h"
#include "platform/ScriptedPlatform.h"
#include "render/ImageFiles.h"
#include "render/Surface.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::Md2Layout;
using velmora::test::TempDir;
using velmora::test::WriteBytes;

namespace {

Md2Layout OneTriangle() {
    Md2Layout layout;
    Md2Layout::Frame f;
    f.xyz = {0, 0, 0, 255, 0, 0, 0, 255, 0};
    layout.frames.push_back(f);
    return layout;
}

// A PCX skin of the given size whose pixel (x, y) is (x + 3 y) & 255, with a palette whose
// entry i is (i, 255 - i, 7).
void WriteSkin(const std::filesystem::path& file, int w, int h) {
    TDIBitmap8 s;
    s.SetSize(w, h);
    Palette pal{};
    for (int i = 0; i < 256; ++i) {
        pal[std::size_t(3 * i)] = uint8_t(i);
        pal[std::size_t(3 * i + 1)] = uint8_t(255 - i);
        pal[std::size_t(3 * i + 2)] = 7;
    }
    s.SetPalette(pal, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.PutPixel(x, y, (x + 3 * y) & 255);
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(WritePCX(s, file));
}

struct Reader {
    ScriptedPlatform platform;
    ModelFileContext context;
    TCompleteModel model;
    // Shown through skin 0's palette when a read loads skin palettes, as the window does.
    TDIBitmap8* camera = nullptr;
    bool Read(const std::filesystem::path& file) {
        const FileResult result = ReadMd2(model, file, context);
        if (camera && result.skinPaletteLoaded)
            camera->SetPalette(model.skinPalettes[0], true);
        return ShowFileResult(result, platform);
    }
};

// A destination that already holds something, to show a failed read leaves it alone.
void Prefill(TCompleteModel& m) {
    velmora::test::MakeModel(m, 4, 2, {{0, 1, 2}, {1, 2, 3}});
    m.skinPalettes[0][0] = 99;
}

} // namespace

TEST(Md2Reader, ReadsGeometryFramesAndNames) {
    TempDir dir;
    Md2Layout layout = OneTriangle();
    layout.st = {{-3, 0}, {9, 8}, {8, 2}}; // skin 8 x 8: -3 and 9 become 0, 8 stays
    layout.frames[0].scale[0] = 0.5f;
    layout.frames[0].translate[0] = -10;
    layout.frames[0].name = "stand01";
    WriteBytes(dir / "m.md2", layout.Bytes());
    Reader r;
    ASSERT_TRUE(r.Read(dir / "m.md2"));
    const TCompleteModel& m = r.model;
    EXPECT_EQ(m.ident, IdentIDP2);
    EXPECT_EQ(m.num_xyz, 3);
    EXPECT_EQ(m.num_tris, 1);
    EXPECT_EQ(m.num_frames, 1);
    EXPECT_EQ(m.FrameName(0), "stand01");
    EXPECT_FLOAT_EQ(m.frameVerts[0][1].x, 117.5f); // 255 * 0.5 - 10
    EXPECT_FLOAT_EQ(m.frameVerts[0][0].x, -10.0f);
    EXPECT_FLOAT_EQ(m.frameVerts[0][2].y, 255.0f);
    EXPECT_EQ(m.frameVerts[0][0].visible, 1);
    EXPECT_EQ(m.frameVerts[0][0].reserved1, 1.0f);
    EXPECT_EQ(m.skinVerts[0].s, 0.0f);
    EXPECT_EQ(m.skinVerts[1].s, 0.0f);
    EXPECT_EQ(m.skinVerts[1].t, 8.0f);
    EXPECT_EQ(m.skinVerts[2].s, 8.0f);
    EXPECT_EQ(m.tris[0].visible, 1);
    // The working vertices start at the origin; the caller shows frame 0.
    EXPECT_EQ(m.workVerts[1].x, 0.0f);
    EXPECT_TRUE(r.platform.events.empty());
}

struct RefusedCase {
    const char* name;
    std::function<void(Md2Layout&)> change;
    std::function<void(std::vector<uint8_t>&)> patch;
    const char* message;
};

class Md2Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Md2Refused, ShowsMessageAndLeavesDestination) {
    TempDir dir;
    Md2Layout layout = OneTriangle();
    if (GetParam().change)
        GetParam().change(layout);
    std::vector<uint8_t> bytes = layout.Bytes();
    if (GetParam().patch)
        GetParam().patch(bytes);
    WriteBytes(dir / "bad.md2", bytes);
    Reader r;
    Prefill(r.model);
    EXPECT_FALSE(r.Read(dir / "bad.md2"));
    ASSERT_EQ(r.platform.events.size(), 1u);
    EXPECT_EQ(r.platform.events[0].title, "Error");
    EXPECT_EQ(r.platform.events[0].text, GetParam().message);
    EXPECT_EQ(r.model.num_xyz, 4);
    EXPECT_EQ(r.model.num_frames, 2);
    EXPECT_EQ(r.model.frameVerts[1].size(), 4u);
    EXPECT_EQ(r.model.skinPalettes[0][0], 99);
}

void PutI32(std::vector<uint8_t>& b, std::size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

const char* NotMd2 = "Error, not an MD2 File";

INSTANTIATE_TEST_SUITE_P(
    Cases, Md2Refused,
    ::testing::Values(
        RefusedCase{"BadIdent", nullptr, [](auto& b) { b[0] = 'X'; }, NotMd2},
        RefusedCase{"BadVersion", nullptr, [](auto& b) { PutI32(b, 4, 7); }, NotMd2},
        RefusedCase{"ShortHeader", nullptr, [](auto& b) { b.resize(40); }, NotMd2},
        RefusedCase{"Truncated", nullptr, [](auto& b) { b.resize(b.size() - 10); }, NotMd2},
        RefusedCase{"VertexIndexOutOfRange", [](Md2Layout& s) { s.tris[0][2] = 3; }, nullptr,
                    NotMd2},
        RefusedCase{"SkinIndexOutOfRange", [](Md2Layout& s) { s.tris[0][3] = -1; }, nullptr,
                    NotMd2},
        RefusedCase{"NegativeCount", nullptr, [](auto& b) { PutI32(b, 28, -1); }, NotMd2},
        RefusedCase{"SectionOutsideFile", nullptr, [](auto& b) { PutI32(b, 52, 1 << 30); }, NotMd2},
        RefusedCase{"FrameSizeTooSmall", nullptr, [](auto& b) { PutI32(b, 16, 8); }, NotMd2},
        RefusedCase{"HugeSkin", [](Md2Layout& s) { s.skinwidth = 100000; }, nullptr, NotMd2},
        RefusedCase{"ThirtyThreeSkins", [](Md2Layout& s) { s.skinsCount = 33; }, nullptr,
                    "Too Many Skins to load. File Open aborted."},
        RefusedCase{"TwoThousandFortyNineFrames", [](Md2Layout& s) { s.framesCount = 2049; },
                    nullptr, "Too Many Frames to load. File Open aborted."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Md2Reader, AcceptsThirtyTwoSkinsAndTwoThousandFortyEightFrames) {
    TempDir dir;
    Md2Layout layout = OneTriangle();
    for (int i = 0; i < 32; ++i)
        layout.skins.push_back("missing" + std::to_string(i) + ".pcx");
    layout.frames.resize(2048, layout.frames[0]);
    WriteBytes(dir / "big.md2", layout.Bytes());
    Reader r;
    ASSERT_TRUE(r.Read(dir / "big.md2"));
    EXPECT_EQ(r.model.num_skins, 32);
    EXPECT_EQ(r.model.num_frames, 2048);
    EXPECT_EQ(r.platform.Count(ScriptedPlatform::Kind::Message), 32u); // one per missing skin
}

TEST(Md2Reader, ReadsSectionsAtTheirOffsets) {
    // The same file with the triangles moved behind the frames and the header pointing there.
    TempDir dir;
    Md2Layout layout = OneTriangle();
    std::vector<uint8_t> b = layout.Bytes();
    const std::size_t ofsTris = 68 + 4 * 3, triBytes = 12;
    std::vector<uint8_t> tris(b.begin() + std::ptrdiff_t(ofsTris),
                              b.begin() + std::ptrdiff_t(ofsTris + triBytes));
    std::fill(b.begin() + std::ptrdiff_t(ofsTris), b.begin() + std::ptrdiff_t(ofsTris + triBytes),
              0xEE);
    PutI32(b, 52, int32_t(b.size()));
    b.insert(b.end(), tris.begin(), tris.end());
    WriteBytes(dir / "moved.md2", b);
    Reader r;
    ASSERT_TRUE(r.Read(dir / "moved.md2"));
    EXPECT_EQ(r.model.tris[0].vert[1], 1);
    EXPECT_EQ(r.model.tris[0].st[2], 2);
}

TEST(Md2Reader, LoadsSkinsBesideTheModelAndUnderTheBaseFolder) {
    TempDir dir;
    const auto modelFolder = dir / "models";
    const auto base = dir / "base";
    std::filesystem::create_directories(modelFolder);
    WriteSkin(modelFolder / "models/x/skin.pcx", 8, 8); // beside the model
    WriteSkin(base / "players/Male/Grunt.PCX", 8, 8);   // under the base folder, other case
    WriteSkin(modelFolder / "small.pcx", 8, 6);         // the wrong size
    Md2Layout layout = OneTriangle();
    layout.skins = {"models/x/skin.pcx",  "players\\male\\grunt.pcx",
                    "small.pcx",          "nowhere.pcx",
                    "../escape.pcx",      "/etc/skin.pcx",
                    "C:\\quake\\skin.pcx"};
    WriteSkin(dir / "escape.pcx", 8, 8); // exists, but the name climbs out: never opened
    WriteBytes(modelFolder / "m.md2", layout.Bytes());

    Reader r;
    r.context.basePath = base.string() + "/";
    TDIBitmap8 camera;
    camera.SetSize(4, 4);
    r.camera = &camera;
    ASSERT_TRUE(r.Read(modelFolder / "m.md2"));
    const TCompleteModel& m = r.model;
    ASSERT_EQ(m.num_skins, 7);
    // Top row first, skinwidth bytes per row.
    EXPECT_EQ(m.skinPixels[0][8 * 2 + 5], (5 + 3 * 2) & 255);
    EXPECT_EQ(m.skinPixels[1][8 * 7 + 1], 22);
    EXPECT_EQ(m.skinPalettes[0][3 * 10 + 1], 245);
    EXPECT_EQ(m.SkinName(1), "players\\male\\grunt.pcx"); // stored as in the file
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(
            std::count(m.skinPixels[std::size_t(i)].begin(), m.skinPixels[std::size_t(i)].end(), 0),
            64)
            << "skin " << i << " should be blank";
    // The wrong size is skipped silently; each name that could not be read has its message.
    const std::string prefix = "Could not load the PCX file: " + r.context.basePath;
    const std::vector<std::string> expected = {prefix + "nowhere.pcx.  Using blank skin.",
                                               prefix + "../escape.pcx.  Using blank skin.",
                                               prefix + "/etc/skin.pcx.  Using blank skin.",
                                               prefix + "C:\\quake\\skin.pcx.  Using blank skin."};
    EXPECT_EQ(r.platform.Messages(), expected);
    for (const auto& e : r.platform.events)
        EXPECT_EQ(e.title, "Message");
    // The camera surface takes skin 0's palette.
    EXPECT_EQ(camera.rgbPalette[3 * 10], 10);
    EXPECT_EQ(camera.rgbPalette[3 * 10 + 1], 245);
}

// Names as the games and their tools store them, in a game tree with no base folder set: a
// player skin named with the path of the tool that made it lies beside tris.md2 in another
// case; a monster names its skin from the game folder; a name found nowhere keeps its message.
TEST(Md2Reader, FindsSkinsOfAGameTreeWithoutABaseFolder) {
    TempDir dir;
    const auto game = dir / "quake2/baseq2";
    WriteSkin(game / "players/amber/Amber.PCX", 8, 8);
    WriteSkin(game / "MODELS/monsters/shared/skin.pcx", 8, 8);
    Md2Layout layout = OneTriangle();
    layout.skins = {"layers/amber/amber.pcx", "models/monsters/shared/skin.pcx", "gone/x.pcx"};
    const auto player = game / "players/amber/tris.md2";
    const auto monster = game / "MODELS/monsters/tank/tris.md2";
    std::filesystem::create_directories(monster.parent_path());
    WriteBytes(player, layout.Bytes());
    WriteBytes(monster, layout.Bytes());

    for (const auto& file : {player, monster}) {
        Reader r;
        ASSERT_TRUE(r.Read(file));
        const bool isPlayer = file == player;
        EXPECT_EQ(r.model.skinPixels[0][8 * 2 + 5], isPlayer ? (5 + 3 * 2) : 0) << file;
        EXPECT_EQ(r.model.skinPixels[1][8 * 7 + 1], 22) << file;
        std::vector<std::string> expected;
        if (!isPlayer) // the bare name is looked for beside the model only
            expected.push_back(
                "Could not load the PCX file: layers/amber/amber.pcx.  Using blank skin.");
        expected.push_back("Could not load the PCX file: gone/x.pcx.  Using blank skin.");
        EXPECT_EQ(r.platform.Messages(), expected) << file;
    }
}

// With no base folder, a skin chosen under players/ is stored from the game folder, the name
// the game looks for, and opening the export finds it again.
TEST(Md2Reader, AnExportedPlayerFindsItsSkinAgain) {
    TempDir dir;
    const auto folder = dir / "q2/baseq2/players/sydney";
    WriteSkin(folder / "Amber.pcx", 8, 8);
    TCompleteModel m;
    test::MakeModel(m, 3, 1, {{0, 1, 2}}, 1, 8);
    ScriptedPlatform platform;
    platform.openAnswers = {{(folder / "Amber.pcx").string()}};
    ASSERT_TRUE(ExportMd2(m, folder / "tris.md2", platform, "", nullptr));
    EXPECT_EQ(m.SkinName(0), "players/sydney/amber.pcx");
    Reader r;
    ASSERT_TRUE(r.Read(folder / "tris.md2"));
    EXPECT_EQ(r.model.skinPixels[0][8 * 7 + 1], 22);
    EXPECT_TRUE(r.platform.Messages().empty());
}

TEST(Md2Reader, NoSkinsLeavesTheSurfacePaletteAlone) {
    TempDir dir;
    WriteBytes(dir / "m.md2", OneTriangle().Bytes());
    Reader r;
    TDIBitmap8 camera;
    camera.SetSize(4, 4);
    Palette grey{};
    grey.fill(77);
    camera.SetPalette(grey, false);
    r.camera = &camera;
    r.model.skinPalettes[0].fill(5);
    ASSERT_TRUE(r.Read(dir / "m.md2"));
    EXPECT_EQ(camera.rgbPalette, grey);
    EXPECT_EQ(r.model.skinPalettes[0][0], 5);
}
