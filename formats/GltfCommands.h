#pragma once
// The File menu's glTF items: "Import glTF..." appends a glTF model to the document as the mesh
// imports do (one undo step), "Export to glTF..." writes the document as .glb or .gltf.
// Messages and choosers go through the platform; what the windows must redo is posted.

#include "formats/DocumentState.h"
#include "formats/GltfExport.h"
#include "formats/GltfImport.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "undo/UndoList.h"

namespace velmora {

FileChooser GltfImportDialog(const std::string& folder);
FileChooser GltfExportDialog(const std::string& folder, const std::string& fileName);

class GltfCommands {
public:
    GltfCommands(DocumentState& state, Platform& platform, Notifier& notifier);

    // `options` carries the palette and its nearest-colour search; the current frame is the
    // document's. The record goes to `undo`. 1 when the document changed.
    int ImportGltfClick(UndoList& undo, GltfImportOptions options);
    // `options` carries the palette the skins are written through. 1 when written.
    int ExportGltfClick(const GltfExportOptions& options);

private:
    const std::string& ExportFolder() const;

    DocumentState& state_;
    Platform& platform_;
    Notifier& notifier_;
};

} // namespace velmora
