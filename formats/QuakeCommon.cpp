/*
 * Checks a model's counts and indices before export, and turns float positions into bytes.
 * PositionBounds finds the extent of a range of frames, BoxOfBounds makes an origin and scale per
 * axis from such an extent, and QuantiseFrame packs one frame's vertices with a box. Nothing is
 * kept between calls, so the caller must store the same box with the bytes for them to decode
 * correctly.
 */
#include "formats/QuakeCommon.h"

#include <algorithm>

namespace velmora {

bool ConsistentForExport(const TCompleteModel& m) {
    // Negative counts are turned away first, since the casts to std::size_t below would make them
    // huge.
    if (m.num_skins < 0 || m.num_skins > MaxSkins || m.num_frames < 0 || m.num_frames > MaxFrames ||
        m.num_xyz < 0 || m.num_xyz > MaxVertices || m.num_st < 0 || m.num_st > MaxSkinVertices ||
        m.num_tris < 0 || m.num_tris > MaxTriangles || m.skinwidth < 0 || m.skinheight < 0 ||
        m.skinwidth > MaxSkinSize || m.skinheight > MaxSkinSize)
        return false;
    if (m.tris.size() != std::size_t(m.num_tris) || m.skinVerts.size() != std::size_t(m.num_st) ||
        m.frames.size() < std::size_t(m.num_frames))
        return false;
    for (int f = 0; f < m.num_frames; ++f)
        if (m.frameVerts[std::size_t(f)].size() != std::size_t(m.num_xyz))
            return false;
    for (const ModelTriangle& t : m.tris)
        for (int k = 0; k < 3; ++k)
            if (t.vert[k] < 0 || t.vert[k] >= m.num_xyz || t.st[k] < 0 || t.st[k] >= m.num_st)
                return false;
    return true;
}

void PositionBounds(const TCompleteModel& m, int firstFrame, int lastFrame, Vector3& min,
                    Vector3& max) {
    min = max = Vector3{};
    // `lastFrame` is inclusive. Leading frames without vertices are passed over so that the bounds
    // start from a real position, not from the zeros set above.
    int f = firstFrame;
    while (f <= lastFrame && m.frameVerts[std::size_t(f)].empty())
        ++f;
    if (f > lastFrame)
        return;
    // In locals, as std::min and std::max take them: the first position, then each in turn.
    const Vector3 start = m.frameVerts[std::size_t(f)].front().Pos();
    float x0 = start.x, y0 = start.y, z0 = start.z, x1 = start.x, y1 = start.y, z1 = start.z;
    for (; f <= lastFrame; ++f)
        for (const ModelVertex& v : m.frameVerts[std::size_t(f)]) {
            // The running value is the first argument, so a NaN in a later vertex compares false
            // and leaves it as it was.
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), z0 = std::min(z0, v.z);
            x1 = std::max(x1, v.x), y1 = std::max(y1, v.y), z1 = std::max(z1, v.z);
        }
    min = {x0, y0, z0};
    max = {x1, y1, z1};
}

namespace {

void QuantiseAxis(const float* in, std::size_t n, float origin, float scale, uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i)
        out[i] = QuantiseCoord(in[i], origin, scale);
}

void ExtendBounds(const uint8_t* in, std::size_t n, uint8_t& lo, uint8_t& hi) {
    // Worked on in locals: `lo` and `hi` are byte references that might alias `in`, which would
    // force a store and reload at each step.
    uint8_t low = lo, high = hi;
    for (std::size_t i = 0; i < n; ++i) {
        low = in[i] < low ? in[i] : low;
        high = in[i] > high ? in[i] : high;
    }
    lo = low;
    hi = high;
}

} // namespace

std::array<uint8_t, 8> QuantiseFrame(const std::vector<ModelVertex>& positions,
                                     const QuantisationBox& box, uint8_t* packed) {
    // A block of vertices at a time, each axis in its own small array, so that the divisions
    // and clamps run several lanes wide; the arithmetic is QuantiseCoord's, value for value.
    constexpr std::size_t Block = 256;
    float axis[3][Block];
    uint8_t bytes[3][Block];
    // Started at the opposite extremes, so the first byte on an axis sets both.
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    const std::size_t count = positions.size();
    const ModelVertex* v = positions.data();
    for (std::size_t start = 0; start < count; start += Block) {
        const std::size_t n = std::min(Block, count - start);
        for (std::size_t i = 0; i < n; ++i) {
            axis[0][i] = v[start + i].x;
            axis[1][i] = v[start + i].y;
            axis[2][i] = v[start + i].z;
        }
        for (int a = 0; a < 3; ++a) {
            QuantiseAxis(axis[a], n, box.origin[a], box.scale[a], bytes[a]);
            ExtendBounds(bytes[a], n, lo[a], hi[a]);
        }
        uint8_t* out = packed + 3 * start;
        for (std::size_t i = 0; i < n; ++i, out += 3) {
            out[0] = bytes[0][i];
            out[1] = bytes[1][i];
            out[2] = bytes[2][i];
        }
    }
    // With no vertices the lows would still be 255, above the highs.
    if (count == 0)
        lo[0] = lo[1] = lo[2] = 0;
    return {lo[0], lo[1], lo[2], 0, hi[0], hi[1], hi[2], 0};
}

QuantisationBox BoxOfBounds(const Vector3& min, const Vector3& max) {
    QuantisationBox box;
    for (int a = 0; a < 3; ++a) {
        box.scale[a] = (max[a] - min[a]) / 255.0f;
        // A flat axis would otherwise divide by zero in QuantiseCoord. With scale 1 its coordinate
        // gives 0 + 0.5, stored as byte 0, which decodes to the minimum exactly. An axis from -10
        // to 41 gets 51 / 255 = 0.2.
        if (box.scale[a] == 0)
            box.scale[a] = 1;
        box.origin[a] = min[a];
    }
    return box;
}

} // namespace velmora
