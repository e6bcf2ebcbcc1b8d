// The skin painter and the colour replacement windows over a real model: open, paint a stroke
// through the view, see it on the skin and in the camera pane, undo it; replace a colour range;
// the keys and controls. With VELMORA_SCREENSHOT_DIR set the windows are saved there as PNGs.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/PainterWidgets.h"
#include "ui/PaneArea.h"
#include "ui/ReplaceColorsForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"

using namespace velmora;
using namespace velmora::uitest;

namespace {

const QString Armor = QString(VELMORA_SOURCE_DIR) + "/../shared/fixtures/mdl/armor.mdl";

// As in Qt's own events, "button" is the one that changed and "buttons" those held afterwards: a
// press is Left/Left, a drag None/Left, a release Left/None. sendEvent delivers at once, so the
// effects can be checked on the next line.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QCoreApplication::sendEvent(w, &e);
}

void Shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name));
}

// The row of view points over the model along the view's middle.
QList<QPoint> ModelRow(TSkinPainterForm& p) {
    // A negative texel means that the point misses the model. The points come in rising x, so
    // front() is the leftmost and back() the rightmost; the list is empty when the row misses the
    // model altogether.
    QList<QPoint> points;
    const int y = p.Painter().ViewHeight() / 2;
    for (int x = 0; x < p.Painter().ViewWidth(); ++x)
        if (p.Painter().TexelAt(x, y) >= 0)
            points.push_back({x, y});
    return points;
}

} // namespace

// Each test builds its own Harness, so no document, undo list or tool setting passes from one test
// to another.
class SkinPainterTest : public QObject {
    Q_OBJECT

