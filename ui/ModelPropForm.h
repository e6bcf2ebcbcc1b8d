#pragma once
// "Model Propertires": a modeless window listing the document's header figures.

#include <QPlainTextEdit>
#include <QWidget>

namespace velmora {

class TModelPropForm : public QWidget {
    Q_OBJECT
public:
    explicit TModelPropForm(QWidget* parent = nullptr);
    // Clears the memo and shows these lines.
    void SetLines(const QStringList& lines);
    QPlainTextEdit* ModelMemo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

} // namespace velmora
