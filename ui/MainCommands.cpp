// The main window's own menu commands: properties, exports, camera animation, ground plane, help.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/CameraPane.h"
#include "ui/ChooseFrameForm.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/ModelPropForm.h"
#include "ui/QtText.h"
#include "ui/SaveCameraForm.h"
#include "ui/TypeInWindow.h"

namespace velmora {

// The text is rebuilt on each click, so a window left open also gets the current lines.
void TMainForm::ModelPropertiesClick() {
    QStringList lines;
    for (const std::string& l : app_.commands.ModelPropertiesLines())
        lines << Q(l);
    modelProps_->SetLines(lines);
    PlaceOverMainWindow(modelProps_);
    modelProps_->show();
    modelProps_->raise();
}

void TMainForm::ExportClick(bool md2) {
    // The commands show "Save Progress" through the platform; the recent-file menu and the
    // panes follow their notifications.
    if (md2)
        app_.exports.ExporttoMD2Click();
    else
        app_.exports.ExporttoMDLClick();
}

void TMainForm::SaveCameraAnimationClick() { saveCamera_->exec(); }

// The field is refilled from the view before each showing, so text from a cancelled dialog does
// not come back the next time.
void TMainForm::GroundPlaneClick() {
    groundPlane_->Field()->setText(QString::fromStdString(GroundPlaneText(app_.view)));
    groundPlane_->Field()->selectAll();
    if (groundPlane_->exec() != QDialog::Accepted)
        return;
    if (SetGroundPlane(app_, groundPlane_->Field()->text().toStdString()))
        RequestRepaint();
}

void TMainForm::RunCameraExport(const QString& fileName, int fps, int width, int height) {
    ExportCameraAnimation(app_, menus_, scheme_, surfaces_[std::size_t(int(ViewPane::CameraView))],
                          fileName.toStdString(), fps, width, height, animFrom_->value(),
                          animTo_->value());
}

void TMainForm::OpenHelp(bool keywordSearch) {
    const std::filesystem::path folder = FindProgramFile(app_.platform, "help");
    help_->Load(QString::fromStdString(folder.string()));
    PlaceOverMainWindow(help_);
    if (keywordSearch)
        help_->ShowKeywordSearch();
    else
        help_->ShowContents();
}

void TMainForm::PlaceOverMainWindow(QWidget* window) {
    // The dynamic property marks a window as placed once, so one the user has moved and closed
    // reopens where it was left. Callers must call this before show(), because a visible window is
    // left alone.
    if (window->isVisible() || window->property(PlacedProperty).toBool())
        return;
    window->setProperty(PlacedProperty, true);
    // The size it will show with: its layout's minimum applies at the first showing.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    // WA_Resized is set once a window has been given an explicit size; only a window without one
    // is fitted to its contents.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QRect r(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->minimumSize()));
    r.moveCenter(frameGeometry().center());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. With an area from 0 to 1919, a window 800 wide gets a left edge of at
        // most 1119; one 2400 wide would give -481, so the bound becomes 0 and its left edge stays
        // on screen.
        r.moveLeft(
            std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
        r.moveTop(
            std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
    }
    window->move(r.topLeft());
}

void TMainForm::OpenLink(const std::string& settingName) {
    const std::string address = app_.platform.ReadString(settingName).value_or("");
    if (address.empty())
        return;
    // An at sign without a colon is taken as a bare mail address and gets the mailto scheme; text
    // that already has a colon goes to fromUserInput as it is.
    QUrl url = address.find('@') != std::string::npos && address.find(':') == std::string::npos
                   ? QUrl("mailto:" + Q(address))
                   : QUrl::fromUserInput(Q(address));
    QDesktopServices::openUrl(url);
}

void TMainForm::GotoFrameClick() {
    // The test is for a result being present, not for its value, so frame 0 is a valid choice.
    if (auto frame = chooseFrame_->Choose(app_.Model(), app_.document.currentFrame))
        GotoFrame(*frame, false);
}

} // namespace velmora
