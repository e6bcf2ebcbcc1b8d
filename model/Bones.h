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

} // namespace velmora
