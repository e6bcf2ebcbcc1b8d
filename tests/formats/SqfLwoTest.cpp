// SQF dumps and LightWave objects: their layouts, their refusals and how each joins the model.
#include <gtest/gtest.h>

#include <regex>

#include "formats/Lwo.h"
#include "formats/Sqf.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/MeshTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::ByteBuilder;
using test::MakeModel;

// Builds SQF and LWOB files in memory and checks how they are parsed and joined to a model. The
// builders write consistent counts and lengths unless a test overrides them or edits the bytes,
// which is how the refusals are reached. ParseLwo is tested alone for geometry and messages, while
// ReadSqf and ReadLwo are given a model, to which they append geometry in the existing frames or
// add one new frame. Appending moves the file's indices past the vertices already there; a new
// frame must match the model's counts. The last tests use real files and an outside converter.
std::vector<uint8_t> Sqf(std::vector<Vector3> verts, std::vector<std::array<int, 3>> tris,
                         int64_t n = -1, int64_t m = -1) {
    ByteBuilder b;
    // A negative n or m means the true count. The parameters are 64-bit so that 4294967295 can be
    // passed as a false count without turning into -1.
    b.Raw("SQF").U32(uint32_t(n < 0 ? int64_t(verts.size()) : n));
    b.U32(uint32_t(m < 0 ? int64_t(tris.size()) : m));
    for (const Vector3& v : verts)
        b.F32(v.x).F32(v.y).F32(v.z);
    for (const auto& t : tris)
        b.U16(uint32_t(t[0])).U16(uint32_t(t[1])).U16(uint32_t(t[2]));
    return b.b;
}

TEST(Sqf, TurnsVerticesAQuarterTurnAndSelectsWhatItAdds) {
    auto model = MakeModel({.frames = 2, .verts = 3, .tris = 1});
    const auto file = Sqf({{1, 2, 3}, {0, 0, 0}, {4, 0, 0}}, {{0, 1, 2}});
    const ImportResult r = ReadSqf(*model, file, ImportOptions{}, "x.sqf");
    ASSERT_TRUE(r.ok()) << r.error;
    // The turn maps (x, y, z) to (-y, x, z), so (1, 2, 3) becomes (-2, 1, 3). The old model had
    // three vertices, so index 3 is the first one added, and it is present in both frames.
    EXPECT_EQ(model->frameVerts[1][3].Pos(), Vector3(-2, 1, 3));
    EXPECT_EQ(model->frameVerts[0][5].Pos(), Vector3(0, 4, 0));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model->workVerts[std::size_t(i)].selected, i >= 3) << i;
    EXPECT_EQ(model->tris[0].selected, 0);
    EXPECT_EQ(model->tris[1].selected, 1);
    EXPECT_EQ(model->tris[1].vert[0], 3); // file order, moved past the old vertices
    EXPECT_EQ(model->tris[1].vert[2], 5);

    ImportOptions frame;
    frame.mode = ImportAppendFrame;
    // The model now has six vertices and two triangles, and a file imported as a frame has to
    // bring the same numbers.
    const auto six = Sqf({{1, 2, 3}, {}, {}, {}, {}, {}}, {{0, 1, 2}, {3, 4, 5}});
    ASSERT_TRUE(ReadSqf(*model, six, frame, "dir/turn.sqf").ok());
    EXPECT_EQ(model->frameVerts[2][0].Pos(), Vector3(-2, 1, 3));
    // The frame takes its name from the file name, without folder or extension.
    EXPECT_EQ(model->FrameName(2), "turn");
    EXPECT_EQ(ReadSqf(*model, Sqf({{}}, {}), frame, "x.sqf").code, SqfCountMismatch);
}

TEST(Sqf, RefusesWhatTheFileCannotHold) {
    // In turn: a wrong magic, a header that ends before the second count, one vertex where two are
    // claimed, one triangle where two are claimed, a triangle count of 4294967295 that would read
    // as -1 if signed, and index 1 where 0 is the sole valid one.
    const std::pair<std::vector<uint8_t>, int> cases[] = {
        {ByteBuilder().Raw("SQX").U32(0).U32(0).b, SqfBadMagic},
        {ByteBuilder().Raw("SQF").U32(0).b, SqfNoLength},
        {Sqf({{1, 2, 3}}, {}, 2), SqfNoLength},
        {Sqf({{1, 2, 3}}, {{0, 0, 0}}, 1, 2), SqfNoLength},
        {Sqf({{1, 2, 3}}, {}, -1, int64_t(uint32_t(-1))), SqfNoLength},
        {Sqf({{1, 2, 3}}, {{0, 0, 1}}), SqfBadIndex},
    };
    for (const auto& [bytes, code] : cases) {
        // A fresh model for each case, so the checks below show that this very refusal added no
        // vertices.
        auto model = MakeModel({});
        const ImportResult r = ReadSqf(*model, bytes, ImportOptions{}, "x.sqf");
        EXPECT_EQ(r.code, code);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(model->num_xyz, 3);
        EXPECT_EQ(model->frameVerts[0].size(), 3u);
    }
}

