#pragma once
// "Get Position From Model...": the projection unwrap. The selected faces that look towards
// one of six axis directions get skin vertices of their own where the model's vertices fall in
// that view, fitted into a fixed rectangle of the skin.

#include <string>

#include "editor/EditorState.h"
#include "model/Model.h"

namespace velmora {

enum class ProjectionView { Front, Back, Left, Right, Top, Bottom };

struct GetPositionOptions {
    ProjectionView view = ProjectionView::Front;
    int tolerance = 90;         // degrees, 0 ... 180
    bool mirrorReverse = false; // "Mirror Reverse Side"
};

enum class GetPositionResult { NoFaces, Done, TooManySkinVerts };

inline constexpr const char* SkinVertexLimitMessage =
    "The model would have more than 32767 skin vertices; nothing was changed.";

// Triangles that take part: selected, with a normal within the tolerance of the view's facing
// direction. The normals must be up to date.
std::vector<uint8_t> FacesTowards(const TCompleteModel& model, const GetPositionOptions& options);

// Lays out the new skin vertices. `skinMode` is the skin editor's select mode: Vertices leaves
// exactly the new vertices selected, Faces the triangles that took part. Changes nothing unless
// the result is Done.
GetPositionResult ProjectSkinVerts(TCompleteModel& model, SelectMode skinMode,
                                   const GetPositionOptions& options);

} // namespace velmora
