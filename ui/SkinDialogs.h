#pragma once
// The skin editor's small dialogs: "Add New Skin", "Resize Skin" and "Get Position From
// Model...". Created hidden and reused; each reads back what the user chose.

#include <QDialog>

#include "skin/GetPosition.h"
#include "skin/SkinManagement.h"

class QRadioButton;
class QSpinBox;
class QCheckBox;
class QLabel;

namespace velmora {

class TAddSkinForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddSkinForm(QWidget* parent = nullptr);
    // The number field shows `current` and ranges over 0 ... skins - 1.
    void Prepare(int current, int skins);
    SkinInsertPlace Place() const;
    int After() const;
    QRadioButton* Radio(int i) const { return radios_[i]; }
    QSpinBox* Number() const { return number_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* radios_[3] = {};
    QSpinBox* number_ = nullptr;
};

class TResizeSkinForm : public QDialog {
    Q_OBJECT
public:
    explicit TResizeSkinForm(QWidget* parent = nullptr);
    void Prepare(int width, int height);
    int NewWidth() const;
    int NewHeight() const;
    QSpinBox* WidthField() const { return newWidth_; }
    QSpinBox* HeightField() const { return newHeight_; }

private:
    QLabel* oldWidth_ = nullptr;
    QLabel* oldHeight_ = nullptr;
    QSpinBox* newWidth_ = nullptr;
    QSpinBox* newHeight_ = nullptr;
};

class TGetPositionForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetPositionForm(QWidget* parent = nullptr);
    GetPositionOptions Options() const;
    QRadioButton* View(ProjectionView v) const { return views_[int(v)]; }
    QSpinBox* Tolerance() const { return tolerance_; }
    QCheckBox* Mirror() const { return mirror_; }

private:
    QRadioButton* views_[6] = {};
    QSpinBox* tolerance_ = nullptr;
    QCheckBox* mirror_ = nullptr;
};

} // namespace velmora
