// The readers and writers against real files made by other tools, and our exports against
// independent readers.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "formats/FileReport.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/Normals.h"
#include "formats/QuakeIo.h"
#include "platform/ScriptedPlatform.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::TempDir;

namespace {

struct RealFile {
    const char* path;
    int skins, width, height, verts, tris, frames;
    int skinVerts; // -1: not checked
};

// Reads by way of ShowFileResult, so that a failure also becomes a message on the scripted
// platform, where the tests look for it. The empty context gives no base path for skins.
bool Read(const std::filesystem::path& file, TCompleteModel& m, ScriptedPlatform& platform) {
    return ShowFileResult(ReadModelFile(file, m, {}), platform);
}

// The number after "\nLABEL:" in a report, or -1.
int Field(const std::string& report, const std::string& label) {
    // The newline in front ties the label to the start of a line, so the same word further along a
    // line is not taken. A label on the report's very first line is not found either.
    const auto at = report.find("\n" + label + ":");
    if (at == std::string::npos)
        return -1;
    // Steps over the newline, the label and the colon; atoi skips the blanks that follow. For
    // "Faces: 654" the start is 5 + 2 characters past the match, and the result is 654.
    return std::atoi(report.c_str() + at + label.size() + 2);
}

// "Vertices: N" and "Faces: N" from `assimp info FILE -r`.
bool AssimpCounts(const std::filesystem::path& file, int& verts, int& faces) {
    std::string out;
    // The -r asks for a raw import without post-processing, so assimp does not join equal corners
    // and the vertex count can be predicted from the faces.
    if (velmora::test::RunCommand("assimp info '" + file.string() + "' -r", &out) != 0)
        return false;
    verts = Field(out, "Vertices");
    faces = Field(out, "Faces");
    return verts >= 0 && faces >= 0;
}

class RealFiles : public ::testing::TestWithParam<RealFile> {};

} // namespace

