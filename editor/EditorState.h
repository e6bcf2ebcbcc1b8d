#pragma once
// The main window's editing state: tool state machine, selection mode, drag
// anchors and the state of the controls the editing logic reads (tool buttons, restrict toggles,
// Effect Range, "O", pane layout). The application object holds it; the window mirrors it
// into its widgets.

#include <cstdint>
#include <string>

#include "model/SelectMode.h"
#include "model/VectorMath.h"

namespace velmora {

enum class ToolState {
    Idle,
    ClickSelect,
    ClickDeselect,
    BoxSelect,
    BoxDeselect,
    PanViews,
    MoveDrag,
    RotateDrag,
    ScaleDrag,
    CreateVertex,
    BuildFaceStart,
    BuildFaceSecond,
    BuildFaceThird,
    CreateBone,
    AssignBone,
    AssignVerts,
    ResizeViews,
};

// The latching tool buttons. The first eight share the tool-button memory (current and previous
// button); "Create Vertex" and "Build Face" latch on their own on the Create page.
enum class ToolButton {
    None,
    Select,
    Move,
    Rotate,
    Scale,
    PanViews,
    CreateBone,
    AssignBone,
    AssignVerts,
    CreateVertex,
    BuildFace,
};

// Pages of the side panel.
enum class SidePage { Create = 0, Modify = 1, Bones = 2, View = 3 };

// True when a tool state is a drag that shows red read-outs.
inline bool IsTransformDrag(ToolState s) {
    return s == ToolState::MoveDrag || s == ToolState::RotateDrag || s == ToolState::ScaleDrag;
}

// No pane is made narrower or lower than this by the divider crossing.
inline constexpr int MinPaneExtent = 16;

// Pixel rectangle of one pane in window client coordinates.
struct PaneRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The four panes' rectangles, derived from the client size and the split ratios.
struct PaneLayout {
    int left = 100; // views left edge L
    int w1 = 0, w2 = 0, h1 = 0, h2 = 0;
    int Width() const { return w1 + w2; }
    int Height() const { return h1 + h2; }
    PaneRect Rect(ViewPane pane) const;
    // The pane under a window point (strict tests: a divider falls to CameraView).
    ViewPane PaneAt(int x, int y) const;
};

struct EditorState {
    // Editing state (the main window's record).
    ToolState toolState = ToolState::Idle;
    SelectMode selectMode = SelectMode::Vertices;
    ViewPane dragView = ViewPane::XYView;
    ViewPane buildFaceView = ViewPane::XYView;
    Vector3 anchor;      // model point under the pointer at the press (pane pixels in CameraView)
    Vector3 release;     // model point at release / during a box drag
    Vector3 accumulator; // running total of the transform drag
    Vector3 idleCursor;  // model point under the pointer while idle
    int32_t lastPointerX = 0, lastPointerY = 0;
    AxisMode axisMode = AxisMode::View;
    float splitX = 0.5f, splitY = 0.5f;
    int32_t viewsLeft = 100;
    ToolButton currentTool = ToolButton::None;
    ToolButton previousTool = ToolButton::None;
    int16_t faceCorners[3] = {0, 0, 0};
    Vector3 measurement; // read-out values at the last F9

    // Client area, set by the window on every resize.
    int32_t clientWidth = 0, clientHeight = 0;
    int32_t bottomPanelHeight = 0;

    // Controls the logic reads. The window mirrors them into its widgets.
    SidePage page = SidePage::Modify;
    bool createVertexDown = false;
    bool buildFaceDown = false;
    bool restrictX = true, restrictY = true, restrictZ = true;
    bool objectMode = false;        // "O": picks grow to whole connected pieces
    bool syncSkinSelection = false; // "Sync S&kin Selection"
    bool effectFrame = false;       // Effect Range check box
    int32_t effectFrom = 0, effectTo = 0;
    bool closing = false; // tool buttons ignore clicks while the window closes
    bool playing = false; // "Animate" is down: the working vertices may hold a blend

    // The Move tool's axis matrix, built for the drag view at the press.
    Matrix3 axisMatrix = Matrix3::Identity();

    bool PanViewsDown() const { return currentTool == ToolButton::PanViews; }
    PaneLayout Layout() const;
    // Sets the split ratios so that the divider crossing lies at the window point, keeping every
    // pane at least MinPaneExtent pixels wide and high.
    void SetSplitAt(int x, int y);
};

} // namespace velmora
