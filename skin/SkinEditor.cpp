/*
 * Shows the current skin with its mesh drawn over it and turns pointer and selection commands into
 * edits of that mesh. Reload prepares the surface (size, palette, overlay colours, pixels) when
 * the skin changes, and Redraw repaints it. A drag runs through Press, Move and Release: Press
 * picks the tool state, Move edits in small steps and keeps totals, Release applies a selection or
 * adds one undo record for the whole drag. CheckMeshShape and NoteMeshShape guard the undo lists
 * against records made for a mesh of another shape.
 */
#include "skin/SkinEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/Application.h"
#include "editor/Selection.h"
#include "editor/Transform.h"
#include "render/ColourScheme.h"
#include "render/Palette.h"
#include "render/Raster.h"
#include "skin/SkinTools.h"
#include "undo/SkinUndoNodes.h"

namespace velmora {

namespace {

// Bounds the sweeps of SelectConnectedClick. They normally stop sooner, since a pass that leads to
// another has set at least one more flag and none is cleared.
constexpr int MaxConnectPasses = 5000;

// Cuts towards zero, so both 0.9 and -0.9 give 0. The click test in Release relies on this to
// accept a vertex on either side of the pointer.
int Trunc(float x) { return int(x); }

// False for a triangle that refers to a skin vertex that does not exist. Loops that index
// skinVerts by corner skip such triangles with it.
bool CornersValid(const TCompleteModel& m, const ModelTriangle& t) {
    for (int16_t s : t.st)
        if (s < 0 || std::size_t(s) >= m.skinVerts.size())
            return false;
    return true;
}

const ColourScheme& DefaultScheme() {
    static const ColourScheme scheme;
    return scheme;
}

} // namespace

SkinEditor::SkinEditor(Application& app) : app_(app) {
    state.surface.SetPalette(GlobalPalette(), false);
    // Gives the first CheckMeshShape something to compare with.
    NoteMeshShape();
}

int SkinEditor::CurrentSkin() const { return app_.document.currentSkin; }

bool SkinEditor::HasCurrentSkin() const { return IsSkinSlotUsed(app_.Model(), CurrentSkin()); }

std::string SkinEditor::SkinNumberText() const {
    const TCompleteModel& m = app_.Model();
    if (m.isEmpty || m.num_skins <= 0)
        return "-";
    return std::to_string(CurrentSkin());
}

// --- Mesh shape

void SkinEditor::NoteMeshShape() {
    const TCompleteModel& m = app_.Model();
    seenTris_ = m.num_tris;
    seenSt_ = m.num_st;
    seenWidth_ = m.skinwidth;
    seenHeight_ = m.skinheight;
}

// Empties both skin undo lists if the counts or the skin size differ from those last noted, for
// example when 200 triangles have become 199 through an edit made elsewhere. Changes that keep all
// four numbers go unnoticed. The skin editor's own edits call NoteMeshShape afterwards so that
// they are not mistaken for foreign ones.
void SkinEditor::CheckMeshShape() {
    const TCompleteModel& m = app_.Model();
    if (m.num_tris != seenTris_ || m.num_st != seenSt_ || m.skinwidth != seenWidth_ ||
        m.skinheight != seenHeight_) {
        app_.skinUndo.ClearAll();
        app_.skinRedo.ClearAll();
    }
    NoteMeshShape();
}

// --- View

void SkinEditor::ChooseOverlayColours() {
    const ColourScheme& cs = scheme ? *scheme : DefaultScheme();
    const Palette& global = GlobalPalette();
    auto pick = [&](ColourEntry e) {
        // Three bytes per colour: entry 10 starts at byte 30. The mask keeps the index within 256
        // entries.
        const auto i = std::size_t(cs.Colour(e) & 255) * 3;
        // The scheme's indices refer to the global palette, but the surface may be using the
        // skin's own. The colour is therefore looked up in the one and matched in the other.
        return state.surface.NearestColour(global[i], global[i + 1], global[i + 2]);
    };
    state.colours.wireframe = pick(ColourEntry::SkinWireframe);
    state.colours.selectedWireframe = pick(ColourEntry::SelectedSkinWireframe);
    state.colours.vertex = pick(ColourEntry::SkinVertex);
    state.colours.selectedVertex = pick(ColourEntry::SelectedSkinVertex);
    state.colours.selectBox = pick(ColourEntry::SelectBox);
}

void SkinEditor::Reload() {
    TCompleteModel& m = app_.Model();
    if (m.isEmpty)
        return;
    CheckMeshShape();
    int& current = app_.document.currentSkin;
    // The inner max keeps the range valid without skins, when the slot becomes 0.
    current = std::clamp(current, 0, std::max(m.num_skins - 1, 0));
    // The surface is at least one pixel each way, even for a model without a skin size.
    state.surface.SetSize(std::max(m.skinwidth, 1), std::max(m.skinheight, 1));
    // A skin read from a file without palettes (MDL) keeps an all-zero one: the game shows it
    // through the global palette.
    const bool ownPalette =
        HasCurrentSkin() &&
        std::any_of(m.skinPalettes[std::size_t(current)].begin(),
                    m.skinPalettes[std::size_t(current)].end(), [](uint8_t b) { return b != 0; });
    state.surface.SetPaletteAndReset(
        ownPalette ? m.skinPalettes[std::size_t(current)] : GlobalPalette(), false);
    // Has to follow the palette change, because the colours are matched against the palette the
    // surface holds now.
    ChooseOverlayColours();
    if (HasCurrentSkin())
        CopySkinIntoSurface();
    else
        state.surface.Clear(0);
    if (links.controls)
        links.controls();
}

void SkinEditor::CopySkinIntoSurface() {
    const TCompleteModel& m = app_.Model();
    // Checked again because Redraw comes here without going through Reload.
    if (state.surface.width != m.skinwidth || state.surface.height != m.skinheight)
        state.surface.SetSize(m.skinwidth, m.skinheight);
    const std::vector<uint8_t>& px = m.skinPixels[std::size_t(CurrentSkin())];
    // The skin's rows are packed, skinwidth bytes apart. Copying row by row through PixelAddress
    // leaves the surface free to space its rows differently.
    for (int r = 0; r < m.skinheight; ++r)
        std::memcpy(state.surface.PixelAddress(0, r),
                    px.data() + std::size_t(r) * std::size_t(m.skinwidth),
                    std::size_t(m.skinwidth));
}

void SkinEditor::Redraw() {
    if (!HasCurrentSkin())
        return;
    // The fresh pixels wipe out the overlays of the last drawing. The overlays go onto this copy
    // only, never into the skin stored in the model.
    CopySkinIntoSurface();
    TDIBitmap8& surface = state.surface;
    const TCompleteModel& m = app_.Model();
    const bool faces = state.selectMode == SelectMode::Faces;
    auto outline = [&](const ModelTriangle& t, int colour) {
        int x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            const SkinVertex& v = m.skinVerts[std::size_t(t.st[k])];
            x[k] = Trunc(v.s);
            y[k] = Trunc(v.t);
        }
        DrawLine(surface, x[0], y[0], x[1], y[1], colour);
        DrawLine(surface, x[1], y[1], x[2], y[2], colour);
        DrawLine(surface, x[2], y[2], x[0], y[0], colour);
    };
    // In Faces mode the selected triangles are left out here and drawn afterwards, so an edge
    // shared with an unselected neighbour ends up in the selected colour. That second loop does
    // not depend on the line mode: selected faces show even with the lines off.
    if (state.lines == SkinLineMode::Normal)
        for (const ModelTriangle& t : m.tris)
            if (CornersValid(m, t) && !(faces && t.skinSelected))
                outline(t, state.colours.wireframe);
    if (faces)
        for (const ModelTriangle& t : m.tris)
            if (CornersValid(m, t) && t.skinSelected)
                outline(t, state.colours.selectedWireframe);
    if (state.vertexMarks != SkinVertexMarks::None)
        for (const SkinVertex& v : m.skinVerts) {
            // The vertex flags have no meaning in Faces mode, so the marks all take the plain
            // colour there.
            const int c =
                v.selected && !faces ? state.colours.selectedVertex : state.colours.vertex;
            const int x = Trunc(v.s), y = Trunc(v.t);
            surface.PutPixel(x, y, c);
            if (state.vertexMarks == SkinVertexMarks::Ticks) {
                surface.PutPixel(Trunc(v.s - 1), y, c);
                surface.PutPixel(Trunc(v.s + 1), y, c);
                surface.PutPixel(x, Trunc(v.t - 1), c);
                surface.PutPixel(x, Trunc(v.t + 1), c);
            }
        }
    // Drawn last, over the mesh. The corners are skin coordinates, so the box scales with the zoom
    // like the rest of the surface.
    if (state.toolState == ToolState::BoxSelect || state.toolState == ToolState::BoxDeselect)
        DrawRect(surface, Trunc(state.anchor.s), Trunc(state.anchor.t), Trunc(state.current.s),
                 Trunc(state.current.t), state.colours.selectBox);
}

