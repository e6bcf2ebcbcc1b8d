/*
 * A single text box fills the window; new lines go in at its end and come back split at the line
 * breaks.
 */
#include "ui/MemoForm.h"

#include <QVBoxLayout>

namespace velmora {

TMemoForm::TMemoForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("MemoForm");
    memo_ = new QPlainTextEdit(this);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    resize(420, 260);
}

void TMemoForm::AppendLine(const QString& line) { memo_->appendPlainText(line); }

QStringList TMemoForm::Lines() const {
    const QString text = memo_->toPlainText();
    // Splitting an empty text would give a list of one empty string.
    if (text.isEmpty())
        return {};
    return text.split('\n');
}

} // namespace velmora
