#pragma once
// Where the game draws a model's vertices: the positions after the file's 8-bit encoding.

#include <vector>

#include "checks/GameCheck.h"
#include "formats/QuakeCommon.h"

namespace velmora {

// Frame f as the game draws it: MD2 encodes each frame in its own box, MDL the whole model in
// one box, both exactly as the writers do.
std::vector<ModelVertex> QuantisedFrame(const TCompleteModel& model, int frame, bool perFrameBox);
std::vector<ModelVertex> QuantisedFrame(const TCompleteModel& model, int frame,
                                        const QuantisationBox& box);
// The largest error and the frame's size, for every frame.
std::vector<FrameQuantisation> QuantiseFrames(const TCompleteModel& model, bool perFrameBox);

} // namespace velmora
