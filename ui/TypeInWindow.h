#pragma once
// "Numeric Typerinerer": typed values for the Move, Rotate and Scale tools, and the "Grid
// Position" dialog of the ground plane. Both show and edit the editor's records.

#include <array>
#include <functional>

#include <QDialog>
#include <QWidget>

#include "editor/Transform.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velmora {

class TTypeInWindow : public QWidget {
    Q_OBJECT
public:
    TTypeInWindow(TypeInForm& form, QWidget* parent = nullptr);
    // Shows the record's state in the controls.
    void Load();
    // Takes the controls' texts into the record.
    void Store();
    std::function<void()> onApply;

    QPushButton* ApplyButton() const { return apply_; }
    QLineEdit* Field(int i) const { return values_[std::size_t(i)]; }
    QLineEdit* OriginField(int i) const { return origin_[std::size_t(i)]; }
    QCheckBox* UseCentre() const { return useCentre_; }
    QGroupBox* ValuesGroup() const { return valuesGroup_; }

private:
    TypeInForm& form_;
    QGroupBox* valuesGroup_;
    QGroupBox* originGroup_;
    std::array<QLineEdit*, 3> values_{};
    std::array<QLineEdit*, 3> origin_{};
    QCheckBox* useCentre_;
    QPushButton* apply_;
};

class TGroundPlaneForm : public QDialog {
    Q_OBJECT
public:
    explicit TGroundPlaneForm(QWidget* parent = nullptr);
    QLineEdit* Field() const { return field_; }

private:
    QLineEdit* field_;
};

} // namespace velmora
