/*
 * Lets the user pick one frame of a model from a modal list. Choose fills the grid, runs the
 * dialog and reads the selection back. The row number doubles as the frame number: Fill adds the
 * frames in order and the grid is not sortable, so turning sorting on would break Selected.
 */
#include "ui/ChooseFrameForm.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/Model.h"

namespace velmora {

TChooseFrameForm::TChooseFrameForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Choose a Frame");
    // 205 pixels wide, or wider where the title bar's font would cut the title (its text plus
    // room for the close button and the frame).
    const int titleRoom = fontMetrics().horizontalAdvance(windowTitle()) + 96;
    // A title 120 pixels wide needs 216 and gets it; one of 100 needs 196 and gets 205.
    const int width = std::max(205, titleRoom);
    setMinimumSize(width, 155);
    // Equal minimum and maximum fix the width, leaving only the height to be resized.
    setMaximumWidth(width);
    grid_ = new QTableWidget(0, 2);
    grid_->setHorizontalHeaderLabels({"Name", "No."});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first click of the pair has already selected the row, so Selected finds it after accept.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    // Room for twenty rows at the first showing; the height stays the user's to change.
    const int rows = 20 * grid_->verticalHeader()->defaultSectionSize();
    // The frame counts twice, for the top and bottom edges; the 8 added in the resize is the two
    // layout margins of 4.
    const int gridHeight =
        grid_->horizontalHeader()->sizeHint().height() + rows + 2 * grid_->frameWidth();
    resize(width, gridHeight + buttons->sizeHint().height() + layout->spacing() + 8);
}

void TChooseFrameForm::Fill(const TCompleteModel& model, int current) {
    // Lists no more frames than are both declared and stored: 10 declared with 8 stored gives 8
    // rows, and a negative count gives none.
    const int n = std::max(0, std::min(model.num_frames, int(model.frames.size())));
    grid_->setRowCount(n);
    for (int f = 0; f < n; ++f) {
        grid_->setItem(
            f, 0, new QTableWidgetItem(QString::fromStdString(std::string(model.FrameName(f)))));
        grid_->setItem(f, 1, new QTableWidgetItem(QString::number(f)));
    }
    if (n > 0) {
        // A frame outside the list falls on the nearest row, so 12 in a list of 10 selects row 9.
        const int row = std::clamp(current, 0, n - 1);
        grid_->selectRow(row);
        grid_->scrollToItem(grid_->item(row, 0));
    }
}

std::optional<int> TChooseFrameForm::Selected() const {
    // Can be empty even after "Ok", for instance when the model has no frames.
    const auto rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.front().row();
}

std::optional<int> TChooseFrameForm::Choose(const TCompleteModel& model, int current) {
    Fill(model, current);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Selected();
}

} // namespace velmora
