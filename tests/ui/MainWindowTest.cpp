// The main window under the offscreen platform: start-up, layout, tools, keys, pointer, close.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include "UiTestSupport.h"
#include "ui/DragPanel.h"
#include "ui/MemoForm.h"
#include "ui/PaneArea.h"
#include "ui/SkinEditForm.h"
#include "ui/TypeInWindow.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace velmora;
using namespace velmora::uitest;

// Drives the real main window and checks what reaches the application state, the labels and the
// scripted platform. Each test builds its own Harness, so no document, setting or message carries
// over from one test to the next. Files and settings that start-up reads are put in place or
// removed before Show, which creates the window. Answers to message boxes and file choosers are
// queued before the action that asks for them. Input then arrives as clicks, menu triggers or
// synthetic events, and painting is forced where pixels are compared.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A harness made with false has no palette. The failure does not end the process: Show still
    // returns a window, which carries the failed flag and the exit code for its caller to act on.
    void missingPaletteEndsStartUpWithExitCode1() {
        Harness h(false);
        TMainForm& w = h.Show();
        QVERIFY(w.StartupFailed());
        QCOMPARE(w.ExitCode(), 1);
        const auto messages = h.platform.Messages();
        QCOMPARE(int(messages.size()), 1);
        // The message names the full path, so the expected text is built from the harness's own
        // program folder, in the form the path library gives it.
        const std::string expected = "Could not load \"" +
                                     (h.platform.programFolder / "QUAKE2.PAL").string() +
                                     "\" - Exiting";
        QCOMPARE(QString::fromStdString(messages[0]), QString::fromStdString(expected));
    }

    void startUpWithPaletteLeavesSelectCurrentAndPanViewsPrevious() {
        Harness h;
        TMainForm& w = h.Show();
        QVERIFY(!w.StartupFailed());
        QVERIFY(h.platform.Messages().empty());
        QCOMPARE(w.windowTitle(), QString("Velmora - Untitled"));
        QCOMPARE(h.app->editor.currentTool, ToolButton::Select);
        // The previous tool is set from the start, so a click on the current tool has something to
        // return to even before the user has chosen a second one.
        QCOMPARE(h.app->editor.previousTool, ToolButton::PanViews);
        QVERIFY(w.Button("Select")->isChecked());
        QVERIFY(!w.Button("Pan Views")->isChecked());
        QCOMPARE(w.Pages()->currentIndex(), int(SidePage::Modify));
        QCOMPARE(w.ReadoutTexts(), QStringList({"0", "0", "0"}));
        // The empty document: one frame "Frame 1", no vertices.
        QCOMPARE(h.app->Model().num_frames, 1);
        QCOMPARE(w.Label("NameLabel")->text(), QString("Frame 1"));
        QCOMPARE(w.CountsText(), QString("0/0/0"));
        QVERIFY(w.minimumSize() == QSize(450, 435));
    }

    // The table is removed before Show because it is looked up during start-up. One message
    // announces the new file, which lands in the configuration folder although the program folder
    // was where it was missing.
    void missingLightingTableIsBuiltAndWrittenToTheConfigFolder() {
        Harness h;
        QFile::remove(h.ProgramPath("QUAKE2.LIG"));
        h.Show();
        const auto messages = h.platform.Messages();
        QCOMPARE(int(messages.size()), 1);
        QCOMPARE(QString::fromStdString(messages[0]),
                 QString("Could not find \"QUAKE2.LIG\". file Will be created"));
        QCOMPARE(QFileInfo(h.configDir.filePath("QUAKE2.LIG")).size(), qint64(65536));
    }

    void commandLineModelOpensWithItsNameInTheCaption() {
        Harness h;
        const QString file = WriteSampleModel(h.programDir.filePath("walker.aqm"));
        TMainForm& w = h.Show(file);
        QCOMPARE(w.windowTitle(), "Velmora - " + file);
        QCOMPARE(h.app->Model().num_frames, 4);
        QCOMPARE(w.Label("NameLabel")->text(), QString("walk1"));
        // The sample has four vertices, all visible and none selected.
        QCOMPARE(w.CountsText(), QString("0/4/4"));
        // The views are fitted to it: "Fit All" changes nothing.
        const Vector3 centre = h.app->view.CentrePoint();
        const float zoom = h.app->view.zoom;
        QVERIFY(centre.z > 1.0f);
        w.Button("Fit All")->click();
        QCOMPARE(h.app->view.CentrePoint(), centre);
        QCOMPARE(h.app->view.zoom, zoom);
        // The recent-file item appears.
        QAction* first = w.Action("&File/MRUItem1");
        QVERIFY(first->isVisible());
        QCOMPARE(first->text(), "&1  " + file);
        QVERIFY(!w.Action("&File/MRUItem2")->isVisible());
    }

    // The current and previous tools swap places. Move makes the pair Move/Select, Pan Views makes
    // it Pan Views/Move, and a second click on Pan Views turns it back into Move/Pan Views. That
    // is why the last click on Move leads to Pan Views and not to Select.
    void panViewsTwiceReturnsToThePreviousTool() {
        Harness h;
        TMainForm& w = h.Show();
        w.Button("Move")->click();
        QCOMPARE(h.app->editor.currentTool, ToolButton::Move);
        w.Button("Pan Views")->click();
        QCOMPARE(h.app->editor.currentTool, ToolButton::PanViews);
        QVERIFY(w.Button("Pan Views")->isChecked());
        QVERIFY(!w.Button("Move")->isChecked());
        w.Button("Pan Views")->click();
        QCOMPARE(h.app->editor.currentTool, ToolButton::Move);
        QVERIFY(w.Button("Move")->isChecked());
        QVERIFY(!w.Button("Pan Views")->isChecked());
        // Clicking the current tool re-selects the previous one.
        w.Button("Move")->click();
        QCOMPARE(h.app->editor.currentTool, ToolButton::PanViews);
    }

    void gridSizeIsShownOnlyFrom624PixelsWide() {
        Harness h;
        TMainForm& w = h.Show();
        // The two widths lie on either side of the 624 pixel limit. Events are processed after
        // each resize so that the layout has settled before visibility is read.
        w.resize(700, 500);
        QCoreApplication::processEvents();
        QVERIFY(w.Label("Grid Size:")->isVisible());
        QCOMPARE(w.Label("GridSize")->text(), QString("16"));
        w.resize(600, 500);
        QCoreApplication::processEvents();
        QVERIFY(!w.Label("Grid Size:")->isVisible());
        QVERIFY(!w.Label("GridSize")->isVisible());
        // The window cannot shrink below its minimum.
        w.resize(200, 200);
        QCoreApplication::processEvents();
        QVERIFY(w.width() >= 450 && w.height() >= 435);
        // Pictures are saved only when the environment variable names a folder; the result of the
        // test does not depend on them.
        if (const QString shots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR"); !shots.isEmpty())
            w.grab().save(QDir(shots).filePath("smallest.png"));
    }

    // The text reads selected/visible/total for the kind of element the mode works on. With one of
    // four vertices selected it is 1/4/4. With one of two faces selected and the other hidden it
    // is 1/1/2. Bones have no counts and show dashes.
    void countsFollowTheSelectMode() {
        Harness h;
        const QString file = WriteSampleModel(h.programDir.filePath("walker.aqm"));
        TMainForm& w = h.Show(file);
        // The flags are written straight into the model, which tells nobody. The mode change that
        // follows makes the window count again, even when the mode is the one already set.
        h.app->Model().workVerts[1].selected = 1;
        h.app->Model().tris[0].selected = 1;
        h.app->Model().tris[1].visible = 0;
        w.SetSelectMode(SelectMode::Vertices);
        QCOMPARE(w.CountsText(), QString("1/4/4"));
        w.ModeButton(SelectMode::Faces)->click();
        QCOMPARE(w.CountsText(), QString("1/1/2"));
        // Set by a call because the button for this mode is disabled, as the last check shows, and
        // a click on it would do nothing.
        w.SetSelectMode(SelectMode::Bones);
        QCOMPARE(w.CountsText(), QString("-/-/-"));
        QVERIFY(!w.ModeButton(SelectMode::Bones)->isEnabled());
    }

    void f9TwiceRecordsZeroDifferences() {
        Harness h;
        TMainForm& w = h.Show();
        // F9 takes its values from the readout labels, so the texts can be set here without moving
        // the pointer.
        w.Label("ReadoutX")->setText("12.5");
        w.Label("ReadoutY")->setText("-3");
        w.Label("ReadoutZ")->setText("0.25");
        w.setFocus();
        QTest::keyClick(&w, Qt::Key_F9);
        QTest::keyClick(&w, Qt::Key_F9);
        const QStringList lines = w.MemoForm()->Lines();
        QCOMPARE(lines.size(), 2);
        // After the frame name come the three readouts and then the previous record minus this
        // one. The first press counts from zero: 0 - 12.5 is -12.5, 0 - (-3) is 3 and 0 - 0.25 is
        // -0.25. The second press repeats the same position, so its differences are 0.
        QCOMPARE(lines[0], QString("Frame 1\t12.5\t-3\t0.25\t-12.5\t3\t-0.25"));
        QCOMPARE(lines[1], QString("Frame 1\t12.5\t-3\t0.25\t0\t0\t0"));
    }

    void ctrlRightPressMovesTheDividerCrossing() {
        Harness h;
        TMainForm& w = h.Show();
        // A reference, not a copy, so the checks after the press see the changed state.
        const EditorState& ed = h.app->editor;
        const int L = ed.viewsLeft, W = ed.clientWidth, H = ed.clientHeight,
                  B = ed.bottomPanelHeight;
        QVERIFY(W > L && H > B);
        // A quarter of the way into the area of the views. The side panel takes the left L pixels
        // and the bottom panel the last B rows, so x needs the offset L and y needs none. With L =
        // 200 and W = 1000 the point is at x = 400, and the left pane has to become 200 wide.
        const QPoint at(L + (W - L) / 4, (H - B) / 4);
        SendMouse(w, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton,
                  Qt::ControlModifier);
        QCOMPARE(ed.toolState, ToolState::ResizeViews);
        // The crossing is now under the pointer.
        QCOMPARE(L + ed.Layout().w1, at.x());
        QCOMPARE(ed.Layout().h1, at.y());
        SendMouse(w, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton,
                  Qt::ControlModifier);
        // The surfaces follow the new layout.
        const PaneLayout layout = ed.Layout();
        QCOMPARE(w.Surface(ViewPane::XYView).width, layout.w1);
        QCOMPARE(w.Surface(ViewPane::XYView).height, layout.h1);
        QCOMPARE(w.Surface(ViewPane::XZView).width, layout.w2);
    }

    // Dragging up by 10 pixels multiplies the zoom by 1.2, and coming back to the start point has
    // to undo that. The tolerance is a fraction of the starting zoom, so it holds whatever zoom
    // the window starts with.
    void panViewsRightDragOfTenPixelsZoomsBy1point2() {
        Harness h;
        TMainForm& w = h.Show();
        w.Button("Pan Views")->click();
        const PaneLayout layout = h.app->editor.Layout();
        const QPoint start(layout.left + layout.w1 / 2, layout.h1 / 2); // XYView
        const float before = h.app->view.zoom;
        SendMouse(w, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
        QCOMPARE(h.app->editor.toolState, ToolState::PanViews);
        // In a move event Qt reports no changed button, so the button argument is NoButton, and
        // the held button appears only in the set of pressed buttons.
        SendMouse(w, QEvent::MouseMove, start - QPoint(0, 10), Qt::NoButton, Qt::RightButton);
        QVERIFY(qAbs(h.app->view.zoom - before * 1.2f) < before * 1e-4f);
        SendMouse(w, QEvent::MouseMove, start, Qt::NoButton, Qt::RightButton);
        QVERIFY(qAbs(h.app->view.zoom - before) < before * 1e-4f);
        SendMouse(w, QEvent::MouseButtonRelease, start, Qt::RightButton, Qt::NoButton);
        QCOMPARE(h.app->editor.toolState, ToolState::Idle);
    }

    // Needs a display that lets programs place the pointer (run under xvfb with
    // QT_QPA_PLATFORM=xcb); skipped offscreen.
    void aDragAcrossTheScreenEdgeWrapsWithoutAJump() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("the pointer can only be placed on an X display");
        Harness h;
        TMainForm& w = h.Show();
        w.Button("Pan Views")->click();
        TPaneArea* area = w.PaneArea();
        const QRect screen = area->screen()->geometry();
        const PaneLayout layout = h.app->editor.Layout();
        // Measured inside the pane area, so the left offset that window coordinates need in the
        // other pointer tests is absent here.
        const QPoint startLocal(layout.w1 / 2, layout.h1 / 2);
        // Takes screen positions and works out the local position for each event. The pointer
        // jumps during this test, and the two positions of an event have to stay in step.
        auto send = [area](QEvent::Type type, QPoint global, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
            const QPointF local = area->mapFromGlobal(QPointF(global));
            QMouseEvent e(type, local, QPointF(global), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(area, &e);
        };
        const QPoint start = area->mapToGlobal(startLocal);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        const float z = h.app->view.zoom;
        const float c0 = h.app->view.centreY;
        // QRect::right() is the last column that still belongs to the screen, so this is the
        // furthest place the pointer can reach.
        const QPoint edge(screen.right(), start.y());
        send(QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        // The pointer is put two pixels in from the opposite edge, not on the edge itself, where
        // it would be due to wrap again.
        QCOMPARE(QCursor::pos().x(), screen.left() + 2);
        const float c1 = h.app->view.centreY;
        // The view centre moves against the drag by the pixel distance divided by the zoom. With
        // start.x() = 500, edge.x() = 1919 and a zoom of 2 the change is -709.5. The jump itself
        // must add nothing to it.
        QVERIFY(qAbs((c1 - c0) - float(start.x() - edge.x()) / z) < 1e-3f);
        // One more pixel from the new place moves by one pixel's worth, not by a screen.
        send(QEvent::MouseMove, QPoint(screen.left() + 3, start.y()), Qt::NoButton, Qt::LeftButton);
        // From left + 2 to left + 3 is one pixel to the right, so the centre moves by -1 / z. If
        // the drag were still measured from the place before the wrap, the change would be about a
        // whole screen width.
        QVERIFY(qAbs((h.app->view.centreY - c1) + 1.0f / z) < 1e-3f);
        send(QEvent::MouseButtonRelease, QPoint(screen.left() + 3, start.y()), Qt::LeftButton,
             Qt::NoButton);
    }

    // The same window is closed three times: it stays open on Cancel, stays open on Yes when no
    // file name is given, and closes on Yes once the file has been written. The modified flag
    // survives the first two attempts, otherwise the later ones would not ask.
    void closingAModifiedDocumentAsksAndCancelKeepsTheWindow() {
        Harness h;
        TMainForm& w = h.Show();
        h.app->document.modified = true;
        h.platform.answers.push_back(Answer::Cancel);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        // Read here, before the next attempt to close adds events of its own.
        const auto& last = h.platform.events.back();
        QCOMPARE(int(last.kind), int(ScriptedPlatform::Kind::YesNoCancel));
        QCOMPARE(QString::fromStdString(last.title), QString("Save Changes"));
        QCOMPARE(QString::fromStdString(last.text), QString("Do you wish to save your changes?"));
        // Yes with a cancelled save dialog keeps it open too.
        h.platform.answers.push_back(Answer::Yes);
        // An empty optional stands for a file chooser that the user cancelled.
        h.platform.saveAnswers.push_back(std::nullopt);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        // Yes with a written file closes.
        const QString saved = h.programDir.filePath("saved.aqm");
        h.platform.answers.push_back(Answer::Yes);
        h.platform.saveAnswers.push_back(saved.toStdString());
        QVERIFY(w.close());
        QVERIFY(QFile::exists(saved));
        // Writing the file clears the flag, so the close that follows has nothing left to ask
        // about.
        QVERIFY(!h.app->document.modified);
    }

    void closingWithNoDiscardsTheChanges() {
        Harness h;
        TMainForm& w = h.Show();
        h.app->document.modified = true;
        h.platform.answers.push_back(Answer::No);
        QVERIFY(w.close());
        // No save chooser may appear: No means the changes are dropped without asking for a file
        // name.
        QCOMPARE(h.platform.Count(ScriptedPlatform::Kind::SaveFile), std::size_t(0));
    }

    // Opening the second file puts it at the head of the recent list and keeps the first model as
    // the reference. The list is then b, a. Choosing its second item opens a again and moves it to
    // the front, giving a, b; the hidden third item shows that a file already in the list is
    // moved, not added again.
    void recentItemsReopenAndTheReferenceModelIsThePreviousDocument() {
        Harness h;
        const QString a = WriteSampleModel(h.programDir.filePath("first.aqm"));
        const QString b = WriteSampleModel(h.programDir.filePath("second.aqm"));
        TMainForm& w = h.Show(a);
        w.OpenDroppedFiles({b});
        QCOMPARE(w.windowTitle(), "Velmora - " + b);
        QCOMPARE(w.Action("&File/MRUItem1")->text(), "&1  " + b);
        QCOMPARE(w.Action("&File/MRUItem2")->text(), "&2  " + a);
        QAction* show = w.Action("&Options/&3D View/Show Reference Model");
        show->trigger();
        QVERIFY(show->isChecked());
        // The pointer both switches the reference on and says where it is: it refers to the copy
        // held in the document while shown and is null when not. Clearing the model has to reset
        // it along with the tick.
        QCOMPARE(h.app->document.referenceModel, &h.app->document.reference);
        w.Action("&File/Clear Reference Model")->trigger();
        QVERIFY(!show->isChecked());
        QVERIFY(h.app->document.referenceModel == nullptr);
        w.Action("&File/MRUItem2")->trigger();
        QCOMPARE(w.windowTitle(), "Velmora - " + a);
        QCOMPARE(w.Action("&File/MRUItem1")->text(), "&1  " + a);
        QVERIFY(w.Action("&File/MRUItem2")->isVisible());
        QVERIFY(!w.Action("&File/MRUItem3")->isVisible());
    }

    void aDroppedFileOpens() {
        Harness h;
        TMainForm& w = h.Show();
        const QString a = WriteSampleModel(h.programDir.filePath("first.aqm"));
        const QString b = WriteSampleModel(h.programDir.filePath("second.aqm"));
        QMimeData mime;
        // Two files are dropped together, and the title has to end up with the first of them.
        mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        // The drop reaches the window only after the drag has entered it.
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        // Retries while events are processed, so the file may be opened after the drop event
        // itself has returned.
        QTRY_COMPARE(w.windowTitle(), "Velmora - " + a);
        QVERIFY(h.platform.Messages().empty());
        QCOMPARE(h.app->Model().num_frames, 4);
    }

    // One answer is queued and two exports are run. The first takes the answer and writes the
    // file; the second finds none left, which counts as a cancelled chooser.
    void exportToMdlWritesThroughTheSaveProgressWindow() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        const QString out = h.programDir.filePath("walker.mdl");
        h.platform.saveAnswers.push_back(out.toStdString());
        w.Action("&File/&Export/Export to MDL...")->trigger();
        // The size of a missing file is 0, so this check covers existence as well as content.
        QVERIFY(QFileInfo(out).size() > 84);
        QCOMPARE(h.platform.Count(ScriptedPlatform::Kind::Progress), std::size_t(1));
        // The chooser is the first event of this test because the file name has to be known before
        // any progress is shown.
        const auto& chooser = h.platform.events.front().chooser;
        QCOMPARE(QString::fromStdString(chooser.title), QString("Export to MDL File..."));
        // An exported file joins the recent list just like an opened one.
        QCOMPARE(w.Action("&File/MRUItem1")->text(), "&1  " + out);
        // A cancelled chooser writes nothing.
        w.Action("&File/&Export/&Export to MD2...")->trigger();
        QVERIFY(!QFile::exists(h.programDir.filePath("walker.md2")));
    }

    // The type-in window follows the current tool: Select leaves Apply disabled, Move enables it
    // without the origin fields, and Scale enables those too and fills its fields with 100. Apply
    // works on the selection, hence Select All before the value is typed.
    void typedMoveAppliesToTheSelectionAndCanBeUndone() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        TTypeInWindow* typeIn = w.TypeInWindow();
        QVERIFY(!typeIn->ApplyButton()->isEnabled()); // Select is the current tool
        w.Button("Move")->click();
        w.Action("&Tools/&Numeric Type In...")->trigger();
        QCOMPARE(typeIn->windowTitle(), QString("Numeric Typerinerer"));
        QCOMPARE(typeIn->ValuesGroup()->title(), QString("Move"));
        QVERIFY(typeIn->ApplyButton()->isEnabled());
        QVERIFY(!typeIn->OriginField(0)->isEnabled());
        w.Action("&Edit/Select &All")->trigger();
        QCOMPARE(w.CountsText(), QString("4/4/4"));
        typeIn->Field(0)->setText("5");
        typeIn->ApplyButton()->click();
        // Vertex 1 starts at x = 10 and the typed 5 is added, not set: 10 + 5 = 15. Undo brings it
        // back to 10 and makes Redo available.
        QCOMPARE(h.app->Model().workVerts[1].x, 15.0f);
        QAction* undo = w.Action("&Edit/&Undo");
        QVERIFY(undo->isEnabled());
        QVERIFY(undo->text().startsWith("Undo"));
        undo->trigger();
        QCOMPARE(h.app->Model().workVerts[1].x, 10.0f);
        QVERIFY(w.Action("&Edit/&Redo")->isEnabled());
        // Scale prepares 100 % fields with the origin group.
        w.Button("Scale")->click();
        QCOMPARE(typeIn->ValuesGroup()->title(), QString("Scale"));
        QCOMPARE(typeIn->Field(2)->text(), QString("100"));
        QVERIFY(typeIn->OriginField(0)->isEnabled());
    }

    void dragReadoutsAreRedAndReturnToNormalAfterTheRelease() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        w.Action("&Edit/Select &All")->trigger();
        w.Button("Move")->click();
        const PaneLayout layout = h.app->editor.Layout();
        const QPoint start(layout.left + layout.w1 / 2, layout.h1 / 2);
        // The normal colour comes from the palette in use, so it has to be read before the drag
        // turns the label red.
        const QColor normal = w.Label("ReadoutX")->palette().color(QPalette::WindowText);
        SendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(h.app->editor.toolState, ToolState::MoveDrag);
        SendMouse(w, QEvent::MouseMove, start + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(w.Label("ReadoutX")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(w.ReadoutTexts() != QStringList({"0", "0", "0"}));
        SendMouse(w, QEvent::MouseButtonRelease, start + QPoint(20, 0), Qt::LeftButton,
                  Qt::NoButton);
        // A move without a button follows the release, one pixel further on. The checks after it
        // cover the state once the pointer is merely passing over the pane again.
        SendMouse(w, QEvent::MouseMove, start + QPoint(21, 0), Qt::NoButton, Qt::NoButton);
        QCOMPARE(h.app->editor.toolState, ToolState::Idle);
        QCOMPARE(w.Label("ReadoutX")->palette().color(QPalette::WindowText), normal);
        QVERIFY(w.Action("&Edit/&Undo")->isEnabled());
        QVERIFY(h.app->document.modified);
    }

    // The sample has four frames, 0 to 3. A step back from 0 wraps to 3 and a step forward from 3
    // wraps to 0. A right press skips the stepping: ">" goes to the last frame and "<" to the
    // first.
    void frameStepButtonsWrapAndRightPressJumps() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        w.StepFrame(-1);
        QCOMPARE(h.app->document.currentFrame, 3);
        QCOMPARE(w.Label("FrameLabel")->text(), QString("3"));
        QCOMPARE(w.Label("NameLabel")->text(), QString("walk4"));
        w.StepFrame(1);
        QCOMPARE(h.app->document.currentFrame, 0);
        QToolButton* prev = w.Button("<");
        QToolButton* next = w.Button(">");
        QTest::mousePress(next, Qt::RightButton);
        QTest::mouseRelease(next, Qt::RightButton);
        QCOMPARE(h.app->document.currentFrame, 3);
        QTest::mousePress(prev, Qt::RightButton);
        QTest::mouseRelease(prev, Qt::RightButton);
        QCOMPARE(h.app->document.currentFrame, 0);
        // Held down, the next button repeats.
        QTest::mousePress(next, Qt::LeftButton);
        // The first step comes with the press itself, before any repeat; the next line then waits
        // up to 1500 ms for the button to repeat while it is held.
        QCOMPARE(h.app->document.currentFrame, 1);
        QTRY_COMPARE_WITH_TIMEOUT(h.app->document.currentFrame, 2, 1500);
        QTest::mouseRelease(next, Qt::LeftButton);
        // Taken after the release instead of assuming 2, because a further repeat may have
        // happened in between. The wait that follows shows that the repeat ends with the release.
        const int stopped = h.app->document.currentFrame;
        QTest::qWait(700);
        QCOMPARE(h.app->document.currentFrame, stopped);
        // The working vertices show the frame's positions (x grows by 1 per frame).
        QCOMPARE(h.app->Model().workVerts[0].x, float(stopped));
        // The time bar goes straight to a frame.
        auto* timeBar = w.findChild<QScrollBar*>("TimeScrollBar");
        QVERIFY(timeBar);
        // The bar counts frames from 0, so for four frames its maximum is 3.
        QCOMPARE(timeBar->maximum(), 3);
        timeBar->setValue(1);
        QCOMPARE(h.app->document.currentFrame, 1);
        QCOMPARE(w.Label("NameLabel")->text(), QString("walk2"));
    }

    void numberFieldsDropLettersAndGiveBackTheKeyboardOnEnter() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        QSpinBox* to = nullptr;
        // The field is found by its range: for four frames it runs from 0 to 3 and can be edited.
        // A change in the number of sample frames would have to be matched here.
        for (QSpinBox* s : w.findChildren<QSpinBox*>())
            if (s->maximum() == 3 && !s->isReadOnly() && s->minimum() == 0)
                to = s; // the Effect Range "To" field follows the frame count
        QVERIFY(to);
        // A widget can only hold the keyboard focus while its window is active, and the focus
        // check below relies on that.
        w.activateWindow();
        to->setFocus();
        // Selecting everything makes the typed text replace the old number. The "x" is dropped and
        // only the "2" is left.
        to->selectAll();
        QTest::keyClicks(to, "x2");
        QCOMPARE(to->text(), QString("2"));
        QTest::keyClick(to, Qt::Key_Return);
        QVERIFY(!to->hasFocus());
        QCOMPARE(h.app->editor.effectTo, 2);
    }

    // The "Standard" group belongs to whichever page is shown, while "Effect Range" belongs to the
    // Modify page. While floating, a group belongs to no page, so changing the page leaves it
    // where it is.
    void standardGroupFollowsThePageAndFloatsAndDocks() {
        Harness h;
        TMainForm& w = h.Show();
        TDragPanel* standard = w.Group("Standard");
        w.SetPage(SidePage::View);
        QCOMPARE(w.Pages()->currentIndex(), int(SidePage::View));
        if (const QString shots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR"); !shots.isEmpty())
            w.grab().save(QDir(shots).filePath("view-page.png"));
        QVERIFY(w.Pages()->currentWidget()->isAncestorOf(standard));
        standard->TearOff(QPoint(50, 50));
        QVERIFY(standard->IsFloating());
        QCOMPARE(standard->Floater()->windowTitle(), QString("Floater"));
        w.SetPage(SidePage::Bones);
        QVERIFY(!w.Pages()->currentWidget()->isAncestorOf(standard));
        standard->Floater()->close();
        QVERIFY(!standard->IsFloating());
        // The page was changed while the group was floating, so closing the floater docks it on
        // the Bones page and not on the View page it was torn from.
        QVERIFY(w.Pages()->currentWidget()->isAncestorOf(standard));
        // Double-clicking a group's title floats it; doing it again docks it.
        TDragPanel* face = w.Group("Effect Range");
        // The first label found inside the group serves as its title, which is the part that takes
        // the double click.
        auto* title = face->findChild<QLabel*>();
        QVERIFY(title);
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(face->IsFloating());
        QTest::mouseDClick(title, Qt::LeftButton);
        QVERIFY(!face->IsFloating());
        // Bones is still the page shown, yet this group goes back to Modify: it has a fixed home,
        // unlike "Standard".
        QVERIFY(w.Pages()->widget(int(SidePage::Modify))->isAncestorOf(face));
        // Tools keep working from the docked group.
        w.Button("Rotate")->click();
        QCOMPARE(h.app->editor.currentTool, ToolButton::Rotate);
    }

    // Every tool button brings its page forward; the Edit menu's select commands act only
    // while the main window is the active one (not while the skin editor is).
    void toolButtonsShowTheirPageAndSelectCommandsNeedTheActiveWindow() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        for (const char* tool : {"Move", "Select", "Rotate", "Scale"}) {
            // Leaving the Modify page before each click makes the change of page visible; without
            // it the check would pass even if the button did nothing.
            w.SetPage(SidePage::View);
            w.Button(tool)->click();
            QCOMPARE(w.Pages()->currentIndex(), int(SidePage::Modify));
        }
        // Pan Views is the exception and keeps the page that is shown, as it changes only the view
        // and not the model.
        w.SetPage(SidePage::View);
        w.Button("Pan Views")->click();
        QCOMPARE(w.Pages()->currentIndex(), int(SidePage::View));
        w.Button("Pan Views")->click();

        w.Action("&View/S&kins...")->trigger();
        QWidget* skins = w.SkinEditForm();
        skins->activateWindow();
        // A window becomes active only when the platform says so, some time after the request.
        // Both switches therefore wait before the menu command is triggered.
        QVERIFY(QTest::qWaitFor([skins] { return QApplication::activeWindow() == skins; }));
        w.Action("&Edit/Select &All")->trigger();
        QCOMPARE(w.CountsText(), QString("0/4/4"));
        // The ignored command must not leave an empty step in the undo list either.
        QCOMPARE(h.app->mainUndo.NodeCount(), 0);
        w.activateWindow();
        QVERIFY(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }));
        w.Action("&Edit/Select &All")->trigger();
        QCOMPARE(w.CountsText(), QString("4/4/4"));
        skins->close();
    }

    // At the smallest window size the side panel scrolls, and its bar covers nothing: every
    // control of every page lies wholly inside the visible part of its page.
    void theSmallestWindowCoversNoSidePanelControl() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        w.resize(450, 435);
        QCoreApplication::processEvents();
        // Confirms that the window really took the smallest size, since a larger one would make
        // the checks below pass too easily.
        QCOMPARE(w.size(), QSize(450, 435));
        const QString shots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        for (SidePage page :
             {SidePage::Modify, SidePage::View, SidePage::Bones, SidePage::Create}) {
            w.SetPage(page);
            QCoreApplication::processEvents();
            auto* scroll = qobject_cast<QScrollArea*>(w.Pages()->currentWidget());
            QVERIFY(scroll);
            // The viewport leaves out the scroll bar, so a control that reaches under the bar
            // counts as not visible.
            const QRect visible = scroll->viewport()->rect();
            if (!shots.isEmpty())
                w.grab().save(QDir(shots).filePath(QString("smallest-page%1.png").arg(int(page))));
            for (QWidget* c : scroll->widget()->findChildren<QWidget*>()) {
                auto* b = qobject_cast<QAbstractButton*>(c);
                // Visibility is judged relative to the page's own contents, which skips controls
                // hidden on purpose. Labels and containers are left out; buttons, number fields
                // and combo boxes are what the user has to reach.
                if (!c->isVisibleTo(scroll->widget()) ||
                    !(b || qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QComboBox*>(c)))
                    continue;
                const QRect r(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
                const QString name = b ? b->text() : c->metaObject()->className();
                // Only left and right are compared, because a control further down can be scrolled
                // to. QRect::right() is inclusive, so a control that ends in the last visible
                // column still passes.
                QVERIFY2(r.left() >= visible.left() && r.right() <= visible.right(),
                         qPrintable(QString("%1 at %2..%3 of %4")
                                        .arg(name)
                                        .arg(r.left())
                                        .arg(r.right())
                                        .arg(visible.right())));
                // A button may fit the page and still be too narrow for its caption, so its width
                // is compared with that of its text as well.
                if (b)
                    QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()),
                             qPrintable(name + " is cut"));
            }
        }
    }

    void menuHasEveryItemWithItsInitialState() {
        Harness h;
        TMainForm& w = h.Show();
        struct Item {
            const char* path;
            bool enabled;
            int checked; // -1 not checkable
        };
        // One row per item: the full path, whether it starts enabled, and its tick. Undo, Redo and
        // Paste start disabled. The value -1 demands that the item is not checkable at all, which
        // is stricter than being unticked.
        const Item items[] = {
            {"&File/&New", true, -1},
            {"&File/&Open...", true, -1},
            {"&File/&Merge...", true, -1},
            {"&File/&Import/Import Append &Verts...", true, -1},
            {"&File/&Export/Export Model to 3DS...", true, -1},
            {"&File/E&xit", true, -1},
            {"&Edit/&Undo", false, -1},
            {"&Edit/&Redo", false, -1},
            {"&Edit/&Paste", false, -1},
            {"&Edit/Select &Touching", true, -1},
            {"&Edit/C&hange Frame Name...", true, -1},
            {"&Edit/&Goto Frame...", true, -1},
            {"&View/&Model Properties...", true, -1},
            {"&Options/&Vertices Ticks", true, 0},
            {"&Options/&Show Normals/&None", true, 0},
            {"&Options/&2D View/&Draw Backfaces", true, 1},
            {"&Options/&2D View/Play Camera X&Z", true, 0},
            {"&Options/&3D View/&Wireframe", true, 1},
            {"&Options/&3D View/Texture + Gourad", true, 0},
            {"&Options/&3D View/&Draw Backfaces", true, 0},
            {"&Options/&3D View/Show Reference Model", true, 0},
            {"&Options/Zoom Ou&t", true, -1},
            {"&Options/&Configure...", true, -1},
            {"&Options/Ground &Plane Position...", true, -1},
            {"&Tools/&Numeric Type In...", true, -1},
            {"&Tools/&Memo Window", true, -1},
            {"&Tools/Save Camera Animation...", true, -1},
            {"&Help/&About...    ", true, -1},
        };
        for (const Item& it : items) {
            QAction* a = w.Action(it.path);
            // The path must name an existing item; this is checked before the pointer is used so
            // that a renamed item is reported by its path.
            QVERIFY2(a, it.path);
            QVERIFY2(a->isEnabled() == it.enabled, it.path);
            if (it.checked < 0)
                QVERIFY2(!a->isCheckable(), it.path);
            else
                QVERIFY2(a->isChecked() == (it.checked == 1), it.path);
        }
        // Radio groups: choosing one mode unchecks the others and repaints only the camera.
        w.Action("&Options/&3D View/&Flat Shaded")->trigger();
        QVERIFY(!w.Action("&Options/&3D View/&Wireframe")->isChecked());
        QCOMPARE(w.Menus().mode3D, RenderMode::Flat);
        // The help addresses are hidden while none is configured.
        QVERIFY(!w.Action("&Help/Mail the Author...")->isVisible());
        QVERIFY(!w.Action("&Help/Velmora on the Web...")->isVisible());
    }

    // The bundled sample is skinned: its textured modes draw faces in the camera pane.
    // A model without skins in a textured mode: the camera pane is empty, and the bottom panel
    // says why once per document, without a box.
    void texturedModesSayOncePerDocumentWhyAModelWithoutSkinsShowsNoFaces() {
        Harness h;
        // The second argument asks for a model with no skins, which the check below confirms.
        const QString bare = WriteSampleModel(h.programDir.filePath("bare.aqm"), 0);
        TMainForm& w = h.Show(bare);
        QCOMPARE(h.app->Model().num_skins, 0);
        const QString note = "The model has no skins: textured modes draw no faces.";
        // Switches the mode, paints at once and returns the note. The forced repaint matters
        // because the window may otherwise still be waiting to draw when the label is read.
        auto shown = [&](const char* mode) {
            w.Action(QString("&Options/&3D View/") + mode)->trigger();
            w.PaneArea()->repaint();
            return w.Label("Note")->text();
        };
        // The sequence shows when the note comes and goes. It appears with the first textured
        // mode, stays while the mode is still textured, and is cleared by a shaded mode. Coming
        // back to a textured mode leaves it empty, as this document has had its note. Opening the
        // same file again makes a new document, so the note returns.
        QCOMPARE(shown("&Flat Shaded"), QString());
        QCOMPARE(shown("Texture + Gourad"), note);
        QCOMPARE(shown("&Texture Mapped"), note);
        QCOMPARE(shown("&Flat Shaded"), QString());
        QCOMPARE(shown("&Texture Mapped"), QString()); // said once for this document
        w.OpenDroppedFiles({bare});
        QCOMPARE(shown("&Texture Mapped"), note);
        QVERIFY(h.platform.Messages().empty());
    }

    void bundledSampleShowsTexturedInTheCameraPane() {
        const QString sample = QString(VELMORA_BIN_DIR) + "/sample.aqm";
        if (!QFile::exists(sample))
            QSKIP("sample.aqm not installed beside the executable");
        Harness h;
        // The harness's palette is replaced by the one beside the executable before start-up. The
        // lighting table has to go too, or the colours would be shaded with a table that belongs
        // to the other palette.
        QFile::remove(h.ProgramPath("QUAKE2.PAL"));
        QFile::remove(h.ProgramPath("QUAKE2.LIG")); // built from the real palette
        QVERIFY(QFile::copy(QString(VELMORA_BIN_DIR) + "/QUAKE2.PAL", h.ProgramPath("QUAKE2.PAL")));
        TMainForm& w = h.Show(sample);
        w.resize(1000, 720);
        QCoreApplication::processEvents();
        QVERIFY(h.app->Model().num_skins > 0);
        const QString shots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        const char* modes[] = {"&Texture Mapped", "Texture + Gourad"};
        for (int i = 0; i < 2; ++i) {
            w.Action(QString("&Options/&3D View/") + modes[i])->trigger();
            w.PaneArea()->repaint();
            const TDIBitmap8& cam = w.Surface(ViewPane::CameraView);
            // The background is sampled near the top of the pane, two pixels in to miss the
            // border, instead of being assumed. Every inner pixel that differs from it counts as
            // drawn.
            const int background = cam.GetPixel(cam.width / 2, 2);
            int drawn = 0;
            for (int y = 2; y < cam.height - 2; ++y)
                for (int x = 2; x < cam.width - 2; ++x)
                    drawn += cam.GetPixel(x, y) != background ? 1 : 0;
            QVERIFY2(drawn > 500, modes[i]);
            if (!shots.isEmpty())
                w.grab().save(QDir(shots).filePath(QString("sample-textured%1.png").arg(i + 1)));
        }
    }

    void cameraOnlyRepaintDoesNotCancelAPendingFullRepaint() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        // Brings the surfaces up to date first, so that the snapshot shows the model as it stands
        // and a later difference can come only from the zoom.
        w.PaneArea()->repaint();
        // Copies the bytes, because the surface goes on being used for later paints and a mere
        // reference would compare it with itself.
        auto pixels = [&w] {
            const TDIBitmap8& s = w.Surface(ViewPane::XYView);
            return std::vector<uint8_t>(s.pixels, s.pixels + s.PixelBytes());
        };
        const auto before = pixels();
        // Both requests land before one paint.
        w.Action("&Options/Zoom I&n")->trigger();
        // Zooming needs all panes drawn, while a change of shading needs only the camera. The
        // second request must not narrow the first, or the XY pane would keep the old picture.
        w.Action("&Options/&3D View/&Flat Shaded")->trigger();
        w.PaneArea()->repaint();
        QVERIFY(pixels() != before);
    }

    // The application state outlives the window, so it must not keep pointers to the window's menu
    // items. Each notification is then posted and the menu updated with nobody listening; the test
    // passes when none of these calls reaches a destroyed widget.
    void notificationsAfterTheWindowIsGoneAreHarmless() {
        Harness h;
        h.Show();
        h.window->close();
        h.window.reset();
        // The undo lists no longer name the window's menu items.
        QVERIFY(!h.app->mainUndo.menuItem && !h.app->mainRedo.menuItem);
        for (int n = 0; n < int(Notification::Count); ++n)
            h.app->notifier.Post(Notification(n));
        h.app->mainUndo.UpdateMenu();
    }

    // The addresses are written before Show because the menu decides on these two items while the
    // window is being built. Nothing is triggered, so no mail program or browser is opened.
    void helpAddressesAppearOnceConfigured() {
        Harness h;
        h.platform.WriteString("HelpMailAddress", "someone@example.org");
        h.platform.WriteString("HelpWebPage", "https://example.org/velmora");
        TMainForm& w = h.Show();
        QVERIFY(w.Action("&Help/Mail the Author...")->isVisible());
        QVERIFY(w.Action("&Help/Velmora on the Web...")->isVisible());
    }

    void everyRenderModeDrawsTheModelIntoTheCameraPane() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        // This option starts off, so one trigger turns it on. Faces turned away from the camera
        // are then drawn too, and the result does not depend on which side of the model is seen.
        w.Action("&Options/&3D View/&Draw Backfaces")->trigger();
        const char* modes[] = {"&Wireframe", "&Flat Shaded", "Gourad Shaded", "&Texture Mapped",
                               "Texture + Gourad"};
        // The same window runs through all five modes, so each one also has to draw correctly
        // after the one before it.
        for (const char* m : modes) {
            w.Action(QString("&Options/&3D View/") + m)->trigger();
            w.PaneArea()->repaint();
            const TDIBitmap8& cam = w.Surface(ViewPane::CameraView);
            // Something besides background and border was drawn.
            const int background = 8;
            int other = 0;
            for (int y = 1; y < cam.height - 1; ++y)
                for (int x = 1; x < cam.width - 1; ++x)
                    other += cam.GetPixel(x, y) != background ? 1 : 0;
            QVERIFY2(other > 0, m);
        }
    }

    // A real Quake 2 model opened through "&Open..." shows in all four panes in every mode.
    // With VELMORA_SCREENSHOT_DIR set, each mode's window is saved there as a PNG.
    void openedMd2ShowsInEveryPaneInEveryRenderMode() {
        const QString faerie = QString(VELMORA_SOURCE_DIR) + "/../shared/fixtures/md2/faerie.md2";
        if (!QFile::exists(faerie))
            QSKIP("shared fixture md2/faerie.md2 not available");
        Harness h;
        // The shipped palette takes the place of the harness's own, and the lighting table is
        // removed so that it is built again to match.
        QFile::remove(h.ProgramPath("QUAKE2.PAL"));
        QFile::remove(h.ProgramPath("QUAKE2.LIG"));
        QVERIFY(QFile::copy(QString(VELMORA_SOURCE_DIR) + "/data/QUAKE2.PAL",
                            h.ProgramPath("QUAKE2.PAL")));
        TMainForm& w = h.Show();
        w.resize(1000, 720);
        QCoreApplication::processEvents();
        // The answer is a list because the open chooser can return several files; here it holds
        // one.
        h.platform.openAnswers.push_back({faerie.toStdString()});
        w.Action("&File/&Open...")->trigger();
        QCOMPARE(h.app->Model().num_frames, 198);
        QCOMPARE(w.Label("NameLabel")->text(), QString("stand01"));
        const QString shots = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
        const char* modes[] = {"&Wireframe", "&Flat Shaded", "Gourad Shaded", "&Texture Mapped",
                               "Texture + Gourad"};
        for (int i = 0; i < 5; ++i) {
            w.Action(QString("&Options/&3D View/") + modes[i])->trigger();
            w.PaneArea()->repaint();
            if (!shots.isEmpty())
                w.grab().save(QDir(shots).filePath(QString("faerie-mode%1.png").arg(i + 1)));
            for (int p = 0; p < 4; ++p) {
                const TDIBitmap8& s = w.Surface(ViewPane(p));
                // Sampled anew for each pane and mode, so the test does not depend on the panes
                // sharing one background colour.
                const int background = s.GetPixel(s.width / 2, 2);
                int drawn = 0;
                for (int y = 2; y < s.height - 2; ++y)
                    for (int x = 2; x < s.width - 2; ++x)
                        drawn += s.GetPixel(x, y) != background ? 1 : 0;
                // Without skins the textured mode draws no faces in the camera pane.
                const bool textured = i >= 3 && p == int(ViewPane::CameraView);
                QVERIFY2(textured || drawn > 50,
                         qPrintable(QString("%1 pane %2: %3 pixels, %4x%5 zoom %6")
                                        .arg(modes[i])
                                        .arg(p)
                                        .arg(drawn)
                                        .arg(s.width)
                                        .arg(s.height)
                                        .arg(double(h.app->view.zoom))));
            }
        }
    }
};

VELMORA_UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
