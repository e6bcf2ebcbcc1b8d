#pragma once
// The File menu's document handling over the application state: New, Open, Save, Save As,
// Merge, the recent files, dropped files, the reference model and the model properties.
// Handlers return 1 when something was done. What the windows must do in reply is posted
// through the notifier; messages, questions and file choosers go through the platform.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/DocumentState.h"
#include "formats/ModelFiles.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"

namespace velmora {

class DocumentCommands {
public:
    DocumentCommands(DocumentState& state, Platform& platform, Notifier& notifier);

    int NewClick();
    int OpenClick();
    int SaveClick();
    int SaveAsClick();
    int MergeClick();
    // Item 0..4 of the recent-file list.
    int MRUItemAnyClick(int index);
    // Files dropped from the system shell: the first one is opened.
    int FilesDropped(const std::vector<std::string>& files);
    int ChooseReferenceModelClick();
    int ClearReferenceModelClick();
    // The "Show Reference Model" check item; returns 1 and flips ReferenceShown().
    int ShowReferenceModelClick();
    bool ReferenceShown() const { return state_.referenceModel != nullptr; }

    // Opens a file without dialogs (recent files, dropped files, the command line) or merges
    // it. True when the file was read.
    bool LoadDocument(const std::string& file, bool merge);

    // Asks about unsaved changes. False: the command must end (Cancel, or Yes and the save
    // did not happen).
    bool SavePrompt();

    void AddRecentFile(const std::string& name);
    // Captions of the five recent-file items ("&1  path"); empty for a hidden item.
    std::vector<std::string> RecentCaptions() const;
    // Whether the separator before the recent files is shown.
    bool RecentBreakVisible() const;

    // The lines of the "Model Propertires" window.
    std::vector<std::string> ModelPropertiesLines() const;

    // Context handed to the readers (base folder, default skin palette).
    ModelFileContext& FileContext() { return context_; }

private:
    bool SaveTo(const std::string& file);
    int SaveCommon(bool alwaysAsk);
    // Reads and shows the result's notes and error; the result, for the caller's message.
    FileResult ReadInto(TCompleteModel& dest, const std::string& file);
    void ShowFrame0(TCompleteModel& model);
    void AfterLoad(const std::string& file, bool merge);
    void ShowLoadError(const std::string& file, const FileResult& result);
    void Post(Notification n) { notifier_.Post(n); }

    DocumentState& state_;
    Platform& platform_;
    Notifier& notifier_;
    ModelFileContext context_;
};

} // namespace velmora
