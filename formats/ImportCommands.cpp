/*
 * Runs the mesh import and export commands against the shared DocumentState and reports back
 * through the platform and the notifier. Each handler asks for a file and stops with 0 if that is
 * cancelled. The importing handlers take an undo record before the document changes and hand it to
 * an undo list only on success, so a failed import leaves no undo step. The mesh imports and the
 * frame and model exports first store the working vertices into the current frame. After a change,
 * derived data is rebuilt before notifications are posted.
 */
#include "formats/ImportCommands.h"

#include <cctype>
#include <memory>

#include "formats/Asc.h"
#include "formats/MeshFiles.h"
#include "undo/SkinUndoNodes.h"
#include "undo/SnapshotUndoNodes.h"

namespace velmora {

namespace {

FileChooser Chooser(const char* title, const char* ext, const char* filter,
                    const std::string& folder) {
    FileChooser c;
    c.title = title;
    c.defaultExt = ext;
    c.filter = filter;
    c.initialFolder = folder;
    return c;
}

// A path such as "C:/m/a.asc" gives "C:/m". A bare file name gives an empty string, which
// ExportFolder() then treats as no remembered folder.
std::string FolderOf(const std::string& file) {
    return std::filesystem::path(file).parent_path().string();
}

// Must be called before the change it is to undo. The caller owns the node until it moves it into
// the undo list; returning early simply drops it.
std::unique_ptr<CompleteUndoNode> Snapshot(const char* name, TCompleteModel& model) {
    auto node = std::make_unique<CompleteUndoNode>();
    node->Init(name, &model);
    return node;
}

} // namespace

FileChooser ImportDialog(const std::string& folder) {
    FileChooser c =
        Chooser("Import File for Editing...", "ASC",
                "All File Types (*.ASC  *.3DS *.SQF *.LWO)|*.ASC;*.3DS;*.SQF;*.LWO|ASCII Meshes "
                "(*.ASC)|*.ASC|3DS Files (*.3DS)|*.3DS|Simple Quake Frames (*.SQF)|*.SQF|Lightwave "
                "Object (*.LWO)|*.LWO|All Files (*.*)|All Files (*.*)",
                folder);
    // Appending frames takes every chosen file, while appending vertices takes only the first.
    c.multiSelect = true;
    c.mustExist = true;
    return c;
}

FileChooser ImportFrameNamesDlg(const std::string& folder) {
    FileChooser c = Chooser("Frame Names from Text...", "TXT",
                            "Text files (*.txt)|*.txt|All files (*.*)|*.*", folder);
    c.mustExist = true;
    return c;
}

FileChooser GenerateHeaderDlg(const std::string& folder) {
    FileChooser c = Chooser("Generate Header File...", "H", "Header Files (*.h)|*.h", folder);
    // The choosers for saving set overwritePrompt, while those for opening set mustExist instead.
    c.overwritePrompt = true;
    return c;
}

FileChooser ASCExportDlg(const std::string& folder, const std::string& fileName) {
    FileChooser c = Chooser("Export to ASC...", "ASC", "Ascii Files (*.ASC)|*.ASC", folder);
    c.fileName = fileName;
    c.overwritePrompt = true;
    return c;
}

FileChooser ExportDlg3DS(const std::string& folder, const std::string& fileName) {
    FileChooser c = Chooser("Export to 3DS...", "3DS", "3D Stdio files (*.3DS)|*.3DS", folder);
    c.fileName = fileName;
    c.overwritePrompt = true;
    return c;
}

FileChooser SkinMeshImportDlg(const std::string& folder) {
    FileChooser c = Chooser("Skin Mesh from ASC", "ASC", "ASCII files (*.ASC)|*.ASC", folder);
    c.mustExist = true;
    return c;
}

FileChooser SkinMeshExportDlg(const std::string& folder) {
    FileChooser c = Chooser("Skin Mesh to ASC...", "ASC", "ASCII files (*.ASC)|*.ASC", folder);
    c.overwritePrompt = true;
    return c;
}

ImportCommands::ImportCommands(DocumentState& state, Platform& platform, Notifier& notifier,
                               UndoList& undo)
    : state_(state), platform_(platform), notifier_(notifier), undo_(undo) {}

// Falls back to the base path until some import or export has remembered a folder. The result is a
// reference into state_, so a later write to that string shows through it.
const std::string& ImportCommands::ExportFolder() const {
    return state_.lastExportFolder.empty() ? state_.basePath : state_.lastExportFolder;
}

// Remembers the folder of the first file for the next dialog, even if the import itself then
// fails. A cancelled dialog gives an empty list and leaves the remembered folder alone.
std::vector<std::string> ImportCommands::ChooseImportFiles() {
    std::vector<std::string> files = platform_.ChooseOpenFiles(ImportDialog(ExportFolder()));
    if (!files.empty())
        state_.lastExportFolder = FolderOf(files.front());
    return files;
}

// Shared ending of both mesh imports. Normals and sequences are brought up to date before the
// first Post, so a listener that reacts at once already finds them rebuilt. FrameCountChanged is
// posted first, and only when the number of frames really grew.
void ImportCommands::AfterImport(bool framesAdded) {
    TCompleteModel& doc = state_.document;
    state_.modified = true;
    doc.UpdateNormals();
    doc.BuildSequences();
    if (framesAdded)
        Post(Notification::FrameCountChanged);
    Post(Notification::AnimationsChanged);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::SelectionChanged);
    Post(Notification::RefreshTitle);
    Post(Notification::FitAll);
    Post(Notification::RepaintViews);
}

