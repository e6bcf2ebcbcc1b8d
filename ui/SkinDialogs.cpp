/*
 * Builds the widgets of three small dialogs and turns what the user entered into values for the
 * skin editor. Each dialog is made once and reused, so the add and resize dialogs have a Prepare
 * call that must come before each opening, to replace the values left from the last one. The
 * position dialog has no such call and keeps its last choices. The dialogs change no skin
 * themselves: the caller reads the values once the dialog was accepted.
 */
#include "ui/SkinDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/Records.h"

namespace velmora {

namespace {

// Accept and reject end the dialog's exec() with the result the caller tests. The first button is
// the default, so Enter accepts. The box is a child of the dialog, but the caller must still put
// it into a layout.
QDialogButtonBox* OkCancel(QDialog* d, const QString& ok) {
    auto* box = new QDialogButtonBox(d);
    QPushButton* okButton = box->addButton(ok, QDialogButtonBox::AcceptRole);
    okButton->setDefault(true);
    box->addButton("Cancel", QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

} // namespace

// --- Add New Skin

TAddSkinForm::TAddSkinForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Add New Skin");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Insert Skin:", this));
    const char* captions[] = {"Before first Skin", "After Last Skin", "Insert After Skin"};
    for (int i = 0; i < 3; ++i)
        radios_[i] = new QRadioButton(captions[i], this);
    radios_[2]->setChecked(true);
    layout->addWidget(radios_[0]);
    layout->addWidget(radios_[1]);
    auto* row = new QHBoxLayout;
    row->addWidget(radios_[2]);
    number_ = new QSpinBox(this);
    number_->setWrapping(false);
    row->addWidget(number_);
    layout->addLayout(row);
    layout->addWidget(OkCancel(this, "OK"));
    // Clicking into the field or on its arrows chooses "Insert After Skin".
    number_->installEventFilter(this);
    // The text part of the spin box is a child widget with its own mouse events, so a filter on
    // number_ alone would miss clicks into the text.
    for (QObject* child : number_->children())
        child->installEventFilter(this);
    connect(number_, &QSpinBox::valueChanged, this, [this] { radios_[2]->setChecked(true); });
    setFixedSize(sizeHint());
}

// Focus counts as well as clicks, so tabbing into the field also chooses the third button. The
// event then goes on, so the field still works as usual.
bool TAddSkinForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
        radios_[2]->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

void TAddSkinForm::Prepare(int current, int skins) {
    // The range comes first because setValue clamps to it: 3 skins allow 0 to 2, and no skins
    // leave only 0.
    number_->setRange(0, std::max(skins - 1, 0));
    number_->setValue(current);
    // Needed although valueChanged does the same: if `current` equals the value already shown, no
    // signal comes and the choice from the last opening would stay.
    radios_[2]->setChecked(true);
}

SkinInsertPlace TAddSkinForm::Place() const {
    if (radios_[0]->isChecked())
        return SkinInsertPlace::BeforeFirst;
    if (radios_[1]->isChecked())
        return SkinInsertPlace::AfterLast;
    return SkinInsertPlace::AfterSkin;
}

int TAddSkinForm::After() const { return number_->value(); }

// --- Resize Skin

TResizeSkinForm::TResizeSkinForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Resize Skin");
    auto* grid = new QGridLayout(this);
    const char* captions[] = {
        "Old Skin Width :", "Old Skin Height :", "New Skin Width :", "New Skin Height :"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, i, 0);
    }
    oldWidth_ = new QLabel(this);
    oldHeight_ = new QLabel(this);
    grid->addWidget(oldWidth_, 0, 1);
    grid->addWidget(oldHeight_, 1, 1);
    newWidth_ = new QSpinBox(this);
    newHeight_ = new QSpinBox(this);
    for (QSpinBox* box : {newWidth_, newHeight_}) {
        // The setValue calls in Prepare are clamped to this range too: a width of 0 shows as old
        // width 0 but new width 1.
        box->setRange(1, MaxSkinSize);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    grid->addWidget(newWidth_, 2, 1);
    grid->addWidget(newHeight_, 3, 1);
    grid->addWidget(OkCancel(this, "Ok"), 4, 0, 1, 2);
}

void TResizeSkinForm::Prepare(int width, int height) {
    oldWidth_->setText(QString::number(width));
    oldHeight_->setText(QString::number(height));
    newWidth_->setValue(width);
    newHeight_->setValue(height);
    newWidth_->setFocus();
    newWidth_->selectAll();
}

int TResizeSkinForm::NewWidth() const { return newWidth_->value(); }
int TResizeSkinForm::NewHeight() const { return newHeight_->value(); }

// --- Get Position From Model

TGetPositionForm::TGetPositionForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Get Position From Model...");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Get Faces from the direction : ", this);
    auto* grid = new QGridLayout(group);
    const char* captions[] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 6; ++i) {
        views_[i] = new QRadioButton(captions[i], group);
        // Two buttons per row: Left is 2, so row 1, column 0; Bottom is 5, so row 2, column 1.
        grid->addWidget(views_[i], i / 2, i % 2);
    }
    views_[0]->setChecked(true);
    auto* withPerspective = new QRadioButton("Camera with Perspective", group);
    auto* withoutPerspective = new QRadioButton("Camera without Perspective", group);
    withPerspective->setEnabled(false);
    withoutPerspective->setEnabled(false);
    grid->addWidget(withPerspective, 3, 0, 1, 2);
    grid->addWidget(withoutPerspective, 4, 0, 1, 2);
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Tolerance:", this));
    tolerance_ = new QSpinBox(this);
    tolerance_->setRange(0, 180);
    tolerance_->setValue(90);
    tolerance_->setWrapping(false);
    row->addWidget(tolerance_);
    row->addWidget(new QLabel("o", this));
    row->addStretch();
    layout->addLayout(row);
    mirror_ = new QCheckBox("Mirror Reverse Side", this);
    layout->addWidget(mirror_);
    layout->addWidget(OkCancel(this, "Ok"));
    setFixedSize(sizeHint());
}

GetPositionOptions TGetPositionForm::Options() const {
    GetPositionOptions o;
    // The index is cast straight to ProjectionView, so the captions in the constructor must stay
    // in the order of that enum. View() relies on the same match.
    for (int i = 0; i < 6; ++i)
        if (views_[i]->isChecked())
            o.view = ProjectionView(i);
    o.tolerance = tolerance_->value();
    o.mirrorReverse = mirror_->isChecked();
    return o;
}

} // namespace velmora
