// Key bindings in the windows: the key-code table, the shipped keys at work, one run per key
// press, the "Press a Key" dialog, the Keyboard page's Assign, Ok and Cancel, and the file
// written at close and read at the next start.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "UiTestSupport.h"
#include "ui/DragPanel.h"
#include "ui/KeyBindings.h"
#include "ui/KeyCodes.h"
#include "ui/KeyboardPage.h"
#include "ui/PressKeyForm.h"
#include "ui/WidgetCommandHost.h"

using namespace velmora;
using namespace velmora::uitest;

namespace {

// Puts the MDL.KEY of the source tree into the harness's program folder. The old file has to go
// first, because QFile::copy refuses to overwrite an existing one. The tests call this before
// Show, since the window reads its keys while starting up.
void InstallShippedKeys(Harness& h) {
    QFile::remove(h.ProgramPath("MDL.KEY"));
    QVERIFY(QFile::copy(VELMORA_SOURCE_DIR "/data/MDL.KEY", h.ProgramPath("MDL.KEY")));
}

// Takes a snapshot of the shortcuts, keyed by menu path, that can be compared as a whole. Items
// without a shortcut are stored with an empty sequence, so a shortcut that is gained shows up as a
// difference just like one that is lost or changed.
QMap<QString, QKeySequence> Shortcuts(const TMainForm& w) {
    QMap<QString, QKeySequence> all;
    for (const QString& path : w.ActionPaths())
        all.insert(path, w.Action(path)->shortcut());
    return all;
}

// Makes one command current on the page. The category has to be set first because the command list
// follows it. The exact match keeps a name such as "Select" from also finding longer names, and
// the size check catches a missing or doubled entry before front() is used.
void Select(TKeyboardPage& page, int category, const QString& command) {
    page.CategoryBox()->setCurrentIndex(category);
    const auto found = page.CommandBox()->findItems(command, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(command));
    page.CommandBox()->setCurrentItem(found.front());
}

// Gives the chord to the command that is current on the page, so Select has to run first.
// Replacing pressKey answers the page's question without a modal dialog. The chord is captured by
// value because the callback stays in the page after this function returns.
void Assign(TKeyboardPage& page, const KeyChord& chord) {
    page.pressKey = [chord] { return chord; };
    page.PressButton()->click();
    QVERIFY(page.AssignButton()->isEnabled());
    page.AssignButton()->click();
}

// A window standing in for the skin editor: its tool buttons and an Undo item.
struct SkinStandIn {
    // Declared first because the members below use its address while they are being initialised.
    // It is also destroyed last, after the host that looks things up in it.
    QWidget window;
    QAction* undo = new QAction("&Undo", &window);
    std::map<std::string, QToolButton*> buttons;
    // Both lookups answer a name they don't know with nullptr. They capture this, so a SkinStandIn
    // must stay where it was built and not be copied or moved.
    TWidgetCommandHost host{[this](std::string_view n) { return n == "&Undo" ? undo : nullptr; },
                            [this](TargetKind, std::string_view n) -> QAbstractButton* {
                                // The map is keyed by std::string and its default comparison takes
                                // no string_view, hence the temporary string.
                                auto it = buttons.find(std::string(n));
                                return it == buttons.end() ? nullptr : it->second;
                            }};
    SkinStandIn() {
        auto* layout = new QVBoxLayout(&window);
        for (const char* c : {"Select", "Move", "Rotate", "Scale"}) {
            // Created without a parent; adding it to the layout below hands it to the window,
            // which then deletes it.
            auto* b = new QToolButton;
            b->setText(c);
            layout->addWidget(b);
            buttons[c] = b;
        }
        window.addAction(undo);
    }
};

} // namespace

