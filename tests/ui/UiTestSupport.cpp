/*
 * Sets up what the window tests run in: throwaway folders, a made-up palette, a scripted platform
 * that answers in place of dialogs, and a tiny model on disk. UseTemporaryConfig comes first,
 * before QApplication exists, so that no settings are read from the user's own folder. A Harness
 * then builds the application at once but the window only on the first Make or Show, and takes the
 * window down before the application it works on.
 */
#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>

#include "formats/FileReport.h"
#include "formats/ModelFiles.h"
#include "ui/PaneArea.h"

namespace velmora::uitest {

namespace {
// A failed QVERIFY2 leaves only this helper; the test is marked as failed while its caller goes
// on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}
} // namespace

void UseTemporaryConfig() {
    // Static, so the folder lasts until the program ends; a local one would be deleted on return
    // and leave both variables naming a missing folder.
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    qputenv("HOME", dir.path().toLocal8Bit());
}

Harness::Harness(bool withPalette) {
    // The folders and the palette are in place before the application is built on this platform.
    platform.programFolder = programDir.path().toStdString();
    platform.configFolder = configDir.path().toStdString();
    if (withPalette) {
        QByteArray pal(768, 0);
        for (int i = 0; i < 256; ++i) {
            // Red rises by one per entry, so no two colours are equal: entry 100 is 100, 155, 50.
            pal[i * 3] = char(i);
            pal[i * 3 + 1] = char(255 - i);
            pal[i * 3 + 2] = char(i / 2);
        }
        WriteFile(ProgramPath("QUAKE2.PAL"), pal);
        WriteFile(ProgramPath("QUAKE2.LIG"), QByteArray(65536, 0));
    }
    app = std::make_unique<Application>(platform);
}

Harness::~Harness() {
    if (window) {
        // Nothing may ask at the end of a test.
        app->document.modified = false;
        window->close();
        window.reset();
    }
}

TMainForm& Harness::Make(QString commandLine) {
    // The command line counts only on the first call; later ones return the existing window
    // unchanged.
    if (!window)
        window = std::make_unique<TMainForm>(*app, commandLine);
    return *window;
}

TMainForm& Harness::Show(QString commandLine) {
    TMainForm& w = Make(commandLine);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    // Without a window manager (xvfb) nothing activates a new window; the Edit menu's select
    // commands run only in the active main window.
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
    (void)QTest::qWaitFor([&w] { return w.StartupDone(); }, 5000);
    QCoreApplication::processEvents();
    return w;
}

QString WriteSampleModel(const QString& path, int skins) {
    TCompleteModel m;
    m.ident = IdentIDPO;
    m.version = 6;
    m.skinwidth = 64;
    m.skinheight = 64;
    m.num_skins = skins;
    m.num_xyz = 4;
    m.num_st = 4;
    m.num_tris = 2;
    m.num_frames = 4;
    m.AllocateArrays(true);
    m.skinPixels[0].assign(64 * 64, 7);
    const float pos[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
    for (int f = 0; f < 4; ++f) {
        for (int v = 0; v < 4; ++v) {
            // Only x depends on the frame, so vertex 1 stands at 10, 11, 12 and 13 in the four
            // frames.
            m.frameVerts[std::size_t(f)][std::size_t(v)].x = pos[v][0] + float(f);
            m.frameVerts[std::size_t(f)][std::size_t(v)].y = pos[v][1];
            m.frameVerts[std::size_t(f)][std::size_t(v)].z = pos[v][2];
        }
        SetFixedName(m.frames[std::size_t(f)].name, "walk" + std::to_string(f + 1));
    }
    for (int v = 0; v < 4; ++v)
        m.skinVerts[std::size_t(v)] = SkinVertex{float(v * 10), float(v * 5), 0, {0, 0, 0}};
    m.tris[0] = ModelTriangle{{0, 1, 2}, {0, 1, 2}, {}, {}, 0, 1, 0, 0};
    m.tris[1] = ModelTriangle{{0, 2, 3}, {0, 2, 3}, {}, {}, 0, 1, 0, 0};
    m.isEmpty = 0;
    m.Interpolate(0, -1);
    m.UpdateNormals();
    ScriptedPlatform p;
    if (!ShowFileResult(WriteModelFile(path.toStdString(), m), p))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

void SendMouse(TMainForm& w, QEvent::Type type, QPoint client, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    TPaneArea* area = w.PaneArea();
    // The views begin viewsLeft pixels in from the window's left edge: with 100 there, client x
    // 130 becomes 30. The y value needs no shift.
    const QPointF local(client.x() - w.App().editor.viewsLeft, client.y());
    QMouseEvent e(type, local, area->mapToGlobal(local), button, buttons, mods);
    QApplication::sendEvent(area, &e);
}

} // namespace velmora::uitest
