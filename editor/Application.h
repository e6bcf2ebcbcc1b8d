#pragma once
// The one application object: the document state, the views' state, the main window's editing
// state, the six undo lists and the notifications. Everything the editor logic works on is
// reached through it, so a test builds a fresh one per case.

#include "editor/EditorState.h"
#include "formats/DocumentState.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "render/ViewState.h"
#include "undo/UndoList.h"

namespace velmora {

class Application {
public:
    explicit Application(Platform& platform);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Platform& platform;
    Notifier notifier;
    DocumentState document;   // document, reference and clipboard models, file state
    ViewState view;           // centre, zoom, camera, redraw flags
    EditorState editor;

    UndoList mainUndo, mainRedo;        // 3D editor ("&Undo", "&Redo")
    UndoList skinUndo, skinRedo;        // skin editor
    UndoList painterUndo, painterRedo;  // skin painter

    // The document model (shorthand for the document state's model).
    TCompleteModel& Model();
    // Empties all six lists: a record made for one model must never reach another.
    void ClearAllUndo();
    // Marks the document modified.
    void SetModified();
};

} // namespace velmora
