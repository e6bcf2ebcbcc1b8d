#pragma once
// Binds an undo list to the menu item that runs it: enabled with the list, captioned after its
// next step.

#include <QAction>
#include <string>

#include "ui/QtText.h"
#include "undo/UndoList.h"

namespace velmora {

class ActionUndoItem : public UndoMenuItem {
public:
    explicit ActionUndoItem(QAction* action) : action_(action) {}
    void SetUndoMenuState(bool enabled, const std::string& caption) override {
        action_->setEnabled(enabled);
        action_->setText(Q(caption));
    }

private:
    QAction* action_;
};

} // namespace velmora