// Each test starts from its own Harness, and most install the shipped keys before Show. The
// bindings are then driven from three sides: key events sent to a window, direct KeyPress and
// SkinKeyPress calls, and the Keyboard page, which edits a working copy that only OnOk puts into
// effect. Results are read from menu shortcuts, signal counts and editor state.
class KeyBindingsTest : public QObject {
    Q_OBJECT

private slots:
    void everyKeyCodeRoundTripsThroughQt() {
        std::vector<uint16_t> codes = {8,   9,   13,  16,  17,  18,  27,  32,  33,  34,  35,  36,
                                       37,  38,  39,  40,  45,  46,  106, 107, 109, 110, 111, 186,
                                       187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
        for (uint16_t c = 'A'; c <= 'Z'; ++c)
            codes.push_back(c);
        for (uint16_t c = '0'; c <= '9'; ++c)
            codes.push_back(c);
        for (uint16_t c = 96; c <= 105; ++c)
            codes.push_back(c);
        for (uint16_t c = 112; c <= 135; ++c)
            codes.push_back(c);
        for (uint16_t code : codes) {
            // The keypad flag has to travel back as a modifier. Qt uses one key value for a digit
            // on the keypad and in the top row, so without KeypadModifier the reverse lookup could
            // not tell the two codes apart.
            bool keypad = false;
            const int key = KeyCodeToQtKey(code, &keypad);
            QVERIFY2(key != Qt::Key_unknown, qPrintable(QString::number(code)));
            const auto mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
            QCOMPARE(QtKeyToKeyCode(key, mods), code);
            // These three codes have to convert both ways, but nothing is required of a shortcut
            // made from them alone.
            if (code != 16 && code != 17 && code != 18)
                QVERIFY(!ShortcutOf(KeyChord{code}).isEmpty());
        }
        // A shifted symbol is its key; AltGr is neither Ctrl nor Alt.
        const std::pair<int, uint16_t> shifted[] = {
            {Qt::Key_Plus, 187},       {Qt::Key_Underscore, 189}, {Qt::Key_Exclam, '1'},
            {Qt::Key_BraceRight, 221}, {Qt::Key_QuoteDbl, 222},   {Qt::Key_Backtab, 9}};
        // Qt names a shifted key by the symbol it types: Shift with the 1 key arrives as
        // Key_Exclam and has to come back as '1', and Shift+Tab arrives as Key_Backtab and has to
        // come back as 9. Otherwise a binding with Shift would never match.
        for (const auto& [key, code] : shifted)
            QCOMPARE(QtKeyToKeyCode(key, Qt::ShiftModifier), code);
        const KeyChord altGr = KeyChordOf(Qt::Key_BracketLeft, Qt::GroupSwitchModifier);
        QVERIFY(!altGr.ctrl && !altGr.alt);
    }

    void withoutAKeyboardFileNoItemHasAShortcutAndKeysDoNothing() {
        Harness h;
        TMainForm& w = h.Show();
        for (const QKeySequence& s : Shortcuts(w))
            QVERIFY(s.isEmpty());
        // F is a telling choice: with the shipped keys it switches to Faces, so staying in
        // Vertices shows that no built-in default steps in. The empty message list shows that a
        // missing key file is not reported.
        QTest::keyClick(&w, Qt::Key_F);
        QCOMPARE(h.app->editor.selectMode, SelectMode::Vertices);
        QVERIFY(h.platform.Messages().empty());
    }

    void theShippedKeysWorkAndShowOnTheMenus() {
        Harness h;
        InstallShippedKeys(h);
        TMainForm& w = h.Show(WriteSampleModel(h.ProgramPath("walk.aqm")));
        QCOMPARE(w.Action("&File/&Save")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(w.Action("&Edit/Select &All")->shortcut(), QKeySequence("Ctrl+A"));

        QTest::keyClick(&w, Qt::Key_F);
        QCOMPARE(h.app->editor.selectMode, SelectMode::Faces);
        QVERIFY(w.Button("Mode Face")->isChecked());
        QTest::keyClick(&w, Qt::Key_V);
        QCOMPARE(h.app->editor.selectMode, SelectMode::Vertices);
        QTest::keyClick(&w, Qt::Key_P);
        QVERIFY(w.Button("Pan Views")->isChecked());
        // The sample has frames 0 to 3. Equal steps from 0 to 1; the first Minus goes back to 0
        // and the second wraps round to 3.
        QTest::keyClick(&w, Qt::Key_Equal);
        QCOMPARE(h.app->document.currentFrame, 1);
        QTest::keyClick(&w, Qt::Key_Minus);
        QTest::keyClick(&w, Qt::Key_Minus);
        QCOMPARE(h.app->document.currentFrame, 3);
    }

    // A chord such as Ctrl+A is known both to the menu item and to the binding table, so it could
    // run twice. The spies demand exactly one run, whichever way the key takes.
    void aKeyPressRunsItsCommandOnce() {
        Harness h;
        InstallShippedKeys(h);
        TMainForm& w = h.Show(WriteSampleModel(h.ProgramPath("walk.aqm")));
        QSignalSpy selectAll(w.Action("&Edit/Select &All"), &QAction::triggered);
        QSignalSpy undo(w.Action("&Edit/&Undo"), &QAction::triggered);
        QSignalSpy del(w.Button("Del. Selected"), &QAbstractButton::clicked);
        // A precondition for the Ctrl+Z step: Qt does not fire the shortcut of a disabled action,
        // so the single run counted below has to come from the window's own key handling.
        QVERIFY(!w.Action("&Edit/&Undo")->isEnabled());

        QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier); // menu item, through its shortcut
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier); // disabled item's operation
        QTest::keyClick(&w, Qt::Key_Delete);                 // disabled button
        QCOMPARE(selectAll.count(), 1);
        QCOMPARE(undo.count(), 1);
        QCOMPARE(del.count(), 1);
    }

