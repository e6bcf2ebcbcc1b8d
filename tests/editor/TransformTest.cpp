/*
 * Drives the editor with simulated mouse drags and with the numeric type-in form, then checks
 * vertex positions, read-outs and the undo stack. A drag test builds a model, marks vertices or
 * faces as selected, picks a tool and sends the pointer through press, move and release in window
 * coordinates. A type-in test lets PrepareTypeIn set up the form for a tool, overwrites its text
 * fields and hands it to ApplyTypeIn. Pos gives the shown vertex and FramePos the one stored in a
 * frame, so edits over a frame range are checked in both places.
 */
#include <cmath>

#include "EditorFixture.h"
#include "editor/EditCommands.h"
#include "editor/Transform.h"

namespace velmora::test {
namespace {

using TransformTest = EditorFixture;

// Centres of the three orthographic panes in window coordinates (pane 200 x 150).
void PaneCentre(const Application& app, ViewPane pane, int& x, int& y) {
    const PaneRect r = app.editor.Layout().Rect(pane);
    x = r.x + r.width / 2;
    y = r.y + r.height / 2;
}

// The toggles name screen axes here: x frees the horizontal one and y the vertical one, whichever
// model axes the pane shows there. Ten pixels at zoom 10 make 1 model unit, hence the ones in
// delta.
struct RestrictCase {
    ViewPane pane;
    bool x, y;
    Vector3 delta; // for 10 pixels right and 10 up at zoom 10
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of RestrictCase.
void PrintTo(const RestrictCase& c, std::ostream* os) {
    *os << "pane " << int(c.pane) << (c.x ? " X" : "") << (c.y ? " Y" : "");
}
class MoveRestrict : public EditorFixture, public ::testing::WithParamInterface<RestrictCase> {};

TEST_P(MoveRestrict, TogglesPickTheScreenAxesOfThePane) {
    const RestrictCase c = GetParam();
    BuildModel({{1, 2, 3}, {5, 5, 5}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    app.editor.restrictX = c.x;
    app.editor.restrictY = c.y;
    app.editor.restrictZ = false; // has no effect on moving
    int x, y;
    PaneCentre(app, c.pane, x, y);
    // Window y grows downwards, so y - 10 is the upward part of the drag.
    Drag(x, y, x + 10, y - 10);
    ExpectNear(Pos(0), Vector3{1, 2, 3} + c.delta);
    ExpectNear(Pos(1), {5, 5, 5});
    ASSERT_EQ(app.mainUndo.count, 1);
    // The trailing space is part of the name and is compared exactly.
    EXPECT_EQ(app.mainUndo.HeadName(), "Move ");
    UndoClick(app);
    ExpectNear(Pos(0), {1, 2, 3});
}
// In XYView right is +Y and up is -X, so both toggles together take (1, 2, 3) to (0, 3, 3). In
// XZView right is -X and up is +Z; in YZView right is +Y and up is +Z. The single-toggle rows show
// which toggle owns which direction.
INSTANTIATE_TEST_SUITE_P(Panes, MoveRestrict,
                         ::testing::Values(RestrictCase{ViewPane::XYView, true, true, {-1, 1, 0}},
                                           RestrictCase{ViewPane::XYView, true, false, {0, 1, 0}},
                                           RestrictCase{ViewPane::XYView, false, true, {-1, 0, 0}},
                                           RestrictCase{ViewPane::XZView, true, false, {-1, 0, 0}},
                                           RestrictCase{ViewPane::XZView, false, true, {0, 0, 1}},
                                           RestrictCase{ViewPane::YZView, true, false, {0, 1, 0}},
                                           RestrictCase{ViewPane::YZView, false, true, {0, 0, 1}}));

// Scaling reads the toggles as model axes, unlike moving: a vertical drag in XYView, a pane that
// does not show Z, still changes Z alone.
TEST_F(TransformTest, ScaleWithOnlyZChangesOnlyModelZ) {
    BuildModel({{2, 2, 2}, {4, 4, 4}});
    SelectVerts({0, 1});
    app.editor.currentTool = ToolButton::Scale;
    app.editor.restrictX = app.editor.restrictY = false;
    int x, y;
    PaneCentre(app, ViewPane::XYView, x, y);
    Drag(x, y, x, y - 15); // f = 1 + 5 * 15 / 150 = 1.5 about the selection centre's z (3)
    // Distances from the centre grow by half: 3 + (2 - 3) * 1.5 = 1.5 and 3 + (4 - 3) * 1.5 = 4.5.
    ExpectNear(Pos(0), {2, 2, 1.5f});
    ExpectNear(Pos(1), {4, 4, 4.5f});
    EXPECT_EQ(app.mainUndo.HeadName(), "Scale ");
    UndoClick(app);
    ExpectNear(Pos(0), {2, 2, 2});
    ExpectNear(Pos(1), {4, 4, 4});
}

TEST_F(TransformTest, HalfAPaneHeightUpRotatesOneRadianAboutTheAnchor) {
    BuildModel({{1, 0, 0}, {0, 0, 7}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Rotate;
    const int x = 200, y = 75; // model (0, 0) in XYView
    Press(x, y);
    // Stopping on the way splits the turn into two steps, which together must give the angle of
    // the whole distance and not 40 + 75 pixels' worth.
    MoveTo(x, y - 40);
    const RouterResult mid = MoveTo(x, y - 75);
    EXPECT_EQ(mid.readouts[0], "57.3");
    EXPECT_EQ(mid.readoutColour, ReadoutColour::Drag);
    // A release does no step of its own; afterwards the read-outs show the pointer's position.
    const RouterResult done = Release(x, 40);
    // The vertex turns from +X towards -Y by 75 / 75 = 1 radian. Had the release at y = 40 rotated
    // too, the angle would be 35 / 75, about 0.47.
    ExpectNear(Pos(0), {float(std::cos(1.0)), float(-std::sin(1.0)), 0});
    EXPECT_EQ(done.readoutColour, ReadoutColour::Normal);
    // The pointer ends 35 pixels above the model origin, which at zoom 10 is 3.5 units along -X.
    EXPECT_EQ(done.readouts[0], "-3.5");
    EXPECT_EQ(done.readouts[1], "0");
    UndoClick(app);
    ExpectNear(Pos(0), {1, 0, 0});
}

TEST_F(TransformTest, EffectRangeMovesStoredFramesAndLeavesTheShownOne) {
    BuildModel({{0, 0, 0}, {1, 1, 1}}, 5);
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    app.editor.effectFrame = true;
    // Both ends of the range count, so frames 2, 3 and 4 move. Frame 0 is the shown one and lies
    // outside, as does frame 1.
    app.editor.effectFrom = 2;
    app.editor.effectTo = 4;
    int x, y;
    PaneCentre(app, ViewPane::XYView, x, y);
    Drag(x, y, x + 20, y);
    ExpectNear(Pos(0), {0, 0, 0});
    ExpectNear(FramePos(0, 0), {0, 0, 0});
    ExpectNear(FramePos(1, 0), {100, 0, 0});
    // Frame f starts 100 * f along X; it keeps that offset and gains 2 in Y from the 20 pixels to
    // the right.
    for (int f = 2; f <= 4; ++f)
        ExpectNear(FramePos(f, 0), {100.0f * float(f), 2, 0});
    UndoClick(app);
    for (int f = 0; f <= 4; ++f)
        ExpectNear(FramePos(f, 0), {100.0f * float(f), 0, 0});
}

TEST_F(TransformTest, EffectRangeIncludingTheShownFrameMovesItOnce) {
    BuildModel({{0, 0, 0}}, 3);
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Move;
    app.editor.effectFrame = true;
    app.editor.effectFrom = 0;
    app.editor.effectTo = 1;
    int x, y;
    PaneCentre(app, ViewPane::XYView, x, y);
    Press(x, y);
    MoveTo(x + 10, y);
    // The second move adds 20 pixels to the first 10, and the read-out gives the total since the
    // press, 30 pixels or 3 units.
    const RouterResult r = MoveTo(x + 30, y);
    EXPECT_EQ(r.readouts[1], "3");
    Release(x + 30, y);
    ExpectNear(Pos(0), {0, 3, 0});
    // Frame 0 is both shown and in the range. Its stored vertex must agree with the shown one at
    // 3; moving it once for each role would give 6.
    ExpectNear(FramePos(0, 0), {0, 3, 0});
    ExpectNear(FramePos(1, 0), {100, 3, 0});
    ExpectNear(FramePos(2, 0), {200, 0, 0});
    UndoClick(app);
    ExpectNear(Pos(0), {0, 0, 0});
    ExpectNear(FramePos(1, 0), {100, 0, 0});
}

TEST_F(TransformTest, ADragWithoutMotionRecordsOneStep) {
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    for (ToolButton tool : {ToolButton::Move, ToolButton::Rotate, ToolButton::Scale}) {
        app.editor.currentTool = tool;
        Drag(200, 75, 200, 75);
    }
    // Each tool adds its own step even though the pointer never left the press position, so
    // callers cannot take a new step as proof of a change.
    EXPECT_EQ(app.mainUndo.count, 3);
    ExpectNear(Pos(0), {0, 0, 0});
}

TEST_F(TransformTest, TransformToolsSelectWhenNothingIsSelectedOrCtrlIsHeld) {
    // At zoom 10 the second vertex is 2 pixels from the first, close enough for one click to pick
    // both.
    BuildModel({{0, 0, 0}, {0.2f, 0, 0}});
    app.editor.currentTool = ToolButton::Move;
    Drag(200, 75, 200, 75);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1}));
    EXPECT_EQ(app.mainUndo.HeadName(), "Select");
    // Now something is selected, yet with ModAlt the Move tool still acts on the selection and
    // takes both vertices out of it.
    Drag(200, 75, 200, 75, ModAlt);
    EXPECT_TRUE(SelectedVerts().empty());
}

TEST_F(TransformTest, CameraPaneDragsChangeNothing) {
    BuildModel({{0, 0, 0}});
    SelectVerts({0});
    for (ToolButton tool : {ToolButton::Move, ToolButton::Rotate, ToolButton::Scale}) {
        app.editor.currentTool = tool;
        // This drag lies in the camera pane. It must leave no undo step either, unlike a
        // motionless drag in an orthographic pane.
        Drag(400, 75, 430, 20);
    }
    ExpectNear(Pos(0), {0, 0, 0});
    EXPECT_EQ(app.mainUndo.count, 0);
}

TEST_F(TransformTest, ScaleStepsThroughZeroAreSkipped) {
    BuildModel({{0, 0, 1}});
    SelectVerts({0});
    app.editor.currentTool = ToolButton::Scale;
    Press(200, 75);
    MoveTo(200, 105); // f = 1 - 5 * 30 / 150 = 0: skipped
    Release(200, 105);
    // The cast is unchecked and relies on the scale drag having put its node on top. A null head
    // stays null, which the next line catches.
    const auto* rec = static_cast<const ScaleUndoNode*>(app.mainUndo.head);
    ASSERT_NE(rec, nullptr);
    // A lone vertex is its own scaling centre and stays put under whatever factor, so the recorded
    // factors are what tells a skipped zero step from an applied one.
    for (double f : rec->factors)
        EXPECT_TRUE(std::isfinite(f) && f != 0);
    ExpectNear(Pos(0), {0, 0, 1});
}

TEST_F(TransformTest, FaceModeMovesCornersOfSelectedFaces) {
    BuildModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}}, 1, 2);
    app.editor.selectMode = SelectMode::Faces;
    // Only the triangle is marked; no vertex is selected. The move has to find corners 0 to 2
    // through the face.
    Model().tris[0].selected = 1;
    app.editor.currentTool = ToolButton::Move;
    int x, y;
    PaneCentre(app, ViewPane::YZView, x, y);
    Drag(x, y, x, y - 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Pos(i).z, 1);
    for (int i = 3; i < 6; ++i)
        EXPECT_FLOAT_EQ(Pos(i).z, 0);
    UndoClick(app);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Pos(i).z, 0);
}

