// Frame commands and the vertex clipboard.

#include "editor/FrameCommands.h"
#include "EditorFixture.h"

namespace velmora::test {
namespace {

class FrameCommandsTest : public EditorFixture {
protected:
    // Ten frames named f0 ... f9 of three vertices; frame f puts vertex 0 at x = 100 f.
    void BuildFrames(int frames = 10) {
        BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, frames, 1);
        // The names identify the frames after they have been moved, since a frame's index then no
        // longer tells where it came from.
        for (int f = 0; f < frames; ++f)
            SetFixedName(Model().frames[std::size_t(f)].name, "f" + std::to_string(f));
    }
    std::string Names() const {
        std::string out;
        for (int f = 0; f < app.Model().num_frames; ++f)
            out += std::string(app.Model().FrameName(f)) + " ";
        // A space follows every name, the last one too, so the expected strings end in a space.
        return out;
    }
};

TEST_F(FrameCommandsTest, MoveFramesPlacesTheBlockAtAPositionOfTheResult) {
    // The third number is where the block starts in the result, not in the old order. The frames
    // that stay fill positions 0 to 6 with 0, 1 and 4 to 8, the block takes 7 and 8, and frame 9
    // comes last.
    EXPECT_EQ(MovedFrameOrder(10, 2, 3, 7), (std::vector<int>{0, 1, 4, 5, 6, 7, 8, 2, 3, 9}));
    BuildFrames();
    EXPECT_EQ(MoveFramesClick(app, 2, 3, 7, false), 1);
    EXPECT_EQ(Names(), "f0 f1 f4 f5 f6 f7 f8 f2 f3 f9 ");
    EXPECT_FLOAT_EQ(FramePos(7, 0).x, 200); // the vertices travel with their names
    // "After" the last frame moves the block to the end; a target past it is clamped.
    EXPECT_EQ(MoveFramesClick(app, 0, 1, 9, true), 1);
    // With two of ten frames lifted out, eight remain, so 8 is the last position where the block
    // can start.
    EXPECT_EQ(Names(), "f4 f5 f6 f7 f8 f2 f3 f9 f0 f1 ");
    app.mainUndo.StepBack();
    EXPECT_EQ(Names(), "f0 f1 f4 f5 f6 f7 f8 f2 f3 f9 ");
}

TEST_F(FrameCommandsTest, InvalidRangesAreRefusedWithoutChange) {
    BuildFrames();
    struct Case {
        int first, last;
    };
    // The ranges are a negative start, an end before the start, and an end of 10 where the last
    // frame is 9.
    for (const Case& c : {Case{-1, 2}, Case{3, 2}, Case{5, 10}}) {
        EXPECT_EQ(MoveFramesClick(app, c.first, c.last, 0, false), 0);
        EXPECT_EQ(DeleteFramesClick(app, c.first, c.last), 0);
    }
    EXPECT_EQ(app.mainUndo.NodeCount(), 0);
    // This range is valid but covers the whole animation, so it is refused with a message of its
    // own.
    EXPECT_EQ(DeleteFramesClick(app, 0, 9), 0);
    EXPECT_EQ(platform.Messages().back(), "You must have at least one frame");
    EXPECT_EQ(Model().num_frames, 10);
}

TEST_F(FrameCommandsTest, AddingAndDeletingFramesKeepTheCurrentFrame) {
    BuildFrames();
    GotoFrame(app, 3);
    EXPECT_EQ(NewFrameIndex(app, AddFramePlace::AfterFrame, 3), 4);
    EXPECT_EQ(AddNewFrame(app, AddFramePlace::BeforeFirst, 0, "new\x01name_far_too_long"), 1);
    // A frame inserted in front moves the old ones up by one, so the index goes from 3 to 4 to
    // stay on f3.
    EXPECT_EQ(app.CurrentFrame(), 4);
    EXPECT_EQ(Model().FrameName(4), "f3");
    EXPECT_EQ(Model().FrameName(0), "newname_far_too"); // printable, 15 characters
    EXPECT_FLOAT_EQ(FramePos(0, 0).x, 300);             // a copy of the current frame

    GotoFrame(app, Model().num_frames - 1);
    platform.answers = {Answer::Yes};
    EXPECT_EQ(DeleteCurrentFrameClick(app), 1);
    // The current frame was f9 at index 10, the last of eleven. Deleting it leaves no frame at
    // that index, so the current one becomes f8 at index 9, and the working vertices follow it.
    EXPECT_EQ(app.CurrentFrame(), Model().num_frames - 1);
    EXPECT_EQ(Model().FrameName(app.CurrentFrame()), "f8");
    EXPECT_FLOAT_EQ(Pos(0).x, 800);

    EXPECT_EQ(DeleteFramesClick(app, 5, 9), 1);
    // Frame 9 was current and lies inside the deleted range 5 to 9, so the frame just before the
    // range takes over.
    EXPECT_EQ(app.CurrentFrame(), 4);
    EXPECT_EQ(Names(), "newname_far_too f0 f1 f2 f3 ");
}

TEST_F(FrameCommandsTest, StepsWrapAndKeepWorkingEdits) {
    BuildFrames(3);
    Model().workVerts[1].y = 9; // only in the working vertices
    // Leaving a frame stores its working vertices first, otherwise the edit above would be lost.
    // The step back from frame 0 wraps to frame 2.
    StepFrame(app, -1);
    EXPECT_EQ(app.CurrentFrame(), 2);
    EXPECT_FLOAT_EQ(FramePos(0, 1).y, 9);
    StepFrame(app, +1);
    EXPECT_EQ(app.CurrentFrame(), 0);
    // The last argument reverses the direction: +1 leads from frame 0 to frame 2.
    StepFrame(app, +1, true);
    EXPECT_EQ(app.CurrentFrame(), 2);
}

TEST_F(FrameCommandsTest, PasteReplaceBlendsAndPasteToRangeReachesEveryFrame) {
    BuildFrames(6);
    SelectVerts({0});
    Model().workVerts[0].SetPos({10, 20, 30});
    CopySelectedClick(app);
    StepFrame(app, +1); // frame 1: vertex 0 at (100, 0, 0)
    EXPECT_EQ(PasteClick(app, PasteKind::Replace, 50), 1);
    // At 50 percent the result lies halfway between (100, 0, 0) and the copied (10, 20, 30): x =
    // (100 + 10) / 2 = 55.
    ExpectNear(Pos(0), {55, 10, 15});
    EXPECT_FLOAT_EQ(FramePos(2, 0).x, 200); // other frames untouched

    EXPECT_EQ(PasteToRangeClick(app, 0, 5, 100), 1);
    for (int f = 0; f < 6; ++f)
        ExpectNear(FramePos(f, 0), {10, 20, 30});
    // The range includes the current frame, so the working vertices must change along with the
    // stored ones.
    ExpectNear(Pos(0), {10, 20, 30});
}

TEST_F(FrameCommandsTest, PasteFromALargerClipboardUsesOnlySharedIndices) {
    BuildFrames(2);
    for (int i = 0; i < 3; ++i)
        Model().workVerts[std::size_t(i)].selected = 1;
    Model().tris[0].selected = 1;
    app.editor.selectMode = SelectMode::Faces;
    CopySelectedClick(app);
    // The document shrinks to one vertex and no triangle; the clipboard keeps three.
    Model().num_xyz = 1;
    // Working and stored arrays shrink together with the count, which keeps the model consistent
    // while the clipboard still refers to indices 1 and 2.
    Model().workVerts.resize(1);
    for (int f = 0; f < 2; ++f)
        Model().frameVerts[std::size_t(f)].resize(1);
    Model().num_tris = 0;
    Model().tris.clear();
    EXPECT_EQ(PasteClick(app, PasteKind::Replace, 100), 1);
    EXPECT_EQ(PasteToRangeClick(app, 0, 1, 100), 1);
    EXPECT_EQ(PasteClick(app, PasteKind::Append, 100), 1);
    // Append puts the three copied vertices behind the one that is left, so the pasted triangle's
    // corner 0 is renumbered to 1.
    EXPECT_EQ(Model().num_xyz, 4);
    EXPECT_EQ(Model().num_tris, 1);
    EXPECT_EQ(Model().tris[0].vert[0], 1);
    EXPECT_EQ(SelectedTris(), std::vector<int>{0});
}

} // namespace
} // namespace velmora::test
