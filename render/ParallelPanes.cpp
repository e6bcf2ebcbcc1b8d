/*
 * Spreads one repaint over a worker pool: each orthographic target is one job index, and after
 * that call the camera renderer gets the same pool.
 */
#include "render/ParallelPanes.h"

#include "platform/WorkerPool.h"

namespace velmora {

void RenderOrthoPanes(const std::vector<OrthoPaneTarget>& targets, const TCompleteModel& model,
                      const ViewState& view, const OrthoOptions& options,
                      const ColourScheme& scheme, const ToolOverlay& overlay, WorkerPool& pool) {
    // The job captures the arguments by reference, so it relies on Run not returning before every
    // index has finished.
    pool.Run(static_cast<int>(targets.size()), [&](int i) {
        const OrthoPaneTarget& t = targets[std::size_t(i)];
        // A null surface still takes an index: with three targets and the second null, job 1
        // simply draws nothing.
        if (t.surface)
            RenderOrthoPane(*t.surface, t.pane, model, view, options, scheme, overlay);
    });
}

int RenderPanes(const std::vector<OrthoPaneTarget>& ortho, TDIBitmap8* camera,
                const TCompleteModel& document, const ViewState& view,
                const OrthoOptions& orthoOptions, const RenderOptions& cameraOptions,
                const ColourScheme& scheme, const CameraScene& scene, ProjectedVertices& projected,
                WorkerPool& pool) {
    RenderOrthoPanes(ortho, document, view, orthoOptions, scheme, scene.overlay, pool);
    // The orthographic panes have already been handled here, so a null camera skips only the
    // camera pane.
    if (!camera)
        return 0;
    return RenderCameraPane(*camera, document, cameraOptions, scheme, scene, projected, pool);
}

} // namespace velmora
