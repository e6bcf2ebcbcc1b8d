#pragma once
// The small dialogs of the mesh and frame commands: "ExtrudeDistForm", "Rename Frame", "Add New
// Frame", "Delete Frames", "Move Frames...", "How to Paste?" and "Paste to a Range". Each shows
// itself modally through Ask and returns what the user chose, or nothing after "Cancel"; the
// commands themselves are the editor's.

#include <optional>
#include <string>

#include <QDialog>

#include "editor/FrameCommands.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace velmora {

class TCompleteModel;
class TChooseFrameForm;

// A frame number with up-down arrows, the frame's name beside it and "Choose...".
class TFrameField : public QWidget {
    Q_OBJECT
public:
    TFrameField(const TCompleteModel& model, int maximum, QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int frame);
    QSpinBox* Spin() const { return spin_; }

private:
    void ShowName();
    const TCompleteModel& model_;
    QSpinBox* spin_;
    QLabel* name_;
};

class TExtrudeDistForm : public QDialog {
    Q_OBJECT
public:
    explicit TExtrudeDistForm(QWidget* parent = nullptr);
    QLineEdit* Field() const { return field_; }
    // The typed distance; a text that is no number shows the conversion error and gives nothing.
    std::optional<double> Distance();
    static std::optional<double> Ask(QWidget* parent);

private:
    QLineEdit* field_;
};

class TRenameFrameForm : public QDialog {
    Q_OBJECT
public:
    TRenameFrameForm(const TCompleteModel& model, int frame, QWidget* parent = nullptr);
    QLineEdit* Field() const { return field_; }
    static std::optional<std::string> Ask(const TCompleteModel& model, int frame, QWidget* parent);

private:
    QLineEdit* field_;
};

struct AddFrameChoice {
    AddFramePlace place = AddFramePlace::AfterFrame;
    int afterFrame = 0;
    std::string name;
};
class TAddFrameForm : public QDialog {
    Q_OBJECT
public:
    TAddFrameForm(const TCompleteModel& model, int current, QWidget* parent = nullptr);
    AddFrameChoice Choice() const;
    QRadioButton* Before() const { return before_; }
    QRadioButton* AfterFinal() const { return afterFinal_; }
    QLineEdit* NameField() const { return name_; }
    QLabel* NewNumber() const { return newNumber_; }
    TFrameField* After() const { return after_; }
    static std::optional<AddFrameChoice> Ask(const TCompleteModel& model, int current,
                                             QWidget* parent);

private:
    void Refresh();
    const TCompleteModel& model_;
    QRadioButton *before_, *afterFinal_, *afterFrame_;
    TFrameField* after_;
    QLabel* newNumber_;
    QLineEdit* name_;
};

struct FrameRangeChoice {
    int from = 0, to = 0;
};
class TDeleteFramesForm : public QDialog {
    Q_OBJECT
public:
    TDeleteFramesForm(const TCompleteModel& model, QWidget* parent = nullptr);
    TFrameField* From() const { return from_; }
    TFrameField* To() const { return to_; }
    static std::optional<FrameRangeChoice> Ask(const TCompleteModel& model, QWidget* parent);

private:
    TFrameField *from_, *to_;
};

struct MoveFramesChoice {
    int first = 0, last = 0, target = 0;
    bool after = false;
};
class TMoveFramesForm : public QDialog {
    Q_OBJECT
public:
    TMoveFramesForm(const TCompleteModel& model, QWidget* parent = nullptr);
    MoveFramesChoice Choice() const;
    TFrameField* First() const { return first_; }
    TFrameField* Last() const { return last_; }
    TFrameField* Target() const { return target_; }
    QRadioButton* AfterButton() const { return after_; }
    static std::optional<MoveFramesChoice> Ask(const TCompleteModel& model, QWidget* parent);

private:
    TFrameField *first_, *last_, *target_;
    QRadioButton* after_;
};

struct PasteChoice {
    PasteKind kind = PasteKind::Replace;
    int blend = 100;
    int from = 0, to = 0; // "Paste to a Range" only
};
// "How to Paste?" (range = false) and "Paste to a Range" (range = true).
class TPasteForm : public QDialog {
    Q_OBJECT
public:
    TPasteForm(const TCompleteModel& model, bool range, QWidget* parent = nullptr);
    PasteChoice Choice() const;
    QRadioButton* AppendButton() const { return append_; }
    QSpinBox* Blend() const { return blend_; }
    static std::optional<PasteChoice> Ask(const TCompleteModel& model, bool range, QWidget* parent);

private:
    QRadioButton *replace_ = nullptr, *append_ = nullptr;
    QSpinBox* blend_;
    TFrameField *from_ = nullptr, *to_ = nullptr;
};

} // namespace velmora
