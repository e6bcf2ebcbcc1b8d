// The File menu's mesh imports and exports, frame names and the header, driven from the menu.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include "UiTestSupport.h"
#include "formats/Asc.h"
#include "ui/ExportTypeForm.h"
#include "ui/SkinEditForm.h"

using namespace velmora;
using namespace velmora::uitest;

// Triggers menu actions and checks the model, the window and the files written. File choices come
// from answers pushed onto the harness platform, so each answer has to be in place before its
// action is triggered. Each test starts from a freshly written sample of four frames, four
// vertices and two triangles, which the expected counts build on. The files to import are written
// by the tests themselves.
class ImportMenuTest : public QObject {
    Q_OBJECT

private slots:
    void framesImportFromSeveralFilesAndUndoInOneStep() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        // Two frames of the model itself, moved, as the files to import.
        std::vector<std::string> files;
        for (const char* name : {"run_a.asc", "run_b.asc"}) {
            const std::string file = h.programDir.filePath(name).toStdString();
            QVERIFY(WriteAscFrame(h.app->Model(), file, 2).ok);
            files.push_back(file);
        }
        h.platform.openAnswers.push_back(files);
        w.Action("&File/&Import/Import Append &Frames...")->trigger();
        // Four frames plus one from each file. The new ones take places 4 and 5 in the order the
        // files were given, each named after its file without the extension.
        QCOMPARE(h.app->Model().num_frames, 6);
        QCOMPARE(QString::fromStdString(std::string(h.app->Model().FrameName(5))),
                 QString("run_b"));
        QVERIFY(w.windowTitle().endsWith("walker.aqm"));
        QVERIFY(h.app->document.modified);
        QVERIFY(w.Action("&Edit/&Undo")->isEnabled());
        w.GotoFrame(5);
        QCOMPARE(w.Label("NameLabel")->text(), QString("run_b"));

        // A single undo takes both frames away, so the whole import is one step in the list.
        w.Action("&Edit/&Undo")->trigger();
        QCOMPARE(h.app->Model().num_frames, 4);
    }

    void vertsImportAddsTheMeshAndFitsTheViews() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        const std::string file = h.programDir.filePath("extra.asc").toStdString();
        QVERIFY(WriteAscFrame(h.app->Model(), file, 0).ok);
        h.platform.openAnswers.push_back({file});
        w.Action("&File/&Import/Import Append &Verts...")->trigger();
        // The sample is added to itself: 4 + 4 vertices and 2 + 2 triangles. Vertices at equal
        // positions are not merged.
        QCOMPARE(h.app->Model().num_xyz, 8);
        QCOMPARE(h.app->Model().num_tris, 4);
        QVERIFY(w.CountsText().contains("8"));
    }

    void frameNamesHeaderAndModelExportFromTheMenu() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        const QString names = h.programDir.filePath("names.txt");
        QFile f(names);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("idle-1\nidle-2\nrun\nrun");
        f.close();
        h.platform.openAnswers.push_back({names.toStdString()});
        w.Action("&File/&Import/Frame Names from &Text...")->trigger();
        QCOMPARE(w.Label("NameLabel")->text(), QString("idle-1"));

        const QString header = h.programDir.filePath("walker.h");
        h.platform.saveAnswers.push_back(header.toStdString());
        w.Action("&Tools/Generate &Header File...")->trigger();
        QFile hf(header);
        QVERIFY(hf.open(QIODevice::ReadOnly));
        // Frames 2 and 3 are both called run. The second gets its frame number as a suffix, which
        // keeps the define names distinct.
        QVERIFY(hf.readAll().contains("#define FRAME_run_3\t3\n"));

        // "Export To": Frame Name Only, then the folder.
        QTimer::singleShot(0, [&w] {
            // Runs while the export action below is still waiting on the form, so it has to be
            // scheduled before that trigger; otherwise nothing would accept the form.
            TExportTypeForm* form = w.ExportTypeForm();
            QCOMPARE(form->windowTitle(), QString("Export To"));
            QVERIFY(form->NumberButton()->isChecked());
            form->NameButton()->setChecked(true);
            form->accept();
        });
        // Only the folder of this answer shows in the result, since the exported files take their
        // names from the frames.
        h.platform.saveAnswers.push_back(h.programDir.filePath("any.3ds").toStdString());
        w.Action("&File/&Export/Export Model to 3DS...")->trigger();
        for (const char* name : {"idle-1.3DS", "idle-2.3DS", "run.3DS", "run_3.3DS"})
            QVERIFY2(QFile::exists(h.programDir.filePath(name)), name);
    }

    void skinMeshGoesOutAndComesBackThroughTheSkinEditor() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("walker.aqm")));
        w.Action("&View/S&kins...")->trigger();
        TSkinEditForm* skins = w.SkinEditForm();
        const QString file = h.programDir.filePath("skin.asc");
        h.platform.saveAnswers.push_back(file.toStdString());
        skins->Action("&File/Export/Skin Mesh to ASC...")->trigger();
        QVERIFY(QFile::exists(file));

        TCompleteModel& m = h.app->Model();
        const float s = m.skinVerts[3].s;
        // Overwrites the exported coordinate, so that the comparison below depends on the import
        // writing it back.
        m.skinVerts[3].s = 99;
        h.platform.openAnswers.push_back({file.toStdString()});
        skins->Action("&File/Import/Skin Mesh from ASC")->trigger();
        QCOMPARE(m.skinVerts[3].s, s);
        // The import is recorded in skinUndo, apart from the mainUndo list.
        QCOMPARE(QString::fromStdString(h.app->skinUndo.HeadName()), QString("Import Skin Mesh"));
        QVERIFY(h.app->document.modified);
    }
};

VELMORA_UI_TEST_MAIN(ImportMenuTest)
#include "ImportMenuTest.moc"
