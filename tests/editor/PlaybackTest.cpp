// Playback on a scripted clock, and the bone hierarchy.

#include "editor/Playback.h"
#include "EditorFixture.h"
#include "editor/BoneOps.h"
#include "editor/FrameCommands.h"
#include "editor/MeshCommands.h"

namespace velmora::test {
namespace {

class PlaybackTest : public EditorFixture {
protected:
    void SetUp() override {
        BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 10, 1); // frame f: vertex 0 at 100 f
        app.playback.from = 0;
        app.playback.to = 9;
    }
    // Ticks every 10 ms for `ms` milliseconds.
    void Run(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 10) {
            clock_ += 10;
            PlaybackTick(app, clock_);
        }
    }
    void Start() {
        StartPlayback(app);
        PlaybackTick(app, clock_);
    }
    int64_t clock_ = 1000;
};

TEST_F(PlaybackTest, TenFramesPerSecondAdvanceOneFrameEveryHundredMilliseconds) {
    app.playback.fps = 10;
    Start();
    Run(50);
    EXPECT_EQ(app.CurrentFrame(), 0);
    EXPECT_NEAR(Pos(0).x, 50, 1e-3); // "I" blends halfway to frame 1
    Run(60);
    EXPECT_EQ(app.CurrentFrame(), 1);
    app.playback.blend = false;
    Run(10);
    EXPECT_FLOAT_EQ(Pos(0).x, 100);
}

TEST_F(PlaybackTest, RangesWrapAndLongPausesSkipByTime) {
    struct Case {
        int from, to, startFrame;
        int64_t gap;
        int expected;
    };
    // From = To shows one frame; a start below From wraps forward; a 250 ms gap at 10 FPS is
    // 2.5 frames; a gap of an hour is reduced modulo the range.
    for (const Case& c :
         {Case{4, 4, 4, 1000, 4}, Case{5, 8, 5, 250, 7}, Case{2, 4, 2, 3600 * 1000 + 100, 3}}) {
        app.editor.playing = false;
        app.playback.from = c.from;
        app.playback.to = c.to;
        app.document.currentFrame = c.startFrame;
        Start();
        clock_ += c.gap;
        PlaybackTick(app, clock_);
        EXPECT_EQ(app.CurrentFrame(), c.expected) << c.from << ".." << c.to;
    }
    // The current frame below From (a range changed while playing) never goes negative.
    app.document.currentFrame = 0;
    app.playback.from = 6;
    app.playback.to = 9;
    Run(10);
    EXPECT_GE(app.CurrentFrame(), 6);
}

TEST_F(PlaybackTest, AShortReferenceModelStaysInsideItsFrames) {
    TCompleteModel& ref = app.document.reference;
    ref.num_xyz = 3;
    ref.num_frames = 3;
    ref.num_tris = 0;
    ref.AllocateArrays(true);
    app.document.referenceModel = &ref;
    app.playback.from = 0;
    app.playback.to = 9;
    Start();
    Run(950); // the document reaches frame 9, blending towards 0
    EXPECT_EQ(app.CurrentFrame(), 9);
}

TEST_F(PlaybackTest, StopShowsFromAndEditsStopFirst) {
    app.playback.from = 3;
    app.playback.to = 6;
    Start();
    Run(150);
    EXPECT_NE(Pos(0).x, 300);
    StopPlayback(app);
    EXPECT_EQ(app.CurrentFrame(), 3);
    EXPECT_FLOAT_EQ(Pos(0).x, 300);
    EXPECT_FLOAT_EQ(FramePos(3, 0).x, 300);

    // Every command that stores or edits stops playback before it takes its snapshot.
    const std::vector<std::function<void()>> edits = {
        [&] { CopySelectedClick(app); },
        [&] { AddNewFrame(app, AddFramePlace::AfterFinal, 0, "x"); },
        [&] { MirrorClick(app); },
        [&] { FlipNormalsClick(app); },
    };
    for (const auto& edit : edits) {
        Start();
        Run(150); // half-way between two frames
        edit();
        EXPECT_FALSE(app.editor.playing);
        for (int f = 0; f < Model().num_frames; ++f)
            EXPECT_FLOAT_EQ(std::fmod(FramePos(f, 0).x, 100.0f), 0) << "a blend was stored";
    }
}

TEST_F(PlaybackTest, BoundingBoxLines) {
    const auto lines = BoundingBoxLines(Model(), 0, 2);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "\t(0, 0, 0), (1, 1, 0)");
    EXPECT_EQ(lines[4], "BBox for Current Play Range 0 - 2 (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ:");
    EXPECT_EQ(lines[5], "\t(0, 0, 0), (201, 1, 0)");
}

TEST(BonesTest, PoseDeleteAndAttach) {
    TBoneList list;
    TBone* root = CreateBone(list, {0, 0, 0});
    TBone* child = CreateBone(list, {10, 0, 0});
    child->selected = 1;
    AttachSelected(list, root);
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(list.roots.size(), 1u);

    PoseBones(list, 0); // angles 0, scales 1: everything at its base
    EXPECT_FLOAT_EQ(child->position.x, 10);
    root->rotation[0].assign(1, float(M_PI / 2)); // a quarter turn about z in frame 0
    PoseBones(list, 0);
    EXPECT_NEAR(child->position.x, 0, 1e-4);
    EXPECT_NEAR(std::fabs(child->position.y), 10, 1e-4);

    root->selected = 1; // a bone never becomes a child of its own subtree
    AttachSelected(list, child);
    EXPECT_EQ(list.roots.size(), 1u);
    EXPECT_EQ(root->parent, nullptr);

    root->selected = 1;
    DeleteSelectedBones(list); // the child survives as a root
    ASSERT_EQ(list.roots.size(), 1u);
    EXPECT_EQ(list.roots[0].get(), child);
    EXPECT_EQ(child->parent, nullptr);

    TBoneList empty;
    PoseBones(empty, 3);
    EXPECT_FALSE(AnyBoneSelected(empty));
}

} // namespace
} // namespace velmora::test
