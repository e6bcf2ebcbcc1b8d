/*
 * Runs the glTF import and export commands from the file chooser through to the result message.
 * Both commands share the folder remembered in the document state, store the working vertices into
 * the current frame before the model is used, and return 0 on cancel or failure. Import also keeps
 * an undo record and posts what the windows have to redo, while export leaves the model alone
 * after that store.
 */
#include "formats/GltfCommands.h"

#include <filesystem>

#include "formats/FileReport.h"
#include "undo/SnapshotUndoNodes.h"

namespace velmora {

FileChooser GltfImportDialog(const std::string& folder) {
    FileChooser c;
    c.title = "Import glTF...";
    c.defaultExt = "glb";
    c.filter = "glTF Files (*.glb *.gltf)|*.glb;*.gltf|All Files (*.*)|*.*";
    c.initialFolder = folder;
    c.mustExist = true;
    return c;
}

FileChooser GltfExportDialog(const std::string& folder, const std::string& fileName) {
    FileChooser c;
    c.title = "Export to glTF...";
    c.defaultExt = "glb";
    c.filter = "glTF Binary (*.glb)|*.glb|glTF with its files beside it (*.gltf)|*.gltf";
    c.initialFolder = folder;
    c.fileName = fileName;
    c.overwritePrompt = true;
    return c;
}

GltfCommands::GltfCommands(DocumentState& state, Platform& platform, Notifier& notifier)
    : state_(state), platform_(platform), notifier_(notifier) {}

// Import and export share the remembered folder; while it is empty, the document's base path
// stands in.
const std::string& GltfCommands::ExportFolder() const {
    return state_.lastExportFolder.empty() ? state_.basePath : state_.lastExportFolder;
}

int GltfCommands::ImportGltfClick(UndoList& undo, GltfImportOptions options) {
    const auto file = platform_.ChooseOpenFile(GltfImportDialog(ExportFolder()));
    if (!file)
        return 0;
    state_.lastExportFolder = std::filesystem::path(*file).parent_path().string();
    TCompleteModel& doc = state_.document;
    // Edits of the working vertices not yet stored would be lost when they are taken from the
    // frame again.
    doc.StoreWorkingVerts(state_.currentFrame);
    // The record is initialised from the document before the import changes it, and it reaches the
    // undo list only on success. A failed import just drops it, which is enough because
    // ImportGltfFile alters the model only after its checks have passed.
    auto record = std::make_unique<CompleteUndoNode>();
    record->Init("Import", &doc);
    const int framesBefore = doc.num_frames, skinsBefore = doc.num_skins;
    options.currentFrame = state_.currentFrame;
    const FileResult r = ImportGltfFile(doc, *file, options);
    if (!ShowFileResult(r, platform_))
        return 0;
    undo.Add(std::move(record));
    state_.modified = true;
    // The count can stay the same: importing 3 frames into a 10-frame document adds vertices but
    // no frames, so nothing is posted here.
    if (doc.num_frames != framesBefore)
        notifier_.Post(Notification::FrameCountChanged);
    if (doc.num_skins != skinsBefore) {
        notifier_.Post(Notification::SkinSizeChanged);
        notifier_.Post(Notification::ReloadSkin);
    }
    notifier_.Post(Notification::AnimationsChanged);
    notifier_.Post(Notification::RefreshFrameLabels);
    notifier_.Post(Notification::SelectionChanged);
    notifier_.Post(Notification::RefreshTitle);
    notifier_.Post(Notification::FitAll);
    notifier_.Post(Notification::RepaintViews);
    return 1;
}

int GltfCommands::ExportGltfClick(const GltfExportOptions& options) {
    const std::string proposed =
        state_.fileName.empty() ? std::string()
                                : std::filesystem::path(state_.fileName).stem().string() + ".glb";
    const auto file = platform_.ChooseSaveFile(GltfExportDialog(ExportFolder(), proposed));
    if (!file)
        return 0;
    state_.lastExportFolder = std::filesystem::path(*file).parent_path().string();
    std::filesystem::path target(*file);
    // The suffix is appended, not substituted, so `model.v2` becomes `model.v2.glb` and keeps its
    // dot.
    if (!IsGltfFile(target))
        target += ".glb";
    // The working vertices are what the user sees: the current frame gets them first.
    state_.document.StoreWorkingVerts(state_.currentFrame);
    return ShowFileResult(WriteGltfFile(state_.document, target, options), platform_) ? 1 : 0;
}

} // namespace velmora
