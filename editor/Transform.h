#pragma once
// The Move, Rotate and Scale tools: drags in the orthographic panes (driven by the pointer
// router), the Effect Range, the undo records made at release, the numeric type-in and the
// ground plane position.

#include <array>
#include <string>

#include "editor/EditorState.h"
#include "model/NumberText.h"

namespace velmora {

class Application;
struct ViewState;

// Frames an edit applies to besides the working vertices.
struct FrameRange {
    int first = 0, last = 0;
    bool rangeChecked = false;   // "Effect Frame" is checked
    bool includesCurrent = true; // the working vertices take part
};
// "Effect Frame" unchecked: the current frame twice. Checked: "From" .. "To", kept inside the
// document's frames.
FrameRange EffectRange(const EditorState& editor, int currentFrame, int frameCount);

// The hidden axis-mode list of the Modify page: "View", "Local", "!World!". Picking "!World!"
// selects "View" instead; `shownItem` receives the item the list must show.
AxisMode AxisModeForListItem(int item, int& shownItem);

// Press in MoveDrag, RotateDrag or ScaleDrag: builds the axis matrix for the drag view and
// clears the accumulator ((1, 1, 1) for scaling).
void BeginTransformDrag(Application& app);
// One pointer step (dx right, dy up, in pixels). Returns true when positions changed.
bool TransformDragStep(Application& app, int dx, int dy);
// Release: records the inverse of the whole drag as one undo step.
void EndTransformDrag(Application& app);

// The "Numeric Typerinerer" window's contents.
struct TypeInForm {
    ToolButton tool = ToolButton::None; // the transform the fields are for
    std::string caption = "Move";
    std::array<std::string, 3> values{"0", "0", "0"};
    std::array<std::string, 3> origin{"0", "0", "0"};
    bool useCentre = false; // "Use Centre of Selection"
    bool valuesEnabled = false;
    bool originEnabled = false; // the origin group and its check box
    bool applyEnabled = false;
    bool OriginFieldsEnabled() const { return originEnabled && !useCentre; }
};
// Choosing a tool prepares the window for it.
void PrepareTypeIn(TypeInForm& form, ToolButton tool);
// "Apply": performs the typed transform on every frame of the range and records one step.
// A field that is not a number shows the conversion error and applies nothing. Returns 1 when
// applied.
int ApplyTypeIn(Application& app, TypeInForm& form);

// "Grid Position": the text shown, and "Ok" with the typed text (false and a message when it
// is not a number).
std::string GroundPlaneText(const ViewState& view);
bool SetGroundPlane(Application& app, const std::string& text);

// Parses a decimal number as the type-in fields read it; false for text that is not a finite
// number.
bool ParseDecimal(const std::string& text, double& value);

} // namespace velmora
