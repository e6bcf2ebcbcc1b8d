/*
 * Carries out the document commands on one shared DocumentState: handlers ask through the
 * platform, change the state and post notifications for the windows. Opened, recent and dropped
 * files pass the save prompt, turn the old document into the reference model and go through
 * LoadDocument, which finishes in AfterLoad when the read succeeded. Both save commands meet in
 * SaveCommon, where the document takes a new name only after the file was written. Edits of the
 * current frame sit in the working vertices, so they have to be stored before the document is
 * saved or merged into.
 */
#include "formats/DocumentCommands.h"

#include "formats/KeptQuake.h"

#include <cstdio>

#include "formats/Aqm.h"
#include "formats/EmptyDocument.h"
#include "formats/FileChoosers.h"
#include "formats/FileReport.h"
#include "formats/MergeModel.h"
#include "formats/ModelProperties.h"
#include "model/NumberText.h"

namespace velmora {

namespace {

// Empty for a bare file name without a folder.
std::string FolderOf(const std::string& file) {
    return std::filesystem::path(file).parent_path().string();
}

} // namespace

// Keeps references only, so all three objects must outlive this one.
DocumentCommands::DocumentCommands(DocumentState& state, Platform& platform, Notifier& notifier)
    : state_(state), platform_(platform), notifier_(notifier) {}

// ---- reading --------------------------------------------------------------------------------

FileResult DocumentCommands::ReadInto(TCompleteModel& dest, const std::string& file) {
    // A copy, so basePath follows the state at each call while what was set through FileContext()
    // stays untouched.
    ModelFileContext ctx = context_;
    ctx.basePath = state_.basePath;
    const FileResult result = ReadModelFile(file, dest, ctx);
    // Only the document's skins are shown through the views' palette.
    if (&dest == &state_.document && result.skinPaletteLoaded)
        state_.skinPaletteLoaded = true;
    ShowFileResult(result, platform_);
    return result;
}

void DocumentCommands::ShowLoadError(const std::string& file, const FileResult& result) {
    platform_.ShowError(WithReason("Error Loading file: " + file, result));
}

// Deselects after the pose is set, so the model starts out with no vertex selected.
void DocumentCommands::ShowFrame0(TCompleteModel& model) {
    model.Interpolate(0, -1);
    for (auto& v : model.workVerts)
        v.selected = 0;
}

void DocumentCommands::AfterLoad(const std::string& file, bool merge) {
    TCompleteModel& doc = state_.document;
    // The old index may lie beyond the new frames, so it is reset before anything is posted about
    // them.
    state_.currentFrame = 0;
    if (!merge) {
        // Bones and undo records were made for the model that is gone.
        doc.bones.Clear();
        Post(Notification::DocumentReplaced);
    }
    Post(Notification::FrameCountChanged);
    // The sequence table is rebuilt before AnimationsChanged goes out, so whoever answers finds
    // the new one.
    doc.BuildSequences();
    Post(Notification::AnimationsChanged);
    Post(Notification::RefreshFrameLabels);
    // A merge keeps the document's name and export name, since the merged file is only one part of
    // the result.
    if (!merge)
        state_.exportDefaultName = file;
    ShowFrame0(doc);
    // Normals depend on the pose, so they follow ShowFrame0.
    state_.UpdateNormals();
    Post(Notification::SelectionChanged);
    if (!merge) {
        // After opening guard.md2 the title shows that name, but the next Save asks and proposes
        // guard.AQM.
        state_.fileName = file;
        // A game file is not a project: Save asks where the project goes.
        state_.saveNeedsName = !IsAqmFile(file);
    }
    Post(Notification::RefreshTitle);
    AddRecentFile(file);
    // A merged document differs from every file on disk.
    state_.modified = merge;
    Post(Notification::ReloadSkin);
    Post(Notification::SkinSizeChanged);
    Post(Notification::ModelPropertiesChanged);
}

bool DocumentCommands::LoadDocument(const std::string& name, bool merge) {
    // A name relative to the folder the program started in (the command line) would mean
    // another file once the recent list is used from elsewhere: keep it absolute.
    std::string file = name;
    // If the absolute path cannot be found, ec is set and the name is used as it was given.
    std::error_code ec;
    if (!file.empty() && std::filesystem::path(file).is_relative()) {
        const auto absolute = std::filesystem::absolute(file, ec);
        if (!ec)
            file = absolute.lexically_normal().string();
    }
    platform_.SetBusy(true);
    // Stopped ahead of both branches: the merge stores the working vertices, and a read replaces
    // the frames that playback runs through.
    Post(Notification::StopPlayback);
    bool ok = false;
    if (!merge) {
        const FileResult read = ReadInto(state_.document, file);
        ok = read.ok;
        if (!ok)
            ShowLoadError(file, read);
    } else {
        // Null when the name matches no known format. Nothing is merged then, and the message
        // below is made from a default FileResult.
        const ModelFileFormat* format = FindModelFileFormat(std::filesystem::path(file));
        // Edits of the current frame live in the working vertices until stored.
        state_.document.StoreWorkingVerts(state_.currentFrame);
        std::string error;
        ModelFileContext ctx = context_;
        ctx.basePath = state_.basePath;
        FileResult read;
        if (format) {
            read = MergeModel(state_.document, file, format->mergeKind, ctx, &error);
            ShowFileResult(read, platform_);
            ok = read.ok;
        }
        // MergeModel's own text is preferred; the general message with the result's reason stands
        // in when it left none.
        if (!ok)
            platform_.ShowError(error.empty() ? WithReason("Error Loading file: " + file, read)
                                              : error);
    }
    // After a failure the file name, the current frame, the recent list and the modified mark stay
    // as they were.
    if (ok)
        AfterLoad(file, merge);
    platform_.SetBusy(false);
    return ok;
}

// ---- the save prompt and saving -------------------------------------------------------------

bool DocumentCommands::SavePrompt() {
    if (!state_.modified)
        return true;
    // Yes goes through Save As, so the file chooser opens even for a document that has a name.
    // Closing it without a choice gives 0, which stops the calling command just as Cancel does.
    switch (platform_.AskYesNoCancel("Save Changes", "Do you wish to save your changes?")) {
    case Answer::Cancel:
        return false;
    case Answer::No:
        return true;
    case Answer::Yes:
        // Go on only when the changes really reached a file.
        return SaveAsClick() == 1;
    }
    // Reached only by a value outside the three answers, which then counts as Cancel.
    return false;
}

bool DocumentCommands::SaveTo(const std::string& file) {
    // On failure the modified mark stays set and the recent list is unchanged, so the user is
    // still asked before the changes are dropped.
    const FileResult written = WriteAqm(state_.document, file);
    if (!ShowFileResult(written, platform_)) {
        platform_.ShowError(WithReason("Could not save file: " + file, written));
        return false;
    }
    AddRecentFile(file);
    state_.modified = false;
    // The document now has a project file of its own, so the next plain Save can write without
    // asking.
    state_.saveNeedsName = false;
    return true;
}

int DocumentCommands::SaveCommon(bool alwaysAsk) {
    const bool untitled = state_.fileName == UntitledName;
    std::string target = state_.fileName;
    if (alwaysAsk || untitled || state_.saveNeedsName) {
        // The proposal stays empty for an untitled document. A document read from guard.md2
        // proposes guard.AQM, and a project under Save As proposes its own file name without the
        // folder.
        std::string proposed;
        if (state_.saveNeedsName)
            proposed = std::filesystem::path(state_.fileName).stem().string() + ".AQM";
        else if (!untitled)
            proposed = std::filesystem::path(state_.fileName).filename().string();
        const auto chosen = platform_.ChooseSaveFile(SaveChooser(state_.InitialFolder(), proposed));
        if (!chosen || chosen->empty())
            return 0;
        // Remembered as soon as a file is chosen, even if writing it fails afterwards.
        state_.lastFolder = FolderOf(*chosen);
        target = *chosen;
    }
    // The order matters: playback ends first, then the edited vertices go into their frame, and
    // only then is the document written. Otherwise the file would lack the latest edits.
    Post(Notification::StopPlayback);
    state_.document.StoreWorkingVerts(state_.currentFrame);
    if (!SaveTo(target))
        return 0;
    // The document takes the new name only once a file of that name holds it.
    state_.fileName = target;
    Post(Notification::RefreshTitle);
    Post(Notification::ModelPropertiesChanged);
    return 1;
}

int DocumentCommands::SaveClick() { return SaveCommon(false); }

int DocumentCommands::SaveAsClick() { return SaveCommon(true); }

// ---- New, Open, Merge, recent and dropped files ---------------------------------------------

int DocumentCommands::NewClick() {
    if (!SavePrompt())
        return 0;
    MakeEmptyDocument(state_.document, 320, 200);

    state_.currentFrame = 0;
    state_.fileName = UntitledName;
    // The untitled name alone makes SaveCommon ask. Left set, this flag would make it propose a
    // file name built from UntitledName.
    state_.saveNeedsName = false;
    // Posted only once the model, frame index and name are all in place, so handlers that read the
    // state find the new document.
    Post(Notification::ReloadSkin);
    Post(Notification::DocumentReplaced);
    Post(Notification::FrameCountChanged);
    Post(Notification::AnimationsChanged);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::SkinSizeChanged);
    Post(Notification::RefreshTitle);
    Post(Notification::ModelPropertiesChanged);
    Post(Notification::RepaintViews);
    return 1;
}

