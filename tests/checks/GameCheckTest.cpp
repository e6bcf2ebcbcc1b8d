// The game checker: each limit broken by one and met exactly, the player model's frames, the
// mesh findings and the quantisation error.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "checks/GameCheck.h"
#include "formats/Md2.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

// A model of `verts` vertices, all on triangles that have area, every skin coordinate 0.
std::unique_ptr<TCompleteModel> Model(int verts, int tris, int frames, int skins = 1,
                                      int skinWidth = 8, int skinHeight = 8) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDP2;
    m->version = 8;
    m->skinwidth = skinWidth;
    m->skinheight = skinHeight;
    m->num_skins = skins;
    m->num_xyz = verts;
    m->num_st = 1;
    m->num_tris = tris;
    m->num_frames = frames;
    // The counts are set before this call and the arrays are filled after it: the loops below
    // index frames, frameVerts and tris up to those counts.
    m->AllocateArrays(false);
    for (int f = 0; f < frames; ++f) {
        SetFixedName(m->frames[std::size_t(f)].name, "frame" + std::to_string(f));
        // Three consecutive vertices never lie on one line, because x rises steadily while y
        // alternates between 0 and 1: vertices 0, 1 and 2 sit at (0, 0, 0), (1, 1, 1) and (2, 0,
        // 2).
        for (int i = 0; i < verts; ++i)
            m->frameVerts[std::size_t(f)][std::size_t(i)].SetPos(
                {float(i), float(i % 2), float(i % 3)});
    }
    // Triangle t takes vertices t, t + 1 and t + 2, wrapping at the vertex count. With 8 vertices
    // triangle 7 is 7, 0, 1 and triangle 8 repeats triangle 0, so large triangle counts bring
    // duplicates that the limit tests do not look at.
    for (int t = 0; t < tris; ++t)
        for (int k = 0; k < 3; ++k)
            m->tris[std::size_t(t)].vert[k] = int16_t((t + k) % verts);
    for (int s = 0; s < skins; ++s)
        m->SetSkinName(s, "skin.pcx");
    return m;
}

bool Has(const CheckReport& r, std::string_view kind) {
    return std::any_of(r.findings.begin(), r.findings.end(),
                       [&](const Finding& f) { return f.kind == kind; });
}

// One row describes a model and the single limit finding it may raise. A null kind means that none
// of the limit findings may appear.
struct LimitCase {
    const char* name;
    Game game;
    int verts, tris, frames, skinWidth, skinHeight;
    int frameNameLength;
    const char* kind; // the finding expected, or null
};

class Limits : public testing::TestWithParam<LimitCase> {};

// Findings of kinds outside the list below are tolerated, so the generated mesh may have other
// faults without failing a row.
TEST_P(Limits, BrokenByOneIsFoundAndMetExactlyIsNot) {
    const LimitCase& c = GetParam();
    auto m = Model(c.verts, c.tris, c.frames, 1, c.skinWidth, c.skinHeight);
    // Frame 0 alone gets the name of the tested length. The others keep names such as "frame511",
    // 8 characters, well under the lengths tested.
    SetFixedName(m->frames[0].name, std::string(std::size_t(c.frameNameLength), 'a'));
    CheckOptions o;
    o.game = c.game;
    const CheckReport r = CheckModel(*m, o);
    // All seven kinds are checked in each row, so a model that breaks one limit must not set off
    // another. Testing c.kind first keeps a string_view from being built from a null pointer.
    for (const char* kind : {"vertices", "triangles", "frames", "skin-height", "skin-width",
                             "skin-height-network", "frame-name-length"})
        EXPECT_EQ(Has(r, kind), c.kind && std::string_view(c.kind) == kind) << kind;
    for (const Finding& f : r.findings) {
        // Broken limits are Refused, except the network skin height, which is only Advice. The
        // severity of a long frame name is left unchecked here.
        if (c.kind && f.kind == c.kind && f.kind != "frame-name-length") {
            EXPECT_EQ(f.severity,
                      f.kind == "skin-height-network" ? Severity::Advice : Severity::Refused);
        }
    }
}

