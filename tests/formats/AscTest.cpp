// ASCII mesh files: the text written, reading it back, and what malformed text gets.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "formats/Asc.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/MeshTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::Bytes;
using test::MakeModel;
using test::TempDir;

// The value is rounded twice. 12345678.9 first becomes 12345679 and then gets its zeros, while
// 123456789 needs nine digits, so the first rounding turns it to exponent form and no decimals
// follow.
TEST(AscNumbers, EightSignificantDigitsThenEightDecimals) {
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.50000000"}, {double(0.1f), "0.10000000"},      {-2.25, "-2.25000000"},
        {0.0, "0.00000000"}, {12345678.9, "12345679.00000000"}, {123456789.0, "1.2345679e+08"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatAscNumber(value), text) << value;
}

// A decimal comma in the C and C++ locales changes neither the written nor the read text.
TEST(AscNumbers, IgnoreTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale owns the facet and deletes it, so there is no matching delete here.
    // Everything but the number punctuation stays classic.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new Comma));
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(FormatAscNumber(1.5), "1.50000000");
    const AscParse p = ParseAsc(Bytes("named object: \"a\" tri-mesh, vertices: 1 faces: 1 "
                                      "vertex 0: x: 1.5 y: -0.25 z: 2 face 0: a:0 b:0 c:0"));
    // Both locales are restored before the first ASSERT, which would leave the function on failure
    // and let the comma leak into later tests.
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(old);
    ASSERT_EQ(p.code, AscOk) << p.error;
    EXPECT_EQ(p.mesh.verts[0].Pos(), Vector3(1.5f, -0.25f, 2.0f));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed; only the C++ locale was changed";
}

TEST(AscWriter, WritesTheObjectLineByLineWithCrLf) {
    auto model = MakeModel({.frames = 2, .verts = 2, .tris = 1});
    // Vertex 1 of the second frame gets values of its own, so writing the wrong frame would show.
    // Corners 0, 1, 0 read the same both ways, which leaves the corner order to the round-trip
    // test.
    model->frameVerts[1][1].SetPos({1.5f, -2, 0.125f});
    EXPECT_EQ(AscFrameText(*model, 1),
              "Named Object: \"frame2\"\r\n"
              "Tri-mesh, Vertices: 2    Faces: 1\r\n"
              "Vertex List:\r\n"
              "Vertex 0: X: 0.00000000    Y: 1.00000000    Z: 0.00000000\r\n"
              "Vertex 1: X: 1.50000000    Y: -2.00000000    Z: 0.12500000\r\n"
              "Face list:\r\n"
              "Face 0:    A:0 B:1 C:0 AB:1 BC:1 CA:1\r\n"
              "Smoothing: 1\r\n");
}

TEST(AscRoundTrip, AFrameReadsBackWithItsCornersReversed) {
    auto model = MakeModel({.frames = 1, .verts = 5, .tris = 3});
    TempDir dir;
    ASSERT_TRUE(WriteAscFrame(*model, dir / "f.asc", 0).ok);
    const AscParse p = ParseAsc(dir / "f.asc");
    ASSERT_EQ(p.code, AscOk) << p.error;
    ASSERT_EQ(p.mesh.verts.size(), 5u);
    ASSERT_EQ(p.mesh.tris.size(), 3u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(p.mesh.verts[i].Pos(), model->frameVerts[0][i].Pos());
    // The corners are turned round once over the whole trip: 0, 1, 2 comes back as 2, 1, 0.
    for (std::size_t j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p.mesh.tris[j].vert[k], model->tris[j].vert[2 - k]);
}

TEST(AscRoundTrip, TheSkinMeshComesBackAsItWas) {
    auto model = MakeModel({.frames = 1, .verts = 3, .tris = 4, .skinVerts = 6});
    model->skinVerts[5].s = 12.75f;
    TempDir dir;
    ASSERT_TRUE(WriteAscSkinMesh(*model, dir / "skin.asc").ok);
    // Has as many triangles as the file, which the reader requires, but only 2 skin vertices, so
    // the read must also raise num_st to 6.
    auto other = MakeModel({.frames = 1, .verts = 3, .tris = 4, .skinVerts = 2});
    ASSERT_EQ(ReadAscSkinMesh(*other, dir / "skin.asc"), AscOk);
    ASSERT_EQ(other->num_st, 6);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(other->skinVerts[i].s, model->skinVerts[i].s);
        EXPECT_EQ(other->skinVerts[i].t, model->skinVerts[i].t);
    }
    for (std::size_t j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k) {
            // Unlike a frame, the skin mesh comes back with its corners in the original order.
            EXPECT_EQ(other->tris[j].st[k], model->tris[j].st[k]);
            EXPECT_EQ(other->tris[j].vert[k], model->tris[j].vert[k]); // never touched
        }

    // Another triangle count: -7 and nothing changes.
    auto fewer = MakeModel({.frames = 1, .verts = 3, .tris = 3, .skinVerts = 2});
    EXPECT_EQ(ReadAscSkinMesh(*fewer, dir / "skin.asc"), AscCountMismatch);
    EXPECT_EQ(fewer->num_st, 2);
    // Still the value MakeModel gave it, so the count is checked before any triangle is changed.
    EXPECT_EQ(fewer->tris[2].st[0], 2 % 2);
}

