// The settings at start-up and close, the settings dialog and game palettes.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include "UiTestSupport.h"
#include "render/Palette.h"
#include "settings/Preferences.h"
#include "ui/MemoForm.h"
#include "ui/PaneArea.h"
#include "ui/SettingsForm.h"

using namespace velmora;
using namespace velmora::uitest;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a missing file
// shows up as a failed comparison in the caller.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: the failure is recorded, but the calling test runs on.
// The file closes when f leaves scope, so the bytes are on disk by the time the caller goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Decodes MDL.CFG from disk instead of asking the application, so a check on the result covers
// what was really written. A file that cannot be read gives default Preferences and just a
// warning.
Preferences ReadBack(const Harness& h) {
    Preferences p;
    if (!ReadPreferences(std::filesystem::path(h.configDir.filePath("MDL.CFG").toStdString()), p))
        qWarning("no preferences file");
    return p;
}

// repaint() draws before it returns, so the pixel shows the colours in force now. The result is a
// palette index, not an RGB value.
int BackgroundPixel(TMainForm& w) {
    w.PaneArea()->repaint();
    return w.Surface(ViewPane::XYView).GetPixel(2, 2);
}

// Empty when the variable is unset, and the tests then take no pictures. The folder has to exist
// already, as saving a picture does not create it.
QString Shots() { return qEnvironmentVariable("VELMORA_SCREENSHOT_DIR"); }

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The palette is global to the process and some tests replace it. Qt Test runs init() and
    // cleanup() around each test function and each data row, so no row sees the palette of the one
    // before.
    void init() { savedPalette_ = GlobalPalette(); }
    void cleanup() { SetGlobalPalette(savedPalette_); }

    void aFirstRunWritesItsFilesIntoTheConfigurationFolderAtClose() {
        Harness h;
        TMainForm& w = h.Show();
        QCOMPARE(h.app->document.basePath, std::string());
        // With no file to read, the undo limit is 1 << 30, or 1073741824.
        QCOMPARE(h.app->mainUndo.maxSize, 1 << 30);
        w.close();
        QVERIFY(QFile::exists(h.configDir.filePath("MDL.CFG")));
        // An exact comparison, so any extra file written to the program folder at close would fail
        // it. entryList() sorts by name, hence the order of the expected list.
        QCOMPARE(QDir(h.programDir.path()).entryList(QDir::Files),
                 QStringList({"QUAKE2.LIG", "QUAKE2.PAL"}));
        // Just the presence of each stored string is checked, not its value; the name is passed on
        // as the failure message.
        for (const char* name : {"KeyFile", "CFGFile", "PalFile", "LightFile", "PaintFile"})
            QVERIFY2(h.platform.ReadString(name).has_value(), name);
        QCOMPARE(h.platform.Messages(), std::vector<std::string>{});
    }

    void aWindowClosedBeforeItsStartUpWritesNoSettings() {
        Harness h;
        // Make() without the Show() the other tests call, so the close comes before the start-up.
        h.Make().close();
        QVERIFY(!QFile::exists(h.configDir.filePath("MDL.CFG")));
    }

    // A user moves the windows, changes a colour, the base path and the limits, quits and
    // starts again: everything comes back.
    void whatIsLeftComesBackAtTheNextStart() {
        Harness h;
        {
            // The references to the window and its dialog live in this block, which ends by
            // destroying the window; the second start fetches its own.
            TMainForm& w = h.Show();
            w.resize(700, 500);
            // Lets the resize take effect before the window is maximized, since 700 by 500 is
            // expected later as the normal size.
            QCoreApplication::processEvents();
            w.showMaximized();
            QCoreApplication::processEvents();
            QVERIFY(w.isMaximized());
            w.MemoForm()->show();
            w.MemoForm()->setGeometry(120, 130, 333, 222);
            TSettingsForm& s = *w.SettingsForm();
            s.show();
            s.ClickSwatch(int(ColourEntry::Background));
            QVERIFY(s.Picker()->isVisible());
            s.PickColour(40);
            QVERIFY(!s.Picker()->isVisible());
            s.BasePathField()->setText(h.programDir.path());
            // The limit fields edit the undo type selected here, so the type has to be clicked
            // before the size is set.
            s.ClickUndoType(UndoKind::Skin);
            s.SizeField()->setValue(512);
            s.LightsField()->setValue(2);
            s.accept();
            QCOMPARE(w.Menus().numLights, 2);
            // accept() has already written the file, before any close. The field counts in units
            // of 1024: 512 * 1024 = 524288.
            QCOMPARE(ReadBack(h).Undo(UndoKind::Skin).maxSize, 524288);
            QCOMPARE(h.app->skinUndo.maxSize, 524288);
            QVERIFY(w.Action("&Options/Show &Grid"));
            // Toggled after accept() wrote the file, so the second start sees it only if the
            // settings are stored again later.
            w.Action("&Options/Show &Grid")->trigger();
            w.close();
            const Preferences p = ReadBack(h);
            // Placements are found by position: 0 is the main window and 2 the memo form.
            const WindowPlacement& main = p.placements[0];
            QVERIFY(main.maximized);
            QCOMPARE(QSize(main.width, main.height), QSize(700, 500)); // the normal bounds
            QCOMPARE(p.placements[2].width, 333);
            QCOMPARE(p.placements[2].height, 222);
            // The window goes before the application is replaced below, so none is left that could
            // refer to the old one.
            h.window.reset();
        }
        // A new application on the same platform object: values in memory start afresh, while the
        // stored strings and the configuration folder carry over.
        h.app = std::make_unique<Application>(h.platform);
        TMainForm& w = h.Show();
        QCOMPARE(w.Scheme().Colour(ColourEntry::Background), 40);
        QCOMPARE(BackgroundPixel(w), 40);
        // The path was typed without a slash at its end and comes back with one.
        QCOMPARE(h.app->document.basePath, (h.programDir.path() + "/").toStdString());
        QCOMPARE(h.app->skinUndo.maxSize, 524288);
        QVERIFY(w.Action("&Options/Show &Grid")->isChecked());
        QCOMPARE(w.MemoForm()->width(), 333);
        QCOMPARE(w.MemoForm()->height(), 222);
        QVERIFY(w.isMaximized());
        // size() of a maximized window would give the maximized size; normalGeometry() gives the
        // one it returns to.
        QCOMPARE(w.normalGeometry().size(), QSize(700, 500));
    }

    // Placements from another set of screens and a panel width out of range come back usable.
    void storedValuesAreBroughtIntoRange() {
        Harness h;
        Preferences p;
        // At -5000, -5000 with a size of 800 by 600 the window ends at -4200, -4400, outside a
        // screen that starts at 0, 0.
        p.placements[0] = {"MainForm", -5000, -5000, 800, 600, false, false, true};
        p.placements[2] = {"MemoForm", 10, 10, 20000, 20000, false, false, true};
        p.panelWidth = 400;
        auto bytes = EncodePreferences(p);
        // PanelWidth is the last value: 10000 in place of 400.
        bytes[bytes.size() - 4] = 0x10;
        // The value is stored low byte first: 0x10, 0x27 reads as 0x2710, or 10000. The two bytes
        // above are already zero, because 400 is 0x0190, and can stay as they are.
        bytes[bytes.size() - 3] = 0x27;
        WriteBytes(
            h.configDir.filePath("MDL.CFG"),
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        TMainForm& w = h.Show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The exact position is left open; the centre has to be on the screen and the stored size,
        // which is in range, has to be kept.
        QVERIFY2(screen.contains(w.geometry().center()), "moved onto the screen");
        QCOMPARE(w.size(), QSize(800, 600));
        w.MemoForm()->show();
        QVERIFY(w.MemoForm()->width() <= screen.width());
        QVERIFY(w.MemoForm()->height() <= screen.height());
        // The 10000 in the file arrives as 400, and the stored panel width is what the editor
        // holds as viewsLeft.
        QCOMPARE(h.app->editor.viewsLeft, 400);
    }

    void theLimitsPanelFollowsTheUndoTypes() {
        Harness h;
        TMainForm& w = h.Show();
        // -1 stands for no limit. It is set in the lists before the dialog is shown, so that the
        // dialog opens with the limit box unticked.
        for (UndoList* l : {&h.app->mainUndo, &h.app->skinUndo, &h.app->painterUndo})
            l->maxNodes = l->minNodes = l->maxSize = -1;
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        QVERIFY(!s.LimitCheck()->isChecked());
        QVERIFY(!s.SizeField()->isEnabled());
        QVERIFY(!s.CountRadio()->isEnabled());
        s.LimitCheck()->setChecked(true);
        QVERIFY(s.SizeField()->isEnabled());
        s.CountRadio()->setChecked(true);
        s.CountField()->setValue(0);
        // Going to Painter and back must keep what was entered for Main, although nothing has been
        // accepted yet. Main is the type selected when the dialog opens, as no type was clicked
        // before the entries.
        s.ClickUndoType(UndoKind::Painter);
        QVERIFY(!s.LimitCheck()->isChecked());
        s.ClickUndoType(UndoKind::Main);
        QVERIFY(s.LimitCheck()->isChecked());
        QVERIFY(s.CountRadio()->isChecked());
        s.accept();
        QCOMPARE(h.app->mainUndo.maxNodes, 1); // none would lose the record just added
        QCOMPARE(h.app->painterUndo.maxNodes, -1);
        // No page has been chosen so far, so this is the page the dialog starts on. Page 4, chosen
        // next, has to survive another show().
        QCOMPARE(s.Pages()->tabText(s.Pages()->currentIndex()), QString("Colours"));
        s.Pages()->setCurrentIndex(4);
        s.show();
        QCOMPARE(s.Pages()->currentIndex(), 4);
        s.reject();
    }

    void aColourCancelledIsDrawnBack() {
        Harness h;
        TMainForm& w = h.Show();
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        // Taken from the drawn pane and compared below with the scheme as well, so drawing and
        // scheme must agree once the change is undone.
        const int before = BackgroundPixel(w);
        s.ClickSwatch(int(ColourEntry::Background));
        s.PickColour(77);
        // The picked colour is drawn at once, before accept(); reject() therefore has to restore
        // the scheme and redraw.
        QCOMPARE(BackgroundPixel(w), 77);
        s.reject();
        QCOMPARE(w.Scheme().Colour(ColourEntry::Background), before);
        QCOMPARE(BackgroundPixel(w), before);
    }

    // A slash is added only where the path has no separator at its end, and a backslash counts as
    // one. An empty path stays empty, since a lone slash would name the root folder.
    void basePathsGetTheirSlash_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("folder") << "/games/q2"
                                << "/games/q2/";
        QTest::newRow("slash") << "/games/q2/"
                               << "/games/q2/";
        QTest::newRow("backslash") << "c:\\q2\\"
                                   << "c:\\q2\\";
        QTest::newRow("empty") << ""
                               << "";
    }
    void basePathsGetTheirSlash() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Harness h;
        TMainForm& w = h.Show();
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        s.BasePathField()->setText(typed);
        s.accept();
        QCOMPARE(QString::fromStdString(h.app->document.basePath), stored);
        // The stored form has to reach the file as well as the document in memory.
        QCOMPARE(QString::fromStdString(ReadBack(h).basePath), stored);
    }

    void theFolderListAndTheBasePathFollowEachOther() {
        Harness h;
        TMainForm& w = h.Show();
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        QDir(h.programDir.path()).mkpath("baseq2/models");
        const QString models = h.programDir.filePath("baseq2/models");
        auto* model = qobject_cast<QFileSystemModel*>(s.FolderTree()->model());
        // The test needs this model's filePath() and index() to turn tree positions into paths and
        // back; a null cast ends the test here.
        QVERIFY(model);
        s.BasePathField()->setText(models);
        // QFileSystemModel reads folders in the background, so the selection may follow late.
        // QTRY_COMPARE keeps the event loop running and retries until it matches or times out.
        QTRY_COMPARE(model->filePath(s.FolderTree()->currentIndex()), models);
        // A text naming no folder leaves the list where it is, without a message.
        s.BasePathField()->setText(models + "/nothing");
        QCOMPARE(model->filePath(s.FolderTree()->currentIndex()), models);
        QVERIFY(h.platform.Messages().empty());
        // Choosing a folder writes it into the field.
        s.FolderTree()->setCurrentIndex(model->index(h.programDir.filePath("baseq2")));
        QCOMPARE(s.BasePathField()->text(), h.programDir.filePath("baseq2"));
        s.reject();
    }

    void loadNowRefusesWhatItCannotUse() {
        Harness h;
        TMainForm& w = h.Show();
        // The one valid set; the two refused files are made from its bytes, so each differs from a
        // loadable file in a single respect.
        Preferences good;
        good.panelWidth = 160;
        good.scheme.SetColour(ColourEntry::Background, 99);
        const auto bytes = EncodePreferences(good);
        const QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        QByteArray old = file;
        // Changing byte 8 alone is enough for the file to be refused.
        old[8] = 15;
        WriteBytes(h.configDir.filePath("OLD.CFG"), old);
        // The last value, the panel width, takes four bytes, so this cuts it in half.
        WriteBytes(h.configDir.filePath("CUT.CFG"), file.left(file.size() - 2));
        WriteBytes(h.configDir.filePath("GOOD.CFG"), file);
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        for (const char* name : {"NONE.CFG", "OLD.CFG", "CUT.CFG"}) {
            // Cleared on each pass, so that exactly one message has to come from this click.
            // NONE.CFG was never written; the other two exist but do not decode.
            h.platform.events.clear();
            s.PreferencesField()->setText(name);
            s.LoadPreferencesButton()->click();
            QCOMPARE(h.platform.Messages(),
                     std::vector<std::string>{"Error, Could not load File."});
            QCOMPARE(h.platform.events.back().title, std::string("Error"));
        }
        h.platform.events.clear();
        // A bare name is looked up in the configuration folder, where the files were written
        // above.
        s.PreferencesField()->setText("GOOD.CFG");
        s.LoadPreferencesButton()->click();
        QVERIFY(h.platform.Messages().empty());
        // No limit was set in the loaded preferences, so the default applies.
        QCOMPARE(h.app->skinUndo.maxSize, 1 << 30);
        QCOMPARE(w.StoredSettings().prefs.panelWidth, 160);
        QCOMPARE(BackgroundPixel(w), 99); // at once
        s.reject();
        QCOMPARE(w.Scheme().Colour(ColourEntry::Background), 99); // Cancel keeps what was loaded
        // The name typed into the field is dropped by Cancel, unlike the settings loaded through
        // it.
        QCOMPARE(s.PreferencesField()->text(), QString("MDL.CFG"));
        // Without a Keyboard page the keyboard file cannot be read.
        s.show();
        h.platform.events.clear();
        s.LoadKeyboardButton()->click();
        QCOMPARE(h.platform.Messages(), std::vector<std::string>{"Error, Could not load File."});
        s.reject();
    }

    void theKeyboardPageIsInstalledWithItsHooks() {
        Harness h;
        TMainForm& w = h.Show();
        TSettingsForm& s = *w.SettingsForm();
        QStringList calls;
        auto* page = new QLabel("keys");
        WriteBytes(h.configDir.filePath("MDL.KEY"), "x");
        // The hooks are, in order, for show, accept, cancel and loading a file. Each notes its
        // call in the list, which is compared as a whole at the end.
        s.InstallKeyboardPage(page, {[&] { calls << "show"; }, [&] { calls << "ok"; },
                                     [&] { calls << "cancel"; },
                                     [&](const std::filesystem::path& f) {
                                         calls << QString::fromStdString(f.filename().string());
                                         return true;
                                     }});
        QCOMPARE(s.KeyboardPage(), page);
        // The label was made without a parent. Being found below tab 3 shows that the dialog has
        // taken it into its widget tree, where Qt deletes it with its parent.
        QCOMPARE(s.Pages()->widget(3)->findChild<QLabel*>(), page);
        s.show();
        s.LoadKeyboardButton()->click();
        s.accept();
        s.show();
        s.reject();
        // The order and number of calls both count: accept() must not also report a cancel, and
        // the load hook gets the full path, of which the file name is noted.
        QCOMPARE(calls, QStringList({"show", "MDL.KEY", "ok", "show", "cancel"}));
    }

    void gamePalettesBecomeTheProgramsPalette_data() {
        QTest::addColumn<QString>("file");
        const QString fixtures = QString(VELMORA_SOURCE_DIR) + "/../shared/fixtures/";
        for (const char* f : {"palette/quake1_palette.lmp", "palette/quake2_palette.lmp",
                              "pcx/quake2_colormap.pcx"})
            QTest::newRow(f) << fixtures + f;
    }
    void gamePalettesBecomeTheProgramsPalette() {
        QFETCH(QString, file);
        // The skip ends this data row alone; the other palettes are still tried.
        if (!QFile::exists(file))
            QSKIP("shared fixture not available");
        Harness h;
        TMainForm& w = h.Show();
        const QByteArray bytes = ReadFile(file);
        // 256 colours of 3 bytes make 768. A PCX file keeps its 256-colour palette at the very
        // end, and a palette file of just 768 bytes is taken whole.
        const QByteArray expected = bytes.right(768);
        // The answer for the file dialog is queued before the click that asks for it.
        h.platform.openAnswers.push_back({file.toStdString()});
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        s.Pages()->setCurrentIndex(0);
        if (!Shots().isEmpty())
            s.grab().save(QDir(Shots()).filePath("settings-options.png"));
        s.Button("Load Now")->click();              // the first is the preferences'
        QVERIFY(h.platform.Messages().size() == 1); // the preferences file does not exist yet
        // Drops the expected message about the preferences, so the check after the loop sees only
        // what the other buttons raise.
        h.platform.events.clear();
        // Several buttons carry the same text, so the remaining ones are found by leaving out
        // those for the preferences and the keyboard.
        for (QPushButton* b : s.findChildren<QPushButton*>())
            if (b->text() == "Load Now" && b != s.LoadPreferencesButton() &&
                b != s.LoadKeyboardButton())
                b->click();
        QCOMPARE(h.platform.Messages(), std::vector<std::string>{});
        const Palette& now = GlobalPalette();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(now.data()), 768), expected);
        // The file holds the bare 768 bytes whatever the source format, and it goes to the
        // configuration folder.
        QCOMPARE(ReadFile(h.configDir.filePath("QUAKE2.PAL")), expected);
        // The table of 256 * 256 = 65536 bytes is built here from the new palette, so a file still
        // made from the old one would differ.
        ShadeTable shades;
        BuildShadeTable(now, shades);
        QCOMPARE(ReadFile(h.configDir.filePath("QUAKE2.LIG")),
                 QByteArray(reinterpret_cast<const char*>(shades.data()), 65536));
        // Redrawn through the new palette, the background still a grey and selections pink.
        const int bg = BackgroundPixel(w);
        QCOMPARE(bg, w.Scheme().Colour(ColourEntry::Background));
        // BackgroundPixel() has just repainted this surface, so its own copy of the colours has to
        // be the new palette too.
        const TDIBitmap8& pane = w.Surface(ViewPane::XYView);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(pane.rgbPalette.data()), 768), expected);
        // Three bytes per entry: index 40 reads bytes 120, 121 and 122.
        const auto rgb = [&](int i) {
            return QColor(now[std::size_t(3 * i)], now[std::size_t(3 * i + 1)],
                          now[std::size_t(3 * i + 2)]);
        };
        QCOMPARE(rgb(bg).red(), rgb(bg).blue());
        // The index may differ from palette to palette, so the colour it leads to is tested: red
        // above 150 and stronger than green and blue.
        const QColor sel = rgb(w.Scheme().Colour(ColourEntry::FaceSelectionOutline));
        QVERIFY2(sel.red() > 150 && sel.red() > sel.blue() && sel.red() > sel.green(),
                 qPrintable(sel.name()));
        // Swatch 3 shows the background colour. Its icon has to be redrawn for the new palette;
        // the pixel is taken from the middle, away from any edge.
        QCOMPARE(s.Swatch(3)->icon().pixmap(8, 8).toImage().pixelColor(4, 4), rgb(bg));
        s.reject();
    }

    void theFivePagesLookRight() {
        Harness h;
        TMainForm& w = h.Show();
        TSettingsForm& s = *w.SettingsForm();
        s.show();
        QCOMPARE(s.size(), QSize(320, 388));
        QCOMPARE(s.windowTitle(), QString("Settings"));
        QStringList tabs;
        for (int i = 0; i < s.Pages()->count(); ++i)
            tabs << s.Pages()->tabText(i);
        QCOMPARE(tabs,
                 QStringList({"Options", "Directories", "Colours", "Keyboard", "LightSheet"}));
        // One item for each palette entry.
        QCOMPARE(s.Picker()->count(), 256);
        // The checks end here; the rest only saves pictures and runs when a folder is given.
        if (Shots().isEmpty())
            return;
        for (int i = 0; i < s.Pages()->count(); ++i) {
            s.Pages()->setCurrentIndex(i);
            // Page 2 is Colours; a clicked swatch opens the picker, so that the picture includes
            // it.
            if (i == 2)
                s.ClickSwatch(9);
            // Lets the newly chosen page be laid out and drawn before it is grabbed.
            QCoreApplication::processEvents();
            s.grab().save(QDir(Shots()).filePath(QString("settings-%1.png").arg(i)));
            if (auto* scroll = qobject_cast<QScrollArea*>(s.Pages()->currentWidget());
                scroll && i == 0) {
                // The first page can be longer than its view, so a second picture is taken from
                // its lower end.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                s.grab().save(QDir(Shots()).filePath("settings-0-files.png"));
            }
        }
        s.reject();
    }

private:
    Palette savedPalette_{};
};

// Q_OBJECT is used inside a .cpp file, so the moc output has to be included below, after the class
// it refers to.
VELMORA_UI_TEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
