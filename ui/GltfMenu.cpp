// The File menu's glTF items: "Import glTF..." (Import menu) and "Export to glTF..." (Export
// menu), over the glTF commands, with the palette the views show.
#include <QMenu>

#include <memory>

#include "formats/GltfCommands.h"
#include "render/Palette.h"
#include "ui/MainWindow.h"

namespace velmora {

void TMainForm::AddGltfItems(QMenu* importMenu, const QString& importPath, QMenu* exportMenu,
                             const QString& exportPath) {
    AddItem(importMenu, importPath, "Import glTF...", [this] {
        GltfImportOptions options;
        options.palette = GlobalPalette();
        // The paint table's nearest colours, as the painter quantises.
        auto table = std::make_shared<PaintTable>();
        BuildPaintTable(options.palette, *table);
        options.nearest = [table, palette = options.palette](uint8_t r, uint8_t g, uint8_t b) {
            return (*table)[EncodeColour(palette, r, g, b)];
        };
        GltfCommands commands(app_.document, app_.platform, app_.notifier);
        if (commands.ImportGltfClick(app_.mainUndo, std::move(options))) {
            AfterDocumentChange();
        }
    });
    AddItem(exportMenu, exportPath, "Export to glTF...", [this] {
        GltfExportOptions options;
        options.palette = GlobalPalette();
        GltfCommands commands(app_.document, app_.platform, app_.notifier);
        commands.ExportGltfClick(options);
    });
}

} // namespace velmora
