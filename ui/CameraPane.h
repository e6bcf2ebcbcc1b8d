#pragma once
// The window's link to the camera pane renderer and the camera animation export.

#include <string>

#include "render/OrthoView.h"

namespace velmora {

class Application;
class ColourScheme;
class TDIBitmap8;
struct ViewMenus;

// Renders the camera pane of the document (and the reference model) into the surface; the
// projected vertices go to the application object for picking. Returns the time taken in
// hundredths of a second.
int RenderCamera(TDIBitmap8& surface, Application& app, const ViewMenus& menus,
                  const ColourScheme& scheme, const ToolOverlay& overlay);
// Renders the animation range from..to at `fps` into numbered BMP files through the camera
// pane's camera and render options. A refused request is reported through the platform.
void ExportCameraAnimation(Application& app, const ViewMenus& menus, const ColourScheme& scheme,
                           const TDIBitmap8& cameraSurface, const std::string& fileName, int fps,
                           int width, int height, int from, int to);

} // namespace velmora
