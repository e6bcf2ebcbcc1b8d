#pragma once
// Everything the logic needs from the user and the system: messages, questions, file
// choosers, a progress display, the clock, the per-user string store and the program's folders.
// ui/ implements it with Qt; ScriptedPlatform answers from a script in tests.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileChooser.h"
#include "platform/Progress.h"

namespace velmora {

enum class Answer { Yes, No, Cancel };

class Platform {
public:
    virtual ~Platform() = default;

    // A modal box with one OK button.
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
    virtual Answer AskYesNo(const std::string& title, const std::string& text) = 0;
    virtual Answer AskYesNoCancel(const std::string& title, const std::string& text) = 0;

    // Empty result: the user cancelled.
    virtual std::vector<std::string> ChooseOpenFiles(const FileChooser& chooser) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChooser& chooser) = 0;

    virtual std::unique_ptr<ProgressDisplay> ShowProgress(const std::string& caption,
                                                          const std::string& label) = 0;
    // The wait cursor while a long command runs.
    virtual void SetBusy(bool busy) = 0;

    virtual int64_t Milliseconds() = 0;

    // Per-user string store ("registry"): names compare ignoring case.
    virtual std::optional<std::string> ReadString(const std::string& name) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;

    // Where the executable and its read-only files live.
    virtual std::filesystem::path ProgramFolder() = 0;
    // Where per-user files the program writes live; searched first when reading.
    virtual std::filesystem::path ConfigFolder() = 0;

    std::optional<std::string> ChooseOpenFile(const FileChooser& chooser) {
        auto files = ChooseOpenFiles(chooser);
        if (files.empty())
            return std::nullopt;
        return files.front();
    }
    void ShowError(const std::string& text) { ShowMessage("Error", text); }
};

// Finds a read-only program file: the configuration folder first, then the installed data
// folder (share/velmora beside bin/), then beside the executable (a build folder). A file found
// nowhere is named where it would be installed.
std::filesystem::path FindProgramFile(Platform& platform, const std::string& name);

// The installed data folder of a program in `programFolder`: share/velmora beside bin/.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& programFolder);

} // namespace velmora
