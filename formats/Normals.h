#pragma once
// The 162-entry vertex normal table of the Quake model formats, and the per-frame normal index
// choice shared by the MD2 and MDL writers.

#include <cstdint>
#include <vector>

#include "model/Model.h"

namespace velmora {

inline constexpr int QuakeNormalCount = 162;

Vector3 QuakeNormal(int index);

// Our face normals, normalize((B - A) x (C - B)), point into the model for the games' corner
// order, so the entry that points out of the model is the one with the smallest dot product
// with the summed face normals. Ties keep the lower index.
int OutwardNormalIndex(const Vector3& inwardNormal);
// The same by the plain search over all 162 entries.
int OutwardNormalIndexPlain(const Vector3& inwardNormal);

// One normal index per vertex of a frame: the normalized sum of the face normals of every
// triangle the vertex is a corner of, mapped through OutwardNormalIndex.
void FrameNormalIndices(const TCompleteModel& model, const std::vector<ModelVertex>& positions,
                        std::vector<uint8_t>& indices);

} // namespace velmora
