// velmora-cli convert IN OUT: reads by IN's extension, writes by OUT's.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/FileMessages.h"
#include "formats/ExportCommands.h"
#include "formats/ModelFiles.h"

namespace velmora::cli {

namespace {

struct ConvertOptions {
    std::string input;
    std::string output;
    std::vector<std::string> skins; // "N=NAME"
    std::string basePath;           // where the game's relative skin names start
    bool strict = false;
};

// --skin N=NAME: skin N (counted from 0, as `info` lists them) gets NAME.
bool ApplySkinNames(const std::vector<std::string>& settings, TCompleteModel& model) {
    for (const std::string& setting : settings) {
        const auto eq = setting.find('=');
        int index = -1;
        try {
            std::size_t used = 0;
            index = eq == std::string::npos ? -1 : std::stoi(setting.substr(0, eq), &used);
            if (used != eq)
                index = -1;
        } catch (const std::exception&) {
            index = -1;
        }
        const std::string name = eq == std::string::npos ? "" : setting.substr(eq + 1);
        if (index < 0 || index >= model.num_skins || name.empty() || name.size() > 63) {
            std::cerr << "--skin " << setting << ": expected N=NAME with N from 0 to "
                      << model.num_skins - 1 << " and a name of 1 to 63 characters\n";
            return false;
        }
        model.SetSkinName(index, name);
    }
    return true;
}

// No one is there to answer: warnings are printed and questions answered Yes, unless --strict
// makes any of them a failure. False when nothing may be written.
bool ConfirmOnConsole(const ConvertOptions& options, const TCompleteModel& model) {
    std::vector<ExportNotice> notices = ExportNoticesFor(options.output, model);
    const ModelFileFormat* target = FindModelFileFormat(options.output);
    if (target && target->extension == ".MD2")
        for (int i = 0; i < model.num_skins; ++i)
            if (model.SkinName(i).empty())
                notices.push_back({ExportNotice::Kind::Warning, "Warning",
                                   "Warning: Skin " + std::to_string(i) +
                                       " has no name; set one with --skin " +
                                       std::to_string(i) + "=NAME"});
    bool ok = true;
    for (const ExportNotice& n : notices) {
        // A question's title names what is missing; the warnings' texts say it themselves.
        if (n.kind == ExportNotice::Kind::Question)
            std::cerr << n.title << ": ";
        std::cerr << n.text;
        if (n.kind == ExportNotice::Kind::Question && !options.strict)
            std::cerr << " Yes";
        std::cerr << '\n';
        if (n.kind == ExportNotice::Kind::Refusal || options.strict)
            ok = false;
    }
    if (!ok)
        std::cerr << "Nothing written: " << options.output << '\n';
    return ok;
}

int RunConvert(const ConvertOptions& options) {
    const ModelFileFormat* target = FindModelFileFormat(options.output);
    if (!target || !target->write) {
        std::cerr << "Cannot write files of this kind: " << options.output << '\n';
        return ExitUsage;
    }
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    ModelFileContext context;
    if (!options.basePath.empty())
        context.basePath = (std::filesystem::path(options.basePath) / "").string();
    if (!ReportFileResult(ReadModelFile(options.input, *model, context), platform,
                          "Error Loading file: " + options.input))
        return ExitFileError;
    if (!ApplySkinNames(options.skins, *model))
        return ExitUsage;
    if (!ConfirmOnConsole(options, *model))
        return ExitFileError;
    if (!ReportFileResult(WriteModelFile(options.output, *model), platform,
                          "Could not save file: " + options.output))
        return ExitFileError;
    return ExitOk;
}

void AddConvertCommand(CLI::App& app, int& result) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* cmd = app.add_subcommand(
        "convert", "Read a model file and write it in the format OUT's extension names.\n"
                   "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage\n"
                   "(including an output extension no writer handles).");
    cmd->add_option("IN", options->input, "Model file to read (.aqm, .md2, .mdl)")->required();
    cmd->add_option("OUT", options->output, "File to write (.aqm, .md2, .mdl)")->required();
    cmd->add_option("--skin", options->skins,
                    "N=NAME: store NAME as the name of skin N (from 0) in the written file; "
                    "may be given several times");
    cmd->add_option("--base", options->basePath,
                    "Game folder the skin names of MD2 files start from (baseq2); skins are "
                    "looked for beside the model first");
    cmd->add_flag("--strict", options->strict,
                  "Treat the export's warnings and questions (no frames, no skins, too many "
                  "frames for the game, ...) as failures: exit 1 and write nothing");
    cmd->callback([options, &result] { result = RunConvert(*options); });
}

const RegisterCommand reg(&AddConvertCommand);

} // namespace

} // namespace velmora::cli
