/*
 * Gathers the application's model, view, skin and menu settings into the structures the renderer
 * takes, either to draw one camera picture or to export an animation.
 */
#include "ui/CameraPane.h"

#include "editor/Application.h"
#include "render/CameraAnimation.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/Surface.h"

namespace velmora {

int RenderCamera(TDIBitmap8& surface, Application& app, const ViewMenus& menus,
                 const ColourScheme& scheme, const ToolOverlay& overlay) {
    const RenderOptions options = GatherRenderOptions(menus, app.view);
    CameraScene scene;
    scene.referenceModel = app.document.referenceModel;
    scene.skinIndex = app.document.currentSkin;
    scene.overlay = overlay;
    // The scene only borrows the view and does not outlive this call.
    scene.view = &app.view;
    return RenderCameraPane(surface, app.Model(), options, scheme, scene, app.projected);
}

void ExportCameraAnimation(Application& app, const ViewMenus& menus, const ColourScheme& scheme,
                           const TDIBitmap8& cameraSurface, const std::string& fileName, int fps,
                           int width, int height, int from, int to) {
    CameraAnimationRequest request;
    request.baseName = fileName;
    request.from = from;
    request.to = to;
    request.framesPerSecond = fps;
    request.width = width;
    request.height = height;
    request.options = GatherRenderOptions(menus, app.view);
    request.referenceModel = app.document.referenceModel;
    request.skinIndex = app.document.currentSkin;
    app.platform.SetBusy(true);
    // Not a recursion: the different argument list picks the overload that does the export and
    // reports a failure in result.error.
    const CameraAnimationResult result = ExportCameraAnimation(
        app.Model(), app.document.currentFrame, request, cameraSurface.shadeTable, scheme);
    app.platform.SetBusy(false);
    // Shown only after the busy state is switched off; an empty error means there is nothing to
    // report.
    if (!result.error.empty()) app.platform.ShowError(result.error);
}

} // namespace velmora