// Works out which part of the skin a scrolled view shows and how large it appears. The scroll
// positions are in zoomed pixels: with zoom 2, hpos 50, a view 60 wide and a skin 100 wide, sx is
// 25, sw is 31 and destWidth is 60. Without a skin size or a positive zoom the result keeps its
// defaults.
SkinVisibleRect SkinEditor::VisibleRect(int viewWidth, int viewHeight, int hpos, int vpos) const {
    SkinVisibleRect r;
    const TCompleteModel& m = app_.Model();
    const float z = state.zoom;
    if (m.skinwidth <= 0 || m.skinheight <= 0 || z <= 0)
        return r;
    r.sx = std::clamp(int(float(hpos) / z), 0, m.skinwidth - 1);
    r.sy = std::clamp(int(float(vpos) / z), 0, m.skinheight - 1);
    // The extra pixel covers the one cut off by the far edge of the view; the min stops at the end
    // of the skin.
    r.sw = std::min(int(float(viewWidth) / z + 1), m.skinwidth - r.sx);
    r.sh = std::min(int(float(viewHeight) / z + 1), m.skinheight - r.sy);
    r.destWidth = std::min(viewWidth, int(float(r.sw) * z));
    r.destHeight = std::min(viewHeight, int(float(r.sh) * z));
    // The second number is counted from the bottom: the rows of the skin that lie below the
    // visible part.
    r.readout = std::to_string(r.sx) + "  " + std::to_string(m.skinheight - r.sy - r.sh);
    return r;
}

