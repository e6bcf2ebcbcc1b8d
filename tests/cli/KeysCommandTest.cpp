// velmora-cli keys, run as a user would run it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::RunCommand;
using test::TempDir;
using test::WriteBytes;

std::string KeysCli(const std::string& arguments, const TempDir& home) {
    // A private configuration folder, so the user's own bindings never take part.
    return "XDG_CONFIG_HOME=" + test::Quoted(home.path()) + " " +
           test::CliCommand("keys " + arguments);
}

TEST(KeysCommand, ListsTheShippedBindingsUnlessTheUserHasTheirOwn) {
    TempDir home;
    std::string out;
    ASSERT_EQ(RunCommand(KeysCli("--json", home), &out), 0);
    const auto shipped = nlohmann::json::parse(out)["bindings"];
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped[0]["command"], "Select Mode Vertex");
    EXPECT_EQ(shipped[0]["binding"], "V");

    // The user's file in the editor's configuration folder comes first.
    const std::string rec("\"Move\" = u\0sca \"Skin\"\r\n", 23);
    std::filesystem::create_directories(home / "Velmora" / "Velmora");
    WriteBytes(home.path() / "Velmora" / "Velmora" / "MDL.KEY",
               std::vector<uint8_t>(rec.begin(), rec.end()));
    ASSERT_EQ(RunCommand(KeysCli("", home), &out), 0);
    EXPECT_EQ(out, "Skin\tMove\tF6\n");
}

TEST(KeysCommand, MarksUnknownCommandsAndRefusesMissingFiles) {
    TempDir home;
    const std::string rec = std::string("\"Warp\" = Q\0sCa \"Main\"\r\n", 23);
    WriteBytes(home / "x.key", std::vector<uint8_t>(rec.begin(), rec.end()));
    std::string out;
    ASSERT_EQ(RunCommand(KeysCli(test::Quoted(home / "x.key"), home), &out), 0);
    EXPECT_EQ(out, "Main\tWarp\tCtrl+Q\t(no such command)\n");
    EXPECT_EQ(RunCommand(KeysCli("'" + (home / "none.key").string() + "' 2>/dev/null", home)), 1);
}

} // namespace
} // namespace velmora
