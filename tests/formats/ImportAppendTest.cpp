// Appending imported meshes to the document, frame names from text, the C header and the
// names of per-frame export files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/Asc.h"
#include "formats/FrameNames.h"
#include "formats/ImportCommands.h"
#include "formats/ImportMesh.h"
#include "platform/ScriptedPlatform.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/MeshTestSupport.h"
#include "tests/support/TestSupport.h"
#include "undo/UndoList.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::MakeModel;
using test::ModelShape;
using test::TempDir;

// An ASC object of n vertices at (i, 10 i, 100 i) and the faces given as a, b, c.
std::string AscObject(const std::string& name, int n, std::vector<std::array<int, 3>> faces) {
    // Faces are written in the order given; the reader is what reverses the corners. The counts in
    // the header line come from the arguments and agree with the lists that follow.
    std::string s = "Named Object: \"" + name + "\"\nTri-mesh, Vertices: " + std::to_string(n) +
                    "    Faces: " + std::to_string(faces.size()) + "\nVertex List:\n";
    // The three coordinates differ by factors of ten, so a mixed-up axis or a vertex out of place
    // shows in the result: vertex 3 is (3, 30, 300).
    for (int i = 0; i < n; ++i)
        s += "Vertex " + std::to_string(i) + ": X: " + std::to_string(i) +
             "  Y: " + std::to_string(10 * i) + "  Z: " + std::to_string(100 * i) + "\n";
    s += "Face list:\n";
    for (std::size_t j = 0; j < faces.size(); ++j)
        s += "Face " + std::to_string(j) + ":    A:" + std::to_string(faces[j][0]) +
             " B:" + std::to_string(faces[j][1]) + " C:" + std::to_string(faces[j][2]) +
             " AB:1 BC:1 CA:1\nSmoothing: 1\n";
    return s;
}

void WriteText(const fs::path& file, const std::string& text) {
    test::WriteBytes(file, test::Bytes(text));
}

// Only the sizes are set, which is what the checks on limits and counts look at. A test that cares
// about a position sets it afterwards.
ImportMesh MeshOf(int verts, int tris) {
    ImportMesh m;
    m.verts.resize(std::size_t(verts));
    m.tris.resize(std::size_t(tris));
    return m;
}

class ImportCommandTest : public testing::Test {
protected:
    DocumentState state;
    ScriptedPlatform platform;
    Notifier notifier;
    UndoList undo;
    // Has to stay below the four members it is built from, as members are initialised in the order
    // they are declared.
    ImportCommands commands{state, platform, notifier, undo};
    TempDir dir;

    TCompleteModel& Doc() { return state.document; }
    // Replaces only the model inside state; the current frame, the modified flag and the undo list
    // are left alone.
    void UseModel(const ModelShape& shape) { Doc().CopyFrom(*MakeModel(shape)); }
};

TEST(AppendMeshVerts, AddsTheMeshToEveryFrameAfterTheOldVertices) {
    auto model = MakeModel({.frames = 3, .verts = 10, .tris = 2});
    TempDir dir;
    WriteText(dir / "box.asc", AscObject("box", 4, {{0, 1, 2}, {1, 2, 3}}));
    // The reader appends straight into the model it is given, so the result holds just the status
    // and the error text.
    const ImportResult r = ReadAsc(*model, dir / "box.asc", {});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(model->num_xyz, 14);
    EXPECT_EQ(model->num_tris, 4);
    for (int f = 0; f < 3; ++f) {
        const auto& v = model->frameVerts[std::size_t(f)];
        ASSERT_EQ(v.size(), 14u);
        EXPECT_EQ(v[9].Pos(), Vector3(9, float(f), 0)); // old vertices stay
        EXPECT_EQ(v[13].Pos(), Vector3(3, 30, 300));    // the same new vertices in each frame
    }
    // Corners reversed and moved past the old vertices; skin indices 0.
    EXPECT_EQ(model->tris[2].vert[0], 12);
    // The face 0, 1, 2 is reversed to 2, 1, 0 and moved by the 10 old vertices, giving 12, 11, 10.
    EXPECT_EQ(model->tris[2].vert[1], 11);
    EXPECT_EQ(model->tris[2].vert[2], 10);
    EXPECT_EQ(model->tris[3].st[1], 0);
    // The working vertices must grow along with the frames, since both are indexed by the same
    // vertex numbers.
    EXPECT_EQ(model->workVerts.size(), 14u);
}