SkinPoint SkinEditor::ToSkin(double x, double y, int hpos, int vpos) const {
    // Undoes scroll and zoom: x 30 with hpos 50 at zoom 2 is skin position 40. The result is not
    // limited to the skin.
    return {float((x + hpos) / double(state.zoom)), float((y + vpos) / double(state.zoom))};
}

void SkinEditor::Redrawn() {
    if (links.redraw)
        links.redraw();
}

void SkinEditor::ZoomIn() {
    state.previousZoom = state.zoom;
    // The factor in ZoomOut is the reciprocal of this one, so a step in and a step out cancel,
    // apart from rounding, unless a limit was reached.
    state.zoom = std::min(state.zoom * 1.1f, SkinZoomMax);
    Redrawn();
}

void SkinEditor::ZoomOut() {
    state.previousZoom = state.zoom;
    state.zoom = std::max(state.zoom * 0.9090909090909091f, SkinZoomMin);
    Redrawn();
}

void SkinEditor::NextSkin() {
    const TCompleteModel& m = app_.Model();
    if (m.isEmpty || m.num_skins <= 0)
        return;
    // Stops at the last skin instead of wrapping round: with three skins, slot 2 stays 2.
    app_.document.currentSkin = std::clamp(CurrentSkin() + 1, 0, m.num_skins - 1);
    // Each skin has its own palette: the overlay colours are matched again.
    Reload();
    Redrawn();
    SkinChanged();
}

void SkinEditor::PrevSkin() {
    const TCompleteModel& m = app_.Model();
    if (m.isEmpty || m.num_skins <= 0)
        return;
    app_.document.currentSkin = std::clamp(CurrentSkin() - 1, 0, m.num_skins - 1);
    Reload();
    Redrawn();
    SkinChanged();
}

void SkinEditor::SkinChanged() {
    if (links.skinChanged)
        links.skinChanged();
}

// --- Pointer

