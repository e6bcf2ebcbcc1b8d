#pragma once
// Rules both Quake model writers share.

#include <cstdint>

#include "model/Model.h"

namespace velmora {

// A skin coordinate as the writers store it: one that is not >= 0, or lies past the skin's
// size, becomes 0.
inline float CleanSkinCoord(float v, int32_t size) {
    return (!(v >= 0) || v > float(size)) ? 0.0f : v;
}
// The whole pixel a cleaned coordinate falls in (truncated toward zero).
inline int32_t SkinPixel(float v, int32_t size) {
    const float c = CleanSkinCoord(v, size);
    return c > 32767.0f ? 32767 : int32_t(c);
}

// The header counts, the array sizes and every index agree, so a writer can walk the arrays
// without checking each access.
bool ConsistentForExport(const TCompleteModel& model);

// Bounds of every position of the given frames; min and max start from the first position
// (0 when there is none).
void PositionBounds(const TCompleteModel& model, int firstFrame, int lastFrame, Vector3& min,
                    Vector3& max);

} // namespace velmora
