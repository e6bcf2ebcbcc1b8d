/*
 * Shows a folder of local HTML pages beside two ways into them, a contents list and a searchable
 * keyword index. Load reads both lists from text files into topics_ and keywords_ and fills the
 * widgets from them, so it has to run before a page can be chosen. A choice in either list ends in
 * OpenPage, from the contents by row number and from the index by keyword text. Typing in the
 * search field hides index rows and leaves keywords_ alone.
 */
#include "ui/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Splits each line at its first bar, so " Move | edit.html#move " gives "Move" and
// "edit.html#move". Blank lines, lines starting with # and lines with no bar or nothing before it
// are skipped. A file that cannot be opened gives the same empty list as an empty file.
QVector<QPair<QString, QString>> ReadPairs(const QString& file) {
    QVector<QPair<QString, QString>> pairs;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return pairs;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const qsizetype bar = line.indexOf('|');
        if (line.isEmpty() || line.startsWith('#') || bar <= 0)
            continue;
        pairs.push_back({line.left(bar).trimmed(), line.mid(bar + 1).trimmed()});
    }
    return pairs;
}
} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Velmora Help");
    tabs_ = new QTabWidget;
    contents_ = new QListWidget;
    auto* indexPage = new QWidget;
    search_ = new QLineEdit;
    search_->setPlaceholderText("Type a keyword");
    index_ = new QListWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(2, 2, 2, 2);
    indexLayout->addWidget(search_);
    indexLayout->addWidget(index_);
    tabs_->addTab(contents_, "Contents");
    tabs_->addTab(indexPage, "Index");
    browser_ = new QTextBrowser;
    browser_->setOpenExternalLinks(true);
    auto* split = new QSplitter;
    split->addWidget(tabs_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 460});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    resize(680, 480);

    // The row indexes topics_ directly, so the two must keep the same order. It is -1 when the
    // list has no current item.
    connect(contents_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < topics_.size())
            OpenPage(topics_[row].target);
    });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenKeyword(item->text()); });
    connect(index_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OpenKeyword(item->text()); });
    connect(search_, &QLineEdit::textChanged, this, &THelpWindow::FilterIndex);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < index_->count(); ++i)
            if (!index_->item(i)->isHidden()) {
                OpenKeyword(index_->item(i)->text());
                return;
            }
    });
}

bool THelpWindow::Load(const QString& folder) {
    folder_ = folder;
    topics_.clear();
    keywords_.clear();
    contents_->clear();
    index_->clear();
    for (const auto& [title, target] : ReadPairs(QDir(folder).filePath("contents.txt")))
        topics_.push_back({title, target});
    for (const auto& [word, target] : ReadPairs(QDir(folder).filePath("keywords.txt")))
        keywords_.push_back({word, target});
    std::sort(keywords_.begin(), keywords_.end(), [](const Entry& a, const Entry& b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    for (const auto& t : topics_)
        contents_->addItem(t.title);
    for (const auto& k : keywords_)
        index_->addItem(k.title);
    browser_->setSearchPaths({folder});
    if (topics_.isEmpty()) {
        browser_->setHtml("<h2>Help is not installed</h2><p>The help pages were not found in " +
                          folder.toHtmlEscaped() + ".</p>");
        return false;
    }
    return true;
}

void THelpWindow::ShowContents() {
    tabs_->setCurrentIndex(0);
    if (!topics_.isEmpty()) {
        contents_->setCurrentRow(0);
        // Setting row 0 opens the page through currentRowChanged, but a row that is already 0
        // sends no signal. The direct call brings the reader back after following links.
        OpenPage(topics_.front().target);
    }
    show();
    raise();
    activateWindow();
}

void THelpWindow::ShowKeywordSearch() {
    tabs_->setCurrentIndex(1);
    // If the field held text, this sends textChanged, and FilterIndex with an empty text shows
    // every keyword again.
    search_->clear();
    show();
    raise();
    activateWindow();
    search_->setFocus();
}

QStringList THelpWindow::Topics() const {
    QStringList list;
    for (const auto& t : topics_)
        list << t.title;
    return list;
}

QStringList THelpWindow::Keywords() const {
    QStringList list;
    for (const auto& k : keywords_)
        list << k.title;
    return list;
}

QString THelpWindow::CurrentPage() const { return browser_->source().fileName(); }

void THelpWindow::OpenKeyword(const QString& keyword) {
    for (const auto& k : keywords_)
        if (k.title.compare(keyword, Qt::CaseInsensitive) == 0) {
            OpenPage(k.target);
            return;
        }
}

void THelpWindow::OpenPage(const QString& target) {
    const qsizetype hash = target.indexOf('#');
    const QString file = hash < 0 ? target : target.left(hash);
    // The anchor is split off first because fromLocalFile takes a # as part of the file name. For
    // "edit.html#move" the file is edit.html and the fragment is move.
    QUrl url = QUrl::fromLocalFile(QDir(folder_).filePath(file));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    browser_->setSource(url);
}

// Up to two characters match only the start of a keyword; from three on they match anywhere in it.
// So "ve" finds "vertex" but not "move", while "ove" finds "move".
void THelpWindow::FilterIndex(const QString& text) {
    bool first = true;
    for (int i = 0; i < index_->count(); ++i) {
        auto* item = index_->item(i);
        const bool match = item->text().startsWith(text, Qt::CaseInsensitive) ||
                           (text.size() > 2 && item->text().contains(text, Qt::CaseInsensitive));
        item->setHidden(!match);
        if (match && first) {
            index_->setCurrentItem(item);
            first = false;
        }
    }
}

} // namespace velmora
