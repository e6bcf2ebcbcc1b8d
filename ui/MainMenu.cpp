// The main menu: every item with its caption, check or radio state and initial enabled state.
// Items whose operations belong to parts of the editor not wired yet are present and disabled.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "editor/EditCommands.h"
#include "editor/Selection.h"
#include "formats/ModelFiles.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"
#include "ui/MemoForm.h"
#include "ui/TypeInWindow.h"

namespace velmora {

namespace {
bool CanWrite(const char* extension) {
    // The lookup takes a file name, so ".MD2" is passed as "x.MD2". A format that is known but has
    // no write function counts as not writable.
    const auto* f = FindModelFileFormat(std::string("x") + extension);
    return f != nullptr && f->write != nullptr;
}
} // namespace

// The action is filed under its path and exact caption, ampersands and dots included:
// "&File/&Import" and "Import Append &Verts..." give the key "&File/&Import/Import Append
// &Verts...", which WireImportMenu looks up. A caption changed here must be changed in such
// lookups too.
QAction* TMainForm::AddItem(QMenu* menu, const QString& path, const QString& caption,
                            std::function<void()> handler, bool enabled) {
    QAction* a = menu->addAction(caption);
    a->setEnabled(enabled);
    // With an empty handler nothing is connected, so code that wires the item later does not end
    // up with two handlers on it.
    if (handler)
        connect(a, &QAction::triggered, this, [handler] { handler(); });
    actions_.insert(path + "/" + caption, a);
    return a;
}

// The handler hangs on triggered, which setChecked does not emit. Setting the first state here, or
// correcting a mark from code later, therefore does not run it; a click does, with the new state.
QAction* TMainForm::AddCheck(QMenu* menu, const QString& path, const QString& caption, bool checked,
                             std::function<void(bool)> handler, bool enabled) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setChecked(checked);
    a->setEnabled(enabled);
    if (handler)
        connect(a, &QAction::triggered, this, [handler](bool on) { handler(on); });
    actions_.insert(path + "/" + caption, a);
    return a;
}

