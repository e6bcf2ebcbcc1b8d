#pragma once
// Frame management on the model alone: add, delete, move ranges, and the vertex clipboard's
// paste. The commands around them (questions, the current frame, notifications) are in
// FrameCommands.h.

#include <cstdint>
#include <string_view>

#include "model/Model.h"

namespace velmora {

enum class SelectMode : uint8_t;

// Inserts a copy of `source`'s stored vertices and frame record at index `at` (0 ...
// num_frames), named `name`. Returns the index the frame that was at `current` now has.
int InsertFrame(TCompleteModel& model, int source, int at, std::string_view name, int current);

// Removes frames from ... to (inclusive, valid, not every frame).
void RemoveFrames(TCompleteModel& model, int from, int to);

// Moves frames first ... last so that they start at position `target` of the result. False
// (nothing changed) for a range outside the model; the target is clamped so the block fits.
bool MoveFrames(TCompleteModel& model, int first, int last, int target);
// The order MoveFrames gives: result position -> old frame index.
std::vector<int> MovedFrameOrder(int frameCount, int first, int last, int target);

// Typed frame names: printable ASCII only, at most 15 characters.
std::string CleanFrameName(std::string_view typed);

enum class PasteKind { Replace, Append };
// Pastes the clipboard model `clip` (filled in `clipMode`) into `doc`: Replace moves vertices
// towards the clipboard's positions by blend (0 ... 1) in the working array; Append adds the
// marked vertices and the triangles among them. Indices are used only where both models have
// them. Bones-mode clipboards paste nothing.
void PasteClipboard(TCompleteModel& doc, const TCompleteModel& clip, SelectMode clipMode,
                    PasteKind kind, double blend, int currentFrame);
// What an Append paste would add.
struct PasteGrowth {
    int64_t vertices = 0, skinVertices = 0, triangles = 0;
};
PasteGrowth AppendGrowth(const TCompleteModel& doc, const TCompleteModel& clip,
                         SelectMode clipMode);
// Moves the marked vertices' stored positions towards the clipboard's working positions in
// frames from ... to (clamped).
void PasteToRange(TCompleteModel& doc, const TCompleteModel& clip, SelectMode clipMode,
                  double blend, int from, int to);

} // namespace velmora
