#include "ui/MainWindow.h"

namespace velmora {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Velmora - Untitled");
    setMinimumSize(450, 435);
    resize(800, 600);
}

} // namespace velmora
