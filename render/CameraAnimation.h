#pragma once
// "Save Camera Animation...": renders the animation range through the camera pane's camera and
// render options into an off-screen surface and writes one numbered image per position.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/Model.h"
#include "render/CameraView.h"
#include "render/Palette.h"

namespace velmora {

class ColourScheme;
class TDIBitmap8;

inline constexpr int MaxAnimationImageSize = 2000;

struct CameraAnimationRequest {
    std::filesystem::path baseName; // "run.bmp" gives run0001.bmp, run0002.bmp, ...
    int from = 0;                   // the main window's animation range
    int to = 0;
    int framesPerSecond = 10; // the model runs at 10 frames per second
    int width = 400;
    int height = 300;
    RenderOptions options;                          // the camera pane's, camera included
    int skinIndex = 0;                              // the skin chosen in the skin editor
    const TCompleteModel* referenceModel = nullptr; // posed with the document when shown
    // The colours the images are written with: those of the shade table's palette (the camera
    // pane's, which shows the current skin through its own palette). The global palette when
    // unset.
    const Palette* palette = nullptr;
    // Writes one image; WriteBMP unless the caller wants another format.
    std::function<bool(const TDIBitmap8&, const std::filesystem::path&)> writer;
};

struct CameraAnimationResult {
    // Set when the request was refused; nothing was written then.
    std::string error;
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> skipped; // could not be written
};

// The name of image `number` (1, 2, ...): the number with at least four digits between the
// base name's stem and its extension (".BMP" when it has none).
std::filesystem::path AnimationImageName(const std::filesystem::path& baseName, int number);

// Renders positions from, from + step, ... up to `to` (step = 10 / frames per second), each
// computed as from + k x step. The document's working vertices are stored into `currentFrame`
// first; the rendering runs on a copy, so the document and the reference model keep their
// poses. Refuses frames per second below 1 and sizes outside 1..2000 with a message; an empty
// base name writes nothing.
CameraAnimationResult ExportCameraAnimation(TCompleteModel& document, int currentFrame,
                                            const CameraAnimationRequest& request,
                                            const ShadeTable& shadeTable,
                                            const ColourScheme& scheme);

} // namespace velmora
