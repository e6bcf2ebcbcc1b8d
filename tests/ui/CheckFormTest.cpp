// Tools > "Check for Game...": the findings of the open model, and a double-click selecting
// what a finding concerns in the editor and showing its frame.
#include <QAction>
#include <QTreeWidget>

#include "UiTestSupport.h"
#include "formats/Aqm.h"
#include "model/SelectMode.h"
#include "ui/CheckForm.h"

using namespace velmora;
using namespace velmora::uitest;

namespace {

// Two frames of four vertices: triangle 1 repeats triangle 0, vertex 3 is on no triangle, and
// frame 1 has a vertex between two of the file's steps.
QString WriteCheckModel(const QString& path) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDP2;
    m->version = 8;
    m->num_xyz = 4;
    m->num_st = 1;
    m->num_tris = 2;
    m->num_frames = 2;
    m->AllocateArrays(false);
    // Every axis spans 0 to 255, so one step of the 8-bit encoding is exactly 1 and these whole
    // coordinates fall on steps.
    const Vector3 p[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int f = 0; f < 2; ++f) {
        SetFixedName(m->frames[std::size_t(f)].name, f ? "b" : "a");
        for (int i = 0; i < 4; ++i)
            m->frameVerts[std::size_t(f)][std::size_t(i)].SetPos(p[i]);
    }
    // Vertices 0 and 1 still span x from 0 to 255, so the step stays 1 and 101.3 falls between 101
    // and 102. Keeping y at 255 leaves that axis unchanged.
    m->frameVerts[1][2].SetPos({101.3f, 255, 0});
    // The second triangle is the first with its corners rotated, so a comparison corner by corner
    // in stored order would not see the repeat.
    const int16_t tris[2][3] = {{0, 1, 2}, {2, 0, 1}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            m->tris[std::size_t(t)].vert[k] = tris[t][k];
    WriteAqm(*m, path.toStdString());
    return path;
}

// Searches the text column of the top-level rows and returns the first match, or null, which
// DoubleClick turns into a test failure.
QTreeWidgetItem* Row(QTreeWidget* list, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1).contains(text))
            return list->topLevelItem(i);
    return nullptr;
}

void DoubleClick(QTreeWidget* list, QTreeWidgetItem* item) {
    QVERIFY(item);
    // visualItemRect is in viewport coordinates, which is why the clicks go to the viewport and
    // not to the list.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class CheckFormTest : public QObject {
    Q_OBJECT
    Harness h;

private slots:
    // The findings are opened in an order that lets each check build on the state the one before
    // left behind.
    void doubleClickSelectsTheFindingsFacesVerticesAndFrame() {
        const QString file = WriteCheckModel(h.ProgramPath("check.aqm"));
        TMainForm& w = h.Show(file);
        QAction* item = w.Action("&Tools/Check for &Game...");
        QVERIFY(item);
        item->trigger();
        TCheckForm* form = w.CheckForm();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!form->isModal());
        QTreeWidget* list = form->List();
        // One row for each defect built into the model: the repeated triangle, the unused vertex
        // and the vertex between steps.
        QCOMPARE(list->topLevelItemCount(), 3);

        TCompleteModel& m = h.app->Model();
        DoubleClick(list, Row(list, "share all three corners"));
        QCOMPARE(h.app->editor.selectMode, SelectMode::Faces);
        QCOMPARE(int(m.tris[0].selected), 0);
        // Only the repeat is selected, not the triangle it repeats.
        QCOMPARE(int(m.tris[1].selected), 1);

        DoubleClick(list, Row(list, "belong to no triangle"));
        // The finding also switches the mode back from the faces chosen by the previous one.
        QCOMPARE(h.app->editor.selectMode, SelectMode::Vertices);
        QCOMPARE(int(m.workVerts[3].selected), 1);
        QCOMPARE(int(m.workVerts[0].selected), 0);

        // The first two findings left the frame alone, so the change to 1 below comes from this
        // one.
        QCOMPARE(h.app->document.currentFrame, 0);
        DoubleClick(list, Row(list, "8-bit encoding"));
        QCOMPARE(h.app->document.currentFrame, 1);
        QCOMPARE(int(m.workVerts[2].selected), 1);
        // Vertex 3 was selected by the previous finding; a new one replaces the selection and does
        // not add to it.
        QCOMPARE(int(m.workVerts[3].selected), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
VELMORA_UI_TEST_MAIN(CheckFormTest)
#include "CheckFormTest.moc"