int DocumentCommands::OpenClick() {
    if (!SavePrompt())
        return 0;
    const auto chosen = platform_.ChooseOpenFile(OpenModelChooser(state_.InitialFolder()));
    // Without a choice the document and the reference model are left alone; the notifications
    // below go out all the same, and the return value tells the two cases apart.
    if (chosen && !chosen->empty()) {
        const std::string file = *chosen;
        // The model open until now becomes the (hidden) reference model.
        state_.reference.CopyFrom(state_.document);
        state_.reference.skinPalettes = state_.document.skinPalettes;
        // Null means hidden. The copy stays in state_.reference until ShowReferenceModelClick
        // points at it again.
        state_.referenceModel = nullptr;
        LoadDocument(file, false);
        // Set whether or not the load succeeded, as the user did pick this folder.
        state_.lastFolder = FolderOf(file);
    }
    Post(Notification::RefreshTitle);
    Post(Notification::FrameCountChanged);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::ReloadSkin);
    Post(Notification::FitAll);
    Post(Notification::RepaintViews);
    return chosen ? 1 : 0;
}

// Asks nothing about unsaved changes, because a merge adds to the document and does not replace
// it. The result 1 means a file was chosen; LoadDocument has already reported a failed merge.
int DocumentCommands::MergeClick() {
    const auto chosen = platform_.ChooseOpenFile(OpenModelChooser(state_.InitialFolder()));
    if (!chosen || chosen->empty())
        return 0;
    const std::string file = *chosen;
    LoadDocument(file, true);
    state_.lastFolder = FolderOf(file);
    Post(Notification::RefreshTitle);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::FitAll);
    Post(Notification::RepaintViews);
    return 1;
}

