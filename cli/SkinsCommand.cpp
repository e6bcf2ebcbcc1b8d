// velmora-cli skins MODEL FOLDER: every skin as an image file through its own palette.

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/SkinImages.h"
#include "formats/FileReport.h"
#include "formats/ModelFiles.h"

namespace velmora::cli {

namespace {

struct SkinsOptions {
    std::string model;
    std::string folder;
    bool png = false;
};

// The stored skin name's file name without its extension, or MODEL_N when it has none. Only
// the last part of the stored name is used, so no name leads out of the folder.
std::string ImageBaseName(const TCompleteModel& m, int index, const std::filesystem::path& model) {
    std::string stored(m.SkinName(index));
    for (char& c : stored)
        if (c == '\\')
            c = '/';
    const std::filesystem::path name = std::filesystem::path(stored).filename();
    const std::string stem = name.stem().string();
    if (!stem.empty() && stem != "." && stem != "..")
        return stem;
    return model.stem().string() + "_" + std::to_string(index);
}

int RunSkins(const SkinsOptions& options) {
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    if (!ShowFileResult(ReadModelFile(options.model, *model), platform)) {
        std::cerr << "Error Loading file: " << options.model << '\n';
        return ExitFileError;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.folder, ec);
    if (!std::filesystem::is_directory(options.folder)) {
        std::cerr << "Not a folder: " << options.folder << '\n';
        return ExitFileError;
    }
    if (model->num_skins <= 0)
        std::cerr << "The model has no skins\n";
    std::set<std::string> used;
    for (int i = 0; i < model->num_skins; ++i) {
        if (!SkinHasPixels(*model, i)) {
            std::cerr << "Skin " << i << " holds no image; skipped\n";
            continue;
        }
        std::string base = ImageBaseName(*model, i, options.model);
        // Two skins may name files of the same name in different folders.
        if (!used.insert(base).second)
            used.insert(base += "_" + std::to_string(i));
        const std::filesystem::path file =
            std::filesystem::path(options.folder) / (base + (options.png ? ".png" : ".pcx"));
        if (!WriteSkinImage(*model, i, file, options.png)) {
            std::cerr << "Could not write file: " << file.string() << '\n';
            return ExitFileError;
        }
        std::cout << file.string() << '\n';
    }
    return ExitOk;
}

void AddSkinsCommand(CLI::App& app, int& result) {
    auto options = std::make_shared<SkinsOptions>();
    CLI::App* cmd = app.add_subcommand(
        "skins", "Write every skin of a model as an image through the skin's own palette,\n"
                 "named after the skin's file name, else MODEL_N.\n"
                 "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage.");
    cmd->add_option("MODEL", options->model, "Model file to read (.aqm, .md2, .mdl)")->required();
    cmd->add_option("FOLDER", options->folder, "Folder for the images (created when missing)")
        ->required();
    cmd->add_flag("--png", options->png, "Write PNG instead of PCX");
    cmd->callback([options, &result] { result = RunSkins(*options); });
}

const RegisterCommand registerSkins("skins", &AddSkinsCommand);

} // namespace

} // namespace velmora::cli
