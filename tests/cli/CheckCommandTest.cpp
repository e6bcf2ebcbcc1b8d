// velmora-cli check, and the kept MDL fields in info, run as a user would run them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

std::string Cli(const std::string& args) { return test::CliCommand(args); }

TEST(CliCheck, ChecksForTheFilesGameAndReportsInJson) {
    test::TempDir dir;
    test::MdlLayout layout;
    layout.skinwidth = 10; // not a multiple of 4
    // A group of two poses followed by a single frame, which is written as a count of 0; together
    // they make three frames.
    layout.frameGroups = {2, 0};
    test::WriteBytes(dir / "m.mdl", layout.Bytes());
    const std::string file = test::Quoted(dir / "m.mdl");

    std::string out;
    // The status stays 0 although a finding says "refused or crash": findings are the command's
    // result, not its failure.
    ASSERT_EQ(test::RunCommand(Cli("check --json " + file), &out), 0) << out;
    auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["game"], "quake");
    ASSERT_FALSE(j["findings"].empty());
    EXPECT_EQ(j["findings"][0]["kind"], "skin-width");
    EXPECT_EQ(j["findings"][0]["severity"], "refused or crash");
    // Each pose of the group is measured separately, so 2 + 1 frames give three entries.
    EXPECT_EQ(j["quantisation"].size(), 3u);

    // The width rule belongs to Quake, so naming another game for the same file must drop it.
    ASSERT_EQ(test::RunCommand(Cli("check --game quake2 " + file), &out), 0) << out;
    EXPECT_NE(out.find("checked for quake2"), std::string::npos) << out;
    EXPECT_EQ(out.find("not a multiple of 4"), std::string::npos) << out;
    // An unknown game is a usage error, status 2, while a file that cannot be read gives 1.
    EXPECT_EQ(test::RunCommand(Cli("check --game doom " + file), &out), 2);
    EXPECT_EQ(test::RunCommand(Cli("check '" + (dir / "none.mdl").string() + "'"), &out), 1);

    ASSERT_EQ(test::RunCommand(Cli("info --json " + file), &out), 0) << out;
    j = nlohmann::json::parse(out);
    ASSERT_EQ(j["mdl"]["frame_groups"].size(), 2u);
    EXPECT_EQ(j["mdl"]["frame_groups"][0]["count"], 2);
    EXPECT_EQ(j["mdl"]["frame_groups"][1]["count"], 0);
}

} // namespace
} // namespace velmora
