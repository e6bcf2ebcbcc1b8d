#pragma once
// The perspective camera pane: projection through the orbiting camera, and the software
// rendering of the document (and the reference model behind it) in the five render modes, with
// the ground grid, the origin, normals, vertex ticks and the tool overlays.

#include <cstdint>
#include <vector>

#include "model/Model.h"
#include "render/OrthoView.h"
#include "render/Raster.h"
#include "render/ViewState.h"

namespace velmora {

class ColourScheme;
class TDIBitmap8;
class WorkerPool;

// The camera as ViewState holds it: the view centre (Z stored negated), yaw and pitch in
// radians, focal length and distance.
struct CameraParams {
    double centreX = 128, centreY = 128, centreZ = 128;
    double yaw = 5.1, pitch = 1.8;
    double focalLength = 200, distance = 80;
};

// Rebuilt from the menus before every render.
struct RenderOptions {
    uint8_t fillMode = 0;    // 0 none, 1 flat, 2 Gouraud
    uint8_t surfaceMode = 1; // 0 none, 1 wireframe, 2 textured
    uint8_t normals = 0;     // 0 none, 1 selected faces, 2 all faces
    bool showGrid = false;
    bool cullBackFaces = true;
    bool showOrigin = false;
    bool showTicks = false;
    SelectMode selectMode = SelectMode::Vertices;
    CameraParams camera;
    int numLights = 3; // 1..3 of the fixed lights, from the first on
    // The ground grid: spacing, extent and the height of its plane.
    float gridSize = 16, gridMin = -128, gridMax = 128, groundHeight = 0;
};

// The fill and surface modes of a "&3D View" item.
void SetRenderMode(RenderOptions& options, RenderMode mode);
RenderOptions GatherRenderOptions(const ViewMenus& menus, const ViewState& view);

// The camera's sines and cosines, computed once per render and held as floats.
struct CameraProjection {
    float cx = 0, cy = 0, cz = 0;
    float cosYaw = 1, sinYaw = 0, cosPitch = 1, sinPitch = 0;
    float focal = 200, distance = 80;
    static CameraProjection From(const CameraParams& camera);
};

// Projects P (model points are passed as (-x, -y, z)); false when the point is behind or too
// close to the eye (D <= 1) or not finite. sx and sy are pixels from the pane centre, kept
// within +-PaneCoordLimit; D is the camera-space depth.
bool CameraProject(const Vector3& p, const CameraProjection& camera, float& sx, float& sy,
                   float& depth);

// The projected vertex arrays of the last render: one entry per working vertex of the
// document. Consumers (camera-pane picking, the skin painter) must skip entries whose
// `projected` flag is 0: their other values are stale.
struct ProjectedVertices {
    std::vector<int32_t> x; // pixels from the pane centre, truncated
    std::vector<int32_t> y;
    std::vector<float> depth; // camera-space depth D (not its reciprocal)
    std::vector<uint8_t> projected;

    void Reset(int count);
    int Count() const { return static_cast<int>(projected.size()); }
    bool IsProjected(int i) const {
        return i >= 0 && i < Count() && projected[static_cast<std::size_t>(i)] != 0;
    }
};

// What the camera pane reads besides the document and the options.
struct CameraScene {
    const TCompleteModel* referenceModel = nullptr; // drawn first, depth-tested with the document
    int skinIndex = 0;                              // the skin chosen in the skin editor
    ToolOverlay overlay;                            // from the main window's tool state
    ViewState* view = nullptr; // its rendering flag is set for the duration of the render
};

// Draws the whole camera pane. `projected` receives the document's projected vertices.
// Returns the time taken in hundredths of a second (the main window's debug read-out).
int RenderCameraPane(TDIBitmap8& surface, const TCompleteModel& document,
                     const RenderOptions& options, const ColourScheme& scheme,
                     const CameraScene& scene, ProjectedVertices& projected);
// The same, drawn in horizontal bands of rows on the pool's threads (CameraPaneBands of them):
// each band clears and draws only its own rows of the surface and the depth buffer, so the
// result is the one-band render's to the byte.
int RenderCameraPane(TDIBitmap8& surface, const TCompleteModel& document,
                     const RenderOptions& options, const ColourScheme& scheme,
                     const CameraScene& scene, ProjectedVertices& projected, WorkerPool& pool);
// With an explicit number of bands; without a pool the bands are drawn one after another.
int RenderCameraPane(TDIBitmap8& surface, const TCompleteModel& document,
                     const RenderOptions& options, const ColourScheme& scheme,
                     const CameraScene& scene, ProjectedVertices& projected, WorkerPool* pool,
                     int bands);
// The number of bands a pool draws a surface in.
int CameraPaneBands(const TDIBitmap8& surface, const WorkerPool& pool);

// Draws one model's triangles, normals and vertex marks. The texture is the model's skin
// `skinIndex` when it has it, else its skin 0, else none (textured modes then draw no faces);
// the surface's texture size is set to the model's skin size when it differs.
void RenderModelInCamera(TDIBitmap8& surface, const TCompleteModel& model,
                         const RenderOptions& options, const ColourScheme& scheme, int skinIndex,
                         ProjectedVertices& projected);

void DrawGroundGrid(TDIBitmap8& surface, const RenderOptions& options, int colour,
                    const RowBand& band = {});

} // namespace velmora