// ---- numeric type-in

struct TypeIn : EditorFixture {
    // GoogleTest builds a new fixture object for each test, so no text or flag carries over from
    // another test.
    TypeInForm form;
};

TEST_F(TypeIn, PreparationFollowsTheTool) {
    PrepareTypeIn(form, ToolButton::Scale);
    EXPECT_EQ(form.caption, "Scale");
    // Scale is typed in percent, so 100 means unchanged, as 0 does for Move.
    EXPECT_EQ(form.values[0], "100");
    EXPECT_TRUE(form.OriginFieldsEnabled());
    form.useCentre = true;
    EXPECT_FALSE(form.OriginFieldsEnabled());
    PrepareTypeIn(form, ToolButton::Move);
    EXPECT_EQ(form.caption, "Move");
    EXPECT_EQ(form.values[0], "0");
    EXPECT_FALSE(form.originEnabled);
    PrepareTypeIn(form, ToolButton::Select);
    EXPECT_EQ(form.caption, "Move");
    EXPECT_FALSE(form.applyEnabled);
    // With applying disabled the call returns 0 and does no work.
    EXPECT_EQ(ApplyTypeIn(app, form), 0);
}

TEST_F(TypeIn, MoveOfZeroAddsOneStepAndChangesNothing) {
    BuildModel({{1, 2, 3}});
    SelectVerts({0});
    PrepareTypeIn(form, ToolButton::Move);
    // The result 1 means the input was accepted, even if nothing moved; refused text gives 0.
    EXPECT_EQ(ApplyTypeIn(app, form), 1);
    ExpectNear(Pos(0), {1, 2, 3});
    EXPECT_EQ(app.mainUndo.count, 1);
    EXPECT_EQ(app.mainUndo.HeadName(), "Move ");
}

