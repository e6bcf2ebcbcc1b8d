// The bundled sample is the first model users see: it must load, animate and be skinned.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/formats/DocumentFixture.h"

namespace velmora {
namespace {

using SampleModel = test::DocumentTest;

TEST_F(SampleModel, BundledSampleOpensWithNamedRunsAndAColouredSkin) {
    const auto sample = std::filesystem::path(VELMORA_SOURCE_DIR) / "data" / "sample.aqm";
    ASSERT_TRUE(commands.LoadDocument(sample.string(), false)) << sample;
    const TCompleteModel& m = Doc();
    EXPECT_GT(m.num_tris, 0);
    EXPECT_EQ(m.num_skins, 1);
    ASSERT_GE(m.seqCount, 2);
    EXPECT_STREQ(m.sequences[0].name, "stand");
    EXPECT_GE(m.sequences[0].frameCount, 2);
    // The frames really move.
    bool moves = false;
    for (int f = 1; f < m.num_frames && !moves; ++f)
        for (int i = 0; i < m.num_xyz && !moves; ++i)
            moves = !(m.frameVerts[std::size_t(f)][std::size_t(i)].Pos() ==
                      m.frameVerts[0][std::size_t(i)].Pos());
    EXPECT_TRUE(moves);
    // A skin of several colours, with its own palette.
    const auto& px = m.skinPixels[0];
    std::vector<bool> used(256);
    for (uint8_t p : px)
        used[p] = true;
    EXPECT_GE(std::count(used.begin(), used.end(), true), 8);
    const auto& pal = m.skinPalettes[0];
    EXPECT_NE(std::count(pal.begin(), pal.end(), 0), 768);
    // Skin coordinates lie on the skin.
    for (const auto& sv : m.skinVerts) {
        EXPECT_GE(sv.s, 0.0f);
        EXPECT_LE(sv.s, float(m.skinwidth));
        EXPECT_GE(sv.t, 0.0f);
        EXPECT_LE(sv.t, float(m.skinheight));
    }
}

} // namespace
} // namespace velmora
