/*
 * Turns editor and document state into the descriptions the renderer draws from, and into the
 * request for an animation export. The overlay is built first and becomes part of the camera
 * scene; the export gathers its own render options and reports failure through the platform.
 */
#include "editor/CameraPane.h"

#include "editor/Application.h"
#include "render/CameraAnimation.h"
#include "render/ColourScheme.h"
#include "render/Surface.h"

namespace velmora {

// Anchor, release and corners are copied in every state; `kind` tells which of them matter. States
// without an overlay keep the default kind, and the pane is set only for box drags and the later
// Build Face steps.
ToolOverlay ToolOverlayFor(const EditorState& ed) {
    ToolOverlay overlay;
    switch (ed.toolState) {
    case ToolState::BoxSelect:
    case ToolState::BoxDeselect:
        overlay.kind = OverlayKind::SelectBox;
        overlay.pane = ed.dragView;
        break;
    case ToolState::CreateVertex:
        overlay.kind = OverlayKind::CreateVertex;
        break;
    case ToolState::BuildFaceSecond:
        overlay.kind = OverlayKind::BuildFaceSecond;
        overlay.pane = ed.buildFaceView;
        break;
    case ToolState::BuildFaceThird:
        overlay.kind = OverlayKind::BuildFaceThird;
        overlay.pane = ed.buildFaceView;
        break;
    default:
        break;
    }
    overlay.anchor = ed.anchor;
    overlay.release = ed.release;
    for (int i = 0; i < 3; ++i)
        overlay.corners[i] = ed.faceCorners[i];
    return overlay;
}

CameraScene CameraSceneFor(const DocumentState& document, const EditorState& editor) {
    CameraScene scene;
    scene.referenceModel = document.referenceModel;
    scene.skinIndex = document.currentSkin;
    scene.overlay = ToolOverlayFor(editor);
    return scene;
}

// A model without triangles or vertices gets no note, since it has no faces to draw in any mode.
std::string CameraPaneNote(const TCompleteModel& model, RenderMode mode) {
    const bool textured = mode == RenderMode::Textured || mode == RenderMode::TexturedGouraud;
    if (textured && model.num_skins <= 0 && model.num_tris > 0 && model.num_xyz > 0)
        return "The model has no skins: textured modes draw no faces.";
    return {};
}

// The call inside goes to the renderer's overload, chosen by its model argument. The request only
// points at the surface's palette, so the surface must stay alive until that call returns.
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
    // The files must show the colours the pane shows: its colour table with its shade table.
    request.palette = &cameraSurface.rgbPalette;
    app.platform.SetBusy(true);
    const CameraAnimationResult result = ExportCameraAnimation(
        app.Model(), app.document.currentFrame, request, cameraSurface.shadeTable, scheme);
    // Busy ends before the error is shown, so the message does not appear in the busy state.
    app.platform.SetBusy(false);
    if (!result.error.empty())
        app.platform.ShowError(result.error);
}

} // namespace velmora
