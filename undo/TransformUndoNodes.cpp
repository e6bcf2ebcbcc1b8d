/*
 * Moves, rotates and scales marked vertices over a range of frames from stored parameters, without
 * saving coordinates. Init fixes the marks and parameters, Apply checks that they still fit the
 * model and then changes the vertices through ForEachMarked, and Capture turns the parameters into
 * their inverse without touching the model. Apply uses the parameters exactly as stored and does
 * not invert them itself.
 */
#include "undo/TransformUndoNodes.h"

#include <cmath>

#include "model/Model.h"

namespace velmora {

std::vector<uint8_t> MarkTransformVertices(const TCompleteModel& model, int mode,
                                           bool skipHiddenCorners) {
    std::vector<uint8_t> marks(std::size_t(std::max(model.num_xyz, 0)), 0);
    const auto& verts = model.workVerts;
    // Too few working vertices to read flags from: the result keeps its full length but marks
    // nothing.
    if (verts.size() < marks.size())
        return marks;
    if (mode == 0) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            marks[i] = (verts[i].selected && verts[i].visible) ? 1 : 0;
    } else if (mode == 1) {
        for (const ModelTriangle& t : model.tris) {
            if (!t.visible || !t.selected)
                continue;
            for (int16_t v : t.vert) {
                // Corner indices come from the model data, so one outside the marks is skipped
                // rather than written out of bounds.
                if (v < 0 || std::size_t(v) >= marks.size())
                    continue;
                if (skipHiddenCorners && !verts[std::size_t(v)].visible)
                    continue;
                // A corner shared by several selected triangles is still a single mark, so a later
                // change reaches it once per frame.
                marks[std::size_t(v)] = 1;
            }
        }
    }
    return marks;
}

// Both offsets are taken before u is overwritten, because v needs the old u. With the pivot at 0,
// cosA 0 and sinA 1, the point (1, 0) becomes (0, -1).
void RotatePlane(float& u, float& v, double pu, double pv, double cosA, double sinA) {
    const double du = double(u) - pu, dv = double(v) - pv;
    u = float(pu + du * cosA + dv * sinA);
    v = float(pv + dv * cosA - du * sinA);
}

void FrameRangeUndoNode::InitRange(const std::string& recordName, TCompleteModel* model, int from,
                                   int to, int mode, bool skipHiddenCorners) {
    name = recordName;
    target = model;
    fromFrame = from;
    toFrame = to;
    markCount = model->num_xyz;
    // The marks are taken now, so selecting other vertices later does not alter which ones this
    // record changes.
    marks = MarkTransformVertices(*model, mode, skipHiddenCorners);
}

// Must hold before ForEachMarked runs, since that loop indexes marks and frame vertices unchecked.
// A changed vertex count, an empty or out-of-range frame span, or a frame with too few vertices
// rejects the whole record before any vertex is touched.
bool FrameRangeUndoNode::Fits() const {
    if (!target || target->num_xyz != markCount || marks.size() != std::size_t(markCount))
        return false;
    if (fromFrame < 0 || toFrame < fromFrame || toFrame >= target->num_frames ||
        toFrame >= MaxFrames)
        return false;
    for (int f = fromFrame; f <= toFrame; ++f)
        if (target->frameVerts[std::size_t(f)].size() < std::size_t(markCount))
            return false;
    return true;
}

// --- Move

void MoveUndoNode::Init(const std::string& recordName, TCompleteModel* model, int from, int to,
                        const Double3& offset, int mode) {
    // Unlike rotation and scaling, a move in mode 1 also takes the hidden corners of selected
    // visible triangles.
    InitRange(recordName, model, from, to, mode, false);
    delta = offset;
}

bool MoveUndoNode::Apply() {
    if (!Fits())
        return false;
    ForEachMarked([this](ModelVertex& v) {
        v.x = float(double(v.x) + delta[0]);
        v.y = float(double(v.y) + delta[1]);
        v.z = float(double(v.z) + delta[2]);
    });
    return true;
}

std::unique_ptr<BaseUndoNode> MoveUndoNode::Clone() const {
    return std::make_unique<MoveUndoNode>(*this);
}

// Negation is its own inverse: a delta of (2, 0, -1) becomes (-2, 0, 1), and a second Capture
// brings it back.
void MoveUndoNode::Capture() {
    for (double& d : delta)
        d = -d;
}

// --- Rotate

void RotateUndoNode::Init(const std::string& recordName, TCompleteModel* model, int from, int to,
                          const Double3& centre, const Double3& rotation, int mode) {
    InitRange(recordName, model, from, to, mode, true);
    pivot = centre;
    angles = rotation;
    reversed = false;
}

bool RotateUndoNode::Apply() {
    if (!Fits())
        return false;
    const double ca = std::cos(angles[0]), sa = std::sin(angles[0]);
    const double cb = std::cos(angles[1]), sb = std::sin(angles[1]);
    const double cc = std::cos(angles[2]), sc = std::sin(angles[2]);
    const double px = pivot[0], py = pivot[1], pz = pivot[2];
    // Each plane rotation works on the result of the one before, so the order matters when more
    // than one angle is nonzero.
    ForEachMarked([&](ModelVertex& v) {
        if (!reversed) {
            RotatePlane(v.x, v.y, px, py, ca, sa);
            RotatePlane(v.x, v.z, px, pz, cb, sb);
            RotatePlane(v.z, v.y, pz, py, cc, sc);
        } else {
            RotatePlane(v.z, v.y, pz, py, cc, sc);
            RotatePlane(v.x, v.z, px, pz, cb, sb);
            RotatePlane(v.x, v.y, px, py, ca, sa);
        }
    });
    return true;
}

std::unique_ptr<BaseUndoNode> RotateUndoNode::Clone() const {
    return std::make_unique<RotateUndoNode>(*this);
}

void RotateUndoNode::Capture() {
    // The inverse of R3 R2 R1 is R1^-1 R2^-1 R3^-1: negate and run in the other order.
    for (double& a : angles)
        a = -a;
    reversed = !reversed;
}

// --- Scale

void ScaleUndoNode::Init(const std::string& recordName, TCompleteModel* model, int from, int to,
                         const Double3& centre, const Double3& scale, int mode) {
    InitRange(recordName, model, from, to, mode, true);
    pivot = centre;
    factors = scale;
}

bool ScaleUndoNode::Apply() {
    if (!Fits())
        return false;
    // Only the distance from the pivot is scaled: with pivot 10 and factor 2, 13 becomes 16, and
    // the inverse factor 0.5 takes 16 back to 13.
    ForEachMarked([this](ModelVertex& v) {
        v.x = float(pivot[0] + (double(v.x) - pivot[0]) * factors[0]);
        v.y = float(pivot[1] + (double(v.y) - pivot[1]) * factors[1]);
        v.z = float(pivot[2] + (double(v.z) - pivot[2]) * factors[2]);
    });
    return true;
}

std::unique_ptr<BaseUndoNode> ScaleUndoNode::Clone() const {
    return std::make_unique<ScaleUndoNode>(*this);
}

void ScaleUndoNode::Capture() {
    // A zero factor has no reciprocal, so a single one leaves all three factors unchanged.
    if (factors[0] != 0 && factors[1] != 0 && factors[2] != 0)
        for (double& f : factors)
            f = 1.0 / f;
}

} // namespace velmora