TEST_F(TypeIn, MoveOverTheEffectRangeIsUndone) {
    BuildModel({{1, 2, 3}}, 3);
    SelectVerts({0});
    app.editor.effectFrame = true;
    app.editor.effectFrom = 0;
    app.editor.effectTo = 1;
    PrepareTypeIn(form, ToolButton::Move);
    form.values = {"1.5", "-2", "0"};
    ApplyTypeIn(app, form);
    // (1, 2, 3) plus (1.5, -2, 0). Frame 1 starts 100 further along X and gets the same shift,
    // while frame 2 is past the range.
    ExpectNear(Pos(0), {2.5f, 0, 3});
    ExpectNear(FramePos(1, 0), {102.5f, 0, 3});
    ExpectNear(FramePos(2, 0), {201, 2, 3});
    UndoClick(app);
    ExpectNear(FramePos(0, 0), {1, 2, 3});
    ExpectNear(FramePos(1, 0), {101, 2, 3});
}

TEST_F(TypeIn, TwoAxisRotationIsUndoneExactly) {
    BuildModel({{1, 2, 3}, {-4, 0.5f, 2}});
    SelectVerts({0, 1});
    PrepareTypeIn(form, ToolButton::Rotate);
    // Turns about different axes do not commute, so undo must take them back in reverse order;
    // repeating the forward order would miss the start.
    form.values = {"90", "90", "0"};
    form.origin = {"1", "0", "-1"};
    ApplyTypeIn(app, form);
    EXPECT_EQ(app.mainUndo.HeadName(), "Rotate ");
    UndoClick(app);
    ExpectNear(Pos(0), {1, 2, 3});
    ExpectNear(Pos(1), {-4, 0.5f, 2});
}

