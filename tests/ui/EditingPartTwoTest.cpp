// A modder's walk through the second half of editing on a real model: choose an animation and
// play it, stop, extrude a face and undo it, delete frames and watch the labels and the list.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include "UiTestSupport.h"
#include "editor/EditCommands.h"
#include "editor/FrameCommands.h"
#include "editor/MeshCommands.h"

using namespace velmora;
using namespace velmora::uitest;

// Drives playback, extrusion and frame edits through the main window and the command functions,
// then checks the model and the widgets that show it. Each test builds its own Harness, so no
// model or window state passes between them. The long walk depends on its order: playback has to
// end on frame 40, since the checks after the deletion look at that same frame number.
class EditingPartTwoTest : public QObject {
    Q_OBJECT

    static QString Faerie() {
        return QDir(VELMORA_SOURCE_DIR).filePath("../shared/fixtures/md2/faerie.md2");
    }
    static void Shot(TMainForm& w, const char* name) {
        if (const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(QDir(dir).filePath(name));
    }

private slots:
    void playStopExtrudeUndoAndDeleteFrames() {
        if (!QFile::exists(Faerie()))
            QSKIP("shared fixture md2/faerie.md2 not available");
        Harness h;
        TMainForm& w = h.Show(Faerie());
        Application& app = *h.app;
        QComboBox* list = w.AnimationList();
        const int run = list->findText("run");
        QVERIFY(run >= 0);
        w.AnimationChosen(run);
        QCOMPARE(w.PlayFrom()->value(), 40);
        QCOMPARE(w.PlayTo()->value(), 45);

        w.FpsField()->setValue(20);
        w.Button("Animate")->click();
        QVERIFY(app.editor.playing);
        QSet<int> seen;
        // Forty waits of 10 ms cover about 400 ms. At 20 frames a second that is some 8 steps of
        // 50 ms, enough to go round the six frames of the range, so asking for 3 different ones
        // leaves room for a slow machine.
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(10);
            seen.insert(app.CurrentFrame());
            QVERIFY(app.CurrentFrame() >= 40 && app.CurrentFrame() <= 45);
        }
        QVERIFY2(seen.size() >= 3, "20 frames a second visits several frames in 400 ms");
        Shot(w, "play-run.png");
        w.Button("Animate")->click();
        QVERIFY(!app.editor.playing);
        // Playback may be on any frame from 40 to 45 when the button is clicked, so stopping has
        // to return to the start of the range.
        QCOMPARE(app.CurrentFrame(), 40);
        QCOMPARE(w.Label("FrameLabel")->text(), QString("40"));

        // Extrude one face, then undo it.
        w.SetSelectMode(SelectMode::Faces);
        app.Model().tris[0].selected = 1;
        const int tris = app.Model().num_tris, verts = app.Model().num_xyz;
        QCOMPARE(ExtrudeClick(app, 5.0), 1);
        // Each of the triangle's three edges gains a wall of two triangles: 3 * 2 = 6 more.
        QCOMPARE(app.Model().num_tris, tris + 6);
        Shot(w, "extruded.png");
        UndoClick(app);
        QCOMPARE(app.Model().num_tris, tris);
        QCOMPARE(app.Model().num_xyz, verts);

        // Delete frames 0 ... 9: the labels and the animation list follow.
        QCOMPARE(DeleteFramesClick(app, 0, 9), 1);
        QCOMPARE(app.Model().num_frames, 188);
        // The number stays at 40 while the frames shift down by ten, so the label now has to show
        // the name of what was frame 50.
        QCOMPARE(app.CurrentFrame(), 40);
        QCOMPARE(w.Label("NameLabel")->text(),
                 QString::fromStdString(std::string(app.Model().FrameName(40))));
        QCOMPARE(list->itemText(0), QString("stand"));
        w.AnimationChosen(list->findText("run"));
        QCOMPARE(w.PlayFrom()->value(), 30);
        QCOMPARE(w.PlayTo()->value(), 35);
        QCOMPARE(w.PlayTo()->maximum(), 187);
        Shot(w, "frames-deleted.png");
    }

    void frameDialogsGiveWhatWasChosen() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.ProgramPath("walk.aqm")));
        Application& app = *h.app;
        // Rename, add and move through the commands the dialogs feed.
        QCOMPARE(RenameFrame(app, "walk\tone"), 1);
        QCOMPARE(QString::fromStdString(std::string(app.Model().FrameName(0))), QString("walkone"));
        QCOMPARE(w.Label("NameLabel")->text(), QString("walkone"));
        const int frames = app.Model().num_frames;
        QCOMPARE(AddNewFrame(app, AddFramePlace::AfterFinal, 0, "extra"), 1);
        QCOMPARE(app.Model().num_frames, frames + 1);
        // Frames count from 0, so the highest one after the addition equals the old count.
        QCOMPARE(w.PlayTo()->maximum(), frames);
    }
};

VELMORA_UI_TEST_MAIN(EditingPartTwoTest)
#include "EditingPartTwoTest.moc"
