#pragma once
// The document of New and of start-up.

#include "model/Model.h"

namespace velmora {

// Sets up the empty document in place: one frame named "Frame 1", one blank skin of the given
// size, one zeroed skin vertex, no geometry, ident "IDPO" version 6, no bones.
void MakeEmptyDocument(TCompleteModel& doc, int skinWidth, int skinHeight);

} // namespace velmora
