// The small windows and the Qt platform: filters, the per-user store, help, about, model
// properties, the camera animation dialog, the cursors.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

#include "UiTestSupport.h"
#include "ui/AboutBox.h"
#include "ui/ChooseFrameForm.h"
#include "ui/Cursors.h"
#include "ui/HelpWindow.h"
#include "ui/KeyCodes.h"
#include "ui/MemoForm.h"
#include "ui/ModelPropForm.h"
#include "ui/QtPlatform.h"
#include "ui/SaveCameraForm.h"
#include "ui/TypeInWindow.h"
#include <QTableWidget>

using namespace velmora;
using namespace velmora::uitest;

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the slot of the same name without "_data" once for each row added here.
    void filtersAreConvertedToQtFormInBothLetterCases_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // Each pattern is followed by its lower-case form, so that files named either way are
        // listed where file names are case-sensitive. The description keeps its own bracketed
        // list, and the patterns Qt reads come in a second one.
        QTest::newRow("models") << "Quake Models (*.MD2, *.AQM, *.MDL)|*.MD2;*.AQM;*.MDL"
                                << "Quake Models (*.MD2, *.AQM, *.MDL) (*.MD2 *.md2 *.AQM "
                                   "*.aqm *.MDL *.mdl)";
        // The pattern "*" has no letters, so its lower-case form would be the same and is not
        // added twice. Two semicolons part the entries, as Qt expects.
        QTest::newRow("two entries") << "Bitmaps|*.BMP|All files|*"
                                     << "Bitmaps (*.BMP *.bmp);;All files (*)";
        QTest::newRow("empty") << ""
                               << "";
        // In the second entry the pattern field repeats the whole description. Only the *.* inside
        // the brackets is taken as the pattern, not the words before it.
        QTest::newRow("pattern as description")
            << "Meshes (*.ASC)|*.ASC|All Files (*.*)|All Files (*.*)"
            << "Meshes (*.ASC) (*.ASC *.asc);;All Files (*.*) (*.*)";
    }
    void filtersAreConvertedToQtFormInBothLetterCases() {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(ConvertFilter(filter.toStdString()), expected);
    }

    // The file-type list shows the description exactly, not the patterns a second time.
    void fileDialogsListTheFilterDescriptionAsWritten() {
        // The real platform, not the scripted one: this test needs an actual file dialog.
        QtPlatform p;
        QString shown;
        QTimer poll;
        // ChooseOpenFiles blocks until its dialog closes, so the timer looks for the dialog from
        // inside that wait, every 10 ms until it is there.
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // "fileTypeCombo" is the object name inside Qt's own dialog. If it isn't found,
                // the text stays empty and the comparison at the end fails.
                if (auto* types = d->findChild<QComboBox*>("fileTypeCombo"))
                    shown = types->itemText(0);
                // Done whether or not the list was found, or the call under test would never
                // return. Rejecting counts as a cancel, which gives an empty list.
                d->reject();
            }
        });
        poll.start(10);
        FileChooser c;
        c.title = "Open File for Editing...";
        c.filter = "Quake Models (*.MD2, *.AQM, *.MDL)|*.MD2;*.AQM;*.MDL";
        QVERIFY(p.ChooseOpenFiles(c).empty());
        QCOMPARE(shown, QString("Quake Models (*.MD2, *.AQM, *.MDL)"));
    }

    void storeNamesCompareIgnoringCaseAndLiveInTheTemporaryConfig() {
        QtPlatform p;
        // A name that was never written gives no value at all, which callers can tell from a
        // stored empty string.
        QVERIFY(!p.ReadString("NoSuchValue").has_value());
        p.WriteString("PalFile", "OTHER.PAL");
        QCOMPARE(QString::fromStdString(p.ReadString("palfile").value_or("")),
                 QString("OTHER.PAL"));
        // Writing under another spelling must replace the value, not add a second one beside it;
        // the read with the first spelling shows which happened.
        p.WriteString("PALFILE", "THIRD.PAL");
        QCOMPARE(QString::fromStdString(p.ReadString("PalFile").value_or("")),
                 QString("THIRD.PAL"));
        const QString config = QString::fromStdString(p.ConfigFolder().string());
        // The test program's main sets this variable to a temporary folder, so the check also
        // shows that the tests write outside the user's own settings.
        QVERIFY2(config.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")), qPrintable(config));
        QVERIFY(QDir(config).exists());
        const int64_t t0 = p.Milliseconds();
        QTest::qWait(20);
        // Five milliseconds less than the wait are accepted, since a timer may fire slightly early
        // and the clock counts whole milliseconds.
        QVERIFY(p.Milliseconds() >= t0 + 15);
    }

    void helpShowsContentsAndFindsKeywords() {
        const QString folder = QString(VELMORA_SOURCE_DIR) + "/data/help";
        THelpWindow help;
        QVERIFY(help.Load(folder));
        QVERIFY(help.Topics().size() >= 3);
        QVERIFY(help.Keywords().contains("Pan Views"));
        help.ShowContents();
        QVERIFY(help.isVisible());
        QCOMPARE(help.CurrentPage(), QString("index.html"));
        // Looked up in lower case although the index lists it as "Pan Views", so the search must
        // ignore case.
        help.OpenKeyword("pan views");
        QCOMPARE(help.CurrentPage(), QString("views.html"));
        // Every page the contents and the index name exists.
        for (const char* list : {"contents.txt", "keywords.txt"}) {
            QFile f(folder + "/" + QString(list));
            QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
            for (const QByteArray& raw : f.readAll().split('\n')) {
                const QString line = QString::fromUtf8(raw).trimmed();
                if (line.isEmpty() || line.startsWith('#'))
                    continue;
                // A line holds a title, a bar and a page with an optional anchor. From one such as
                // "Pan Views|views.html#pan" the first section keeps what follows the bar and the
                // second drops the anchor, leaving views.html. Blank lines and those starting with
                // # have been passed over.
                const QString page = line.section('|', 1).section('#', 0, 0).trimmed();
                QVERIFY2(QFile::exists(folder + "/" + page), qPrintable(line));
            }
        }
        // A fresh window, so the failed load is not mixed up with the pages loaded above.
        THelpWindow missing;
        QVERIFY(!missing.Load(QDir::tempPath() + "/no-help-here"));
    }

    void aboutBoxShowsTheVersionAndClosesOnClick() {
        TAboutBox about;
        QCOMPARE(TAboutBox::VersionText(), QString("v0.91"));
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
        // Every line fits, whatever the fonts measure.
        const QFontMetrics small(QFont("Sans Serif", 10)),
            title(QFont("Sans Serif", 28, QFont::Bold));
        for (const QString& line :
             {QString("MDL and MD2 models, made for modders"), TAboutBox::VersionText()})
            QVERIFY2(152 + small.horizontalAdvance(line) <= about.width(), qPrintable(line));
        QVERIFY(150 + title.horizontalAdvance("Velmora") <= about.width());
        QVERIFY(50 + title.height() + 3 * small.height() <= about.height());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(&about, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        // Closing a QDialog in the ordinary way leaves Rejected, so this shows that the click
        // accepts the box.
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void modelPropertiesListsTheDocument() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("props.aqm")));
        w.Action("&View/&Model Properties...")->trigger();
        TModelPropForm* form = w.ModelPropForm();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QString("Model Propertires"));
        const QStringList lines = form->ModelMemo()->toPlainText().split('\n');
        QVERIFY(lines.size() >= 12);
        // The second line holds a single blank and is not empty, which matters to whoever splits
        // or compares the text.
        QCOMPARE(lines[1], QString(" "));
        QVERIFY(lines.contains("Number of Vertices: 4"));
        QVERIFY(lines.contains("Number of Frames: 4"));
        // Showing it again does not repeat the lines.
        w.Action("&View/&Model Properties...")->trigger();
        // The memo has to be refilled, not added to: text appended at the second showing would
        // raise the line count.
        QCOMPARE(form->ModelMemo()->toPlainText().split('\n').size(), lines.size());
    }

    void saveCameraDialogUsesIntegerFieldsAndRunsTheExport() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("cam.aqm")));
        TSaveCameraForm* form = w.SaveCameraForm();
        // The limits sit in the spin boxes themselves, so a rate of 0 can't be entered and the
        // export never has to divide by it.
        QCOMPARE(form->FPSEdit()->minimum(), 1);
        QCOMPARE(form->FPSEdit()->maximum(), 1000);
        QCOMPARE(form->FPSEdit()->value(), 10);
        QCOMPARE(form->WidthEdit()->maximum(), 2000);
        QCOMPARE(form->WidthEdit()->value(), 400);
        QCOMPARE(form->HeightEdit()->value(), 300);
        QVERIFY(form->FileNameEdit()->text().isEmpty());
        // "..." asks through the platform.
        const QString base = h.programDir.filePath("run.bmp");
        // Queued before Browse asks; the path returned by the platform goes into the field as it
        // is, extension included.
        h.platform.saveAnswers.push_back(base.toStdString());
        form->BrowseClick();
        QCOMPARE(form->FileNameEdit()->text(), base);
        QCOMPARE(QString::fromStdString(h.platform.events.back().title),
                 QString("Choose Output Base Filename"));
        // Without a name nothing is written and the dialog says why.
        form->FileNameEdit()->clear();
        form->OkButClick();
        QCOMPARE(QString::fromStdString(h.platform.Messages().back()),
                 QString("Please choose an output file name."));
        form->FileNameEdit()->setText(base);
        // Small pictures keep the export short.
        form->WidthEdit()->setValue(40);
        form->HeightEdit()->setValue(30);
        form->OkButClick();
        // The number goes between the base name and the extension, padded to four digits: run.bmp
        // becomes run0001.bmp to run0004.bmp. The sample model has four frames, so a fifth file
        // would mean that the export ran one step too far.
        for (int i = 1; i <= 4; ++i)
            QVERIFY2(QFile::exists(
                         h.programDir.filePath(QString("run%1.bmp").arg(i, 4, 10, QChar('0')))),
                     qPrintable(QString::number(i)));
        QVERIFY(!QFile::exists(h.programDir.filePath("run0005.bmp")));
    }

    // "back" has its own column because the way back is not an exact inverse: several Qt keys can
    // share one code, and the code maps to just one of them.
    void keyCodesMapBothWays_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("back");
        QTest::newRow("letter") << int(Qt::Key_V) << 0 << 0x56 << int(Qt::Key_V);
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << 0x37 << int(Qt::Key_7);
        // Qt names the character typed, here "@", while the code names the key, here the digit 2
        // (0x32). The shift state is lost, so the way back gives Key_2.
        QTest::newRow("shifted digit")
            << int(Qt::Key_At) << int(Qt::ShiftModifier) << 0x32 << int(Qt::Key_2);
        QTest::newRow("F9") << int(Qt::Key_F9) << 0 << 0x78 << int(Qt::Key_F9);
        // The keypad modifier alone tells the two plus keys apart: 0x6B on the keypad, 0xBB on the
        // main block. The latter is the key that types "=" without Shift, so it maps back to
        // Key_Equal.
        QTest::newRow("keypad plus")
            << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 0x6B << int(Qt::Key_Plus);
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 0xBB
                              << int(Qt::Key_Equal);
        // A keypad digit has a code of its own, 0x63 here, but the way back returns only the key,
        // without the keypad modifier.
        QTest::newRow("keypad 3") << int(Qt::Key_3) << int(Qt::KeypadModifier) << 0x63
                                  << int(Qt::Key_3);
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << 0x2E << int(Qt::Key_Delete);
        // Code 0 stands for "no such key" in both directions.
        QTest::newRow("unknown") << int(Qt::Key_Launch0) << 0 << 0 << int(Qt::Key_unknown);
    }
    void keyCodesMapBothWays() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QFETCH(int, back);
        // QCOMPARE needs the same type on both sides and the table holds plain ints, hence the
        // cast.
        QCOMPARE(int(QtKeyToKeyCode(key, Qt::KeyboardModifiers(modifiers))), code);
        QCOMPARE(KeyCodeToQtKey(uint16_t(code)), back);
    }

    void frameChooserListsNamesAndNumbers() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("frames.aqm")));
        TChooseFrameForm* chooser = w.ChooseFrameForm();
        QCOMPARE(chooser->windowTitle(), QString("Choose a Frame"));
        QCOMPARE(chooser->minimumSize(), QSize(205, 155));
        // The same width as the minimum, so the window can be stretched only in height.
        QCOMPARE(chooser->maximumWidth(), 205);
        // The second argument is the frame to preselect, counted from 0.
        chooser->Fill(h.app->Model(), 2);
        QTableWidget* grid = chooser->Grid();
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Name"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("No."));
        // Names count from 1 and numbers from 0, so the last of the four rows reads "walk4" beside
        // "3".
        QCOMPARE(grid->item(3, 0)->text(), QString("walk4"));
        QCOMPARE(grid->item(3, 1)->text(), QString("3"));
        // Selected() can be empty; -1 matches no row, so a missing selection fails the comparison.
        QCOMPARE(chooser->Selected().value_or(-1), 2);
        grid->selectRow(1);
        QCOMPARE(chooser->Selected().value_or(-1), 1);
    }

    // A long model's frame list opens showing at least twenty rows.
    void frameChooserOpensWithRoomForTwentyRows() {
        TCompleteModel m;
        // One vertex is enough, as only the frame names matter here; 198 frames are far more than
        // the window can show at once.
        m.num_xyz = 1;
        m.num_frames = 198;
        m.AllocateArrays(true);
        for (int f = 0; f < 198; ++f)
            SetFixedName(m.frames[std::size_t(f)].name, "run" + std::to_string(f + 1));
        TChooseFrameForm chooser;
        chooser.Fill(m, 0);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QTableWidget* grid = chooser.Grid();
        // rowAt gives the row under a pixel of the viewport, or -1 below the last row, which so
        // long a list rules out. Rows 0 to 19 make twenty; the lowest may be partly cut off.
        const int first = grid->rowAt(0), last = grid->rowAt(grid->viewport()->height() - 1);
        QVERIFY2(first == 0 && last >= 19, qPrintable(QString("rows %1..%2").arg(first).arg(last)));
        QVERIFY(chooser.width() <= 205);
    }

    // Windows with no stored place open centred over the main window, wherever it is; a window
    // moved afterwards keeps its place at the next showing.
    void toolWindowsOpenCentredOverTheMainWindow() {
        Harness h;
        TMainForm& w = h.Show(WriteSampleModel(h.programDir.filePath("centre.aqm")));
        w.resize(600, 450); // within the offscreen screen, where nothing needs clamping
        w.move(120, 70);
        // The move and resize are let through first, so the centre is taken from the window's
        // final place.
        QCoreApplication::processEvents();
        const QPoint centre = w.frameGeometry().center();
        // Two of the windows are found by type among the main window's children. findChild gives
        // null when there is none, so each pointer is checked before use.
        const QList<std::pair<QString, QWidget*>> windows = {
            {"&View/&Model Properties...", w.ModelPropForm()},
            {"&Tools/&Memo Window", w.findChild<TMemoForm*>()},
            {"&Tools/&Numeric Type In...", w.TypeInWindow()},
            {"&Help/&Contents", w.findChild<THelpWindow*>()}};
        for (const auto& [item, window] : windows) {
            QVERIFY2(window, qPrintable(item));
            w.Action(item)->trigger();
            QVERIFY2(window->isVisible(), qPrintable(item));
            const QPoint c = window->frameGeometry().center();
            // The sum of both offsets may be up to 4, since halving odd sizes and frame widths
            // shifts a centre by a pixel or so: 2 and 2 pass, 3 and 2 do not.
            QVERIFY2((c - centre).manhattanLength() <= 4,
                     qPrintable(QString("%1 at %2,%3; main window centre %4,%5")
                                    .arg(item)
                                    .arg(c.x())
                                    .arg(c.y())
                                    .arg(centre.x())
                                    .arg(centre.y())));
            // Hidden again so that each window opens alone, and so that the properties window
            // below really gets a second showing.
            window->hide();
        }
        QWidget* props = w.ModelPropForm();
        // Moved while hidden; if the centring ran at every showing and not just the first, this
        // place would be lost.
        props->move(10, 20);
        w.Action("&View/&Model Properties...")->trigger();
        QCOMPARE(props->pos(), QPoint(10, 20));
    }

    void twelveNamedCursorsWithHotSpotsInside() {
        TCursors cursors;
        QCOMPARE(TCursors::Names().size(), 12);
        for (const QString& name : TCursors::Names()) {
            const QCursor& c = cursors.Get(name);
            // A cursor made from a standard shape has no pixmap, so this also catches a name that
            // fell back to one.
            QVERIFY2(!c.pixmap().isNull(), qPrintable(name));
            // The rectangle ends one short of the size: in a picture 32 wide, x 0 to 31 counts as
            // inside and 32 does not.
            const QRect r(QPoint(0, 0), c.pixmap().size());
            QVERIFY2(r.contains(c.hotSpot()), qPrintable(name));
        }
        // The pictures are compared, not the cursor objects, to show that lookup ignores case.
        QCOMPARE(cursors.Get("arrowpan").pixmap().toImage(),
                 cursors.Get("ARROWPAN").pixmap().toImage());
        // Two different names must give different pictures, or a lookup that returned one cursor
        // for everything would pass the checks above.
        QVERIFY(cursors.Get("ARROWMOVE").pixmap().toImage() !=
                cursors.Get("ARROWROTATE").pixmap().toImage());
    }
};

// The main made by this macro sets the temporary configuration before QApplication starts, which
// the store test above depends on.
VELMORA_UI_TEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
