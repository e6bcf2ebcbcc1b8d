#pragma once
// TSettingsForm: the "Settings" dialog. Undo limits, the configuration and palette files, the
// base path, the colour scheme, the key bindings and the number of lights. The logic lives in
// settings/; this class mirrors it into widgets. It is created hidden once and reused.

#include <array>
#include <filesystem>
#include <functional>

#include <QDialog>

#include "settings/SettingsDialog.h"

class QButtonGroup;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace velmora {

class Application;
class ColourScheme;
struct Settings;

// The Keyboard page is built elsewhere: it is installed with these hooks, called when the
// dialog is shown, on "Ok" (before the settings are saved), on "Cancel", and by the
// "Keyboard :" field's "Load Now" with the file found (true when it was read).
struct KeyboardPageHooks {
    std::function<void()> show;
    std::function<void()> ok;
    std::function<void()> cancel;
    std::function<bool(const std::filesystem::path& file)> loadFile;
};

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    TSettingsForm(Application& app, Settings& settings, ColourScheme& scheme,
                  QWidget* parent = nullptr);

    // Replaces the Keyboard page's placeholder; the dialog takes the page.
    void InstallKeyboardPage(QWidget* page, KeyboardPageHooks hooks);
    QWidget* KeyboardPage() const { return keyboardPage_; }

    // The main window's side: redraw with the current colours; apply the preferences just
    // read ("Load Now"); save everything ("Ok"); the palette and data file buttons (true when
    // done; the dialog then refreshes its swatches).
    std::function<void()> redrawMain;
    std::function<void()> applyPreferences;
    std::function<void()> saveSettings;
    std::function<bool()> loadPalette;
    std::function<bool()> calculateLighting;
    std::function<bool()> calculatePaint;

    // The field texts of the file names, from the settings store.
    void SetFileNames(const QString& preferences, const QString& keyboard);

    // Widgets by caption or role, for tests and screenshots.
    QTabWidget* Pages() const { return pages_; }
    QCheckBox* LimitCheck() const { return limit_; }
    QCheckBox* MinimumCheck() const { return useMinimum_; }
    QRadioButton* CountRadio() const { return byCount_; }
    QRadioButton* SizeRadio() const { return bySize_; }
    QSpinBox* MinimumField() const { return minimum_; }
    QSpinBox* CountField() const { return maxCount_; }
    QSpinBox* SizeField() const { return maxKb_; }
    QToolButton* UndoTypeButton(UndoKind kind) const { return typeButtons_[std::size_t(kind)]; }
    QLabel* CurrentCountLabel() const { return currentCount_; }
    QLabel* CurrentSizeLabel() const { return currentSize_; }
    QLineEdit* PreferencesField() const { return cfgField_; }
    QLineEdit* KeyboardField() const { return keyField_; }
    QPushButton* Button(const QString& caption) const; // first with that text
    QPushButton* LoadPreferencesButton() const { return loadCfg_; }
    QPushButton* LoadKeyboardButton() const { return loadKey_; }
    QLineEdit* BasePathField() const { return basePath_; }
    QTreeView* FolderTree() const { return folders_; }
    QToolButton* Swatch(int entry) const { return swatches_[std::size_t(entry)]; }
    QListWidget* Picker() const { return picker_; }
    QSpinBox* LightsField() const { return lights_; }

    // Clicking a swatch and choosing an index in the picker.
    void ClickSwatch(int entry);
    void PickColour(int index);
    void ClickUndoType(UndoKind kind);

    void accept() override; // "Ok"
    void reject() override; // "Cancel", Escape and the close button

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildOptions();
    QWidget* BuildDirectories();
    QWidget* BuildColours();
    QWidget* BuildLights();
    void Prepare();
    void PanelToWidgets(const UndoPanel& panel);
    UndoPanel PanelFromWidgets() const;
    void ShowUndoType();
    void EnableLimitControls();
    void PaintSwatch(int entry);
    void RefreshSwatches();
    void LoadPreferencesNowClick();
    void LoadKeyboardNowClick();
    void PaletteFileClick();
    void DataFileClick(const std::function<bool()>& action);
    void BasePathEdited(const QString& text);
    void FolderChosen();

    Application& app_;
    Settings& settings_;
    ColourScheme& scheme_;
    SettingsDialogState state_;
    KeyboardPageHooks keyboard_;
    std::array<int, ColourScheme::StoredEntryCount> rememberedColours_{};
    QString rememberedCfg_, rememberedKey_;
    int clickedSwatch_ = -1;
    bool movingTree_ = false; // the list follows the field: nothing to write back

    QTabWidget* pages_ = nullptr;
    std::array<QToolButton*, UndoKindCount> typeButtons_{};
    QCheckBox* limit_ = nullptr;
    QWidget* limitPanel_ = nullptr;
    QCheckBox* useMinimum_ = nullptr;
    QSpinBox* minimum_ = nullptr;
    QRadioButton* byCount_ = nullptr;
    QRadioButton* bySize_ = nullptr;
    QSpinBox* maxCount_ = nullptr;
    QSpinBox* maxKb_ = nullptr;
    QLabel* currentCount_ = nullptr;
    QLabel* currentSize_ = nullptr;
    QLineEdit* cfgField_ = nullptr;
    QLineEdit* keyField_ = nullptr;
    QPushButton* loadCfg_ = nullptr;
    QPushButton* loadKey_ = nullptr;
    QLineEdit* palField_ = nullptr;
    QLineEdit* lightField_ = nullptr;
    QLineEdit* paintField_ = nullptr;
    QLineEdit* basePath_ = nullptr;
    QFileSystemModel* folderModel_ = nullptr;
    QTreeView* folders_ = nullptr;
    QWidget* colourPage_ = nullptr;
    QWidget* swatchBox_ = nullptr;
    std::array<QToolButton*, ColourScheme::StoredEntryCount> swatches_{};
    QListWidget* picker_ = nullptr;
    QWidget* keyboardTab_ = nullptr;
    QVBoxLayout* keyboardLayout_ = nullptr;
    QWidget* keyboardPage_ = nullptr;
    QSpinBox* lights_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace velmora