void SkinEditor::Press(SkinPoint p, bool alt, bool ctrl) {
    CheckMeshShape();
    // `anchor` stays put for the whole drag, as a corner of the select box and as the centre of
    // rotation and scaling. `previous` moves along with the pointer.
    state.anchor = state.current = state.previous = p;
    switch (state.currentTool) {
    case SkinTool::Select:
        state.toolState = alt ? ToolState::ClickDeselect : ToolState::ClickSelect;
        break;
    case SkinTool::Move:
        state.toolState = ToolState::MoveDrag;
        break;
    case SkinTool::Rotate:
        state.toolState = ToolState::RotateDrag;
        break;
    case SkinTool::Scale:
        state.toolState = ToolState::ScaleDrag;
        break;
    }
    state.rotationTotal = 0;
    // Scale factors are multiplied up and so start at 1; move distances are added up from 0.
    state.totals = state.toolState == ToolState::ScaleDrag ? std::array<double, 2>{1, 1}
                                                           : std::array<double, 2>{0, 0};
    // A transform tool can still select: Alt deselects, and Ctrl, or a press while nothing is
    // selected, selects.
    if (IsTransformDrag(state.toolState)) {
        if (alt)
            state.toolState = ToolState::ClickDeselect;
        else if (ctrl || !AnySkinSelected(app_.Model(), state.selectMode))
            state.toolState = ToolState::ClickSelect;
    }
}

void SkinEditor::Move(SkinPoint p) {
    TCompleteModel& m = app_.Model();
    state.current = p;
    // The first movement turns a click into a box. Only a press and release without a Move between
    // them counts as a click.
    if (state.toolState == ToolState::ClickSelect)
        state.toolState = ToolState::BoxSelect;
    else if (state.toolState == ToolState::ClickDeselect)
        state.toolState = ToolState::BoxDeselect;
    bool changed = false;
    if (IsTransformDrag(state.toolState)) {
        const std::vector<uint8_t> affected = AffectedSkinVerts(m, state.selectMode);
        const SkinPoint c = state.current, q = state.previous, a = state.anchor;
        if (state.toolState == ToolState::MoveDrag) {
            // restrictX set means that s may change; when it is clear, s is held. restrictY does
            // the same for t. The distance is taken from the previous position, since the earlier
            // steps are already in the mesh.
            const double ds = state.restrictX ? double(c.s - q.s) : 0.0;
            const double dt = state.restrictY ? double(c.t - q.t) : 0.0;
            if ((changed = SkinMoveStep(m, affected, ds, dt))) {
                // Totals grow only when the step was carried out, so the undo record matches what
                // really happened to the mesh.
                state.totals[0] += ds;
                state.totals[1] += dt;
            }
        } else if (state.toolState == ToolState::ScaleDrag) {
            // Moving up by 10 units gives 1.1, down by 10 gives 0.9. The factors of successive
            // steps multiply.
            const double f = double(q.t - c.t) * 0.01 + 1;
            const double fs = state.restrictX ? f : 1.0, ft = state.restrictY ? f : 1.0;
            if ((changed = SkinScaleStep(m, affected, fs, ft, a.s, a.t))) {
                state.totals[0] *= fs;
                state.totals[1] *= ft;
            }
        } else {
            // Upward movement gives a positive angle. At zoom 1 a rise of 10 units makes about
            // 0.087, at zoom 2 half as much.
            const float angle =
                float(double(q.t - c.t) * 0.008726646502812704 / double(state.zoom));
            if ((changed = SkinRotateStep(m, affected, angle, a.s, a.t)))
                state.rotationTotal += angle;
        }
    }
    if (changed) {
        app_.SetModified();
        SkinChanged();
    }
    if (state.toolState != ToolState::Idle)
        Redrawn();
    // Only now, after the step has used the old position.
    state.previous = state.current;
}

