#pragma once
// The one application object: the document state, the views' state, the main window's editing
// state, the six undo lists and the notifications. Everything the editor logic works on is
// reached through it, so a test builds a fresh one per case.

#include "editor/EditorState.h"
#include "editor/Playback.h"
#include "formats/DocumentCommands.h"
#include "formats/DocumentState.h"
#include "formats/ExportCommands.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "render/CameraView.h"
#include "render/ViewState.h"
#include "undo/UndoList.h"

namespace velmora {

class Application {
public:
    // Links the three undo pairs, and connects the handlers the logic itself owns: a replaced
    // document empties all six lists; a selection change runs the skin-selection sync.
    explicit Application(Platform& platform);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Platform& platform;
    Notifier notifier;
    DocumentState document; // document, reference and clipboard models, file state, frame
    DocumentCommands commands{document, platform, notifier};
    ExportCommands exports{document, commands, platform, notifier}; // "&Export to MD2...", ...
    ViewState view; // centre, zoom, camera, redraw flags
    EditorState editor;
    PlaybackState playback; // "Animate", "I", "FPS" and the play range
    // The select mode of the last "&Copy Selected"; the clipboard model is the document state's.
    SelectMode clipboardMode = SelectMode::Vertices;
    bool clipboardFilled = false;
    // The camera pane's projected vertices of the last render (the window renders into it).
    ProjectedVertices projected;

    UndoList mainUndo, mainRedo;       // 3D editor ("&Undo", "&Redo")
    UndoList skinUndo, skinRedo;       // skin editor
    UndoList painterUndo, painterRedo; // skin painter

    TCompleteModel& Model() { return document.document; }
    const TCompleteModel& Model() const { return document.document; }
    int CurrentFrame() const { return document.currentFrame; }
    // Empties all six lists: a record made for one model must never reach another.
    void ClearAllUndo();
    // After a 3D change: the skin editor's records index triangles and skin vertices, so its
    // lists are emptied (and the skin reloaded) when either count moved.
    void SkinMeshCountsChanged(int trisBefore, int skinVertsBefore);
    void SetModified() { document.modified = true; }
    // Face normals of the document and, when shown, the reference model.
    void UpdateNormals();
    // Working vertices from the current frame (clamped into range), for the document and the
    // reference model.
    void ShowCurrentFrame();
};

} // namespace velmora
