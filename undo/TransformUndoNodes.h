#pragma once
// Records that undo a move, rotation or scaling of marked vertices over a range of frames by
// applying the opposite change. Capture inverts the parameters, so a record is its own redo.

#include <array>
#include <cstdint>
#include <vector>

#include "model/Model.h"
#include "undo/BaseUndoNode.h"

namespace velmora {

using Double3 = std::array<double, 3>;

// One byte per vertex: mode 0 marks selected visible vertices, mode 1 the corners of selected
// visible triangles (with skipHiddenCorners, only those corners that are visible themselves).
std::vector<uint8_t> MarkTransformVertices(const TCompleteModel& model, int mode,
                                           bool skipHiddenCorners);

// Shared part of the three parameter records: the marks and the frame range.
class FrameRangeUndoNode : public BaseUndoNode {
public:
    std::vector<uint8_t> marks;
    int32_t markCount = 0;
    int32_t fromFrame = 0, toFrame = 0;

protected:
    void InitRange(const std::string& recordName, TCompleteModel* model, int from, int to, int mode,
                   bool skipHiddenCorners);
    // The model still has the vertices and frames this record was made for.
    bool Fits() const;
    // Calls change on every marked vertex of every frame of the range.
    template <class Change> void ForEachMarked(Change change) {
        for (int f = fromFrame; f <= toFrame; ++f) {
            auto& verts = target->frameVerts[std::size_t(f)];
            for (int i = 0; i < markCount; ++i)
                if (marks[std::size_t(i)])
                    change(verts[std::size_t(i)]);
        }
    }
};

class MoveUndoNode : public FrameRangeUndoNode {
public:
    Double3 delta{0, 0, 0};

    void Init(const std::string& recordName, TCompleteModel* model, int from, int to,
              const Double3& offset, int mode);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return markCount + 60; }
};

// Three plane rotations about a pivot: x-y by angles[0], x-z by angles[1], z-y by angles[2].
// A captured record runs them in the reverse order, so that it really inverts the original.
class RotateUndoNode : public FrameRangeUndoNode {
public:
    Double3 angles{0, 0, 0};
    Double3 pivot{0, 0, 0};
    bool reversed = false;

    void Init(const std::string& recordName, TCompleteModel* model, int from, int to,
              const Double3& centre, const Double3& rotation, int mode);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return markCount + 84; }
};

class ScaleUndoNode : public FrameRangeUndoNode {
public:
    Double3 factors{1, 1, 1};
    Double3 pivot{0, 0, 0};

    void Init(const std::string& recordName, TCompleteModel* model, int from, int to,
              const Double3& centre, const Double3& scale, int mode);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return markCount + 84; }
};

// The rotation step shared by the record and the Rotate tool: one plane rotation of (u, v)
// about (pu, pv); u' = pu + (u - pu) cos a + (v - pv) sin a, v' = pv + (v - pv) cos a - (u - pu)
// sin a.
void RotatePlane(float& u, float& v, double pu, double pv, double cosA, double sinA);

} // namespace velmora
