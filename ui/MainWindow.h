#pragma once
// TMainForm: the editor's main window. Four panes over the model, the side panel of tool pages,
// the bottom panel with the frame controls and read-outs, and the main menu. The editing logic
// lives below ui/; this class turns Qt events into calls of it and mirrors its state into widgets.

#include <array>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "editor/Application.h"
#include "editor/PointerRouter.h"
#include "editor/Transform.h"
#include "render/ColourScheme.h"
#include "render/Surface.h"
#include "render/ViewState.h"
#include "settings/Settings.h"
#include "ui/Cursors.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollBar;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace velmora {

class ActionUndoItem;

class TAboutBox;
class TDragPanel;
class THelpWindow;
class TMemoForm;
class TModelPropForm;
class TCheckForm;
class TPaneArea;
class TSaveCameraForm;
class TSkinPainterForm;
class TTypeInWindow;
class TChooseFrameForm;
class TGroundPlaneForm;
class TKeyBindings;
class CommandHost;
class TSkinEditForm;
class TSettingsForm;
class TExportTypeForm;
class ImportCommands;

// A window property: set once a window has a place of its own (stored, or given at its first
// showing), which later showings keep.
inline constexpr const char* PlacedProperty = "velmoraPlaced";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `commandLineFile`: the model named on the command line, opened at the first show.
    explicit TMainForm(Application& app, QString commandLineFile = QString(),
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up runs from the event loop right after the first show. True when it failed
    // (missing palette): the window has closed and the event loop was told to end with
    // ExitCode().
    bool StartupFailed() const { return startupFailed_; }
    int ExitCode() const { return exitCode_; }
    // True once start-up has run (successfully or not).
    bool StartupDone() const { return painting_ || startupFailed_; }

    // Menu items by path, e.g. "&File/&Open...", "&Options/&3D View/&Draw Backfaces".
    QAction* Action(const QString& path) const;
    QStringList ActionPaths() const { return actions_.keys(); }
    // Buttons and labels of the panels by caption (first match; "Grid Size:" etc.).
    QToolButton* Button(const QString& caption) const;
    QLabel* Label(const QString& name) const;
    // The "Vertex", "Face" and "Bones" buttons of the bottom panel.
    QToolButton* ModeButton(SelectMode mode) const { return modeButtons_[std::size_t(mode)]; }
    TPaneArea* PaneArea() const { return paneArea_; }
    TMemoForm* MemoForm() const { return memo_; }
    THelpWindow* HelpWindow() const { return help_; }
    TModelPropForm* ModelPropForm() const { return modelProps_; }
    TCheckForm* CheckForm() const { return checkForm_; }
    TSaveCameraForm* SaveCameraForm() const { return saveCamera_; }
    TTypeInWindow* TypeInWindow() const { return typeInWindow_; }
    TGroundPlaneForm* GroundPlaneForm() const { return groundPlane_; }
    // "Ground &Plane Position...": the dialog over a field preset to the height.
    void GroundPlaneClick();
    // "&Goto Frame...": the frame chooser, then the chosen frame.
    void GotoFrameClick();
    TChooseFrameForm* ChooseFrameForm() const { return chooseFrame_; }
    // "Skin &Painter..." (also offered by the skin editor's menu): shows the skin painter.
    void SkinPainterClick();
    TSkinPainterForm* SkinPainterForm() const { return skinPainter_; }
    // The skin editor (ui/MainSkins.cpp): "S&kins..." shows it.
    TSkinEditForm* SkinEditForm() const { return skinEdit_; }
    void SkinsClick();
    // The mesh imports and exports, the frame names and the header (MainImport.cpp).
    ImportCommands& Imports() { return *imports_; }
    TExportTypeForm* ExportTypeForm() const { return exportType_; }
    TDragPanel* Group(const QString& title) const;
    QStackedWidget* Pages() const { return pages_; }
    const TCursors& Cursors() const { return cursors_; }
    const TDIBitmap8& Surface(ViewPane pane) const { return surfaces_[std::size_t(int(pane))]; }
    Application& App() { return app_; }
    PointerRouter& Router() { return router_; }
    const ViewMenus& Menus() const { return menus_; }
    // The texts of the X, Y and Z read-outs and of the counts.
    QStringList ReadoutTexts() const;
    QString CountsText() const;

    // Command handlers, also run by tests and the command table.
    void ToolButtonClick(ToolButton button);
    void SetPage(SidePage page);
    // Whether the main window is the active window; a torn-off group of it counts as the
    // window itself. The Edit menu's select commands run only then.
    bool IsMainWindowActive() const;
    void SetSelectMode(SelectMode mode);
    void FitAllClick();
    void FitSelectedClick();
    void StepFrame(int delta);
    // Goes to a frame; stepping and the time bar take a shown reference model along, the
    // frame chooser does not.
    void GotoFrame(int frame, bool withReference = true);
    void RefreshStatusCounts();
    // After a camera pane render: says once per document why the pane shows no faces, and
    // takes the note away once it no longer holds.
    void RefreshCameraNote();
    void RefreshEffectRangeLimits();
    void RefreshFrameLabels();
    void RefreshTitle();
    void RefreshRecentMenu();
    // Every pane at the next paint (the RepaintViews handler).
    void RequestRepaint();
    void MeasureKey(); // F9
    // Opens the first of the dropped files (also used by drop events).
    void OpenDroppedFiles(const QStringList& files);

    // Mesh and frame commands, playback (MainEditing.cpp).
    void CopySelectedItemClick();
    void PasteItemClick(bool range);
    void RenameFrameClick();
    void AddFrameClick();
    void DeleteCurrentFrameItemClick();
    void DeleteFramesItemClick();
    void MoveFramesItemClick();
    void OutputBoundingBoxClick();
    void ExtrudeButtonClick();
    void CreateToolClick(ToolButton button); // "Create Vertex", "Build Face"
    void AnimateClick(bool on);
    void PlaybackTimerTick();
    void AnimationChosen(int index);
    QComboBox* AnimationList() const { return anims_; }
    QSpinBox* FpsField() const { return fpsEdit_; }
    QSpinBox* PlayFrom() const { return animFrom_; }
    QSpinBox* PlayTo() const { return animTo_; }

    // The command table and the live key bindings (MainKeys.cpp).
    TKeyBindings& KeyBindings() { return *keys_; }

    // Settings store and dialog (MainSettings.cpp).
    TSettingsForm* SettingsForm() const { return settingsForm_; }
    Settings& StoredSettings() { return settings_; }
    const ColourScheme& Scheme() const { return scheme_; }
    void ConfigureClick(); // "&Configure..."
    // Windows whose placements are stored, by their stored name ("SkinEditForm", ...).
    void AddPlacementWindow(const QString& name, QWidget* window);
    // A game palette (a colormap.pcx, a palette.lmp or any 768-byte file) becomes the
    // program's: copied into the configuration folder, the lighting table rebuilt, every view
    // redrawn. False, with a message, when it could not be read or stored.
    bool LoadGamePalette(const QString& file);
    bool RebuildLightingTable();
    // Rebuilds the skin painter's paint table; set by the painter.
    std::function<bool()> rebuildPaintTable;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction (MainWindow.cpp, MainMenu.cpp, MainPanels.cpp).
    void BuildMenus();
    void BuildSidePanel();
    void BuildBottomPanel();
    void ConnectNotifications();
    void InstallKeyBindings();
    QAction* AddItem(QMenu* menu, const QString& path, const QString& caption,
                     std::function<void()> handler = {}, bool enabled = true);
    QAction* AddCheck(QMenu* menu, const QString& path, const QString& caption, bool checked,
                      std::function<void(bool)> handler, bool enabled = true);
    QToolButton* MakeButton(const QString& caption, const QString& hint = QString(),
                            bool checkable = false, bool enabled = true);

    // Start-up and layout.
    void FirstShow();
    bool StartUp();
    void LayoutClient();
    void ResizeSurfaces();
    PaneExtents Extents() const;
    void SyncToolButtons();
    void ChooseCursor(uint8_t modifiers);
    void ApplyRouterResult(const RouterResult& r);
    // Schedules a paint of the panes marked in the view state (the RepaintPanes handler).
    void UpdatePanes();
    void RenderAndBlit();
    void SetRenderMode(RenderMode mode);
    void AfterDocumentChange();
    void UpdateAnimationList();
    // The skin painter's window and its links to this one (MainPainter.cpp).
    void BuildSkinPainter();
    void UpdateCameraFromPainter();
    void RepaintSkinPainter();

    // Pointer events from the pane area.
    PointerEvent MakeEvent(const QPoint& local, const QPoint& global, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers mods, Qt::MouseButton button) const;
    void PanePress(QMouseEvent* e);
    void PaneMove(QMouseEvent* e);
    void PaneRelease(QMouseEvent* e);
    void PaneWheel(QWheelEvent* e);

    // Settings (MainSettings.cpp).
    void InstallSettings();
    void LoadAllSettings();
    void SaveAllSettings();
    void ApplyAllPreferences();
    void CollectPreferences();
    bool ChooseGamePalette();

    // Menu handlers.
    void ModelPropertiesClick();
    void CheckForGameClick();
    void RunGameCheck();
    void ExportClick(bool md2);
    void AddGltfItems(QMenu* importMenu, const QString& importPath, QMenu* exportMenu,
                      const QString& exportPath); // ui/GltfMenu.cpp
    void SaveCameraAnimationClick();
    void RunCameraExport(const QString& fileName, int fps, int width, int height);
    void OpenHelp(bool keywordSearch);
    // Before the first showing of a window without a stored place: centres it over the main
    // window, on the main window's screen.
    void PlaceOverMainWindow(QWidget* window);
    void OpenLink(const std::string& settingName);
    void WireImportMenu();
    void AfterImport();

    Application& app_;
    PointerRouter router_;
    QString commandLineFile_;
    TCursors cursors_;
    ColourScheme scheme_;
    ViewMenus menus_;
    std::array<TDIBitmap8, 4> surfaces_;
    TypeInForm typeIn_;
    bool painting_ = false; // suppressed until the first show has loaded the tables
    bool shownOnce_ = false;
    bool startupFailed_ = false;
    int exitCode_ = 0;

    // Widgets.
    QWidget* client_ = nullptr;
    QWidget* sidePanel_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    TPaneArea* paneArea_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QVBoxLayout*, 4> pageLayouts_{};
    std::array<QToolButton*, 4> pageTabs_{};
    QWidget* fixedGroup_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, TDragPanel*> groups_;
    QHash<int, QToolButton*> toolButtons_; // by ToolButton
    QList<QAction*> recentItems_;
    QAction* recentBreak_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* showReference_ = nullptr;
    std::array<QToolButton*, 3> modeButtons_{}; // by SelectMode
    QToolButton* animate_ = nullptr;
    // The mesh, frame and playback controls (MainEditing.cpp).
    struct EditingControls {
        QToolButton *createVertex = nullptr, *buildFace = nullptr, *unifyNormals = nullptr,
                    *subdivide = nullptr, *extrude = nullptr, *weld = nullptr, *mirror = nullptr,
                    *deleteSelected = nullptr, *align = nullptr, *interpolate = nullptr;
        QAction *paste = nullptr, *pasteRange = nullptr;
    } editing_;
    QTimer* playTimer_ = nullptr;
    QElapsedTimer playClock_;
    void ConnectEditing();
    QToolButton* flipNormals_ = nullptr;
    QToolButton* prevFrame_ = nullptr;
    QToolButton* nextFrame_ = nullptr;
    QLabel* selectCaption_ = nullptr;
    TDragPanel* standardGroup_ = nullptr;
    TDragPanel* faceGroup_ = nullptr;
    TDragPanel* vertexGroup_ = nullptr;
    QAction* mailItem_ = nullptr;
    QAction* webItem_ = nullptr;
    QScrollBar* timeBar_ = nullptr;
    QLabel* frameLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    std::array<QLabel*, 3> readouts_{};
    QLabel* countsLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr; // the camera pane's note, shown once per document
    bool cameraNoteShown_ = false;
    QLabel* debugLabel_ = nullptr;
    QLabel* gridCaption_ = nullptr;
    QLabel* gridValue_ = nullptr;
    QCheckBox* effectFrame_ = nullptr;
    QSpinBox* effectFrom_ = nullptr;
    QSpinBox* effectTo_ = nullptr;
    QSpinBox* fpsEdit_ = nullptr;
    QSpinBox* animFrom_ = nullptr;
    QSpinBox* animTo_ = nullptr;
    QComboBox* anims_ = nullptr;
    QTimer repeatTimer_;
    int repeatDelta_ = 0;
    std::unique_ptr<ActionUndoItem> undoItem_, redoItem_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Windows created hidden at start-up.
    TMemoForm* memo_ = nullptr;
    TAboutBox* about_ = nullptr;
    THelpWindow* help_ = nullptr;
    TModelPropForm* modelProps_ = nullptr;
    TCheckForm* checkForm_ = nullptr;
    TSaveCameraForm* saveCamera_ = nullptr;
    TTypeInWindow* typeInWindow_ = nullptr;
    TGroundPlaneForm* groundPlane_ = nullptr;
    TChooseFrameForm* chooseFrame_ = nullptr;
    TSkinPainterForm* skinPainter_ = nullptr;
    TSkinEditForm* skinEdit_ = nullptr;
    // The skin editor as the key bindings see it (MainToolWindows.cpp).
    std::unique_ptr<CommandHost> skinHost_;
    void JoinToolWindows();
    void BuildSkinEditor();
    TExportTypeForm* exportType_ = nullptr;
    std::unique_ptr<ImportCommands> imports_;

    std::array<QImage, 4> paneImages_;
    std::unique_ptr<TKeyBindings> keys_;

    Settings settings_;
    TSettingsForm* settingsForm_ = nullptr;
    QHash<QString, QPointer<QWidget>> placementWindows_;
    int panelWidth_ = 100; // the side panel's width; the panes start there
};

} // namespace velmora
