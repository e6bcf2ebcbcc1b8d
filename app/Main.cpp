// The editor's entry point: only start-up.
#include <QApplication>

#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Velmora");
    velmora::TMainForm window;
    window.show();
    return QApplication::exec();
}