TEST_F(TypeIn, CentreOfSelectionFillsTheOrigin) {
    BuildModel({{1, 0, 0}, {2, 1, 0.5f}});
    SelectVerts({0, 1});
    PrepareTypeIn(form, ToolButton::Scale);
    form.useCentre = true;
    form.values = {"200", "100", "100"};
    ApplyTypeIn(app, form);
    // ApplyTypeIn writes the centre it computed back into the form: (1 + 2) / 2 = 1.5 in X, and so
    // on.
    EXPECT_EQ(form.origin, (std::array<std::string, 3>{"1.5", "0.5", "0.25"}));
    // 200 percent in X about 1.5: 1.5 + (1 - 1.5) * 2 = 0.5, and 2 becomes 2.5.
    ExpectNear(Pos(0), {0.5f, 0, 0});
    ExpectNear(Pos(1), {2.5f, 1, 0.5f});
    // The typed scale is named without the trailing space that the dragged one has.
    EXPECT_EQ(app.mainUndo.HeadName(), "Scale");
}

TEST_F(TypeIn, ZeroScaleIsUndoneFromASnapshot) {
    BuildModel({{1, 2, 3}, {4, 5, 6}});
    SelectVerts({0, 1});
    PrepareTypeIn(form, ToolButton::Scale);
    form.values = {"100", "0", "100"};
    ApplyTypeIn(app, form);
    EXPECT_FLOAT_EQ(Pos(0).y, 0);
    EXPECT_FLOAT_EQ(Pos(1).y, 0);
    // Both Y values become 0, and no factor can turn them back into 2 and 5, so the step has to
    // hold the earlier model instead of a scale.
    ASSERT_NE(dynamic_cast<CompleteUndoNode*>(app.mainUndo.head), nullptr);
    UndoClick(app);
    ExpectNear(Pos(0), {1, 2, 3});
    ExpectNear(Pos(1), {4, 5, 6});
    RedoClick(app);
    EXPECT_FLOAT_EQ(Pos(1).y, 0);
}

TEST_F(TypeIn, TextThatIsNotANumberAppliesNothing) {
    BuildModel({{1, 2, 3}});
    SelectVerts({0});
    PrepareTypeIn(form, ToolButton::Move);
    form.values = {"1", "abc", "0"};
    // The first field is valid on its own, but one bad field refuses the whole entry: X must not
    // move by 1.
    EXPECT_EQ(ApplyTypeIn(app, form), 0);
    EXPECT_EQ(platform.Messages(),
              std::vector<std::string>{"'abc' is not a valid floating point value"});
    EXPECT_EQ(app.mainUndo.count, 0);
    ExpectNear(Pos(0), {1, 2, 3});
    form.values = {"1", "inf", "0"};
    // Text that parses to an infinity is refused like text that does not parse.
    EXPECT_EQ(ApplyTypeIn(app, form), 0);
}

TEST_F(TypeIn, GroundPlanePosition) {
    app.view.groundHeight = -2.5f;
    EXPECT_EQ(GroundPlaneText(app.view), "-2.5");
    EXPECT_TRUE(SetGroundPlane(app, "12"));
    EXPECT_FLOAT_EQ(app.view.groundHeight, 12);
    // A refused text returns false and keeps the last good height.
    EXPECT_FALSE(SetGroundPlane(app, "x"));
    EXPECT_FLOAT_EQ(app.view.groundHeight, 12);
}

} // namespace
} // namespace velmora::test
