#pragma once
// The document's bone hierarchy. No file format stores bones, so the list is normally empty;
// the posing operations live with the editor.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Records.h"

namespace velmora {

struct TBone {
    TBone* parent = nullptr;
    std::vector<std::unique_ptr<TBone>> children;
    uint8_t selected = 0;
    Vector3 position;
    Vector3 basePosition;
    std::array<std::vector<float>, 3> rotation; // per frame, radians; empty means all 0
    std::array<std::vector<float>, 3> scale;    // per frame; empty means all 1
};

class TBoneList {
public:
    std::vector<std::unique_ptr<TBone>> roots;

    bool Empty() const { return roots.empty(); }
    void Clear() { roots.clear(); }
};

// Positions back to their base.
void ResetBones(TBoneList& list);
// Resets, then rotates and scales every bone's descendants about it by its angles and factors of
// frame f, roots first, down the tree. Runs with every normals update of a model.
void PoseBones(TBoneList& list, int frame);

} // namespace velmora
