#pragma once
// SkinEditor: the logic of the skin editor window. It draws the current skin with the skin mesh
// over it, runs the pointer state machine, the selection commands and the tools, and manages
// the skins. The window turns its events into calls of this class and shows `state.surface`.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "skin/GetPosition.h"
#include "skin/SkinEditorState.h"
#include "skin/SkinManagement.h"

namespace velmora {

class UndoList;

class Application;
class ColourScheme;

// What the editor asks of the other windows; unset links do nothing.
struct SkinEditorLinks {
    std::function<void()> redraw;      // this window's view
    std::function<void()> skinChanged; // the skin or its mapping changed: a textured camera
                                       // pane and the skin painter show it again
    std::function<void()> mainPanes;   // the main window's panes
    std::function<void()> controls;    // skin number, enabled items: the window refreshes them
};

// The part of the surface shown in a view of viewWidth x viewHeight pixels at the given scroll
// positions: source rectangle (top-down rows), destination size and the read-out text.
struct SkinVisibleRect {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int destWidth = 0, destHeight = 0;
    std::string readout;
};

class SkinEditor {
public:
    explicit SkinEditor(Application& app);
    SkinEditor(const SkinEditor&) = delete;
    SkinEditor& operator=(const SkinEditor&) = delete;

    SkinEditorState state;
    SkinEditorLinks links;
    const ColourScheme* scheme = nullptr; // the overlay colours; null: the default scheme

    Application& App() { return app_; }
    int CurrentSkin() const;
    bool HasCurrentSkin() const;
    // "-" without skins, else the current skin index.
    std::string SkinNumberText() const;

    // --- View
    // Surface size and palette from the current skin, overlay colours, pixels.
    void Reload();
    // Draws skin, lines, vertex marks and rubber band into the surface (nothing without skin).
    void Redraw();
    SkinVisibleRect VisibleRect(int viewWidth, int viewHeight, int hpos, int vpos) const;
    // View pixel (relative to the view's left edge) to skin coordinates, without rounding.
    SkinPoint ToSkin(double x, double y, int hpos, int vpos) const;
    void ZoomIn();
    void ZoomOut();
    void NextSkin();
    void PrevSkin();

    // --- Pointer
    void Press(SkinPoint p, bool alt, bool ctrl);
    void Move(SkinPoint p);
    void Release(SkinPoint p);
    void ToolButtonClick(SkinTool tool);
    void SetSelectMode(SelectMode mode);

    // --- Selection ("Select" step each, then the sync)
    int SelectAllClick();
    int SelectNoneClick();
    int SelectInverseClick();
    int SelectConnectedClick();
    int SelectTouchingClick();
    // Skin triangles to 3D faces while the sync is on; refreshes the main window.
    void SyncSelection();
    void SetSync(bool on);

    int UndoClick();
    int RedoClick();
    // (1 - coverage) x 100, general format; "-" when a skin side is 0.
    std::string UnusedSpaceText() const;

    // --- Tools
    int MirrorClick();
    int WeldClick();
    int DetachClick();
    int DeleteSelClick();

    // --- Get Position from Model
    bool GetPositionEnabled() const;
    int GetPosition(const GetPositionOptions& options);

    // --- Skins
    bool CanAddSkin() const;
    // `ask` shows the "Add New Skin" dialog (only when skins exist): where, and the number.
    int AddSkinClick(const std::function<std::optional<std::pair<SkinInsertPlace, int>>()>& ask);
    int DeleteSkinClick();
    int ClearSkinClick();
    // The "Resize Skin" dialog's Ok; sizes outside 1 ... 4096 are refused.
    int ResizeSkinClick(int width, int height);
    int ImportImageClick();
    int ExportImageClick(bool bmp);

    // The 3D editor may have rebuilt the mesh or the skin size: then the skin editor's records
    // no longer fit and its lists are emptied.
    void CheckMeshShape();

private:
    // Undo or redo on the skin editor's list or its partner.
    int StepBack(UndoList& list);
    void NoteMeshShape();
    void ChooseOverlayColours();
    void CopySkinIntoSurface();
    void SkinChanged();
    void Redrawn();
    void AfterSkinsChanged();
    void PushSelect(const std::vector<uint8_t>& before);
    std::vector<uint8_t> Flags() const;
    void SetFlags(const std::vector<uint8_t>& flags);
    std::string ImageFolder();
    void TakeFolderOf(const std::string& file);

    Application& app_;
    int32_t seenTris_ = -1, seenSt_ = -1, seenWidth_ = -1, seenHeight_ = -1;
};

} // namespace velmora
