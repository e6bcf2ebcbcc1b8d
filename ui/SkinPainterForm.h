#pragma once
// TSkinPainterForm: the skin painter window. The view on the left shows the document through
// the shared camera, textured with the current skin; the side panel holds the tools, the colour
// list and the blend controls. The painting itself is SkinPainter's; this window turns Qt
// events into its calls and shows its surface.

#include <functional>
#include <memory>

#include <QHash>
#include <QImage>
#include <QMainWindow>

#include "painter/SkinPainter.h"
#include "ui/Cursors.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace velmora {

class ActionUndoItem;

class Application;
class TColourGrid;
class TPainterView;
class TReplaceColorsForm;

class TSkinPainterForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int SidePanelWidth = 186;

    explicit TSkinPainterForm(Application& app, QWidget* parent = nullptr);
    ~TSkinPainterForm() override;

    // What the painter reads besides its own state; the main window supplies the menus, the
    // colour scheme and the current skin. Without it: the document's skin 0 and the default
    // scheme.
    std::function<PainterInput()> gatherInput;
    // "Update Main View": re-render the main window's camera pane and show it now.
    std::function<void()> updateMainView;
    // The skin editor's repaint after the skin changed.
    std::function<void()> repaintSkinEditor;
    // "3D Editor..." and "Skins...".
    std::function<void()> showMainWindow;
    std::function<void()> showSkinEditor;

    // The start-up notification: the tables are valid from now on.
    void PainterTablesReady();
    // A repaint asked for by another window: coalesced into one render at the next event.
    void RequestRepaint();
    // The repaint itself (nothing while hidden or minimised).
    void RepaintView();
    void UndoClick();
    void RedoClick();
    void ReplaceColorRangeClick();

    SkinPainter& Painter() { return painter_; }
    PainterInput Input() const;
    QAction* Action(const QString& path) const { return actions_.value(path, nullptr); }
    QToolButton* Button(const QString& caption) const { return buttons_.value(caption, nullptr); }
    QLabel* Label(const QString& name) const { return labels_.value(name, nullptr); }
    TPainterView* View() const { return view_; }
    TColourGrid* ColourGrid() const { return grid_; }
    TReplaceColorsForm* ReplaceColorsForm() const { return replace_; }
    QSpinBox* BrushSizeEdit() const { return brushSize_; }
    QSpinBox* OpacityEdit() const { return opacityEdit_; }
    QSpinBox* FadeEdit() const { return fadeEdit_; }
    QComboBox* EffectCombo() const { return effectCombo_; }
    QComboBox* FadeToCombo() const { return fadeToCombo_; }
    QCheckBox* CompoundCheck() const { return compound_; }
    const QImage& ViewImage() const { return image_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildSidePanel();
    QWidget* BuildBottomPanel();
    void ToolClick(PainterTool tool);
    void SyncToolButtons();
    void RefreshColours();
    void ViewResized(int width, int height);
    void Rendered();
    void ShowNothing();
    void CopyToWindow(const PainterRect& rect);
    void Press(QMouseEvent* e);
    void MoveEvent(QMouseEvent* e);
    void Release(QMouseEvent* e);
    PainterPointer Pointer(QMouseEvent* e) const;
    void AfterPointer(const PainterResult& r);
    void SkinChanged();
    void ChooseCursor(bool alt);

    Application& app_;
    SkinPainter painter_;
    TCursors cursors_;
    QImage image_;
    bool repaintPending_ = false;
    bool tablesReady_ = false;

    TPainterView* view_ = nullptr;
    TColourGrid* grid_ = nullptr;
    TReplaceColorsForm* replace_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QLabel*> labels_;
    QStackedWidget* pages_ = nullptr;
    QSpinBox* brushSize_ = nullptr;
    QSlider* opacityBar_ = nullptr;
    QSpinBox* opacityEdit_ = nullptr;
    QSlider* fadeBar_ = nullptr;
    QSpinBox* fadeEdit_ = nullptr;
    QComboBox* effectCombo_ = nullptr;
    QComboBox* fadeToCombo_ = nullptr;
    QCheckBox* compound_ = nullptr;
    QLabel* forePanel_ = nullptr;
    QLabel* backPanel_ = nullptr;
    QLabel* uValue_ = nullptr;
    QLabel* vValue_ = nullptr;
    QLabel* keyLabel_ = nullptr;

    std::unique_ptr<ActionUndoItem> undoItem_, redoItem_;
};

} // namespace velmora
