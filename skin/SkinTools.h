#pragma once
// The operations that change the skin mesh: the three drag steps, Mirror, Weld, Detach and
// Delete, and the coverage of the skin by the skin triangles. They work on the document alone;
// the skin editor wraps them with undo records and refreshes.

#include <cstdint>
#include <vector>

#include "editor/EditorState.h"
#include "model/Model.h"

namespace velmora {

// One byte per skin vertex: the selected ones in Vertices mode, the corners of skin-selected
// triangles in Faces mode.
std::vector<uint8_t> AffectedSkinVerts(const TCompleteModel& model, SelectMode mode);
bool AnySkinSelected(const TCompleteModel& model, SelectMode mode);

// Whether a vertex may go from `from` to `to` on an axis of length `extent`: inside the
// closed range 0 ... extent, or no farther out than it already was (skin files put edge
// vertices exactly on the far side).
bool SkinStepAllowed(float from, float to, int32_t extent);

// Each step moves every affected vertex or none; true when it moved them.
bool SkinMoveStep(TCompleteModel& model, const std::vector<uint8_t>& affected, double ds,
                  double dt);
bool SkinScaleStep(TCompleteModel& model, const std::vector<uint8_t>& affected, double fs,
                   double ft, float as, float at);
bool SkinRotateStep(TCompleteModel& model, const std::vector<uint8_t>& affected, float angle,
                    float as, float at);

// Mirrors the affected vertices about their mean on each allowed axis; true when any moved.
bool MirrorSkinVerts(TCompleteModel& model, const std::vector<uint8_t>& affected, bool axisS,
                     bool axisT);
// Merges the selected skin vertices into the lowest-numbered one and drops unused vertices.
void WeldSkinVerts(TCompleteModel& model);
// Gives the skin-selected triangles copies of the skin vertices they share with others.
// Returns the number of copies made.
int DetachSkinTris(TCompleteModel& model);
// Removes the selected skin vertices (Vertices mode). Triangles that used one take skin vertex
// 0; when every vertex goes, one stays at (0, 0) so that index 0 remains valid.
void DeleteSkinVerts(TCompleteModel& model);

// Fraction of the skin's pixels covered by the skin triangles (0 without triangles).
double SkinCoverage(const TCompleteModel& model);

} // namespace velmora
