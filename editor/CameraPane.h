#pragma once
// What the main window's panes draw besides the document: the overlay of the current tool and
// the camera pane's scene; and the camera animation export through the camera pane's camera.

#include <string>

#include "render/CameraView.h"
#include "render/OrthoView.h"

namespace velmora {

class Application;
class ColourScheme;
class TDIBitmap8;
struct DocumentState;
struct EditorState;
struct ViewMenus;

// The overlay for the tool state: the selection box of a box drag, the vertex being placed,
// the edges of a face being built.
ToolOverlay ToolOverlayFor(const EditorState& editor);
// The camera pane's scene: the shown reference model, skin 0 and the tool's overlay.
CameraScene CameraSceneFor(const DocumentState& document, const EditorState& editor);
// The note the camera pane calls for, empty when none: a model with faces but no skins draws
// nothing in the textured modes, which would otherwise look like a fault.
std::string CameraPaneNote(const TCompleteModel& model, RenderMode mode);
// Renders the animation range from..to at `fps` into numbered BMP files through the camera
// pane's camera and render options. A refused request is reported through the platform.
void ExportCameraAnimation(Application& app, const ViewMenus& menus, const ColourScheme& scheme,
                           const TDIBitmap8& cameraSurface, const std::string& fileName, int fps,
                           int width, int height, int from, int to);

} // namespace velmora
