#pragma once
// TReplaceColorsForm: the "Replace Color Range" dialog of the skin painter. It chooses the
// replacement colour (from the global palette), the blend and the opacity; the painter performs
// the replacement of its fore-to-back range with them.

#include <functional>

#include <QDialog>

#include "painter/ReplaceColours.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace velmora {

class TPaletteList;

class TReplaceColorsForm : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceColorsForm(QWidget* parent = nullptr);

    // Called by "Ok" with the choices; the dialog then closes.
    std::function<void(const ColourReplacement&)> onReplace;

    // The choices as "Ok" would pass them (fore and back are the painter's).
    ColourReplacement Choices() const;
    void ChooseColour(int index); // as a click in the colour list
    void OkButClick();

    QComboBox* EffectCombo() const { return effect_; }
    QSpinBox* OpacityEdit() const { return opacity_; }
    QLabel* ColorPanel() const { return panel_; }
    QWidget* ColorListBox() const;
    int SelectedColour() const { return selected_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshPanel();

    QComboBox* effect_ = nullptr;
    QSpinBox* opacity_ = nullptr;
    QLabel* panel_ = nullptr;
    QScrollArea* listArea_ = nullptr;
    TPaletteList* list_ = nullptr;
    int selected_ = -1;
};

} // namespace velmora
