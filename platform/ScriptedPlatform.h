#pragma once
// A Platform for tests: answers come from queues, everything asked is recorded.

#include <deque>
#include <map>

#include "platform/Platform.h"

namespace velmora {

class ScriptedPlatform : public Platform {
public:
    enum class Kind { Message, YesNo, YesNoCancel, OpenFile, SaveFile, Progress };
    struct Event {
        Kind kind;
        std::string title;
        std::string text; // message text, or the chooser's filter
        FileChooser chooser;
    };

    std::deque<Answer> answers;
    std::deque<std::vector<std::string>> openAnswers; // an empty entry cancels
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<Event> events;
    int unanswered = 0; // questions or choosers asked with nothing queued
    std::vector<std::string> progressLabels;
    int64_t clock = 0;
    std::map<std::string, std::string> registry;
    std::filesystem::path programFolder;
    std::filesystem::path configFolder;
    int busyDepth = 0;

    void ShowMessage(const std::string& title, const std::string& text) override;
    Answer AskYesNo(const std::string& title, const std::string& text) override;
    Answer AskYesNoCancel(const std::string& title, const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileChooser& chooser) override;
    std::optional<std::string> ChooseSaveFile(const FileChooser& chooser) override;
    std::unique_ptr<ProgressDisplay> ShowProgress(const std::string& caption,
                                                  const std::string& label) override;
    void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    int64_t Milliseconds() override { return clock; }
    std::optional<std::string> ReadString(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;
    std::filesystem::path ProgramFolder() override { return programFolder; }
    std::filesystem::path ConfigFolder() override { return configFolder; }

    // The texts of every message box shown, in order.
    std::vector<std::string> Messages() const;
    std::size_t Count(Kind kind) const;
};

} // namespace velmora
