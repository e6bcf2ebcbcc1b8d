/*
 * Drives the document commands through scripted dialogs and checks what they leave in the state,
 * on disk and in the logs. Answers must be queued on the platform before the click that raises the
 * dialog, because the click runs through to its result. Afterwards a test reads platform.events,
 * the notifier's log and the DocumentState that the commands work on. The click results checked
 * here are 1 when the action was carried through and 0 when it was cancelled, failed or had
 * nothing to act on.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/formats/DocumentFixture.h"

namespace velmora {
namespace {

using Kind = ScriptedPlatform::Kind;
using N = Notification;
using test::DocumentTest;
using test::ReadBytes;

// New keeps two things from the old document, the palette bytes and the modified flag, so both get
// recognisable values first. The flag also raises the save prompt, which takes the queued No.
TEST_F(DocumentTest, NewDocumentSavesAs64943Bytes) {
    for (auto& p : Doc().skinPalettes[0])
        p = 0x42;
    state->modified = true;
    platform.answers.push_back(Answer::No);
    notifier.StartRecording();
    ASSERT_EQ(commands.NewClick(), 1);
    EXPECT_EQ(notifier.Log(),
              (std::vector<N>{N::ReloadSkin, N::DocumentReplaced, N::FrameCountChanged,
                              N::AnimationsChanged, N::RefreshFrameLabels, N::SkinSizeChanged,
                              N::RefreshTitle, N::ModelPropertiesChanged, N::RepaintViews}));
    EXPECT_EQ(state->fileName, "Untitled");
    EXPECT_TRUE(state->modified) << "New leaves the modified flag as it was";
    EXPECT_EQ(Doc().skinPalettes[0][100], 0x42);
    EXPECT_EQ(Doc().FrameName(0), "Frame 1");
    EXPECT_EQ(Doc().ident, IdentIDPO);

    // After New the document is called "Untitled", so Save has no file to write to and asks for
    // one. Without a queued name the save would end as cancelled.
    const auto file = (dir / "new.aqm").string();
    platform.saveAnswers.push_back(file);
    ASSERT_EQ(commands.SaveClick(), 1);
    EXPECT_EQ(ReadBytes(file).size(), 64943u);
    EXPECT_FALSE(state->modified);
    EXPECT_EQ(state->fileName, file);
    EXPECT_EQ(state->lastFolder, dir.path().string());
}

// The two files differ in vertex count, height and frame names, so each later check can tell which
// model it is looking at: 4 vertices for the first, 5 for the second.
TEST_F(DocumentTest, OpenReplacesTheDocumentAndKeepsThePreviousAsReference) {
    const auto first = ProjectFile("first.aqm", {.frames = 3, .verts = 4}, 1.0f, "stand0");
    const auto second = ProjectFile("second.aqm", {.frames = 2, .verts = 5}, 2.0f, "run");
    OpenThroughDialog(first);
    // A selected vertex, a set modified flag and a shown reference model are all states that Open
    // has to reset. Left at their defaults, the checks below would pass even if Open did nothing
    // about them.
    Doc().workVerts[0].selected = 1;
    state->modified = true;
    state->referenceModel = &state->reference;

    platform.answers.push_back(Answer::No);
    platform.openAnswers.push_back({second});
    // Recording starts after the first file is open, so that the expected log holds the
    // notifications of the second Open alone. The comparison is exact: order and repeats count,
    // such as RefreshTitle and ReloadSkin appearing twice.
    notifier.StartRecording();
    ASSERT_EQ(commands.OpenClick(), 1);
    EXPECT_EQ(
        notifier.Log(),
        (std::vector<N>{N::StopPlayback, N::DocumentReplaced, N::FrameCountChanged,
                        N::AnimationsChanged, N::RefreshFrameLabels, N::SelectionChanged,
                        N::RefreshTitle, N::RecentFilesChanged, N::ReloadSkin, N::SkinSizeChanged,
                        N::ModelPropertiesChanged, N::RefreshTitle, N::FrameCountChanged,
                        N::RefreshFrameLabels, N::ReloadSkin, N::FitAll, N::RepaintViews}));
    EXPECT_EQ(state->fileName, second);
    EXPECT_FALSE(state->modified);
    EXPECT_EQ(Doc().num_xyz, 5);
    // Frame 0 is shown, nothing selected.
    EXPECT_EQ(Doc().workVerts[4].Pos(), (Vector3{4, 0, 2}));
    EXPECT_EQ(Doc().workVerts[0].selected, 0);
    EXPECT_EQ(Doc().seqCount, 1);
    EXPECT_EQ(state->exportDefaultName, second);

    // The model open before becomes the reference model, hidden until shown.
    EXPECT_EQ(state->referenceModel, nullptr);
    // The same command toggles. The first click points referenceModel at the stored reference, the
    // second sets it back to null while the stored model stays in place.
    commands.ShowReferenceModelClick();
    ASSERT_EQ(state->referenceModel, &state->reference);
    EXPECT_EQ(state->reference.num_xyz, 4);
    EXPECT_EQ(state->reference.FrameName(2), "stand03");
    commands.ShowReferenceModelClick();
    EXPECT_EQ(state->referenceModel, nullptr);

    // The chooser is the last event, which also means that no message box followed the dialog when
    // the file was read.
    const auto& chooser = platform.events.back().chooser;
    EXPECT_EQ(chooser.title, "Open File for Editing...");
    EXPECT_EQ(chooser.filter, "Quake Models (*.MD2, *.AQM, *.MDL)|*.MD2;*.AQM;*.MDL");
    EXPECT_EQ(chooser.defaultExt, "MD2");
    EXPECT_EQ(chooser.initialFolder, dir.path().string());
}

// Three ways to fail are run against the same open document: wrong leading bytes, an extension
// that is not accepted, and a missing file. Each must leave name, flag, model and recent list as
// they were.
TEST_F(DocumentTest, UnreadableFilesChangeNothing) {
    const auto good = ProjectFile("good.aqm", {.frames = 2, .verts = 3});
    OpenThroughDialog(good);
    const auto xyz = (dir / "bad.aqm").string();
    test::WriteBytes(xyz, {'X', 'Y', 'Z', 0, 0, 0});
    // The contents are those of a readable project, so the extension alone makes this file fail.
    const auto unknown = (dir / "model.obj").string();
    test::WriteBytes(unknown, ReadBytes(good));

    // A file that is there but malformed gets the message alone; one that cannot be opened
    // also says why.
    const std::pair<std::string, std::string> cases[] = {
        {xyz, ""}, {unknown, ""}, {(dir / "absent.aqm").string(), "\nNo such file or directory"}};
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        // Events are cleared for each case because the message list is compared as a whole, and an
        // earlier case's message would break the comparison.
        platform.events.clear();
        // The flag is set so that a failed load which cleared it would be noticed. It also brings
        // up the save prompt, hence the No before the file name.
        state->modified = true;
        platform.answers.push_back(Answer::No);
        platform.openAnswers.push_back({file});
        commands.OpenClick();
        ASSERT_EQ(platform.Messages(),
                  std::vector<std::string>{"Error Loading file: " + file + reason});
        EXPECT_EQ(platform.events.back().title, "Error");
        EXPECT_EQ(state->fileName, good);
        EXPECT_TRUE(state->modified);
        EXPECT_EQ(Doc().num_xyz, 3);
        EXPECT_EQ(state->recentFiles[0], good);
    }
}

// The save prompt of Open: which answers go on, and whether the changes reached a file.
struct PromptCase {
    const char* name;
    // When false, no prompt may appear and the answers stay empty.
    bool modified;
    std::vector<Answer> answers;
    bool chooseSaveName; // answer the save dialog (false: cancel it)
    // True when the open dialog is reached and the target replaces the document.
    bool openGoesOn;
    // True when the file chosen in the save dialog exists afterwards.
    bool saved;
};

class SavePrompt : public DocumentTest, public testing::WithParamInterface<PromptCase> {};

// Each case queues its answers, clicks Open once and then checks how far the command went. A
// modified document may be replaced only after No, or after Yes followed by a save that succeeded.
TEST_P(SavePrompt, GoesOnOnlyWhenNothingIsLost) {
    const PromptCase& c = GetParam();
    // Six vertices serve as the mark of the target: num_xyz equals 6 exactly when it was opened.
    const auto target = ProjectFile("target.aqm", {.verts = 6});
    state->modified = c.modified;
    for (Answer a : c.answers)
        platform.answers.push_back(a);
    const auto saveAs = (dir / "saved.aqm").string();
    if (c.chooseSaveName)
        platform.saveAnswers.push_back(saveAs);
    else
        platform.saveAnswers.push_back(std::nullopt);
    // The target is queued even for cases that must stop earlier. If the prompt were ignored, the
    // open would succeed and the vertex count would show it.
    platform.openAnswers.push_back({target});
    commands.OpenClick();

    EXPECT_EQ(platform.Count(Kind::YesNoCancel), c.modified ? 1u : 0u);
    if (c.modified) {
        // The prompt has to be the first event, ahead of both the save and the open dialog.
        EXPECT_EQ(platform.events.front().title, "Save Changes");
        EXPECT_EQ(platform.events.front().text, "Do you wish to save your changes?");
    }
    EXPECT_EQ(platform.Count(Kind::OpenFile), c.openGoesOn ? 1u : 0u);
    EXPECT_EQ(Doc().num_xyz == 6, c.openGoesOn);
    EXPECT_EQ(std::filesystem::exists(saveAs), c.saved);
    // Answers left over do not count here: the cancel cases leave the target unused and still
    // expect 0.
    EXPECT_EQ(platform.unanswered, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SavePrompt,
    testing::Values(PromptCase{"unmodified_asks_nothing", false, {}, false, true, false},
                    PromptCase{"cancel_ends", true, {Answer::Cancel}, false, false, false},
                    PromptCase{"no_goes_on", true, {Answer::No}, false, true, false},
                    PromptCase{"yes_saves_then_goes_on", true, {Answer::Yes}, true, true, true},
                    PromptCase{
                        "yes_but_save_cancelled_ends", true, {Answer::Yes}, false, false, false}),
    [](const testing::TestParamInfo<PromptCase>& p) { return std::string(p.param.name); });

// New goes through the same prompt as Open. Yes leads to a save that fails, and the command must
// then stop before it discards the unsaved document.
TEST_F(DocumentTest, SavePromptEndsWhenTheSaveFails) {
    state->modified = true;
    const auto occupied = dir / "occupied.aqm";
    // A directory stands at the chosen path, so no file can be written there or renamed onto it.
    // Unlike permission bits, this stops root as well.
    std::filesystem::create_directories(occupied / "inside");
    platform.answers.push_back(Answer::Yes);
    platform.saveAnswers.push_back(occupied.string());
    EXPECT_EQ(commands.NewClick(), 0);
    EXPECT_TRUE(state->modified);
    EXPECT_EQ(
        platform.Messages(),
        std::vector<std::string>{"Could not save file: " + occupied.string() + "\nIs a directory"});
    // A fresh document has no frames, while a completed New would have left one named "Frame 1".
    EXPECT_EQ(Doc().num_frames, 0) << "the document was not replaced";
    EXPECT_EQ(state->fileName, "Untitled") << "no name of a file that was never written";
}

// The file is opened while it is still writable, and the rights are taken away afterwards. The
// edit to vertex 0 makes the document differ from the file, so a save that got through would
// change the bytes compared at the end.
TEST_F(DocumentTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    const auto file = ProjectFile("locked/model.aqm", {.verts = 3});
    OpenThroughDialog(file);
    const auto before = ReadBytes(file);
    Doc().workVerts[0].x = 99.0f;
    state->modified = true;

    namespace fs = std::filesystem;
    // Everyone may read the folder and the file, nobody may write there.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too. With the file alone protected, a save could still
    // put a new file in its place, since replacing a directory entry needs rights on the folder
    // only.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const bool ran = test::RunUnprivileged([&] {
        EXPECT_EQ(commands.SaveClick(), 0);
        EXPECT_TRUE(state->modified);
        EXPECT_EQ(platform.Messages(),
                  std::vector<std::string>{"Could not save file: " + file + "\nPermission denied"});
        EXPECT_EQ(platform.events.back().title, "Error");
    });
    // The folder's rights are restored before the skip can leave the test, because an ordinary
    // user cannot delete the file inside without write permission on the folder.
    fs::permissions(locked, fs::perms::owner_all);
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    EXPECT_EQ(ReadBytes(file), before);
}

// Edits live in workVerts until a save copies them into the stored frame with index currentFrame.
// The file is read back into a second model to check what really reached the disk.
TEST_F(DocumentTest, SaveStoresTheWorkingVerticesOfTheCurrentFrame) {
    const auto file = ProjectFile("m.aqm", {.frames = 3, .verts = 2});
    OpenThroughDialog(file);
    state->currentFrame = 2;
    // Opening shows frame 0, so changing currentFrame alone would leave frame 0's positions in the
    // working vertices, and the save would store those in frame 2.
    Doc().Interpolate(2, -1);
    Doc().workVerts[1].z = 7.5f;
    state->modified = true;
    ASSERT_EQ(commands.SaveClick(), 1);
    EXPECT_EQ(platform.Count(Kind::SaveFile), 0u) << "a named project saves without asking";
    auto back = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadAqm(*back, file));
    // ProjectFile's default base puts all vertices at height 0, so 7.5 can only come from the
    // edit. Frame 1 staying at 0 shows that no neighbouring frame was written.
    EXPECT_EQ(back->frameVerts[2][1].z, 7.5f);
    EXPECT_EQ(back->frameVerts[1][1].z, 0.0f);
}

TEST_F(DocumentTest, SaveAsProposesTheNameAndCancelWritesNothing) {
    const auto file = ProjectFile("named.aqm");
    OpenThroughDialog(file);
    // No save answer is queued, and the dialog then counts as cancelled. The proposed name is the
    // file name without its folder.
    EXPECT_EQ(commands.SaveAsClick(), 0);
    const auto& chooser = platform.events.back().chooser;
    EXPECT_EQ(chooser.title, "Save to AQM File...");
    EXPECT_EQ(chooser.filter, "Advanced Quake Models (*.AQM)|*.AQM");
    EXPECT_EQ(chooser.defaultExt, "AQM");
    EXPECT_EQ(chooser.fileName, "named.aqm");
    EXPECT_EQ(state->fileName, file);
}

TEST_F(DocumentTest, SaveAfterOpeningAGameModelAsksForAProjectName) {
    VELMORA_SHARED_FIXTURE(md2, "md2/faerie.md2");
    const auto copy = dir / "faerie.md2";
    // Working on a copy keeps the shared fixture intact and leaves an original to compare against
    // after the save.
    std::filesystem::copy_file(md2, copy);
    OpenThroughDialog(copy.string());
    if (Doc().num_frames != 198)
        GTEST_SKIP() << "the MD2 reader is not available in this build";
    EXPECT_EQ(state->fileName, copy.string());
    EXPECT_EQ(commands.SaveClick(), 0);
    ASSERT_EQ(platform.events.back().kind, Kind::SaveFile);
    // Only the extension changes in the proposal, from faerie.md2 to faerie.AQM, because Save
    // writes the project format.
    EXPECT_EQ(platform.events.back().chooser.fileName, "faerie.AQM");
    EXPECT_EQ(ReadBytes(copy), ReadBytes(md2)) << "the game file is never overwritten";
    // The model keeps the MD2 ident after loading: the bytes I, D, P, 2 read as a little-endian
    // integer give 844121161.
    EXPECT_EQ(commands.ModelPropertiesLines()[2], "ID: 844121161");
}

TEST_F(DocumentTest, RecentFilesMoveToTheTopAndTheOldestDropsOut) {
    for (const char* f : {"a", "b", "c", "d", "e"})
        commands.AddRecentFile(f);
    // After the loop the list is e, d, c, b, a. Adding c again moves it to the front without a
    // duplicate, so nothing drops out; the new name f then pushes out a, the last entry.
    commands.AddRecentFile("c");
    EXPECT_EQ(state->recentFiles, (std::array<std::string, 5>{"c", "e", "d", "b", "a"}));
    commands.AddRecentFile("f");
    EXPECT_EQ(state->recentFiles, (std::array<std::string, 5>{"f", "c", "e", "d", "b"}));
    EXPECT_EQ(commands.RecentCaptions()[0], "&1  f");
    EXPECT_EQ(commands.RecentCaptions()[4], "&5  b");

    // Empty slots yield empty captions, without a number, and the list of captions keeps its
    // length of five. One used slot is enough to make the break visible.
    state->recentFiles = {"x", "", "", "", ""};
    EXPECT_TRUE(commands.RecentBreakVisible());
    EXPECT_EQ(commands.RecentCaptions(), (std::vector<std::string>{"&1  x", "", "", "", ""}));
    state->recentFiles = {};
    EXPECT_FALSE(commands.RecentBreakVisible());
    EXPECT_EQ(commands.RecentCaptions(), std::vector<std::string>(5));
}

TEST_F(DocumentTest, RecentAndDroppedFilesOpenWithoutADialog) {
    const auto a = ProjectFile("a.aqm", {.verts = 3});
    const auto b = ProjectFile("b.aqm", {.verts = 4});
    commands.AddRecentFile(a);
    commands.AddRecentFile(b);
    notifier.StartRecording();
    // The index counts from 0. The list is b, a at this point, so item 1 is a, and opening it
    // moves it to the front.
    ASSERT_EQ(commands.MRUItemAnyClick(1), 1);
    EXPECT_EQ(Doc().num_xyz, 3);
    EXPECT_EQ(state->recentFiles[0], a);
    EXPECT_EQ(state->recentFiles[1], b);
    EXPECT_EQ(platform.Count(Kind::OpenFile), 0u);
    // This way of opening also resets the animation range, which the log expected for the Open
    // dialog does not contain.
    const auto& log = notifier.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), N::ResetAnimationRange), log.end());
    EXPECT_EQ(commands.MRUItemAnyClick(3), 0) << "an empty item opens nothing";

    // Of the dropped files the first one ends up open. The reference then has 3 vertices, like a,
    // which was the document before the drop.
    ASSERT_EQ(commands.FilesDropped({b, a}), 1);
    EXPECT_EQ(Doc().num_xyz, 4);
    EXPECT_EQ(state->reference.num_xyz, 3);
    EXPECT_EQ(state->fileName, b);
}

TEST_F(DocumentTest, ARelativeNameIsRememberedAsAnAbsolutePath) {
    const auto file = ProjectFile("relative.aqm");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool loaded = commands.LoadDocument("./relative.aqm", false);
    // The working directory belongs to the whole process, so it is put back before the assertion,
    // which could leave the test early.
    std::filesystem::current_path(before);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(state->fileName, file);
    EXPECT_EQ(state->recentFiles[0], file);
}

TEST_F(DocumentTest, ChoosingAReferenceModelKeepsTheDocumentsEdits) {
    const auto doc = ProjectFile("doc.aqm", {.frames = 3, .verts = 2});
    const auto ref = ProjectFile("ref.aqm", {.frames = 2, .verts = 3}, 5.0f);
    OpenThroughDialog(doc);
    // The reference dialog starts in basePath, although the document was just opened from another
    // folder.
    state->basePath = "/base";
    state->currentFrame = 2;
    Doc().Interpolate(2, -1);
    // The edit exists in the working vertices alone. Choosing a reference switches the document to
    // frame 0, which refills them, so the edit is lost unless it is stored in frame 2 first.
    Doc().workVerts[0].x = 42.0f;

    platform.openAnswers.push_back({ref});
    ASSERT_EQ(commands.ChooseReferenceModelClick(), 1);
    EXPECT_EQ(platform.events.back().chooser.initialFolder, "/base");
    EXPECT_EQ(Doc().frameVerts[2][0].x, 42.0f) << "working vertices stored first";
    EXPECT_EQ(state->currentFrame, 0);
    EXPECT_EQ(Doc().workVerts[0].x, 0.0f) << "the document shows frame 0";
    ASSERT_EQ(state->referenceModel, &state->reference);
    EXPECT_EQ(state->reference.workVerts[2].Pos(), (Vector3{2, 0, 5}));

    // A failed read keeps the previous reference model, which is shown anyway.
    platform.openAnswers.push_back({(dir / "absent.aqm").string()});
    commands.ChooseReferenceModelClick();
    EXPECT_EQ(state->reference.num_xyz, 3);
    EXPECT_EQ(state->referenceModel, &state->reference);
    EXPECT_EQ(platform.Messages().back(), "Error Loading file: " + (dir / "absent.aqm").string() +
                                              "\nNo such file or directory");

    commands.ClearReferenceModelClick();
    EXPECT_EQ(state->referenceModel, nullptr);
}

// The ID is the bytes I, D, P, O read as a little-endian integer, 1330660425. The lines are
// compared in order, so a new property has to be added to the expected list at its place.
TEST_F(DocumentTest, ModelPropertiesLines) {
    auto m = test::MakeModel({.frames = 1, .verts = 4, .tris = 2, .skinVerts = 3});
    state->document.CopyFrom(*m);
    // Two right triangles of areas 2 and 4.5 in the working vertices: mean 3.25.
    Doc().workVerts[0].SetPos({0, 0, 0});
    Doc().workVerts[1].SetPos({2, 0, 0});
    Doc().workVerts[2].SetPos({0, 2, 0});
    Doc().workVerts[3].SetPos({0, 0, 4.5f});
    Doc().tris[0].vert[0] = 0, Doc().tris[0].vert[1] = 1, Doc().tris[0].vert[2] = 2;
    Doc().tris[1].vert[0] = 0, Doc().tris[1].vert[1] = 2, Doc().tris[1].vert[2] = 3;
    EXPECT_EQ(commands.ModelPropertiesLines(),
              (std::vector<std::string>{"File Name: Untitled", " ", "ID: 1330660425", "Version: 6",
                                        "Number of Skins: 1", "Skin Width: 4", "Skin Height: 4",
                                        "Number of Vertices: 4", "Number of Skin Vertices: 3",
                                        "Number of Faces: 2", "Number of Frames: 1",
                                        "Average Size of Triangles: 3.25"}));
    // The first triangle shrinks to area 2/3, so the mean becomes (0.6667 + 4.5) / 2 = 2.58333. It
    // is printed as 2.583, while 3.25 above gets no trailing zeros.
    Doc().workVerts[1].SetPos({2.0f / 3.0f, 0, 0});
    EXPECT_EQ(commands.ModelPropertiesLines().back(), "Average Size of Triangles: 2.583");
}

} // namespace
} // namespace velmora
