/*
 * Checks MDL reading against files built byte by byte from an MdlLayout, and MDL writing by
 * looking into the encoded bytes or reading them back. A layout is edited first, turned into bytes
 * and saved in a TempDir, then loaded through Reader, which routes failures to a ScriptedPlatform.
 * The format drives most cases: one scale for all frames, one skin coordinate per vertex with a
 * shift for back faces, and frames or skins nested in groups. Writer tests therefore compare
 * corner by corner where vertices may be split.
 */
#include "formats/Mdl.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "formats/ExportCommands.h"
#include "formats/FileReport.h"
#include "formats/Normals.h"
#include "platform/ScriptedPlatform.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::MakeModel;
using velmora::test::MdlLayout;
using velmora::test::TempDir;
using velmora::test::WriteBytes;

namespace {

// Keeps the model and the platform together so that a test can look at both after a load. Read
// returns true on success; a failure returns false and leaves its message in platform.
struct Reader {
    ScriptedPlatform platform;
    TCompleteModel model;
    bool Read(const std::filesystem::path& file) {
        return ShowFileResult(ReadMdl(model, file, {}), platform);
    }
};

// The per-corner pixel coordinates of a model.
std::vector<std::pair<float, float>> CornerCoords(const TCompleteModel& m) {
    // Three entries per triangle in triangle order, with the st index already resolved. Two models
    // that number their skin vertices differently still compare equal if every corner shows the
    // same pixel.
    std::vector<std::pair<float, float>> out;
    for (const auto& t : m.tris)
        for (int k = 0; k < 3; ++k) {
            const SkinVertex& sv = m.skinVerts[std::size_t(t.st[k])];
            out.push_back({sv.s, sv.t});
        }
    return out;
}

} // namespace

TEST(MdlReader, SeamVertexSplitsForBackFacingTriangles) {
    TempDir dir;
    MdlLayout layout;
    layout.skinwidth = 9; // half of it rounds toward zero: 4
    // Each entry is the seam flag, then s and t. Vertex 0 alone is on the seam, at (1, 2).
    layout.st = {{0x20, 1, 2}, {0, 3, 0}, {0, 0, 3}, {0, 5, 5}};
    // The first number is 1 for a front face and 0 for a back face. Both triangles use vertex 0,
    // so it needs two different places on the skin.
    layout.tris = {{1, {0, 1, 2}}, {0, {0, 2, 3}}};
    WriteBytes(dir / "seam.mdl", layout.Bytes());
    Reader r;
    ASSERT_TRUE(r.Read(dir / "seam.mdl"));
    const TCompleteModel& m = r.model;
    // Four skin vertices from the file plus one made for the back face. Its s is 1 + 4 = 5, half
    // the width added to the stored value, while t stays 2.
    ASSERT_EQ(m.num_st, 5);
    EXPECT_EQ(m.tris[0].st[0], 0);
    EXPECT_EQ(m.tris[1].st[0], 4); // the extra skin vertex
    EXPECT_EQ(m.tris[1].st[1], 2); // not on the seam: its own
    EXPECT_EQ(m.skinVerts[4].s, 5.0f);
    EXPECT_EQ(m.skinVerts[4].t, 2.0f);
    EXPECT_EQ(m.ident, IdentIDPO);
}

TEST(MdlReader, FramesAndSkinsComeOutOfTheirGroupsInOrder) {
    struct Case {
        std::vector<int32_t> frameGroups;
        int frames;
    };
    // An entry of 0 is a single frame and n is a group of n, so {3, 0, 0} unfolds to 3 + 1 + 1 = 5
    // frames and {0, 2, 0} to 4.
    for (const Case& c : {Case{{3, 0, 0}, 5}, Case{{1}, 1}, Case{{0, 2, 0}, 4}}) {
        TempDir dir;
        MdlLayout layout;
        layout.frameGroups = c.frameGroups;
        layout.skinGroups = {0, 2};
        layout.scale[1] = 0.5f;
        layout.origin[1] = -1;
        WriteBytes(dir / "g.mdl", layout.Bytes());
        Reader r;
        ASSERT_TRUE(r.Read(dir / "g.mdl"));
        ASSERT_EQ(r.model.num_frames, c.frames);
        for (int f = 0; f < c.frames; ++f) {
            // Names and x positions both carry the running number, so a frame lost, repeated or
            // moved while unfolding a group shows up here.
            EXPECT_EQ(r.model.FrameName(f), "f" + std::to_string(f));
            EXPECT_FLOAT_EQ(r.model.frameVerts[std::size_t(f)][1].x, float(f));
            EXPECT_FLOAT_EQ(r.model.frameVerts[std::size_t(f)][2].y, 0.0f); // 2 * 0.5 - 1
        }
        // One single skin and a group of two. The third skin is the second picture of the group,
        // so its pixel shows that later members are kept in order too.
        ASSERT_EQ(r.model.num_skins, 3);
        EXPECT_EQ(r.model.skinPixels[2][0], 3);
    }
}

