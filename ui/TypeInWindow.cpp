/*
 * Shows typed transform values and the ground plane position in text fields for editing. The tool
 * window works on a TypeInForm held by reference, so that record must outlive the window. Load
 * copies the record into the controls, Store copies the texts back unparsed, and the Apply button
 * runs Store, the callback and Load in that order. The dialog writes to no record; its text stays
 * in its field, to be read through Field().
 */
#include "ui/TypeInWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TTypeInWindow::TTypeInWindow(TypeInForm& form, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), form_(form) {
    setWindowTitle("Numeric Typerinerer");
    valuesGroup_ = new QGroupBox;
    auto* valuesLayout = new QFormLayout(valuesGroup_);
    originGroup_ = new QGroupBox("Origin of Transformation");
    auto* originLayout = new QFormLayout(originGroup_);
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        values_[std::size_t(i)] = new QLineEdit("0");
        origin_[std::size_t(i)] = new QLineEdit("0");
        valuesLayout->addRow(axes[i], values_[std::size_t(i)]);
        originLayout->addRow(axes[i], origin_[std::size_t(i)]);
    }
    useCentre_ = new QCheckBox("Use Centre of Selection");
    originLayout->addRow(useCentre_);
    apply_ = new QPushButton("Apply");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(valuesGroup_);
    layout->addWidget(originGroup_);
    layout->addWidget(apply_);
    // The record takes the new tick before it is asked whether the origin fields are enabled, so
    // its answer can depend on that tick.
    connect(useCentre_, &QCheckBox::toggled, this, [this](bool on) {
        form_.useCentre = on;
        for (QLineEdit* e : origin_)
            e->setEnabled(form_.OriginFieldsEnabled());
    });
    connect(apply_, &QPushButton::clicked, this, [this] {
        // The texts must reach the record before the callback runs. The closing Load then shows
        // whatever the callback left there; without Store first it would overwrite the typed text
        // with the old values.
        Store();
        if (onApply)
            onApply();
        Load();
    });
    Load();
}

void TTypeInWindow::Load() {
    valuesGroup_->setTitle(QString::fromStdString(form_.caption));
    for (int i = 0; i < 3; ++i) {
        values_[std::size_t(i)]->setText(QString::fromStdString(form_.values[std::size_t(i)]));
        values_[std::size_t(i)]->setEnabled(form_.valuesEnabled);
        origin_[std::size_t(i)]->setText(QString::fromStdString(form_.origin[std::size_t(i)]));
        origin_[std::size_t(i)]->setEnabled(form_.OriginFieldsEnabled());
    }
    // Keeps setChecked from running the toggled handler, which writes to the record. The origin
    // fields already got their enabled state in the loop above.
    const QSignalBlocker block(useCentre_);
    useCentre_->setChecked(form_.useCentre);
    useCentre_->setEnabled(form_.originEnabled);
    apply_->setEnabled(form_.applyEnabled);
}

void TTypeInWindow::Store() {
    for (int i = 0; i < 3; ++i) {
        form_.values[std::size_t(i)] = values_[std::size_t(i)]->text().toStdString();
        form_.origin[std::size_t(i)] = origin_[std::size_t(i)]->text().toStdString();
    }
    form_.useCentre = useCentre_->isChecked();
}

TGroundPlaneForm::TGroundPlaneForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Grid Position");
    field_ = new QLineEdit;
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto* layout = new QFormLayout(this);
    layout->addRow("Vertical Position:", field_);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the field presses "Ok".
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
}

} // namespace velmora
