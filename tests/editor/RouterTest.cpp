/*
 * Feeds scripted pointer, wheel and button events to the router and the click handlers, then reads
 * the resulting view, tool state, model and undo lists out of app. The view area starts at window
 * x 100 and splits into four panes of 200 by 150, so the middle of XYView is window (200, 75). At
 * the starting zoom of 10, ten pixels are one model unit; in XYView a pixel to the right raises Y
 * and a pixel down raises X. A drag is a press, moves with the button held and a release, and a
 * Move drag adds its undo step when it ends.
 */
#include <cmath>

#include "EditorFixture.h"
#include "editor/EditCommands.h"
#include "editor/Selection.h"
#include "editor/Transform.h"

namespace velmora::test {
namespace {

using RouterTest = EditorFixture;

// The dividers run at window x 300 and y 150, so x 150 and 350 with y 50 and 200 sample one point
// in each pane. A point on a divider still has to resolve to some pane.
TEST_F(RouterTest, PaneLayoutAndClassification) {
    const PaneLayout p = app.editor.Layout();
    EXPECT_EQ(p.w1, 200);
    EXPECT_EQ(p.h1, 150);
    EXPECT_EQ(p.PaneAt(150, 50), ViewPane::XYView);
    EXPECT_EQ(p.PaneAt(150, 200), ViewPane::YZView);
    EXPECT_EQ(p.PaneAt(350, 200), ViewPane::XZView);
    EXPECT_EQ(p.PaneAt(350, 50), ViewPane::CameraView);
    EXPECT_EQ(p.PaneAt(300, 200), ViewPane::CameraView); // on the divider
}

// The crossing jumps to the pointer on the press itself, before any move. Widths count from x 100:
// pressing at 160 gives w1 = 60, moving to 250 gives 150. The relayout flag tells the caller that
// the pane sizes changed.
TEST_F(RouterTest, CtrlRightPressMovesTheDividerCrossing) {
    const RouterResult r = Press(160, 110, ButtonRight, ModCtrl);
    EXPECT_TRUE(r.relayout);
    EXPECT_EQ(app.editor.toolState, ToolState::ResizeViews);
    EXPECT_EQ(app.editor.Layout().w1, 60);
    EXPECT_EQ(app.editor.Layout().h1, 110);
    MoveTo(250, 40, ButtonRight, ModCtrl);
    EXPECT_EQ(app.editor.Layout().w1, 150);
    EXPECT_EQ(app.editor.Layout().h1, 40);
    // The crossing never squeezes a pane below 16 pixels.
    MoveTo(101, 299, ButtonRight, ModCtrl);
    // Unclamped, x 101 would leave the left panes about one pixel wide and y 299 the lower panes
    // about one pixel high.
    EXPECT_EQ(app.editor.Layout().w1, 16);
    EXPECT_EQ(app.editor.Layout().h2, 16);
    Release(101, 299, ButtonRight);
    EXPECT_EQ(app.editor.toolState, ToolState::Idle);
}

// No modifier is needed when the press lands near (300, 150): being one pixel off on both axes
// still takes hold of the crossing.
TEST_F(RouterTest, PressAtTheCrossingResizes) {
    Press(301, 149);
    EXPECT_EQ(app.editor.toolState, ToolState::ResizeViews);
}

// Ten pixels up is +20 percent, 10 to 12. Coming back must give exactly 10, whereas taking 20
// percent off the current 12 would give 9.6 and let the zoom drift during a drag.
TEST_F(RouterTest, PanViewsRightDragZoomsByTwoPercentPerPixel) {
    app.editor.currentTool = ToolButton::PanViews;
    Press(200, 75, ButtonRight);
    EXPECT_EQ(app.editor.toolState, ToolState::PanViews);
    MoveTo(200, 65, ButtonRight);
    EXPECT_FLOAT_EQ(app.view.zoom, 12);
    MoveTo(200, 75, ButtonRight);
    EXPECT_FLOAT_EQ(app.view.zoom, 10);
    Release(200, 75, ButtonRight);
}

TEST_F(RouterTest, ShiftLeftDragPansTheCentreByPixelsOverZoom) {
    Press(200, 75, ButtonLeft, ModShift);
    MoveTo(199, 73, ButtonLeft, ModShift);
    // One pixel left and two up at zoom 10 are 0.1 and 0.2 units, and the horizontal part goes to
    // Y because XYView draws Y across.
    EXPECT_FLOAT_EQ(app.view.centreY, 0.1f);
    EXPECT_FLOAT_EQ(app.view.centreX, 0.2f);
    Release(199, 73, ButtonLeft);
    // XZView: centre X against the pointer, stored Z with it.
    Press(400, 225, ButtonLeft, ModShift);
    MoveTo(390, 215, ButtonLeft, ModShift);
    // The centre is shared between panes, so X continues from the 0.2 the first drag left; ten
    // pixels are one unit.
    EXPECT_FLOAT_EQ(app.view.centreX, 0.2f - 1.0f);
    EXPECT_FLOAT_EQ(app.view.centreZ, 1.0f);
}

// One press can pass through several drag modes as buttons join and leave. Orbit turns 0.01 per
// pixel: ten pixels left add 0.1 to yaw, five up take 0.05 from pitch.
TEST_F(RouterTest, CameraOrbitDollyAndFocalLength) {
    app.editor.currentTool = ToolButton::PanViews;
    const float yaw = app.view.yaw, pitch = app.view.pitch;
    Press(400, 75);
    MoveTo(390, 70);
    // An orbit changes nothing in the orthographic panes, so a single pane is marked for redraw.
    EXPECT_EQ(app.view.redraw, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_FLOAT_EQ(app.view.yaw, yaw + 0.1f);
    EXPECT_FLOAT_EQ(app.view.pitch, pitch - 0.05f);
    // The right button joins the drag: focal length, with the distance scaled alike.
    router.Press(Event(390, 70, ButtonRight, ButtonLeft | ButtonRight));
    MoveTo(390, 20, ButtonLeft | ButtonRight);
    EXPECT_FLOAT_EQ(app.view.focalLength, 205);
    EXPECT_FLOAT_EQ(app.view.distance, 82);
    // A drag this long would push the focal length below zero; it stops at 10, and the distance
    // scaled along with it must stay positive.
    MoveTo(390, 4000, ButtonLeft | ButtonRight);
    EXPECT_FLOAT_EQ(app.view.focalLength, 10);
    EXPECT_GT(app.view.distance, 0);
    // The left button is still down, so letting go of the right one drops back to orbiting. The
    // state turns idle with the last button.
    Release(390, 4000, ButtonRight);
    EXPECT_EQ(app.editor.toolState, ToolState::PanViews);
    Release(390, 4000, ButtonLeft);
    EXPECT_EQ(app.editor.toolState, ToolState::Idle);

    Press(400, 75, ButtonRight);
    MoveTo(400, 5075, ButtonRight); // dolly far past the centre
    EXPECT_GE(app.view.distance, 1.0f);
}

// The left press owns the Move drag. If the right press began a second one, the vertex could still
// end at 3 (30 pixels at zoom 10), but the history would hold more than one step and a single undo
// would not reach the origin.
TEST_F(RouterTest, ASecondButtonDoesNotRestartATransform) {
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    Press(200, 75);
    MoveTo(220, 75);
    router.Press(Event(220, 75, ButtonRight, ButtonLeft | ButtonRight));
    MoveTo(230, 75, ButtonLeft | ButtonRight);
    Release(230, 75, ButtonRight);
    Release(230, 75, ButtonLeft);
    ExpectNear(Pos(0), {0, 3, 0});
    ASSERT_EQ(app.mainUndo.count, 1);
    UndoClick(app);
    ExpectNear(Pos(0), {0, 0, 0});
}

// A release the window never saw must not leave the router stuck in its drag.
TEST_F(RouterTest, ALostReleaseEndsTheDrag) {
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    Press(200, 75);
    MoveTo(210, 75);
    // The drag ends where the button was last known to be down: 210 gives y = 1, while using this
    // event's position would give 3.
    MoveTo(230, 75, 0); // no button held any more
    EXPECT_EQ(app.editor.toolState, ToolState::Idle);
    EXPECT_EQ(app.mainUndo.count, 1);
    ExpectNear(Pos(0), {0, 1, 0});

    Press(200, 75);
    // The second press first finishes the open drag, which records a step even though nothing
    // moved, and then begins a new one. The real release later closes that one as step three.
    Press(200, 75); // the same button again: its release was lost
    EXPECT_EQ(app.mainUndo.count, 2);
    EXPECT_TRUE(router.Dragging());
    Release(200, 75);
    EXPECT_EQ(app.mainUndo.count, 3);
}

// At the edge of the screen the router asks for the pointer to be moved to the opposite side and
// must leave that jump out of the drag. The real travel is 919 - 200 = 719 pixels, then 10 more
// after the warp: 729 pixels, or 72.9 units at zoom 10.
TEST_F(RouterTest, DragAcrossTheScreenEdgeContinuesWithoutAJump) {
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    // The window's client area starts at screen (1000, 300) on a 1920 x 1080 screen.
    auto at = [](int screenX, int x, int y, uint8_t button, uint8_t buttons) {
        PointerEvent e = Event(x, y, button, buttons);
        e.screenX = screenX;
        e.screenY = y + 300;
        e.screenWidth = 1920;
        e.screenHeight = 1080;
        return e;
    };
    router.Press(at(1200, 200, 75, ButtonLeft, ButtonLeft));
    // Column 1919 is the last one on a screen 1920 wide, so the pointer can go no further right
    // without the warp.
    const RouterResult wrap = router.Move(at(1919, 919, 75, 0, ButtonLeft));
    ASSERT_TRUE(wrap.warp.has_value());
    EXPECT_EQ(wrap.warp->screenX, 2);
    EXPECT_EQ(wrap.warp->absX, 68);
    // The pointer now sits at screen column 2, window x 2 - 1000; it moves 10 more pixels.
    router.Move(at(12, -988, 75, 0, ButtonLeft));
    router.Release(at(12, -988, 75, ButtonLeft, 0));
    EXPECT_NEAR(Pos(0).y, 72.9f, 1e-3);
}

// The same last column as in the drag test, but with no button held: the pointer must be free to
// rest at the screen edge.
TEST_F(RouterTest, NoWrapWhileIdle) {
    PointerEvent e = Event(200, 75, 0, 0);
    e.screenX = 1919;
    e.screenWidth = 1920;
    e.screenHeight = 1080;
    e.screenY = 500;
    EXPECT_FALSE(router.Move(e).warp.has_value());
}

// Each pane knows two coordinates of the point under the pointer. In XYView 20 pixels right and 10
// up of the middle read Y = 2 and X = -1; in XZView 20 pixels up read Z = 2. The third readout is
// left as it was.
TEST_F(RouterTest, IdleReadoutsFollowThePaneUnderThePointer) {
    RouterResult r = MoveTo(220, 65, 0);
    EXPECT_EQ(r.readouts, (std::array<std::string, 3>{"-1", "2", "0"}));
    r = MoveTo(400, 205, 0); // XZView: X and Z; Y keeps its text
    EXPECT_EQ(r.readouts, (std::array<std::string, 3>{"0", "2", "2"}));
    EXPECT_EQ(r.readoutColour, ReadoutColour::Normal);
}

// The checks build on each other to show precedence: the face-building cursor wins although Rotate
// is still the current tool, and PanViews wins although face building is still on.
TEST_F(RouterTest, CursorFollowsToolAndModifiers) {
    EXPECT_EQ(router.ChooseCursor(0), "ARROWNORM");
    EXPECT_EQ(router.ChooseCursor(ModAlt), "ARROWMINUS");
    app.editor.currentTool = ToolButton::Rotate;
    EXPECT_EQ(router.ChooseCursor(0), "ARROWROTATE");
    app.editor.page = SidePage::Create;
    app.editor.buildFaceDown = true;
    EXPECT_EQ(router.ChooseCursor(0), "ARROWTRI");
    app.editor.currentTool = ToolButton::PanViews;
    EXPECT_EQ(router.ChooseCursor(0), "ARROWPAN");
}

// PanViews works as a toggle: a second click on it returns to the tool used before. The result
// names both the button to show pressed and the one to release, and the form's Apply is off while
// panning.
TEST_F(RouterTest, ToolButtonsRememberThePreviousTool) {
    TypeInForm form;
    ToolButtonClick(app, ToolButton::Move, form);
    EXPECT_EQ(form.caption, "Move");
    ToolButtonClick(app, ToolButton::PanViews, form);
    EXPECT_FALSE(form.applyEnabled);
    const ToolClickResult r = ToolButtonClick(app, ToolButton::PanViews, form);
    EXPECT_EQ(app.editor.currentTool, ToolButton::Move);
    EXPECT_EQ(r.pressed, ToolButton::Move);
    EXPECT_EQ(r.released, ToolButton::PanViews);
    EXPECT_TRUE(form.applyEnabled);
    // Once the editor is closing, tool clicks are refused.
    app.editor.closing = true;
    EXPECT_FALSE(ToolButtonClick(app, ToolButton::Scale, form).handled);
}

// The wheel zooms an orthographic pane about the pointer: the model point under it before the
// notch is under it after, in either direction, off the pane centre; the camera pane dollies.
TEST_F(RouterTest, WheelZoomsAboutThePointer) {
    // The centre has to shift to keep the point in place. Pixel 37 is 63 left of the middle: 6.3
    // units at zoom 10 but 5.25 at zoom 12, so one notch moves the centre by 1.05 along that axis.
    // Each round resets centre and zoom, as the previous one changed both.
    const PaneLayout layout = app.editor.Layout();
    for (ViewPane pane : {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView})
        for (int notches : {1, 3, -2}) {
            app.view.centreX = 2;
            app.view.centreY = -3;
            app.view.centreZ = 1.5f;
            app.view.zoom = 10;
            const PaneRect r = layout.Rect(pane);
            const int px = 37, py = 101; // well off the pane centre (100, 75)
            const Vector3 before = PaneToWorld(pane, px, py, {}, app.view, r.width, r.height);
            PointerEvent e;
            e.x = r.x + px;
            e.y = r.y + py;
            e.wheelDelta = notches;
            router.Wheel(e);
            // A notch multiplies by 1.2, and negative notches divide: -2 gives 10 / 1.44, about
            // 6.94.
            EXPECT_NEAR(app.view.zoom, 10 * std::pow(1.2, notches), 1e-3);
            const Vector3 after = PaneToWorld(pane, px, py, {}, app.view, r.width, r.height);
            ExpectNear(after, before, 1e-4);
            // The inverse mapping is checked too, to within a pixel, so that the two projections
            // cannot agree on a wrong point.
            const ScreenPoint s = WorldToPane(pane, before, app.view, r.width, r.height);
            EXPECT_NEAR(s.x, px, 1) << int(pane) << " " << notches;
            EXPECT_NEAR(s.y, py, 1) << int(pane) << " " << notches;
        }
    const float distance = app.view.distance;
    const ViewState kept = app.view;
    PointerEvent e;
    e.x = layout.Rect(ViewPane::CameraView).x + 20;
    e.y = 20;
    e.wheelDelta = 1;
    router.Wheel(e);
    EXPECT_FLOAT_EQ(app.view.distance, distance * 0.9f);
    EXPECT_EQ(app.view.centreX, kept.centreX);
    EXPECT_EQ(app.view.zoom, kept.zoom);
}

// Each round starts on the View page with PanViews as current and previous tool, so a page change
// can come from nothing but the click.
TEST_F(RouterTest, EveryToolButtonOnAPageMakesThatPageActive) {
    const std::pair<ToolButton, SidePage> onPages[] = {
        {ToolButton::Select, SidePage::Modify},     {ToolButton::Move, SidePage::Modify},
        {ToolButton::Rotate, SidePage::Modify},     {ToolButton::Scale, SidePage::Modify},
        {ToolButton::CreateBone, SidePage::Bones},  {ToolButton::AssignBone, SidePage::Bones},
        {ToolButton::AssignVerts, SidePage::Bones},
    };
    TypeInForm form;
    for (const auto& [button, page] : onPages) {
        app.editor.page = SidePage::View;
        app.editor.currentTool = app.editor.previousTool = ToolButton::PanViews;
        const ToolClickResult r = ToolButtonClick(app, button, form);
        EXPECT_TRUE(r.showPage) << int(button);
        EXPECT_EQ(r.page, page) << int(button);
        EXPECT_EQ(app.editor.page, page) << int(button);
    }
    // "Pan Views" is on no page: the page stays, the state goes back to idle.
    app.editor.page = SidePage::View;
    // The loop left AssignVerts as the current tool, so this click selects PanViews instead of
    // toggling back from it. A leftover drag state must not survive the change of tool.
    app.editor.toolState = ToolState::MoveDrag;
    const ToolClickResult pan = ToolButtonClick(app, ToolButton::PanViews, form);
    EXPECT_FALSE(pan.showPage);
    EXPECT_EQ(app.editor.page, SidePage::View);
    EXPECT_EQ(app.editor.toolState, ToolState::Idle);
}

// A menu caption is the list's prefix plus the name of its newest step, and step names may end in
// a space, as "Move " does. With an empty list the prefix stands alone and the item is disabled.
TEST_F(RouterTest, UndoAndRedoThroughTheEditMenu) {
    struct Item : UndoMenuItem {
        bool enabled = false;
        std::string caption;
        void SetUndoMenuState(bool on, const std::string& text) override {
            enabled = on;
            caption = text;
        }
    } undoItem, redoItem;
    app.mainUndo.menuItem = &undoItem;
    app.mainRedo.menuItem = &redoItem;
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    // Undo on an empty list does nothing and reports 0. It also shows that the SelectVerts helper
    // records no step.
    EXPECT_EQ(UndoClick(app), 0);
    Drag(200, 75, 210, 75);
    EXPECT_EQ(undoItem.caption, "Undo Move ");
    UndoClick(app);
    EXPECT_EQ(redoItem.caption, "Redo Move ");
    ExpectNear(Pos(0), {0, 0, 0});
    RedoClick(app);
    ExpectNear(Pos(0), {0, 1, 0});
    EXPECT_EQ(app.mainUndo.HeadName(), "Move ");
    UndoClick(app);
    Drag(200, 75, 200, 85); // a new edit empties redo
    EXPECT_FALSE(redoItem.enabled);
    EXPECT_EQ(redoItem.caption, "Redo ");
}

// The skin and painter lists get bare nodes directly, since no skin or paint edit is made here.
// Lists that kept their steps would apply them to a document they were not taken from.
TEST_F(RouterTest, ANewDocumentEmptiesEveryUndoList) {
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    Drag(200, 75, 210, 75);
    UndoClick(app);
    Drag(200, 75, 210, 75);
    app.skinUndo.Add(std::make_unique<BaseUndoNode>());
    app.painterRedo.Add(std::make_unique<BaseUndoNode>());
    platform.answers.push_back(Answer::No); // do not save the changes
    ASSERT_EQ(app.commands.NewClick(), 1);
    for (const UndoList* l : {&app.mainUndo, &app.mainRedo, &app.skinUndo, &app.skinRedo,
                              &app.painterUndo, &app.painterRedo})
        EXPECT_EQ(l->count, 0);
}

// SelectNoneClick supplies the step to undo. The blend puts the vertex at x = 50, between 0 in
// frame 0 and 100 in frame 1, so playback has to stop before undo touches the frames; otherwise 50
// could end up stored in frame 0.
TEST_F(RouterTest, UndoDuringPlaybackStopsItWithoutStoringABlend) {
    BuildModel({{0, 0, 0}}, 2);
    SelectVerts({0});
    SelectNoneClick(app);
    app.editor.playing = true;
    Model().Interpolate(0.5, 1); // the playback timer's blend of frames 0 and 1
    app.notifier.StartRecording();
    UndoClick(app);
    EXPECT_EQ(app.notifier.Log().front(), Notification::StopPlayback);
    EXPECT_FALSE(app.editor.playing);
    ExpectNear(FramePos(0, 0), {0, 0, 0});
    ExpectNear(Pos(0), {0, 0, 0});
    EXPECT_EQ(SelectedVerts(), std::vector<int>{0});
}

// The snapshot holds one frame while the document shows frame 2 of three. Restoring it would leave
// the current frame past the end, so it is pulled back to the last frame there is, 0.
TEST_F(RouterTest, UndoClampsTheCurrentFrame) {
    BuildModel({{0, 0, 0}}, 3);
    auto snapshot = std::make_unique<CompleteUndoNode>();
    TCompleteModel oneFrame;
    oneFrame.num_xyz = 1;
    oneFrame.num_frames = 1;
    oneFrame.AllocateArrays(true);
    snapshot->Init("Delete", &oneFrame);
    snapshot->target = &Model();
    app.mainUndo.Add(std::move(snapshot));
    app.document.currentFrame = 2;
    UndoClick(app);
    EXPECT_EQ(Model().num_frames, 1);
    EXPECT_EQ(app.CurrentFrame(), 0);
}

} // namespace
} // namespace velmora::test
