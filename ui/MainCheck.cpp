// Tools > "Check for Game...": the game checker's window and what a double-click on a finding
// does in the editor.

#include "checks/GameCheck.h"
#include "editor/FindingSelection.h"
#include "ui/CheckForm.h"
#include "ui/MainWindow.h"

namespace velmora {

void TMainForm::CheckForGameClick() {
    if (!checkForm_) {
        checkForm_ = new TCheckForm(this);
        checkForm_->SetGame(DefaultGameFor(app_.document.fileName, app_.Model()));
        connect(checkForm_, &TCheckForm::recheckRequested, this, [this] { RunGameCheck(); });
        checkForm_->onShowFinding = [this](const Finding& f) {
            if (f.frame >= 0)
                GotoFrame(f.frame);
            SelectFindingElements(app_, f.vertices, f.triangles);
        };
    }
    RunGameCheck();
    checkForm_->show();
    checkForm_->raise();
}

void TMainForm::RunGameCheck() {
    TCompleteModel& m = app_.Model();
    // The working vertices hold the current frame's edits until they are stored.
    if (!app_.editor.playing && m.num_frames > 0)
        m.StoreWorkingVerts(app_.document.currentFrame);
    checkForm_->Check(m, app_.document.fileName, app_.document.basePath);
}

} // namespace velmora