int DocumentCommands::MRUItemAnyClick(int index) {
    if (index < 0 || index >= RecentCount || state_.recentFiles[std::size_t(index)].empty())
        return 0;
    // A copy: loading moves the entry to the top of the list.
    const std::string file = state_.recentFiles[std::size_t(index)];
    // Taking the dropped-file path brings along the save prompt and the copy into the reference
    // model.
    return FilesDropped({file});
}

int DocumentCommands::FilesDropped(const std::vector<std::string>& files) {
    // Only the first name counts: if it is empty, nothing is opened even when others follow.
    if (files.empty() || files.front().empty())
        return 0;
    if (!SavePrompt())
        return 0;
    const std::string file = files.front();
    // Has to happen before LoadDocument, which overwrites the document. Unlike Open, this path
    // leaves lastFolder alone.
    state_.reference.CopyFrom(state_.document);
    state_.reference.skinPalettes = state_.document.skinPalettes;
    state_.referenceModel = nullptr;
    LoadDocument(file, false);
    Post(Notification::RefreshTitle);
    Post(Notification::ResetAnimationRange);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::FitAll);
    Post(Notification::RepaintViews);
    return 1;
}

// ---- the reference model --------------------------------------------------------------------

int DocumentCommands::ChooseReferenceModelClick() {
    // Starts in the base folder and does not touch lastFolder, so picking a reference leaves the
    // folder remembered for the document as it is.
    const auto chosen = platform_.ChooseOpenFile(OpenModelChooser(state_.basePath));
    if (!chosen || chosen->empty())
        return 0;
    const std::string file = *chosen;
    TCompleteModel& doc = state_.document;
    // The document goes back to frame 0 below: keep what the working vertices hold, once
    // playback has stopped so that no in-between pose is stored.
    Post(Notification::StopPlayback);
    doc.StoreWorkingVerts(state_.currentFrame);
    const FileResult read = ReadInto(state_.reference, file);
    if (read.ok) {
        // Both models go to frame 0 together, so their poses belong to the same frame number.
        state_.currentFrame = 0;
        ShowFrame0(state_.reference);
        // Not ShowFrame0, which would also clear the selection in the document.
        doc.Interpolate(0, -1);
        state_.UpdateNormals();
    } else {
        ShowLoadError(file, read);
    }
    state_.referenceModel = &state_.reference;
    Post(Notification::ResetAnimationRange);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::FitAll);
    state_.UpdateNormals();
    Post(Notification::RepaintViews);
    return 1;
}

