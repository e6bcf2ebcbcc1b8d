#pragma once
// The mesh buttons of the Create, Modify and Bones pages over the application: each stops
// playback, checks the model's limits, records its undo step, changes the mesh through
// MeshOps.h, marks the document modified and posts what the windows must refresh.

#include <memory>
#include <optional>

#include "editor/EditorState.h"
#include "model/ViewPane.h"

namespace velmora {

class Application;

// Enter in the Create Vertex state: a vertex at the anchor point. Returns 1 when added.
int CreateVertexEnter(Application& app);
// A press in a Build Face state picks the next corner (pane-local pixels); the right button
// after the first corner starts over. Returns 1 when a triangle was built.
int BuildFacePress(Application& app, ViewPane pane, int px, int py, bool rightButton);
// The vertex a Build Face press picks (the lowest visible one near the pointer), or -1.
struct PickInput;
int BuildFacePick(const PickInput& in, ViewPane pane, int px, int py);

int FlipNormalsClick(Application& app);
int SubdivideClick(Application& app);
// "Extrude" after its dialog: `distance` empty when cancelled (the document is marked modified
// either way, as choosing the command does).
int ExtrudeClick(Application& app, std::optional<double> distance);
int WeldSelectedClick(Application& app);
int MirrorClick(Application& app);
int DeleteSelectedClick(Application& app);
int AlignClick(Application& app);

// Stops playback and stores the working positions, then snapshots the whole model, so the
// record holds every edit (the first step of every mesh and frame command that records one).
class BaseUndoNode;
class CompleteUndoNode;
std::unique_ptr<CompleteUndoNode> MeshSnapshot(Application& app, const char* name);
// The last step: the record, the modified flag, the skin lists when the skin mesh's counts
// moved, and the refreshes.
void FinishMeshChange(Application& app, std::unique_ptr<BaseUndoNode> record, int trisBefore,
                      int stBefore);

// Shows the limit message and returns true when adding `add` would pass a limit.
struct ModelGrowth;
bool RefuseOverLimit(Application& app, const ModelGrowth& add);

} // namespace velmora
