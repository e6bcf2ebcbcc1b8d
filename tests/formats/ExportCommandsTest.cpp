/*
 * Runs the MD2 and MDL export commands against scripted dialogs and reads the written files back
 * to check them. An export asks for a target name, may ask about skins, writes the file and only
 * on success enters it in the recent files. The document, the default name and the folders are
 * shared through DocumentState, so one export affects where the next one starts.
 */
#include "formats/ExportCommands.h"

#include <gtest/gtest.h>

#include "formats/FileReport.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "platform/ScriptedPlatform.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::TempDir;
using Kind = ScriptedPlatform::Kind;

namespace {

// The order of the members matters: they are constructed from top to bottom, and the two command
// objects are built from the ones declared above them.
struct App {
    DocumentState state;
    ScriptedPlatform platform;
    Notifier notifier;
    DocumentCommands documents{state, platform, notifier};
    ExportCommands exports{state, documents, platform, notifier};

    // An octahedron with one skin, or none.
    App(bool skin, int frames) {
        velmora::test::MakeOctahedron(state.document, {0, 0, 0}, 4, frames);
        if (!skin) {
            state.document.num_skins = 0;
            state.document.skinPixels[0].clear();
        }
    }
};

} // namespace

TEST(ExportCommands, Md2ExportAsksWritesAndRemembers) {
    TempDir dir;
    App app(true, 3);
    app.state.basePath = dir.path().string() + "/";
    // The proposal keeps this folder and stem and swaps the extension, giving /somewhere/tank.md2.
    app.state.exportDefaultName = "/somewhere/tank.MDL";
    app.state.currentFrame = 2;
    app.state.document.workVerts[0].x = 99; // the edit in progress on frame 2
    const std::string target = (dir / "out/tank.md2").string();
    std::filesystem::create_directories(dir / "out");
    app.platform.saveAnswers = {target};
    // This answers the question for the skin's file. Only the path is used: no such file is
    // created, and the stored skin name is the part after basePath.
    app.platform.openAnswers = {{(dir / "models/tank/skin.pcx").string()}};

    EXPECT_EQ(app.exports.ExporttoMD2Click(), 1);
    const auto& dlg = app.platform.events[0].chooser;
    EXPECT_EQ(dlg.title, "Export to MD2 File...");
    EXPECT_EQ(dlg.defaultExt, "MD2");
    EXPECT_EQ(dlg.filter, "Quake Model Files (*.MD2)|*.MD2");
    EXPECT_EQ(dlg.initialFolder, app.state.basePath);
    EXPECT_EQ(dlg.fileName, "/somewhere/tank.md2");
    // The progress display comes directly after the save dialog. Its labels are the frame names,
    // one per frame in order.
    EXPECT_EQ(app.platform.events[1].kind, Kind::Progress);
    EXPECT_EQ(app.platform.events[1].title, "Save Progress");
    EXPECT_EQ(app.platform.events[1].text, "Current Frame:");
    EXPECT_EQ(app.platform.progressLabels,
              (std::vector<std::string>{"frame1", "frame2", "frame3"}));
    EXPECT_EQ(app.state.lastExportFolder, (dir / "out").string());
    EXPECT_EQ(app.state.recentFiles[0], target);
    EXPECT_EQ(app.state.document.SkinName(0), "models/tank/skin.pcx");
    EXPECT_EQ(app.platform.busyDepth, 0);

    TCompleteModel back;
    ASSERT_TRUE(ShowFileResult(ReadMd2(back, target, {}), app.platform));
    // MD2 stores each coordinate as one byte scaled over the frame's extent. With an extent of
    // about 100 a step is roughly 0.4, so the value comes back only approximately.
    EXPECT_NEAR(back.frameVerts[2][0].x, 99, 0.3); // the working vertices were stored first

    // The next export starts in the folder of this one.
    app.platform.saveAnswers = {std::nullopt};
    // An empty answer cancels the dialog. Its folder shows that lastExportFolder now wins over
    // basePath, and that both formats share it.
    EXPECT_EQ(app.exports.ExporttoMDLClick(), 0);
    EXPECT_EQ(app.platform.events.back().chooser.initialFolder, (dir / "out").string());
    EXPECT_EQ(app.platform.events.back().chooser.title, "Export to MDL File...");
}

// Without skins an MDL export asks for confirmation after the file name, so each attempt uses up
// one entry of both queues.
TEST(ExportCommands, MdlExportThatIsRefusedOrFailsIsNoRecentFile) {
    TempDir dir;
    App app(false, 1);
    app.platform.saveAnswers = {(dir / "a.mdl").string(), (dir / "missing/b.mdl").string()};
    app.platform.answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(app.exports.ExporttoMDLClick(), 0); // No to "no skins"
    EXPECT_FALSE(std::filesystem::exists(dir / "a.mdl"));
    EXPECT_EQ(app.exports.ExporttoMDLClick(), 0); // Yes, but the folder does not exist
    EXPECT_EQ(app.platform.Messages().back(),
              "Could not write file: " + (dir / "missing/b.mdl").string() +
                  "\nNo such file or directory");
    EXPECT_TRUE(app.state.recentFiles[0].empty());
    // The busy state must also be left on the refused and the failed path.
    EXPECT_EQ(app.platform.busyDepth, 0);

    app.platform.saveAnswers = {(dir / "c.mdl").string()};
    app.platform.answers = {Answer::Yes};
    EXPECT_EQ(app.exports.ExporttoMDLClick(), 1);
    EXPECT_EQ(app.state.recentFiles[0], (dir / "c.mdl").string());
    TCompleteModel back;
    ASSERT_TRUE(ShowFileResult(ReadMdl(back, dir / "c.mdl", {}), app.platform));
    // An octahedron has eight faces.
    EXPECT_EQ(back.num_tris, 8);
}