int ImportCommands::ImportAppendVertsClick() {
    const std::vector<std::string> files = ChooseImportFiles();
    if (files.empty())
        return 0;
    TCompleteModel& doc = state_.document;
    // Unsaved edits of the working vertices would be lost when they are taken from the frame.
    doc.StoreWorkingVerts(state_.currentFrame);
    auto record = Snapshot("Import", doc);
    // Appending vertices to a model without frames creates its first one, so the count can go from
    // 0 to 1 here; the comparison below passes that on to AfterImport.
    const int framesBefore = doc.num_frames;
    ImportOptions options;
    options.mode = ImportAppendVerts;
    options.currentFrame = state_.currentFrame;
    // Only the first file is used.
    const ImportResult r = ImportMeshFile(doc, files.front(), options);
    if (r.status == ImportResult::Status::Limit)
        platform_.ShowMessage(ModelLimitTitle, r.error);
    // Only a passed limit is explained in a message here; the other failures end with 0, and the
    // record is dropped.
    if (!r.ok())
        return 0;
    undo_.Add(std::move(record));
    AfterImport(doc.num_frames != framesBefore);
    return 1;
}

// Adds one frame per usable file. A file that fails for a reason other than a limit is skipped and
// the rest are still tried. One record taken before the loop covers the whole batch, so a single
// undo removes all the added frames.
int ImportCommands::ImportAppendFramesClick() {
    const std::vector<std::string> files = ChooseImportFiles();
    if (files.empty())
        return 0;
    TCompleteModel& doc = state_.document;
    // Done before the snapshot, so that undoing the import keeps the vertex edits made before it.
    doc.StoreWorkingVerts(state_.currentFrame);
    auto record = Snapshot("Import", doc);
    platform_.SetBusy(true);
    int added = 0;
    std::optional<std::string> limit;
    {
        auto progress = platform_.ShowProgress("Import Progress", "-");
        progress->SetRange(100);
        progress->SetPosition(0);
        ImportOptions options;
        options.mode = ImportAppendFrame;
        options.currentFrame = state_.currentFrame;
        const auto k = int64_t(files.size());
        for (int64_t i = 0; i < k; ++i) {
            progress->SetLabel(files[std::size_t(i)]);
            // Share of files already finished: with three files the bar shows 0, 33 and 66. The
            // 64-bit index keeps the product from overflowing.
            progress->SetPosition(int(i * 100 / k));
            const ImportResult r = ImportMeshFile(doc, files[std::size_t(i)], options);
            // A limit ends the batch, but frames added by earlier files stay and are still
            // recorded for undo below.
            if (r.status == ImportResult::Status::Limit) {
                limit = r.error;
                break;
            }
            if (r.ok())
                ++added;
        }
    }
    platform_.SetBusy(false);
    if (limit)
        platform_.ShowMessage(ModelLimitTitle, *limit);
    if (added == 0)
        return 0;
    undo_.Add(std::move(record));
    AfterImport(true);
    return 1;
}

