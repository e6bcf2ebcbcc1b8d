/*
 * Ties the shared editing state to the notifications that make it outdated. Replacing the document
 * empties the undo lists, restarts a half-built face and resets the play range. The remaining
 * methods bring skin history, normals and working vertices in line with the current model.
 */
#include "editor/Application.h"

#include <algorithm>

#include "editor/BoneOps.h"
#include "editor/Playback.h"
#include "editor/Selection.h"

namespace velmora {

Application::Application(Platform& p) : platform(p) {
    LinkUndoPair(mainUndo, mainRedo);
    LinkUndoPair(skinUndo, skinRedo);
    LinkUndoPair(painterUndo, painterRedo);
    // Until the settings say otherwise, the 3D and skin histories keep at most 1 GiB.
    mainUndo.maxSize = skinUndo.maxSize = 1 << 30;
    notifier.Connect(Notification::DocumentReplaced, [this] { ClearAllUndo(); });
    notifier.Connect(Notification::SelectionChanged, [this] { SyncSkinSelection(*this); });
    // Playback ends before anything edits or stores the document; the window then only
    // releases its button and timer.
    notifier.Connect(Notification::StopPlayback, [this] { StopPlayback(*this); });
    notifier.Connect(Notification::DocumentReplaced, [this] {
        if (editor.toolState == ToolState::BuildFaceSecond ||
            editor.toolState == ToolState::BuildFaceThird)
            editor.toolState = ToolState::BuildFaceStart;
        // Ten frames give 0 to 9; a model without frames gives 0 to 0, not -1.
        playback.from = 0;
        playback.to = std::max(Model().num_frames - 1, 0);
    });
}

void Application::ClearAllUndo() {
    for (UndoList* list : {&mainUndo, &mainRedo, &skinUndo, &skinRedo, &painterUndo, &painterRedo})
        list->ClearAll();
}

// Both counts must be read before the edit: going from 100 to 99 triangles clears the lists, while
// equal counts keep them.
void Application::SkinMeshCountsChanged(int trisBefore, int skinVertsBefore) {
    if (Model().num_tris == trisBefore && Model().num_st == skinVertsBefore)
        return;
    skinUndo.ClearAll();
    skinRedo.ClearAll();
    notifier.Post(Notification::ReloadSkin);
}

void Application::UpdateNormals() { document.UpdateNormals(); }

void Application::ShowCurrentFrame() {
    TCompleteModel& m = Model();
    // The inner max keeps the upper bound from dropping below 0, which clamp requires; frame 12 of
    // 10 becomes 9.
    document.currentFrame = std::clamp(document.currentFrame, 0, std::max(m.num_frames - 1, 0));
    m.Interpolate(document.currentFrame, -1);
    if (document.referenceModel)
        document.referenceModel->Interpolate(document.currentFrame, -1);
}

} // namespace velmora
