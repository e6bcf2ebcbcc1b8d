// The editor and velmora-cli use one configuration folder: what one finds there, the other
// finds too, whichever way the user's environment names it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "UiTestSupport.h"
#include "platform/ConfigFolder.h"
#include "ui/QtPlatform.h"

using namespace velmora;

class ConfigFolderTest : public QObject {
    Q_OBJECT

private slots:
    void theEditorAndTheToolAgreeOnOneFakeHome() {
        const QByteArray savedHome = qgetenv("HOME"), savedXdg = qgetenv("XDG_CONFIG_HOME");
        QTemporaryDir home;
        // A relative XDG_CONFIG_HOME starts from here.
        const QString savedDir = QDir::currentPath();
        QDir::setCurrent(home.path());
        const QString cli = QString(VELMORA_BIN_DIR) + "/velmora-cli";
        struct Case {
            const char* name;
            QByteArray xdg; // empty: unset
        };
        const Case cases[] = {
            {"no XDG_CONFIG_HOME", {}},
            {"XDG_CONFIG_HOME set", (home.path() + "/xdg").toLocal8Bit()},
            {"XDG_CONFIG_HOME with a trailing slash", (home.path() + "/xdg2/").toLocal8Bit()},
            {"XDG_CONFIG_HOME not absolute", "relative/config"},
        };
        int n = 0;
        for (const Case& c : cases) {
            qputenv("HOME", home.path().toLocal8Bit());
            if (c.xdg.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", c.xdg);
            const QString qt = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
            const QString ours = QString::fromStdString(UserConfigFolder().string());
            QVERIFY2(QDir::cleanPath(qt) == QDir::cleanPath(ours),
                     qPrintable(QString(c.name) + ": " + qt + " / " + ours));
            QtPlatform platform;
            QCOMPARE(QString::fromStdString(platform.ConfigFolder().string()), ours);

            // The tool reads a key file the editor would find in its folder.
            QDir().mkpath(qt);
            QFile keys(qt + "/MDL.KEY");
            QVERIFY(keys.open(QIODevice::WriteOnly));
            // F5, F6, F7 in turn, so each case sees its own file.
            ++n;
            const std::string record =
                "\"Move\" = " + std::string(1, char('s' + n)) + '\0' + "sca \"Skin\"\r\n";
            keys.write(record.data(), qint64(record.size()));
            keys.close();
            QProcess tool;
            tool.start(cli, {"keys"});
            QVERIFY(tool.waitForFinished(10000));
            QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
                     QString("Skin\tMove\tF%1\n").arg(4 + n));
        }
        QDir::setCurrent(savedDir);
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedXdg);
    }
};

VELMORA_UI_TEST_MAIN(ConfigFolderTest)
#include "ConfigFolderTest.moc"