// Vertices are stored in frames, so a model with none needs a first one before the mesh has
// anywhere to go.
TEST(AppendMeshVerts, ADocumentWithoutFramesGetsFrameOne) {
    TCompleteModel model;
    const ImportResult r = AppendMeshVerts(model, MeshOf(3, 1));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(model.num_frames, 1);
    EXPECT_EQ(model.FrameName(0), "Frame 1");
    EXPECT_EQ(model.frameVerts[0].size(), 3u);
}

// The limits: exactly at them is accepted, one past is refused with the model unchanged.
struct LimitCase {
    // shape is the model before the import, verts and tris the size of the mesh added to it.
    // appendFrame picks the function under test, and message counts only for a refused case.
    const char* what;
    ModelShape shape;
    int verts, tris;
    bool appendFrame;
    bool accepted;
    const char* message;
};

class ImportLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(ImportLimits, AreCheckedBeforeAnyChange) {
    const LimitCase& c = GetParam();
    auto model = MakeModel(c.shape);
    const ImportResult r = c.appendFrame ? AppendMeshFrame(*model, MeshOf(c.verts, c.tris), "x.asc")
                                         : AppendMeshVerts(*model, MeshOf(c.verts, c.tris));
    EXPECT_EQ(r.ok(), c.accepted);
    // The checks below are about a refusal; the accepted cases only have to succeed.
    if (c.accepted)
        return;
    // Limit is told apart from Mismatch, so a mesh refused for its counts would not pass for one
    // refused for its size.
    EXPECT_EQ(r.status, ImportResult::Status::Limit);
    EXPECT_EQ(r.error, c.message);
    // A refusal must come before the first change: the counters, and the vertex array behind them,
    // still have the sizes the model was made with.
    EXPECT_EQ(model->num_xyz, c.shape.verts);
    EXPECT_EQ(model->num_tris, c.shape.tris);
    EXPECT_EQ(model->num_frames, c.shape.frames);
    EXPECT_EQ(model->frameVerts[0].size(), std::size_t(c.shape.verts));
}

// Each pair differs by one: 32763 + 4 vertices is exactly 32767 and 32764 + 4 is one too many;
// likewise 65534 + 1 triangles and 2047 + 1 frames just fit. The frame cases add a mesh with the
// model's own counts, 1 vertex and no triangles, or they would be refused as a mismatch first.
INSTANTIATE_TEST_SUITE_P(
    AtAndPast, ImportLimits,
    testing::Values(
        LimitCase{"verts_at", {.frames = 1, .verts = 32763, .tris = 0}, 4, 0, false, true, ""},
        LimitCase{"verts_past",
                  {.frames = 1, .verts = 32764, .tris = 0},
                  4,
                  0,
                  false,
                  false,
                  "The model would have more than 32767 vertices; nothing was changed."},
        LimitCase{"tris_at", {.frames = 1, .verts = 3, .tris = 65534}, 3, 1, false, true, ""},
        LimitCase{"tris_past",
                  {.frames = 1, .verts = 3, .tris = 65535},
                  3,
                  1,
                  false,
                  false,
                  "The model would have more than 65535 triangles; nothing was changed."},
        LimitCase{"frames_at", {.frames = 2047, .verts = 1, .tris = 0}, 1, 0, true, true, ""},
        LimitCase{"frames_past",
                  {.frames = 2048, .verts = 1, .tris = 0},
                  1,
                  0,
                  true,
                  false,
                  "The model would have more than 2048 frames; nothing was changed."}),
    [](const auto& param) { return std::string(param.param.what); });

