#pragma once
// The panes rendered on the worker pool: the orthographic panes side by side, one thread each,
// and the camera pane in bands (RenderCameraPane with a pool). Each pane owns its surface, so
// the results are those of rendering the panes one after another.

#include <vector>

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

} // namespace velmora
