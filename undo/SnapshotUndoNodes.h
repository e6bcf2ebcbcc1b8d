#pragma once
// Records that restore saved state by swapping: selection flags and whole-model snapshots.

#include <cstdint>
#include <memory>
#include <vector>

#include "undo/BaseUndoNode.h"
#include "undo/FlagsUndoNode.h"

namespace velmora {

// The 3D editor's selection flags before a change: mode 0 vertices, mode 1 triangles.
class SelectUndoNode : public FlagsUndoNode {
public:
    void Init(const std::string& recordName, TCompleteModel* model, int selectMode,
              const uint8_t* before);
    bool Apply() override;
    std::unique_ptr<BaseUndoNode> Clone() const override;
    void Capture() override;
    int Size() const override { return 2 * flagCount + 32; }

protected:
    int ElementCount(const TCompleteModel& model) const override;
    std::size_t ElementsHeld(const TCompleteModel& model) const override;
    uint8_t& Flag(TCompleteModel& model, std::size_t element) const override;
    FlagKind Kind() const override;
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