void SkinEditor::Release(SkinPoint p) {
    TCompleteModel& m = app_.Model();
    state.release = p;
    const ToolState ts = state.toolState;
    const bool faces = state.selectMode == SelectMode::Faces;
    if (ts == ToolState::ClickSelect || ts == ToolState::ClickDeselect ||
        ts == ToolState::BoxSelect || ts == ToolState::BoxDeselect) {
        // Taken before any flag changes: it is both the test for a real change and the state the
        // undo record restores.
        const std::vector<uint8_t> before = Flags();
        const bool click = ts == ToolState::ClickSelect || ts == ToolState::ClickDeselect;
        const uint8_t value = ts == ToolState::ClickSelect || ts == ToolState::BoxSelect;
        // Sorted, so the box may be dragged in any direction.
        const float s0 = std::min(state.anchor.s, p.s), s1 = std::max(state.anchor.s, p.s);
        const float t0 = std::min(state.anchor.t, p.t), t1 = std::max(state.anchor.t, p.t);
        auto inBox = [&](const SkinVertex& v) {
            return v.s >= s0 && v.s <= s1 && v.t >= t0 && v.t <= t1;
        };
        if (!faces) {
            for (SkinVertex& v : m.skinVerts) {
                // A click hits the vertices less than one pixel away in both directions, so
                // several close together are taken at once. The edges of a box count as inside.
                const bool hit = click ? Trunc(v.s - p.s) == 0 && Trunc(v.t - p.t) == 0 : inBox(v);
                if (hit)
                    v.selected = value;
            }
        } else {
            for (ModelTriangle& t : m.tris) {
                if (!CornersValid(m, t))
                    continue;
                const SkinVertex& a = m.skinVerts[std::size_t(t.st[0])];
                const SkinVertex& b = m.skinVerts[std::size_t(t.st[1])];
                const SkinVertex& c = m.skinVerts[std::size_t(t.st[2])];
                // A box takes a face when at least one corner lies in it; a box drawn wholly
                // inside a large face misses it.
                const bool hit = click ? PointInTriangle(p.s, p.t, a.s, a.t, b.s, b.t, c.s, c.t)
                                       : inBox(a) || inBox(b) || inBox(c);
                if (hit)
                    t.skinSelected = value;
            }
        }
        // A click or box that changed no flag leaves no undo step.
        if (Flags() != before)
            PushSelect(before);
        SyncSelection();
    } else if (IsTransformDrag(ts)) {
        const int mode = faces ? 1 : 0;
        if (ts == ToolState::MoveDrag) {
            auto r = std::make_unique<SkinMoveUndoNode>();
            // The record holds the opposite of the drag: a move by (5, -2) is stored as (-5, 2).
            // The mode is 1 for faces and 0 for vertices.
            r->Init("Move ", &m, {-state.totals[0], -state.totals[1]}, mode);
            app_.skinUndo.Add(std::move(r));
        } else if (ts == ToolState::RotateDrag) {
            auto r = std::make_unique<SkinRotateUndoNode>();
            // The same centre as the drag, with the total angle turned round.
            r->Init("Rotate ", &m, {double(state.anchor.s), double(state.anchor.t)},
                    -double(state.rotationTotal), mode);
            app_.skinUndo.Add(std::move(r));
        } else {
            // A total of 0 has no reciprocal; 0.001 stands in for it and gives a factor of 1000. A
            // total of 2 is stored as 0.5.
            const double fs = state.totals[0] == 0 ? 0.001 : state.totals[0];
            const double ft = state.totals[1] == 0 ? 0.001 : state.totals[1];
            auto r = std::make_unique<SkinScaleUndoNode>();
            r->Init("Scale ", &m, {double(state.anchor.s), double(state.anchor.t)},
                    {1.0 / fs, 1.0 / ft}, mode);
            app_.skinUndo.Add(std::move(r));
        }
    }
    // Has to come before the redraw, or the select box would be painted once more.
    state.toolState = ToolState::Idle;
    Redrawn();
}

void SkinEditor::ToolButtonClick(SkinTool tool) {
    // A click on the active tool goes back to the one before. With Select followed by Move,
    // clicking Move again returns to Select and makes Move the previous tool. The nested call asks
    // for a different tool, so it goes no deeper.
    if (tool == state.currentTool) {
        if (state.previousTool != state.currentTool)
            ToolButtonClick(state.previousTool);
        return;
    }
    state.previousTool = state.currentTool;
    state.currentTool = tool;
}

void SkinEditor::SetSelectMode(SelectMode mode) {
    // Any mode but Faces becomes Vertices, so the rest of the editor needs to tell only two apart.
    state.selectMode = mode == SelectMode::Faces ? SelectMode::Faces : SelectMode::Vertices;
    Redrawn();
}

// --- Selection

std::vector<uint8_t> SkinEditor::Flags() const {
    // Returns one byte per triangle or per skin vertex, depending on the select mode. Two results
    // can be compared only if the mode did not change between them.
    const TCompleteModel& m = app_.Model();
    if (state.selectMode == SelectMode::Faces) {
        std::vector<uint8_t> f(m.tris.size());
        if (!f.empty())
            m.GetFlags(f.data(), FlagKind::TriSkinSelected);
        return f;
    }
    std::vector<uint8_t> f(m.skinVerts.size());
    if (!f.empty())
        m.GetFlags(f.data(), FlagKind::SkinVertSelected);
    return f;
}

