#pragma once
// The three orthographic panes: the mapping between pane pixels and model coordinates, the
// drawing of one pane, "Fit All" / "Fit Selected", and the repaint plan of the four panes.

#include <array>
#include <cstdint>
#include <vector>

#include "model/Model.h"
#include "render/Raster.h"
#include "render/ViewState.h"

namespace velmora {

class ColourScheme;
class TDIBitmap8;

// Pane coordinates are kept within +-PaneCoordLimit, so a far-away or non-finite model point
// never reaches an integer conversion or a rasterizer as a huge value.
inline constexpr double PaneCoordLimit = 16777216.0;

// Model point -> pane-local pixel ((0, 0) top-left), truncated toward zero. CameraView has no
// such mapping and gives the pane centre.
ScreenPoint WorldToPane(ViewPane pane, const Vector3& p, const ViewState& view, int width,
                        int height);
// Pane-local pixel -> model point: the two coordinates the pane shows; the third (the pane's
// depth axis) is taken from `keep`. CameraView returns `keep`.
Vector3 PaneToWorld(ViewPane pane, int px, int py, const Vector3& keep, const ViewState& view,
                    int width, int height);

// The tool overlays a pane draws, taken from the main window's tool state.
enum class OverlayKind : uint8_t {
    None,
    SelectBox,       // BoxSelect / BoxDeselect: rectangle anchor..release in the drag view
    CreateVertex,    // a 200-unit cross through the anchor in every orthographic pane
    BuildFaceSecond, // line anchor..corner 0 in the build-face view
    BuildFaceThird,  // lines anchor..corners 0 and 1, and corner 0..corner 1
};

struct ToolOverlay {
    OverlayKind kind = OverlayKind::None;
    // The drag view for SelectBox, the build-face view for the BuildFace kinds.
    ViewPane pane = ViewPane::XYView;
    // Model points in the orthographic panes; pixel offsets from the pane centre (x, y) when
    // `pane` is CameraView.
    Vector3 anchor;
    Vector3 release;
    int16_t corners[3] = {0, 0, 0}; // vertex indices picked by Build Face
};

struct OrthoOptions {
    bool showTicks = false;
    bool showOrigin = false;
    bool drawBackfaces = true; // of the "&2D View" menu
    uint8_t normals = 0;       // 0 none, 1 selected faces, 2 all
    SelectMode selectMode = SelectMode::Vertices;
};
OrthoOptions OrthoOptionsFrom(const ViewMenus& menus);

// Draws one orthographic pane of the model's working vertices into the surface (its size is
// the pane size).
void RenderOrthoPane(TDIBitmap8& surface, ViewPane pane, const TCompleteModel& model,
                     const ViewState& view, const OrthoOptions& options, const ColourScheme& scheme,
                     const ToolOverlay& overlay = {});

// The pane extents "Fit All" fits into: left and right column widths, top and bottom row heights.
struct PaneExtents {
    int w1 = 0, w2 = 0, h1 = 0, h2 = 0;
};

// "Fit All": centre and zoom so that every shown vertex (vertex mode) or every corner of a shown
// face (face mode) fits; bone mode and empty models reset the centre. Sets all redraw flags.
void FitAll(ViewState& view, const TCompleteModel& model, SelectMode selectMode,
            const PaneExtents& panes);
// The camera distance at which the sphere around the view centre that holds every vertex Fit
// All fits would fill the camera pane (width x height) at the current focal length, with a
// small margin; the orbit angles are left alone. A model with nothing to fit gets the initial
// distance back.
void FitCameraDistance(ViewState& view, const TCompleteModel& model, SelectMode selectMode,
                       int paneWidth, int paneHeight);
// "Fit Selected": the same over the selection; Fit All when nothing is selected.
void FitSelected(ViewState& view, const TCompleteModel& model, SelectMode selectMode,
                 const PaneExtents& panes);

// The repaint protocol: which panes a repaint renders and blits, decided from the redraw flags.
// While playback runs ("Animate" down) the playback timer renders the orthographic panes
// itself, so they are only blitted here.
struct PaintPlan {
    std::array<bool, 4> render{}; // indexed by ViewPane
    std::array<bool, 4> blit{};
    // Panes to render, in order: XYView, YZView, XZView, then CameraView.
    std::vector<ViewPane> renderOrder;
};
// Builds the plan and sets all four redraw flags again for the next repaint.
PaintPlan FormPaint(ViewState& view, bool animating);

} // namespace velmora
