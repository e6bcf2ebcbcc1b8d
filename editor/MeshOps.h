#pragma once
// Operations that change the mesh itself: vertex and triangle counts or connectivity. Each works
// on the model alone and keeps the per-frame arrays index-aligned with the working vertices; the
// commands that record undo steps, ask questions and post notifications are in MeshCommands.h.

#include <cstdint>
#include <optional>
#include <string>

#include "model/Model.h"

namespace velmora {

enum class SelectMode : uint8_t;

// What an addition would bring the model to; the limit message (formats/ModelLimits.h) when that
// passes a limit of the model, so that every saved model opens again.
struct ModelGrowth {
    int64_t vertices = 0, skinVertices = 0, triangles = 0, frames = 0;
};
std::optional<std::string> ModelLimitMessage(const TCompleteModel& model, const ModelGrowth& add);

// Appends a vertex at p in the working array and in every frame, selected and visible.
void AppendVertex(TCompleteModel& model, const Vector3& p);
// Appends the triangle a, b, c with skin vertices (0, 0, 0), selected and visible; adds a skin
// vertex at (0, 0) first when there is none, so the indices stay valid.
void AppendTriangle(TCompleteModel& model, int a, int b, int c);

// Exchanges the first and third corners (and skin corners) of every selected triangle.
void FlipSelectedNormals(TCompleteModel& model);

// Splits every selected triangle at its centroid (the working positions must be stored into
// `currentFrame` first). Returns the number of triangles split.
int SubdivideSelected(TCompleteModel& model, int currentFrame);

enum class ExtrudeOutcome { Done, NoFaces };
// Extrudes the selected faces by `distance` along the mean of their negated normals; the working
// positions must be stored first. Leaves every vertex unselected.
ExtrudeOutcome ExtrudeSelected(TCompleteModel& model, int currentFrame, double distance);
// The number of vertices and triangles an extrusion would add.
ModelGrowth ExtrudeGrowth(const TCompleteModel& model);

// Merges the selected vertices into the lowest selected one, placed at their mean in every
// frame. False (nothing changed) when no vertex is selected.
bool WeldSelected(TCompleteModel& model, int currentFrame);

// Mirrors the selection about `centre`: x when mirrorX, and so on. Stored frames from ... to
// (clamped) are mirrored too when `frames` is set.
struct MirrorAxes {
    bool x = false, y = false, z = false;
};
void MirrorSelection(TCompleteModel& model, SelectMode mode, const MirrorAxes& axes,
                     const Vector3& centre, std::optional<std::pair<int, int>> frames);

// Removes the selected vertices and every triangle using one of them.
void DeleteSelectedVertices(TCompleteModel& model);
// Removes the selected triangles and, with `isolatedToo`, every vertex no triangle uses.
void DeleteSelectedFaces(TCompleteModel& model, bool isolatedToo);

enum class AlignOutcome { Done, NeedFourVerts, NeedTris, Coplanar };
// Carries the corners of the selected triangles through every other frame by the four selected
// reference vertices.
AlignOutcome AlignSelected(TCompleteModel& model, int currentFrame);

// Removes vertices flagged in `remove` (one byte per vertex) from the working array and every
// frame, dropping the triangles that used them and renumbering the rest.
void RemoveVertices(TCompleteModel& model, const std::vector<uint8_t>& remove);

} // namespace velmora
