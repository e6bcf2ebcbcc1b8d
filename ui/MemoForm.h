#pragma once
// "MemoForm": a plain resizable text window other commands append lines to.

#include <QPlainTextEdit>
#include <QWidget>

namespace velmora {

class TMemoForm : public QWidget {
    Q_OBJECT
public:
    explicit TMemoForm(QWidget* parent = nullptr);
    void AppendLine(const QString& line);
    QStringList Lines() const;
    QPlainTextEdit* Memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

} // namespace velmora
