#pragma once
// The skin editor's own record: view zoom, pointer state machine, drag anchors and totals, the
// draw options and the surface the skin and its overlay are drawn into. The current skin is
// DocumentState::currentSkin (formats/), read also by the camera pane and the skin painter.

#include <array>
#include <cstdint>
#include <string>

#include "editor/EditorState.h"
#include "render/Surface.h"

namespace velmora {

enum class SkinLineMode : uint8_t { DontDraw, Normal };
enum class SkinVertexMarks : uint8_t { None, Dots, Ticks };
enum class SkinTool : uint8_t { Select, Move, Rotate, Scale };

inline constexpr float SkinZoomMin = 1.0f / 16.0f;
inline constexpr float SkinZoomMax = 64.0f;

struct SkinPoint {
    float s = 0, t = 0;
};

// Palette indices of the overlay, matched against the shown skin's palette at every reload.
struct SkinOverlayColours {
    int wireframe = 0, selectedWireframe = 0, vertex = 0, selectedVertex = 0, selectBox = 0;
};

struct SkinEditorState {
    float zoom = 1.0f;
    float previousZoom = 0; // zoom before the last step; cleared by every redraw
    ToolState toolState = ToolState::Idle;
    SelectMode selectMode = SelectMode::Vertices;
    SkinPoint anchor, current, previous, release;
    float rotationTotal = 0;
    std::array<double, 2> totals{0, 0}; // moved offset or scale factors of the current drag
    SkinTool currentTool = SkinTool::Select;
    SkinTool previousTool = SkinTool::Move;
    bool restrictX = true, restrictY = true; // "X" and "Y" toggles
    SkinLineMode lines = SkinLineMode::Normal;
    SkinVertexMarks vertexMarks = SkinVertexMarks::Ticks;
    SkinOverlayColours colours;
    TDIBitmap8 surface;
    // Start folder of the image import and exports; empty: the base path.
    std::string lastImageFolder;
};

} // namespace velmora
