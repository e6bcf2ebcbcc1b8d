// The main window's part in the key bindings: the window as the commands see it, the "Main"
// dispatch of key presses, and the keyboard file read at start and written at close.
#include <QAction>
#include <QCheckBox>
#include <QToolButton>

#include "ui/KeyBindings.h"
#include "ui/MainWindow.h"
#include "ui/WidgetCommandHost.h"

namespace velmora {

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class TMainCommandHost : public TWidgetCommandHost {
public:
    TMainCommandHost(TMainForm& window, ItemLookup items, ButtonLookup buttons)
        : TWidgetCommandHost(std::move(items), std::move(buttons)), window_(window) {}

    // The frame-step arrows step on their press, which a click does not send.
    int ClickButton(std::string_view button) override {
        if (button == ">" || button == "<") {
            window_.StepFrame(button == ">" ? 1 : -1);
            return 1;
        }
        return TWidgetCommandHost::ClickButton(button);
    }

private:
    TMainForm& window_;
};

} // namespace

void TMainForm::InstallKeyBindings() {
    keys_ = std::make_unique<TKeyBindings>(app_.platform);
    auto items = [this](std::string_view path) { return Action(Q(path)); };
    auto buttons = [this](TargetKind kind, std::string_view name) -> QAbstractButton* {
        if (kind == TargetKind::ModeButton) return Button("Mode " + Q(name));
        if (name == "Effect Frame") return effectFrame_;
        return Button(Q(name));
    };
    keys_->AttachMainWindow(std::make_unique<TMainCommandHost>(*this, items, buttons));
    keyDispatch = [this](int key, Qt::KeyboardModifiers mods) {
        return keys_->KeyPress(key, mods, "Main");
    };
    saveKeyBindings = [this] { keys_->SaveAtClose(); };
    keys_->LoadAtStart();
}

} // namespace velmora
