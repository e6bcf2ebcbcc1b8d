// The tool windows joined to the settings and the key bindings: the skin editor's "Skin" keys,
// the Keyboard page inside the settings dialog, the stored places of the skin windows and the
// painter's tables rebuilt from the dialog.
#include <QAction>
#include <QToolButton>

#include "ui/KeyBindings.h"
#include "ui/KeyboardPage.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/SettingsForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"
#include "ui/WidgetCommandHost.h"

namespace velmora {

namespace {

// The skin editor as the commands see it: items by caption, buttons by caption; "Unused
// Space:" is a label that refreshes the coverage when clicked.
class TSkinCommandHost : public TWidgetCommandHost {
public:
    explicit TSkinCommandHost(TSkinEditForm& form)
        : TWidgetCommandHost(
              [&form](std::string_view caption) { return form.ItemByCaption(Q(caption)); },
              [&form](TargetKind, std::string_view caption) -> QAbstractButton* {
                  return form.Button(Q(caption));
              }),
          form_(form) {}

    int ClickButton(std::string_view button) override {
        if (button == "Unused Space:") {
            form_.UnusedSpaceClick();
            return 1;
        }
        return TWidgetCommandHost::ClickButton(button);
    }

private:
    TSkinEditForm& form_;
};

} // namespace

void TMainForm::JoinToolWindows() {
    skinHost_ = std::make_unique<TSkinCommandHost>(*skinEdit_);
    keys_->AttachSkinEditor(skinHost_.get());
    skinEdit_->keyDispatch = [this](int key, Qt::KeyboardModifiers mods) {
        return keys_->SkinKeyPress(key, mods, *skinHost_);
    };

    auto* page = new TKeyboardPage(*keys_);
    KeyboardPageHooks hooks;
    hooks.show = [page] { page->OnShow(); };
    hooks.ok = [page] { page->OnOk(); };
    hooks.cancel = [page] { page->OnCancel(); };
    hooks.loadFile = [page](const std::filesystem::path& file) {
        return page->LoadNow(QString::fromStdString(file.filename().string()));
    };
    settingsForm_->InstallKeyboardPage(page, std::move(hooks));

    AddPlacementWindow("SkinEditForm", skinEdit_);
    AddPlacementWindow("SkinPainterForm", skinPainter_);
    rebuildPaintTable = [this] {
        skinPainter_->PainterTablesReady();
        return true;
    };
}

} // namespace velmora
