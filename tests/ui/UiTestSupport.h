#pragma once
// Shared pieces of the window tests: a private configuration folder for the whole program, a
// program folder with a palette, and a main window built over a scripted platform so that no
// dialog ever blocks.

#include <memory>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "editor/Application.h"
#include "platform/ScriptedPlatform.h"
#include "ui/MainWindow.h"

namespace velmora::uitest {

// A program folder with (optionally) the palette and the lighting table beside it.
struct Harness {
    explicit Harness(bool withPalette = true);
    ~Harness();

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    ScriptedPlatform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<TMainForm> window;

    // Builds the window (not shown yet).
    TMainForm& Make(QString commandLine = QString());
    // Builds it when needed, shows it and waits until it is exposed.
    TMainForm& Show(QString commandLine = QString());
    QString ProgramPath(const QString& name) const { return programDir.filePath(name); }
};

// A small two-triangle model in four frames, written as a project file; with `skins` 0 it has
// none.
QString WriteSampleModel(const QString& path, int skins = 1);

// Sends a pointer event to the pane area in main-window client coordinates.
void SendMouse(TMainForm& w, QEvent::Type type, QPoint client, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Points the per-user configuration of the whole test program at a fresh folder.
void UseTemporaryConfig();

} // namespace velmora::uitest

#define VELMORA_UI_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        ::velmora::uitest::UseTemporaryConfig();                                                   \
        QApplication app(argc, argv);                                                              \
        QApplication::setOrganizationName("Velmora");                                              \
        QApplication::setApplicationName("Velmora");                                               \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
