#include "editor/Application.h"

#include <algorithm>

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
}

void Application::ClearAllUndo() {
    for (UndoList* list :
         {&mainUndo, &mainRedo, &skinUndo, &skinRedo, &painterUndo, &painterRedo})
        list->ClearAll();
}

void Application::UpdateNormals() { document.UpdateNormals(); }

void Application::ShowCurrentFrame() {
    TCompleteModel& m = Model();
    document.currentFrame = std::clamp(document.currentFrame, 0, std::max(m.num_frames - 1, 0));
    m.Interpolate(document.currentFrame, -1);
    if (document.referenceModel)
        document.referenceModel->Interpolate(document.currentFrame, -1);
}

} // namespace velmora