TEST_P(RealFiles, OpenWithTheirCountsAndConvertBothWays) {
    const RealFile& rf = GetParam();
    VELMORA_SHARED_FIXTURE(file, rf.path);
    ScriptedPlatform platform;
    TCompleteModel m;
    ASSERT_TRUE(Read(file, m, platform)) << ::testing::PrintToString(platform.Messages());
    EXPECT_EQ(m.num_skins, rf.skins);
    EXPECT_EQ(m.skinwidth, rf.width);
    EXPECT_EQ(m.skinheight, rf.height);
    EXPECT_EQ(m.num_xyz, rf.verts);
    EXPECT_EQ(m.num_tris, rf.tris);
    EXPECT_EQ(m.num_frames, rf.frames);
    if (rf.skinVerts >= 0) {
        EXPECT_EQ(m.num_st, rf.skinVerts);
    }

    TempDir dir;
    // Whatever format the file came from, it is written as both, so one pass is a round trip in
    // its own format and the other a conversion.
    for (const char* ext : {".md2", ".mdl"}) {
        SCOPED_TRACE(ext);
        const auto out = dir / (std::string("out") + ext);
        ASSERT_TRUE(ShowFileResult(WriteModelFile(out, m), platform));
        TCompleteModel back;
        ASSERT_TRUE(Read(out, back, platform));
        EXPECT_EQ(back.num_tris, m.num_tris);
        EXPECT_EQ(back.num_frames, m.num_frames);
        EXPECT_EQ(back.num_skins, m.num_skins);
        for (int f = 0; f < m.num_frames; ++f)
            ASSERT_EQ(back.FrameName(f), m.FrameName(f));
        const bool md2 = std::string(ext) == ".md2";
        if (md2)
            EXPECT_EQ(back.num_xyz, m.num_xyz);
        else
            EXPECT_GE(back.num_xyz, m.num_xyz); // split vertices, where the mapping needs them
        // Corner by corner: the same skin pixels and, within half a quantisation step, the same
        // positions (MD2 steps per frame, MDL over the whole animation).
        Vector3 lo, hi;
        // The box that bounds the quantisation error. MD2 starts a new one for each frame, while
        // MDL starts it at frame 0 and keeps it. It begins at a real vertex, because beginning at
        // the origin could widen it and loosen the tolerance; an empty frame has no such vertex
        // and gets zeros.
        for (int f = 0; f < m.num_frames; ++f) {
            if (md2 || f == 0)
                lo = hi = m.frameVerts[std::size_t(f)].empty()
                              ? Vector3{}
                              : m.frameVerts[std::size_t(f)][0].Pos();
            // MD2 measures frame f alone and MDL the frames from 0 to the last. For MDL the later
            // passes go over the same vertices again and leave the box as it is.
            for (int g = md2 ? f : 0; g <= (md2 ? f : m.num_frames - 1); ++g)
                for (const auto& v : m.frameVerts[std::size_t(g)])
                    for (int k = 0; k < 3; ++k)
                        lo[k] = std::min(lo[k], v.Pos()[k]), hi[k] = std::max(hi[k], v.Pos()[k]);
            for (int t = 0; t < m.num_tris; ++t)
                for (int k = 0; k < 3; ++k) {
                    // Triangles have to come back in the same order, but vertex numbers need not
                    // match, since an MDL may have split vertices. That is why positions are
                    // looked up through the corners.
                    const auto& ta = m.tris[std::size_t(t)];
                    const auto& tb = back.tris[std::size_t(t)];
                    const Vector3 pa = m.frameVerts[std::size_t(f)][std::size_t(ta.vert[k])].Pos();
                    const Vector3 pb =
                        back.frameVerts[std::size_t(f)][std::size_t(tb.vert[k])].Pos();
                    // A box 51 wide has steps of 51 / 255 = 0.2, so a coordinate may be off by
                    // 0.1; the factor 1.001 and the added 1e-5 leave room for float rounding,
                    // making 0.10011.
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(pa[c], pb[c], (hi[c] - lo[c]) / 255 / 2 * 1.001 + 1e-5);
                    // Skin coordinates belong to the model and not to a frame, so comparing them
                    // once is enough.
                    if (f == 0) {
                        const auto& sa = m.skinVerts[std::size_t(ta.st[k])];
                        const auto& sb = back.skinVerts[std::size_t(tb.st[k])];
                        ASSERT_EQ(sa.s, sb.s) << "triangle " << t << " corner " << k;
                        ASSERT_EQ(sa.t, sb.t) << "triangle " << t << " corner " << k;
                    }
                }
        }

        // Goes on to the next format instead of skipping the test, which would end it here and
        // leave the other format without its own round trip.
        if (!velmora::test::HaveTool("assimp")) {
            std::cout << "assimp not installed: independent check of " << ext << " skipped\n";
            continue;
        }
        int verts = 0, faces = 0;
        if (m.num_tris == 0)
            continue; // assimp refuses models without faces
        ASSERT_TRUE(AssimpCounts(out, verts, faces));
        EXPECT_EQ(faces, m.num_tris);
        // In the raw import each triangle has three vertices of its own, so 654 triangles give
        // 1962 vertices, however many the model shares.
        EXPECT_EQ(verts, 3 * m.num_tris);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealFiles,
    ::testing::Values(RealFile{"md2/faerie.md2", 0, 220, 193, 366, 654, 198, 487},
                      RealFile{"md2/dolphin.md2", 1, 256, 256, 324, 500, 59, 293},
                      RealFile{"md2/cube_handmade.md2", 0, 0, 0, 1, 0, 1, 0},
                      RealFile{"mdl/armor.mdl", 3, 128, 128, 114, 94, 1, -1},
                      RealFile{"mdl/flame.mdl", 1, 256, 128, 134, 132, 9, -1},
                      RealFile{"mdl/missile.mdl", 1, 64, 64, 164, 96, 8, -1},
                      RealFile{"mdl/key_base.mdl", 2, 64, 64, 36, 28, 1, -1},
                      RealFile{"mdl/steg.mdl", 1, 12, 10, 197, 305, 1, -1}),
    [](const auto& p) {
        // googletest allows letters, digits and underscores in these names and wants them unique:
        // faerie.md2 becomes faerie_md2. The folder is left out, so two rows must not share a file
        // name. The cast is needed because isalnum is undefined for negative values.
        std::string name = std::filesystem::path(p.param.path).filename().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(RealFiles, BrokenOnesAreRefusedAndChangeNothing) {
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c : {Case{"md2/invalid.md2", "Error, not an MD2 File"},
                          Case{"md2/malformed_zero_numvertices.md2", "Error, not an MD2 File"},
                          Case{"mdl/invalid.mdl", "Error, not an MDL File"}}) {
        VELMORA_SHARED_FIXTURE(file, c.path);
        ScriptedPlatform platform;
        TCompleteModel m;
        // Gives the destination contents that a refused file must leave alone. The counts have to
        // be set before AllocateArrays, which sizes frameVerts from them.
        m.num_xyz = 7;
        m.num_frames = 1;
        m.AllocateArrays(false);
        m.skinPalettes[3][5] = 42;
        EXPECT_FALSE(Read(file, m, platform));
        EXPECT_EQ(platform.Messages(), std::vector<std::string>{c.message}) << c.path;
        EXPECT_EQ(m.num_xyz, 7);
        EXPECT_EQ(m.frameVerts[0].size(), 7u);
        EXPECT_EQ(m.skinPalettes[3][5], 42);
    }
}

TEST(RealFiles, DolphinSkinNameIsRefusedWithTheMessage) {
    VELMORA_SHARED_FIXTURE(file, "md2/dolphin.md2");
    ScriptedPlatform platform;
    ModelFileContext context;
    // The skin is looked for under this folder. When it cannot be loaded the model still opens,
    // with a blank skin, so the read succeeds and yet leaves one message.
    context.basePath = "/games/q2/";
    TCompleteModel m;
    ASSERT_TRUE(ShowFileResult(ReadMd2(m, file, context), platform));
    ASSERT_EQ(platform.Messages().size(), 1u);
    EXPECT_EQ(platform.Messages()[0], "Could not load the PCX file: /games/q2/" +
                                          std::string(m.SkinName(0)) + ".  Using blank skin.");
    EXPECT_EQ(platform.events[0].title, "Message");
}

namespace {

// Normal bytes of every vertex of frame `frame` of an MD2 file.
std::vector<uint8_t> Md2Normals(const std::vector<uint8_t>& b, int frame) {
    // Takes the fields from their fixed places in the MD2 header: the size of a frame at 16, the
    // number of vertices at 24 and the start of the frames at 56.
    quake::ByteReader r(b.data(), b.size());
    r.Seek(16);
    const int32_t framesize = r.I32();
    r.Seek(24);
    const int32_t numXyz = r.I32();
    r.Seek(56);
    const int32_t ofsFrames = r.I32();
    std::vector<uint8_t> out;
    // A frame opens with 40 bytes: scale and translation of 12 each and a 16-byte name. Then come
    // 4 bytes a vertex, the normal index last, so vertex 2 of frame 0 has its index at 40 + 8 + 3
    // = 51 from the start of the frames.
    for (int i = 0; i < numXyz; ++i)
        out.push_back(b[std::size_t(ofsFrames + frame * framesize + 40 + 4 * i + 3)]);
    return out;
}

// Normal bytes of the first frame of an MDL file made of single skins and single frames.
std::vector<uint8_t> MdlNormals(const std::vector<uint8_t>& b) {
    quake::ByteReader r(b.data(), b.size());
    r.Seek(48);
    // The declarators are evaluated from left to right, so the five numbers are read in file
    // order; changing their order here would mix them up.
    const int32_t skins = r.I32(), w = r.I32(), h = r.I32(), verts = r.I32(), tris = r.I32();
    r.Seek(84);
    for (int i = 0; i < skins; ++i) {
        // A type other than 0 marks a group, which is laid out differently. The empty result then
        // fails the callers' size checks instead of passing off other bytes as normals.
        if (r.I32() != 0)
            return {};
        r.Skip(std::size_t(w) * std::size_t(h));
    }
    // Skin vertices take 12 bytes each and triangles 16. What follows is the first frame's type,
    // and after it 24 bytes of bounds and name: 4 + 4 + 16.
    r.Skip(12 * std::size_t(verts) + 16 * std::size_t(tris));
    if (r.I32() != 0)
        return {};
    r.Skip(24);
    std::vector<uint8_t> out;
    for (int i = 0; i < verts; ++i) {
        // A packed vertex is three position bytes followed by its normal index.
        r.Skip(3);
        out.push_back(r.U8());
    }
    return out;
}

// The average cosine between paired normals: 1 for equal directions, 0 at right angles, -1 for
// opposite ones, so normals pointing inward would come out near -1. The count must be above 0 and
// no larger than either list, and the bytes must be valid table indices.
double MeanAgreement(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int count) {
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += Dot(QuakeNormal(a[std::size_t(i)]), QuakeNormal(b[std::size_t(i)]));
    return sum / count;
}

} // namespace

// The stored normal bytes of the real files were picked by the games' own tools; ours must
// agree with them in direction, which is what tells outward from inward.
TEST(RealFiles, OurNormalIndicesAgreeWithTheGamesTools) {
    {
        VELMORA_SHARED_FIXTURE(file, "md2/faerie.md2");
        ScriptedPlatform platform;
        TCompleteModel m;
        ASSERT_TRUE(ShowFileResult(ReadMd2(m, file, {}), platform));
        const auto original = velmora::test::ReadBytes(file);
        const auto ours = EncodeMd2(m).bytes;
        // Steps of 17 through 198 frames compare frames 0, 17 and so on up to 187, twelve in all.
        // Vertices are paired by number, which relies on the encoder keeping their order.
        for (int f = 0; f < m.num_frames; f += 17)
            EXPECT_GT(MeanAgreement(Md2Normals(original, f), Md2Normals(ours, f), m.num_xyz), 0.95)
                << "frame " << f;
    }
    for (const char* name : {"mdl/armor.mdl", "mdl/steg.mdl"}) {
        VELMORA_SHARED_FIXTURE(file, name);
        ScriptedPlatform platform;
        TCompleteModel m;
        ASSERT_TRUE(ShowFileResult(ReadMdl(m, file, {}), platform));
        const auto original = MdlNormals(velmora::test::ReadBytes(file));
        const auto ours = MdlNormals(EncodeMdl(m));
        ASSERT_EQ(int(original.size()), m.num_xyz);
        // Our file may hold extra vertices from splitting, so it can be longer. The comparison
        // stops at the model's own count and needs those vertices to come first in their old
        // order.
        ASSERT_GE(int(ours.size()), m.num_xyz);
        EXPECT_GT(MeanAgreement(original, ours, m.num_xyz), 0.95) << name;
    }
}

// osgconv reads every frame of an MD2; each frame's positions must be ours.
TEST(RealFiles, OsgconvReadsEveryFrameOfOurMd2) {
    VELMORA_SHARED_FIXTURE(file, "md2/faerie.md2");
    if (!velmora::test::HaveTool("osgconv"))
        GTEST_SKIP() << "osgconv not installed (package openscenegraph): independent check skipped";
    ScriptedPlatform platform;
    TCompleteModel m;
    ASSERT_TRUE(ShowFileResult(ReadMd2(m, file, {}), platform));
    TempDir dir;
    ASSERT_TRUE(ShowFileResult(WriteMd2File(m, dir / "ours.md2", {}), platform));
    // The comparison is with our file read back, not with the first model: quantising moves
    // positions by up to half a step, which can be more than the 1e-3 allowed below.
    TCompleteModel ours;
    ASSERT_TRUE(ShowFileResult(ReadMd2(ours, dir / "ours.md2", {}), platform));
    std::string log;
    // Runs inside the temporary folder, so both names can be relative and the OBJ file lands where
    // it is opened next.
    ASSERT_EQ(velmora::test::RunCommand(
                  "cd '" + dir.path().string() + "' && osgconv ours.md2 ours.obj", &log),
              0)
        << log;
    std::ifstream obj(dir / "ours.obj");
    std::vector<std::vector<Vector3>> frames;
    std::string line;
    while (std::getline(obj, line)) {
        // An object line opens a new frame, and the vertices after it belong to that frame. The
        // blank after v keeps out the vn and vt lines, and a vertex before the first object is
        // dropped.
        if (line.rfind("o ", 0) == 0)
            frames.emplace_back();
        else if (line.rfind("v ", 0) == 0 && !frames.empty()) {
            std::istringstream in(line.substr(2));
            Vector3 v;
            in >> v.x >> v.y >> v.z;
            frames.back().push_back(v);
        }
    }
    ASSERT_EQ(int(frames.size()), ours.num_frames);
    for (int f = 0; f < ours.num_frames; ++f) {
        ASSERT_EQ(int(frames[std::size_t(f)].size()), ours.num_xyz) << "frame " << f;
        // Vertices are compared by number, so the converter has to keep their order. A game
        // position of (1, 2, 3) is expected as (1, -3, 2).
        for (int i = 0; i < ours.num_xyz; ++i) {
            const Vector3 a = frames[std::size_t(f)][std::size_t(i)];
            const Vector3 b = ours.frameVerts[std::size_t(f)][std::size_t(i)].Pos();
            // The OBJ it writes is y-up: (x, -z, y) of the game's z-up positions.
            ASSERT_NEAR(a.x, b.x, 1e-3) << "frame " << f << " vertex " << i;
            ASSERT_NEAR(a.y, -b.z, 1e-3);
            ASSERT_NEAR(a.z, b.y, 1e-3);
        }
    }
}