// Writes the flags and nothing else. Callers keep the old ones from Flags first, then call
// PushSelect and SyncSelection.
void SkinEditor::SetFlags(const std::vector<uint8_t>& flags) {
    TCompleteModel& m = app_.Model();
    if (state.selectMode == SelectMode::Faces)
        for (std::size_t i = 0; i < flags.size() && i < m.tris.size(); ++i)
            m.tris[i].skinSelected = flags[i];
    else
        for (std::size_t i = 0; i < flags.size() && i < m.skinVerts.size(); ++i)
            m.skinVerts[i].selected = flags[i];
}

void SkinEditor::PushSelect(const std::vector<uint8_t>& before) {
    TCompleteModel& m = app_.Model();
    // Read from the model, so PushSelect has to be called after the new flags are in place.
    const std::vector<uint8_t> after = Flags();
    // The record counts its elements from the header; it must agree with the arrays.
    const int32_t count = state.selectMode == SelectMode::Faces ? m.num_tris : m.num_st;
    // If the counts disagree, the record is left out, but the new selection stays.
    if (count < 0 || std::size_t(count) != after.size() || before.size() != after.size())
        return;
    auto r = std::make_unique<SkinSelectUndoNode>();
    // The record puts back its second array: the flags as they were.
    r->Init("Select", &m, state.selectMode == SelectMode::Faces ? 1 : 0,
            after.empty() ? nullptr : after.data(), before.empty() ? nullptr : before.data());
    app_.skinUndo.Add(std::move(r));
}

void SkinEditor::SyncSelection() {
    TCompleteModel& m = app_.Model();
    if (app_.editor.syncSkinSelection) {
        // Goes one way only: the skin editor's face flags replace the model's, including faces
        // selected in the main window alone. This happens in Vertices mode too.
        for (ModelTriangle& t : m.tris)
            t.selected = t.skinSelected;
        if (app_.editor.selectMode == SelectMode::Faces && links.mainPanes)
            links.mainPanes();
    }
    // The main window refreshes its counts (and copying back changes nothing now).
    app_.notifier.Post(Notification::SelectionChanged);
}

void SkinEditor::SetSync(bool on) {
    app_.editor.syncSkinSelection = on;
    // Switching it on copies the face selection at once instead of waiting for the next change.
    SyncSelection();
    Redrawn();
}

int SkinEditor::SelectAllClick() {
    const std::vector<uint8_t> before = Flags();
    // The length of `before` already fits the current mode, so one call serves vertices and faces.
    SetFlags(std::vector<uint8_t>(before.size(), 1));
    PushSelect(before);
    SyncSelection();
    Redrawn();
    return 1;
}

int SkinEditor::SelectNoneClick() {
    const std::vector<uint8_t> before = Flags();
    SetFlags(std::vector<uint8_t>(before.size(), 0));
    PushSelect(before);
    SyncSelection();
    Redrawn();
    return 1;
}

