#include "undo/SnapshotUndoNodes.h"

#include <algorithm>
#include <limits>

#include "model/Model.h"

namespace velmora {

namespace {
int ElementCount(const TCompleteModel& m, int mode) {
    return mode == 0 ? m.num_xyz : (mode == 1 ? m.num_tris : 0);
}
} // namespace

void SelectUndoNode::Init(const std::string& recordName, TCompleteModel* model, int selectMode,
                          const uint8_t* before) {
    name = recordName;
    target = model;
    mode = uint8_t(selectMode);
    flagCount = std::max(ElementCount(*model, selectMode), 0);
    flags.assign(std::size_t(flagCount), 0);
    if (before)
        std::copy(before, before + flagCount, flags.begin());
}

bool SelectUndoNode::Apply() {
    if (!target || flags.empty() || (mode != 0 && mode != 1))
        return false;
    // A record made for other element counts belongs to another mesh.
    if (ElementCount(*target, mode) != flagCount)
        return false;
    if (mode == 0) {
        const auto n = std::min(std::size_t(flagCount), target->workVerts.size());
        for (std::size_t i = 0; i < n; ++i)
            target->workVerts[i].selected = flags[i];
    } else {
        const auto n = std::min(std::size_t(flagCount), target->tris.size());
        for (std::size_t i = 0; i < n; ++i)
            target->tris[i].selected = flags[i];
    }
    return true;
}

std::unique_ptr<BaseUndoNode> SelectUndoNode::Clone() const {
    return std::make_unique<SelectUndoNode>(*this);
}

void SelectUndoNode::Capture() {
    if (!target || (mode != 0 && mode != 1))
        return;
    const int n = std::max(ElementCount(*target, mode), 0);
    const std::size_t have = mode == 0 ? target->workVerts.size() : target->tris.size();
    if (have < std::size_t(n))
        return;
    flagCount = n;
    flags.assign(std::size_t(n), 0);
    if (n > 0)
        target->GetFlags(flags.data(), mode == 0 ? FlagKind::VertSelected : FlagKind::TriSelected);
}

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
    const int64_t bytes = (savedModel ? savedModel->MemorySize() : 0) + 20;
    return int(std::min<int64_t>(bytes, std::numeric_limits<int>::max()));
}

} // namespace velmora