TEST(MdlReader, SkinCoordinatesOutsideTheSkinBecomeZero) {
    TempDir dir;
    MdlLayout layout;
    // The upper limit itself is allowed: 8 stays and 9 becomes 0. Each coordinate is judged alone,
    // so vertex 0 loses its s of -3 but keeps its t of 8.
    layout.st = {{0, -3, 8}, {0, 9, 2}, {0, 8, 9}};
    WriteBytes(dir / "c.mdl", layout.Bytes());
    Reader r;
    ASSERT_TRUE(r.Read(dir / "c.mdl"));
    EXPECT_EQ(r.model.skinVerts[0].s, 0.0f);
    EXPECT_EQ(r.model.skinVerts[0].t, 8.0f);
    EXPECT_EQ(r.model.skinVerts[1].s, 0.0f);
    EXPECT_EQ(r.model.skinVerts[2].s, 8.0f);
    EXPECT_EQ(r.model.skinVerts[2].t, 0.0f);
}

// A case alters the layout before it becomes bytes (change), the finished bytes (patch), or both.
// Patching is for damage made directly in the bytes, such as a cut file or a group without
// members. Either function may be null.
struct MdlRefusedCase {
    const char* name;
    std::function<void(MdlLayout&)> change;
    std::function<void(std::vector<uint8_t>&)> patch;
    const char* message;
};

class MdlRefused : public ::testing::TestWithParam<MdlRefusedCase> {};

