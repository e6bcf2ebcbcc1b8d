/*
 * Checks where program files are looked up, how a scripted platform answers questions, and how
 * notifications reach their handlers. The lookup tests add files and folders one by one in a
 * temporary folder and ask again after each, so the order of the steps is what shows which place
 * wins.
 */
#include <gtest/gtest.h>

#include "platform/Notifier.h"
#include "platform/ScriptedPlatform.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

TEST(Platform, ProgramFilesAreFoundInTheConfigurationFolderFirst) {
    test::TempDir dir;
    ScriptedPlatform p;
    p.programFolder = dir / "bin";
    p.configFolder = dir / "config";
    std::filesystem::create_directories(p.configFolder);
    // The file exists nowhere yet, and the answer is still a path: the one beside the program.
    EXPECT_EQ(FindProgramFile(p, "QUAKE2.PAL"), p.programFolder / "QUAKE2.PAL");
    test::WriteBytes(p.configFolder / "QUAKE2.PAL", {0});
    EXPECT_EQ(FindProgramFile(p, "QUAKE2.PAL"), p.configFolder / "QUAKE2.PAL");
    // With no configuration folder set, the copy still lying there is no longer considered.
    p.configFolder.clear();
    EXPECT_EQ(FindProgramFile(p, "QUAKE2.PAL"), p.programFolder / "QUAKE2.PAL");
}

// An installed program keeps its files in share/velmora beside bin/; a build folder has them
// beside the executable; the user's own copy in the configuration folder wins over both.
TEST(Platform, ProgramFilesAreFoundInTheInstalledDataFolderBeforeBesideTheProgram) {
    test::TempDir dir;
    ScriptedPlatform p;
    p.programFolder = dir / "usr" / "bin";
    p.configFolder = dir / "config";
    const auto data = dir / "usr" / "share" / "velmora";
    std::filesystem::create_directories(p.programFolder);
    std::filesystem::create_directories(p.configFolder);
    // The path is worked out from the program folder alone; the data folder does not exist at this
    // point.
    EXPECT_EQ(InstalledDataFolder(p.programFolder), data);

    test::WriteBytes(p.programFolder / "QUAKE2.PAL", {0});
    EXPECT_EQ(FindProgramFile(p, "QUAKE2.PAL"), p.programFolder / "QUAKE2.PAL");
    // From here on the data folder exists, which also changes the path given for a missing file.
    std::filesystem::create_directories(data / "help");
    EXPECT_EQ(FindProgramFile(p, "MDL.KEY"), data / "MDL.KEY") << "missing: named where installed";
    EXPECT_EQ(FindProgramFile(p, "help"), data / "help") << "folders are found too";
    test::WriteBytes(data / "QUAKE2.PAL", {0});
    EXPECT_EQ(FindProgramFile(p, "QUAKE2.PAL"), data / "QUAKE2.PAL");
    test::WriteBytes(p.configFolder / "QUAKE2.PAL", {0});
    EXPECT_EQ(FindProgramFile(p, "QUAKE2.PAL"), p.configFolder / "QUAKE2.PAL");
}

TEST(Platform, ScriptAnswersInOrderAndCountsWhatItCouldNotAnswer) {
    ScriptedPlatform p;
    p.answers = {Answer::Cancel, Answer::Yes};
    EXPECT_EQ(p.AskYesNo("t", "q"), Answer::No) << "a Yes/No question has no Cancel";
    EXPECT_EQ(p.AskYesNoCancel("t", "q"), Answer::Yes);
    // Both answers are used up, so this Cancel is the default and counts as unanswered, as does
    // the file question after it.
    EXPECT_EQ(p.AskYesNoCancel("t", "q"), Answer::Cancel);
    EXPECT_FALSE(p.ChooseOpenFile({}));
    EXPECT_EQ(p.unanswered, 2);
    p.ShowError("boom");
    EXPECT_EQ(p.Messages(), std::vector<std::string>{"boom"});
    EXPECT_EQ(p.events.back().title, "Error");
    p.WriteString("BasePath", "/q2");
    EXPECT_EQ(p.ReadString("basepath"), "/q2");
}

TEST(Notifier, DeliversInOrderAndRecords) {
    Notifier n;
    std::vector<int> seen;
    n.Connect(Notification::RepaintViews, [&] { seen.push_back(1); });
    n.Connect(Notification::RepaintViews, [&] { seen.push_back(2); });
    // A handler may connect another one; it runs from the next post on.
    n.Connect(Notification::RefreshTitle, [&] {
        seen.push_back(3);
        // A post runs the handlers connected when it began. The first refresh gives 3, the second
        // gives 3 and 4, and the handler added by the second never runs here.
        n.Connect(Notification::RefreshTitle, [&] { seen.push_back(4); });
    });
    n.StartRecording();
    n.Post(Notification::RepaintViews);
    n.Post(Notification::RefreshTitle);
    n.Post(Notification::RefreshTitle);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3, 4}));
    // The log has one entry for each post, however many handlers it reached.
    EXPECT_EQ(n.Log(),
              (std::vector<Notification>{Notification::RepaintViews, Notification::RefreshTitle,
                                         Notification::RefreshTitle}));
}

} // namespace
} // namespace velmora
