// What MD2 and MDL files hold beyond the document survives a re-export, directly and through a
// project file, and gives way to computed values once what determines it has changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "formats/Aqm.h"
#include "formats/KeptQuake.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFiles.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

std::vector<uint8_t> Encode(const TCompleteModel& m, bool mdl) {
    return mdl ? EncodeMdl(m) : EncodeMd2(m).bytes;
}

std::unique_ptr<TCompleteModel> ThroughAqm(const TCompleteModel& m) {
    test::TempDir dir;
    EXPECT_TRUE(WriteAqm(m, dir / "m.aqm"));
    auto back = std::make_unique<TCompleteModel>();
    EXPECT_TRUE(ReadAqm(*back, dir / "m.aqm"));
    return back;
}

struct RealFile {
    const char* path;
    std::size_t trailing; // bytes after the model that no game reads, not written back
};

class RealFileRoundTrip : public testing::TestWithParam<RealFile> {};

TEST_P(RealFileRoundTrip, IsByteForByteDirectAndThroughTheProjectFile) {
    VELMORA_SHARED_FIXTURE(file, GetParam().path);
    const auto original = test::ReadBytes(file);
    const bool mdl = file.extension() == ".mdl";
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(file, *m));
    const std::vector<uint8_t> expected(original.begin(),
                                        original.end() - std::ptrdiff_t(GetParam().trailing));
    EXPECT_TRUE(Encode(*m, mdl) == expected) << "direct";
    EXPECT_TRUE(Encode(*ThroughAqm(*m), mdl) == expected) << "through AQM";
    // The writers stream the file; it holds what the encoders give, in either format.
    test::TempDir dir;
    for (const bool asMdl : {mdl, !mdl}) {
        const auto out = dir / (asMdl ? "out.mdl" : "out.md2");
        ASSERT_TRUE(WriteModelFile(out, *m));
        EXPECT_TRUE(test::ReadBytes(out) == Encode(*m, asMdl)) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealFileRoundTrip,
                         testing::Values(RealFile{"md2/dolphin.md2", 0},
                                         RealFile{"md2/faerie.md2", 0},
                                         RealFile{"mdl/armor.mdl", 0}, RealFile{"mdl/flame.mdl", 0},
                                         RealFile{"mdl/missile.mdl", 0},
                                         RealFile{"mdl/key_base.mdl", 1860},
                                         RealFile{"mdl/steg.mdl", 7293}));

TEST(KeptFields, MdlGroupsComeBackAsGroupsUntilTheFramesChange) {
    test::MdlLayout layout;
    layout.skinGroups = {0, 2};
    layout.frameGroups = {2, 0, 3};
    const auto bytes = layout.Bytes();
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadMdlData(*m, bytes.data(), bytes.size()));
    ASSERT_EQ(m->num_frames, 6);
    ASSERT_EQ(m->num_skins, 3);
    EXPECT_TRUE(EncodeMdl(*m) == bytes);
    EXPECT_TRUE(EncodeMdl(*ThroughAqm(*m)) == bytes);

    auto header = [](const std::vector<uint8_t>& b, int offset) {
        int32_t v;
        std::memcpy(&v, b.data() + offset, 4);
        return v;
    };
    // A frame edited in place keeps the groups; swapping two frames flattens them.
    m->frameVerts[1][0].x += 0.25f;
    auto edited = EncodeMdl(*m);
    EXPECT_EQ(header(edited, 68), 3); // frame entries
    std::swap(m->frameVerts[0], m->frameVerts[3]);
    std::swap(m->frames[0], m->frames[3]);
    edited = EncodeMdl(*m);
    EXPECT_EQ(header(edited, 68), 6);
    EXPECT_EQ(header(edited, 48), 2); // the skin group holds while the skin count does
}