int SkinEditor::SelectInverseClick() {
    const std::vector<uint8_t> before = Flags();
    std::vector<uint8_t> inverted(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        inverted[i] = before[i] ? 0 : 1;
    SetFlags(inverted);
    PushSelect(before);
    SyncSelection();
    Redrawn();
    return 1;
}

int SkinEditor::SelectConnectedClick() {
    TCompleteModel& m = app_.Model();
    const std::vector<uint8_t> before = Flags();
    if (state.selectMode == SelectMode::Vertices) {
        bool changed = true;
        // A triangle with one or two selected corners gets the rest, over and over until a pass
        // changes nothing. Joined means sharing a skin vertex, not just lying at the same place.
        // Later triangles see what earlier ones set, so a strip stored in order fills in one pass,
        // while the reverse order needs about one pass per triangle.
        for (int pass = 0; changed && pass < MaxConnectPasses; ++pass) {
            changed = false;
            for (const ModelTriangle& t : m.tris) {
                if (!CornersValid(m, t))
                    continue;
                int n = 0;
                for (int16_t s : t.st)
                    n += m.skinVerts[std::size_t(s)].selected ? 1 : 0;
                if (n > 0 && n < 3) {
                    for (int16_t s : t.st)
                        m.skinVerts[std::size_t(s)].selected = 1;
                    changed = true;
                }
            }
        }
    } else {
        // In Faces mode the spreading runs on marks kept apart, so the vertices' own selection
        // flags are not disturbed.
        std::vector<uint8_t> marks = AffectedSkinVerts(m, SelectMode::Faces);
        bool changed = true;
        for (int pass = 0; changed && pass < MaxConnectPasses; ++pass) {
            changed = false;
            for (ModelTriangle& t : m.tris) {
                if (!CornersValid(m, t))
                    continue;
                int n = 0;
                for (int16_t s : t.st)
                    n += marks[std::size_t(s)];
                if (n > 0 && n < 3) {
                    for (int16_t s : t.st)
                        marks[std::size_t(s)] = 1;
                    t.skinSelected = 1;
                    changed = true;
                }
            }
        }
        // A triangle whose corners were all marked by its neighbours had n at 3 and was passed
        // over above; it is picked up here.
        for (ModelTriangle& t : m.tris)
            if (CornersValid(m, t) && marks[std::size_t(t.st[0])] && marks[std::size_t(t.st[1])] &&
                marks[std::size_t(t.st[2])])
                t.skinSelected = 1;
    }
    PushSelect(before);
    SyncSelection();
    Redrawn();
    return 1;
}

int SkinEditor::SelectTouchingClick() {
    TCompleteModel& m = app_.Model();
    const std::vector<uint8_t> before = Flags();
    if (state.selectMode == SelectMode::Vertices) {
        // The marks are collected apart and applied at the end. Setting the flags at once would
        // let later triangles count the new vertices and spread further than one step.
        std::vector<uint8_t> marks(m.skinVerts.size(), 0);
        for (const ModelTriangle& t : m.tris) {
            if (!CornersValid(m, t))
                continue;
            bool any = false;
            for (int16_t s : t.st)
                any = any || m.skinVerts[std::size_t(s)].selected;
            if (any)
                for (int16_t s : t.st)
                    marks[std::size_t(s)] = 1;
        }
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i])
                m.skinVerts[i].selected = 1;
    } else {
        const std::vector<uint8_t> q = AffectedSkinVerts(m, SelectMode::Faces);
        // `q` keeps the corners of the faces selected at the start and is the only one tested; `p`
        // gathers the additions. This again limits the growth to one step.
        std::vector<uint8_t> p = q;
        for (const ModelTriangle& t : m.tris) {
            if (!CornersValid(m, t))
                continue;
            const int n =
                q[std::size_t(t.st[0])] + q[std::size_t(t.st[1])] + q[std::size_t(t.st[2])];
            if (n > 0 && n < 3)
                for (int16_t s : t.st)
                    p[std::size_t(s)] = 1;
        }
        // Decided by corners alone, so a face that lies between touching faces is taken as well
        // once its three corners are marked. A triangle with an invalid corner loses its flag.
        for (ModelTriangle& t : m.tris)
            t.skinSelected = CornersValid(m, t) && p[std::size_t(t.st[0])] &&
                             p[std::size_t(t.st[1])] && p[std::size_t(t.st[2])];
    }
    PushSelect(before);
    SyncSelection();
    Redrawn();
    return 1;
}

// --- Undo

int SkinEditor::StepBack(UndoList& list) {
    CheckMeshShape();
    // Tested after CheckMeshShape, which may just have emptied the list.
    if (!list.head)
        return 0;
    // Read before the step, while the record is still at the head. "Select" is the name PushSelect
    // gives; stepping over such a record does not mark the document as modified.
    const bool selection = list.HeadName() == "Select";
    list.StepBack();
    // A step can bring back another number of skin vertices, as when a weld is undone. Noting it
    // keeps the next check from emptying both lists.
    NoteMeshShape();
    if (!selection)
        app_.SetModified();
    else
        SyncSelection();
    SkinChanged();
    Redrawn();
    return 1;
}

int SkinEditor::UndoClick() { return StepBack(app_.skinUndo); }
// Redo is the same step taken on the other list.
int SkinEditor::RedoClick() { return StepBack(app_.skinRedo); }

std::string SkinEditor::UnusedSpaceText() const {
    const TCompleteModel& m = app_.Model();
    if (m.skinwidth <= 0 || m.skinheight <= 0)
        return "-";
    // The uncovered share in percent: a coverage of 0.25 gives 75.
    return FormatGeneral((1.0 - SkinCoverage(m)) * 100.0, 15);
}

} // namespace velmora
