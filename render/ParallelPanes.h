#pragma once
// The panes rendered on the worker pool: the orthographic panes side by side, one thread each,
// and the camera pane in bands (RenderCameraPane with a pool). Each pane owns its surface, so
// the results are those of rendering the panes one after another.

#include <vector>

#include "render/CameraView.h"
#include "render/OrthoView.h"

namespace velmora {

class ColourScheme;
class TDIBitmap8;
class WorkerPool;

struct OrthoPaneTarget {
    ViewPane pane = ViewPane::XYView;
    TDIBitmap8* surface = nullptr; // skipped when null
};

// RenderOrthoPane for every target at once. The surfaces must be distinct.
void RenderOrthoPanes(const std::vector<OrthoPaneTarget>& targets, const TCompleteModel& model,
                      const ViewState& view, const OrthoOptions& options,
                      const ColourScheme& scheme, const ToolOverlay& overlay, WorkerPool& pool);

// One repaint's panes on the pool: the orthographic targets side by side, then the camera pane
// (when `camera` is not null) in bands, with `scene.overlay` for both. Returns the camera
// pane's time in hundredths of a second, 0 when it was not rendered.
int RenderPanes(const std::vector<OrthoPaneTarget>& ortho, TDIBitmap8* camera,
                const TCompleteModel& document, const ViewState& view,
                const OrthoOptions& orthoOptions, const RenderOptions& cameraOptions,
                const ColourScheme& scheme, const CameraScene& scene, ProjectedVertices& projected,
                WorkerPool& pool);

} // namespace velmora
