/*
 * Exercises the model class on small hand-built models: blending frames, normals, copying, growing
 * a selection, dropping unused skin vertices, grouping frames into sequences and counting memory.
 * Where a test needs arrays, it sets the counts first, has AllocateArrays size the arrays from
 * them, fills in data and only then calls the method under test. Frame blending and sequence
 * building run from tables of cases.
 */
#include "model/Model.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A model with the given frames; vertex i of frame f sits at (f, i, 10 f).
void MakeFrames(TCompleteModel& m, int frames, int verts) {
    m.num_frames = frames;
    m.num_xyz = verts;
    m.AllocateArrays(true);
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < verts; ++i)
            m.frameVerts[f][i].SetPos({float(f), float(i), float(10 * f)});
}

} // namespace

TEST(Model, ConstructedEmpty) {
    TCompleteModel m;
    EXPECT_EQ(m.isEmpty, 1);
    EXPECT_EQ(m.num_frames, 0);
    EXPECT_TRUE(m.bones.Empty());
    ModelVertex v;
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.reserved1, 1.0f);
}

struct InterpolateCase {
    double position;
    int next;
    float expectX; // x of every working vertex is the frame position
};

class InterpolateTest : public ::testing::TestWithParam<InterpolateCase> {};

TEST_P(InterpolateTest, FillsWorkingVertices) {
    TCompleteModel m;
    MakeFrames(m, 5, 3);
    m.workVerts[1].selected = 1;
    m.Interpolate(GetParam().position, GetParam().next);
    for (const auto& v : m.workVerts) {
        EXPECT_FLOAT_EQ(v.x, GetParam().expectX);
        EXPECT_FLOAT_EQ(v.z, 10 * GetParam().expectX);
    }
    EXPECT_EQ(m.workVerts[1].selected, 1) << "flags are not touched";
}

// Position 2.5 with next frame 3 lies halfway between frames 2 and 3; with next -1 there is
// nothing to blend towards, so frame 2 is used whole. Positions beyond the five frames are held to
// the ends, 7.0 to frame 4 and -1.0 to frame 0, and NaN also gives frame 0.
INSTANTIATE_TEST_SUITE_P(Cases, InterpolateTest,
                         ::testing::Values(InterpolateCase{2.5, 3, 2.5f},
                                           InterpolateCase{2.5, -1, 2.0f},
                                           InterpolateCase{7.0, -1, 4.0f},
                                           InterpolateCase{-1.0, -1, 0.0f},
                                           InterpolateCase{std::nan(""), -1, 0.0f}));

TEST(Model, InterpolateWithoutFramesChangesNothing) {
    TCompleteModel m;
    m.num_xyz = 2;
    m.AllocateArrays(true);
    m.workVerts[0].x = 7;
    m.Interpolate(0.0, -1);
    EXPECT_EQ(m.workVerts[0].x, 7);
}

TEST(Model, NormalsAndDegenerateTriangle) {
    TCompleteModel m;
    MakeFrames(m, 1, 4);
    m.num_tris = 2;
    m.AllocateArrays(false);
    // UpdateNormals works from the working vertices, so the shape is set here; the vertices of the
    // frame itself all have x = 0.
    m.workVerts[0].SetPos({0, 0, 0});
    m.workVerts[1].SetPos({1, 0, 0});
    m.workVerts[2].SetPos({1, 1, 0});
    m.workVerts[3].SetPos({0, 0, 0});
    m.tris[0] = {{0, 1, 2}, {}, {}, {}, 0, 1, 0, 0};
    // Corners 0 and 3 coincide, so the triangle has no area and its normal must come out zero, not
    // NaN. The centre is still the mean of the corners: y = (0 + 0 + 1) / 3.
    m.tris[1] = {{0, 3, 2}, {}, {}, {}, 0, 1, 0, 0};
    m.UpdateNormals();
    EXPECT_EQ(m.tris[0].normal, (Vector3{0, 0, 1}));
    EXPECT_FLOAT_EQ(m.tris[0].centre.x, 2.0f / 3.0f);
    EXPECT_EQ(m.tris[1].normal, (Vector3{0, 0, 0}));
    EXPECT_FLOAT_EQ(m.tris[1].centre.y, 1.0f / 3.0f);
}

TEST(Model, CopyFromKeepsPalettesAndDeepCopies) {
    TCompleteModel src, dst;
    MakeFrames(src, 3, 2);
    src.skinPalettes[0][0] = 9;
    dst.skinPalettes[0][0] = 42;
    dst.CopyFrom(src);
    EXPECT_EQ(dst.num_frames, 3);
    EXPECT_EQ(dst.frameVerts[2][1].y, 1);
    EXPECT_EQ(dst.skinPalettes[0][0], 42);
    src.frameVerts[2][1].y = 99;
    EXPECT_EQ(dst.frameVerts[2][1].y, 1);
}