    // A torn-off group is a window of its own, so its key events don't start in the main window.
    // Ctrl+A covers a menu item and P covers a tool button; both have to act as if pressed in the
    // main window.
    void aFloatingGroupKeepsTheWindowsKeys() {
        Harness h;
        InstallShippedKeys(h);
        TMainForm& w = h.Show(WriteSampleModel(h.ProgramPath("walk.aqm")));
        TDragPanel* standard = w.Group("Standard");
        standard->TearOff(QPoint(50, 50));
        TFloaterForm* floater = standard->Floater();
        QVERIFY(floater);
        floater->activateWindow();
        QSignalSpy selectAll(w.Action("&Edit/Select &All"), &QAction::triggered);
        QTest::keyClick(floater, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(floater, Qt::Key_P);
        QCOMPARE(selectAll.count(), 1);
        QVERIFY(w.Button("Pan Views")->isChecked());
        floater->close();
    }

    void theSkinEditorRunsItsOwnKeys() {
        Harness h;
        InstallShippedKeys(h);
        TMainForm& w = h.Show();
        SkinStandIn skin;
        TKeyBindings& keys = w.KeyBindings();
        keys.AttachSkinEditor(&skin.host);
        QCOMPARE(skin.undo->shortcut(), QKeySequence("Ctrl+Z"));
        const std::pair<int, const char*> tools[] = {{Qt::Key_F5, "Select"},
                                                     {Qt::Key_F6, "Move"},
                                                     {Qt::Key_F7, "Rotate"},
                                                     {Qt::Key_F8, "Scale"}};
        for (const auto& [key, name] : tools) {
            QSignalSpy clicked(skin.buttons[name], &QAbstractButton::clicked);
            QCOMPARE(keys.SkinKeyPress(key, Qt::NoModifier, skin.host), 1);
            QCOMPARE(clicked.count(), 1);
        }
        // The main window's F5 is its own: nothing is bound to it there.
        QCOMPARE(keys.KeyPress(Qt::Key_F5, Qt::NoModifier, "Main"), 0);
        keys.AttachSkinEditor(nullptr);
        QVERIFY(skin.undo->shortcut().isEmpty());
    }

    // Ask blocks until the form closes, so the key presses are queued with a zero timer and run
    // inside its event loop. Escape counts as a key here, not as a way out: its code 27 appears on
    // the label and the form stays open. The later Shift+F3 replaces it, giving 114 with shift
    // set.
    void pressAKeyWaitsForAKeyThatIsNotAModifier() {
        TPressKeyForm form;
        QCOMPARE(form.windowTitle(), QString("PressKeyForm"));
        std::optional<KeyChord> got;
        bool openAfterShift = false;
        QTimer::singleShot(0, &form, [&] {
            QTest::keyClick(&form, Qt::Key_Shift, Qt::ShiftModifier);
            QTest::keyClick(&form, Qt::Key_Escape);
            // Stored now because the form is no longer open once Ask has returned, and checked
            // outside because a failing QVERIFY would leave only the lambda.
            openAfterShift = form.isVisible() && form.KeyLabel()->text() == "27";
            QTest::keyClick(&form, Qt::Key_F3, Qt::ShiftModifier);
        });
        got = form.Ask();
        QVERIFY(openAfterShift);
        QVERIFY(got.has_value());
        QCOMPARE(got->key, uint16_t(114));
        QVERIFY(got->shift && !got->ctrl && !got->alt);

        // Closed after Shift alone: nothing is recorded.
        QTimer::singleShot(0, &form, [&] {
            QTest::keyClick(&form, Qt::Key_Shift, Qt::ShiftModifier);
            form.close();
        });
        // The form is the same one as before, so this also shows that the earlier Shift+F3 does
        // not leak into a new question.
        QVERIFY(!form.Ask().has_value());
    }

    void assignTakesTheKeyOnlyWithinItsCategory() {
        Harness h;
        InstallShippedKeys(h);
        TMainForm& w = h.Show();
        TKeyboardPage page(w.KeyBindings());
        page.OnShow();
        QCOMPARE(page.CategoryBox()->currentText(), QString("Main 3D Editor"));
        QCOMPARE(page.CommandBox()->item(0)->text(), QString("Add New Frame"));
        // Every command of the category, sorted ignoring case.
        QStringList names;
        for (int i = 0; i < page.CommandBox()->count(); ++i)
            names << page.CommandBox()->item(i)->text();
        QCOMPARE(names.size(), 101);
        // The strict comparison also rules out duplicates, including names that differ only in
        // case.
        for (int i = 1; i < names.size(); ++i)
            QVERIFY(QString::compare(names[i - 1], names[i], Qt::CaseInsensitive) < 0);

        // F5 goes to Select in category 0, yet Select in category 1 keeps its own F5. Giving F5 to
        // Move in category 1 then takes it from Select there, while category 0 still shows F5.
        Select(page, 0, "Select");
        Assign(page, KeyChord{116}); // F5 for the main window's Select
        Select(page, 1, "Select");
        QCOMPARE(page.CurrentShortcut()->text(), QString("F5"));
        Select(page, 1, "Move");
        // Done by hand instead of through Assign, because the name of the present owner has to be
        // read between the key press and the assignment.
        page.pressKey = [] { return KeyChord{116}; };
        page.PressButton()->click();
        QCOMPARE(page.AlreadyUsed()->text(), QString("Select"));
        page.AssignButton()->click();
        QCOMPARE(page.CurrentShortcut()->text(), QString("F5"));
        Select(page, 1, "Select");
        QCOMPARE(page.CurrentShortcut()->text(), QString("< undefined >"));
        Select(page, 0, "Select");
        QCOMPARE(page.CurrentShortcut()->text(), QString("F5"));
        page.CategoryBox()->setCurrentIndex(2); // the skin painter has no commands
        QCOMPARE(page.CommandBox()->count(), 0);
    }

    void cancelRestoresEveryShortcutAndOkSurvivesARestart() {
        Harness h;
        InstallShippedKeys(h);
        TMainForm& w = h.Show();
        const auto before = Shortcuts(w);
        TKeyboardPage page(w.KeyBindings());

        page.OnShow();
        Select(page, 0, "File Save As");
        // The flags after the key begin with Ctrl and then Alt: this is Ctrl+S, and {'Q', false,
        // true, false} further down is Alt+Q.
        Assign(page, KeyChord{'S', true, false, false}); // taken from "File Save"
        Select(page, 0, "File Save");
        QCOMPARE(page.CurrentShortcut()->text(), QString("< undefined >"));
        QCOMPARE(Shortcuts(w), before); // the working copy never touches the menus
        page.OnCancel();
        QCOMPARE(Shortcuts(w), before);

        page.OnShow();
        // Cancel dropped the first attempt, so the same assignment has to be made again before Ok
        // can apply it.
        Select(page, 0, "File Save As");
        Assign(page, KeyChord{'S', true, false, false});
        Select(page, 0, "Zoom In");
        Assign(page, KeyChord{'Q', false, true, false});
        page.OnOk();
        QCOMPARE(w.Action("&File/Save &As...")->shortcut(), QKeySequence("Ctrl+S"));
        QVERIFY(w.Action("&File/&Save")->shortcut().isEmpty());

        // "Load Now" replaces the working copy from the file; a missing one changes nothing.
        page.OnShow();
        Select(page, 0, "File Save");
        QVERIFY(!page.LoadNow("NONE.KEY"));
        QCOMPARE(page.CurrentShortcut()->text(), QString("< undefined >"));
        // The file still holds the shipped Ctrl+S for "File Save", which shows that Ok changed the
        // running bindings but not yet this file.
        QVERIFY(page.LoadNow("MDL.KEY"));
        QCOMPARE(page.CurrentShortcut()->text(), QString("Ctrl+S"));
        page.OnCancel();
        QVERIFY(w.Action("&File/&Save")->shortcut().isEmpty());

        // Written at close into the configuration folder, read back at the next start.
        h.window->close();
        h.window.reset();
        QVERIFY(QFile::exists(h.configDir.filePath("MDL.KEY")));
        // A new window on the same folders. The shipped file would give Ctrl+S to Save, so finding
        // it on Save As shows that the file written at close was the one read.
        TMainForm& again = h.Show();
        QCOMPARE(again.Action("&File/Save &As...")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(again.Action("&Options/Zoom I&n")->shortcut(), QKeySequence("Alt+Q"));
        QVERIFY(again.Action("&File/&Save")->shortcut().isEmpty());
    }

    void aFailedSaveIsReportedAndClosingGoesOn() {
        Harness h;
        TMainForm& w = h.Show();
        // A plain file stands where a folder is needed, so nothing can be created below
        // "file/sub". The folder is switched only after Show, which leaves start-up undisturbed
        // and makes just the writing at close fail.
        QFile blocker(h.configDir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        h.platform.configFolder = h.configDir.filePath("file").toStdString() + "/sub";
        QVERIFY(w.close());
        // The preferences file fails there too: one message per file, each naming its path.
        const auto messages = h.platform.Messages();
        QVERIFY(!messages.empty());
        bool keyFile = false;
        for (const std::string& m : messages) {
            QVERIFY(QString::fromStdString(m).startsWith("Could not write file: "));
            keyFile = keyFile || QString::fromStdString(m).endsWith("MDL.KEY");
        }
        QVERIFY(keyFile);
        QCOMPARE(QString::fromStdString(h.platform.events.back().title), QString("Error"));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, as the
// last line does.
VELMORA_UI_TEST_MAIN(KeyBindingsTest)
#include "KeyBindingsTest.moc"
