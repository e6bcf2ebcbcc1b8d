/*
 * Asks in a modal dialog how exported frame files are to be named, and returns the choice or
 * nothing on cancel.
 */
#include "ui/ExportTypeForm.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora {

TExportTypeForm::TExportTypeForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Export To");
    auto* group = new QGroupBox("Export Using : ");
    byNumber_ = new QRadioButton("Filename plus Frame Number");
    byName_ = new QRadioButton("Frame Name Only");
    // One button is on from the start, and buttons sharing a parent exclude each other, so there
    // is always a choice.
    byNumber_->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(byNumber_);
    groupLayout->addWidget(byName_);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Has to come after the layout is filled, as the size hint depends on its contents.
    setFixedSize(sizeHint());
}

// With two exclusive buttons, testing one settles both. The answer can still be read after the
// dialog has closed.
ExportNaming TExportTypeForm::Selected() const {
    return byName_->isChecked() ? ExportNaming::FrameNameOnly
                                : ExportNaming::FileNamePlusFrameNumber;
}

std::optional<ExportNaming> TExportTypeForm::Choose() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Selected();
}

} // namespace velmora