// None of the cases above runs into the skin vertex limit, so its text is checked on its own.
TEST(ModelLimitMessage, NamesSkinVerticesToo) {
    EXPECT_EQ(ModelLimitMessage(ModelLimit::SkinVertices),
              "The model would have more than 32767 skin vertices; nothing was changed.");
}

TEST(AppendMeshFrame, NamesTheFrameAfterTheFileAndRefusesOtherCounts) {
    auto model = MakeModel({.frames = 1, .verts = 4, .tris = 2});
    ImportMesh mesh = MeshOf(4, 2);
    mesh.verts[3].SetPos({7, 8, 9});
    // The folder and the extension are dropped before the name is cut to length.
    ASSERT_TRUE(AppendMeshFrame(*model, mesh, "/some/where/a_long_walk_cycle_01.asc").ok());
    EXPECT_EQ(model->num_frames, 2);
    EXPECT_EQ(model->FrameName(1), "a_long_walk_cyc"); // 15 characters
    EXPECT_EQ(model->frameVerts[1][3].Pos(), Vector3(7, 8, 9));
#ifndef _WIN32 // names there are UTF-16: a lone byte above 127 is no name at all
    // Each byte that cannot stand in a name becomes one underscore, here a control byte and a byte
    // above 127.
    EXPECT_EQ(FrameNameFromFile("d/w\x01\xe9.asc"), "w__");
#endif

    // A frame holds positions only and shares the model's triangles, so a file with one vertex too
    // many or one triangle too few cannot become a frame.
    EXPECT_EQ(AppendMeshFrame(*model, MeshOf(5, 2), "x.asc").status,
              ImportResult::Status::Mismatch);
    EXPECT_EQ(AppendMeshFrame(*model, MeshOf(4, 1), "x.asc").status,
              ImportResult::Status::Mismatch);
    EXPECT_EQ(model->num_frames, 2);
}

TEST_F(ImportCommandTest, AppendFramesAddsEachMatchingFileAndSkipsTheOthers) {
    UseModel({.frames = 1, .verts = 4, .tris = 2});
    const std::string mesh = AscObject("m", 4, {{0, 1, 2}, {0, 2, 3}});
    WriteText(dir / "walk_a.asc", mesh);
    // Five vertices against the model's four: this file, in the middle of the selection, is the
    // one to be skipped, and the one after it must still be read.
    WriteText(dir / "odd.asc", AscObject("m", 5, {{0, 1, 2}, {0, 2, 3}}));
    WriteText(dir / "walk_b.ASC", mesh);
    // One answer with three paths stands for choosing three files in a single dialog.
    platform.openAnswers.push_back(
        {(dir / "walk_a.asc").string(), (dir / "odd.asc").string(), (dir / "walk_b.ASC").string()});
    notifier.StartRecording();
    // The result is 1 because frames were added, although one of the files was passed over.
    EXPECT_EQ(commands.ImportAppendFramesClick(), 1);
    ASSERT_EQ(Doc().num_frames, 3);
    EXPECT_EQ(Doc().FrameName(1), "walk_a");
    EXPECT_EQ(Doc().FrameName(2), "walk_b");
    EXPECT_TRUE(platform.Messages().empty()); // reader failures are silent
    // Progress is shown for each file chosen, the skipped one included.
    EXPECT_EQ(platform.progressLabels.size(), 3u);
    EXPECT_EQ(state.lastExportFolder, dir.path().string());
    EXPECT_TRUE(state.modified);
    // Two frames were added, but the whole command is one undo step, so the single StepBack below
    // takes both away.
    EXPECT_EQ(undo.NodeCount(), 1);
    EXPECT_EQ(undo.HeadName(), "Import");
    // Each start of the busy state has been matched by an end, also for the file that failed.
    EXPECT_EQ(platform.busyDepth, 0);
    const auto& log = notifier.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), Notification::FrameCountChanged), log.end());

    undo.StepBack();
    EXPECT_EQ(Doc().num_frames, 1);
}

