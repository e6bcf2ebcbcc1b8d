#pragma once
// The 162-entry vertex normal table of the Quake model formats, and the per-frame normal index
// choice shared by the MD2 and MDL writers.

#include <cstdint>
#include <vector>

#include "model/Model.h"

namespace velmora {

class WorkerPool;

inline constexpr int QuakeNormalCount = 162;

Vector3 QuakeNormal(int index);

// Our face normals, normalize((B - A) x (C - B)), point into the model for the games' corner
// order, so the entry that points out of the model is the one with the smallest dot product
// with the summed face normals. Ties keep the lower index.
int OutwardNormalIndex(const Vector3& inwardNormal);

// One normal index per vertex of a frame: the normalized sum of the face normals of every
// triangle the vertex is a corner of, mapped through OutwardNormalIndex.
void FrameNormalIndices(const TCompleteModel& model, const std::vector<ModelVertex>& positions,
                        std::vector<uint8_t>& indices);

// FrameNormalIndices of every frame, the frames shared out over the pool (the program's own
// pool when none is given). One vector per frame.
// Frames marked in `skip` (one byte per frame, when given) are left empty.
std::vector<std::vector<uint8_t>> ModelNormalIndices(const TCompleteModel& model, WorkerPool& pool,
                                                     const std::vector<uint8_t>* skip = nullptr);
std::vector<std::vector<uint8_t>> ModelNormalIndices(const TCompleteModel& model,
                                                     const std::vector<uint8_t>* skip = nullptr);

} // namespace velmora
