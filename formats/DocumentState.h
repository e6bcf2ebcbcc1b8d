#pragma once
// The application-wide state the File menu works on: the three long-lived models, the file
// name, the modified flag and the folders and names remembered between commands.

#include <array>
#include <memory>
#include <string>

#include "model/Model.h"

namespace velmora {

inline constexpr int RecentCount = 5;
inline constexpr const char* UntitledName = "Untitled";

struct DocumentState {
    TCompleteModel document;
    TCompleteModel reference;
    TCompleteModel clipboard;
    // Points to `reference` while it is shown beside the document, null otherwise.
    TCompleteModel* referenceModel = nullptr;

    std::string fileName = UntitledName;
    bool modified = false;
    // True after opening a file that is not a project file: Save then asks for a name (the
    // opened file's base name with ".AQM") instead of writing over some other project.
    bool saveNeedsName = false;

    // Folder of the last file chosen in Open, Save, Save As or Merge; empty: basePath.
    std::string lastFolder;
    // The base folder setting (BasePath), kept in step by the settings.
    std::string basePath;
    // Folder shared by the export dialogs; empty: basePath.
    std::string lastExportFolder;
    // The name the Export to MD2 dialog proposes: the last file loaded (not merged).
    std::string exportDefaultName;

    // Most recent first; empty strings are unused places.
    std::array<std::string, RecentCount> recentFiles;

    int currentFrame = 0;
    // The skin the skin editor shows: also the camera pane's texture, the camera animation
    // export's and the skin painter's. May name an empty slot; users check it first.
    int currentSkin = 0;

    // Set when a read of the document loaded skin palettes (MD2); the window then shows the
    // views through skin 0's palette and clears it.
    bool skinPaletteLoaded = false;

    // The face normals of the document and, while it is shown, of the reference model.
    void UpdateNormals() {
        document.UpdateNormals();
        PoseBones(document.bones, currentFrame);
        if (referenceModel) {
            referenceModel->UpdateNormals();
            PoseBones(referenceModel->bones, currentFrame);
        }
    }

    // The window caption.
    std::string Caption() const { return "Velmora - " + fileName; }
    std::string InitialFolder() const { return lastFolder.empty() ? basePath : lastFolder; }
};

} // namespace velmora