TEST_F(ImportCommandTest, AppendFramesStopsAtTheFrameLimitAndSaysSoOnce) {
    // Room for just one more frame: the first file fills it and the second is refused. The third
    // would be refused as well, and a second message for it would fail the test.
    UseModel({.frames = 2047, .verts = 3, .tris = 1});
    WriteText(dir / "a.asc", AscObject("m", 3, {{0, 1, 2}}));
    platform.openAnswers.push_back(
        {(dir / "a.asc").string(), (dir / "a.asc").string(), (dir / "a.asc").string()});
    // Stopping at the limit still counts as success, as the first frame was added and stays.
    EXPECT_EQ(commands.ImportAppendFramesClick(), 1);
    EXPECT_EQ(Doc().num_frames, 2048);
    EXPECT_EQ(platform.Messages(),
              std::vector<std::string>{
                  "The model would have more than 2048 frames; nothing was changed."});
    EXPECT_EQ(platform.events.back().title, "Error");
}

TEST_F(ImportCommandTest, AppendVertsKeepsAnEditOfTheWorkingVerticesAndCanBeUndone) {
    UseModel({.frames = 2, .verts = 3, .tris = 1});
    state.currentFrame = 1;
    // Loads the working vertices from frame 1, so that the edit below is an edit of that frame.
    Doc().Interpolate(1, -1);
    Doc().workVerts[0].x = 99; // edited, not yet stored in the frame
    WriteText(dir / "tri.asc", AscObject("t", 3, {{0, 1, 2}}));
    platform.openAnswers.push_back({(dir / "tri.asc").string()});
    EXPECT_EQ(commands.ImportAppendVertsClick(), 1);
    EXPECT_EQ(Doc().num_xyz, 6);
    // The edit has to be stored in its frame before the import. Otherwise refreshing the working
    // vertices from the frames would lose it.
    EXPECT_EQ(Doc().frameVerts[1][0].x, 99);
    EXPECT_EQ(Doc().workVerts[0].x, 99);
    // Vertex 5 is the third new one, (2, 20, 200) in the file: the working vertices show the
    // appended mesh at once.
    EXPECT_EQ(Doc().workVerts[5].Pos(), Vector3(2, 20, 200));
    ASSERT_EQ(undo.HeadName(), "Import");
    undo.StepBack();
    EXPECT_EQ(Doc().num_xyz, 3);
}

TEST_F(ImportCommandTest, AppendVertsPastTheLimitShowsTheMessageAndChangesNothing) {
    // One place is left and the file has three vertices, 32769 in all.
    UseModel({.frames = 1, .verts = 32766, .tris = 0});
    WriteText(dir / "tri.asc", AscObject("t", 3, {{0, 1, 2}}));
    platform.openAnswers.push_back({(dir / "tri.asc").string()});
    EXPECT_EQ(commands.ImportAppendVertsClick(), 0);
    EXPECT_EQ(Doc().num_xyz, 32766);
    EXPECT_EQ(platform.Messages(),
              std::vector<std::string>{
                  "The model would have more than 32767 vertices; nothing was changed."});
    // A refused import leaves no undo step behind, so a later undo does not land on a change that
    // never took place.
    EXPECT_EQ(undo.NodeCount(), 0);
    EXPECT_FALSE(state.modified);
}

