// velmora-cli info and convert, run as a user would run them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "formats/Aqm.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::ReadBytes;
using test::RunCommand;
using test::TempDir;

// Runs the info and convert commands through RunCommand and checks the exit status, the printed
// text and the files left behind. SmallModel writes a two-frame model into a scratch folder; the
// info test parses the JSON printed for it, and the CliExit cases put its path into their argument
// strings. The round trip uses the sample model beside the executable instead, and is skipped when
// there is none.
const auto Cli = test::CliCommand;
const auto Quote = test::Quoted;

// A tiny model: two frames of one triangle.
std::filesystem::path SmallModel(const TempDir& dir) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->skinwidth = m->skinheight = 8;
    m->num_skins = 1;
    m->num_xyz = 3;
    m->num_st = 3;
    m->num_tris = 1;
    m->num_frames = 2;
    // The counts have to be set before this call: the arrays indexed below get their sizes from
    // them.
    m->AllocateArrays(false);
    m->SetSkinName(0, "skin.pcx");
    SetFixedName(m->frames[0].name, "stand01");
    SetFixedName(m->frames[1].name, "stand02");
    // Vertex i of frame f sits at (i, f, 0.5), so vertex 2 of frame 1 is (2, 1, 0.5), the position
    // the JSON test looks up.
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 3; ++i)
            m->frameVerts[std::size_t(f)][std::size_t(i)].SetPos({float(i), float(f), 0.5f});
    // Indices not set here stay 0. The JSON row lists the three vertices and then the three st
    // indices, hence 0, 1, 2, 0, 0, 2.
    m->tris[0].vert[1] = 1, m->tris[0].vert[2] = 2, m->tris[0].st[2] = 2;
    m->skinVerts[2].s = 8.0f;
    const auto file = dir / "small.aqm";
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(WriteAqm(*m, file));
    return file;
}

TEST(Cli, InfoJsonDescribesTheModel) {
    TempDir dir;
    std::string out;
    ASSERT_EQ(RunCommand(Cli("info --json --frames " + Quote(SmallModel(dir))), &out), 0) << out;
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["ident"], "IDPO");
    EXPECT_EQ(j["version"], 6);
    EXPECT_EQ(j["skinwidth"], 8);
    EXPECT_EQ(j["num_frames"], 2);
    EXPECT_EQ(j["frames"], nlohmann::json::array({"stand01", "stand02"}));
    EXPECT_EQ(j["skins"], nlohmann::json::array({"skin.pcx"}));
    EXPECT_EQ(j["positions"][1][2], nlohmann::json::array({2.0, 1.0, 0.5}));
    EXPECT_EQ(j["tris"][0], nlohmann::json::array({0, 1, 2, 0, 0, 2}));
    EXPECT_EQ(j["st"][2], nlohmann::json::array({8.0, 0.0}));

    // SmallModel has already written small.aqm above. Without --frames the same JSON must leave
    // the positions out.
    ASSERT_EQ(RunCommand(Cli("info --json " + Quote(dir / "small.aqm")), &out), 0);
    EXPECT_FALSE(nlohmann::json::parse(out).contains("positions"));
    ASSERT_EQ(RunCommand(Cli("info " + Quote(dir / "small.aqm")), &out), 0);
    EXPECT_NE(out.find("stand02"), std::string::npos);
}

TEST(Cli, ConvertRoundTripIsByteForByte) {
    const auto sample = BinFolder() / "sample.aqm";
    if (!std::filesystem::exists(sample))
        GTEST_SKIP() << "no sample model beside the executable";
    TempDir dir;
    std::string out;
    // The upper-case extension also checks that the writer is chosen without regard to case.
    ASSERT_EQ(RunCommand(Cli("convert " + Quote(sample) + " " + Quote(dir / "copy.AQM")), &out), 0)
        << out;
    EXPECT_EQ(ReadBytes(dir / "copy.AQM"), ReadBytes(sample));
    ASSERT_EQ(RunCommand(Cli("info --json " + Quote(sample)), &out), 0);
    const auto j = nlohmann::json::parse(out);
    EXPECT_GE(j["num_frames"].get<int>(), 10);
    EXPECT_EQ(j["frames"][0], "stand01");
}

struct ExitCase {
    // Becomes part of the test's name, so it must be unique among the cases and free of spaces and
    // punctuation.
    const char* name;
    std::string args; // "{in}" stands for a readable model, "{dir}" for a scratch folder
    int status;
    const char* says; // expected in the output
};

class CliExit : public testing::TestWithParam<ExitCase> {};

TEST_P(CliExit, Status) {
    TempDir dir;
    const auto in = SmallModel(dir);
    std::string args = GetParam().args;
    // Each search starts again from the front, so the loop ends only because neither replacement
    // contains its own key.
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"{in}", Quote(in)}, {"{dir}", dir.path().string()}})
        for (std::size_t p; (p = args.find(key)) != std::string::npos;)
            args.replace(p, key.size(), value);
    std::string out;
    EXPECT_EQ(RunCommand(Cli(args), &out), GetParam().status) << out;
    EXPECT_NE(out.find(GetParam().says), std::string::npos) << out;
}

// Status 1 goes with files that cannot be read or written, status 2 with a command line that
// cannot be carried out, which includes an output type without a writer.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExit,
    testing::Values(
        ExitCase{"info_help", "info --help", 0, "--frames"},
        ExitCase{"convert_help", "convert --help", 0, "OUT"},
        ExitCase{"info_missing_file", "info {dir}/absent.aqm", 1, "Error Loading file: "},
        ExitCase{"info_unknown_kind", "info {dir}/model.xyz", 1, "Error Loading file: "},
        ExitCase{"convert_unwritable", "convert {in} {dir}/no/such/folder.aqm", 1,
                 "Could not save file: "},
        ExitCase{"convert_unreadable", "convert {dir}/absent.aqm {dir}/out.aqm", 1,
                 "Error Loading file: "},
        ExitCase{"convert_no_writer", "convert {in} {dir}/out.xyz", 2, "Cannot write"},
        ExitCase{"info_without_file", "info", 2, "FILE"},
        ExitCase{"info_unknown_option", "info --bogus {in}", 2, "bogus"},
        ExitCase{"convert_one_argument", "convert {in}", 2, "OUT"}),
    [](const testing::TestParamInfo<ExitCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace velmora
