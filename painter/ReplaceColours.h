#pragma once
// "Replace Color Range": every pixel of the current skin whose index lies between the fore and
// back colours is blended toward one replacement colour, in one undoable step.

#include <cstdint>

#include "painter/PaintColours.h"

namespace velmora {

class TCompleteModel;
class UndoList;

struct ColourReplacement {
    int fore = 0, back = 0; // the range, inclusive; empty when fore > back
    int replacement = -1;   // index into the global palette; none chosen means 255
    PaintEffect effect = PaintEffect::Color;
    int opacity = 100; // 0..100
};

// Blends the range through `globalPalette` (the old colours) into the painter's palette and
// paint table, and adds a "Colour Replace" record to `undo` (also for an empty range). Returns
// false, changing and recording nothing, when the model has no such skin.
bool ReplaceColourRange(TCompleteModel& model, int skinIndex, const ColourReplacement& request,
                        const Palette& globalPalette, const PaintColours& colours, UndoList& undo);

} // namespace velmora
