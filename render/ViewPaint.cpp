#include "render/ViewPaint.h"

namespace velmora {

PaintResult PaintViews(ViewState& view, bool animating, const PaneSurfaces& surfaces,
                       const TCompleteModel& document, const ViewMenus& menus,
                       const ColourScheme& scheme, CameraScene scene,
                       ProjectedVertices& projected) {
    PaintResult result;
    const RenderOptions cameraOptions = GatherRenderOptions(menus, view);
    const OrthoOptions orthoOptions = OrthoOptionsFrom(menus);
    result.plan = FormPaint(view, animating);
    for (ViewPane pane : result.plan.renderOrder) {
        TDIBitmap8* surface = surfaces[std::size_t(PaneIndex(pane))];
        if (!surface) continue;
        if (pane == ViewPane::CameraView) {
            scene.view = &view;
            result.cameraTime =
                RenderCameraPane(*surface, document, cameraOptions, scheme, scene, projected);
        } else {
            RenderOrthoPane(*surface, pane, document, view, orthoOptions, scheme, scene.overlay);
        }
    }
    return result;
}

} // namespace velmora
