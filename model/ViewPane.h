#pragma once
// The four panes of the main window and the axes the transform tools drag along.

namespace velmora {

// The numbers are the panes' places in every per-pane array.
enum class ViewPane { XYView = 0, CameraView = 1, YZView = 2, XZView = 3 };
enum class AxisMode { Local = 0, View = 1, World = 2 };

} // namespace velmora
