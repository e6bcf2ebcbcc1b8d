// Positions become bytes by the plain rule, one coordinate at a time, however the writers cut a
// frame into blocks: rounded to the nearest step of the box, clamped to 0..255, NaN to 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "formats/QuakeCommon.h"

namespace velmora {
namespace {

uint8_t PlainByte(float p, float origin, float scale) {
    float q = (p - origin) / scale + 0.5f;
    if (!(q >= 0))
        q = 0;
    if (q > 255)
        q = 255;
    return uint8_t(q);
}

TEST(Quantise, FramesOfEverySizeGiveThePlainBytesAndBounds) {
    const QuantisationBox box{{0.25f, 1.0f / 3.0f, 7.5f}, {-12.0f, 0.0f, 100.0f}};
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              -0.0f,
                              -12.125f, // half a step below the box
                              -11.875f, // a half step: rounds up
                              1e30f,
                              -1e30f};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> around(-200.0f, 2200.0f);
    for (std::size_t count : {0u, 1u, 255u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(count);
        std::vector<ModelVertex> frame(count);
        for (std::size_t i = 0; i < count; ++i) {
            ModelVertex& v = frame[i];
            v.x = i < std::size(specials) ? specials[i] : around(rng) / 10.0f - 12.0f;
            v.y = around(rng) / 20.0f;
            v.z = i % 97 == 5 ? specials[i % std::size(specials)] : around(rng);
        }
        std::vector<uint8_t> packed(3 * count);
        const std::array<uint8_t, 8> bounds = QuantiseFrame(frame, box, packed.data());
        std::array<uint8_t, 8> plain = {255, 255, 255, 0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < count; ++i) {
            const float p[3] = {frame[i].x, frame[i].y, frame[i].z};
            for (std::size_t a = 0; a < 3; ++a) {
                const uint8_t b = PlainByte(p[a], box.origin[a], box.scale[a]);
                ASSERT_EQ(packed[3 * i + a], b) << "vertex " << i << " axis " << a;
                ASSERT_EQ(QuantiseCoord(p[a], box.origin[a], box.scale[a]), b);
                plain[a] = std::min(plain[a], b);
                plain[4 + a] = std::max(plain[4 + a], b);
            }
        }
        if (count == 0)
            plain = {};
        EXPECT_EQ(bounds, plain);
    }
}

} // namespace
} // namespace velmora