int ImportCommands::FrameNamesfromTextClick() {
    const auto file = platform_.ChooseOpenFile(ImportFrameNamesDlg(ExportFolder()));
    if (!file)
        return 0;
    std::vector<uint8_t> text;
    ImportResult failure;
    std::error_code ec;
    // ReadImportFile treats a zero-length file as a failure, so that case is recognised first and
    // goes on as empty text instead of raising the error box. The error code overloads keep a
    // vanished or unreadable path from throwing.
    const bool empty = std::filesystem::is_regular_file(*file, ec) &&
                       std::filesystem::file_size(*file, ec) == 0 && !ec;
    if (!empty && !ReadImportFile(*file, text, failure)) {
        platform_.ShowError("Could not open File. Aborting Import.");
        return 0;
    }
    TCompleteModel& doc = state_.document;
    const std::vector<std::string> names = ParseFrameNames(text, doc.num_frames);
    // Without names the document is neither changed nor marked modified, and no undo record is
    // made.
    if (names.empty())
        return 0;
    auto record = Snapshot("Frame Names", doc);
    ApplyFrameNames(doc, names);
    undo_.Add(std::move(record));
    state_.modified = true;
    doc.BuildSequences();
    Post(Notification::AnimationsChanged);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::RefreshTitle);
    return 1;
}

int ImportCommands::GenerateHeaderFileClick() {
    FileChooser dlg = GenerateHeaderDlg(state_.basePath);
    const auto file = platform_.ChooseSaveFile(dlg);
    if (!file)
        return 0;
    const FileResult r = WriteHeaderFile(state_.document, *file);
    if (!r.ok) {
        platform_.ShowError(r.error);
        return 0;
    }
    return 1;
}

// Writes the current frame to one file, as 3DS or ASC according to the flag.
int ImportCommands::ExportFrame(bool threeDs) {
    TCompleteModel& doc = state_.document;
    doc.StoreWorkingVerts(state_.currentFrame);
    const int frame = state_.currentFrame;
    // Also covers a document without frames, where no index is valid.
    if (frame < 0 || frame >= doc.num_frames)
        return 0;
    const std::string ext = threeDs ? ".3DS" : ".ASC";
    const std::vector<std::string> names = FrameFileNames(doc);
    // The dialog proposes the frame's own file name plus the extension, or nothing if the list has
    // no entry for this frame.
    const std::string proposed =
        std::size_t(frame) < names.size() ? names[std::size_t(frame)] + ext : std::string();
    const auto file = platform_.ChooseSaveFile(threeDs ? ExportDlg3DS(state_.basePath, proposed)
                                                       : ASCExportDlg(state_.basePath, proposed));
    if (!file)
        return 0;
    // Set before writing, so the folder is remembered even when the write fails.
    state_.lastExportFolder = FolderOf(*file);
    const FileResult r = WriteMeshFrame(doc, *file, frame);
    if (!r.ok) {
        platform_.ShowError(r.error);
        return 0;
    }
    return 1;
}