TEST(KeptFields, EditsRecomputeOnlyWhatTheyDetermine) {
    VELMORA_SHARED_FIXTURE(file, "mdl/armor.mdl");
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(file, *m));
    m->frameVerts[0][5].x += 3.0f;
    const auto out = EncodeMdl(*m);
    int32_t flags;
    std::memcpy(&flags, out.data() + 76, 4);
    EXPECT_EQ(flags, 8); // the rotate flag stays
    auto back = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadMdlData(*back, out.data(), out.size()));
    EXPECT_NEAR(back->frameVerts[0][5].x, m->frameVerts[0][5].x, 0.5);

    VELMORA_SHARED_FIXTURE(md2, "md2/dolphin.md2");
    const auto original = test::ReadBytes(md2);
    ASSERT_TRUE(ReadModelFile(md2, *m));
    m->frameVerts[3][0].z += 1.0f;
    const auto moved = EncodeMd2(*m).bytes;
    ASSERT_EQ(moved.size(), original.size());
    // Frames other than 3 keep every byte; frame 3's box grows or its bytes change.
    const std::size_t frames = std::size_t(m->ofs_frames), size = std::size_t(m->framesize);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + std::ptrdiff_t(frames + 3 * size),
                           moved.begin()));
    EXPECT_FALSE(std::equal(original.begin() + std::ptrdiff_t(frames + 3 * size),
                            original.begin() + std::ptrdiff_t(frames + 4 * size),
                            moved.begin() + std::ptrdiff_t(frames + 3 * size)));
    // New triangles get new GL commands.
    std::swap(m->tris[0].vert[1], m->tris[0].vert[2]);
    EXPECT_FALSE(EncodeMd2(*m).bytes.size() == original.size() &&
                 std::equal(original.end() - 4 * m->num_glcmds, original.end(),
                            EncodeMd2(*m).bytes.end() - 4 * m->num_glcmds));
}

// The writers' one pass over the frames answers as the checks one frame at a time do: as read,
// with one frame moved, with the triangles changed, and with nothing kept.
TEST(KeptFields, CheckingAllFramesAtOnceAgreesWithEachCheck) {
    test::MdlLayout layout;
    layout.frameGroups = {2, 0, 3};
    const auto bytes = layout.Bytes();
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadMdlData(*m, bytes.data(), bytes.size()));
    const std::function<void(TCompleteModel&)> edits[] = {
        [](TCompleteModel&) {},
        [](TCompleteModel& k) { k.frameVerts[4][1].y += 0.5f; },
        [](TCompleteModel& k) { std::swap(k.tris[0].vert[0], k.tris[0].vert[1]); },
        [](TCompleteModel& k) { k.keptFields.Clear(); },
    };
    for (std::size_t e = 0; e < std::size(edits); ++e) {
        SCOPED_TRACE(e);
        edits[e](*m);
        const KeptFrameChecks c = CheckKeptFrames(*m);
        std::vector<uint8_t> holds;
        for (int f = 0; f < m->num_frames; ++f)
            holds.push_back(KeptFrameHolds(*m, f) ? 1 : 0);
        EXPECT_EQ(c.positions, holds);
        EXPECT_EQ(c.normals, KeptNormalFrames(*m));
        EXPECT_EQ(c.allPositions, KeptPositionsHold(*m));
    }
}

TEST(KeptFields, ProjectFileBlockIsInvisibleToAReaderOfTheOlderLayout) {
    test::MdlLayout layout;
    layout.frameGroups = {2};
    const auto bytes = layout.Bytes();
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadMdlData(*m, bytes.data(), bytes.size()));
    test::TempDir dir;
    ASSERT_TRUE(WriteAqm(*m, dir / "with.aqm"));
    const auto with = test::ReadBytes(dir / "with.aqm");
    EXPECT_EQ(int64_t(with.size()), AqmFileSize(*m));

    // The older layout is everything before the block; the same file without it.
    auto plain = std::make_unique<TCompleteModel>();
    plain->CopyFrom(*m);
    plain->keptFields.Clear();
    ASSERT_TRUE(WriteAqm(*plain, dir / "without.aqm"));
    const auto without = test::ReadBytes(dir / "without.aqm");
    ASSERT_LT(without.size(), with.size());
    EXPECT_TRUE(std::equal(without.begin(), without.end(), with.begin()));
    EXPECT_EQ(std::memcmp(with.data() + without.size(), "KEPT", 4), 0);

    // Read back, with or without the block, the document is the same; only the kept fields
    // differ, and a cut-off block is ignored.
    auto a = std::make_unique<TCompleteModel>(), b = std::make_unique<TCompleteModel>(),
         c = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadAqm(*a, dir / "with.aqm"));
    ASSERT_TRUE(ReadAqm(*b, dir / "without.aqm"));
    std::istringstream cut(std::string(with.begin(), with.end() - 5));
    ASSERT_TRUE(ReadAqm(*c, cut));
    EXPECT_FALSE(a->keptFields.Empty());
    EXPECT_TRUE(b->keptFields.Empty());
    EXPECT_TRUE(c->keptFields.Empty());
    a->keptFields.Clear();
    ASSERT_TRUE(WriteAqm(*a, dir / "a.aqm"));
    EXPECT_TRUE(test::ReadBytes(dir / "a.aqm") == without);
}

} // namespace
} // namespace velmora
