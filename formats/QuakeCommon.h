#pragma once
// Rules both Quake model writers share.

#include <array>
#include <cstdint>
#include <vector>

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

// The box a frame's positions are encoded in as bytes: position = origin + scale * byte.
struct QuantisationBox {
    float scale[3] = {1, 1, 1};
    float origin[3] = {0, 0, 0};
};
// The box of the bounds given, as the writers make it: 255 steps from the minimum to the
// maximum, a flat axis given scale 1.
QuantisationBox BoxOfBounds(const Vector3& min, const Vector3& max);
// The byte a coordinate is written as: rounded to the nearest step, clamped to 0..255.
inline uint8_t QuantiseCoord(float p, float origin, float scale) {
    float q = (p - origin) / scale + 0.5f;
    // Written as selections, which compile without branches; NaN becomes 0.
    q = q > 0 ? q : 0.0f;
    q = q < 255 ? q : 255.0f;
    return uint8_t(q);
}
// Every position of a frame as bytes in the box, three a vertex (x, y, z), into `packed`
// (3 * positions.size() bytes). Returns the frame's bounding bytes as the MDL format stores
// them: the lowest x, y, z, 0, then the highest x, y, z, 0; all 0 for a frame without positions.
std::array<uint8_t, 8> QuantiseFrame(const std::vector<ModelVertex>& positions,
                                     const QuantisationBox& box, uint8_t* packed);
// Where the game draws a byte, rounded to float step by step as the game does it.
inline float DecodeCoord(uint8_t b, float origin, float scale) {
    const float scaled = scale * float(b);
    return origin + scaled;
}

} // namespace velmora