// The rows named at_every_limit put several fields at their highest accepted value at once; the
// others push one field past it, such as 2049 vertices against 2048. In Quake a skin height of 201
// gives only the network finding, while 481 gives only skin-height, so the two never appear
// together.
INSTANTIATE_TEST_SUITE_P(
    Games, Limits,
    testing::Values(
        LimitCase{"q2_at_every_limit", Game::Quake2, 2048, 4096, 512, 8, 480, 15, nullptr},
        LimitCase{"q2_vertices", Game::Quake2, 2049, 4, 1, 8, 8, 5, "vertices"},
        LimitCase{"q2_triangles", Game::Quake2, 8, 4097, 1, 8, 8, 5, "triangles"},
        LimitCase{"q2_frames", Game::Quake2, 8, 4, 513, 8, 8, 5, "frames"},
        LimitCase{"q2_skin_height", Game::Quake2, 8, 4, 1, 8, 481, 5, "skin-height"},
        LimitCase{"q2_frame_name", Game::Quake2, 8, 4, 1, 8, 8, 16, "frame-name-length"},
        LimitCase{"q1_at_every_limit", Game::Quake, 2000, 2048, 256, 8, 200, 16, nullptr},
        LimitCase{"q1_vertices", Game::Quake, 2001, 4, 1, 8, 8, 5, "vertices"},
        LimitCase{"gl_at_vertex_limit", Game::GLQuake, 1024, 4, 1, 8, 8, 5, nullptr},
        LimitCase{"gl_vertices", Game::GLQuake, 1025, 4, 1, 8, 8, 5, "vertices"},
        LimitCase{"q1_triangles", Game::Quake, 8, 2049, 1, 8, 8, 5, "triangles"},
        LimitCase{"q1_frames", Game::Quake, 8, 4, 257, 8, 8, 5, "frames"},
        LimitCase{"q1_skin_width", Game::Quake, 8, 4, 1, 10, 8, 5, "skin-width"},
        LimitCase{"q1_skin_height", Game::Quake, 8, 4, 1, 8, 481, 5, "skin-height"},
        LimitCase{"q1_network_skin_height", Game::Quake, 8, 4, 1, 8, 201, 5,
                  "skin-height-network"}),
    [](const auto& param) { return std::string(param.param.name); });