int DocumentCommands::ClearReferenceModelClick() {
    state_.referenceModel = nullptr;
    Post(Notification::RepaintViews);
    return 1;
}

int DocumentCommands::ShowReferenceModelClick() {
    state_.referenceModel = state_.referenceModel ? nullptr : &state_.reference;
    // Only needed when the model is being shown, as its contents may have been replaced by an Open
    // or a drop while it was hidden.
    if (state_.referenceModel)
        state_.reference.UpdateNormals();
    Post(Notification::RepaintViews);
    return 1;
}

// ---- recent files and properties ------------------------------------------------------------

void DocumentCommands::AddRecentFile(const std::string& name) {
    if (name.empty())
        return;
    auto& list = state_.recentFiles;
    std::size_t i = 0;
    while (i < list.size() && list[i] != name)
        ++i;
    if (i == list.size())
        i = list.size() - 1; // not listed: the last entry drops out
    // Entries before i move down one place and those after it stay. With A B C D E, adding C gives
    // C A B D E, and adding F gives F A B C D. The name must not refer to an entry of the list
    // itself, since the shifting would change it before it is stored.
    for (; i > 0; --i)
        list[i] = list[i - 1];
    list[0] = name;
    Post(Notification::RecentFilesChanged);
}

std::vector<std::string> DocumentCommands::RecentCaptions() const {
    std::vector<std::string> captions(RecentCount);
    // New names enter at the front, so an empty first entry means there is nothing to show.
    if (!RecentBreakVisible())
        return captions;
    // Captions keep their slot: the one numbered 3 belongs to index 2, the value MRUItemAnyClick
    // expects. Empty slots give empty captions and do not close up.
    for (int i = 0; i < RecentCount; ++i)
        if (!state_.recentFiles[std::size_t(i)].empty())
            captions[std::size_t(i)] =
                "&" + std::to_string(i + 1) + "  " + state_.recentFiles[std::size_t(i)];
    return captions;
}

bool DocumentCommands::RecentBreakVisible() const { return !state_.recentFiles[0].empty(); }

// Shows the model's stored counters, not the lengths of its arrays, so the lines follow whatever
// code keeps those counters up to date.
std::vector<std::string> DocumentCommands::ModelPropertiesLines() const {
    const TCompleteModel& m = state_.document;
    std::vector<std::string> lines = {
        "File Name: " + state_.fileName,
        " ",
        "ID: " + std::to_string(m.ident),
        "Version: " + std::to_string(m.version),
        "Number of Skins: " + std::to_string(m.num_skins),
        "Skin Width: " + std::to_string(m.skinwidth),
        "Skin Height: " + std::to_string(m.skinheight),
        "Number of Vertices: " + std::to_string(m.num_xyz),
        "Number of Skin Vertices: " + std::to_string(m.num_st),
        "Number of Faces: " + std::to_string(m.num_tris),
        "Number of Frames: " + std::to_string(m.num_frames),
        "Average Size of Triangles: " + FormatGeneral(AverageTriangleArea(m), 4),
    };
    // What the MDL file held beyond the document, as it will be written back.
    for (const std::string& line : KeptMdlLines(m))
        lines.push_back(line);
    return lines;
}

} // namespace velmora
