#include "formats/GlCommands.h"

#include <cstring>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

#include "formats/FileReport.h"
#include "formats/Md2.h"
#include "platform/ScriptedPlatform.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::MakeModel;

namespace {

float AsFloat(int32_t word) {
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}

// A w x h grid of quads, two triangles each, sharing skin vertices with their vertices.
void MakeGrid(TCompleteModel& m, int w, int h, std::mt19937* shuffle = nullptr) {
    std::vector<std::array<int16_t, 3>> tris;
    auto at = [&](int x, int y) { return int16_t(y * (w + 1) + x); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            tris.push_back({at(x, y), at(x + 1, y), at(x, y + 1)});
            tris.push_back({at(x, y + 1), at(x + 1, y), at(x + 1, y + 1)});
        }
    if (shuffle) {
        std::shuffle(tris.begin(), tris.end(), *shuffle);
        for (auto& t : tris)
            std::rotate(t.begin(), t.begin() + int((*shuffle)() % 3), t.end());
    }
    MakeModel(m, (w + 1) * (h + 1), 1, tris, 1, 256);
}

// The triangles a game draws from the list, each as (vertex, skin s, skin t) corners in drawing
// order and rotated to start at its smallest corner, sorted. Strips flip every second
// triangle, as GL_TRIANGLE_STRIP draws them.
using Corner = std::tuple<int, float, float>;
using Triangle = std::array<Corner, 3>;

Triangle Canonical(Triangle t) {
    const auto first = std::min_element(t.begin(), t.end()) - t.begin();
    std::rotate(t.begin(), t.begin() + first, t.end());
    return t;
}

std::vector<Triangle> DrawnTriangles(const std::vector<int32_t>& words) {
    std::vector<Triangle> out;
    std::size_t i = 0;
    while (i < words.size() && words[i] != 0) {
        const int n = std::abs(words[i]);
        const bool fan = words[i] < 0;
        std::vector<Corner> c;
        for (int k = 0; k < n; ++k) {
            const std::size_t at = i + 1 + 3 * std::size_t(k);
            c.emplace_back(words[at + 2], AsFloat(words[at]), AsFloat(words[at + 1]));
        }
        for (int k = 0; k + 2 < n; ++k) {
            const auto uk = std::size_t(k);
            if (fan)
                out.push_back(Canonical({c[0], c[uk + 1], c[uk + 2]}));
            else if (k % 2 == 0)
                out.push_back(Canonical({c[uk], c[uk + 1], c[uk + 2]}));
            else
                out.push_back(Canonical({c[uk + 1], c[uk], c[uk + 2]}));
        }
        i += 1 + 3 * std::size_t(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Triangle> ModelTriangles(const TCompleteModel& m) {
    std::vector<Triangle> out;
    const float w = float(m.skinwidth), h = float(m.skinheight);
    for (const auto& t : m.tris) {
        Triangle tri;
        for (int k = 0; k < 3; ++k) {
            const SkinVertex& sv = m.skinVerts[std::size_t(t.st[k])];
            tri[std::size_t(k)] = {t.vert[k], (sv.s + 0.5f) / w, (sv.t + 0.5f) / h};
        }
        out.push_back(Canonical(tri));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(GlCommands, SingleTriangleIsOneFanOfElevenWords) {
    TCompleteModel m;
    MakeModel(m, 3, 1, {{0, 1, 2}}, 1, 64);
    const GlCommandList list = BuildGlCommands(m);
    ASSERT_EQ(list.words.size(), 11u);
    EXPECT_EQ(list.words[0], -3);
    EXPECT_EQ(list.vertexCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(AsFloat(list.words[std::size_t(1 + 3 * i)]), (float(2 * i) + 0.5f) / 64);
        EXPECT_FLOAT_EQ(AsFloat(list.words[std::size_t(2 + 3 * i)]), (float(i) + 0.5f) / 64);
        EXPECT_EQ(list.words[std::size_t(3 + 3 * i)], i);
    }
    EXPECT_EQ(list.words.back(), 0);
}

TEST(GlCommands, TwoTrianglesSharingAnEdgeFormOneStrip) {
    TCompleteModel m;
    MakeModel(m, 4, 1, {{0, 1, 2}, {2, 1, 3}}, 1, 64);
    GlCommandBuilder b(m);
    EXPECT_EQ(b.StripLength(0, 0), 2);
    b.Build();
    // Fans are tried first and win ties: the fan around vertex 2 covers both triangles too.
    ASSERT_EQ(b.glCommandCount, 1 + 4 * 3 + 1);
    EXPECT_EQ(b.glCommands[0], -4);
    const int order[4] = {2, 0, 1, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.glCommands[std::size_t(3 + 3 * i)], order[i]);
    EXPECT_EQ(b.glVertexCount, 4);
}

TEST(GlCommands, SkinSeamEndsTheStrip) {
    TCompleteModel m;
    MakeModel(m, 4, 1, {{0, 1, 2}, {2, 1, 3}}, 1, 64);
    // Same vertices, but the second triangle maps vertex 1 through another skin vertex.
    m.num_st = 5;
    m.skinVerts.push_back({10, 10, 0, {}});
    m.tris[1].st[1] = 4;
    const GlCommandList list = BuildGlCommands(m);
    EXPECT_EQ(list.words.size(), 2u * 10 + 1);
    EXPECT_EQ(list.words[0], -3);
    EXPECT_EQ(list.words[10], -3);
}

TEST(GlCommands, FanAroundACentreVertex) {
    TCompleteModel m;
    // Six triangles around vertex 0, each sharing the edge (0, next) with the one before.
    MakeModel(m, 7, 1, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}});
    GlCommandBuilder b(m);
    EXPECT_EQ(b.FanLength(0, 0), 6);
    b.Build();
    EXPECT_EQ(b.glCommands[0], -8);
    EXPECT_EQ(b.glVertexCount, 8);
}

TEST(GlCommands, LongStripsStopAt128Vertices) {
    TCompleteModel m;
    MakeGrid(m, 100, 1); // one row: a single strip of 200 triangles if nothing stopped it
    const GlCommandList list = BuildGlCommands(m);
    int covered = 0;
    for (std::size_t i = 0; list.words[i] != 0;) {
        const int n = std::abs(list.words[i]);
        EXPECT_LE(n, GlCommandBuilder::MaxStripVerts);
        covered += n - 2;
        i += 1 + 3 * std::size_t(n);
    }
    EXPECT_EQ(covered, 200);
    EXPECT_EQ(list.words, BuildGlCommandsQuadratic(m).words);
    EXPECT_EQ(DrawnTriangles(list.words), ModelTriangles(m));
}

TEST(GlCommands, RealModelIsDrawnWithItsOwnTriangles) {
    VELMORA_SHARED_FIXTURE(file, "md2/faerie.md2");
    ScriptedPlatform platform;
    TCompleteModel m;
    ASSERT_TRUE(ShowFileResult(ReadMd2(m, file, {}), platform));
    const GlCommandList list = BuildGlCommands(m);
    EXPECT_EQ(DrawnTriangles(list.words), ModelTriangles(m));
    EXPECT_EQ(list.words, BuildGlCommandsQuadratic(m).words);
    EXPECT_LT(list.vertexCount, 3 * m.num_tris); // strips and fans share vertices
}

// The indexed search must give the plain rescan's list word for word.
class GlCommandsMatchPlain : public ::testing::TestWithParam<int> {};

TEST_P(GlCommandsMatchPlain, WordForWord) {
    std::mt19937 rng{static_cast<unsigned>(GetParam())};
    TCompleteModel m;
    MakeGrid(m, 12 + GetParam() % 7, 9, &rng);
    if (GetParam() % 2) {
        // Seams: some corners take a skin vertex of their own.
        for (auto& t : m.tris)
            if (rng() % 5 == 0) {
                m.skinVerts.push_back({1, 2, 0, {}});
                t.st[rng() % 3] = int16_t(m.num_st++);
            }
    }
    const GlCommandList fast = BuildGlCommands(m);
    const GlCommandList plain = BuildGlCommandsQuadratic(m);
    EXPECT_EQ(fast.words, plain.words);
    EXPECT_EQ(fast.vertexCount, plain.vertexCount);
    // Drawn as the game draws it, the list is every triangle once, wound as in the model.
    EXPECT_EQ(DrawnTriangles(fast.words), ModelTriangles(m));
}

INSTANTIATE_TEST_SUITE_P(RandomMeshes, GlCommandsMatchPlain, ::testing::Range(1, 9));
