/*
 * Puts saved state back instead of computing an inverse change. The selection record leaves saving
 * and restoring to its base class and supplies the access to vertex or triangle flags that its
 * mode calls for. The model record owns a separate copy of the whole model. Its Capture replaces
 * that copy with the target's present state, so it must run on a clone before Apply overwrites the
 * target.
 */
#include "undo/SnapshotUndoNodes.h"

#include <algorithm>
#include <limits>

#include "model/Model.h"

namespace velmora {

void SelectUndoNode::Init(const std::string& recordName, TCompleteModel* model, int selectMode,
                          const uint8_t* before) {
    InitFlags(recordName, model, selectMode, before);
}

bool SelectUndoNode::Apply() { return RestoreFlags(); }

std::unique_ptr<BaseUndoNode> SelectUndoNode::Clone() const {
    return std::make_unique<SelectUndoNode>(*this);
}

void SelectUndoNode::Capture() { CaptureFlags(nullptr); }

// A mode other than 0 or 1 counts no elements, although the accessors below treat every nonzero
// mode as triangles.
int SelectUndoNode::ElementCount(const TCompleteModel& m) const {
    return mode == 0 ? m.num_xyz : (mode == 1 ? m.num_tris : 0);
}

std::size_t SelectUndoNode::ElementsHeld(const TCompleteModel& m) const {
    return mode == 0 ? m.workVerts.size() : m.tris.size();
}

uint8_t& SelectUndoNode::Flag(TCompleteModel& m, std::size_t i) const {
    return mode == 0 ? m.workVerts[i].selected : m.tris[i].selected;
}

FlagKind SelectUndoNode::Kind() const {
    return mode == 0 ? FlagKind::VertSelected : FlagKind::TriSelected;
}

// Defined here because destroying the unique_ptr member needs the complete TCompleteModel type.
CompleteUndoNode::CompleteUndoNode() = default;
CompleteUndoNode::~CompleteUndoNode() = default;

void CompleteUndoNode::Init(const std::string& recordName, TCompleteModel* model) {
    name = recordName;
    target = model;
    savedModel = std::make_unique<TCompleteModel>();
    savedModel->CopyFrom(*model);
}

bool CompleteUndoNode::Apply() {
    if (!target || !savedModel)
        return false;
    target->CopyFrom(*savedModel);
    return true;
}

std::unique_ptr<BaseUndoNode> CompleteUndoNode::Clone() const {
    auto c = std::make_unique<CompleteUndoNode>();
    c->target = target;
    c->name = name;
    c->savedModel = std::make_unique<TCompleteModel>();
    if (savedModel)
        c->savedModel->CopyFrom(*savedModel);
    return c;
}

void CompleteUndoNode::Capture() {
    if (!target)
        return;
    if (!savedModel)
        savedModel = std::make_unique<TCompleteModel>();
    savedModel->CopyFrom(*target);
}

int CompleteUndoNode::Size() const {
    // The sum is made in 64 bits and capped, so a huge model cannot wrap to a negative size.
    const int64_t bytes = (savedModel ? savedModel->MemorySize() : 0) + 20;
    return int(std::min<int64_t>(bytes, std::numeric_limits<int>::max()));
}

} // namespace velmora
