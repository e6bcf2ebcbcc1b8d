#pragma once
// "Choose a Frame": the frame chooser shared by the frame commands, the Effect Range arrows and
// the frame labels. A two-column list of names and numbers; "Ok" or a double click chooses.

#include <optional>

#include <QDialog>

class QTableWidget;

namespace velmora {

class TCompleteModel;

class TChooseFrameForm : public QDialog {
    Q_OBJECT
public:
    explicit TChooseFrameForm(QWidget* parent = nullptr);
    // Fills the list from the model and preselects `current`.
    void Fill(const TCompleteModel& model, int current);
    // Shows the chooser modally; the chosen frame, or nothing after "Cancel".
    std::optional<int> Choose(const TCompleteModel& model, int current);
    // The frame of the selected row (what "Ok" returns).
    std::optional<int> Selected() const;
    QTableWidget* Grid() const { return grid_; }

private:
    QTableWidget* grid_;
};

} // namespace velmora
