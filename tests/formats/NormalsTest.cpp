#include "formats/Normals.h"

#include <random>

#include <gtest/gtest.h>

using namespace velmora;

TEST(Normals, TableIsUnitVectors) {
    for (int i = 0; i < QuakeNormalCount; ++i)
        EXPECT_NEAR(Length(QuakeNormal(i)), 1.0, 1e-5) << i;
    EXPECT_FLOAT_EQ(QuakeNormal(0).x, -0.525731f);
    EXPECT_FLOAT_EQ(QuakeNormal(161).x, -0.688191f);
    EXPECT_FLOAT_EQ(QuakeNormal(161).z, -0.425325f);
}

// The cell search must give the plain search's index for every direction: random ones, the
// table's own entries and their opposites, the axes and the cube's edges, and vectors that are
// not unit length.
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
    std::mt19937 rng{42};
    std::normal_distribution<float> g;
    for (int i = 0; i < 200000; ++i) {
        Vector3 v{g(rng), g(rng), g(rng)};
        Normalize(v);
        queries.push_back(v);
    }
    for (const Vector3& q : queries)
        ASSERT_EQ(OutwardNormalIndex(q), OutwardNormalIndexPlain(q))
            << q.x << " " << q.y << " " << q.z;
    EXPECT_EQ(OutwardNormalIndex({0, 0, 0}), 0);
}

TEST(Normals, ChoosesTheEntryOppositeOurFaceNormal) {
    for (int i = 0; i < QuakeNormalCount; i += 7)
        EXPECT_EQ(OutwardNormalIndex(QuakeNormal(i) * -1.0), i);
}
