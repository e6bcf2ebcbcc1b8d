#pragma once
// The main editor's "&Undo" and "&Redo", and the tool-button memory of the side panel.

#include "editor/EditorState.h"

namespace velmora {

class Application;
struct TypeInForm;

// Each returns 1 when a step was taken.
int UndoClick(Application& app);
int RedoClick(Application& app);

// What a tool-button click asks of the window.
struct ToolClickResult {
    bool handled = false;                   // false while the window is closing
    ToolButton pressed = ToolButton::None;  // the button to show down
    ToolButton released = ToolButton::None; // the button to show up
    bool showPage = false;                  // the pressed button lives on a side-panel page
    SidePage page = SidePage::Modify;
};
// "Select", "Move", "Rotate", "Scale", "Pan Views", "Create Bone", "Assign Bone", "Assign
// Verts": a click on the current button clicks the previous one instead. Prepares the numeric
// type-in for the chosen tool.
ToolClickResult ToolButtonClick(Application& app, ToolButton button, TypeInForm& typeIn);

} // namespace velmora