    // The main window with armor.mdl open, textured, and the painter shown beside it.
    TSkinPainterForm* Open(Harness& h) {
        // The program's own palette, so that the pictures look as the user sees them.
        QFile::remove(h.ProgramPath("QUAKE2.PAL"));
        // The harness wrote an all-zero lighting table for its made-up palette. It goes together
        // with that palette, and no other table is copied in.
        QFile::remove(h.ProgramPath("QUAKE2.LIG"));
        // QFile::copy does not overwrite, hence the removal above. Failures come back as nullptr
        // because QVERIFY can leave only a void function; both callers check the pointer.
        if (!QFile::copy(QString(VELMORA_SOURCE_DIR) + "/data/QUAKE2.PAL",
                         h.ProgramPath("QUAKE2.PAL")))
            return nullptr;
        TMainForm& w = h.Show();
        w.resize(1000, 720);
        // The answer has to be queued before the action runs, since the scripted platform replies
        // from this list in place of a file dialog.
        h.platform.openAnswers.push_back({Armor.toStdString()});
        w.Action("&File/&Open...")->trigger();
        w.Action("&Options/&3D View/&Texture Mapped")->trigger();
        QAction* item = w.Action("&View/Skin &Painter...");
        if (!item || !item->isEnabled())
            return nullptr;
        item->trigger();
        TSkinPainterForm* p = w.SkinPainterForm();
        p->resize(720, 560);
        if (!QTest::qWaitForWindowExposed(p))
            return nullptr;
        // The waiting resize and paint events are run first, so that the repaint and the later
        // texel lookups use the view's final size.
        QCoreApplication::processEvents();
        p->RepaintView();
        return p;
    }

private slots:
    void aStrokeShowsOnTheModelTheSkinAndTheCameraPaneAndIsUndone() {
        if (!QFile::exists(Armor))
            QSKIP("shared fixture mdl/armor.mdl not available");
        Harness h;
        TSkinPainterForm* p = Open(h);
        QVERIFY(p);
        TMainForm& w = *h.window;
        QCOMPARE(p->windowTitle(), QString("Skin Painter"));
        QCOMPARE(p->minimumSize(), QSize(415, 385));
        QCOMPARE(h.app->Model().num_skins, 3);
        const QList<QPoint> row = ModelRow(*p);
        // This also guards row.front() and row.back(), which need a list that isn't empty.
        QVERIFY2(row.size() > 20, "the textured model fills the middle of the view");
        Shot(p, "painter-open.png");

        const std::vector<uint8_t> before = h.app->Model().skinPixels[0];
        // repaint() draws at once, so the saved picture really shows the unpainted model. No such
        // call follows the stroke: the painter itself must bring the pane up to date.
        w.PaneArea()->repaint();
        const std::vector<uint8_t> cameraBefore = w.Surface(ViewPane::CameraView).RgbImage();
        p->BrushSizeEdit()->setValue(5);
        // The grid's callback is called directly here; the replacement test picks its colours with
        // real clicks.
        p->ColourGrid()->onFore(251);
        Mouse(p->View(), QEvent::MouseButtonPress, row.front(), Qt::LeftButton, Qt::LeftButton);
        // Every point of the row gets its own move, so the stroke crosses the model without gaps
        // and its middle point is sure to be visited.
        for (const QPoint& at : row)
            Mouse(p->View(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        Mouse(p->View(), QEvent::MouseButtonRelease, row.back(), Qt::LeftButton, Qt::NoButton);

        // One press and more than twenty moves make a single record, so one undo takes back the
        // whole stroke.
        QCOMPARE(h.app->painterUndo.NodeCount(), 1);
        QCOMPARE(QString::fromStdString(h.app->painterUndo.HeadName()), QString("Paint"));
        QVERIFY(h.app->document.modified);
        QVERIFY(h.app->Model().skinPixels[0] != before);
        const QPoint mid = row[row.size() / 2];
        // Painting changes the colour of a texel but not which texel lies under the point, so this
        // index serves for the checks after the undo and the redo too.
        const int32_t texel = p->Painter().TexelAt(mid.x(), mid.y());
        QVERIFY(texel >= 0);
        // Read from the skin instead of being taken as 251: the checks below ask that the windows
        // agree with the skin, whatever index the brush stored.
        const uint8_t painted = h.app->Model().skinPixels[0][std::size_t(texel)];
        // The window shows the new skin pixel, and so does the camera pane.
        QCOMPARE(p->ViewImage().pixelIndex(mid), int(painted));
        QVERIFY(w.Surface(ViewPane::CameraView).RgbImage() != cameraBefore);
        QVERIFY(p->Action("Edit/Undo")->isEnabled());
        Shot(p, "painter-stroke.png");
        Shot(&w, "main-after-stroke.png");
        w.SkinsClick();
        // The editor is shown only for its picture, so a window that isn't exposed in time does
        // not fail the test.
        if (QTest::qWaitForWindowExposed(w.SkinEditForm())) {
            w.SkinEditForm()->repaint();
            Shot(w.SkinEditForm(), "skin-editor-stroke.png");
        }
        w.SkinEditForm()->hide();

        // Undo hands the record over to the redo list, restores the skin byte for byte and redraws
        // the view; the redo must then bring back the same painted value.
        p->Action("Edit/Undo")->trigger();
        QCOMPARE(h.app->Model().skinPixels[0], before);
        QCOMPARE(h.app->painterRedo.NodeCount(), 1);
        QCOMPARE(p->ViewImage().pixelIndex(mid), int(before[std::size_t(texel)]));
        p->Action("Edit/Redo")->trigger();
        QCOMPARE(h.app->Model().skinPixels[0][std::size_t(texel)], painted);

        // The skin editor's current skin is the one painted; its menu opens the painter too.
        p->hide();
        // The same painter window has to come back, as the wait on the old pointer shows.
        w.SkinEditForm()->Action("&View/Skin &Painter...")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        // The current skin is changed without any notification, so the painter has to look it up
        // when the stroke begins. A skin remembered from its last showing would send the paint to
        // skin 0.
        h.app->document.currentSkin = 2;
        // Taken after the redo, so this copy of skin 0 already holds the first stroke.
        const std::vector<uint8_t> skin0 = h.app->Model().skinPixels[0];
        const std::vector<uint8_t> skin2 = h.app->Model().skinPixels[2];
        Mouse(p->View(), QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton);
        Mouse(p->View(), QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(h.app->Model().skinPixels[0], skin0);
        QVERIFY(h.app->Model().skinPixels[2] != skin2);
    }

    void replaceColorRangeRecoloursTheRangeInOneRecord() {
        if (!QFile::exists(Armor))
            QSKIP("shared fixture mdl/armor.mdl not available");
        Harness h;
        TSkinPainterForm* p = Open(h);
        QVERIFY(p);
        // Fore by a click in the colour list, back by a right-button press.
        TColourGrid* grid = p->ColourGrid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, TColourGrid::CellRect(0).center());
        // Cell 16 * 8 + 15 is colour 143, so with 0 as the fore colour the range to replace is 0
        // to 143.
        QTest::mouseClick(grid, Qt::RightButton, {}, TColourGrid::CellRect(16 * 8 + 15).center());
        QCOMPARE(int(p->Painter().fore), 0);
        QCOMPARE(int(p->Painter().back), 143);
        const std::vector<uint8_t> before = h.app->Model().skinPixels[0];
        TReplaceColorsForm* d = p->ReplaceColorsForm();
        bool shownWithColor = false;
        // The action returns only after the dialog has closed, so the dialog's user is queued
        // beforehand and runs inside the dialog's own event loop. The flag set here proves
        // afterwards that this code was reached.
        QTimer::singleShot(0, d, [&] {
            shownWithColor = d->EffectCombo()->currentText() == "Color";
            QVERIFY(!d->ColorListBox()->isVisible());
            // The colour list stays hidden until the panel is clicked, and choosing a colour hides
            // it again.
            QTest::mouseClick(d->ColorPanel(), Qt::LeftButton);
            QVERIFY(d->ColorListBox()->isVisible());
            d->ChooseColour(200);
            QVERIFY(!d->ColorListBox()->isVisible());
            d->EffectCombo()->setCurrentIndex(0);
            Shot(d, "replace-colors.png");
            d->OkButClick();
        });
        p->Action("Edit/Replace Color Range")->trigger();
        QVERIFY(shownWithColor);
        QCOMPARE(QString::fromStdString(h.app->painterUndo.HeadName()), QString("Colour Replace"));
        const auto& after = h.app->Model().skinPixels[0];
        // The expected index takes the way from index to colour and back. It need not be 200,
        // since a palette can hold the same colour under more than one index.
        const uint8_t to = p->Painter().Colours().Index(p->Painter().Colours().Colour(200));
        int changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Both ends belong to the range: 143 is replaced and 144 kept. The lower end is 0,
            // which no unsigned byte can be below, so one comparison is enough.
            if (before[i] <= 143) {
                QCOMPARE(int(after[i]), int(to));
                // A pixel that already had the target index doesn't count. The total must be above
                // zero, or a skin with nothing to replace would pass unnoticed.
                changed += before[i] != to;
            } else {
                QCOMPARE(after[i], before[i]);
            }
        }
        QVERIFY(changed > 0);
        Shot(p, "painter-replaced.png");
    }

    // A model without skins: an empty view, and neither a stroke nor a replacement records.
    void aModelWithoutSkinsShowsNothingAndPaintsNothing() {
        const QString faerie = QString(VELMORA_SOURCE_DIR) + "/../shared/fixtures/md2/faerie.md2";
        if (!QFile::exists(faerie))
            QSKIP("shared fixture md2/faerie.md2 not available");
        Harness h;
        TMainForm& w = h.Show();
        h.platform.openAnswers.push_back({faerie.toStdString()});
        w.Action("&File/&Open...")->trigger();
        QCOMPARE(h.app->Model().num_skins, 0);
        // The click handler is called directly, so the painter opens here whatever the state of
        // its menu item.
        w.SkinPainterClick();
        TSkinPainterForm* p = w.SkinPainterForm();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        p->RepaintView();
        QVERIFY(p->ViewImage().isNull());
        // With no picture there is no model row to search for a point, so the middle of the widget
        // stands in for one.
        const QPoint mid(p->View()->width() / 2, p->View()->height() / 2);
        Mouse(p->View(), QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton);
        Mouse(p->View(), QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton);
        // Queued before the action for the same reason as in the replacement test: the dialog must
        // be answered while it is open.
        QTimer::singleShot(0, p->ReplaceColorsForm(),
                           [p] { p->ReplaceColorsForm()->OkButClick(); });
        p->Action("Edit/Replace Color Range")->trigger();
        // An empty undo list alone would not do: the document must not count as changed either, or
        // closing it would ask to save nothing.
        QCOMPARE(h.app->painterUndo.NodeCount(), 0);
        QVERIFY(!h.app->document.modified);
    }

    void keysAndControls() {
        Harness h;
        h.Show();
        // The window object exists before it is first shown, so the pointer can be fetched ahead
        // of the click.
        TSkinPainterForm* p = h.window->SkinPainterForm();
        h.window->SkinPainterClick();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        // Draw and Pan View exclude each other: choosing one by key must release the other.
        QTest::keyClick(p, Qt::Key_P);
        QVERIFY(p->Button("Pan View")->isChecked());
        QVERIFY(!p->Button("Draw")->isChecked());
        QTest::keyClick(p, Qt::Key_D);
        QVERIFY(p->Button("Draw")->isChecked());
        // Two steps up and one down take the fore colour from 0 through 1 and 2 back to 1, and the
        // grid's selection has to follow.
        QTest::keyClick(p, Qt::Key_Equal);
        QTest::keyClick(p, Qt::Key_Equal);
        QTest::keyClick(p, Qt::Key_Minus);
        QCOMPARE(int(p->Painter().fore), 1);
        QCOMPARE(p->ColourGrid()->Selected(), 1);
        QVERIFY(!p->Button("Spray")->isEnabled() && !p->Button("Fill")->isEnabled());
        QVERIFY(!p->FadeToCombo()->isEnabled());
        // The colour to fade to can be chosen only once there is a fade; 10 is enough to enable
        // the list.
        p->FadeEdit()->setValue(10);
        QVERIFY(p->FadeToCombo()->isEnabled());
        QCOMPARE(p->Painter().fade, 10);
        // A size beyond the range is cut to the largest brush: 500 ends as 64.
        p->BrushSizeEdit()->setValue(500);
        QCOMPARE(p->Painter().brushSize, 64);
        p->OpacityEdit()->setValue(40);
        QCOMPARE(p->Painter().opacity, 40);
        p->CompoundCheck()->setChecked(true);
        QVERIFY(p->Painter().compound);
        QVERIFY(p->Action("View/Update Main View")->isChecked());
        // Closing from the menu hides the window and keeps the object, so p can still be asked.
        p->Action("File/Close Skin Painter")->trigger();
        QVERIFY(!p->isVisible());
    }
};

VELMORA_UI_TEST_MAIN(SkinPainterTest)
#include "SkinPainterTest.moc"