// Writes one file per frame, with names worked out from the chosen file and naming. The naming
// question comes before the save dialog; a null chooser counts as Cancel. The first failed write
// stops the export, and files already written are left on disk.
int ImportCommands::ExportModel(bool threeDs, const ExportNamingChooser& chooseNaming) {
    const std::optional<ExportNaming> naming = chooseNaming ? chooseNaming() : std::nullopt;
    if (!naming)
        return 0;
    const auto file = platform_.ChooseSaveFile(threeDs ? ExportDlg3DS(ExportFolder(), "")
                                                       : ASCExportDlg(ExportFolder(), ""));
    if (!file)
        return 0;
    state_.lastExportFolder = FolderOf(*file);
    TCompleteModel& doc = state_.document;
    doc.StoreWorkingVerts(state_.currentFrame);
    const auto files = ModelExportFiles(doc, *file, *naming, threeDs ? ".3DS" : ".ASC");
    platform_.SetBusy(true);
    std::string failure;
    {
        auto progress = platform_.ShowProgress("Export Progress", "");
        progress->SetRange(100);
        const int64_t count = doc.num_frames;
        // Bounded by both the frame count and the list of names, so a shorter list ends the export
        // early. With no frames the body never runs, which also avoids dividing by a zero count.
        for (int f = 0; f < doc.num_frames && std::size_t(f) < files.size(); ++f) {
            progress->SetLabel(std::string(doc.FrameName(f)));
            // For example, frame 7 of 40 gives 700 / 40 = 17.
            progress->SetPosition(int(f * 100 / count));
            const FileResult r = WriteMeshFrame(doc, files[std::size_t(f)], f);
            if (!r.ok) {
                failure = r.error;
                break;
            }
        }
    }
    platform_.SetBusy(false);
    if (!failure.empty()) {
        platform_.ShowError(failure);
        return 0;
    }
    return 1;
}

int ImportCommands::ExportFrametoASCClick() { return ExportFrame(false); }
int ImportCommands::ExportFrameto3DSClick() { return ExportFrame(true); }
int ImportCommands::ExportModeltoASCClick(const ExportNamingChooser& chooseNaming) {
    return ExportModel(false, chooseNaming);
}
int ImportCommands::ExportModelto3DSClick(const ExportNamingChooser& chooseNaming) {
    return ExportModel(true, chooseNaming);
}

// Replaces skin mesh data from an ASC file. Its record goes to the skin editor's list passed in,
// not to undo_, so it is undone from there.
int ImportCommands::SkinMeshFromAscClick(UndoList& skinUndo) {
    const auto file = platform_.ChooseOpenFile(SkinMeshImportDlg(state_.basePath));
    if (!file)
        return 0;
    std::string ext = std::filesystem::path(*file).extension().string();
    // Makes the test below ignore case, so ".asc" passes. The cast matters because toupper is
    // undefined for negative char values.
    for (char& c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".ASC")
        return 0;
    TCompleteModel& doc = state_.document;
    // Taken before reading, since ReadAscSkinMesh works directly on the document; on failure the
    // record is discarded.
    auto record = std::make_unique<SkinVertsUndoNode>();
    record->Init("Import Skin Mesh", &doc);
    std::string error;
    if (ReadAscSkinMesh(doc, std::filesystem::path(*file), &error) != AscOk) {
        platform_.ShowError(error);
        return 0;
    }
    skinUndo.Add(std::move(record));
    state_.modified = true;
    doc.BuildSequences();
    Post(Notification::AnimationsChanged);
    Post(Notification::RefreshFrameLabels);
    Post(Notification::RefreshTitle);
    Post(Notification::ReloadSkin);
    Post(Notification::RepaintViews);
    return 1;
}

int ImportCommands::SkinMeshToAscClick() {
    const auto file = platform_.ChooseSaveFile(SkinMeshExportDlg(state_.basePath));
    if (!file)
        return 0;
    const FileResult r = WriteAscSkinMesh(state_.document, *file);
    if (!r.ok) {
        platform_.ShowError(r.error);
        return 0;
    }
    return 1;
}

} // namespace velmora
