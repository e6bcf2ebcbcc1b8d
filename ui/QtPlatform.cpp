/*
 * Carries out the program's platform requests with Qt: message boxes, file dialogs, progress, the
 * wait cursor, a clock, stored settings and folders. Text is converted between std::string and
 * QString at this border, so callers need no Qt types. Both file choosers share SetUpDialog, which
 * turns the filter text into Qt's form through ConvertFilter, and reading and writing a setting
 * both go through StoredKey so that they meet at the same entry.
 */
#include "ui/QtPlatform.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "platform/ConfigFolder.h"

namespace velmora {

namespace {

std::filesystem::path ToPath(const QString& s) { return std::filesystem::path(s.toStdString()); }

// One filter pattern in both letter cases, without duplicates ("*" stays "*").
void AddPatternCases(QStringList& out, const QString& pattern) {
    QString p = pattern.trimmed();
    // A pattern written as a description ("All Files (*.*)") means the one in its parentheses.
    const auto open = p.lastIndexOf('('), close = p.lastIndexOf(')');
    // Searching from the end picks the last pair of parentheses, so earlier ones in a description
    // do no harm.
    if (open >= 0 && close > open)
        p = p.mid(open + 1, close - open - 1).trimmed();
    if (p.isEmpty())
        return;
    // "*.mdl" yields "*.mdl" and "*.MDL", while a mixed "*.Mdl" yields all three spellings. This
    // matters where file names are matched by case.
    for (const QString& v : {p, p.toUpper(), p.toLower()})
        if (!out.contains(v))
            out << v;
}

// Lives as long as the caller keeps the returned object; destroying it takes the dialog away.
class QtProgress : public ProgressDisplay {
public:
    QtProgress(QWidget* parent, const QString& caption, const QString& label)
        : dialog_(label, QString(), 0, 100, parent), base_(label) {
        dialog_.setWindowTitle(caption);
        dialog_.setCancelButton(nullptr);
        // By default Qt holds a progress dialog back for a while; zero lets it appear at once.
        dialog_.setMinimumDuration(0);
        // Without these two the dialog would hide and reset itself on reaching the maximum, though
        // the caller may still set another range or label.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setValue(0);
        dialog_.show();
        // The caller's work blocks the event loop, so the dialog is painted only by pumping events
        // here. User input is left out, so that no click or key starts another command in the
        // middle of the work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The label given at the start stays in front ("Current Frame: stand01").
    void SetLabel(const std::string& label) override {
        dialog_.setLabelText(base_.isEmpty() ? Q(label) : base_ + " " + Q(label));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so an empty job gets
    // a maximum of 1.
    void SetRange(int maximum) override { dialog_.setMaximum(maximum > 0 ? maximum : 1); }
    void SetPosition(int position) override {
        dialog_.setValue(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressDialog dialog_;
    QString base_;
};

} // namespace

// Takes description and pattern pairs separated by bars: "Models|*.mdl|All|*.*" becomes "Models
// (*.mdl *.MDL);;All (*.*)". Several patterns in one pair are separated by semicolons.
QString ConvertFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            AddPatternCases(patterns, p);
        entries << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
    }
    // A text without a bar is passed on as its own entry; a leftover part after complete pairs is
    // dropped.
    if (parts.size() % 2 == 1 && !parts.back().trimmed().isEmpty() && parts.size() == 1)
        entries << parts.back().trimmed();
    return entries.join(";;");
}

// Milliseconds() counts from this moment, so its values serve for measuring intervals, not as a
// time of day.
QtPlatform::QtPlatform() { clock_.start(); }

void QtPlatform::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Q(title), Q(text), QMessageBox::Ok, parent_);
    // The icon depends on this exact title; other titles, including "error" in lower case, show
    // none.
    if (title == "Error")
        box.setIcon(QMessageBox::Critical);
    box.exec();
}

Answer QtPlatform::AskYesNo(const std::string& title, const std::string& text) {
    const auto r = QMessageBox::question(parent_, Q(title), Q(text),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer QtPlatform::AskYesNoCancel(const std::string& title, const std::string& text) {
    const auto r = QMessageBox::question(parent_, Q(title), Q(text),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return Answer::Yes;
    if (r == QMessageBox::No)
        return Answer::No;
    // Closing the box without choosing a button also ends here.
    return Answer::Cancel;
}

static void SetUpDialog(QFileDialog& dialog, const FileChooser& chooser) {
    dialog.setWindowTitle(Q(chooser.title));
    // The list shows each description as written; the patterns Qt needs stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(ConvertFilter(chooser.filter));
    if (!chooser.defaultExt.empty())
        dialog.setDefaultSuffix(Q(chooser.defaultExt));
    // A folder that no longer exists is passed over, and the dialog starts where Qt would by
    // default.
    if (!chooser.initialFolder.empty() && QDir(Q(chooser.initialFolder)).exists())
        dialog.setDirectory(Q(chooser.initialFolder));
    if (!chooser.fileName.empty()) {
        const std::filesystem::path p(chooser.fileName);
        // The file name's own folder counts only when the caller gave no initial folder.
        if (p.has_parent_path() && chooser.initialFolder.empty())
            dialog.setDirectory(Q(p.parent_path().string()));
        dialog.selectFile(Q(p.filename().string()));
    }
}

std::vector<std::string> QtPlatform::ChooseOpenFiles(const FileChooser& chooser) {
    QFileDialog dialog(parent_);
    SetUpDialog(dialog, chooser);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Multiple selection takes precedence over mustExist, because ExistingFiles accepts existing
    // files only.
    if (chooser.multiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(chooser.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    std::vector<std::string> result;
    if (dialog.exec() != QDialog::Accepted)
        return result;
    // Qt reports paths with forward slashes; callers get the platform's separators. A cancelled
    // dialog gives an empty list.
    for (const QString& f : dialog.selectedFiles())
        result.push_back(QDir::toNativeSeparators(f).toStdString());
    return result;
}

std::optional<std::string> QtPlatform::ChooseSaveFile(const FileChooser& chooser) {
    QFileDialog dialog(parent_);
    SetUpDialog(dialog, chooser);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so only the opposite wish needs an option.
    if (!chooser.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
}

std::unique_ptr<ProgressDisplay> QtPlatform::ShowProgress(const std::string& caption,
                                                          const std::string& label) {
    return std::make_unique<QtProgress>(parent_, Q(caption), Q(label));
}

// Qt stacks override cursors, so each true call needs its own false call before the normal cursor
// returns. A false call with nothing on the stack does nothing.
void QtPlatform::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

int64_t QtPlatform::Milliseconds() { return clock_.elapsed(); }

// Stored names compare ignoring case: find the key as it was first written.
static QString StoredKey(QSettings& settings, const std::string& name) {
    const QString wanted = Q(name);
    // A linear search: asking for "gridsize" finds an entry stored as "GridSize". With no match
    // the name is returned as given, so a first write fixes the spelling.
    for (const QString& k : settings.allKeys())
        if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    return wanted;
}

std::optional<std::string> QtPlatform::ReadString(const std::string& name) {
    QSettings settings("Velmora", "Velmora");
    const QString key = StoredKey(settings, name);
    // A missing entry gives no value, which callers can tell apart from a stored empty string.
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key).toString().toStdString();
}

void QtPlatform::WriteString(const std::string& name, const std::string& value) {
    QSettings settings("Velmora", "Velmora");
    settings.setValue(StoredKey(settings, name), Q(value));
}

std::filesystem::path QtPlatform::ProgramFolder() {
    // A folder set explicitly takes precedence over the one that holds the executable.
    if (!programFolder_.empty())
        return programFolder_;
    return ToPath(QCoreApplication::applicationDirPath());
}

// The same folder velmora-cli reads (Qt's application configuration location, computed
// without Qt so the tool can share it).
std::filesystem::path QtPlatform::ConfigFolder() {
    const std::filesystem::path dir = UserConfigFolder();
    if (dir.empty())
        return {};
    // The error code overload does not throw, and the result is ignored: the path is returned even
    // if the folder could not be created, so a caller meets the failure when it opens a file
    // there.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace velmora
