#pragma once
// The skin painter's view and strokes, without any window. The view shows the document through
// the shared camera, textured with the current skin; every view pixel drawn remembers the skin
// pixel it shows, so a brush dab on the screen changes exactly the skin pixels under it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "painter/PaintColours.h"
#include "render/Raster.h"
#include "render/Surface.h"
#include "undo/SkinUndoNodes.h"

namespace velmora {

class TCompleteModel;
class UndoList;
class WorkerPool;
struct ViewState;

// What the painter reads from the rest of the program. The window fills it before every call.
struct PainterInput {
    TCompleteModel* model = nullptr;
    int skinIndex = 0;           // the skin chosen in the skin editor
    ViewState* camera = nullptr; // the camera shared with the main window's camera pane
    bool drawBackfaces = false;  // "&Draw Backfaces" of "&3D View"
    bool showOrigin = false;     // "Show &Origin"
    int backgroundColour = 0;    // "3D Background " of the colour scheme
    int originColour = 0;        // "Origin"
    bool busy = false;           // the main window is loading a document
};

struct PainterRect {
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0; // max exclusive
    bool Empty() const { return maxX <= minX || maxY <= minY; }
    bool Contains(int x, int y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
};

enum class PainterTool : uint8_t { Draw, Spray, Fill, Pan };
enum class FadeTo : uint8_t { Transparent, Background, Both };

inline constexpr uint8_t PainterIdle = 0;
inline constexpr uint8_t PainterPan = 5;
inline constexpr uint8_t PainterDraw = 19;
inline constexpr uint8_t PainterPick = 21;

inline constexpr int MinBrushSize = 1;
inline constexpr int MaxBrushSize = 64;

// A pointer event in view pixels.
struct PainterPointer {
    int x = 0, y = 0;
    bool left = false, right = false; // buttons held (at a press: the one pressed)
    bool alt = false;
};

// What a pointer event did, for the window to show.
struct PainterResult {
    bool skinChanged = false;   // skin pixels were painted: quick refresh done
    bool viewRendered = false;  // the view was fully re-rendered (orbit)
    bool cameraChanged = false; // the shared camera moved
    bool coloursPicked = false; // fore or back colour changed
    bool overModel = false;     // the pointer is inside the view over the model
    bool Changed() const { return skinChanged || viewRendered || coloursPicked; }
};

class SkinPainter {
public:
    SkinPainter(UndoList& undo, UndoList& redo);

    // Start-up: the tables are built from the current skin's palette from now on.
    void TablesReady(const PainterInput& in);
    bool Ready() const { return ready_; }
    // Rebuilds the painter palette and paint table when the current skin or its palette
    // changed since they were built; true when it did.
    bool SyncPalette(const PainterInput& in);

    // The view size; the model rectangle becomes the whole view.
    void Resize(int width, int height);
    // Draws the view, in bands of rows on the shared worker pool. Returns false when there is
    // nothing to draw (no skin, busy, not ready).
    bool FullRender(const PainterInput& in);
    // The same in `bands` bands of rows, on `pool` when given (one after another otherwise):
    // every band clears and draws only its own rows, so any split gives the same view, depths
    // and texel records to the byte.
    bool FullRender(const PainterInput& in, WorkerPool* pool, int bands);
    // The number of bands FullRender draws the view in on `pool`.
    int Bands(const WorkerPool& pool) const;
    // Re-shows the skin pixels the dabs changed without re-rasterizing; returns the rectangle
    // of the view that changed (empty when none did).
    PainterRect QuickRefresh(const PainterInput& in);
    // True when the view no longer matches the document, skin or camera it was drawn from.
    bool Stale(const PainterInput& in) const;

    PainterResult Press(const PainterInput& in, const PainterPointer& p);
    PainterResult Move(const PainterInput& in, const PainterPointer& p);
    // True when a stroke record was added (the document is then modified).
    bool Release(const PainterInput& in);
    bool Stroking() const { return stroke_ != nullptr; }
    // One brush dab of the stroke under way centred on view pixel (x, y), without the refresh;
    // true when a skin pixel changed.
    bool Dab(const PainterInput& in, int x, int y);

    // "-" and "=": the previous or next colour of the list becomes the fore colour.
    void StepFore(int delta);
    // A click on a tool button (see "Pan View", "Draw").
    void ClickTool(PainterTool tool);
    PainterTool CurrentTool() const { return current_; }
    PainterTool PreviousTool() const { return previous_; }

