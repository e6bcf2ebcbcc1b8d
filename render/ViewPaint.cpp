/*
 * Runs one repaint in a fixed order: options are gathered, FormPaint decides the plan, and the
 * planned surfaces are split into orthographic targets and the camera before all are rendered
 * together. The plan goes back to the caller as FormPaint made it, so a pane skipped for lack of a
 * surface is not taken out of it.
 */
#include "render/ViewPaint.h"

#include "platform/WorkerPool.h"
#include "render/ParallelPanes.h"

namespace velmora {

PaintResult PaintViews(ViewState& view, bool animating, const PaneSurfaces& surfaces,
                       const TCompleteModel& document, const ViewMenus& menus,
                       const ColourScheme& scheme, CameraScene scene,
                       ProjectedVertices& projected) {
    PaintResult result;
    const RenderOptions cameraOptions = GatherRenderOptions(menus, view);
    const OrthoOptions orthoOptions = OrthoOptionsFrom(menus);
    result.plan = FormPaint(view, animating);
    // The orthographic panes side by side and the camera pane in bands, on the shared pool.
    std::vector<OrthoPaneTarget> ortho;
    TDIBitmap8* camera = nullptr;
    for (ViewPane pane : result.plan.renderOrder) {
        TDIBitmap8* surface = surfaces[std::size_t(PaneIndex(pane))];
        if (!surface)
            continue;
        if (pane == ViewPane::CameraView)
            camera = surface;
        else
            ortho.push_back({pane, surface});
    }
    // The scene was passed by value, so only this local copy is pointed at the view.
    scene.view = &view;
    result.cameraTime = RenderPanes(ortho, camera, document, view, orthoOptions, cameraOptions,
                                    scheme, scene, projected, SharedWorkerPool());
    return result;
}

} // namespace velmora