// Collects chunks and wraps them in a FORM. The calls return the object so they can be chained,
// and File must come last because it measures the body as it stands.
struct Lwo {
    // LightWave files store numbers high byte first, unlike the SQF builder above.
    ByteBuilder body{{}, true};
    Lwo& Chunk(const std::string& id, const std::vector<uint8_t>& data, bool pad = true) {
        body.Raw(id).U32(uint32_t(data.size())).Append(data);
        // The padding byte keeps the next chunk on an even offset and is not counted in the
        // length: three bytes of data are written with length 3 but take up four.
        if (pad && data.size() % 2)
            body.b.push_back(0);
        return *this;
    }
    Lwo& Points(int count) {
        ByteBuilder p{{}, true};
        // Point i lies at (i, 0, 1), so a position tells which point it came from.
        for (int i = 0; i < count; ++i)
            p.F32(float(i)).F32(0).F32(1);
        return Chunk("PNTS", p.b);
    }
    std::vector<uint8_t> File() const {
        ByteBuilder f{{}, true};
        // The form's size counts the four bytes of LWOB and the chunks, but not its own eight-byte
        // header.
        f.Raw("FORM").U32(uint32_t(body.b.size() + 4)).Raw("LWOB").Append(body.b);
        return f.b;
    }
};

// One polygon: count, indices, surface.
std::vector<uint8_t> Polygon(std::vector<int> indices, int surface = 1) {
    ByteBuilder b{{}, true};
    b.U16(uint32_t(indices.size()));
    for (int i : indices)
        b.U16(uint32_t(i));
    // A surface of -1 is written as 0xFFFF. A negative surface tells the reader that a count of
    // detail polygons follows.
    b.U16(uint32_t(uint16_t(int16_t(surface))));
    return b.b;
}

TEST(Lwo, TakesTrianglesAndQuadsAndPassesOverOtherPolygons) {
    // The quad gives two triangles, the pentagon none, and the triangle with a negative surface
    // one. The bytes 0, 1 are its detail count of one, and that detail polygon gives the fourth
    // triangle.
    const std::vector<uint8_t> pols = test::Cat({
        Polygon({0, 1, 2, 3}),
        Polygon({0, 1, 2, 3, 4}),
        Polygon({4, 3, 2}, -1), // followed by its detail polygons
        {0, 1},
        Polygon({1, 2, 3}),
    });
    // SRFS holds three bytes, so PNTS is found only if the walk steps over the padding byte.
    const LwoParse p =
        ParseLwo(Lwo().Chunk("SRFS", {'a', 0, 'b'}).Points(5).Chunk("POLS", pols).File());
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.mesh.vertexCount, 5u);
    ASSERT_EQ(p.mesh.triangleCount, 4u);
    // Corners come out in reverse: a triangle a, b, c is stored as (c, b, a), and a quad a, b, c,
    // d as (c, b, a) and (d, c, a).
    const int16_t expected[4][3] = {{2, 1, 0}, {3, 2, 0}, {2, 3, 4}, {3, 2, 1}};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p.mesh.tris[std::size_t(j)].vert[k], expected[j][k]) << j;
    EXPECT_EQ(p.mesh.verts[4].Pos(), Vector3(4, 0, 1));
}

TEST(Lwo, RefusesWhatDoesNotFit) {
    // Index 3 is one past the last of three points. The bytes 0, 3, 0, 0 announce three corners
    // but hold one index. The last polygon ends where its detail count should follow.
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {ByteBuilder().Raw("FORM\0\0\0\4LWO2").b, "Not a LightWave object file."},
        {Lwo().Points(3).Chunk("POLS", Polygon({0, 1, 3})).File(),
         "A polygon of the LightWave file refers to a point it does not have."},
        {Lwo().Points(3).Chunk("POLS", {0, 3, 0, 0}).File(),
         "A polygon does not fit in its chunk."},
        {Lwo().Points(3).Chunk("POLS", Polygon({0, 1, 2}, -1)).File(),
         "A polygon does not fit in its chunk."},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(ParseLwo(bytes).error, error);
    // A chunk longer than the form.
    auto cut = Lwo().Points(3).File();
    // Lowers the form's size from 48 to 20. After LWOB that leaves 16 bytes, 8 of them the PNTS
    // header, while PNTS claims 36 bytes of data.
    cut[4 + 3] = 20;
    EXPECT_EQ(ParseLwo(cut).error, "A chunk of the LightWave file does not fit in it.");
}

