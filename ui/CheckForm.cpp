/*
 * Runs the game check on a model and lists its findings in a modeless window. Check reads the game
 * and the player tick from the widgets, keeps the result in report_ and has Fill rebuild the list
 * from it. The form does not keep the model, so its controls only emit recheckRequested, and
 * whoever listens has to call Check again. Rows refer to findings by their index in report_, so
 * report and list must change together.
 */
#include "ui/CheckForm.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Six significant digits, so 1234567 shows as 1.23457e+06; an infinite or NaN value shows as a
// dash.
QString Figure(double v) { return std::isfinite(v) ? QString::number(v, 'g', 6) : QString("-"); }

} // namespace

TCheckForm::TCheckForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Check for Game");
    game_ = new QComboBox(this);
    // The enum value travels as item data, so Check and SetGame do not depend on the order of the
    // entries.
    game_->addItem("Quake (software)", int(Game::Quake));
    game_->addItem("GLQuake", int(Game::GLQuake));
    game_->addItem("Quake 2", int(Game::Quake2));
    player_ = new QCheckBox("Player model", this);
    auto* again = new QPushButton("Check Again", this);
    summary_ = new QLabel(this);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(4);
    list_->setHeaderLabels({"Severity", "Finding", "Figure", "Limit"});
    list_->setRootIsDecorated(false);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Game:", this));
    top->addWidget(game_);
    top->addWidget(player_);
    top->addStretch();
    top->addWidget(again);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    resize(640, 320);

    connect(again, &QPushButton::clicked, this, &TCheckForm::recheckRequested);
    // activated fires only when the user picks an entry, so SetGame does not ask for a recheck by
    // itself.
    connect(game_, &QComboBox::activated, this, &TCheckForm::recheckRequested);
    connect(player_, &QCheckBox::toggled, this, &TCheckForm::recheckRequested);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // The row's index is tested against the current report, and the callback may be unset.
        const int index = item->data(0, Qt::UserRole).toInt();
        if (onShowFinding && index >= 0 && std::size_t(index) < report_.findings.size())
            onShowFinding(report_.findings[std::size_t(index)]);
    });
}

// A game that is not among the entries gives index -1, which leaves nothing selected.
void TCheckForm::SetGame(Game game) { game_->setCurrentIndex(game_->findData(int(game))); }

void TCheckForm::Check(const TCompleteModel& model, const std::filesystem::path& file,
                       const std::string& basePath) {
    CheckOptions options;
    options.game = Game(game_->currentData().toInt());
    options.player = player_->isChecked();
    options.modelFile = file;
    options.basePath = basePath;
    // Must be stored before Fill, which reads nothing but report_.
    report_ = CheckModel(model, options);
    Fill();
}

void TCheckForm::Fill() {
    list_->clear();
    summary_->setText(QString("%1 finding(s) for %2%3")
                          .arg(report_.findings.size())
                          .arg(QString::fromUtf8(GameName(report_.game).data(),
                                                 qsizetype(GameName(report_.game).size())))
                          .arg(report_.player ? " (player model)" : ""));
    for (std::size_t i = 0; i < report_.findings.size(); ++i) {
        const Finding& f = report_.findings[i];
        const std::string_view severity = SeverityName(f.severity);
        auto* item = new QTreeWidgetItem(
            {QString::fromUtf8(severity.data(), qsizetype(severity.size())),
             QString::fromStdString(f.text), Figure(f.figure), Figure(f.limit)});
        // Kept on column 0, where the double-click handler looks it up whichever column was hit.
        item->setData(0, Qt::UserRole, int(i));
        list_->addTopLevelItem(item);
    }
    list_->resizeColumnToContents(0);
}

} // namespace velmora