    // Painter "Undo" and "Redo"; true when a record was stepped.
    bool Undo();
    bool Redo();

    // Controls.
    uint8_t fore = 0, back = 0;
    int brushSize = 1; // 1..64
    int opacity = 100; // 0..100
    int fade = 0;      // 0..100
    FadeTo fadeTo = FadeTo::Transparent;
    PaintEffect effect = PaintEffect::Normal;
    bool compound = false; // "Compund Effect"

    uint8_t toolState = PainterIdle;
    const TDIBitmap8& Surface() const { return surface_; }
    TDIBitmap8& Surface() { return surface_; }
    const PaintColours& Colours() const { return colours_; }
    const PainterRect& ModelRect() const { return previousRect_; }
    const PainterRect& UnionRect() const { return unionRect_; }
    int ViewWidth() const { return surface_.width; }
    int ViewHeight() const { return surface_.height; }
    // The skin pixel offset shown at view pixel (x, y), or -1 where the model is not drawn.
    int32_t TexelAt(int x, int y) const;
    // The texel records of the whole view (pitch x height, top row first; -1 = none), read
    // where the depth buffer is above 0 and inside the model rectangle.
    const std::vector<int32_t>& TexelRecords() const { return texels_; }
    double StrokeOpacity() const { return strokeOpacity_; }
    // What the refresh of the last pointer event changed in the view.
    const PainterRect& LastRefresh() const { return lastRefresh_; }

private:
    struct RenderKey {
        const TCompleteModel* model = nullptr;
        int skinIndex = -1, skinWidth = 0, skinHeight = 0, width = 0, height = 0;
        std::array<float, 7> camera{};
        uint64_t geometry = 0;
        bool operator==(const RenderKey&) const = default;
    };
    // Without `geometry` the key keeps the mesh checksum of the last render (a cheap check).
    RenderKey KeyOf(const PainterInput& in, bool geometry) const;
    static uint64_t GeometryHash(const PainterInput& in);
    uint8_t* SkinOf(const PainterInput& in) const; // null without a paintable skin
    void BuildViewIndex(std::size_t skinBytes);
    PainterResult MoveAt(const PainterInput& in, const PainterPointer& p);

    UndoList& undo_;
    UndoList& redo_;
    bool ready_ = false;
    TDIBitmap8 surface_;
    std::vector<int32_t> texels_; // pitch x height, top row first
    PaintColours colours_;
    int paletteSkin_ = -1;
    const TCompleteModel* paletteModel_ = nullptr;
    bool rendered_ = false; // the texel records describe the view
    RenderKey key_;

    PainterRect modelRect_, previousRect_, unionRect_;
    std::vector<ScreenVertex> screen_;
    // The least and greatest rows of each triangle's corners at the last render; +inf and
    // -inf for a triangle not drawn.
    struct FaceRows {
        float top = 0, bottom = 0;
    };
    std::vector<FaceRows> faceRows_;
    std::vector<PainterRect> chunkRects_; // the model rectangle of each chunk of vertices
    // The view pixels (top-down offsets) of each skin pixel: viewPixels_[viewStart_[t] ..
    // viewStart_[t + 1]). Built at the first refresh after a render; 0 bytes = not built.
    std::vector<int32_t> viewStart_, viewPixels_;
    std::size_t indexedBytes_ = 0;
    std::vector<int32_t> dirty_; // skin pixels changed since the last refresh
    bool refreshAll_ = false;
    PainterRect lastRefresh_;
    std::vector<uint8_t> projected_;
    PainterTool current_ = PainterTool::Draw, previous_ = PainterTool::Draw;

    // The stroke, from press to release.
    std::vector<uint8_t> marks_;
    std::unique_ptr<SkinPaintUndoNode> stroke_;
    bool strokeChanged_ = false;
    int strokeSkin_ = -1;
    double strokeOpacity_ = 1;
    double fadeStep_ = 0;
    std::array<double, 3> fadeColour_{}, fadeColourStep_{};
    bool fadeOpacity_ = false, fadeColourOn_ = false;
    bool swapped_ = false;
    int lastX_ = 0, lastY_ = 0;
};

} // namespace velmora