// The second object is in capitals and has no list headings, and both must be accepted. Its
// indices count from 0 again, so they are shifted by the 3 vertices already read: A:2 B:0 C:1 is
// stored as 1, 0, 2 and becomes 4, 3, 5.
TEST(AscReader, SkipsEmptyObjectsAndJoinsTheRest) {
    const std::string text =
        "Named Object: \"empty\"\nTri-mesh, Vertices: 0    Faces: 0\n"
        "Named Object: \"a\"\nTri-mesh, Vertices: 3    Faces: 1\nVertex List:\n"
        "Vertex 0: X: 0 Y: 0 Z: 0\nVertex 1: X: 1 Y: 0 Z: 0\nVertex 2: X: 0 Y: 1 Z: 0\n"
        "Face list:\nFace 0: A:0 B:1 C:2\n"
        "NAMED OBJECT: \"b\"\nTRI-MESH, VERTICES: 3    FACES: 1\n"
        "VERTEX 0: X: 5 Y: 5 Z: 5\nVERTEX 1: X: 6 Y: 5 Z: 5\nVERTEX 2: X: 5 Y: 6 Z: 5\n"
        "FACE 0: A:2 B:0 C:1\n";
    const AscParse p = ParseAsc(Bytes(text));
    ASSERT_EQ(p.code, AscOk) << p.error;
    ASSERT_EQ(p.mesh.verts.size(), 6u);
    EXPECT_EQ(p.mesh.verts[3].Pos(), Vector3(5, 5, 5));
    ASSERT_EQ(p.mesh.tris.size(), 2u);
    EXPECT_EQ(p.mesh.tris[1].vert[0], 4); // c, b, a of the second object, moved past the first
    EXPECT_EQ(p.mesh.tris[1].vert[1], 3);
    EXPECT_EQ(p.mesh.tris[1].vert[2], 5);
}

TEST(AscReader, RefusesWhatTheTextCannotBackUp) {
    // Promises 2 vertices and 1 face. Rows built on it differ only in what follows, and the last
    // row, which must succeed, shows that the shared part is acceptable.
    const std::string head = "Named Object: \"a\"\nTri-mesh, Vertices: 2    Faces: 1\n";
    const std::string verts = "Vertex 0: X: 0 Y: 0 Z: 0\nVertex 1: X: 1 Y: 0 Z: 0\n";
    const std::pair<std::string, int> cases[] = {
        {"", AscNoLength},
        {"Named Object: \"a\"\nVertices: 2 Faces: 1\n", AscNoTriMesh},
        {"Named Object: \"a\"\nTri-mesh, Vertices: 1000000    Faces: 1\n" + verts, AscMalformed},
        {"Named Object: \"a\"\nTri-mesh, Vertices: 3    Faces: 1\n" + verts +
             "Face 0: A:0 B:1 C:1\n",
         AscMalformed},
        {head + verts + "Face 0: A:0 B:1 C:2\n", AscMalformed}, // index outside its object
        {head + verts + "Face 0: A:0 B:-1 C:1\n", AscMalformed},
        {head + "Vertex 0: X: nan Y: 0 Z: 0\nVertex 1: X: 1 Y: 0 Z: 0\nFace 0: A:0 B:1 C:1\n",
         AscMalformed},
        {head + "Vertex 0: X: 1e39 Y: 0 Z: 0\nVertex 1: X: 1 Y: 0 Z: 0\nFace 0: A:0 B:1 C:1\n",
         AscMalformed},
        {head + verts + "Face 0: A:0 B:1 C:", AscMalformed},
        {head + verts + "Face 0: A:0 B:1 C:1\r\n", AscOk},
    };
    // Counts are held against the vertices really present, whether 3 or 1000000 are promised for
    // 2. 1e39 is a valid double but exceeds the largest float, about 3.4e38, so it is refused like
    // nan. A face that repeats a corner, as in the last row, is allowed.
    for (const auto& [text, code] : cases)
        EXPECT_EQ(ParseAsc(Bytes(text)).code, code) << text;
}

} // namespace
} // namespace velmora
