// velmora-cli convert IN OUT: reads by IN's extension, writes by OUT's.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/FileMessages.h"
#include "cli/GltfConvert.h"
#include "cli/MeshConvert.h"
#include "cli/SkinImages.h"
#include "formats/ExportCommands.h"
#include "formats/GltfExport.h"
#include "formats/ModelFiles.h"

namespace velmora::cli {

namespace {

// What the command line gave, as text; skin numbers are parsed and checked against the model only
// once it has been read.
struct ConvertOptions {
    std::string input;
    std::string output;
    std::vector<std::string> skins;      // "N=NAME"
    std::vector<std::string> skinImages; // "N=FILE.pcx"
    std::string basePath;                // where the game's relative skin names start
    bool strict = false;
    MeshOutputOptions mesh;
    GltfConvertOptions gltf;
};

// "N=VALUE": the skin number N (-1 when it is not a number) and VALUE.
int SplitSkinSetting(const std::string& setting, std::string& value) {
    // The first '=' splits the setting, so VALUE may itself contain more of them.
    const auto eq = setting.find('=');
    int index = -1;
    try {
        std::size_t used = 0;
        // `used` must reach the '=' exactly: for "1x=NAME" stoi reads 1 with used 1 while eq is 2,
        // so the index becomes -1. An empty or too large number throws and ends as -1 too.
        // "-2=NAME" does return -2, so callers must test for any negative index.
        index = eq == std::string::npos ? -1 : std::stoi(setting.substr(0, eq), &used);
        if (used != eq)
            index = -1;
    } catch (const std::exception&) {
        index = -1;
    }
    value = eq == std::string::npos ? "" : setting.substr(eq + 1);
    return index;
}

// --skin N=NAME: skin N (counted from 0, as `info` lists them) gets NAME.
bool ApplySkinNames(const std::vector<std::string>& settings, TCompleteModel& model) {
    // Settings apply in the order given, so a later one for the same skin wins. A bad one stops
    // the loop with the earlier names already set, which does no harm as RunConvert then ends
    // before writing.
    for (const std::string& setting : settings) {
        std::string name;
        const int index = SplitSkinSetting(setting, name);
        if (index < 0 || index >= model.num_skins || name.empty() || name.size() > 63) {
            std::cerr << "--skin " << setting << ": expected N=NAME with N from 0 to "
                      << model.num_skins - 1 << " and a name of 1 to 63 characters\n";
            return false;
        }
        model.SetSkinName(index, name);
    }
    return true;
}

// --skin-image N=FILE.pcx: skin N takes the image's pixels and palette; the sizes must match.
int ApplySkinImages(const std::vector<std::string>& settings, TCompleteModel& model,
                    Platform& platform) {
    // Returns an exit code rather than a bool, because a wrong skin number is a usage error while
    // an image that cannot be used is a file error.
    for (const std::string& setting : settings) {
        std::string file;
        const int index = SplitSkinSetting(setting, file);
        if (index < 0 || index >= model.num_skins || file.empty()) {
            std::cerr << "--skin-image " << setting << ": expected N=FILE.pcx with N from 0 to "
                      << model.num_skins - 1 << '\n';
            return ExitUsage;
        }
        std::string error;
        if (!ReadSkinImage(model, index, file, platform, error)) {
            std::cerr << "--skin-image " << setting << ": " << error << '\n';
            return ExitFileError;
        }
    }
    return ExitOk;
}

// An MD2 names its skin files, and the game cannot load an empty name: skins without one are
// written beside OUT as OUT_N.pcx and named so, relative to the base folder when OUT lies
// inside it. Returns the files to write, by skin.
std::vector<std::pair<int, std::filesystem::path>> NameUnnamedSkins(const ConvertOptions& options,
                                                                    TCompleteModel& model) {
    std::vector<std::pair<int, std::filesystem::path>> files;
    // Made absolute so that it can be compared with the base folder even when either was given as
    // a relative path.
    const std::filesystem::path out = std::filesystem::absolute(options.output);
    for (int i = 0; i < model.num_skins; ++i) {
        // A skin without pixels has nothing to write, so it stays unnamed and ConfirmOnConsole
        // warns about it.
        if (!model.SkinName(i).empty() || !SkinHasPixels(model, i))
            continue;
        std::filesystem::path file = out;
        // For OUT "models/box.md2", skin 0 goes to "box_0.pcx" in the same folder.
        file.replace_filename(out.stem().string() + "_" + std::to_string(i) + ".pcx");
        std::string name = file.filename().string();
        if (!options.basePath.empty()) {
            const auto rel = std::filesystem::absolute(options.basePath).lexically_normal();
            // Compares the paths as text, without touching the disk. With base "/q/baseq2" and
            // file "/q/baseq2/models/box_0.pcx" the name becomes "models/box_0.pcx", with forward
            // slashes on every system. A result starting with ".." lies outside the base, and an
            // empty one means no relative path exists; both keep the bare file name.
            const auto inside = file.lexically_normal().lexically_relative(rel);
            if (!inside.empty() && *inside.begin() != "..")
                name = inside.generic_string();
        }
        // A relative name over 63 characters falls back to the bare file name. Only the stored
        // name changes; the file is still written beside OUT.
        if (name.size() > 63)
            name = file.filename().string();
        if (name.size() > 63)
            continue; // left unnamed: the export warns about it
        // Only the model in memory changes here. The files are merely listed, so nothing reaches
        // the disk before ConfirmOnConsole has agreed.
        model.SetSkinName(i, name);
        files.emplace_back(i, file);
    }
    return files;
}

// No one is there to answer: warnings are printed and questions answered Yes, unless --strict
// makes any of them a failure. False when nothing may be written.
bool ConfirmOnConsole(const ConvertOptions& options, const TCompleteModel& model,
                      const std::vector<std::pair<int, std::filesystem::path>>& skinFiles) {
    // Collects the notices of the format first, then those about skin names, and judges them
    // together. It must run after NameUnnamedSkins, whose new names the texts quote.
    std::vector<ExportNotice> notices = ExportNoticesFor(options.output, model);
    for (const auto& [index, file] : skinFiles)
        notices.push_back({ExportNotice::Kind::Warning, "Warning",
                           "Warning: Skin " + std::to_string(index) + " has no name; written as " +
                               file.string() + " and named " + std::string(model.SkinName(index))});
    // Skins still unnamed at this point are those NameUnnamedSkins passed over: they have no
    // pixels, or even their bare file name is too long.
    const ModelFileFormat* target = FindModelFileFormat(options.output);
    if (target && target->extension == ".MD2")
        for (int i = 0; i < model.num_skins; ++i)
            if (model.SkinName(i).empty())
                notices.push_back({ExportNotice::Kind::Warning, "Warning",
                                   "Warning: Skin " + std::to_string(i) +
                                       " has no name; set one with --skin " + std::to_string(i) +
                                       "=NAME"});
    // The loop does not stop at the first failure, so the user sees every notice in one run.
    bool ok = true;
    for (const ExportNotice& n : notices) {
        // A question's title names what is missing; the warnings' texts say it themselves.
        if (n.kind == ExportNotice::Kind::Question)
            std::cerr << n.title << ": ";
        std::cerr << n.text;
        if (n.kind == ExportNotice::Kind::Question && !options.strict)
            std::cerr << " Yes";
        std::cerr << '\n';
        // A refusal blocks writing with or without --strict; warnings and questions block it only
        // with --strict.
        if (n.kind == ExportNotice::Kind::Refusal || options.strict)
            ok = false;
    }
    if (!ok)
        std::cerr << "Nothing written: " << options.output << '\n';
    return ok;
}

// Checks OUT before reading anything, so an output that cannot be written is reported as wrong
// usage at once. Then it reads, applies the skin settings, asks for confirmation and writes.
int RunConvert(const ConvertOptions& options) {
    if (!CheckMeshOptions(options.output, options.mesh))
        return ExitUsage;
    // May be null when OUT is a glTF or mesh file, hence the tests of `target` further down.
    const ModelFileFormat* target = FindModelFileFormat(options.output);
    const bool gltfOut = IsGltfFile(options.output);
    if (!gltfOut && !IsMeshOutput(options.output) && (!target || !target->write)) {
        std::cerr << "Cannot write files of this kind: " << options.output << '\n';
        return ExitUsage;
    }
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    ModelFileContext context;
    // Joining with an empty path adds a trailing separator if there is none: "baseq2" becomes
    // "baseq2/". An empty base path stays empty.
    if (!options.basePath.empty())
        context.basePath = (std::filesystem::path(options.basePath) / "").string();
    // Set by whichever reader runs. WriteGltfForConvert uses it to choose between the model's own
    // skin palette and the global one.
    bool skinPalettes = false;
    if (IsGltfFile(options.input)) {
        const FileResult read = ReadGltfForConvert(options.input, *model, options.gltf, target);
        if (!ReportFileResult(read, platform, "Error Loading file: " + options.input))
            return ExitFileError;
        skinPalettes = read.skinPaletteLoaded;
    } else if (!ReadConvertInput(options.input, *model, platform, context, &skinPalettes))
        return ExitFileError;
    // Mesh output leaves here, so the skin settings, the notices and --strict apply only to the
    // other formats.
    if (IsMeshOutput(options.output))
        return WriteMeshOutput(*model, options.output, options.mesh);
    // Names and images from the command line come before NameUnnamedSkins: a skin named here needs
    // no generated name, and a generated file gets the replaced pixels.
    if (!ApplySkinNames(options.skins, *model))
        return ExitUsage;
    // ExitOk is 0, so the branch is taken only on failure and passes the status on.
    if (const int status = ApplySkinImages(options.skinImages, *model, platform))
        return status;
    std::vector<std::pair<int, std::filesystem::path>> skinFiles;
    if (target && target->extension == ".MD2")
        skinFiles = NameUnnamedSkins(options, *model);
    if (!ConfirmOnConsole(options, *model, skinFiles))
        return ExitFileError;
    // Skins are written before the model, so a skin that fails ends the command before an MD2
    // naming it is written.
    for (const auto& [index, file] : skinFiles)
        if (!WriteSkinImage(*model, index, file, false)) {
            std::cerr << "Could not write file: " << file.string() << '\n';
            return ExitFileError;
        }
    const FileResult written =
        gltfOut ? WriteGltfForConvert(options.output, *model, skinPalettes, options.gltf)
                : WriteModelFile(options.output, *model);
    if (!ReportFileResult(written, platform, "Could not save file: " + options.output))
        return ExitFileError;
    return ExitOk;
}

void AddConvertCommand(CLI::App& app, int& result) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* cmd = app.add_subcommand(
        "convert", "Read a model file and write it in the format OUT's extension names.\n"
                   "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage\n"
                   "(including an output extension no writer handles).");
    cmd->add_option("IN", options->input,
                    "Model file to read (.aqm, .md2, .mdl, .glb, .gltf), or a mesh (.asc, .3ds, "
                    ".sqf, .lwo) appended to a new document")
        ->required();
    cmd->add_option("OUT", options->output,
                    "File to write (.aqm, .md2, .mdl, .glb, .gltf, .asc, .3ds)")
        ->required();
    cmd->add_option("--skin", options->skins,
                    "N=NAME: store NAME as the name of skin N (from 0) in the written file; "
                    "may be given several times");
    cmd->add_option("--skin-image", options->skinImages,
                    "N=FILE.pcx: replace skin N's pixels and palette by the image, which must "
                    "have the skin size; may be given several times");
    cmd->add_option("--base", options->basePath,
                    "Game folder the skin names of MD2 files start from (baseq2); skins are "
                    "looked for beside the model first");
    cmd->add_flag("--strict", options->strict,
                  "Treat the export's warnings and questions (no frames, no skins, too many "
                  "frames for the game, ...) as failures: exit 1 and write nothing");
    AddMeshOutputOptions(cmd, options->mesh);
    AddGltfOptions(cmd, options->gltf);
    // The mesh and glTF helpers above were given parts of *options, so the whole struct has to
    // live until the callback runs; the captured pointer sees to that.
    cmd->callback([options, &result] { result = RunConvert(*options); });
}

// Nothing else refers to this object. If the file were put in a static library, the linker could
// leave it out and the command would be missing.
const RegisterCommand registerConvert("convert", &AddConvertCommand);

} // namespace

} // namespace velmora::cli
