#pragma once
// The view parameters shared by the four panes of the main window: where the orthographic
// panes look and how far they are zoomed, the camera of the 3D pane, the ground grid, and the
// repaint bookkeeping. One record, owned by the application object and read by every view.

#include <array>
#include <cstdint>
#include <string>

#include "model/SelectMode.h"
#include "model/VectorMath.h"

namespace velmora {

// Short names of the select modes in the renderers.
inline constexpr SelectMode SelectVertices = SelectMode::Vertices;
inline constexpr SelectMode SelectFaces = SelectMode::Faces;
inline constexpr SelectMode SelectBones = SelectMode::Bones;

// Zoom (pixels per model unit) is kept inside this range so that endless zooming never
// reaches zero (PaneToWorld divides by it) or infinity.
inline constexpr float MinZoom = 1.0e-4f;
inline constexpr float MaxZoom = 1.0e4f;

struct ViewState {
    float centreX = 128.0f;
    float centreY = 128.0f;
    float centreZ = 128.0f; // stored negated: the panes centre on model Z = -centreZ
    float zoom = 1.0f;

    float gridSize = 16.0f;
    float gridMin = -128.0f;
    float gridMax = 128.0f;
    float groundHeight = 0.0f; // "Ground Plane Position...", the Z of the camera's grid

    float yaw = 5.1f;
    float pitch = 1.8f;
    float distance = 80.0f;
    float focalLength = 200.0f;

    // The one record of repaint requests, indexed by ViewPane: the panes the next paint
    // renders. The paint resets it to every pane. The first request after a paint narrows it to
    // what that request asks for; later requests add to it, so a camera-only request never
    // cancels an earlier request for every pane.
    std::array<bool, 4> redraw{true, true, true, true};
    bool redrawAsked = false; // a request has been made since the last paint
    // The orthographic panes drawn during playback ("Play Camera &XY", ...); the camera pane
    // always is.
    std::array<bool, 4> playPanes{false, false, false, false};
    // True while the camera pane is being rendered; the playback timer skips a tick then.
    bool rendering = false;

    // The model point the panes and the camera centre on.
    Vector3 CentrePoint() const { return {centreX, centreY, -centreZ}; }
};

// The check marks of the view menus, as the main window holds them. The renderers take their
// options from this plain record so that they run the same way from the command line.
enum class RenderMode : uint8_t { Wireframe, Flat, Gouraud, Textured, TexturedGouraud };

struct ViewMenus {
    RenderMode mode3D = RenderMode::Wireframe; // the "&3D View" radio group
    bool drawBackfaces3D = false;              // "&Draw Backfaces" of "&3D View"
    bool drawBackfaces2D = true;               // "&Draw Backfaces" of "&2D View"
    bool showGrid = false;                     // "Show &Grid"
    bool showOrigin = false;                   // "Show &Origin"
    bool vertexTicks = false;                  // "&Vertices Ticks"
    uint8_t normals = 0;                       // "&Show Normals": 0 none, 1 selected faces, 2 all
    SelectMode selectMode = SelectMode::Vertices; // the main window's select mode
    int numLights = 3;                            // setting "Number of Lights", 1..3
};

inline int PaneIndex(ViewPane pane) { return static_cast<int>(pane); }

// Clamps to [MinZoom, MaxZoom]; a value that is not a number leaves the zoom unchanged.
void SetZoom(ViewState& view, double zoom);
// "Zoom In" (x 1.2) and "Zoom Out" (x 5/6).
void ZoomIn(ViewState& view);
void ZoomOut(ViewState& view);
// "Increase Grid Size" adds 1; "Decrease Grid Size" subtracts 1 only while the size is above 1.
// Both return the label text of the new size.
std::string IncreaseGridSize(ViewState& view);
std::string DecreaseGridSize(ViewState& view);
// The shortest decimal text that reads back as the same float ("16", "2.5").
std::string GridSizeText(float size);

// Redraw requests: every pane, the camera pane (render-mode changes, orbiting), or one pane
// (a selection box being dragged in it).
void RequestAllPanes(ViewState& view);
void RequestCameraOnly(ViewState& view);
void RequestPane(ViewState& view, ViewPane pane);
// The focal length never drops below this, so the distance scaling by new / old stays finite.
inline constexpr float MinFocalLength = 10.0f;
// Dollying stops here: nearer, every point of the model would fall behind the eye.
inline constexpr float MinCameraDistance = 1.0f;
// The camera's orbit by a pointer drag of dx, dy pixels, shared by the camera pane and the skin
// painter: both buttons change the focal length and the distance together, left alone yaw and
// pitch, right alone the distance.
void OrbitCamera(ViewState& view, int dx, int dy, bool left, bool right);
// Run by the paint once it has taken the requests: the next paint renders every pane unless
// a request narrows it.
void ResetRedraw(ViewState& view);

} // namespace velmora
