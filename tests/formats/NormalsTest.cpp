#include "formats/Normals.h"

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "platform/ScriptedPlatform.h"
#include "platform/WorkerPool.h"
#include "tests/support/TestSupport.h"

using namespace velmora;

namespace {

// The search the fast one must agree with: every entry, the running minimum starting at 1.0
// with index 0, replaced only by a strictly smaller dot product.
int OutwardNormalIndexPlain(const Vector3& n) {
    double best = 1.0;
    int bestIndex = 0;
    for (int i = 0; i < QuakeNormalCount; ++i) {
        const Vector3 e = QuakeNormal(i);
        const double d = double(e.x) * n.x + double(e.y) * n.y + double(e.z) * n.z;
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

// The indices of one frame by the plain search over the same summed face normals.
std::vector<uint8_t> PlainFrameIndices(const TCompleteModel& m, const std::vector<ModelVertex>& p) {
    std::vector<Vector3> sums(p.size());
    for (const ModelTriangle& t : m.tris) {
        const auto i0 = std::size_t(t.vert[0]), i1 = std::size_t(t.vert[1]),
                   i2 = std::size_t(t.vert[2]);
        if (i0 >= p.size() || i1 >= p.size() || i2 >= p.size())
            continue;
        Vector3 n = Cross(p[i1].Pos() - p[i0].Pos(), p[i2].Pos() - p[i1].Pos());
        Normalize(n);
        sums[i0] = sums[i0] + n;
        if (i1 != i0)
            sums[i1] = sums[i1] + n;
        if (i2 != i0 && i2 != i1)
            sums[i2] = sums[i2] + n;
    }
    std::vector<uint8_t> out;
    for (Vector3& s : sums) {
        Normalize(s);
        out.push_back(uint8_t(OutwardNormalIndexPlain(s)));
    }
    return out;
}

#ifdef NDEBUG
constexpr int RandomDirections = 1000000;
#else
constexpr int RandomDirections = 200000; // unoptimised sanitizer builds
#endif

} // namespace

TEST(Normals, TableIsUnitVectors) {
    for (int i = 0; i < QuakeNormalCount; ++i)
        EXPECT_NEAR(Length(QuakeNormal(i)), 1.0, 1e-5) << i;
    EXPECT_FLOAT_EQ(QuakeNormal(0).x, -0.525731f);
    EXPECT_FLOAT_EQ(QuakeNormal(161).x, -0.688191f);
    EXPECT_FLOAT_EQ(QuakeNormal(161).z, -0.425325f);
}

// The cell search must give the plain search's index for every direction: random ones, the
// table's own entries and their opposites, the axes and the cube's edges and corners, points
// on the cells' borders, and vectors that are not unit length.
TEST(Normals, CellSearchMatchesThePlainSearch) {
    std::vector<Vector3> queries;
    for (int i = 0; i < QuakeNormalCount; ++i) {
        queries.push_back(QuakeNormal(i));
        queries.push_back(QuakeNormal(i) * -1.0);
    }
    for (float a : {-1.0f, 0.0f, 1.0f})
        for (float b : {-1.0f, 0.0f, 1.0f})
            for (float c : {-1.0f, 0.0f, 1.0f}) {
                Vector3 v{a, b, c};
                queries.push_back(v);
                Normalize(v);
                queries.push_back(v);
            }
    for (int i = 0; i <= 64; ++i)
        for (int j = 0; j <= 64; j += 8) {
            Vector3 v{1.0f, -1.0f + float(i) / 32.0f, -1.0f + float(j) / 32.0f};
            Normalize(v);
            queries.push_back(v);
            queries.push_back(Vector3{v.z, -v.x, v.y});
        }
    std::mt19937 rng{42};
    std::normal_distribution<float> g;
    for (int i = 0; i < RandomDirections; ++i) {
        Vector3 v{g(rng), g(rng), g(rng)};
        Normalize(v);
        queries.push_back(v);
    }
    for (const Vector3& q : queries)
        ASSERT_EQ(OutwardNormalIndex(q), OutwardNormalIndexPlain(q))
            << q.x << " " << q.y << " " << q.z;
    EXPECT_EQ(OutwardNormalIndex({0, 0, 0}), 0);
    EXPECT_EQ(OutwardNormalIndex({3, 0, 0}), OutwardNormalIndexPlain({3, 0, 0}));
}

TEST(Normals, ChoosesTheEntryOppositeOurFaceNormal) {
    for (int i = 0; i < QuakeNormalCount; i += 7)
        EXPECT_EQ(OutwardNormalIndex(QuakeNormal(i) * -1.0), i);
}

// Every frame of every real model: the frames quantised on pools of several sizes give the
// plain search's indices.
TEST(Normals, EveryFixtureFrameMatchesThePlainSearch) {
    const auto root = test::SharedFixtures();
    if (root.empty())
        GTEST_SKIP() << "shared fixtures not available";
    WorkerPool one(1), three(3);
    int models = 0;
    for (const char* folder : {"md2", "mdl"}) {
        if (!std::filesystem::exists(root / folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            TCompleteModel m;
            const auto ext = entry.path().extension().string();
            const bool read = (ext == ".md2" && ReadMd2(m, entry.path(), {}).ok) ||
                              (ext == ".mdl" && ReadMdl(m, entry.path(), {}).ok);
            if (!read)
                continue; // the deliberately broken files
            ++models;
            const auto serial = ModelNormalIndices(m, one);
            const auto parallel = ModelNormalIndices(m, three);
            ASSERT_EQ(serial.size(), std::size_t(m.num_frames)) << entry.path();
            EXPECT_EQ(serial, parallel) << entry.path();
            for (int f = 0; f < m.num_frames; ++f)
                ASSERT_EQ(serial[std::size_t(f)],
                          PlainFrameIndices(m, m.frameVerts[std::size_t(f)]))
                    << entry.path() << " frame " << f;
            // Frames marked to be skipped stay empty and the others come out the same, on a
            // given pool and on the program's own.
            std::vector<uint8_t> skip(std::size_t(m.num_frames), 0);
            for (std::size_t f = 0; f < skip.size(); f += 3)
                skip[f] = 1;
            for (const auto& some :
                 {ModelNormalIndices(m, three, &skip), ModelNormalIndices(m, &skip)})
                for (std::size_t f = 0; f < skip.size(); ++f)
                    ASSERT_EQ(some[f], skip[f] ? std::vector<uint8_t>{} : serial[f])
                        << entry.path() << " frame " << f;
        }
    }
    EXPECT_GT(models, 0);
}
