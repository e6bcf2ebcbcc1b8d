/*
 * Lets the user pick a replacement colour, a blend and an opacity, and hands them to the caller
 * through onReplace. The colour panel acts as a button: an event filter on it opens the palette
 * list, a click there reaches ChooseColour, and that stores the index, closes the list and
 * repaints the panel. Nothing is replaced here; Choices only collects the current state when
 * OkButClick asks for it. The dialog object can be shown repeatedly, keeping colour and opacity
 * but starting with the "Color" blend each time.
 */
#include "ui/ReplaceColorsForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "render/Palette.h"

namespace velmora {

namespace {
constexpr int ListColumns = 5;
constexpr int ItemHeight = 16;
constexpr int ItemWidth = 40;

// A palette entry is three consecutive bytes, red, green and blue, so index 10 reads bytes 30 to
// 32. The clamp keeps an index outside 0..255 from reading past the table.
QColor GlobalColour(int i) {
    const Palette& p = GlobalPalette();
    const std::size_t k = std::size_t(std::clamp(i, 0, 255)) * 3;
    return QColor(p[k], p[k + 1], p[k + 2]);
}
} // namespace

// The 256 colours of the global palette in five columns, each drawn inset by 2 pixels.
class TPaletteList : public QWidget {
public:
    explicit TPaletteList(QWidget* parent) : QWidget(parent) {
        // The row count is rounded up: (256 + 4) / 5 gives 52 rows, so the widget is 200 by 832
        // pixels.
        setFixedSize(ListColumns * ItemWidth, (256 + ListColumns - 1) / ListColumns * ItemHeight);
    }
    std::function<void(int)> onChoose;
    int selected = -1;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        for (int i = 0; i < 256; ++i) {
            const QRect r(i % ListColumns * ItemWidth, i / ListColumns * ItemHeight, ItemWidth,
                          ItemHeight);
            // The highlight fills the whole cell first; the inset colour then covers its middle
            // and leaves a 2-pixel frame.
            if (i == selected)
                p.fillRect(r, palette().highlight());
            p.fillRect(r.adjusted(2, 2, -2, -2), GlobalColour(i));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        // Reverses the cell layout of paintEvent: a press at (85, 40) is row 2, column 2, so index
        // 12.
        const int i = at.y() / ItemHeight * ListColumns + at.x() / ItemWidth;
        // Without the width test, an x beyond the fifth column would count as a cell of the next
        // row. The last row holds only index 255, so i < 256 rejects its four empty cells.
        if (at.x() >= 0 && at.y() >= 0 && at.x() < width() && i >= 0 && i < 256 && onChoose)
            onChoose(i);
    }
};

TReplaceColorsForm::TReplaceColorsForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Replace Color Range");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Replacement Color and Operation", this);
    auto* g = new QVBoxLayout(group);
    g->addWidget(new QLabel("Replace the Color Range of Foreground to Background to:", group));
    panel_ = new QLabel(group);
    panel_->setObjectName("ColorPanel");
    panel_->setFixedSize(60, 24);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    panel_->setCursor(Qt::PointingHandCursor);
    panel_->setToolTip("Click to choose the replacement colour");
    // A QLabel has no clicked signal, so presses on the panel are caught in eventFilter.
    panel_->installEventFilter(this);
    g->addWidget(panel_);
    listArea_ = new QScrollArea(group);
    listArea_->setObjectName("ColorListBox");
    list_ = new TPaletteList(listArea_);
    listArea_->setWidget(list_);
    listArea_->setFixedSize(list_->width() + 24, 160);
    listArea_->hide();
    list_->onChoose = [this](int i) { ChooseColour(i); };
    g->addWidget(listArea_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Perform what operation:", group));
    effect_ = new QComboBox(group);
    effect_->setObjectName("DrawEffectCombo");
    effect_->addItems({"Normal", "Color"});
    row->addWidget(effect_);
    g->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel("Opacity", group));
    opacity_ = new QSpinBox(group);
    opacity_->setRange(0, 100);
    opacity_->setValue(100);
    row2->addWidget(opacity_);
    row2->addStretch(1);
    g->addLayout(row2);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton("Ok", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OkButClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    RefreshPanel();
}

void TReplaceColorsForm::showEvent(QShowEvent* event) {
    effect_->setCurrentIndex(1); // "Color" at every showing
    RefreshPanel();
    QDialog::showEvent(event);
}

bool TReplaceColorsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::MouseButtonPress) {
        listArea_->show();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keeps selected_ and the list's own marker in step. The size is adjusted last, once the list is
// hidden, so that the dialog can give back the room the list took.
void TReplaceColorsForm::ChooseColour(int index) {
    selected_ = std::clamp(index, 0, 255);
    list_->selected = selected_;
    list_->update();
    listArea_->hide();
    RefreshPanel();
    adjustSize();
}

void TReplaceColorsForm::RefreshPanel() {
    QPalette pal = panel_->palette();
    // Until a colour is chosen, selected_ is -1 and the panel shows entry 255.
    pal.setColor(QPalette::Window, GlobalColour(selected_ < 0 ? 255 : selected_));
    panel_->setPalette(pal);
}

ColourReplacement TReplaceColorsForm::Choices() const {
    ColourReplacement c;
    c.replacement = selected_;
    c.effect = effect_->currentIndex() == 1 ? PaintEffect::Color : PaintEffect::Normal;
    c.opacity = opacity_->value();
    return c;
}

QWidget* TReplaceColorsForm::ColorListBox() const { return listArea_; }

// The callback runs while the dialog is still open; without one, "Ok" just closes it.
void TReplaceColorsForm::OkButClick() {
    if (onReplace)
        onReplace(Choices());
    accept();
}

} // namespace velmora
