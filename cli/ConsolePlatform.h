#pragma once
// The platform of velmora-cli: messages go to standard error, questions take their safe
// answer (No, Cancel) and file choosers are cancelled, since nobody is there to answer.

#include <map>

#include "platform/Platform.h"

namespace velmora::cli {

class ConsolePlatform : public Platform {
public:
    void ShowMessage(const std::string& title, const std::string& text) override;
    Answer AskYesNo(const std::string& title, const std::string& text) override;
    Answer AskYesNoCancel(const std::string& title, const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileChooser& chooser) override;
    std::optional<std::string> ChooseSaveFile(const FileChooser& chooser) override;
    std::unique_ptr<ProgressDisplay> ShowProgress(const std::string& caption,
                                                  const std::string& label) override;
    void SetBusy(bool) override {}
    int64_t Milliseconds() override;
    std::optional<std::string> ReadString(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;
    std::filesystem::path ProgramFolder() override;
    std::filesystem::path ConfigFolder() override;

private:
    std::map<std::string, std::string> store_;
};

} // namespace velmora::cli
