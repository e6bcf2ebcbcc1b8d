#pragma once
// The platform layer on Qt: message boxes, file dialogs, a progress window, the wait cursor,
// the clock and the per-user store.

#include <QElapsedTimer>
#include <QString>

#include "platform/Platform.h"

class QWidget;

namespace velmora {

// "Desc (*.A, *.B)|*.A;*.B|Other|*.C" -> "Desc (*.A, *.B) (*.A *.a *.B *.b);;Other (*.C *.c)".
// Patterns are offered in both letter cases: file systems here are case-sensitive and
// model files come with upper- and lower-case extensions alike.
QString ConvertFilter(const std::string& filter);

class QtPlatform : public Platform {
public:
    QtPlatform();

    // Dialogs are shown over this window (may be null).
    void SetParentWindow(QWidget* parent) { parent_ = parent; }
    // Overrides the folder of the executable (tests).
    void SetProgramFolder(std::filesystem::path folder) { programFolder_ = std::move(folder); }

    void ShowMessage(const std::string& title, const std::string& text) override;
    Answer AskYesNo(const std::string& title, const std::string& text) override;
    Answer AskYesNoCancel(const std::string& title, const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileChooser& chooser) override;
    std::optional<std::string> ChooseSaveFile(const FileChooser& chooser) override;
    std::unique_ptr<ProgressDisplay> ShowProgress(const std::string& caption,
                                                  const std::string& label) override;
    void SetBusy(bool busy) override;
    int64_t Milliseconds() override;
    std::optional<std::string> ReadString(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;
    std::filesystem::path ProgramFolder() override;
    std::filesystem::path ConfigFolder() override;

private:
    QWidget* parent_ = nullptr;
    QElapsedTimer clock_;
    std::filesystem::path programFolder_;
};

} // namespace velmora
