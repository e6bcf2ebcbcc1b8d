// The editor's entry point: only start-up.
#include <QApplication>

#include "editor/Application.h"
#include "ui/MainWindow.h"
#include "ui/QtPlatform.h"

// Creates the Qt application, the platform, the editor and the main window in that order, so they
// are destroyed in reverse. The first command-line argument, if given, goes to the window, whose
// failed start-up overrides the event loop's exit code.
int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Velmora");
    velmora::QtPlatform platform;
    velmora::Application app(platform);
    const QStringList args = QApplication::arguments();
    velmora::TMainForm window(app, args.size() > 1 ? args.at(1) : QString());
    platform.SetParentWindow(&window);
    window.show();
    const int code = QApplication::exec();
    return window.StartupFailed() ? window.ExitCode() : code;
}
