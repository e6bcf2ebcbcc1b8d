/*
 * Turns the command's glTF settings into import and export options and runs the reader or writer
 * with them. Import loads the global palette, builds a colour lookup table from it and fills a
 * freshly emptied document. Export takes the model's first skin palette if one was loaded and
 * needs the global palette only otherwise.
 */
#include "cli/GltfConvert.h"

#include <cstdio>
#include <iostream>

#include "cli/ConsolePlatform.h"
#include "formats/EmptyDocument.h"
#include "formats/GltfExport.h"
#include "formats/GltfImport.h"
#include "formats/ModelFiles.h"
#include "render/Palette.h"

namespace velmora::cli {

namespace {

// "N" or "WxH", each side 1 to 4096.
bool ParseSkinSize(const std::string& text, int& w, int& h) {
    // The count of fields read tells the forms apart: "256" gives 1 and "256x128" gives 3. "256x"
    // gives 2, and "256x128a" gives 4 through `extra`; both are rejected. w and h are written only
    // on success.
    int a = 0, b = 0;
    char x = 0, extra = 0;
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra);
    if (n == 1)
        b = a;
    else if (n != 3 || (x != 'x' && x != 'X'))
        return false;
    if (a < 1 || b < 1 || a > MaxSkinSize || b > MaxSkinSize)
        return false;
    w = a, h = b;
    return true;
}

} // namespace

// The options are bound by reference, so `o` must stay alive until the command line has been
// parsed.
void AddGltfOptions(CLI::App* cmd, GltfConvertOptions& o) {
    cmd->add_option("--fps", o.fps,
                    "glTF: frames per second of the animations written, or at which a glTF's "
                    "animations are sampled into frames (default 10)")
        ->check(CLI::Range(0.1, 1000.0));
    cmd->add_option("--scale", o.scale, "glTF export: model units to glTF units (default 1)")
        ->check(CLI::PositiveNumber);
    cmd->add_flag("--transparent-255", o.transparent255,
                  "glTF export of a Quake 2 model: palette index 255 is transparent in the skins");
    cmd->add_option("--skin-size", o.skinSize,
                    "glTF import: skin size N or WxH (default: the texture's, at most 512)");
}

bool LoadConvertPalette() {
    ConsolePlatform platform;
    return LoadGlobalPalette(platform, "QUAKE2.PAL");
}

FileResult ReadGltfForConvert(const std::string& file, TCompleteModel& model,
                              const GltfConvertOptions& options, const ModelFileFormat* target) {
    GltfImportOptions import;
    import.fps = options.fps;
    // Without --skin-size the import sizes keep their defaults, as the parser is not called.
    if (!options.skinSize.empty() &&
        !ParseSkinSize(options.skinSize, import.skinWidth, import.skinHeight))
        return FileResult::Failure("--skin-size " + options.skinSize +
                                   ": expected N or WxH from 1 to 4096");
    if (target && target->extension == ".MDL")
        import.skinSizeMultiple = 4;
    // Must succeed before GlobalPalette is read below.
    if (!LoadConvertPalette())
        return FileResult::Failure();
    import.palette = GlobalPalette();
    // Shared, so copies of the lambda use one table and keep it alive. The palette is captured by
    // reference to `import`, so the lambda must not be called after this function returns.
    auto table = std::make_shared<PaintTable>();
    BuildPaintTable(import.palette, *table);
    import.nearest = [ table, &palette = import.palette ](uint8_t r, uint8_t g, uint8_t b) {
        return (*table)[EncodeColour(palette, r, g, b)];
};
// The model is emptied only now, so a bad skin size or missing palette leaves it as it was.
MakeEmptyDocument(model, 0, 0);
return ImportGltfFile(model, file, import);
} // namespace velmora::cli

FileResult WriteGltfForConvert(const std::string& file, const TCompleteModel& model,
                               bool skinPaletteLoaded, const GltfConvertOptions& options) {
    GltfExportOptions exportOptions;
    exportOptions.fps = options.fps;
    exportOptions.scale = options.scale;
    exportOptions.transparent255 = options.transparent255;
    // One palette serves the whole export, so that of skin 0 stands for all skins.
    if (skinPaletteLoaded) {
        exportOptions.palette = model.skinPalettes[0];
    } else {
        if (!LoadConvertPalette())
            return FileResult::Failure();
        exportOptions.palette = GlobalPalette();
    }
    return WriteGltfFile(model, file, exportOptions);
}

} // namespace velmora::cli
