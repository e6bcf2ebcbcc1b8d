// The bundled sample model is the first thing a user sees: it must load, animate by name,
// face outward in the games' winding and use the skin and palette the views show.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "formats/Aqm.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

const std::filesystem::path DataFolder = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";

TEST(SampleModel, LoadsWithNamedRunsAndSoundGeometry) {
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadAqm(*m, DataFolder / "sample.aqm"));
    ASSERT_EQ(m->num_skins, 1);
    EXPECT_GT(m->num_tris, 0);

    m->BuildSequences();
    ASSERT_EQ(m->seqCount, 3);
    const struct {
        const char* name;
        int first, last;
    } runs[] = {{"stand", 0, 3}, {"run", 4, 9}, {"jump", 10, 14}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FixedName(m->sequences[std::size_t(i)].name), runs[i].name);
        EXPECT_EQ(m->sequences[std::size_t(i)].firstFrame, runs[i].first);
        EXPECT_EQ(m->sequences[std::size_t(i)].lastFrame, runs[i].last);
    }

    for (const auto& sv : m->skinVerts) {
        EXPECT_TRUE(sv.s >= 0 && sv.s <= float(m->skinwidth)) << sv.s;
        EXPECT_TRUE(sv.t >= 0 && sv.t <= float(m->skinheight)) << sv.t;
    }

    // The games wind front faces so that our normals point into the model: every frame must
    // keep that, or the camera pane would show the creature inside out.
    for (int f = 0; f < m->num_frames; ++f) {
        m->Interpolate(f, -1);
        m->UpdateNormals();
        Vector3 centroid;
        for (const auto& v : m->workVerts)
            centroid = centroid + v.Pos();
        centroid = centroid * (1.0 / m->num_xyz);
        double outward = 0;
        for (const auto& t : m->tris)
            outward += Dot(t.normal, t.centre - centroid);
        EXPECT_LT(outward, 0) << "frame " << f;
    }
}

TEST(SampleModel, SkinPaletteIsTheDefaultPalette) {
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadAqm(*m, DataFolder / "sample.aqm"));
    const auto palette = test::ReadBytes(DataFolder / "QUAKE2.PAL");
    if (palette.size() != 768)
        GTEST_SKIP() << "no default palette in data/";
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), m->skinPalettes[0].begin()));
}

} // namespace
} // namespace velmora
