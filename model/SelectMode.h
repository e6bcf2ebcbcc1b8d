#pragma once
// What a pick selects in the 3D editor; the views draw the selection of the same mode.

#include <cstdint>

namespace velmora {

// The numbers are stored in the select records of the undo lists.
enum class SelectMode : uint8_t { Vertices = 0, Faces = 1, Bones = 2 };

} // namespace velmora
