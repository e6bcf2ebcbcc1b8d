// Fingerprints of many frames worked out together are each the one frame's own, whatever the
// frames' lengths; and a fingerprint tells a moved position, even a zero's sign.
#include <gtest/gtest.h>

#include <random>

#include "model/KeptFields.h"

namespace velmora {
namespace {

TEST(KeptFieldsPrint, ManyAtOnceEqualOneAtATime) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> g(-50.0f, 50.0f);
    // Nine frames: two groups of four with lengths that differ inside each group, then one.
    const std::size_t lengths[] = {5, 0, 17, 5, 3, 3, 3, 40, 1};
    std::vector<std::vector<ModelVertex>> frames;
    for (std::size_t n : lengths) {
        frames.emplace_back(n);
        for (ModelVertex& v : frames.back())
            v.SetPos({g(rng), g(rng), g(rng)});
    }
    for (std::size_t count = 0; count <= frames.size(); ++count) {
        SCOPED_TRACE(count);
        std::vector<const std::vector<ModelVertex>*> some;
        for (std::size_t i = 0; i < count; ++i)
            some.push_back(&frames[i]);
        std::vector<uint64_t> prints(count, 0);
        PositionsPrints(some, prints);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(prints[i], PositionsPrint(frames[i])) << "frame " << i;
    }
    const uint64_t before = PositionsPrint(frames[2]);
    frames[2][16].z = -frames[2][16].z;
    EXPECT_NE(PositionsPrint(frames[2]), before);
    std::vector<ModelVertex> zero(1), negativeZero(1);
    negativeZero[0].x = -0.0f;
    EXPECT_NE(PositionsPrint(zero), PositionsPrint(negativeZero));
}

} // namespace
} // namespace velmora
