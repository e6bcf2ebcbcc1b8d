// The skin editor window driven as a user drives it: opened from the main window over a real
// model, stepping, box selection and a drag undone, the linked sync items, the key hook, and
// Get Position following the 3D face selection.
#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/SkinEditForm.h"

using namespace velmora;
using namespace velmora::uitest;

namespace {

// The fixtures lie outside the source folder, in a sibling "shared" folder, so they can be absent;
// init() looks for the model there before each test.
QString Fixture(const char* relative) {
    return QString(VELMORA_SOURCE_DIR) + "/../shared/fixtures/" + relative;
}

// Saves the window as PNG into $VELMORA_SCREENSHOTS when it is set.
void Shot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(dir + "/" + name + ".png");
}

// A pointer drag over the view (not from (0, 0): QTest reads that as the widget's centre), as the
// pointer moves with the button held.
void Drag(QWidget* view, QPoint from, QPoint to) {
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The move carries NoButton as the button that changed and LeftButton as the one held. A
    // handler that tests buttons() would take a move without the held button for a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

} // namespace

// QTest runs every slot on one instance, so the harness, its window and the model last for the
// whole class: Harness::Make ignores the path once the window exists. Selection, zoom, undo
// records and the current skin left by one test are met by the next, in declaration order.
class SkinEditFormTest : public QObject {
    Q_OBJECT

    Harness h;
    // Set by Open alone; the test that fetches the window through the main window leaves it as it
    // was.
    TSkinEditForm* form = nullptr;

    TSkinEditForm& Open(const QString& model) {
        TMainForm& w = h.Show(model);
        w.Action("&View/S&kins...")->trigger();
        form = w.SkinEditForm();
        // QVERIFY returns without a value on failure, which a function returning a reference can't
        // do. The lambda takes that return, so a timeout is recorded as a failure and Open still
        // goes on.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(form)); }();
        return *form;
    }

private slots:
    // QTest calls this before each slot, and a QSKIP here skips that slot's body.
    void init() {
        if (!QFile::exists(Fixture("mdl/armor.mdl")))
            QSKIP("shared fixture mdl/armor.mdl not available");
    }

    void opensOverTheModelAndStepsThroughItsSkins() {
        TSkinEditForm& f = Open(Fixture("mdl/armor.mdl"));
        QCOMPARE(f.windowTitle(), QString("Model Skins"));
        QCOMPARE(f.minimumSize(), QSize(230, 365));
        QCOMPARE(f.Label("SkinNumber")->text(), QString("0"));
        QVERIFY(f.Action("&File/Import/Skin Mesh from ASC"));
        QVERIFY(f.Action("&File/Import/Skin Mesh from ASC")->isEnabled());
        QVERIFY(f.Action("&File/Export/Skin Mesh to ASC...")->isEnabled());
        QVERIFY(!f.Action("&Edit/&Undo")->isEnabled());
        // The whole 128 x 128 skin fits: no scroll bars; the mesh is drawn over the skin.
        QVERIFY(!f.HorizontalBar()->isVisible());
        Shot(f, "skin-armor-0");
        // One click more than there are skins to step to: the number goes 0, 1, 2 and stays at 2,
        // where a wrapping button would show 0. The three clicks back test the other end in the
        // same way.
        for (int i = 0; i < 3; ++i)
            f.Button("Next Skin")->click();
        QCOMPARE(f.Label("SkinNumber")->text(), QString("2"));
        Shot(f, "skin-armor-2");
        for (int i = 0; i < 3; ++i)
            f.Button("Prev Skin")->click();
        QCOMPARE(h.app->document.currentSkin, 0);
        // Zoomed in far enough, the bars appear.
        for (int i = 0; i < 20; ++i)
            f.Button("Zoom In")->click();
        QVERIFY(f.HorizontalBar()->isVisible());
        // As many steps out as in, which also returns the shared window to a zoom where the whole
        // skin fits for the tests that follow.
        for (int i = 0; i < 20; ++i)
            f.Button("Zoom Out")->click();
        QVERIFY(!f.HorizontalBar()->isVisible());
        // A marker text is put in first, so the check notices whatever the click writes without
        // needing to know the figure.
        f.Label("SpaceLabel")->setText("SpaceLabel");
        QTest::mouseClick(f.Label("Unused Space:"), Qt::LeftButton);
        QVERIFY(f.Label("SpaceLabel")->text() != "SpaceLabel");
    }

