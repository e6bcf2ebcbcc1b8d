#pragma once
// The kept fields of the Quake formats (model/KeptFields.h): taken from a file the reader has
// already checked, and the tests the writers make before they use one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Model.h"

namespace velmora {

namespace quake {
class FileWindow;
}

// Keep what the MD2 or MDL file in `data` holds beyond the model the reader made of it; the
// fingerprints are taken from `model`, which must be that reader's result.
// For an MD2, `frameBytes(f)` gives frame f's `framesize` bytes (the reader may read them from
// the file a few at a time), or null, and `glCommands` the file's num_glcmds GL command words
// when the reader has them all, or null. Without `positions` (a model read without its vertex
// positions) the frames keep neither normal indices nor position fingerprints.
void KeepMd2Fields(const uint8_t* glCommands,
                   const std::function<const uint8_t*(int frame)>& frameBytes,
                   TCompleteModel& model, bool positions = true);
// For an MDL whose frames are read through `frames`, `data` ends where they begin.
void KeepMdlFields(const uint8_t* data, std::size_t size, TCompleteModel& model,
                   bool positions = true, quake::FileWindow* frames = nullptr);

// Frame f's positions are the ones it was read with.
bool KeptFrameHolds(const TCompleteModel& model, int frame);
// ... and its normal indices still hold: the triangles join the same vertices too.
bool KeptNormalsHold(const TCompleteModel& model, int frame);
// KeptNormalsHold for every frame at once (one byte per frame), the triangles compared once.
std::vector<uint8_t> KeptNormalFrames(const TCompleteModel& model);
// Every frame's positions are as read.
bool KeptPositionsHold(const TCompleteModel& model);
// The three above at once, for a writer: each frame's positions fingerprinted once.
struct KeptFrameChecks {
    std::vector<uint8_t> positions; // KeptFrameHolds, one byte per frame
    std::vector<uint8_t> normals;   // KeptNormalFrames
    bool allPositions = false;      // KeptPositionsHold
};
KeptFrameChecks CheckKeptFrames(const TCompleteModel& model);
// The triangles and skin coordinates are as read (the GL commands and MDL skin tables).
bool KeptMappingHolds(const TCompleteModel& model);
// The same frames in the same order (each keeps its name or its positions).
bool KeptFrameOrderHolds(const TCompleteModel& model);
bool KeptSkinGroupsHold(const TCompleteModel& model);
bool KeptFrameGroupsHold(const TCompleteModel& model);

// The kept MDL fields and groups for people: flags, sync type, eye position, size, and each
// skin and frame entry with its intervals. Empty when the model was not read from an MDL file.
std::vector<std::string> KeptMdlLines(const TCompleteModel& model);
// The names of the flags set in an MDL flags field ("rotate", "rocket trail", ...).
std::string MdlFlagNames(int32_t flags);

} // namespace velmora