// The menus must exist before WireImportMenu and BuildSkinPainter run, since both find their items
// by path and skip one that is not there. The handlers capture the window and read its members
// when clicked, so they may use actions that are created further down.
void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();

    // File.
    const QString F = "&File";
    QMenu* file = bar->addMenu(F);
    AddItem(file, F, "&New", [this] {
        app_.commands.NewClick();
        AfterDocumentChange();
    });
    AddItem(file, F, "&Open...", [this] {
        // The command's outcome is not looked at, so the window is refreshed after a cancelled
        // dialog as well.
        app_.commands.OpenClick();
        AfterDocumentChange();
    });
    AddItem(file, F, "&Save", [this] {
        app_.commands.SaveClick();
        RefreshTitle();
    });
    AddItem(file, F, "Save &As...", [this] {
        app_.commands.SaveAsClick();
        RefreshTitle();
    });
    AddItem(file, F, "&Merge...", [this] {
        app_.commands.MergeClick();
        AfterDocumentChange();
    });
    file->addSeparator();
    AddItem(file, F, "Choose Reference Model...", [this] {
        app_.commands.ChooseReferenceModelClick();
        // The mark is copied from the commands' own state, because choosing a model can change
        // whether the reference is shown.
        showReference_->setChecked(app_.commands.ReferenceShown());
        AfterDocumentChange();
    });
    AddItem(file, F, "Clear Reference Model", [this] {
        app_.commands.ClearReferenceModelClick();
        showReference_->setChecked(false);
        RequestRepaint();
    });
    file->addSeparator();
    const QString I = F + "/&Import";
    QMenu* import = file->addMenu("&Import");
    // Items with an empty handler and false are placeholders: WireImportMenu enables these three,
    // the ASC and 3DS exports and the header file item, and connects them to the import commands.
    AddItem(import, I, "Import Append &Verts...", {}, false);
    AddItem(import, I, "Import Append &Frames...", {}, false);
    AddItem(import, I, "Frame Names from &Text...", {}, false);
    const QString E = F + "/&Export";
    QMenu* exportMenu = file->addMenu("&Export");
    // The enabled state is worked out once, while the menu is built, and is not checked again when
    // the menu opens.
    AddItem(
        exportMenu, E, "&Export to MD2...", [this] { ExportClick(true); }, CanWrite(".MD2"));
    AddItem(
        exportMenu, E, "Export to MDL...", [this] { ExportClick(false); }, CanWrite(".MDL"));
    AddItem(exportMenu, E, "Export Frame to ASC...", {}, false);
    AddItem(exportMenu, E, "Export Model to ASC...", {}, false);
    AddItem(exportMenu, E, "Export Frame to 3DS...", {}, false);
    AddItem(exportMenu, E, "Export Model to 3DS...", {}, false);
    AddGltfItems(import, I, exportMenu, E);
    recentBreak_ = file->addSeparator();
    // A fixed set of RecentCount entries is made up front. Keys and first captions count from 1
    // but the command's index from 0: "&File/MRUItem1" calls MRUItemAnyClick(0). The key stays the
    // same if the caption is later replaced, and recentItems_ holds the actions in index order.
    for (int i = 0; i < RecentCount; ++i) {
        QAction* item = file->addAction(QString("MRUItem%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, i] {
            app_.commands.MRUItemAnyClick(i);
            AfterDocumentChange();
        });
        actions_.insert(QString("%1/MRUItem%2").arg(F).arg(i + 1), item);
        recentItems_.push_back(item);
    }
    file->addSeparator();
    AddItem(file, F, "E&xit", [this] { close(); });

    // Edit.
    const QString Ed = "&Edit";
    QMenu* edit = bar->addMenu(Ed);
    // Undo and redo start disabled, and the returned actions are kept so that their state can be
    // changed later.
    undoAction_ = AddItem(
        edit, Ed, "&Undo", [this] { UndoClick(app_); }, false);
    redoAction_ = AddItem(
        edit, Ed, "&Redo", [this] { RedoClick(app_); }, false);
    edit->addSeparator();
    AddItem(edit, Ed, "&Copy Selected", [this] { CopySelectedItemClick(); });
    // Both paste items stay disabled until CopySelectedItemClick enables them.
    editing_.paste = AddItem(
        edit, Ed, "&Paste", [this] { PasteItemClick(false); }, false);
    editing_.pasteRange = AddItem(
        edit, Ed, "Paste to Rang&e", [this] { PasteItemClick(true); }, false);
    edit->addSeparator();
    AddItem(edit, Ed, "C&hange Frame Name...", [this] { RenameFrameClick(); });
    AddItem(edit, Ed, "&Goto Frame...", [this] { GotoFrameClick(); });
    AddItem(edit, Ed, "A&dd New Frame...", [this] { AddFrameClick(); });
    AddItem(edit, Ed, "Delete Current &Frame...", [this] { DeleteCurrentFrameItemClick(); });
    AddItem(edit, Ed, "Delete Frames...", [this] { DeleteFramesItemClick(); });
    AddItem(edit, Ed, "&Move Frames...", [this] { MoveFramesItemClick(); });
    edit->addSeparator();
    const std::pair<const char*, int (*)(Application&)> selects[] = {
        {"Select &All", &SelectAllClick},
        {"Select &None", &SelectNoneClick},
        {"Select &Inverse", &SelectInverseClick},
        {"Select C&onnected", &SelectConnectedClick},
        {"Select &Touching", &SelectTouchingClick}};
    // The function pointer is copied into each lambda, as the table is local and gone by the time
    // an item is chosen. The selection commands do nothing while another window is the active one.
    for (const auto& [caption, handler] : selects)
        AddItem(edit, Ed, caption, [this, h = handler] {
            if (IsMainWindowActive())
                h(app_);
        });

    // View.
    const QString V = "&View";
    QMenu* view = bar->addMenu(V);
    AddItem(view, V, "S&kins...", [this] { SkinsClick(); });
    // BuildSkinPainter finds this item by its path, enables it and connects it.
    AddItem(view, V, "Skin &Painter...", {}, false);
    AddItem(view, V, "&Model Properties...", [this] { ModelPropertiesClick(); });

    // Options.
    const QString O = "&Options";
    QMenu* options = bar->addMenu(O);
    // The option's value in menus_ sets the mark once, here. After that the handler carries clicks
    // into menus_, but a change made to menus_ elsewhere does not move the mark.
    AddCheck(options, O, "&Vertices Ticks", menus_.vertexTicks, [this](bool on) {
        menus_.vertexTicks = on;
        RequestRepaint();
    });
    AddCheck(options, O, "Show &Origin", menus_.showOrigin, [this](bool on) {
        menus_.showOrigin = on;
        RequestRepaint();
    });
    AddCheck(options, O, "Show &Grid", menus_.showGrid, [this](bool on) {
        menus_.showGrid = on;
        RequestRepaint();
    });
    AddItem(options, O, "Ground &Plane Position...", [this] { GroundPlaneClick(); });
    const QString N = O + "/&Show Normals";
    QMenu* normals = options->addMenu("&Show Normals");
    // An action group is exclusive by default, so marking one item clears the one before it.
    auto* normalGroup = new QActionGroup(this);
    const char* normalNames[] = {"&None", "&Selected Faces", "&All"};
    // The group starts with no mark; choosing an item marks it.
    for (int i = 0; i < 3; ++i) {
        QAction* a = AddCheck(normals, N, normalNames[i], false, [this, i](bool) {
            // The item's position is the stored value: 0 for none, 1 for selected faces, 2 for
            // all. Reordering the captions would change what each one sets.
            menus_.normals = uint8_t(i);
            RequestRepaint();
        });
        normalGroup->addAction(a);
    }
    const QString D2 = O + "/&2D View";
    QMenu* view2d = options->addMenu("&2D View");
    AddCheck(view2d, D2, "&Draw Backfaces", menus_.drawBackfaces2D, [this](bool on) {
        menus_.drawBackfaces2D = on;
        RequestRepaint();
    });
    view2d->addSeparator();
    const std::pair<const char*, ViewPane> playPanes[] = {{"Play Camera &XY", ViewPane::XYView},
                                                          {"Play Camera &ZY", ViewPane::YZView},
                                                          {"Play Camera X&Z", ViewPane::XZView}};
    // These flags are read by PlaybackTimerTick on each tick, so a change shows from the next tick
    // on and needs no repaint of its own.
    for (const auto& [caption, pane] : playPanes)
        AddCheck(view2d, D2, caption, false,
                 [this, p = pane](bool on) { app_.view.playPanes[std::size_t(int(p))] = on; });
    const QString D3 = O + "/&3D View";
    QMenu* view3d = options->addMenu("&3D View");
    auto* modeGroup = new QActionGroup(this);
    const char* modeNames[] = {"&Wireframe", "&Flat Shaded", "Gourad Shaded", "&Texture Mapped",
                               "Texture + Gourad"};
    // The index is cast straight to RenderMode, so the captions must stay in the order of that
    // enum's values. Wireframe gets the first mark without SetRenderMode being called.
    for (int i = 0; i < 5; ++i) {
        QAction* a = AddCheck(view3d, D3, modeNames[i], i == 0,
                              [this, i](bool) { SetRenderMode(RenderMode(i)); });
        modeGroup->addAction(a);
    }
    view3d->addSeparator();
    AddCheck(view3d, D3, "&Draw Backfaces", menus_.drawBackfaces3D, [this](bool on) {
        menus_.drawBackfaces3D = on;
        RequestRepaint();
    });
    // Qt has already flipped the mark when the handler runs, so the handler ignores the value
    // passed in, runs the command and sets the mark from ReferenceShown(). If that is still false
    // after a click, the new tick is taken away again.
    showReference_ = AddCheck(view3d, D3, "Show Reference Model", false, [this](bool) {
        app_.commands.ShowReferenceModelClick();
        showReference_->setChecked(app_.commands.ReferenceShown());
        RequestRepaint();
    });
    AddCheck(options, O, "Sync S&kin Selection", false, [this](bool on) {
        SetSyncSkinSelection(app_, on);
        RequestRepaint();
    });
    options->addSeparator();
    AddItem(options, O, "&Increase Grid Size", [this] {
        // The step changes the grid size in the view and returns the text for the label, so both
        // are updated by the same call.
        gridValue_->setText(QString::fromStdString(IncreaseGridSize(app_.view)));
        RequestRepaint();
    });
    AddItem(options, O, "&Decrease Grid Size", [this] {
        gridValue_->setText(QString::fromStdString(DecreaseGridSize(app_.view)));
        RequestRepaint();
    });
    AddItem(options, O, "Zoom I&n", [this] {
        ZoomIn(app_.view);
        RequestRepaint();
    });
    AddItem(options, O, "Zoom Ou&t", [this] {
        ZoomOut(app_.view);
        RequestRepaint();
    });
    options->addSeparator();
    AddItem(options, O, "&Configure...", [this] { ConfigureClick(); });

    // Tools.
    const QString T = "&Tools";
    QMenu* tools = bar->addMenu(T);
    AddItem(tools, T, "Generate &Header File...", {}, false);
    AddItem(tools, T, "&Memo Window", [this] {
        // Placing comes before show(), as PlaceOverMainWindow skips a window that is already
        // visible.
        PlaceOverMainWindow(memo_);
        memo_->show();
        memo_->raise();
    });
    AddItem(tools, T, "&Output Bounding Box", [this] { OutputBoundingBoxClick(); });
    AddItem(tools, T, "&Numeric Type In...", [this] {
        // Load() runs on each choice, so a window that is already open is refreshed too, and it
        // comes before the placing, which measures the window's size.
        typeInWindow_->Load();
        PlaceOverMainWindow(typeInWindow_);
        typeInWindow_->show();
        typeInWindow_->raise();
    });
    AddItem(tools, T, "Save Camera Animation...", [this] { SaveCameraAnimationClick(); });
    AddItem(tools, T, "Check for &Game...", [this] { CheckForGameClick(); });

    // Help.
    const QString H = "&Help";
    QMenu* help = bar->addMenu(H);
    AddItem(help, H, "&Contents", [this] { OpenHelp(false); });
    AddItem(help, H, "&Keyword Search", [this] { OpenHelp(true); });
    // The trailing spaces are part of the caption and so of the lookup key; a path without them
    // does not find this item.
    AddItem(help, H, "&About...    ", [this] { about_->exec(); });
    help->addSeparator();
    // The argument is the name of a setting, not the address itself. OpenLink reads it at each
    // click and does nothing if it is missing or empty.
    mailItem_ = AddItem(help, H, "Mail the Author...", [this] { OpenLink("HelpMailAddress"); });
    webItem_ = AddItem(help, H, "Velmora on the Web...", [this] { OpenLink("HelpWebPage"); });
}

} // namespace velmora
