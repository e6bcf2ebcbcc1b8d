#pragma once
// Selection in the 3D editor: pointer picks (clicks and boxes, in the orthographic panes and the
// camera pane), the Edit menu's select commands, hiding and unhiding, the select-mode buttons,
// the skin-selection sync, the selection centre and the status counts. The selection lives in
// the document's flag bytes; every change that goes through here records a "Select" step.

#include <cstdint>
#include <string>
#include <vector>

#include "model/Model.h"

namespace velmora {

class Application;
struct ProjectedVertices;
struct ViewState;
enum class SelectMode : uint8_t;

// The two model axes a pane shows (0 = x, 1 = y, 2 = z): XYView x, y; XZView x, z; YZView y, z.
void PaneAxes(ViewPane pane, int& first, int& second);

// What a pick reads: the document, the select mode, the views, the size of the pane picked in
// and the camera pane's projected vertices of its last render.
struct PickInput {
    const TCompleteModel& model;
    SelectMode mode;
    const ViewState& view;
    const ProjectedVertices& projected;
    int paneWidth = 0, paneHeight = 0;
};
// The pick input of the application's document and views, for a pick in `pane`.
PickInput PickInputFor(const Application& app, ViewPane pane);

// Mark arrays (one byte per vertex in Vertices mode, per triangle in Faces mode; empty in
// Bones mode). px, py are pane-local pixels of `pane`.
std::vector<uint8_t> PickClick(const PickInput& in, ViewPane pane, int px, int py);
// A box between two corners: model points in an orthographic pane, pixel offsets from the pane
// centre (x, y) in the camera pane.
std::vector<uint8_t> PickBox(const PickInput& in, ViewPane pane, const Vector3& a,
                             const Vector3& b);
// Grows the marks with "O", merges them into the selection (OR, or AND NOT when deselecting),
// records "Select" with the flags before, and posts the selection and repaint notifications.
// Does nothing in Bones mode.
void MergePick(Application& app, std::vector<uint8_t>& marks, bool deselect);

// The camera pane's point-in-triangle test; a point exactly on an edge is outside.
bool PointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx,
                     float cy);

// Edit menu. The window calls these only while it is the active window. Each returns 1.
int SelectAllClick(Application& app);
int SelectNoneClick(Application& app);
int SelectInverseClick(Application& app);
int SelectConnectedClick(Application& app);
int SelectTouchingClick(Application& app);

// "Visibility" group: no undo step; counts and repaint afterwards.
int HideSelectedClick(Application& app);
int HideUnselectedClick(Application& app);
int UnhideAllClick(Application& app);

// Left click on "Vertex", "Face" or "Bones": sets the mode. The window shows the "Face Mod."
// group while the mode is Faces and "Vertex Mod." otherwise.
void ModeButtonClick(Application& app, SelectMode mode);
// Right press on "Vertex" or "Face": converts the other mode's selection into this one without
// changing the mode and without an undo step. "Vertex" in Faces mode selects each triangle whose
// three corners are selected; "Face" in Vertices mode selects the corners of selected triangles.
void ModeButtonRightPress(Application& app, SelectMode button);

// "Sync S&kin Selection": sets the check mark (the window mirrors it into the skin editor's
// item) and runs the sync.
void SetSyncSkinSelection(Application& app, bool checked);
// While the sync is on, copies each triangle's selection into its skin-editor selection.
// Returns true when it copied (the skin editor must be redrawn).
bool SyncSkinSelection(Application& app);

// Mean of the selected visible vertices (Faces mode: of the visible corners of selected visible
// triangles, each once); (0, 0, 0) when there are none.
Vector3 SelectionCentre(const TCompleteModel& model, SelectMode mode);

// Whether anything is selected in the mode, hidden elements included.
bool AnythingSelected(const TCompleteModel& model, SelectMode mode);
// Deselects every hidden vertex and triangle (run before each transform step).
void DeselectHidden(TCompleteModel& model);

struct StatusCounts {
    std::string selected, visible, total;
    // "selected / visible / total"
    std::string Text() const { return selected + " / " + visible + " / " + total; }
};
StatusCounts GetStatusCounts(const TCompleteModel& model, SelectMode mode);

} // namespace velmora
