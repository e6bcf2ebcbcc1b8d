/*
 * Passes each vertex position through the encode and decode steps of the model formats and
 * measures how far it moves. QuantiseFrames chooses the box, one per frame or one for the whole
 * model, takes the rounded copy from QuantisedFrame and compares it with the stored frame vertex
 * by vertex. The model is only read; the results are new vectors.
 */
#include "checks/Quantisation.h"

#include <algorithm>
#include <cmath>

#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/QuakeCommon.h"

namespace velmora {

std::vector<ModelVertex> QuantisedFrame(const TCompleteModel& m, int f, bool perFrameBox) {
    return QuantisedFrame(m, f, perFrameBox ? Md2FrameBox(m, f) : MdlModelBox(m));
}

std::vector<ModelVertex> QuantisedFrame(const TCompleteModel& m, int f,
                                        const QuantisationBox& box) {
    // Works on a copy, so the fields of a vertex other than its position come through unchanged.
    std::vector<ModelVertex> out = m.frameVerts[std::size_t(f)];
    for (ModelVertex& v : out) {
        Vector3 p = v.Pos();
        for (int a = 0; a < 3; ++a)
            p[a] = DecodeCoord(QuantiseCoord(p[a], box.origin[a], box.scale[a]), box.origin[a],
                               box.scale[a]);
        v.SetPos(p);
    }
    return out;
}

std::vector<FrameQuantisation> QuantiseFrames(const TCompleteModel& m, bool perFrameBox) {
    std::vector<FrameQuantisation> out;
    // A negative count would turn into a huge size_t here, so it is raised to 0; the loop below
    // then runs no rounds.
    out.reserve(std::size_t(std::max(m.num_frames, 0)));
    // MDL's one box is found once: it spans every frame.
    const QuantisationBox modelBox = perFrameBox ? QuantisationBox{} : MdlModelBox(m);
    for (int f = 0; f < m.num_frames; ++f) {
        const auto& p = m.frameVerts[std::size_t(f)];
        const std::vector<ModelVertex> drawn =
            QuantisedFrame(m, f, perFrameBox ? Md2FrameBox(m, f) : modelBox);
        FrameQuantisation q;
        q.frame = f;
        for (std::size_t i = 0; i < p.size(); ++i) {
            double d2 = 0;
            for (int a = 0; a < 3; ++a) {
                const double d = double(p[i].Pos()[a]) - double(drawn[i].Pos()[a]);
                d2 += d * d;
            }
            // Keeps the worst straight-line distance, not the worst axis: offsets of 0.3, 0.4 and
            // 0 count as 0.5.
            q.error = std::max(q.error, std::sqrt(d2));
        }
        Vector3 min, max;
        PositionBounds(m, f, f, min, max);
        const double dx = double(max.x) - min.x, dy = double(max.y) - min.y,
                     dz = double(max.z) - min.z;
        q.size = std::sqrt(dx * dx + dy * dy + dz * dz);
        out.push_back(q);
    }
    return out;
}

} // namespace velmora