    void boxSelectDragAndUndo() {
        TSkinEditForm& f = Open(Fixture("mdl/armor.mdl"));
        TCompleteModel& m = h.app->Model();
        QWidget* view = f.View();
        Drag(view, QPoint(1, 1), QPoint(128, 128));
        // Adding the flags counts the selected vertices only while each flag is 0 or 1.
        int selected = 0;
        for (const SkinVertex& v : m.skinVerts)
            selected += v.selected;
        QCOMPARE(selected, m.num_st);
        // With nothing selected, the next box leaves just the vertices of the left strip, x 1 to
        // 60, whether or not a box adds to an earlier selection.
        f.Editor().SelectNoneClick();
        Drag(view, QPoint(1, 1), QPoint(60, 128));
        Shot(f, "skin-armor-box");
        // A copy, since the drag changes the vertices in place; it serves both to detect the move
        // and to check the undo.
        const std::vector<SkinVertex> before = m.skinVerts;
        f.Button("Move")->click();
        // The pointer goes 4 to the right and 2 up. How far that is in skin units depends on the
        // zoom, so the test asks only that some s has changed.
        Drag(view, QPoint(30, 60), QPoint(34, 58));
        bool moved = false;
        for (std::size_t i = 0; i < m.skinVerts.size(); ++i)
            moved = moved || m.skinVerts[i].s != before[i].s;
        QVERIFY(moved);
        QVERIFY(h.app->document.modified);
        Shot(f, "skin-armor-moved");
        QAction* undo = f.Action("&Edit/&Undo");
        QVERIFY(undo->isEnabled());
        // The blank at the end belongs to the caption, and QCOMPARE compares it too.
        QCOMPARE(undo->text(), QString("Undo Move "));
        undo->trigger();
        for (std::size_t i = 0; i < m.skinVerts.size(); ++i)
            QCOMPARE(m.skinVerts[i].s, before[i].s);
    }

    void syncItemsAgreeAndGetPositionFollowsTheFaceSelection() {
        TMainForm& w = h.Show(Fixture("mdl/armor.mdl"));
        TSkinEditForm& f = *w.SkinEditForm();
        QAction* mainSync = w.Action("&Options/Sync S&kin Selection");
        QAction* skinSync = f.Action("&Options/S&ync 3D Selection");
        // Switched on from one window and off from the other, so the link is tried in both
        // directions.
        mainSync->trigger();
        QVERIFY(skinSync->isChecked());
        skinSync->trigger();
        QVERIFY(!mainSync->isChecked());
        QVERIFY(!h.app->editor.syncSkinSelection);

        QAction* get = f.Action("&Edit/&Get Position from Model...");
        w.Button("Face")->click();
        // A plain write to the flag tells nobody, so the notification has to be posted by hand
        // before the menu item can react.
        h.app->Model().tris[0].selected = 1;
        h.app->notifier.Post(Notification::SelectionChanged);
        QVERIFY(get->isEnabled());
        // The face stays flagged and no notification is posted here: the change of mode alone must
        // disable the item.
        w.Button("Vertex")->click();
        QVERIFY(!get->isEnabled());
    }

    void everyKeyReachesTheSkinDispatchFirst() {
        TSkinEditForm& f = Open(Fixture("mdl/armor.mdl"));
        QList<int> keys;
        // The hook notes the key before it answers, with 1 for F6 and 0 for the rest, so both
        // answers are tried.
        f.keyDispatch = [&](int key, Qt::KeyboardModifiers) {
            keys << key;
            return key == Qt::Key_F6 ? 1 : 0;
        };
        // Keys go to the focus widget, whichever control it is, and travel up from there.
        f.activateWindow();
        (void)QTest::qWaitFor([&f] { return QApplication::activeWindow() == &f; });
        f.Button("Select")->setFocus();
        // No widget has the focus if the window could not be activated; the keys then go to the
        // window itself.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
        QTest::keyClick(target, Qt::Key_F6);
        QTest::keyClick(target, Qt::Key_V, Qt::ShiftModifier);
        keys.removeAll(Qt::Key_Shift); // the modifier's own press comes through as well
        // The exact list also fails when a key is reported twice, say once by the button and again
        // by the window as the event travels up.
        QCOMPARE(keys, (QList<int>{Qt::Key_F6, Qt::Key_V}));
        // The hook refers to the local list, and the window outlives this test, so it must not
        // stay installed.
        f.keyDispatch = nullptr;
    }

    void getPositionLaysOutTheSelectedFaces() {
        TMainForm& w = h.Show(Fixture("mdl/armor.mdl"));
        TSkinEditForm& f = Open(Fixture("mdl/armor.mdl"));
        w.Button("Face")->click();
        for (ModelTriangle& t : h.app->Model().tris)
            t.selected = 1;
        h.app->notifier.Post(Notification::SelectionChanged);
        QVERIFY(f.Action("&Edit/&Get Position from Model...")->isEnabled());
        GetPositionOptions o;
        o.view = ProjectionView::Right;
        // The editor is called directly with ready options, so nothing has to be answered on the
        // way.
        QCOMPARE(f.Editor().GetPosition(o), 1);
        QCOMPARE(f.Action("&Edit/&Undo")->text(), QString("Undo Get Position"));
        for (int i = 0; i < 10; ++i)
            f.Button("Zoom In")->click();
        Shot(f, "skin-armor-getposition");
        // The layout is undone because the model is shared with the test that follows.
        f.Action("&Edit/&Undo")->trigger();
        for (int i = 0; i < 10; ++i)
            f.Button("Zoom Out")->click();
    }

    void closingOnlyHides() {
        TSkinEditForm& f = Open(Fixture("mdl/armor.mdl"));
        // The reference stays usable only because closing keeps the object; a window deleted on
        // close would leave f dangling.
        f.close();
        QVERIFY(!f.isVisible());
        QVERIFY(h.window->SkinEditForm() == &f);
    }
};

VELMORA_UI_TEST_MAIN(SkinEditFormTest)
#include "SkinEditFormTest.moc"
