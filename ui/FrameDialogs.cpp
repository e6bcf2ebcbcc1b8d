/*
 * Collects the user's input for frame and paste commands through small modal dialogs. The static
 * Ask functions build a form on the stack, run it and return what was entered, or nothing after
 * "Cancel"; the model is only read here, and carrying out the edit is left to the caller.
 * TFrameField is the shared building block, a number box that shows the frame's name and can open
 * the frame chooser. Its range is set once when it is built, so a form is good only for the frame
 * count it was opened with.
 */
#include "ui/FrameDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/Transform.h"
#include "model/Model.h"
#include "ui/ChooseFrameForm.h"

namespace velmora {

namespace {

// Frame numbers outside the model give an empty text, so a label can be filled for an empty model
// too.
QString Name(const TCompleteModel& m, int f) {
    if (f < 0 || f >= m.num_frames)
        return {};
    return QString::fromStdString(std::string(m.FrameName(f)));
}

// Builds the button row and wires it to accept and reject, which is what makes exec return in the
// Ask functions. The box has no parent until the caller adds it to the dialog's layout.
QDialogButtonBox* OkCancel(QDialog* d, const char* ok) {
    auto* buttons = new QDialogButtonBox;
    QPushButton* okButton = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return buttons;
}

// Call this before the dialog is shown, because changing the window flags hides a visible window.
void Prepare(QDialog* d, const char* title) {
    d->setWindowTitle(title);
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

QLineEdit* NameEdit(const QString& text) {
    auto* e = new QLineEdit(text);
    // Applies to the starting text as well: a longer old name is cut to its first 15 characters.
    e->setMaxLength(15);
    return e;
}

} // namespace

TFrameField::TFrameField(const TCompleteModel& model, int maximum, QWidget* parent)
    : QWidget(parent), model_(model) {
    spin_ = new QSpinBox;
    // An empty model passes -1 as the maximum; raising it to 0 leaves a valid range holding just
    // 0.
    spin_->setRange(0, std::max(maximum, 0));
    name_ = new QLabel;
    name_->setMinimumWidth(90);
    auto* choose = new QPushButton("Choose...");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(spin_);
    row->addWidget(name_, 1);
    row->addWidget(choose);
    // Fires for typing, the arrows and SetValue alike, so the name follows the number whichever
    // way it changes.
    connect(spin_, &QSpinBox::valueChanged, this, [this] { ShowName(); });
    connect(choose, &QPushButton::clicked, this, [this] {
        // Opens on the current number; after a cancel the field stays as it was.
        TChooseFrameForm chooser(this);
        if (auto f = chooser.Choose(model_, Value()))
            SetValue(*f);
    });
    // The box starts at 0 without a change signal, so the first name is set by hand.
    ShowName();
}

int TFrameField::Value() const { return spin_->value(); }
// The spin box clamps to its range: 12 with a maximum of 9 becomes 9.
void TFrameField::SetValue(int frame) { spin_->setValue(frame); }
void TFrameField::ShowName() { name_->setText(Name(model_, Value())); }

TExtrudeDistForm::TExtrudeDistForm(QWidget* parent) : QDialog(parent) {
    Prepare(this, "ExtrudeDistForm");
    field_ = new QLineEdit("10");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Extrude Distance:"));
    layout->addWidget(field_);
    layout->addWidget(OkCancel(this, "Ok"));
}

// Turns the text into a number only when asked, after the dialog has been accepted. The finite
// test also refuses an infinity or NaN that the parser might let through.
std::optional<double> TExtrudeDistForm::Distance() {
    double d = 0;
    const std::string text = field_->text().toStdString();
    if (!ParseDecimal(text, d) || !std::isfinite(d)) {
        QMessageBox::critical(
            this, "Error",
            QString::fromStdString("'" + text + "' is not a valid floating point value"));
        return std::nullopt;
    }
    return d;
}

// Nothing comes back both for "Cancel" and for text that is not a number. In the second case the
// user has already seen the message, and the dialog is not opened again.
std::optional<double> TExtrudeDistForm::Ask(QWidget* parent) {
    TExtrudeDistForm form(parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Distance();
}

TRenameFrameForm::TRenameFrameForm(const TCompleteModel& model, int frame, QWidget* parent)
    : QDialog(parent) {
    Prepare(this, "Rename Frame");
    // Starts with the old name, so accepting at once returns it, cut to the length limit.
    field_ = NameEdit(Name(model, frame));
    auto* form = new QFormLayout;
    form->addRow("Frame Number", new QLabel(QString::number(frame)));
    form->addRow("Old Frame Name", new QLabel(Name(model, frame)));
    form->addRow("New Frame Name", field_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this, "OK"));
}

std::optional<std::string> TRenameFrameForm::Ask(const TCompleteModel& model, int frame,
                                                 QWidget* parent) {
    TRenameFrameForm form(model, frame, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returned as typed, so an empty name is possible and is for the caller to deal with.
    return form.field_->text().toStdString();
}

TAddFrameForm::TAddFrameForm(const TCompleteModel& model, int current, QWidget* parent)
    : QDialog(parent), model_(model) {
    Prepare(this, "Add New Frame");
    auto* group = new QGroupBox("Insert New Frame at");
    before_ = new QRadioButton("Before First Frame");
    afterFinal_ = new QRadioButton("After Final Frame");
    afterFrame_ = new QRadioButton("After Frame:");
    afterFrame_->setChecked(true);
    // Existing frames only, 0 to the last one; the place behind the last frame has its own button.
    after_ = new TFrameField(model, model.num_frames - 1);
    after_->SetValue(current);
    auto* g = new QVBoxLayout(group);
    g->addWidget(before_);
    g->addWidget(afterFinal_);
    g->addWidget(afterFrame_);
    g->addWidget(after_);
    newNumber_ = new QLabel;
    name_ = NameEdit("NewName");
    auto* form = new QFormLayout;
    form->addRow("New Frame Number", newNumber_);
    form->addRow("New Name", name_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this, "OK"));
    // A change of choice toggles two buttons, one off and one on, so Refresh may run twice; it
    // works only from the current state.
    for (QRadioButton* b : {before_, afterFinal_, afterFrame_})
        connect(b, &QRadioButton::toggled, this, [this] { Refresh(); });
    connect(after_->Spin(), &QSpinBox::valueChanged, this, [this] { Refresh(); });
    // The starting values were set before the signals were connected, so the preview number needs
    // this first call.
    Refresh();
}

AddFrameChoice TAddFrameForm::Choice() const {
    AddFrameChoice c;
    c.place = before_->isChecked()       ? AddFramePlace::BeforeFirst
              : afterFinal_->isChecked() ? AddFramePlace::AfterFinal
                                         : AddFramePlace::AfterFrame;
    // Filled in whatever the place is; it has a meaning only together with AfterFrame.
    c.afterFrame = after_->Value();
    c.name = name_->text().toStdString();
    return c;
}

// Shows the number the new frame would get and greys the frame field unless "After Frame:" is
// chosen.
void TAddFrameForm::Refresh() {
    after_->setEnabled(afterFrame_->isChecked());
    const AddFrameChoice c = Choice();
    // With 10 frames, before the first gives 0, after the final gives 10, and after frame 3 gives
    // 4.
    int index = c.place == AddFramePlace::BeforeFirst  ? 0
                : c.place == AddFramePlace::AfterFinal ? model_.num_frames
                                                       : c.afterFrame + 1;
    newNumber_->setText(QString::number(index));
}

std::optional<AddFrameChoice> TAddFrameForm::Ask(const TCompleteModel& model, int current,
                                                 QWidget* parent) {
    TAddFrameForm form(model, current, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Choice();
}

// Both fields start at frame 0, so accepting at once names frame 0 alone.
TDeleteFramesForm::TDeleteFramesForm(const TCompleteModel& model, QWidget* parent)
    : QDialog(parent) {
    Prepare(this, "Delete Frames");
    auto* group = new QGroupBox("Delete Frames : ");
    from_ = new TFrameField(model, model.num_frames - 1);
    to_ = new TFrameField(model, model.num_frames - 1);
    auto* form = new QFormLayout(group);
    form->addRow("From : ", from_);
    form->addRow("To : ", to_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this, "Ok"));
}

std::optional<FrameRangeChoice> TDeleteFramesForm::Ask(const TCompleteModel& model,
                                                       QWidget* parent) {
    TDeleteFramesForm form(model, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // The two ends are passed on as entered; a start above the end is not swapped here.
    return FrameRangeChoice{form.from_->Value(), form.to_->Value()};
}

TMoveFramesForm::TMoveFramesForm(const TCompleteModel& model, QWidget* parent) : QDialog(parent) {
    Prepare(this, "Move Frames...");
    auto* source = new QGroupBox("Source Range of Frames");
    first_ = new TFrameField(model, model.num_frames);
    last_ = new TFrameField(model, model.num_frames);
    auto* s = new QVBoxLayout(source);
    s->addWidget(first_);
    s->addWidget(last_);
    auto* target = new QGroupBox("Target");
    auto* before = new QRadioButton("Before Frame");
    // Only this button is kept as a member: the two exclude each other, so its state alone tells
    // Choice the side.
    after_ = new QRadioButton("After Frame");
    before->setChecked(true);
    target_ = new TFrameField(model, model.num_frames);
    auto* t = new QVBoxLayout(target);
    auto* choice = new QHBoxLayout;
    choice->addWidget(before);
    choice->addWidget(after_);
    t->addLayout(choice);
    t->addWidget(target_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(target);
    layout->addWidget(OkCancel(this, "OK"));
}

MoveFramesChoice TMoveFramesForm::Choice() const {
    // The values fill the struct by position, so their order must match that of its fields.
    return {first_->Value(), last_->Value(), target_->Value(), after_->isChecked()};
}

std::optional<MoveFramesChoice> TMoveFramesForm::Ask(const TCompleteModel& model, QWidget* parent) {
    TMoveFramesForm form(model, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Choice();
}

// Builds one of two forms. With a range it has a start and an end frame, without one it offers
// replace or append; the options below are common to both. Choice tells the forms apart by which
// pointers are set.
TPasteForm::TPasteForm(const TCompleteModel& model, bool range, QWidget* parent) : QDialog(parent) {
    Prepare(this, range ? "Paste to a Range" : "How to Paste?");
    auto* layout = new QVBoxLayout(this);
    if (range) {
        from_ = new TFrameField(model, model.num_frames - 1);
        to_ = new TFrameField(model, model.num_frames - 1);
        // The start stays at 0, so the whole model is proposed as the range.
        to_->SetValue(model.num_frames - 1);
        auto* form = new QFormLayout;
        form->addRow("Starting Frame", from_);
        form->addRow("Ending Frame", to_);
        layout->addLayout(form);
    } else {
        auto* group = new QGroupBox("Do You Wish To:");
        replace_ = new QRadioButton("Replace the Vertices");
        append_ = new QRadioButton("Append the Vertices to the Model");
        replace_->setChecked(true);
        auto* g = new QVBoxLayout(group);
        g->addWidget(replace_);
        g->addWidget(append_);
        layout->addWidget(group);
    }
    auto* options = new QGroupBox("Options");
    blend_ = new QSpinBox;
    blend_->setRange(0, 100);
    // The starting value replaces fully, so blending happens only when the user lowers it.
    blend_->setValue(100);
    auto* align = new QCheckBox("Align to Currently Selected Face");
    align->setEnabled(false);
    align->setToolTip("Not Implemented");
    auto* o = new QVBoxLayout(options);
    o->addWidget(new QLabel("Blend Factor(0 = none, 100 = Replace):"));
    o->addWidget(blend_);
    o->addWidget(align);
    layout->addWidget(options);
    layout->addWidget(OkCancel(this, range ? "OK" : "Ok"));
    // Only the form without a range has this button. While append is chosen the blend box is
    // greyed, but Choice still reports its value.
    if (append_)
        connect(append_, &QRadioButton::toggled, this,
                [this](bool on) { blend_->setEnabled(!on); });
}

PasteChoice TPasteForm::Choice() const {
    PasteChoice c;
    // The pointer test comes first because the range form has no such button; a paste to a range
    // is thus always a replace.
    c.kind = append_ && append_->isChecked() ? PasteKind::Append : PasteKind::Replace;
    c.blend = blend_->value();
    // Without a range, from and to keep the values PasteChoice starts with.
    if (from_) {
        c.from = from_->Value();
        c.to = to_->Value();
    }
    return c;
}

std::optional<PasteChoice> TPasteForm::Ask(const TCompleteModel& model, bool range,
                                           QWidget* parent) {
    TPasteForm form(model, range, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Choice();
}

} // namespace velmora