// One model carries a fault of each kind, and each finding must name the exact skin, triangle or
// vertex at fault.
TEST(GameCheck, SkinNamesAndMeshFindingsPointAtWhatTheyConcern) {
    test::TempDir dir;
    { std::ofstream(dir / "present.pcx") << "x"; }
    auto m = Model(5, 4, 1, 3);
    m->SetSkinName(0, "present.pcx");
    m->SetSkinName(1, "Models\\Missing.pcx");
    m->SetSkinName(2, "gone.pcx");
    // Triangle 1 repeats triangle 0's corners, triangle 2 has two the same, vertex 4 is on none.
    const int16_t tris[4][3] = {{0, 1, 2}, {2, 0, 1}, {1, 1, 3}, {3, 2, 0}};
    for (int t = 0; t < 4; ++t)
        std::copy(tris[t], tris[t] + 3, m->tris[std::size_t(t)].vert);
    // The count and the array grow together, since the helper made room for a single skin vertex.
    m->num_st = 2;
    m->skinVerts.resize(2);
    m->skinVerts[1].s = 9; // past the 8-pixel skin
    // One corner outside the skin is enough for triangle 3 to be reported.
    m->tris[3].st[1] = 1;
    CheckOptions o;
    o.game = Game::Quake2;
    // The model is checked from memory and model.md2 is never written; its path places the search
    // for skins in the folder that holds present.pcx.
    o.modelFile = dir / "model.md2";
    const CheckReport r = CheckModel(*m, o);

    // The pointers refer into r.findings, so they hold only while the report lives unchanged. They
    // keep the report's order.
    auto find = [&](std::string_view kind) {
        std::vector<const Finding*> out;
        for (const Finding& f : r.findings)
            if (f.kind == kind)
                out.push_back(&f);
        return out;
    };
    // Sizes are asserted, not just expected, so that a missing finding ends the test before [0]
    // reads an empty vector.
    ASSERT_EQ(find("skin-missing").size(), 2u);
    EXPECT_NE(find("skin-missing")[0]->text.find("Missing.pcx"), std::string::npos);
    ASSERT_EQ(find("skin-name-case").size(), 1u);
    // The text counts skins from one, so the name at index 1 appears as "Skin 2".
    EXPECT_NE(find("skin-name-case")[0]->text.find("Skin 2"), std::string::npos);
    ASSERT_EQ(find("duplicate-triangles").size(), 1u);
    // Corners 2, 0, 1 are 0, 1, 2 started at another corner, which still counts as a repeat. The
    // finding lists the later triangle, not the first.
    EXPECT_EQ(find("duplicate-triangles")[0]->triangles, std::vector<int32_t>({1}));
    ASSERT_EQ(find("degenerate-triangles").size(), 1u);
    EXPECT_EQ(find("degenerate-triangles")[0]->triangles, std::vector<int32_t>({2}));
    ASSERT_EQ(find("unused-vertices").size(), 1u);
    EXPECT_EQ(find("unused-vertices")[0]->vertices, std::vector<int32_t>({4}));
    ASSERT_EQ(find("skin-coordinates").size(), 1u);
    EXPECT_EQ(find("skin-coordinates")[0]->triangles, std::vector<int32_t>({3}));
    // Findings come in the order of the Severity values; equal neighbours are allowed.
    EXPECT_TRUE(
        std::is_sorted(r.findings.begin(), r.findings.end(),
                       [](const Finding& a, const Finding& b) { return a.severity < b.severity; }));
}

// 198 frames named after the animations they play, in folder players/male.
std::unique_ptr<TCompleteModel> PlayerModel() {
    // The frame index runs on across the animations while k restarts at 1 in each, so the
    // animations' lengths must not add up to more than PlayerFrameCount. Numbers have two digits:
    // the ninth frame of an animation ends in 09, the tenth in 10.
    auto m = Model(3, 1, PlayerFrameCount);
    int f = 0;
    for (const PlayerAnimation& a : PlayerAnimations)
        for (int k = 1; k <= a.frames; ++k, ++f)
            SetFixedName(m->frames[std::size_t(f)].name,
                         std::string(a.name) + (k < 10 ? "0" : "") + std::to_string(k));
    return m;
}

TEST(GameCheck, PlayerModelFramesWeaponAndSkins) {
    test::TempDir dir;
    const auto folder = dir.path() / "players" / "male";
    std::filesystem::create_directories(folder);
    auto m = PlayerModel();
    m->SetSkinName(0, "skin.pcx");
    CheckOptions o;
    o.game = Game::Quake2;
    o.modelFile = folder / "tris.md2";

    // Neither weapon.md2 nor skin.pcx exists yet, so both are reported. The folder alone makes
    // this a player model, as o.player is still unset.
    CheckReport r = CheckModel(*m, o);
    EXPECT_TRUE(r.player);
    EXPECT_FALSE(Has(r, "player-frame-name"));
    EXPECT_TRUE(Has(r, "player-weapon"));
    EXPECT_TRUE(Has(r, "player-skins"));

    { std::ofstream(folder / "weapon.md2") << "x"; }
    { std::ofstream(folder / "skin.pcx") << "x"; }
    SetFixedName(m->frames[123].name, "wave12");
    // The same model and options are checked again now that both files exist, so those two
    // findings must go and the renamed frame must appear.
    r = CheckModel(*m, o);
    EXPECT_FALSE(Has(r, "player-weapon"));
    EXPECT_FALSE(Has(r, "player-skins"));
    // Collecting the frame numbers shows that exactly one frame is reported and that it is the
    // renamed one.
    std::vector<int> misnamed;
    for (const Finding& f : r.findings)
        if (f.kind == "player-frame-name")
            misnamed.push_back(f.frame);
    EXPECT_EQ(misnamed, std::vector<int>({123}));

    // Outside a players/ folder only --player makes it a player model.
    o.modelFile = dir / "tris.md2";
    EXPECT_FALSE(CheckModel(*m, o).player);
    // Frame 123 still has its wrong name, so the finding returns as soon as the player checks run.
    o.player = true;
    EXPECT_TRUE(Has(CheckModel(*m, o), "player-frame-name"));
}

