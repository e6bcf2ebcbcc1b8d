#pragma once
// Selecting what a game-check finding concerns: its triangles in Faces mode, else its vertices
// in Vertices mode, as one "Select" step, the rest of the selection cleared.

#include <cstdint>
#include <vector>

namespace velmora {

class Application;

// False (nothing changed) when the finding names no vertex and no triangle.
bool SelectFindingElements(Application& app, const std::vector<int32_t>& vertices,
                           const std::vector<int32_t>& triangles);

} // namespace velmora
