// Binary 3D Studio files: the chunk walk, its refusals, the written scene, real files and
// what independent readers make of our files.
#include <gtest/gtest.h>

#include <regex>

#include "formats/ThreeDs.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/MeshTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::ByteBuilder;
using test::Cat;
using test::Chunk3ds;
using test::MakeModel;
using test::TempDir;

// Builds 3DS files from nested chunks, parses them, and checks the files written from a model by
// offset, by reading them back and through outside tools. The helpers nest from the inside out:
// vertex and face lists go into an object's mesh, objects into a scene, and each chunk's length
// covers its header and everything inside it. Broken files are made by cutting or patching such
// bytes or by giving a chunk a false length. Reading and writing both reverse the corners of a
// face, so a round trip restores their order.
std::vector<uint8_t> VertexList(int count, float base) {
    ByteBuilder b;
    b.U16(uint32_t(count));
    // Vertex i lies at x = base + i, so a different base for each object shows which list a parsed
    // vertex came from.
    for (int i = 0; i < count; ++i)
        b.F32(base + float(i)).F32(0).F32(0);
    return Chunk3ds(0x4110, b.b);
}

std::vector<uint8_t> FaceList(std::vector<std::array<int, 3>> faces) {
    ByteBuilder b;
    b.U16(uint32_t(faces.size()));
    // A face takes four 16-bit words: three corners and a flags word. Without the fourth, the
    // reader would start the next face two bytes off.
    for (const auto& f : faces)
        b.U16(uint32_t(f[0])).U16(uint32_t(f[1])).U16(uint32_t(f[2])).U16(7);
    return Chunk3ds(0x4120, b.b);
}

std::vector<uint8_t> Object(const std::string& name, std::vector<uint8_t> mesh) {
    ByteBuilder b;
    // U16(0) adds two zero bytes and pop_back removes one, since the mesh chunk has to start right
    // after a single NUL.
    b.Raw(name).U16(0).b.pop_back(); // the name and its NUL
    return Chunk3ds(0x4000, Cat({b.b, Chunk3ds(0x4100, mesh)}));
}

std::vector<uint8_t> Scene(std::vector<uint8_t> objects) {
    return Chunk3ds(0x4D4D, Chunk3ds(0x3D3D, objects));
}

TEST(Read3ds, EachObjectsFacesIndexItsOwnVertices) {
    const auto file = Scene(Cat({
        Object("a", Cat({VertexList(8, 0), FaceList({{0, 1, 2}})})),
        Object("b", Cat({VertexList(4, 100), FaceList({{1, 2, 3}, {0, 1, 2}})})),
    }));
    const Parse3dsResult r = Parse3ds(file);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.mesh.verts.size(), 12u);
    // Object a fills places 0 to 7, so place 9 is the second vertex of b, at 100 + 1.
    EXPECT_EQ(r.mesh.verts[9].x, 101);
    ASSERT_EQ(r.mesh.tris.size(), 3u);
    EXPECT_EQ(r.mesh.tris[0].vert[0], 2); // (c, b, a)
    // Face (1, 2, 3) of b is reversed and moved past the eight vertices of a, giving (11, 10, 9).
    // Without the shift it would point into a.
    EXPECT_EQ(r.mesh.tris[1].vert[0], 8 + 3);
    EXPECT_EQ(r.mesh.tris[1].vert[2], 8 + 1);
}

TEST(Read3ds, RefusesBrokenFiles) {
    const auto good = Scene(Object("a", Cat({VertexList(3, 0), FaceList({{0, 1, 2}})})));
    auto cutInVertices = good;
    // The 40 bytes kept hold the chunk headers, the name and the vertex count of 3, but run out
    // before the three vertices do.
    cutInVertices.resize(6 + 6 + 8 + 6 + 2 + 12); // inside the second vertex
    // Chunk lengths stay as written; the file ends in the vertex list.
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases = {
        {ByteBuilder().U16(0x1234).U32(6).b, "Not a 3DS file."},
        {{0x4D}, "Not a 3DS file."},
        {cutInVertices, "Unexpected End of file."},
        {Scene(Object("a", Cat({VertexList(3, 0), FaceList({{0, 1, 3}})}))),
         "A face of the 3DS file refers to a vertex it does not have."},
        {Scene(Object("a", Cat({VertexList(3, 0), FaceList({{0, 1, 2}})}))), ""},
    };
    // The last case is the same scene uncut and must give no error, which shows that the refusals
    // come from the damage and not from the builders.
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(Parse3ds(bytes).error, error) << bytes.size();
}

