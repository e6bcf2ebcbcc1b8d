// The tool windows joined to the key bindings and the settings: the shipped "Skin" keys work in
// the skin editor, and the settings dialog carries the Keyboard page.

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolButton>

#include "UiTestSupport.h"
#include "ui/KeyboardPage.h"
#include "ui/SettingsForm.h"
#include "ui/SkinEditForm.h"

using namespace velmora;
using namespace velmora::uitest;

class ToolWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void shippedSkinKeysChooseTheSkinTools() {
        Harness h;
        QFile::remove(h.ProgramPath("MDL.KEY"));
        QVERIFY(QFile::copy(VELMORA_SOURCE_DIR "/data/MDL.KEY", h.ProgramPath("MDL.KEY")));
        TMainForm& w = h.Show(WriteSampleModel(h.ProgramPath("walk.aqm")));
        w.SkinsClick();
        TSkinEditForm* f = w.SkinEditForm();
        QVERIFY(f->isVisible());
        // Offscreen, the focus stays in the main window: the key goes to the skin window itself.
        QWidget* target = f;
        const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_F6, "Move"},
                                                        {Qt::Key_F7, "Rotate"},
                                                        {Qt::Key_F8, "Scale"},
                                                        {Qt::Key_F5, "Select"}};
        for (const auto& [key, tool] : keys) {
            QTest::keyClick(target, key);
            QVERIFY2(f->Button(tool)->isChecked(), tool);
        }
        // The skin editor's menu items show their bindings.
        QCOMPARE(f->ItemByCaption("Select &All")->shortcut(), QKeySequence("Ctrl+A"));
    }

    void theSettingsDialogHostsTheKeyboardPage() {
        Harness h;
        TMainForm& w = h.Show();
        TSettingsForm* s = w.SettingsForm();
        QVERIFY(qobject_cast<TKeyboardPage*>(s->KeyboardPage()));
    }
};

VELMORA_UI_TEST_MAIN(ToolWindowsTest)
#include "ToolWindowsTest.moc"
