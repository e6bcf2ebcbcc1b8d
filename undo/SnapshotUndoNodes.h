#pragma once
// Records that restore saved state by swapping: selection flags and whole-model snapshots.

#include <cstdint>
#include <memory>
#include <vector>

#include "undo/BaseUndoNode.h"

namespace velmora {

// The 3D editor's selection flags before a change: mode 0 vertices, mode 1 triangles.
class SelectUndoNode : public BaseUndoNode {
public:
    std::vector<uint8_t> flags;
    uint8_t mode = 0;
    int32_t flagCount = 0;

    void Init(const std::string& recordName, TCompleteModel* model, int selectMode,
              const uint8_t* before);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return 2 * flagCount + 32; }
};

// The whole model before an operation that changes counts or topology.
class CompleteUndoNode : public BaseUndoNode {
public:
    CompleteUndoNode();
    ~CompleteUndoNode() override;
    std::unique_ptr<TCompleteModel> savedModel;

    void Init(const std::string& recordName, TCompleteModel* model);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override;
};

} // namespace velmora
