#pragma once
// The one wording of the model's limits for every operation that adds to a model (imports,
// mesh operations): checked before anything changes, shown titled "Error".

#include <cstdint>
#include <optional>
#include <string>

#include "model/Model.h"

namespace velmora {

enum class ModelLimit { Vertices, SkinVertices, Triangles, Frames };

inline constexpr const char* ModelLimitTitle = "Error";

// "The model would have more than 32767 vertices; nothing was changed." and its kin.
std::string ModelLimitMessage(ModelLimit limit);

// The first limit the model would pass with the given counts added, if any.
std::optional<ModelLimit> ExceededLimit(const TCompleteModel& model, int64_t addVerts,
                                        int64_t addSkinVerts, int64_t addTris, int64_t addFrames);

} // namespace velmora