TEST(Model, GrowConnectedStaysOnItsMesh) {
    TCompleteModel m;
    MakeFrames(m, 1, 6);
    m.num_tris = 2;
    m.AllocateArrays(false);
    m.tris[0].vert[0] = 0, m.tris[0].vert[1] = 1, m.tris[0].vert[2] = 2;
    m.tris[1].vert[0] = 3, m.tris[1].vert[1] = 4, m.tris[1].vert[2] = 5;
    std::vector<uint8_t> marks(6, 0);
    marks[1] = 1;
    // Mode 0 takes one mark per vertex. The mark on vertex 1 spreads to 0 and 2 through triangle 0
    // and stops there, because triangle 1 shares no vertex with it.
    EXPECT_FALSE(m.GrowConnected(marks.data(), 0));
    EXPECT_EQ(marks, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0}));

    std::vector<uint8_t> triMarks{0, 1};
    m.GrowConnected(triMarks.data(), 1);
    EXPECT_EQ(triMarks, (std::vector<uint8_t>{0, 1}));
    EXPECT_FALSE(m.GrowConnected(triMarks.data(), 7));
}

TEST(Model, RemoveUnusedSkinVertsRenumbers) {
    TCompleteModel m;
    m.num_st = 5;
    m.num_tris = 1;
    m.AllocateArrays(true);
    for (int i = 0; i < 5; ++i)
        m.skinVerts[i].s = float(i);
    // No triangle uses skin vertices 1 and 3. Removing them packs 0, 2, 4 into 0, 1, 2, and the
    // triangle's indices must follow, so old vertex 4 is found at 2 with s still 4.
    m.tris[0].st[0] = 0, m.tris[0].st[1] = 2, m.tris[0].st[2] = 4;
    m.RemoveUnusedSkinVerts();
    EXPECT_EQ(m.num_st, 3);
    EXPECT_EQ(m.tris[0].st[1], 1);
    EXPECT_EQ(m.tris[0].st[2], 2);
    EXPECT_EQ(m.skinVerts[2].s, 4);
    m.RemoveUnusedSkinVerts();
    EXPECT_EQ(m.num_st, 3);
    EXPECT_EQ(m.tris[0].st[2], 2);
}

struct SequenceCase {
    std::vector<const char*> names;
    std::vector<std::tuple<std::string, int, int>> expected;
};

class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTest, BuildsRunsAndAlwaysEnds) {
    TCompleteModel m;
    m.num_frames = int(GetParam().names.size());
    m.AllocateArrays(true);
    for (std::size_t i = 0; i < GetParam().names.size(); ++i)
        SetFixedName(m.frames[i].name, GetParam().names[i]);
    m.BuildSequences();
    ASSERT_EQ(m.seqCount, int(GetParam().expected.size()));
    for (int s = 0; s < m.seqCount; ++s) {
        const auto& [name, first, last] = GetParam().expected[std::size_t(s)];
        EXPECT_EQ(FixedName(m.sequences[s].name), name);
        EXPECT_EQ(m.sequences[s].firstFrame, first);
        EXPECT_EQ(m.sequences[s].lastFrame, last);
        EXPECT_EQ(m.sequences[s].frameCount, last - first + 1);
    }
}

// Names are matched by prefix: "a1" looks for "a", which "ab1" also starts with, so it reports
// frame 0 under the name "a". "run12x" is shortened to "run1", and "j" to an empty name, which
// matches from frame 0 through to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceTest,
    ::testing::Values(
        SequenceCase{{"stand01", "stand02", "stand03", "run1", "run2"},
                     {{"stand", 0, 2}, {"run", 3, 4}}},
        // A later frame matching an earlier run reports that run and the walk moves on.
        SequenceCase{{"stand1", "stand2", "stand3", "run1", "stand4"},
                     {{"stand", 0, 2}, {"run", 3, 3}, {"stand", 0, 2}}},
        SequenceCase{{"ab1", "x1", "a1"}, {{"ab", 0, 0}, {"x", 1, 1}, {"a", 0, 0}}},
        SequenceCase{{"run12x", "j"}, {{"run1", 0, 0}, {"", 0, 1}}}));

TEST(Model, SequencesStopAtTableSize) {
    TCompleteModel m;
    m.num_frames = 600;
    m.AllocateArrays(true);
    // The x keeps the numbers apart: f0x1 and f100x1 shorten to f0x and f100x, so no frame joins
    // another's run and the 600 names overfill the table.
    for (int f = 0; f < 600; ++f)
        SetFixedName(m.frames[f].name, "f" + std::to_string(f * 100) + "x1");
    m.BuildSequences();
    EXPECT_EQ(m.seqCount, MaxSequences);
}

TEST(Model, FixedNamesWithoutTerminator) {
    FrameInfo fi;
    std::memset(fi.name, 'a', 16);
    EXPECT_EQ(FixedName(fi.name).size(), 16u);
    TCompleteModel m;
    m.SetSkinName(0, std::string(100, 'b'));
    EXPECT_EQ(m.SkinName(0).size(), 63u);
}

TEST(Model, MemorySizeCountsIn64Bits) {
    TCompleteModel m;
    // Nothing is allocated, so the size must come from the counts alone: 2048 * 32767 = 67,106,816
    // vertices, plus 32 * 4096 * 4096 = 536,870,912 skin pixels. Products or sums held in 32 bits
    // would overflow.
    m.num_frames = 2048;
    m.num_xyz = 32767;
    m.num_skins = 32;
    m.skinwidth = m.skinheight = 4096;
    EXPECT_GT(m.MemorySize(), int64_t(INT32_MAX));
}
