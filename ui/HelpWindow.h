#pragma once
// The help viewer: our own HTML pages with a contents list and a keyword index.
// The pages live in a "help" folder (config folder first, then beside the executable):
// contents.txt lists "Title|page.html" lines, keywords.txt "keyword|page.html#anchor" lines.

#include <QStringList>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace velmora {

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Reads the pages from `folder`; false when it holds no contents page.
    bool Load(const QString& folder);
    void ShowContents();
    void ShowKeywordSearch();

    QStringList Topics() const;
    QStringList Keywords() const;
    QString CurrentPage() const;
    void OpenKeyword(const QString& keyword);

private:
    void OpenPage(const QString& target);
    void FilterIndex(const QString& text);

    struct Entry {
        QString title;
        QString target;
    };
    QString folder_;
    QVector<Entry> topics_;
    QVector<Entry> keywords_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* search_;
    QListWidget* index_;
    QTextBrowser* browser_;
};

} // namespace velmora
