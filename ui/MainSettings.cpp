// The main window's side of the settings: loading at start-up, saving at close and after
// "Ok", the placements of the windows that exist, the settings dialog and the game palette.
#include <fstream>

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "formats/FileReport.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SafeFile.h"
#include "render/ImageFiles.h"
#include "render/Palette.h"
#include "settings/Placement.h"
#include "ui/MainWindow.h"
#include "ui/MemoForm.h"
#include "ui/ModelPropForm.h"
#include "ui/QtText.h"
#include "ui/SettingsForm.h"
#include "ui/TypeInWindow.h"

namespace velmora {

namespace {

// Moves settings between the stored preferences and the running window, and loads game palettes.
// Loading reads the settings and pushes them into the editor, colours, menus and registered
// windows; saving collects the same values back before writing. InstallSettings has to run before
// LoadAllSettings, which uses the settings form and the window list it sets up. A new palette is
// written to disk first, then spread to the surfaces, the colour scheme and the derived tables.
ScreenRect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Fills in everything except the name and the loaded flag, which the caller has to set.
WindowPlacement PlacementOf(const QWidget* w) {
    WindowPlacement p;
    const bool maximized = w->isMaximized();
    // The bounds it returns to when restored.
    const QRect r = maximized ? w->normalGeometry() : w->geometry();
    p.left = r.x();
    p.top = r.y();
    p.width = r.width();
    p.height = r.height();
    p.maximized = maximized;
    p.stayOnTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return p;
}

// Positions are hints some platforms ignore (Wayland); size and maximized state return.
void ApplyPlacement(QWidget* w, const WindowPlacement& stored) {
    std::vector<ScreenRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.push_back(ToRect(s->availableGeometry()));
    QScreen* primaryScreen = QGuiApplication::primaryScreen();
    const ScreenRect primary =
        primaryScreen ? ToRect(primaryScreen->availableGeometry()) : ScreenRect{0, 0, 1024, 768};
    // The stored rectangle is fitted to the screens present now, with the window's minimum size as
    // a limit. If there is no primary screen, 1024 x 768 stands in for it.
    const WindowPlacement p =
        FitPlacement(stored, screens, primary, w->minimumWidth(), w->minimumHeight());
    // Maximized is cleared first and set again last, so the geometry set in between becomes the
    // size the window returns to when restored.
    w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != p.stayOnTop) {
        // Qt hides a window when its flags change, so a visible one has to be shown again. The
        // flag is touched only when it differs, which avoids that flicker.
        const bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, p.stayOnTop);
        if (visible)
            w->show();
    }
    w->setGeometry(p.left, p.top, p.width, p.height);
    w->setProperty(PlacedProperty, true); // the stored place wins over centring
    if (p.maximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

// The letter stored in the settings for a page. A value outside the four pages gives 0.
uint8_t ToolPageLetter(SidePage page) {
    switch (page) {
    case SidePage::Create:
        return 'C';
    case SidePage::Modify:
        return 'M';
    case SidePage::Bones:
        return 'B';
    case SidePage::View:
        return 'V';
    }
    return 0;
}

// The palette of a game file: the 256 colours at the end of a PCX, or a raw 768-byte table
// (a palette.lmp). Empty with `error` set when the file holds none.
std::optional<Palette> ReadGamePalette(Platform& platform, const QString& file, QString& error) {
    const std::filesystem::path path = file.toStdString();
    std::vector<uint8_t> bytes;
    std::error_code ec;
    // A colormap.pcx is a few tens of kilobytes; nothing larger holds a game's palette.
    if (!ReadWholeFile(path, 16 << 20, bytes, &ec)) {
        error = "Could not open file: " + file + "\n" + QString::fromStdString(ec.message());
        return std::nullopt;
    }
    Palette palette{};
    if (QFileInfo(file).suffix().compare("pcx", Qt::CaseInsensitive) == 0) {
        // Only a PCX with its own palette (0x0C and 768 bytes at the end) has one to give.
        const std::size_t size = bytes.size();
        // The marker byte sits just before the 768 colour bytes. In a file of 1000 bytes it is at
        // index 231 and the colours fill 232 to 999. The smallest accepted size is 897, a 128-byte
        // header plus 769, and testing it first keeps the index from going below zero.
        if (size < 128 + 769 || bytes[size - 769] != 0x0C) {
            error = "The file holds no palette: " + file;
            return std::nullopt;
        }
        TDIBitmap8 image;
        if (!ShowFileResult(ReadPCX(image, bytes.data(), size), platform)) {
            error = "Could not read file: " + file;
            return std::nullopt;
        }
        palette = image.rgbPalette;
        return palette;
    }
    // The size must match exactly, because the copy below fills the whole palette and has no other
    // bound.
    if (bytes.size() != palette.size()) {
        error = "A palette file holds 768 bytes: " + file;
        return std::nullopt;
    }
    std::copy(bytes.begin(), bytes.end(), palette.begin());
    return palette;
}

// Prefers the configuration folder and falls back to the program folder when the platform has
// none.
std::filesystem::path WritableFolder(Platform& platform) {
    const auto config = platform.ConfigFolder();
    return config.empty() ? platform.ProgramFolder() : config;
}

} // namespace

// The window pointers are copied into the map now, so the memo, properties and type-in windows
// must already exist.
void TMainForm::InstallSettings() {
    AddPlacementWindow("MainForm", this);
    AddPlacementWindow("MemoForm", memo_);
    AddPlacementWindow("ModelPropForm", modelProps_);
    AddPlacementWindow("TypeInForm", typeInWindow_);
    settingsForm_ = new TSettingsForm(app_, settings_, scheme_, this);
    settingsForm_->redrawMain = [this] {
        RequestAllPanes(app_.view);
        RequestRepaint();
    };
    settingsForm_->applyPreferences = [this] { ApplyAllPreferences(); };
    settingsForm_->saveSettings = [this] {
        // The menu keeps its own copy of the number of lights, which is brought up to date before
        // saving.
        menus_.numLights = settings_.numLights;
        SaveAllSettings();
    };
    settingsForm_->loadPalette = [this] { return ChooseGamePalette(); };
    settingsForm_->calculateLighting = [this] { return RebuildLightingTable(); };
    // rebuildPaintTable is looked up at the time of the call, so it may be set later. While it is
    // empty the result is false.
    settingsForm_->calculatePaint = [this] { return rebuildPaintTable && rebuildPaintTable(); };
}

void TMainForm::AddPlacementWindow(const QString& name, QWidget* window) {
    placementWindows_.insert(name, window);
}

void TMainForm::LoadAllSettings() {
    LoadSettings(app_.platform, settings_);
    settingsForm_->SetFileNames(Q(settings_.names.cfgFile), Q(settings_.names.keyFile));
    ApplyAllPreferences();
}

// Copies the stored values into every live place that holds them. The panel width and the
// placements come before LayoutClient, so the layout uses the new sizes.
void TMainForm::ApplyAllPreferences() {
    const Preferences& prefs = settings_.prefs;
    ApplyPreferences(prefs, app_);
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        scheme_.SetColour(i, prefs.scheme.Colour(i));
    menus_.showGrid = prefs.grid;
    if (QAction* grid = Action("&Options/Show &Grid"))
        grid->setChecked(prefs.grid);
    menus_.numLights = settings_.numLights;
    panelWidth_ = prefs.panelWidth;
    for (const WindowPlacement& p : prefs.placements) {
        QWidget* w = placementWindows_.value(Q(p.name));
        // Entries that were not read from the settings, or whose name has no registered window,
        // are skipped.
        if (p.loaded && w)
            ApplyPlacement(w, p);
    }
    LayoutClient();
    RequestAllPanes(app_.view);
    RequestRepaint();
}

// The reverse of ApplyAllPreferences. A value added to one of them usually belongs in the other as
// well.
void TMainForm::CollectPreferences() {
    Preferences& prefs = settings_.prefs;
    CapturePreferences(app_, prefs);
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        prefs.scheme.SetColour(i, scheme_.Colour(i));
    prefs.grid = menus_.showGrid;
    prefs.panelWidth = panelWidth_;
    prefs.toolPage = ToolPageLetter(app_.editor.page);
    // Windows that do not exist here, or were never shown in this run, keep what was read
    // for them: a window the user has not placed has no placement to keep.
    for (WindowPlacement& p : prefs.placements)
        if (QWidget* w = placementWindows_.value(Q(p.name)); w && w->windowHandle()) {
            // PlacementOf replaces the whole entry, so the name is saved and put back; without it
            // the entry could not be matched to its window again.
            const std::string name = p.name;
            p = PlacementOf(w);
            p.name = name;
            p.loaded = true;
        }
}

void TMainForm::SaveAllSettings() {
    CollectPreferences();
    SaveSettings(app_.platform, settings_);
}

void TMainForm::ConfigureClick() {
    // exec returns only when the dialog closes. The panes are repainted after "Ok" and after
    // cancelling alike.
    settingsForm_->exec();
    RequestAllPanes(app_.view);
    RequestRepaint();
}

bool TMainForm::ChooseGamePalette() {
    FileChooser chooser;
    chooser.title = "Palette File";
    chooser.filter = "Game palettes (*.pcx, *.lmp, *.pal)|*.pcx;*.lmp;*.pal|All files (*.*)|*.*";
    chooser.initialFolder = app_.document.basePath;
    chooser.mustExist = true;
    const auto file = app_.platform.ChooseOpenFile(chooser);
    // Cancelling the chooser returns false without a message; a chosen file that fails has its
    // error shown by LoadGamePalette.
    return file && LoadGamePalette(Q(*file));
}

bool TMainForm::LoadGamePalette(const QString& file) {
    QString error;
    const std::optional<Palette> palette = ReadGamePalette(app_.platform, file, error);
    if (!palette) {
        app_.platform.ShowError(error.toStdString());
        return false;
    }
    // Stored under the palette's own name, where start-up looks first.
    const std::filesystem::path target = WritableFolder(app_.platform) / settings_.names.palFile;
    // Written before anything in memory changes, so a failed write leaves the current palette in
    // use.
    if (!WriteFileReplacing(target, std::span<const uint8_t>(palette->data(), palette->size()))) {
        app_.platform.ShowError("Could not write file: " + target.string());
        return false;
    }
    SetGlobalPalette(*palette);
    // From here on the order matters: the surfaces, scheme and tables are all derived from the
    // global palette, which has just been replaced.
    for (auto& s : surfaces_)
        s.SetPalette(GlobalPalette(), false);
    settings_.schemeTracker.Follow(scheme_, GlobalPalette());
    RebuildLightingTable();
    if (rebuildPaintTable)
        rebuildPaintTable();
    app_.notifier.Post(Notification::RepaintViews);
    RequestAllPanes(app_.view);
    RequestRepaint();
    return true;
}

// Gives the camera surface the global palette, then writes its shade table to the light file. The
// repaint is requested before the write, so the view is redrawn even when the file cannot be
// written and the result is false.
bool TMainForm::RebuildLightingTable() {
    TDIBitmap8& camera = surfaces_[std::size_t(int(ViewPane::CameraView))];
    camera.SetPalette(GlobalPalette(), true);
    const std::filesystem::path target = WritableFolder(app_.platform) / settings_.names.lightFile;
    RequestAllPanes(app_.view);
    RequestRepaint();
    if (!WriteFileReplacing(
            target, std::span<const uint8_t>(camera.shadeTable.data(), camera.shadeTable.size()))) {
        app_.platform.ShowError("Could not write file: " + target.string());
        return false;
    }
    return true;
}

} // namespace velmora
