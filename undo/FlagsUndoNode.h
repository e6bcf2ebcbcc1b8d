#pragma once
// The shared part of the selection records: one flag byte per element of a mode (mode 0 or 1),
// restored by Apply and saved afresh by Capture. The kinds differ only in the elements and the
// flag byte they keep.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "undo/BaseUndoNode.h"

namespace velmora {

enum class FlagKind;

class FlagsUndoNode : public BaseUndoNode {
public:
    std::vector<uint8_t> flags;
    uint8_t mode = 0;
    int32_t flagCount = 0;

protected:
    FlagsUndoNode() = default;
    FlagsUndoNode(const FlagsUndoNode&) = default;

    // The element count of the mode as the model's header gives it (0 for another mode).
    virtual int ElementCount(const TCompleteModel& model) const = 0;
    // How many elements of the mode the model's arrays hold.
    virtual std::size_t ElementsHeld(const TCompleteModel& model) const = 0;
    virtual uint8_t& Flag(TCompleteModel& model, std::size_t element) const = 0;
    virtual FlagKind Kind() const = 0;

    // Sets name, target and mode and keeps flagCount flags from `saved` (zeros when null).
    void InitFlags(const std::string& recordName, TCompleteModel* model, int selectMode,
                   const uint8_t* saved);
    // Writes the flags back; false for another mode or a model of other element counts.
    bool RestoreFlags();
    // Saves the target's current flags; `previous`, when given, receives the flags they
    // replace. False (and nothing changed) when the target cannot be read.
    bool CaptureFlags(std::vector<uint8_t>* previous);
    bool ModeKept() const { return mode == 0 || mode == 1; }
};

} // namespace velmora