TEST_P(MdlRefused, ShowsMessageAndLeavesDestination) {
    TempDir dir;
    MdlLayout layout;
    if (GetParam().change)
        GetParam().change(layout);
    auto bytes = layout.Bytes();
    if (GetParam().patch)
        GetParam().patch(bytes);
    WriteBytes(dir / "bad.mdl", bytes);
    Reader r;
    // The destination starts with 4 vertices and 2 frames, so a refused load that had already
    // altered these would be noticed below.
    MakeModel(r.model, 4, 2, {{0, 1, 2}});
    EXPECT_FALSE(r.Read(dir / "bad.mdl"));
    EXPECT_EQ(r.platform.Messages(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(r.model.num_xyz, 4);
    EXPECT_EQ(r.model.frameVerts[1].size(), 4u);
}

const char* NotMdl = "Error, not an MDL File";
const char* ManySkins = "Too Many Skins to load. File Open aborted.";
const char* ManyFrames = "Too Many Frames to load. File Open aborted.";

// The skin and frame limits are each tested twice, once through the count in the header and once
// through groups whose sum goes over although the header count is small. The truncated case drops
// just the last byte, and the vertex index 3 is the first one past a three-vertex model.
INSTANTIATE_TEST_SUITE_P(
    Cases, MdlRefused,
    ::testing::Values(
        MdlRefusedCase{"BadIdent", nullptr, [](auto& b) { b[3] = 'X'; }, NotMdl},
        MdlRefusedCase{"ShortHeader", nullptr, [](auto& b) { b.resize(9); }, NotMdl},
        MdlRefusedCase{"Truncated", nullptr, [](auto& b) { b.resize(b.size() - 1); }, NotMdl},
        MdlRefusedCase{"VertexIndex", [](MdlLayout& s) { s.tris[0].v[1] = 3; }, nullptr, NotMdl},
        MdlRefusedCase{"EmptyFrameGroup", [](MdlLayout& s) { s.frameGroups = {0}; },
                       [](auto& b) {
                           // Turn the single frame into a group of 0.
                           const std::size_t at = b.size() - (24 + 3 * 4) - 4;
                           // The file ends with the frame: a 4-byte type, 24 bytes of bounds and
                           // name, and three 4-byte vertices. Counting back 36 + 4 bytes from the
                           // end gives the type, where 1 means a group.
                           b[at] = 1;
                           // The four zero bytes go straight after the type, where a group keeps
                           // its count.
                           b.insert(b.begin() + std::ptrdiff_t(at + 4), 4, uint8_t(0));
                       },
                       NotMdl},
        MdlRefusedCase{"EmptySkinGroup", [](MdlLayout& s) { s.skinGroups = {0}; },
                       [](auto& b) {
                           // The 84-byte header is followed by the type of the first skin, so a
                           // group count belongs at byte 88.
                           b[84] = 1;
                           b.insert(b.begin() + 88, 4, uint8_t(0));
                       },
                       NotMdl},
        MdlRefusedCase{"ThirtyThreeSkinsInHeader", [](MdlLayout& s) { s.skinsCount = 33; }, nullptr,
                       ManySkins},
        MdlRefusedCase{"SkinGroupsPastThirtyTwo",
                       [](MdlLayout& s) {
                           s.skinwidth = s.skinheight = 4;
                           // Two entries pass the header check, but 20 + 13 = 33 pictures is one
                           // too many.
                           s.skinGroups = {20, 13};
                       },
                       nullptr, ManySkins},
        MdlRefusedCase{"TwoThousandFortyNineFrames", [](MdlLayout& s) { s.framesCount = 2049; },
                       nullptr, ManyFrames},
        MdlRefusedCase{"FrameGroupsPastTwoThousandFortyEight",
                       [](MdlLayout& s) {
                           // Again two entries in the header, while 2000 + 49 = 2049 frames is one
                           // over the limit.
                           s.frameGroups = {2000, 49};
                       },
                       nullptr, ManyFrames}),
    [](const auto& p) { return std::string(p.param.name); });

// The other side of the limits: 30 + 1 + 1 = 32 skins and 2046 + 1 + 1 = 2048 frames must still
// load.
TEST(MdlReader, AcceptsThirtyTwoSkinsAndTwoThousandFortyEightFrames) {
    TempDir dir;
    MdlLayout layout;
    layout.skinwidth = layout.skinheight = 4;
    layout.skinGroups = {30, 0, 0};
    layout.frameGroups = {2046, 0, 0};
    WriteBytes(dir / "big.mdl", layout.Bytes());
    Reader r;
    ASSERT_TRUE(r.Read(dir / "big.mdl"));
    EXPECT_EQ(r.model.num_skins, 32);
    EXPECT_EQ(r.model.num_frames, 2048);
}

TEST(MdlWriter, OriginKeepsThePlaceAndOneScaleServesAllFrames) {
    TCompleteModel m;
    MakeModel(m, 3, 2, {{0, 1, 2}}, 1, 64);
    for (int f = 0; f < 2; ++f) {
        m.frameVerts[std::size_t(f)][0].SetPos({10, -4, 10});
        m.frameVerts[std::size_t(f)][1].SetPos({20, 6, 10});
        // Vertex 2 is at x = 10 in frame 0 and at x = 20 in frame 1, so the read-back below can
        // tell the frames apart even though they share one scale.
        m.frameVerts[std::size_t(f)][2].SetPos({10 + 10.0f * float(f), 1, 10});
    }
    const auto bytes = EncodeMdl(m);
    quake::ByteReader r(bytes.data(), bytes.size());
    // Skips the ident and version; scale, origin and radius follow as seven floats.
    r.Seek(8);
    float scale[3], origin[3];
    for (float& s : scale)
        s = r.F32();
    for (float& o : origin)
        o = r.F32();
    const float radius = r.F32();
    EXPECT_FLOAT_EQ(scale[0], 10.0f / 255);
    EXPECT_FLOAT_EQ(scale[2], 1.0f); // every z is 10
    // The origin is the lowest corner over all frames, so byte 0 on an axis stands for that value.
    EXPECT_FLOAT_EQ(origin[0], 10);
    EXPECT_FLOAT_EQ(origin[1], -4);
    EXPECT_FLOAT_EQ(origin[2], 10);
    // The radius is measured from the zero point, not from the origin. Vertex 1 at (20, 6, 10) is
    // the farthest: the square root of 400 + 36 + 100 is about 23.15.
    EXPECT_NEAR(radius, std::sqrt(20.0 * 20 + 6 * 6 + 10 * 10), 1e-4);

    TempDir dir;
    WriteBytes(dir / "o.mdl", bytes);
    Reader back;
    ASSERT_TRUE(back.Read(dir / "o.mdl"));
    EXPECT_FLOAT_EQ(back.model.frameVerts[1][1].x, 20);
    EXPECT_FLOAT_EQ(back.model.frameVerts[1][2].x, 20);
    EXPECT_FLOAT_EQ(back.model.frameVerts[0][2].x, 10);
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(back.model.frameVerts[std::size_t(f)][std::size_t(i)].z, 10);
}

TEST(MdlWriter, QuestionsComeFirstAndNoWritesNothing) {
    TempDir dir;
    TCompleteModel m;
    // Only the faces are missing, so exactly one question is expected, and No must stop the export
    // before a file is created.
    MakeModel(m, 3, 1, {}, 1, 64);
    ScriptedPlatform platform;
    platform.answers = {Answer::No};
    EXPECT_FALSE(ExportMdl(m, dir / "x.mdl", platform, nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mdl"));
    ASSERT_EQ(platform.events.size(), 1u);
    EXPECT_EQ(platform.events[0].title, "No Faces");
    EXPECT_EQ(platform.events[0].text, "The Current Model has no Faces defined. Continue saving?");

    // All four, in order; Yes to each writes the file.
    TCompleteModel empty;
    MakeModel(empty, 0, 0, {}, 0, 64);
    ScriptedPlatform yes;
    yes.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
    EXPECT_TRUE(ExportMdl(empty, dir / "e.mdl", yes, nullptr));
    std::vector<std::string> titles;
    for (const auto& e : yes.events)
        titles.push_back(e.title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"No Frames", "No Skins", "No Vertices", "No Faces"}));
    Reader back;
    // Even a model without frames, skins, vertices or faces must give a file that the reader
    // accepts.
    EXPECT_TRUE(back.Read(dir / "e.mdl"));
}

TEST(MdlWriter, SkinCoordinatesSurviveWithSeamsAndSplits) {
    // Vertex 0 is used at (4, 2) by a front triangle and at (4 + 32, 2) by a back one: a seam.
    // Vertices 1 and 3 are used at two unrelated places each: they are written twice.
    TCompleteModel m;
    MakeModel(m, 5, 1, {{0, 1, 2}, {0, 3, 4}, {1, 4, 3}}, 1, 64);
    // The skin vertices are replaced by hand, so the count has to be kept in step with the eight
    // entries.
    m.num_st = 8;
    m.skinVerts = {{4, 2, 0, {}},  {10, 10, 0, {}}, {8, 20, 0, {}},  {40, 30, 0, {}},
                   {50, 2, 0, {}}, {36, 2, 0, {}},  {60, 60, 0, {}}, {-5, 99, 0, {}}};
    // Corner by corner, vertex 1 uses (10, 10) and (60, 60), vertex 3 uses (40, 30) and (-5, 99),
    // and vertex 4 uses (50, 2) both times, so it needs no copy.
    m.tris[0].st[0] = 0, m.tris[0].st[1] = 1, m.tris[0].st[2] = 2;
    m.tris[1].st[0] = 5, m.tris[1].st[1] = 3, m.tris[1].st[2] = 4;
    m.tris[2].st[0] = 6, m.tris[2].st[1] = 4, m.tris[2].st[2] = 7;
    for (int i = 0; i < 5; ++i)
        m.frameVerts[0][std::size_t(i)].SetPos({float(i), float(i * i), 1});

    const MdlSkinMapping map = MapMdlSkin(m);
    // Five original vertices and two copies. The copies come at the end, and source names the
    // vertex each was made from.
    ASSERT_EQ(map.verts.size(), 7u);
    EXPECT_EQ(map.verts[5].source, 1);
    EXPECT_EQ(map.verts[6].source, 3);
    EXPECT_EQ(map.verts[0].onseam, MdlOnSeam);
    // Triangle 1 uses vertex 0 at s = 36. The file stores 4 and marks the vertex as on the seam,
    // so the triangle has to be a back face for the reader to add the 32 again.
    EXPECT_EQ(map.facesfront[1], 0);

    TempDir dir;
    WriteBytes(dir / "s.mdl", EncodeMdl(m));
    Reader back;
    ASSERT_TRUE(back.Read(dir / "s.mdl"));
    ASSERT_EQ(back.model.num_tris, 3);
    // Corner by corner the same pixels (out-of-skin ones as 0), and the same positions.
    auto expected = CornerCoords(m);
    // Repeats the clean-up rule for a 64-pixel skin: 64 itself is kept, while -5 and 99 both turn
    // into 0.
    for (auto& [s, t] : expected) {
        s = (s < 0 || s > 64) ? 0 : s;
        t = (t < 0 || t > 64) ? 0 : t;
    }
    EXPECT_EQ(CornerCoords(back.model), expected);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            // Positions are fetched through the corners because the split gives some corners a new
            // vertex index.
            const Vector3 a = m.frameVerts[0][std::size_t(m.tris[std::size_t(i)].vert[k])].Pos();
            const Vector3 b =
                back.model.frameVerts[0][std::size_t(back.model.tris[std::size_t(i)].vert[k])]
                    .Pos();
            // The y values run from 0 to 16, the widest of the three spans, so half a step there
            // bounds the error on every axis.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(a[c], b[c], 16.0 / 255 / 2 + 1e-5);
        }
}

TEST(MdlWriter, RoundTripKeepsFramesNamesSkinsAndMapping) {
    std::mt19937 rng{5};
    TCompleteModel m;
    MakeModel(m, 6, 3, {{0, 1, 2}, {2, 1, 3}, {3, 4, 5}, {5, 4, 0}}, 2, 64);
    std::uniform_real_distribution<float> pos(-30, 30);
    for (int f = 0; f < 3; ++f)
        for (auto& v : m.frameVerts[std::size_t(f)])
            v.SetPos({pos(rng), pos(rng), pos(rng)});
    for (int s = 0; s < 2; ++s)
        for (auto& p : m.skinPixels[std::size_t(s)])
            p = uint8_t(rng());
    TempDir dir;
    ScriptedPlatform platform;
    ASSERT_TRUE(ShowFileResult(WriteMdlFile(m, dir / "rt.mdl", {}), platform));
    Reader back;
    ASSERT_TRUE(back.Read(dir / "rt.mdl"));
    const TCompleteModel& b = back.model;
    ASSERT_EQ(b.num_frames, 3);
    ASSERT_EQ(b.num_xyz, 6);
    EXPECT_EQ(b.skinPixels[1], m.skinPixels[1]);
    EXPECT_EQ(CornerCoords(b), CornerCoords(m));
    // Here the bounds cover all frames together, since they share one scale. A frame with little
    // movement therefore has the same rounding error as the widest one.
    Vector3 lo = m.frameVerts[0][0].Pos(), hi = lo;
    for (int f = 0; f < 3; ++f)
        for (const auto& v : m.frameVerts[std::size_t(f)])
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], v.Pos()[k]), hi[k] = std::max(hi[k], v.Pos()[k]);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(b.FrameName(f), m.FrameName(f));
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(b.frameVerts[std::size_t(f)][std::size_t(i)].Pos()[k],
                            m.frameVerts[std::size_t(f)][std::size_t(i)].Pos()[k],
                            (hi[k] - lo[k]) / 255 / 2 * 1.001 + 1e-5);
    }
    // Written and read again, nothing drifts and nothing is split further.
    ASSERT_TRUE(ShowFileResult(WriteMdlFile(b, dir / "rt2.mdl", {}), platform));
    Reader again;
    ASSERT_TRUE(again.Read(dir / "rt2.mdl"));
    // Had the writer split vertices that already fit the format, the count would grow with every
    // save.
    EXPECT_EQ(again.model.num_xyz, 6);
    EXPECT_EQ(CornerCoords(again.model), CornerCoords(m));
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(again.model.frameVerts[std::size_t(f)][std::size_t(i)].Pos()[k],
                            b.frameVerts[std::size_t(f)][std::size_t(i)].Pos()[k], 1e-4);
}

TEST(MdlWriter, ClosedMeshNormalsPointOutward) {
    TCompleteModel m;
    const Vector3 centre{-7, 1, 2};
    velmora::test::MakeOctahedron(m, centre, 5, 1);
    const auto bytes = EncodeMdl(m);
    quake::ByteReader r(bytes.data(), bytes.size());
    // header, one 64 x 64 skin, 6 skin vertices, 8 triangles, then the frame.
    r.Seek(84 + 4 + 64 * 64 + 6 * 12 + 8 * 16 + 4 + 8 + 16);
    for (int i = 0; i < 6; ++i) {
        // Passes the three position bytes, so that the next byte read is the normal index.
        r.Skip(3);
        const Vector3 out = m.frameVerts[0][std::size_t(i)].Pos() - centre;
        EXPECT_GT(Dot(QuakeNormal(r.U8()), out) / Length(out), 0.9) << "vertex " << i;
    }
}
