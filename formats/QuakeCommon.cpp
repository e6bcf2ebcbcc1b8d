#include "formats/QuakeCommon.h"

#include <algorithm>

namespace velmora {

bool ConsistentForExport(const TCompleteModel& m) {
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
    bool first = true;
    min = max = Vector3{};
    for (int f = firstFrame; f <= lastFrame; ++f)
        for (const ModelVertex& v : m.frameVerts[std::size_t(f)]) {
            if (first) {
                min = max = v.Pos();
                first = false;
                continue;
            }
            min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
            max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
        }
}

QuantisationBox BoxOfBounds(const Vector3& min, const Vector3& max) {
    QuantisationBox box;
    for (int a = 0; a < 3; ++a) {
        box.scale[a] = (max[a] - min[a]) / 255.0f;
        if (box.scale[a] == 0)
            box.scale[a] = 1;
        box.origin[a] = min[a];
    }
    return box;
}

} // namespace velmora