TEST(Lwo, AppendKeepsTheSelectionAndFrameStartsFromTheLastFrame) {
    auto model = MakeModel({.frames = 2, .verts = 3, .tris = 1});
    model->Interpolate(0, -1);
    model->workVerts[1].selected = 1;
    model->frameVerts[1][2].reserved1 = 5; // record contents other than the position
    const auto file = Lwo().Points(3).Chunk("POLS", Polygon({0, 1, 2})).File();
    ASSERT_TRUE(ReadLwo(*model, file, ImportOptions{}, "x.lwo").ok());
    ASSERT_EQ(model->num_xyz, 6);
    EXPECT_EQ(model->workVerts[1].selected, 1);
    // Unlike the SQF import, the added vertices are left unselected.
    EXPECT_EQ(model->workVerts[4].selected, 0);
    // The polygon 0, 1, 2 is reversed to (2, 1, 0) and moved past three old vertices, so its first
    // corner is 5.
    EXPECT_EQ(model->tris[1].vert[0], 5);

    ImportOptions frame;
    frame.mode = ImportAppendFrame;
    // The file differs in both counts, so this message shows that triangles are compared before
    // vertices.
    EXPECT_EQ(ReadLwo(*model, file, frame, "x.lwo").error, "Number of Triangles different in file");
    const auto two =
        Lwo().Points(5).Chunk("POLS", test::Cat({Polygon({0, 1, 2}), Polygon({2, 3, 4})})).File();
    EXPECT_EQ(ReadLwo(*model, two, frame, "x.lwo").error, "Numver of Vertices different in File");
    const auto six =
        Lwo().Points(6).Chunk("POLS", test::Cat({Polygon({0, 1, 2}), Polygon({2, 3, 4})})).File();
    ASSERT_TRUE(ReadLwo(*model, six, frame, "run.lwo").ok());
    EXPECT_EQ(model->num_frames, 3);
    EXPECT_EQ(model->FrameName(2), "run");
    EXPECT_EQ(model->frameVerts[2][5].Pos(), Vector3(5, 0, 1));
    // The new frame starts as a copy of the last one and takes just its positions from the file,
    // so the mark set on frame 1 is carried over.
    EXPECT_EQ(model->frameVerts[2][2].reserved1, 5);
}

TEST(Lwo, RealFiles) {
    VELMORA_SHARED_FIXTURE(sphere, "lwo/sphere_with_mat_gloss_10pc.lwo");
    const struct {
        const char* file;
        // A closed sphere of 266 points cut fully into triangles has 2 * 266 - 4 = 528. Zero
        // triangles is a valid result, not an error: the points are still read.
        uint32_t points, triangles;
    } cases[] = {{"lwo/sphere_with_mat_gloss_10pc.lwo", 266, 528},
                 {"lwo/ConcavePolygon.lwo", 64, 0},
                 {"lwo/formatDetection_noext", 24, 0}};
    for (const auto& c : cases) {
        const LwoParse p = ParseLwo(test::ReadBytes(test::SharedFixtures() / c.file));
        EXPECT_EQ(p.error, "") << c.file;
        EXPECT_EQ(p.mesh.vertexCount, c.points) << c.file;
        EXPECT_EQ(p.mesh.triangleCount, c.triangles) << c.file;
    }
}

// osgconv, which reads LWOB itself, writes as many triangles as we read (quads split in two).
TEST(Lwo, FaceCountAgreesWithAnIndependentReader) {
    VELMORA_SHARED_FIXTURE(sphere, "lwo/sphere_with_mat_gloss_10pc.lwo");
    if (!test::HaveTool("osgconv"))
        GTEST_SKIP() << "osgconv (openscenegraph) is not installed";
    test::TempDir dir;
    std::string out;
    // Error output is merged into out, so a failed conversion explains itself in the test log.
    ASSERT_EQ(test::RunCommand("osgconv '" + sphere.string() + "' '" + (dir / "s.obj").string() +
                                   "' 2>&1",
                               &out),
              0)
        << out;
    const auto bytes = test::ReadBytes(dir / "s.obj");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(test::ObjTriangles(text), ParseLwo(test::ReadBytes(sphere)).mesh.triangleCount);
}

} // namespace
} // namespace velmora