TEST(ParseFrameNames, SplitsOnControlAndHighBytes) {
    // frames is the greatest number of names to take; the text may hold fewer or more.
    struct Case {
        std::string text;
        int frames;
        std::vector<std::string> names;
    };
    // Control bytes and bytes above 127 end a name, and a row of them makes no empty names; a
    // space belongs to the name. The UTF-8 "é" in the second case is two high bytes and so parts b
    // from c. A name is cut at 16 characters and the rest is dropped, not taken as the next name.
    // The literals are split because a "b" or "c" right after \x02 or \xa9 would be read as part
    // of the escape.
    const std::vector<Case> cases = {
        // The last name counts even without a line break after it.
        {"stand1\r\nstand2", 3, {"stand1", "stand2"}},
        {"\n\n\ta\x01\x02"
         "b\xc3\xa9"
         "c\n",
         5,
         {"a", "b", "c"}},
        {"one two\nthree", 1, {"one two"}},
        {"abcdefghijklmnopqrst\nnext", 5, {"abcdefghijklmnop", "next"}},
        {"", 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFrameNames(test::Bytes(c.text), c.frames), c.names) << c.text;
}

TEST_F(ImportCommandTest, FrameNamesFromTextRenamesAndMarksTheDocument) {
    UseModel({.frames = 3, .verts = 1, .tris = 0});
    WriteText(dir / "names.txt", "run1\nrun2-sixteen-chars!");
    platform.openAnswers.push_back({(dir / "names.txt").string()});
    EXPECT_EQ(commands.FrameNamesfromTextClick(), 1);
    EXPECT_EQ(Doc().FrameName(0), "run1");
    EXPECT_EQ(Doc().FrameName(1), "run2-sixteen-cha"); // 16 bytes, no terminator
    // The file has two names for three frames; frames past the last name keep theirs.
    EXPECT_EQ(Doc().FrameName(2), "frame3");
    EXPECT_TRUE(state.modified);
    // Sequences are found from the frame names, so they have to be counted again after a rename.
    EXPECT_EQ(Doc().seqCount, 2);

    // The file does not exist, so the command returns 0 and tells the user why.
    platform.openAnswers.push_back({(dir / "missing.txt").string()});
    EXPECT_EQ(commands.FrameNamesfromTextClick(), 0);
    EXPECT_EQ(platform.Messages().back(), "Could not open File. Aborting Import.");
}

TEST(HeaderText, TwoFramesByteForByte) {
    auto model = MakeModel({.frames = 2, .verts = 1, .tris = 0});
    // "-" and " " both turn into "_" and the two names fall together, so the second macro gets
    // "_1" to keep the definitions apart. The text ends without a line break.
    SetFixedName(model->frames[0].name, "run-01");
    SetFixedName(model->frames[1].name, "run 01");
    EXPECT_EQ(HeaderText(*model), "// Generated by Velmora\n\n"
                                  "#define FRAME_run_01\t0\n"
                                  "#define FRAME_run_01_1\t1\n"
                                  "\n#define MODEL_SCALE\t1.000000");
}

TEST_F(ImportCommandTest, GenerateHeaderWritesTheFileOrSaysItCouldNotOpenIt) {
    UseModel({.frames = 2, .verts = 1, .tris = 0});
    platform.saveAnswers.push_back((dir / "model.h").string());
    EXPECT_EQ(commands.GenerateHeaderFileClick(), 1);
    EXPECT_EQ(test::ReadBytes(dir / "model.h"), test::Bytes(HeaderText(Doc())));

    // Folders that do not exist are not created; the message gives the full path that was tried.
    const fs::path missing = dir / "no" / "such" / "folder.h";
    platform.saveAnswers.push_back(missing.string());
    EXPECT_EQ(commands.GenerateHeaderFileClick(), 0);
    EXPECT_EQ(platform.Messages().back(), "Could not open file: " + missing.string());
}

TEST(FrameFileNames, AreSafeAndDistinct) {
    auto model = MakeModel({.frames = 6, .verts = 1, .tris = 0});
    const char* names[] = {"../x",
                           "C:x",
                           "",
                           "run1",
                           "RUN1",
                           "a\x07"
                           "b"};
    for (int f = 0; f < 6; ++f)
        SetFixedName(model->frames[std::size_t(f)].name, names[f]);
    // Each unsafe character becomes one underscore, so "../x" turns into "___x" and cannot lead
    // out of the folder. An empty name is replaced by the frame's index, 2. "RUN1" gets its index
    // 4 added because some file systems take it for the same name as "run1".
    EXPECT_EQ(FrameFileNames(*model),
              (std::vector<std::string>{"___x", "C_x", "2", "run1", "RUN1_4", "a_b"}));
}

TEST(ModelExportFiles, NumberTheFramesWithTheirDigits) {
    auto model = MakeModel({.frames = 120, .verts = 1, .tris = 0});
    const auto files =
        ModelExportFiles(*model, "/out/run.ASC", ExportNaming::FileNamePlusFrameNumber, ".ASC");
    // Indices run from 0 to 119 and are filled up with zeros to three digits, so the files sort in
    // frame order.
    ASSERT_EQ(files.size(), 120u);
    EXPECT_EQ(files.front(), fs::path("/out/run000.ASC"));
    EXPECT_EQ(files.back(), fs::path("/out/run119.ASC"));
    const auto byName =
        ModelExportFiles(*model, "/out/ignored.3DS", ExportNaming::FrameNameOnly, ".3DS");
    // With frame names, only the folder of the chosen path is used and the file name typed is
    // ignored. Index 4 is the fifth frame, "frame5".
    EXPECT_EQ(byName[4], fs::path("/out/frame5.3DS"));
    // The digits are those of the number of frames, not of the last index: 10 frames get two
    // digits although the last one is 9.
    EXPECT_EQ(FrameNumberDigits(9), 1);
    EXPECT_EQ(FrameNumberDigits(10), 2);
    EXPECT_EQ(FrameNumberDigits(1000), 4);
}

TEST_F(ImportCommandTest, ExportModelWritesEveryFrameAsStoredAndStopsAtAFailure) {
    UseModel({.frames = 3, .verts = 3, .tris = 1});
    Doc().Interpolate(0, -1);
    Doc().workVerts[0].x = 42; // stored before the export
    platform.saveAnswers.push_back((dir / "walk.asc").string());
    // The callback stands in for the "Export To" window and returns the naming the user picks.
    EXPECT_EQ(commands.ExportModeltoASCClick([] { return ExportNaming::FileNamePlusFrameNumber; }),
              1);
    for (const char* name : {"walk0.ASC", "walk1.ASC", "walk2.ASC"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    // Reads the written file back to see that the edit of the working vertices reached frame 0's
    // file.
    EXPECT_EQ(ParseAsc(dir / "walk0.ASC").mesh.verts[0].x, 42);
    EXPECT_EQ(platform.progressLabels, (std::vector<std::string>{"frame1", "frame2", "frame3"}));

    // Cancel in the "Export To" window asks for no file.
    EXPECT_EQ(commands.ExportModelto3DSClick([] { return std::nullopt; }), 0);
    // The one save dialog counted is that of the first export, so the cancelled one did not open
    // its own.
    EXPECT_EQ(platform.Count(ScriptedPlatform::Kind::SaveFile), 1u);

    const fs::path missing = dir / "gone" / "x.3ds";
    platform.saveAnswers.push_back(missing.string());
    EXPECT_EQ(commands.ExportModelto3DSClick([] { return ExportNaming::FrameNameOnly; }), 0);
    // One message for three frames: the export stops at the first file it cannot write, and the
    // message names that frame's file, not the path chosen in the dialog.
    EXPECT_EQ(platform.Messages(),
              std::vector<std::string>{"Could not write file: " +
                                       (dir / "gone" / "frame1.3DS").string()});
}

TEST_F(ImportCommandTest, AReadOnlyFolderGetsTheMessageAndNoHalfFile) {
    VELMORA_POSIX_ONLY("a folder's permission bits do not stop writes");
    UseModel({.frames = 1, .verts = 3, .tris = 1});
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    // Everyone may list and enter the folder but nobody may write to it, so creating a file inside
    // fails.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Root is not held back by permission bits, so the export runs with those rights dropped; the
    // result is false if that could not be done, and the test is then skipped.
    const bool ran = test::RunUnprivileged([&] {
        platform.saveAnswers.push_back((locked / "f.asc").string());
        EXPECT_EQ(commands.ExportFrametoASCClick(), 0);
        EXPECT_EQ(platform.Messages(),
                  std::vector<std::string>{"Could not write file: " + (locked / "f.asc").string()});
    });
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    // The folder must be empty: neither a partly written file nor a temporary one may stay behind
    // after the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), {}), 0);
}

} // namespace
} // namespace velmora
