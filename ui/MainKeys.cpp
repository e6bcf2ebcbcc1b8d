// The main window's part in the key bindings: the window as the commands see it, the "Main"
// dispatch of key presses, and the keyboard file read at start and written at close.
#include <QAction>
#include <QCheckBox>
#include <QToolButton>

#include "ui/KeyBindings.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/WidgetCommandHost.h"

namespace velmora {

namespace {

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
        if (kind == TargetKind::ModeButton) {
            if (name == "Vertex")
                return ModeButton(SelectMode::Vertices);
            if (name == "Face")
                return ModeButton(SelectMode::Faces);
            if (name == "Bones")
                return ModeButton(SelectMode::Bones);
            return nullptr;
        }
        if (name == "Effect Frame")
            return effectFrame_;
        return Button(Q(name));
    };
    keys_->AttachMainWindow(std::make_unique<TMainCommandHost>(*this, items, buttons));
    keys_->LoadAtStart();
}

} // namespace velmora
