#pragma once
// The commands' view of a Qt window: its menu items are QActions, its buttons and check boxes
// QAbstractButtons, found by name through two lookups the window supplies. The main window
// uses it and so can the skin editor; a window with targets of its own (the frame-step arrows,
// a clickable label) overrides the operation concerned.

#include <functional>
#include <map>
#include <memory>

#include <QPointer>

#include "commands/Commands.h"

class QAbstractButton;
class QAction;

namespace velmora {

// A menu item's shortcut text and key, kept on its QAction.
class TActionShortcut : public ShortcutItem {
public:
    explicit TActionShortcut(QAction* action) : action_(action) {}
    void SetShortcut(const KeyChord& chord) override;
    void ClearShortcut() override;
    QAction* Action() const { return action_; }

private:
    QPointer<QAction> action_;
};

class TWidgetCommandHost : public CommandHost {
public:
    using ItemLookup = std::function<QAction*(std::string_view)>;
    using ButtonLookup = std::function<QAbstractButton*(TargetKind, std::string_view)>;

    TWidgetCommandHost(ItemLookup items, ButtonLookup buttons)
        : items_(std::move(items)), buttons_(std::move(buttons)) {}

    ShortcutItem* MenuItem(std::string_view item) override;
    int RunItem(std::string_view item) override;
    int CallOperation(std::string_view item) override;
    int ClickButton(std::string_view button) override;
    int PressModeButton(std::string_view button) override;
    int Toggle(std::string_view button) override;
    TargetState State(TargetKind kind, std::string_view target) override;

protected:
    QAction* FindItem(std::string_view item) const { return items_ ? items_(item) : nullptr; }
    QAbstractButton* FindButton(TargetKind kind, std::string_view name) const {
        return buttons_ ? buttons_(kind, name) : nullptr;
    }

private:
    ItemLookup items_;
    ButtonLookup buttons_;
    std::map<QAction*, std::unique_ptr<TActionShortcut>> shortcuts_;
};

} // namespace velmora
