/*
 * Encodes small made-up models as MD2, then checks the bytes, the model read back from them, and
 * the dialogs and messages an export raises. Models come from MakeModel or MakeOctahedron, and a
 * test changes positions, indices or skin coordinates only after that call, which sets up the
 * arrays. The byte tests go through EncodeMd2 and read at fixed header offsets, while the file
 * tests work in a TempDir of their own. ScriptedPlatform supplies the chooser answers, which must
 * be queued before the export starts, and records what was shown for the later checks.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "formats/ExportCommands.h"
#include "formats/FileReport.h"
#include "formats/GlCommands.h"
#include "formats/Md2.h"
#include "formats/Normals.h"
#include "platform/ScriptedPlatform.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::MakeModel;
using velmora::test::TempDir;

namespace {

// What a written frame holds.
struct Md2Frame {
    float scale[3], translate[3];
    std::string name;
    // Three position bytes, then the index of a normal; a position is byte * scale + translate on
    // its axis.
    std::vector<std::array<uint8_t, 4>> verts;
};

// Takes the vertex count, frame count and frame offset from header bytes 24, 40 and 56, then walks
// the frames in file order. The counts are used unchecked, so the bytes must come from a
// successful encoding.
std::vector<Md2Frame> Frames(const std::vector<uint8_t>& bytes) {
    quake::ByteReader r(bytes.data(), bytes.size());
    r.Seek(24);
    const int32_t numXyz = r.I32();
    r.Seek(40);
    const int32_t numFrames = r.I32();
    r.Seek(56);
    const int32_t ofsFrames = r.I32();
    r.Seek(std::size_t(ofsFrames));
    std::vector<Md2Frame> frames(static_cast<std::size_t>(numFrames));
    for (auto& f : frames) {
        for (float& s : f.scale)
            s = r.F32();
        for (float& t : f.translate)
            t = r.F32();
        // The name field is 16 bytes and may be full, so a seventeenth zero byte ends the string
        // in that case too.
        char name[17] = {};
        r.Bytes(name, 16);
        f.name = name;
        f.verts.resize(std::size_t(numXyz));
        for (auto& v : f.verts)
            r.Bytes(v.data(), 4);
    }
    return frames;
}

// Overwrites positions in frames that must already exist. A fixed seed gives the same sequence of
// numbers on every run, so a failure can be repeated.
void RandomFrames(TCompleteModel& m, unsigned seed) {
    std::mt19937 rng{seed};
    std::uniform_real_distribution<float> pos(-40, 60);
    for (int f = 0; f < m.num_frames; ++f)
        for (auto& v : m.frameVerts[std::size_t(f)])
            v.SetPos({pos(rng), pos(rng), pos(rng)});
}

} // namespace

TEST(Md2Writer, QuantisesEachFrameIntoItsOwnBounds) {
    TCompleteModel m;
    MakeModel(m, 3, 2, {{0, 1, 2}});
    // Frame 0 is flat in z (scale 1 there); frame 1 spans 0..51 in x.
    m.frameVerts[0][0].SetPos({-5, 2, 7});
    // In x this frame runs from -5 to 5, a span of 10 that has to be spread over the byte values 0
    // to 255.
    m.frameVerts[0][1].SetPos({5, 4, 7});
    m.frameVerts[0][2].SetPos({0, 12, 7});
    m.frameVerts[1][0].SetPos({0, 0, 0});
    m.frameVerts[1][1].SetPos({51, 1, 1});
    m.frameVerts[1][2].SetPos({25.4f, 1, 2});
    const auto frames = Frames(EncodeMd2(m).bytes);
    ASSERT_EQ(frames.size(), 2u);
    // A flat axis has a span of 0, and a scale of 0 could not be divided by. With scale 1 the byte
    // is 0 and translate alone gives the height: 0 * 1 + 7 = 7.
    EXPECT_FLOAT_EQ(frames[0].scale[2], 1.0f);
    EXPECT_FLOAT_EQ(frames[0].translate[2], 7.0f);
    EXPECT_EQ(frames[0].verts[0][2], 0);
    EXPECT_FLOAT_EQ(frames[0].scale[0], 10.0f / 255);
    EXPECT_FLOAT_EQ(frames[0].translate[0], -5.0f);
    EXPECT_EQ(frames[0].verts[0][0], 0);   // at the minimum
    EXPECT_EQ(frames[0].verts[1][0], 255); // at the maximum
    // The span is 51 and 51 / 255 = 0.2. Bounds shared with frame 0 would start at -5 and give 56
    // / 255 instead.
    EXPECT_FLOAT_EQ(frames[1].scale[0], 0.2f);
    EXPECT_EQ(frames[1].verts[2][0], 127); // 25.4 / 0.2 + 0.5 = 127.5, truncated
    EXPECT_EQ(frames[1].name, "frame2");
}

// Each section must begin where the one before it ends, so the expected offsets are chained: 68,
// 196, 212, 236, then 404 for the GL commands. An error in one section's size therefore shows up
// in the offsets after it.
TEST(Md2Writer, HeaderSectionsAndGlCommandsFollowTheLayout) {
    TCompleteModel m;
    MakeModel(m, 4, 3, {{0, 1, 2}, {2, 1, 3}}, 2, 64);
    RandomFrames(m, 3);
    const Md2Encoding enc = EncodeMd2(m);
    quake::ByteReader r(enc.bytes.data(), enc.bytes.size());
    // The header is 17 values of 4 bytes, which is why the first section starts at byte 68.
    int32_t h[17];
    for (int32_t& v : h)
        v = r.I32();
    EXPECT_EQ(h[0], IdentIDP2);
    EXPECT_EQ(h[1], 8);
    // 24 bytes of scale and translate plus 16 of name make the fixed 40; four vertices of 4 bytes
    // bring the frame to 56.
    EXPECT_EQ(h[4], 40 + 4 * 4);                 // framesize
    EXPECT_EQ(h[11], 68);                        // ofs_skins
    EXPECT_EQ(h[12], 68 + 2 * 64);               // ofs_st
    EXPECT_EQ(h[13], h[12] + 4 * 4);             // ofs_tris
    EXPECT_EQ(h[14], h[13] + 2 * 12);            // ofs_frames
    EXPECT_EQ(h[15], h[14] + 3 * h[4]);          // ofs_glcmds
    EXPECT_EQ(h[16], int32_t(enc.bytes.size())); // ofs_end
    const GlCommandList gl = BuildGlCommands(m);
    // The header counts 32-bit words, not commands, so it is compared with the length of the word
    // list.
    EXPECT_EQ(h[9], int32_t(gl.words.size()));
    r.Seek(std::size_t(h[15]));
    for (int32_t w : gl.words)
        EXPECT_EQ(r.I32(), w);

    // The command count comes from the encoding and is passed in, after which the model's own
    // header fields must agree with the bytes written.
    StoreMd2Header(m, enc.glCommandCount);
    EXPECT_EQ(m.ofs_end, h[16]);
    EXPECT_EQ(m.num_glcmds, h[9]);
    EXPECT_EQ(m.framesize, h[4]);
}

// The model's face normals and the normals in the file have opposite directions. The first loop
// pins down the inward direction in the model, the second the outward one in the file, so a change
// of sign on either side is caught.
TEST(Md2Writer, ClosedMeshNormalsPointOutward) {
    TCompleteModel m;
    const Vector3 centre{3, -2, 5};
    velmora::test::MakeOctahedron(m, centre, 10, 2);
    m.UpdateNormalsFromFrame(0);
    // The games' corner order: our face normals point into the mesh.
    for (const auto& t : m.tris)
        ASSERT_LT(Dot(t.normal, t.centre - centre), 0);
    const auto frames = Frames(EncodeMd2(m).bytes);
    for (const auto& f : frames)
        for (std::size_t i = 0; i < f.verts.size(); ++i) {
            // On an octahedron the direction from the centre to a vertex is also the ideal normal
            // there. Frame 0 serves as the reference for both frames.
            const Vector3 out = m.frameVerts[0][i].Pos() - centre;
            // The quotient is the cosine of the angle between the two directions. Above 0.9 means
            // within about 26 degrees, which leaves room for rounding to the nearest entry of the
            // normal table.
            EXPECT_GT(Dot(QuakeNormal(f.verts[i][3]), out) / Length(out), 0.9) << "vertex " << i;
        }
}

TEST(Md2Writer, RoundTripKeepsFramesNamesAndMapping) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, 5, 4, {{0, 1, 2}, {2, 1, 3}, {3, 4, 0}}, 1, 64);
    RandomFrames(m, 11);
    m.skinVerts[3].s = 17.75f; // written as the whole pixel 17
    ScriptedPlatform platform;
    ASSERT_TRUE(ShowFileResult(WriteMd2File(m, dir / "rt.md2", {}), platform));
    TCompleteModel back;
    // Reads into a fresh model, so nothing in it can be left over from the one that was written.
    ASSERT_TRUE(ShowFileResult(ReadMd2(back, dir / "rt.md2", {}), platform));
    ASSERT_EQ(back.num_frames, 4);
    ASSERT_EQ(back.num_xyz, 5);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(back.FrameName(f), m.FrameName(f));
        const auto& a = m.frameVerts[std::size_t(f)];
        const auto& b = back.frameVerts[std::size_t(f)];
        // The bounds are taken anew for each frame because each frame has its own scale, and so
        // its own permitted error.
        Vector3 lo = a[0].Pos(), hi = a[0].Pos();
        for (const auto& v : a)
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], v.Pos()[k]), hi[k] = std::max(hi[k], v.Pos()[k]);
        // Rounding to the nearest step is off by at most half a step, and a step is span / 255. A
        // span of 100 gives a step of about 0.392 and an error of up to 0.196; the factor 1.001
        // allows for float rounding.
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(b[i].Pos()[k], a[i].Pos()[k], (hi[k] - lo[k]) / 255 / 2 * 1.001);
    }
    for (int i = 0; i < m.num_tris; ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(back.tris[std::size_t(i)].vert[k], m.tris[std::size_t(i)].vert[k]);
            // Skin coordinates are looked up through each triangle corner, so the check holds even
            // if the skin vertices are numbered differently after reading.
            const auto& sa = m.skinVerts[std::size_t(m.tris[std::size_t(i)].st[k])];
            const auto& sb = back.skinVerts[std::size_t(back.tris[std::size_t(i)].st[k])];
            EXPECT_EQ(sb.s, std::trunc(sa.s));
            EXPECT_EQ(sb.t, std::trunc(sa.t));
        }
    EXPECT_EQ(back.SkinName(0), "skin0.pcx");
    // Written and read again, nothing drifts.
    ASSERT_TRUE(ShowFileResult(WriteMd2File(back, dir / "rt2.md2", {}), platform));
    // The positions in back already lie on the byte steps of their frame, so a second quantising
    // should pick the same bytes. The tolerance of 1e-4 covers float rounding alone.
    TCompleteModel again;
    ASSERT_TRUE(ShowFileResult(ReadMd2(again, dir / "rt2.md2", {}), platform));
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(again.frameVerts[std::size_t(f)][std::size_t(i)].Pos()[k],
                            back.frameVerts[std::size_t(f)][std::size_t(i)].Pos()[k], 1e-4);
}

TEST(Md2Writer, ExportAsksForEachSkinAndStoresTheCleanUp) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, 3, 1, {{0, 1, 2}}, 2, 64);
    // Coordinates just below 0 and just above the skin size of 64: both have to be cleaned to 0 by
    // the export.
    m.skinVerts[0].s = -1;
    m.skinVerts[1].t = 65;
    ScriptedPlatform platform;
    const std::string base = (dir / "baseq2").string() + "/";
    // One answer per skin, in skin order: the first lies inside the base folder and has capitals,
    // the second lies outside it.
    platform.openAnswers = {{base + "models/Tank/Skin.PCX"}, {(dir / "other/pain.pcx").string()}};
    ASSERT_TRUE(ExportMd2(m, dir / "tank.md2", platform, base, nullptr));
    ASSERT_EQ(platform.Count(ScriptedPlatform::Kind::OpenFile), 2u);
    const FileChooser& c = platform.events[0].chooser;
    EXPECT_EQ(c.filter, "PCX Files (*.PCX)|*.PCX");
    EXPECT_EQ(c.defaultExt, "PCX");
    EXPECT_EQ(c.initialFolder, base);
    EXPECT_TRUE(c.fileName.empty());
    // Relative to the base folder, lower case; outside it, relative to the model's folder.
    EXPECT_EQ(m.SkinName(0), "models/tank/skin.pcx");
    EXPECT_EQ(m.SkinName(1), "other/pain.pcx");
    // The clean-up must reach the model in memory as well as the file, so that both hold the same
    // coordinates afterwards.
    EXPECT_EQ(m.skinVerts[0].s, 0.0f);
    EXPECT_EQ(m.skinVerts[1].t, 0.0f);
    EXPECT_EQ(m.ofs_end, int32_t(std::filesystem::file_size(dir / "tank.md2")));
    EXPECT_EQ(m.ident, IdentIDP2);
}

TEST(Md2Writer, CancelledSkinChooserWritesNothing) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, 3, 1, {{0, 1, 2}}, 2, 64);
    ScriptedPlatform platform;
    // The empty second answer stands for a cancelled chooser.
    platform.openAnswers = {{(dir / "a.pcx").string()}, {}};
    EXPECT_FALSE(ExportMd2(m, dir / "x.md2", platform, dir.path().string(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.md2"));
    // The first skin had already been answered, yet its old name stays: names may be stored only
    // once every chooser has been answered.
    EXPECT_EQ(m.SkinName(0), "skin0.pcx");
    EXPECT_TRUE(platform.Messages().empty());
}

TEST(Md2Writer, ManyFramesWarnAndStillWrite) {
    TempDir dir;
    TCompleteModel m;
    // With no skins there is no chooser, so the warning is the first recorded event.
    MakeModel(m, 3, 600, {{0, 1, 2}}, 0, 64);
    ScriptedPlatform platform;
    ASSERT_TRUE(ExportMd2(m, dir / "long.md2", platform, "", nullptr));
    EXPECT_EQ(platform.Messages(),
              std::vector<std::string>{"Warning: Too Many Frames for Quake 2 to Handle."});
    EXPECT_EQ(platform.events[0].title, "Error");
    EXPECT_TRUE(std::filesystem::exists(dir / "long.md2"));
}

TEST(Md2Writer, FailedWriteIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    TCompleteModel m;
    MakeModel(m, 3, 1, {{0, 1, 2}}, 0, 64);
    ScriptedPlatform platform;
    const auto missing = dir / "no/such/folder/m.md2";
    EXPECT_FALSE(ShowFileResult(WriteMd2File(m, missing, {}), platform));
    EXPECT_EQ(platform.Messages(),
              std::vector<std::string>{"Could not write file: " + missing.string() +
                                       "\nNo such file or directory"});
    // An inconsistent model never replaces a good file.
    velmora::test::WriteBytes(dir / "keep.md2", {1, 2, 3});
    // The model has vertices 0 to 2, so index 7 must be refused before the existing file is
    // touched.
    m.tris[0].vert[2] = 7;
    EXPECT_FALSE(ShowFileResult(WriteMd2File(m, dir / "keep.md2", {}), platform));
    EXPECT_EQ(velmora::test::ReadBytes(dir / "keep.md2"), (std::vector<uint8_t>{1, 2, 3}));
}

struct SkinNameCase {
    std::string chosen, base, model, expected;
};

class Md2SkinName : public ::testing::TestWithParam<SkinNameCase> {};

// A path inside the base folder is cut there. Otherwise the name starts at a players or models
// folder, failing that it is relative to the model's folder, and the bare file name is the last
// resort.
TEST_P(Md2SkinName, RelativeWhereItCanBe) {
    const auto& c = GetParam();
    EXPECT_EQ(Md2SkinNameFor(c.chosen, c.base, c.model), c.expected);
}

// Folder names must match whole: baseq2x is not inside baseq2, and playersx is not players. The
// base works with or without a final slash, and Models matches despite its capital, which the
// result keeps. For /work/players/skin.pcx the players rule wins over the model's own folder,
// which would have given just skin.pcx.
INSTANTIATE_TEST_SUITE_P(
    Cases, Md2SkinName,
    ::testing::Values(
        SkinNameCase{"/q2/baseq2/models/a/skin.pcx", "/q2/baseq2/", "/out/a.md2",
                     "models/a/skin.pcx"},
        SkinNameCase{"/q2/baseq2/models/a/skin.pcx", "/q2/baseq2", "/out/a.md2",
                     "models/a/skin.pcx"},
        SkinNameCase{"/out/skins/s.pcx", "/q2/baseq2/", "/out/a.md2", "skins/s.pcx"},
        SkinNameCase{"/elsewhere/s.pcx", "/q2/baseq2/", "/out/a.md2", "s.pcx"},
        SkinNameCase{"/q2/baseq2x/s.pcx", "/q2/baseq2", "/out/a.md2", "s.pcx"},
        // Without the base folder, or outside it, the game folder above players/ or models/.
        SkinNameCase{"/q2/baseq2/players/sydney/amber.pcx", "", "/out/a.md2",
                     "players/sydney/amber.pcx"},
        SkinNameCase{"/q2/baseq2/players/sydney/amber.pcx", "",
                     "/q2/baseq2/players/sydney/tris.md2", "players/sydney/amber.pcx"},
        SkinNameCase{"/q2/baseq2/Models/w/x/skin.pcx", "/other/", "/out/a.md2",
                     "Models/w/x/skin.pcx"},
        SkinNameCase{"/work/players/skin.pcx", "", "/work/players/a.md2", "players/skin.pcx"},
        SkinNameCase{"/work/playersx/skin.pcx", "", "/out/a.md2", "skin.pcx"}));

TEST(Md2Writer, WarnsAboutWhatTheGameCannotLoad) {
    // Returns the notice texts for comparison as a whole list, so an unexpected extra warning
    // fails as well as a missing one.
    auto texts = [](const TCompleteModel& m) {
        std::vector<std::string> out;
        for (const auto& n : Md2ExportNotices(m)) {
            EXPECT_EQ(n.kind, ExportNotice::Kind::Warning);
            out.push_back(n.text);
        }
        return out;
    };
    TCompleteModel m;
    MakeModel(m, 3, 1, {{0, 1, 2}}, 1, 64);
    EXPECT_TRUE(texts(m).empty());
    MakeModel(m, 3, 1, {}, 1, 64);
    EXPECT_EQ(texts(m), std::vector<std::string>{"Warning: Quake 2 cannot load a Model without "
                                                 "Vertices, Skin Vertices, Faces or Frames."});
    MakeModel(m, 3, 1, {{0, 1, 2}}, 1, 512);
    EXPECT_EQ(texts(m), std::vector<std::string>{"Warning: Skin too tall for Quake 2 to Handle."});
    // The model has no skins either, and the single expected text shows that this alone brings no
    // warning.
    MakeModel(m, 2100, 1, {{0, 1, 2}}, 0, 64);
    EXPECT_EQ(texts(m),
              std::vector<std::string>{"Warning: Too Many Vertices for Quake 2 to Handle."});
}
