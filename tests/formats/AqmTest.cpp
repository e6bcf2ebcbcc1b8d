/*
 * Checks that AQM model files are read and written byte for byte, and that a failure on either
 * side leaves the destination as it was. Most tests start from bytes made by AqmFileFor or a model
 * made by MakeModel, pass them through ReadAqm and WriteAqm inside a TempDir, and compare fields
 * or whole files. For refused input, Snapshot turns a model into bytes before and after the read,
 * so one comparison covers everything. The writing tests look at the folder too, since no
 * temporary file may remain in it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/Aqm.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::AqmFileFor;
using test::MakeModel;
using test::ModelShape;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Everything a file stores, plus all 32 palettes: equal snapshots mean an unchanged model.
std::vector<uint8_t> Snapshot(const TCompleteModel& m) {
    TempDir dir;
    EXPECT_TRUE(WriteAqm(m, dir / "snap.aqm"));
    auto bytes = ReadBytes(dir / "snap.aqm");
    // The file holds palettes just for the skins in use, so a change to one of the others would
    // not show in its bytes.
    for (const auto& p : m.skinPalettes)
        bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

TEST(Aqm, ReadsTheLayoutFieldByFieldAndWritesTheSameBytes) {
    const ModelShape shape{.frames = 2, .verts = 4, .tris = 2, .skinVerts = 3, .skins = 2};
    TempDir dir;
    auto bytes = AqmFileFor(shape, "AQ2", 0x5A);
    // Flags at their documented offsets: triangle 1 selected, hidden and skin-selected,
    // skin vertex 2 selected, vertex 1 of frame 0 selected in the file.
    const std::size_t skins = 3 + 68 + 2 * (768 + 16), names = skins + 2 * 64;
    // For this shape the skin data starts at byte 71, the skin vertices (names) at 1767, the
    // triangles at 1803, the frame headers at 1883 and the frame vertices at 1939. The records
    // take 12, 40, 28 and 36 bytes, so a change to the shape above must be carried into these
    // sums.
    const std::size_t tris = names + 3 * 12, frames = tris + 2 * 40, verts = frames + 2 * 28;
    // The flag is byte 8 of the 12-byte record, which puts that of skin vertex 2 at names + 32.
    bytes[names + 2 * 12 + 8] = 1;
    // Bytes 36, 37 and 38 of a triangle are selected, visible and skinSelected. Mixed values show
    // up flags that are read in the wrong order.
    bytes[tris + 40 + 36] = 1;
    bytes[tris + 40 + 37] = 0;
    bytes[tris + 40 + 38] = 1;
    bytes[verts + 36 + 12] = 1;
    WriteBytes(dir / "in.aqm", bytes);

    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadAqm(*m, dir / "in.aqm"));
    EXPECT_EQ(m->num_skins, 2);
    EXPECT_EQ(m->skinPalettes[1][767], 0x5A);
    // Pixel i of skin s holds i * 7 + s, here 22, so pixels taken from the wrong skin differ.
    EXPECT_EQ(m->skinPixels[1][3], uint8_t(3 * 7 + 1));
    EXPECT_EQ(m->SkinName(1), "skin1.pcx");
    EXPECT_EQ(m->skinVerts[2].t, 4.0f);
    EXPECT_EQ(m->skinVerts[2].selected, 1);
    EXPECT_EQ(m->tris[1].vert[2], 3);
    EXPECT_EQ(m->tris[1].selected, 1);
    EXPECT_EQ(m->tris[1].visible, 0);
    EXPECT_EQ(m->tris[1].skinSelected, 1);
    EXPECT_EQ(m->FrameName(1), "frame2");
    EXPECT_EQ(m->frameVerts[1][3].Pos(), (Vector3{3, 1, 0}));
    EXPECT_EQ(m->frameVerts[0][1].selected, 1);
    // The working vertices are not stored: new ones, at the origin, unselected and shown.
    EXPECT_EQ(m->workVerts[1].Pos(), (Vector3{0, 0, 0}));
    EXPECT_EQ(m->workVerts[1].selected, 0);
    EXPECT_EQ(m->workVerts[1].visible, 1);

    ASSERT_TRUE(WriteAqm(*m, dir / "out.aqm"));
    // Comparing whole files also covers bytes that none of the checks above looks at.
    EXPECT_EQ(ReadBytes(dir / "out.aqm"), bytes);
    EXPECT_EQ(int64_t(bytes.size()), AqmFileSize(*m));
}

TEST(Aqm, RoundTripKeepsEveryStoredByte) {
    auto m = MakeModel({.frames = 5, .verts = 7, .tris = 4, .skinVerts = 6, .skins = 3});
    for (auto& p : m->skinPalettes[2])
        p = 0xC3;
    m->tris[2].centre = {1.5f, -2.25f, 3.0f};
    m->tris[2].normal = {0.0f, -1.0f, 0.0f};
    // These two header values do not fit the model's real layout. They must be kept as stored, not
    // recomputed or refused.
    m->framesize = 1234;
    m->ofs_end = -3;
    SetFixedName(m->frames[4].name, "sixteen_chars_xx"); // fills the field, no NUL
    m->skinNames[1].fill('k');                           // 64 bytes, no NUL either
    TempDir dir;
    ASSERT_TRUE(WriteAqm(*m, dir / "a.aqm"));
    auto back = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadAqm(*back, dir / "a.aqm"));
    // Without a NUL the name has to end at the field's 16 bytes; reading on would pick up whatever
    // follows.
    EXPECT_EQ(back->FrameName(4), "sixteen_chars_xx");
    EXPECT_EQ(back->SkinName(1), std::string(64, 'k'));
    EXPECT_EQ(back->skinPalettes[2][0], 0xC3);
    ASSERT_TRUE(WriteAqm(*back, dir / "b.aqm"));
    EXPECT_EQ(ReadBytes(dir / "a.aqm"), ReadBytes(dir / "b.aqm"));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Aqm, OlderMagicLoadsPixelsAndKeepsThePalettes) {
    TempDir dir;
    WriteBytes(dir / "old.aqm", AqmFileFor({}, "AQM"));
    auto m = std::make_unique<TCompleteModel>();
    // A recognisable fill shows whether the read touches the palette; the first and last bytes are
    // checked below.
    for (auto& p : m->skinPalettes[0])
        p = 0x11;
    ASSERT_TRUE(ReadAqm(*m, dir / "old.aqm"));
    EXPECT_EQ(m->skinPixels[0][5], uint8_t(35));
    EXPECT_EQ(m->skinPalettes[0][0], 0x11);
    EXPECT_EQ(m->skinPalettes[0][767], 0x11);
}

// Each case spoils a good file; the destination, palettes included, must stay as it was.
struct BadFile {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::size_t offset; // byte to overwrite (SIZE_MAX: none)
    std::vector<uint8_t> with;
    // As 0 means no cut, a file cannot be shortened to nothing this way; the shortest case keeps
    // one byte.
    std::size_t truncateTo = 0; // 0: keep the length
};

// Each cast keeps the low 8 bits: 2049 (0x0801) gives 01 08 00 00, and -1 gives four FF bytes.
std::vector<uint8_t> LittleEndian(int32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

class AqmRefused : public testing::TestWithParam<BadFile> {};

TEST_P(AqmRefused, LeavesTheDestinationUnchanged) {
    const ModelShape shape{.frames = 2, .verts = 4, .tris = 2, .skinVerts = 3, .skins = 1};
    // The file's palette fill, 0x77, differs from the destination's 0x22, so even a partly loaded
    // palette changes the snapshot.
    auto bytes = AqmFileFor(shape, "AQ2", 0x77);
    const BadFile& bad = GetParam();
    if (bad.offset != SIZE_MAX)
        std::copy(bad.with.begin(), bad.with.end(), bytes.begin() + std::ptrdiff_t(bad.offset));
    if (bad.truncateTo)
        bytes.resize(bad.truncateTo);
    TempDir dir;
    WriteBytes(dir / "bad.aqm", bytes);

    // The counts differ from those in the file as well, so a header copied before the checks are
    // done would be noticed.
    auto dest = MakeModel({.frames = 3, .verts = 5}, 9.0f, "keep");
    for (auto& p : dest->skinPalettes[0])
        p = 0x22;
    const auto before = Snapshot(*dest);
    EXPECT_FALSE(ReadAqm(*dest, dir / "bad.aqm"));
    EXPECT_EQ(Snapshot(*dest), before);
}

// Header fields start at byte 3: field k at 3 + 4k.
constexpr std::size_t Field(int k) { return 3 + 4 * std::size_t(k); }
// Byte 955, valid for one skin and three skin vertices as in the AqmRefused shape; the two must
// change together.
const std::size_t FirstTriangle = 3 + 68 + 768 + 16 + 64 + 3 * 12;

// The counts sit just past a limit, such as 33 skins or 2049 frames, or are negative. The whole
// file has 1379 bytes, and last_vertex_cut drops just the last one. With 4 vertices and 3 skin
// vertices, the indices 4 and 3 are the first invalid ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, AqmRefused,
    testing::Values(BadFile{"magic_XYZ", 0, {'X', 'Y', 'Z'}}, BadFile{"magic_AX", 1, {'X'}},
                    BadFile{"empty", SIZE_MAX, {}, 1}, BadFile{"header_cut", SIZE_MAX, {}, 40},
                    BadFile{"palette_cut", SIZE_MAX, {}, 3 + 68 + 500},
                    BadFile{"last_vertex_cut",
                            SIZE_MAX,
                            {},
                            3 + 68 + 768 + 16 + 64 + 36 + 80 + 56 + 8 * 36 - 1},
                    BadFile{"skins_33", Field(5), LittleEndian(33)},
                    BadFile{"skins_negative", Field(5), LittleEndian(-1)},
                    BadFile{"frames_2049", Field(10), LittleEndian(2049)},
                    BadFile{"vertices_32768", Field(6), LittleEndian(32768)},
                    BadFile{"vertices_negative", Field(6), LittleEndian(-4)},
                    BadFile{"skin_vertices_32768", Field(7), LittleEndian(32768)},
                    BadFile{"triangles_65536", Field(8), LittleEndian(65536)},
                    BadFile{"skin_width_0", Field(2), LittleEndian(0)},
                    BadFile{"skin_height_4097", Field(3), LittleEndian(4097)},
                    // Counts that fit the limits but promise far more than the file holds.
                    BadFile{"frames_2048_short_file", Field(10), LittleEndian(2048)},
                    BadFile{"skin_4096_square_short_file", Field(2), LittleEndian(4096)},
                    BadFile{"vert_index_past_end", FirstTriangle + 2, {4, 0}},
                    BadFile{"vert_index_negative", FirstTriangle, {0xFF, 0xFF}},
                    BadFile{"st_index_past_end", FirstTriangle + 8, {3, 0}}),
    [](const testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

TEST(Aqm, SkinSizeIsFreeWithoutSkins) {
    // A model without skins may carry any skin size in its header.
    auto m = MakeModel({.skins = 0, .skinWidth = 0, .skinHeight = 0});
    TempDir dir;
    ASSERT_TRUE(WriteAqm(*m, dir / "a.aqm"));
    auto back = std::make_unique<TCompleteModel>();
    // The same zero width is refused in the skin_width_0 case, where there is one skin whose
    // pixels depend on it.
    EXPECT_TRUE(ReadAqm(*back, dir / "a.aqm"));
    EXPECT_EQ(back->num_skins, 0);
}

TEST(Aqm, ReadsFromAStreamPositionedMidway) {
    const auto bytes = AqmFileFor({});
    std::string data = "junk";
    data.append(bytes.begin(), bytes.end());
    std::istringstream in(data);
    // The four junk bytes stay in front, so the reader must count offsets and remaining length
    // from the current position, not from the start of the stream.
    in.seekg(4);
    auto m = std::make_unique<TCompleteModel>();
    EXPECT_TRUE(ReadAqm(*m, in));
    EXPECT_EQ(m->num_frames, 2);
}

// Tries it out instead of reading the permission bits, because root may write in spite of them.
// Where the folder does allow writing, the probe file stays there.
bool FolderRefusesWrites(const std::filesystem::path& folder) {
    std::ofstream probe(folder / "probe");
    return !probe;
}

TEST(Aqm, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    auto m = MakeModel({});
    // The parent folder does not exist, and the final count shows that it must not be created
    // either.
    EXPECT_FALSE(WriteAqm(*m, dir / "missing" / "a.aqm"));

    // A folder where the new file cannot be made.
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    // The old file has to be in place before the folder loses its write permission.
    WriteBytes(locked / "a.aqm", {1, 2, 3});
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    if (FolderRefusesWrites(locked)) {
        EXPECT_FALSE(WriteAqm(*m, locked / "a.aqm"));
        EXPECT_EQ(ReadBytes(locked / "a.aqm"), std::vector<uint8_t>({1, 2, 3}));
    }
    // Needed for cleaning up: entries of a folder without write permission cannot be removed by an
    // ordinary user.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

    // The rename cannot replace a folder: works for every user, root included.
    const auto occupied = dir / "occupied.aqm";
    std::filesystem::create_directory(occupied);
    WriteBytes(occupied / "inside", {9});
    EXPECT_FALSE(WriteAqm(*m, occupied));
    EXPECT_TRUE(std::filesystem::is_directory(occupied));
    // The two entries are locked and occupied.aqm.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "the temporary file must be removed";
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(Aqm, SavesUnderANameNearTheLengthLimit) {
    TempDir dir;
    // 254 characters, one short of the 255 that common file systems allow. A temporary name made
    // by adding a longer suffix to this one could not be created.
    const auto file = dir / (std::string(250, 'n') + ".aqm");
    auto m = test::MakeModel({});
    ASSERT_TRUE(WriteAqm(*m, file));
    ASSERT_TRUE(WriteAqm(*m, file)) << "replacing it works too";
    EXPECT_EQ(int64_t(test::ReadBytes(file).size()), AqmFileSize(*m));
}

} // namespace
} // namespace velmora
