/*
 * Answers dialogs from queues instead of a user, so code that asks questions can run unattended.
 * Each dialog call first appends an Event, then takes the front entry of its queue. Both kinds of
 * yes/no question share `answers`, so replies must be queued in the order the questions come. An
 * empty queue raises `unanswered` and gives the refusing or cancelling reply.
 */
#include "platform/ScriptedPlatform.h"

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {
std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Writes into the platform's own list by reference, so it must not outlive the platform; labels of
// several displays end up in one list.
class ScriptedProgress : public ProgressDisplay {
public:
    explicit ScriptedProgress(std::vector<std::string>& labels) : labels_(labels) {}
    void SetLabel(const std::string& label) override { labels_.push_back(label); }
    void SetRange(int) override {}
    void SetPosition(int) override {}

private:
    std::vector<std::string>& labels_;
};
} // namespace

void ScriptedPlatform::ShowMessage(const std::string& title, const std::string& text) {
    events.push_back({Kind::Message, title, text, {}});
}

Answer ScriptedPlatform::AskYesNo(const std::string& title, const std::string& text) {
    events.push_back({Kind::YesNo, title, text, {}});
    if (answers.empty()) {
        ++unanswered;
        return Answer::No;
    }
    Answer a = answers.front();
    answers.pop_front();
    // This question offers no cancel, so a queued Cancel is used up and read as No.
    return a == Answer::Cancel ? Answer::No : a;
}

Answer ScriptedPlatform::AskYesNoCancel(const std::string& title, const std::string& text) {
    events.push_back({Kind::YesNoCancel, title, text, {}});
    if (answers.empty()) {
        ++unanswered;
        return Answer::Cancel;
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::vector<std::string> ScriptedPlatform::ChooseOpenFiles(const FileChooser& chooser) {
    events.push_back({Kind::OpenFile, chooser.title, chooser.filter, chooser});
    // A queued empty list also returns no files, but only an empty queue counts as unanswered.
    if (openAnswers.empty()) {
        ++unanswered;
        return {};
    }
    auto a = openAnswers.front();
    openAnswers.pop_front();
    return a;
}

std::optional<std::string> ScriptedPlatform::ChooseSaveFile(const FileChooser& chooser) {
    events.push_back({Kind::SaveFile, chooser.title, chooser.filter, chooser});
    // A queued nullopt cancels without raising `unanswered`, unlike an empty queue.
    if (saveAnswers.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

std::unique_ptr<ProgressDisplay> ScriptedPlatform::ShowProgress(const std::string& caption,
                                                                const std::string& label) {
    // The first label is kept in the event's text; only later SetLabel calls reach progressLabels.
    events.push_back({Kind::Progress, caption, label, {}});
    return std::make_unique<ScriptedProgress>(progressLabels);
}

std::optional<std::string> ScriptedPlatform::ReadString(const std::string& name) {
    // Lookups ignore case by lowering the name, so "LastDir" finds "lastdir". A test that fills
    // `registry` directly must use lower-case keys, or they are not found.
    auto it = registry.find(Lower(name));
    if (it == registry.end())
        return std::nullopt;
    return it->second;
}

void ScriptedPlatform::WriteString(const std::string& name, const std::string& value) {
    registry[Lower(name)] = value;
}

std::vector<std::string> ScriptedPlatform::Messages() const {
    std::vector<std::string> texts;
    for (const auto& e : events)
        if (e.kind == Kind::Message)
            texts.push_back(e.text);
    return texts;
}

std::size_t ScriptedPlatform::Count(Kind kind) const {
    return std::size_t(std::count_if(events.begin(), events.end(),
                                     [kind](const Event& e) { return e.kind == kind; }));
}

} // namespace velmora
