/*
 * A read-only text box fills the window, and each SetLines call replaces its whole content with
 * one paragraph for every line given.
 */
#include "ui/ModelPropForm.h"

#include <QVBoxLayout>

namespace velmora {

TModelPropForm::TModelPropForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Model Propertires");
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    resize(300, 240);
}

void TModelPropForm::SetLines(const QStringList& lines) {
    memo_->clear();
    for (const QString& l : lines)
        memo_->appendPlainText(l);
}

} // namespace velmora
