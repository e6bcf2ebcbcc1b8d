// The skin editor's commands that change the skin mesh or the skins: the Modify buttons,
// "Get Position from Model..." and the skin management items.

#include <algorithm>
#include <filesystem>

#include "editor/Application.h"
#include "render/ImageFiles.h"
#include "render/Palette.h"
#include "render/Surface.h"
#include "skin/SkinEditor.h"
#include "skin/SkinTools.h"
#include "undo/SkinUndoNodes.h"

#include "formats/FileReport.h"

namespace velmora {

namespace {

// Callers make the record before they edit the mesh and hand it to skinUndo only once the edit has
// worked, so a command that gives up simply drops it.
std::unique_ptr<SkinVertsUndoNode> MeshRecord(const std::string& name, TCompleteModel& m) {
    auto r = std::make_unique<SkinVertsUndoNode>();
    r->Init(name, &m);
    return r;
}

// The image file formats are reached through these two functions only.
bool ReadSkinImage(TDIBitmap8& image, const std::string& file, Platform& platform) {
    return ShowFileResult(ReadPCX(image, std::filesystem::path(file)), platform);
}

// Shows nothing on failure; ExportImageClick words the message itself.
bool WriteSkinImage(const TDIBitmap8& surface, const std::string& file, bool bmp) {
    return bmp ? WriteBMP(surface, std::filesystem::path(file))
               : WritePCX(surface, std::filesystem::path(file));
}

} // namespace

// --- Tools

int SkinEditor::MirrorClick() {
    // Comes before the edit so that records belonging to another mesh shape are dropped first.
    CheckMeshShape();
    TCompleteModel& m = app_.Model();
    // The document counts as modified only if something was really mirrored, though the command
    // returns 1 either way.
    if (MirrorSkinVerts(m, AffectedSkinVerts(m, state.selectMode), state.restrictX,
                        state.restrictY)) {
        app_.SetModified();
        SkinChanged();
    }
    Redrawn();
    return 1;
}

int SkinEditor::WeldClick() {
    if (state.selectMode == SelectMode::Faces)
        return 0;
    CheckMeshShape();
    TCompleteModel& m = app_.Model();
    auto record = MeshRecord("Weld", m);
    WeldSkinVerts(m);
    app_.skinUndo.Add(std::move(record));
    // Welding can lower the number of skin vertices. Without noting the new count, the next
    // CheckMeshShape would take it for a foreign change and empty the undo list, with the record
    // just added.
    NoteMeshShape();
    app_.SetModified();
    Redrawn();
    SkinChanged();
    return 1;
}

int SkinEditor::DetachClick() {
    TCompleteModel& m = app_.Model();
    if (state.selectMode != SelectMode::Faces || !AnySkinSelected(m, SelectMode::Faces))
        return 0;
    CheckMeshShape();
    auto record = MeshRecord("Detach", m);
    // Nothing was detached: the record is dropped, so no undo step without effect appears in the
    // list.
    if (DetachSkinTris(m) == 0)
        return 0;
    app_.skinUndo.Add(std::move(record));
    NoteMeshShape();
    app_.SetModified();
    Redrawn();
    return 1;
}

int SkinEditor::DeleteSelClick() {
    TCompleteModel& m = app_.Model();
    // The last remaining skin vertex cannot be deleted.
    if (m.num_st == 1)
        return 0;
    CheckMeshShape();
    auto record = MeshRecord("Delete", m);
    if (state.selectMode == SelectMode::Vertices) {
        DeleteSkinVerts(m);
        app_.SetModified();
        SkinChanged();
    }
    app_.skinUndo.Add(std::move(record));
    NoteMeshShape();
    Redrawn();
    return 1;
}

// --- Get Position from Model

bool SkinEditor::GetPositionEnabled() const {
    // Asks about the selection of the main window (`selected`), not the skin editor's own
    // `skinSelected`, because the projection picks its faces by the former.
    const TCompleteModel& m = app_.Model();
    return app_.editor.selectMode == SelectMode::Faces &&
           std::any_of(m.tris.begin(), m.tris.end(),
                       [](const ModelTriangle& t) { return t.selected != 0; });
}

int SkinEditor::GetPosition(const GetPositionOptions& options) {
    CheckMeshShape();
    TCompleteModel& m = app_.Model();
    // The faces are chosen by their normals, so stale normals would take the wrong ones.
    app_.UpdateNormals();
    auto record = MeshRecord("Get Position", m);
    // Both refusals leave the mesh as it was, and the record goes away with the return.
    switch (ProjectSkinVerts(m, state.selectMode, options)) {
    case GetPositionResult::NoFaces:
        return 0;
    case GetPositionResult::TooManySkinVerts:
        app_.platform.ShowError(SkinVertexLimitMessage);
        return 0;
    case GetPositionResult::Done:
        break;
    }
    app_.skinUndo.Add(std::move(record));
    NoteMeshShape();
    app_.SetModified();
    SyncSelection();
    // SyncSelection redraws these panes only when syncing is on and the main window selects faces;
    // this call covers the other cases.
    if (links.mainPanes)
        links.mainPanes();
    SkinChanged();
    Redrawn();
    return 1;
}

// --- Skins

bool SkinEditor::CanAddSkin() const { return app_.Model().num_skins < MaxSkins; }

void SkinEditor::AfterSkinsChanged() {
    // The painter's records name a skin by slot and hold its old pixels: they no longer fit
    // once slots move or a skin is cleared or resized.
    app_.painterUndo.ClearAll();
    app_.painterRedo.ClearAll();
    app_.SetModified();
    // Reload comes before the redraw: it brings currentSkin back into range and gives the surface
    // the size, palette and overlay colours of the skin now in that slot.
    Reload();
    Redrawn();
    SkinChanged();
}

// `ask` supplies the place and the number for the copy. It is called only when there is already a
// skin to copy; an empty function or an empty answer cancels.
int SkinEditor::AddSkinClick(
    const std::function<std::optional<std::pair<SkinInsertPlace, int>>()>& ask) {
    TCompleteModel& m = app_.Model();
    if (m.isEmpty)
        return 0;
    if (m.num_skins >= MaxSkins) {
        app_.platform.ShowError(TooManySkinsMessage);
        return 0;
    }
    if (m.skinwidth <= 0 || m.skinheight <= 0)
        return 0;
    if (m.num_skins <= 0) {
        AddFirstSkin(m, GlobalPalette());
        app_.document.currentSkin = 0;
    } else {
        const auto choice = ask ? ask() : std::nullopt;
        if (!choice)
            return 0;
        // The slot number may be left over from a longer list: 5 with three skins becomes 2.
        app_.document.currentSkin = std::clamp(app_.document.currentSkin, 0, m.num_skins - 1);
        if (!InsertSkinCopy(m, app_.document.currentSkin, choice->first, choice->second))
            return 0;
    }
    AfterSkinsChanged();
    return 1;
}

int SkinEditor::DeleteSkinClick() {
    TCompleteModel& m = app_.Model();
    if (m.isEmpty || m.num_skins <= 0)
        return 0;
    if (app_.platform.AskYesNo("Confirmation",
                               "Are you Sure you want to delete the current Skin?") != Answer::Yes)
        return 0;
    // currentSkin is not adjusted here. After deleting slot 2 of three, the clamp in Reload moves
    // it to 1.
    DeleteSkin(m, app_.document.currentSkin);
    AfterSkinsChanged();
    return 1;
}

int SkinEditor::ClearSkinClick() {
    TCompleteModel& m = app_.Model();
    if (!HasCurrentSkin())
        return 0;
    if (app_.platform.AskYesNo("Confirmation",
                               "Are you Sure you want to clear the current Skin?") != Answer::Yes)
        return 0;
    ClearSkin(m, CurrentSkin());
    AfterSkinsChanged();
    return 1;
}

int SkinEditor::ResizeSkinClick(int width, int height) {
    TCompleteModel& m = app_.Model();
    if (m.isEmpty || width < 1 || height < 1 || width > MaxSkinSize || height > MaxSkinSize)
        return 0;
    // The same size is no change: the view is refreshed, but both undo histories are kept.
    if (width == m.skinwidth && height == m.skinheight) {
        Reload();
        Redrawn();
        return 0;
    }
    CheckMeshShape();
    ResizeSkins(m, width, height);
    // A new skin size makes the mesh records obsolete, the same rule CheckMeshShape follows.
    // NoteMeshShape then stores the new size, so the next check finds no difference.
    app_.skinUndo.ClearAll();
    app_.skinRedo.ClearAll();
    NoteMeshShape();
    app_.notifier.Post(Notification::SkinSizeChanged);
    AfterSkinsChanged();
    return 1;
}

std::string SkinEditor::ImageFolder() {
    // Until an image has been picked, the choosers open in the base path.
    if (state.lastImageFolder.empty())
        state.lastImageFolder = app_.document.basePath;
    return state.lastImageFolder;
}

void SkinEditor::TakeFolderOf(const std::string& file) {
    state.lastImageFolder = std::filesystem::path(file).parent_path().string();
}

int SkinEditor::ImportImageClick() {
    TCompleteModel& m = app_.Model();
    if (m.isEmpty || m.skinwidth <= 0 || m.skinheight <= 0)
        return 0;
    if (m.num_skins <= 0) {
        // The blank first skin stays even when the import is cancelled.
        AddFirstSkin(m, GlobalPalette());
        app_.document.currentSkin = 0;
        AfterSkinsChanged();
    }
    if (!HasCurrentSkin())
        return 0;
    FileChooser chooser;
    chooser.filter = "PCX Files (*.PCX)|*.PCX";
    chooser.defaultExt = "PCX";
    chooser.initialFolder = ImageFolder();
    chooser.mustExist = true;
    const auto file = app_.platform.ChooseOpenFile(chooser);
    if (!file)
        return 0;
    // The folder is remembered as soon as a file is picked, even if reading it then fails.
    TakeFolderOf(*file);
    TDIBitmap8 image;
    // Read into a local image, so a file that cannot be read leaves the skin alone.
    if (!ReadSkinImage(image, *file, app_.platform))
        return 0;
    // The model has one width and height for its skins, so going on with another size changes it
    // for the whole model, not just for the current skin.
    if (image.width != m.skinwidth || image.height != m.skinheight) {
        if (app_.platform.AskYesNo("Size difference",
                                   "Bitmap's width and height are not the same as the current "
                                   "skin, continue?") != Answer::Yes)
            return 0;
        CheckMeshShape();
        ChangeSkinSize(m, image.width, image.height);
        app_.skinUndo.ClearAll();
        app_.skinRedo.ClearAll();
        NoteMeshShape();
        app_.notifier.Post(Notification::SkinSizeChanged);
    }
    // By now the image and the skin have the same size, either from the start or through
    // ChangeSkinSize.
    PutImageIntoSkin(m, CurrentSkin(), image);
    AfterSkinsChanged();
    return 1;
}

int SkinEditor::ExportImageClick(bool bmp) {
    if (!HasCurrentSkin())
        return 0;
    FileChooser chooser;
    chooser.title = "Export Image...";
    chooser.filter = bmp ? "Bitmap Files (*.BMP)|*.BMP" : "PCX Files (*.PCX)|*.PCX";
    chooser.defaultExt = bmp ? "BMP" : "PCX";
    chooser.initialFolder = ImageFolder();
    chooser.overwritePrompt = true;
    const auto file = app_.platform.ChooseSaveFile(chooser);
    if (!file)
        return 0;
    TakeFolderOf(*file);
    // The surface holds what was last drawn; draw it now so the file shows the current skin
    // even when the window was never shown.
    Reload();
    // Redraw paints its overlays into this same surface, so the file carries whatever lines and
    // vertex marks are switched on.
    Redraw();
    if (!WriteSkinImage(state.surface, *file, bmp)) {
        app_.platform.ShowError("Could not write file: " + *file);
        return 0;
    }
    return 1;
}

} // namespace velmora
