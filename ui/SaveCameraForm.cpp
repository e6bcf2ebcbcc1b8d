/*
 * Collects a base file name, a frame rate and an image size, and passes them as one Request to the
 * exporter set by the owner. Browsing goes through the platform's save dialog and only fills in
 * the name field. OkButClick checks the name, runs the exporter and then closes the dialog;
 * rendering and writing of images are left to the exporter. The platform object is held by
 * reference and must outlive the dialog.
 */
#include "ui/SaveCameraForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Platform.h"

namespace velmora {

TSaveCameraForm::TSaveCameraForm(Platform& platform, QWidget* parent)
    : QDialog(parent), platform_(platform) {
    setWindowTitle("Save Camera Animation");
    setModal(true);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel("File Name :"));
    fileNameEdit_ = new QLineEdit;
    fileRow->addWidget(fileNameEdit_, 1);
    auto* browse = new QPushButton("...");
    browse->setFixedWidth(28);
    fileRow->addWidget(browse);

    // The method buttons are kept for the familiar layout; the images always use the
    // camera pane's current render mode.
    auto* method = new QGroupBox("Rendering Method : ");
    auto* methodLayout = new QGridLayout(method);
    const char* names[] = {"Wireframe",         "Flat",  "Gourad",          "Textured",
                           "Textured + Gourad", "Phong", "Textured + Phong"};
    // Fills the grid column by column, four rows deep: i = 5 lands in row 1, column 1. Seven
    // buttons leave row 3 of column 1 free for the anti-alias box. The first four are enabled,
    // with "Textured" checked, but CurrentRequest does not read them.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QRadioButton(names[i]);
        b->setChecked(i == 3);
        b->setEnabled(i < 4);
        methodLayout->addWidget(b, i % 4, i / 4);
    }
    auto* anti = new QCheckBox("Anti-Alias");
    anti->setEnabled(false);
    methodLayout->addWidget(anti, 3, 1);
    fpsEdit_ = new QSpinBox;
    fpsEdit_->setRange(1, 1000);
    fpsEdit_->setValue(10);
    methodLayout->addWidget(fpsEdit_, 4, 0);
    methodLayout->addWidget(new QLabel("Frames / Sec"), 4, 1);

    auto* output = new QGroupBox("Output : ");
    auto* outLayout = new QGridLayout(output);
    widthEdit_ = new QSpinBox;
    widthEdit_->setRange(1, 2000);
    widthEdit_->setValue(400);
    heightEdit_ = new QSpinBox;
    heightEdit_->setRange(1, 2000);
    heightEdit_->setValue(300);
    outLayout->addWidget(new QLabel("Width :"), 0, 0);
    outLayout->addWidget(widthEdit_, 0, 1);
    outLayout->addWidget(new QLabel("Height :"), 1, 0);
    outLayout->addWidget(heightEdit_, 1, 1);

    auto* ok = new QPushButton("Ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // The widgets above were made without a parent; adding their layouts to the dialog's own
    // layout gives them one, and with it an owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(method);
    layout->addWidget(output);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &TSaveCameraForm::BrowseClick);
    connect(ok, &QPushButton::clicked, this, &TSaveCameraForm::OkButClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSaveCameraForm::Request TSaveCameraForm::CurrentRequest() const {
    // The values are matched to Request's fields by position, so this order must follow the
    // struct.
    return {fileNameEdit_->text(), fpsEdit_->value(), widthEdit_->value(), heightEdit_->value()};
}

void TSaveCameraForm::BrowseClick() {
    FileChooser chooser;
    chooser.title = "Choose Output Base Filename";
    chooser.defaultExt = "BMP";
    chooser.filter = "Windows Bitmap Files (*.BMP)|*.BMP";
    chooser.fileName = fileNameEdit_->text().toStdString();
    // The chosen name is a base for numbered files, not a file to be written as such, so a prompt
    // about overwriting it would mislead.
    chooser.overwritePrompt = false;
    // A cancelled dialog returns no name and leaves the field as it was.
    if (auto name = platform_.ChooseSaveFile(chooser))
        fileNameEdit_->setText(QString::fromStdString(*name));
}

void TSaveCameraForm::OkButClick() {
    // Values typed but not yet committed by the spin boxes count too.
    fpsEdit_->interpretText();
    widthEdit_->interpretText();
    heightEdit_->interpretText();
    // A name of blanks alone counts as empty. The trimming serves only this test; the exporter
    // gets the text as typed.
    if (fileNameEdit_->text().trimmed().isEmpty()) {
        platform_.ShowMessage("Error", "Please choose an output file name.");
        return;
    }
    // The export finishes before accept closes the dialog, so the dialog stays up while it runs.
    if (exporter_)
        exporter_(CurrentRequest());
    accept();
}

} // namespace velmora