TEST(GameCheck, QuantisationErrorOfAFrameIsTheDistanceToTheNearestStep) {
    // Frame 0's x spans 0..255, so an MD2 step is one unit: 101.3 is drawn at 101. The MDL box
    // spans both frames (0..510), two units a step: 101.3 goes to 102 and 255 to 256.
    auto m = Model(3, 1, 2);
    m->frameVerts[0][0].SetPos({0, 0, 0});
    m->frameVerts[0][1].SetPos({255, 0, 0});
    m->frameVerts[0][2].SetPos({101.3f, 0, 0});
    m->frameVerts[1][0].SetPos({0, 0, 0});
    m->frameVerts[1][1].SetPos({510, 0, 0});
    m->frameVerts[1][2].SetPos({254, 0, 0});
    CheckOptions o;
    o.game = Game::Quake2;
    CheckReport r = CheckModel(*m, o);
    // The report has one entry per frame, in frame order.
    ASSERT_EQ(r.quantisation.size(), 2u);
    EXPECT_NEAR(r.quantisation[0].error, 0.3, 1e-5);
    // Share is the error relative to the frame's size: 0.3 over an extent of 255, about 0.0012.
    EXPECT_NEAR(r.quantisation[0].Share(), 0.3 / 255, 1e-7);
    // Frame 1 spans 0 to 510 in 255 steps of two units, so 254 falls exactly on step 127.
    EXPECT_EQ(r.quantisation[1].error, 0);
    const auto q = std::find_if(r.findings.begin(), r.findings.end(),
                                [](const Finding& f) { return f.kind == "quantisation"; });
    ASSERT_NE(q, r.findings.end());
    EXPECT_EQ(q->frame, 0);
    EXPECT_EQ(q->vertices, std::vector<int32_t>({2}));

    o.game = Game::Quake;
    r = CheckModel(*m, o);
    // The worst vertex is now the one at 255, halfway between 254 and 256 and so off by 1.0; the
    // one at 101.3 is off by only 0.7.
    EXPECT_NEAR(r.quantisation[0].error, 1.0, 1e-5);
    EXPECT_EQ(r.quantisation[1].error, 0);
}

TEST(GameCheck, GameNamesAndDefaults) {
    // The starting value differs from the expected one, so the check below proves that the parser
    // stored its result.
    Game g = Game::Quake2;
    EXPECT_TRUE(ParseGameName("GLQuake", g));
    EXPECT_EQ(g, Game::GLQuake);
    EXPECT_FALSE(ParseGameName("doom", g));
    TCompleteModel m;
    EXPECT_EQ(DefaultGameFor("a/b.MDL", m), Game::Quake);
    EXPECT_EQ(DefaultGameFor("a/b.md2", m), Game::Quake2);
    // The .aqm extension does not settle the game, so the model's ident does. In the two calls
    // above the same untouched model gives different games by extension alone, in capitals too.
    m.ident = IdentIDPO;
    EXPECT_EQ(DefaultGameFor("a/b.aqm", m), Game::Quake);
}

} // namespace
} // namespace velmora
