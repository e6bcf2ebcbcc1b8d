/*
 * Implements the platform without a user: messages become lines on standard error, questions and
 * file choosers return fixed answers, and progress goes nowhere. Settings are kept in a map inside
 * the object, so they last only as long as it does and each new ConsolePlatform starts without
 * any. The folders come from the shared platform functions.
 */
#include "cli/ConsolePlatform.h"

#include "platform/ConfigFolder.h"
#include "platform/SystemFiles.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>

namespace velmora::cli {

namespace {
// Returned instead of a null pointer, so callers can report progress without testing for a
// display.
class SilentProgress : public ProgressDisplay {
public:
    void SetLabel(const std::string&) override {}
    void SetRange(int) override {}
    void SetPosition(int) override {}
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for bytes above 0x7F.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
} // namespace

void ConsolePlatform::ShowMessage(const std::string& title, const std::string& text) {
    std::cerr << (title.empty() ? "" : title + ": ") << text << '\n';
}

Answer ConsolePlatform::AskYesNo(const std::string&, const std::string&) { return Answer::No; }

Answer ConsolePlatform::AskYesNoCancel(const std::string&, const std::string&) {
    return Answer::Cancel;
}

std::vector<std::string> ConsolePlatform::ChooseOpenFiles(const FileChooser&) { return {}; }

std::optional<std::string> ConsolePlatform::ChooseSaveFile(const FileChooser&) {
    return std::nullopt;
}

std::unique_ptr<ProgressDisplay> ConsolePlatform::ShowProgress(const std::string&,
                                                               const std::string&) {
    return std::make_unique<SilentProgress>();
}

// The steady clock starts at an arbitrary point, so only differences between two calls mean
// anything; changes to the system time do not disturb them.
int64_t ConsolePlatform::Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A setting never written gives nullopt, which callers can tell from one stored as an empty
// string. Both methods lower the name, so "Palette" and "PALETTE" are one entry.
std::optional<std::string> ConsolePlatform::ReadString(const std::string& name) {
    auto it = store_.find(Lower(name));
    if (it == store_.end())
        return std::nullopt;
    return it->second;
}

void ConsolePlatform::WriteString(const std::string& name, const std::string& value) {
    store_[Lower(name)] = value;
}

std::filesystem::path ConsolePlatform::ProgramFolder() {
    const std::filesystem::path folder = ExecutableFolder();
    std::error_code ec;
    // The overload with an error code returns an empty path on failure instead of throwing.
    return folder.empty() ? std::filesystem::current_path(ec) : folder;
}

// The editor's own folder, so that the tool finds the palette, lighting table and key
// bindings the editor and the user put there.
std::filesystem::path ConsolePlatform::ConfigFolder() { return UserConfigFolder(); }

} // namespace velmora::cli
