/*
 * Copies selection bytes between an undo record and its model, leaving the choice of element and
 * byte to the derived record's virtual functions. InitFlags fills the record, RestoreFlags writes
 * it to the model and CaptureFlags reloads it from there.
 */
#include "undo/FlagsUndoNode.h"

#include <algorithm>

#include "model/Model.h"

namespace velmora {

void FlagsUndoNode::InitFlags(const std::string& recordName, TCompleteModel* model, int selectMode,
                              const uint8_t* saved) {
    name = recordName;
    target = model;
    // Must be set before the count is taken, since an ElementCount override may read it.
    mode = uint8_t(selectMode);
    flagCount = std::max(ElementCount(*model), 0);
    flags.assign(std::size_t(flagCount), 0);
    if (saved)
        std::copy(saved, saved + flagCount, flags.begin());
}

bool FlagsUndoNode::RestoreFlags() {
    if (!target || flags.empty() || !ModeKept())
        return false;
    // A record made for other element counts belongs to another mesh.
    if (ElementCount(*target) != flagCount)
        return false;
    // The header count can exceed what the arrays hold; the smaller number keeps the writes inside
    // them.
    const auto n = std::min(std::size_t(flagCount), ElementsHeld(*target));
    for (std::size_t i = 0; i < n; ++i)
        Flag(*target, i) = flags[i];
    return true;
}

bool FlagsUndoNode::CaptureFlags(std::vector<uint8_t>* previous) {
    if (!target || !ModeKept())
        return false;
    const int n = std::max(ElementCount(*target), 0);
    if (ElementsHeld(*target) < std::size_t(n))
        return false;
    if (previous)
        *previous = flags;
    flagCount = n;
    flags.assign(std::size_t(n), 0);
    if (n > 0)
        target->GetFlags(flags.data(), Kind());
    return true;
}

} // namespace velmora