// Lengths 0 to 5 would never move the walk on: refused. A length past the parent is cut at
// the parent's end, so the object's lists are still read.
TEST(Read3ds, ChunkLengths) {
    for (uint32_t length = 0; length < 6; ++length) {
        // The third argument replaces the computed length. Six is the smallest possible value,
        // because a length includes the chunk's own header.
        const auto file = Scene(Cat({Chunk3ds(0x1234, {}, length), VertexList(3, 0)}));
        EXPECT_EQ(Parse3ds(file).error, "A chunk of the 3DS file has a length below 6.") << length;
    }
    const auto mesh = Cat({VertexList(3, 0), FaceList({{0, 1, 2}})});
    auto oversize = Object("a", mesh);
    // Bytes 2 to 5 are the length, low byte first, so this writes 0x7FFFFFFF. Added to a position
    // in signed 32-bit arithmetic it would overflow, so the cut at the parent's end has to allow
    // for that.
    oversize[2] = 0xFF, oversize[3] = 0xFF, oversize[4] = 0xFF, oversize[5] = 0x7F;
    const Parse3dsResult r = Parse3ds(Scene(oversize));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.mesh.tris.size(), 1u);
}

TEST(Read3ds, TheRoomForVerticesIsTheFormats) {
    std::vector<uint8_t> objects;
    // The three lists add up to 2100 vertices, so the limit is reached by the file as a whole and
    // not by one object.
    for (int i = 0; i < 3; ++i)
        objects = Cat({objects, Object("o", VertexList(700, 0))});
    EXPECT_EQ(Parse3ds(Scene(objects)).error, "file exceed maximum number of vertices");
}

TEST(Write3dsFrame, WritesTheSceneChunkByChunk) {
    auto model = MakeModel({.frames = 2, .verts = 4, .tris = 3});
    const auto bytes = Build3dsFrame(*model, 1);
    ASSERT_FALSE(bytes.empty());
    // The bytes are decoded here by hand, low byte first, so an error shared by the writer and
    // Parse3ds cannot hide itself.
    auto U16 = [&](std::size_t p) { return bytes[p] | (bytes[p + 1] << 8); };
    auto U32 = [&](std::size_t p) { return uint32_t(U16(p)) | (uint32_t(U16(p + 2)) << 16); };
    EXPECT_EQ(U16(0), 0x4D4D);
    // The outermost chunk's length has to equal the size of the whole file.
    EXPECT_EQ(U32(2), bytes.size());
    // The face list: 6 + 2 + 3 * 8 for itself, 6 + 3 * 4 for its smoothing groups.
    const std::size_t faces = 6 + 10 + 6 + 10 + 6 + 4 + 6 + 7 + 6 + (6 + 2 + 4 * 12) + 54;
    // The offset comes to 171, of which 56 are the list of four vertices, so it shifts if the
    // model's vertex count changes. The test stops here on a mismatch, as the offsets below all
    // start from this one.
    ASSERT_EQ(U16(faces), 0x4120);
    // The smoothing groups are nested in the face list and count towards its length: 32 + 18 = 50.
    EXPECT_EQ(U32(faces + 2), 50u);
    EXPECT_EQ(U16(faces + 6), 3);
    // The model's last corner is written first.
    EXPECT_EQ(U16(faces + 8), model->tris[0].vert[2]);
    // After the count come three corners of two bytes each, which puts the first face's flags word
    // at offset 14.
    EXPECT_EQ(U16(faces + 14), 7);

    // Read back: the same positions and corners.
    const Parse3dsResult r = Parse3ds(bytes);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.mesh.verts.size(), 4u);
    // Compared with frame 1, the one that was asked for, not frame 0.
    EXPECT_EQ(r.mesh.verts[2].Pos(), model->frameVerts[1][2].Pos());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r.mesh.tris[2].vert[k], model->tris[2].vert[k]);
}

