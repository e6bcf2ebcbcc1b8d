#include "ui/WidgetCommandHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>

#include "ui/KeyCodes.h"

namespace velmora {

void TActionShortcut::SetShortcut(const KeyChord& chord) {
    if (action_)
        action_->setShortcut(ShortcutOf(chord));
}

void TActionShortcut::ClearShortcut() {
    if (action_)
        action_->setShortcut(QKeySequence());
}

ShortcutItem* TWidgetCommandHost::MenuItem(std::string_view item) {
    QAction* a = FindItem(item);
    if (!a)
        return nullptr;
    auto& s = shortcuts_[a];
    if (!s)
        s = std::make_unique<TActionShortcut>(a);
    return s.get();
}

int TWidgetCommandHost::RunItem(std::string_view item) {
    QAction* a = FindItem(item);
    if (!a || !a->isEnabled())
        return 0;
    a->trigger();
    return 1;
}

int TWidgetCommandHost::CallOperation(std::string_view item) {
    QAction* a = FindItem(item);
    if (!a)
        return 0;
    if (a->isEnabled())
        a->trigger();
    else
        emit a->triggered(a->isChecked()); // the handler behind the item, not the item
    return 1;
}

int TWidgetCommandHost::ClickButton(std::string_view button) {
    QAbstractButton* b = FindButton(TargetKind::Button, button);
    if (!b)
        return 0;
    // A disabled button cannot be clicked; its handler is run instead and decides for itself.
    if (b->isEnabled())
        b->click();
    else
        emit b->clicked(b->isChecked());
    return 1;
}

int TWidgetCommandHost::PressModeButton(std::string_view button) {
    QAbstractButton* b = FindButton(TargetKind::ModeButton, button);
    if (!b)
        return 0;
    // Down first, then its click handler: a click on a latching button that is down would
    // release it again.
    b->setChecked(true);
    emit b->clicked(true);
    return 1;
}

int TWidgetCommandHost::Toggle(std::string_view button) {
    QAbstractButton* b = FindButton(TargetKind::Button, button);
    if (!b)
        return 0;
    if (qobject_cast<QCheckBox*>(b)) {
        // A check box runs its own action, as a click by the user would.
        if (!b->isEnabled())
            return 0;
        b->click();
        return 1;
    }
    b->setChecked(!b->isChecked());
    return 1;
}

TargetState TWidgetCommandHost::State(TargetKind kind, std::string_view target) {
    TargetState s;
    if (kind == TargetKind::Item) {
        if (QAction* a = FindItem(target))
            s = {true, a->isVisible(), a->isEnabled(), a->isChecked()};
    } else if (QAbstractButton* b = FindButton(kind, target)) {
        s = {true, !b->isHidden(), b->isEnabled(), b->isChecked()};
    }
    return s;
}

} // namespace velmora
