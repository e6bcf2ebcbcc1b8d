#pragma once
// "Check for Game": a modeless window listing what a game will refuse, crash on or draw
// wrongly, most severe first. A double-click on a finding asks the main window to select what
// it concerns and show its frame.

#include <functional>
#include <vector>

#include <QWidget>

#include "checks/GameCheck.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidget;

namespace velmora {

class TCheckForm : public QWidget {
    Q_OBJECT
public:
    explicit TCheckForm(QWidget* parent = nullptr);

    // Checks the model (for the game chosen in the window; `defaultGame` when the window is
    // shown for a new document) and lists the findings.
    void Check(const TCompleteModel& model, const std::filesystem::path& file,
               const std::string& basePath);
    void SetGame(Game game);

    // Called with the finding double-clicked.
    std::function<void(const Finding&)> onShowFinding;

    QTreeWidget* List() const { return list_; }
    const CheckReport& Report() const { return report_; }

signals:
    void recheckRequested();

private:
    void Fill();

    QComboBox* game_;
    QCheckBox* player_;
    QLabel* summary_;
    QTreeWidget* list_;
    CheckReport report_;
};

} // namespace velmora
