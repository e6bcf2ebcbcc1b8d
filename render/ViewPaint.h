#pragma once
// The main window's repaint of its four panes, without the window: decide from the redraw
// flags which panes to render, render them, and say which ones the window must blit.

#include <array>

#include "render/CameraView.h"
#include "render/OrthoView.h"

namespace velmora {

class ColourScheme;
class TDIBitmap8;

// Indexed by ViewPane; each surface already has its pane's size.
using PaneSurfaces = std::array<TDIBitmap8*, 4>;

struct PaintResult {
    PaintPlan plan;     // plan.blit: the panes to blit at their window positions
    int cameraTime = 0; // hundredths of a second the camera pane took (debug read-out)
};

// FormPaint: gathers the camera options from the menus, renders the flagged orthographic panes
// (unless playback runs: its timer renders them) and the camera pane, and sets all redraw
// flags again. `scene.view` is pointed at `view` for the rendering flag. A null surface is
// skipped.
PaintResult PaintViews(ViewState& view, bool animating, const PaneSurfaces& surfaces,
                       const TCompleteModel& document, const ViewMenus& menus,
                       const ColourScheme& scheme, CameraScene scene, ProjectedVertices& projected);

} // namespace velmora
