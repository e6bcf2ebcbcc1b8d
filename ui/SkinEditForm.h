#pragma once
// TSkinEditForm: the skin editor window ("Model Skins"). It shows the current skin with the skin
// mesh over it, scrolled and zoomed, and turns pointer, key, button and menu events into calls
// of SkinEditor. Created hidden at start-up; closing only hides it.

#include <functional>
#include <memory>

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "skin/SkinEditor.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;

namespace velmora {

class ActionUndoItem;

class Application;
class TCursors;
class TDragPanel;
class TAddSkinForm;
class TResizeSkinForm;
class TGetPositionForm;
class TSkinView;

class TSkinEditForm : public QMainWindow {
    Q_OBJECT
public:
    TSkinEditForm(Application& app, const TCursors& cursors, QWidget* parent = nullptr);
    ~TSkinEditForm() override;

    SkinEditor& Editor() { return editor_; }
    // Menu items by path ("&Edit/Select &All"), buttons and labels by caption.
    QAction* Action(const QString& path) const { return actions_.value(path, nullptr); }
    // A menu item by its caption alone ("Select &All"), as the command table names it.
    QAction* ItemByCaption(const QString& caption) const;
    QStringList ActionPaths() const { return actions_.keys(); }
    QToolButton* Button(const QString& caption) const { return buttons_.value(caption, nullptr); }
    QLabel* Label(const QString& name) const { return labels_.value(name, nullptr); }
    TDragPanel* Group(const QString& title) const { return groups_.value(title, nullptr); }
    QScrollBar* HorizontalBar() const { return hbar_; }
    QScrollBar* VerticalBar() const { return vbar_; }
    QWidget* View() const;
    TAddSkinForm* AddSkinForm() const { return addSkin_; }
    TResizeSkinForm* ResizeSkinForm() const { return resizeSkin_; }
    TGetPositionForm* GetPositionForm() const { return getPosition_; }

    // Every key pressed anywhere in the window comes here first, with the Qt key and modifiers;
    // the key bindings of the "Skin" category plug in. A non-zero result consumes the key.
    std::function<int(int qtKey, Qt::KeyboardModifiers mods)> keyDispatch;
    // What the window asks of the others: the main window, a textured camera pane and the skin
    // painter after the skin or the mapping changed, and the painter window.
    std::function<void()> showMainWindow;
    std::function<void()> showPainter;
    std::function<void()> skinChanged;
    std::function<void()> mainPanes;
    // "S&ync 3D Selection" was toggled here: the main window's item follows.
    std::function<void(bool)> syncToggled;

    // Reload and redraw, as on ReloadSkin.
    void ReloadSkin();
    void Redraw();
    // Sets the sync item's check mark without running the sync again.
    void SetSyncChecked(bool on);
    // "&Get Position from Model..." follows the main window's select mode and face selection.
    void RefreshGetPositionItem();
    // The handlers of the menu items and buttons, also run by tests and the command table.
    void AddSkinClick();
    void ResizeSkinClick();
    void GetPositionClick();
    void UnusedSpaceClick();
    void SetSelectMode(SelectMode mode);
    void ToolButtonClick(SkinTool tool);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSkinView;

    void BuildMenus();
    void BuildSidePanel(QWidget* side);
    void BuildBottomPanel(QWidget* bottom);
    QAction* AddItem(QMenu* menu, const QString& path, const QString& caption,
                     std::function<void()> handler = {}, bool enabled = true);
    QAction* AddCheck(QMenu* menu, const QString& path, const QString& caption, bool checked,
                      std::function<void(bool)> handler);
    QToolButton* MakeButton(const QString& caption, const QString& hint = QString(),
                            bool checkable = false);
    void RefreshControls();
    void UpdateScrollBars();
    void ChooseCursor(Qt::KeyboardModifiers mods);
    void ViewPress(QMouseEvent* e);
    void ViewMove(QMouseEvent* e);
    void ViewRelease(QMouseEvent* e);
    SkinPoint PointerAt(const QPointF& p) const;

    Application& app_;
    const TCursors& cursors_;
    SkinEditor editor_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<ActionUndoItem> undoItem_, redoItem_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, TDragPanel*> groups_;
    TSkinView* view_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    QWidget* corner_ = nullptr;
    QLabel* skinLabel_ = nullptr;
    QLabel* readout_ = nullptr;
    QLabel* spaceCaption_ = nullptr;
    QLabel* spaceValue_ = nullptr;
    TAddSkinForm* addSkin_ = nullptr;
    TResizeSkinForm* resizeSkin_ = nullptr;
    TGetPositionForm* getPosition_ = nullptr;
};

} // namespace velmora