TEST(Read3ds, RealFiles) {
    VELMORA_SHARED_FIXTURE(test1, "3ds/test1.3ds");
    const struct {
        const char* file;
        std::size_t faces;
    } cases[] = {{"3ds/test1.3ds", 108},
                 {"3ds/RotatingCube.3DS", 12},
                 {"3ds/cube_with_diffuse_texture.3DS", 12}};
    for (const auto& c : cases) {
        const Parse3dsResult r = Parse3ds(test::ReadBytes(test::SharedFixtures() / c.file));
        EXPECT_EQ(r.error, "") << c.file;
        EXPECT_EQ(r.mesh.tris.size(), c.faces) << c.file;
    }
    auto model = MakeModel({});
    // This goes through Read3ds and the disk, not the parser alone, to show that an empty file
    // fails and leaves the model's three vertices as they were.
    const ImportResult empty =
        Read3ds(*model, test::SharedFixtures() / "3ds/invalid_empty.3ds", ImportOptions{});
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(model->num_xyz, 3);
}

TEST(Read3ds, FaceCountAgreesWithAnIndependentReader) {
    VELMORA_SHARED_FIXTURE(test1, "3ds/test1.3ds");
    if (!test::HaveTool("osgconv"))
        GTEST_SKIP() << "osgconv (openscenegraph) is not installed";
    TempDir dir;
    std::string out;
    ASSERT_EQ(test::RunCommand(
                  "osgconv '" + test1.string() + "' '" + (dir / "t.obj").string() + "' 2>&1", &out),
              0)
        << out;
    const auto bytes = test::ReadBytes(dir / "t.obj");
    // Only the number of triangles is compared, so the converter is free to reorder or rewrite the
    // vertices.
    EXPECT_EQ(test::ObjTriangles(std::string(bytes.begin(), bytes.end())),
              Parse3ds(test::ReadBytes(test1)).mesh.tris.size());
}

// Independent readers of our files.
class Export3ds : public testing::Test {
protected:
    TempDir dir;
    // Writes a one-frame model and returns its path for the command line. It uses EXPECT because
    // gtest's ASSERT macros need a function that returns void; after a failed write the tool's own
    // check fails as well.
    std::filesystem::path Written() {
        auto model = MakeModel({.frames = 1, .verts = 5, .tris = 4}, 2.5f, "walk");
        const auto file = dir / "walk.3ds";
        EXPECT_TRUE(Write3dsFrame(*model, file, 0).ok);
        return file;
    }
};

TEST_F(Export3ds, DumpReadsTheObjectAndItsCounts) {
    if (!test::HaveTool("3dsdump"))
        GTEST_SKIP() << "3dsdump (lib3ds-dev) is not installed";
    std::string out;
    ASSERT_EQ(test::RunCommand("3dsdump -t '" + Written().string() + "' 2>&1", &out), 0) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(walk1 vertices=5 faces=4)"))) << out;
}

TEST_F(Export3ds, AssimpCountsTheFaces) {
    if (!test::HaveTool("assimp"))
        GTEST_SKIP() << "assimp (assimp-utils) is not installed";
    std::string out;
    ASSERT_EQ(test::RunCommand("assimp info '" + Written().string() + "' 2>&1", &out), 0) << out;
    // The word boundary keeps 4 from matching the start of 40.
    EXPECT_TRUE(std::regex_search(out, std::regex(R"(Faces:\s+4\b)"))) << out;
}

TEST_F(Export3ds, OsgconvKeepsThePositions) {
    if (!test::HaveTool("osgconv"))
        GTEST_SKIP() << "osgconv (openscenegraph) is not installed";
    const auto obj = dir / "walk.obj";
    std::string out;
    ASSERT_EQ(
        test::RunCommand("osgconv '" + Written().string() + "' '" + obj.string() + "' 2>&1", &out),
        0)
        << out;
    const auto bytes = test::ReadBytes(obj);
    // Each position (i, 0, 2.5) is looked for as a whole line: vertex 3 must appear as v 48 0 40.
    // The optional zeros accept both 40 and 40.000, and the line breaks at both ends rule out a
    // partial match.
    const std::string text(bytes.begin(), bytes.end());
    // It takes the mesh out of the written local axes (1/16 on each axis), so every position
    // comes back 16 times larger, in its own order.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::regex_search(
            text, std::regex("\\nv " + std::to_string(16 * i) + R"((\.0+)? 0(\.0+)? 40(\.0+)?\n)")))
            << i << "\n"
            << text;
}

} // namespace
} // namespace velmora
