/*
 * Compares a model's counts plus planned additions with the fixed maxima and words the result.
 * ExceededLimit only reads the model, so it has to be called before the additions are made.
 */
#include "formats/ModelLimits.h"

namespace velmora {

std::string ModelLimitMessage(ModelLimit limit) {
    const char* what = "";
    switch (limit) {
    case ModelLimit::Vertices:
        what = "32767 vertices";
        break;
    case ModelLimit::SkinVertices:
        what = "32767 skin vertices";
        break;
    case ModelLimit::Triangles:
        what = "65535 triangles";
        break;
    case ModelLimit::Frames:
        what = "2048 frames";
        break;
    }
    return std::string("The model would have more than ") + what + "; nothing was changed.";
}

std::optional<ModelLimit> ExceededLimit(const TCompleteModel& model, int64_t addVerts,
                                        int64_t addSkinVerts, int64_t addTris, int64_t addFrames) {
    // Widened to 64 bits so the sum cannot wrap. Reaching a limit exactly is allowed, and when
    // several are passed the earliest check here decides which one is reported.
    if (int64_t(model.num_xyz) + addVerts > MaxVertices)
        return ModelLimit::Vertices;
    if (int64_t(model.num_st) + addSkinVerts > MaxSkinVertices)
        return ModelLimit::SkinVertices;
    if (int64_t(model.num_tris) + addTris > MaxTriangles)
        return ModelLimit::Triangles;
    if (int64_t(model.num_frames) + addFrames > MaxFrames)
        return ModelLimit::Frames;
    return std::nullopt;
}

} // namespace velmora
