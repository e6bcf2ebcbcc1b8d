// velmora-cli convert IN OUT: reads by IN's extension, writes by OUT's.

#include <iostream>
#include <memory>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "formats/ModelFiles.h"

namespace velmora::cli {

namespace {

struct ConvertOptions {
    std::string input;
    std::string output;
};

int RunConvert(const ConvertOptions& options) {
    const ModelFileFormat* target = FindModelFileFormat(options.output);
    if (!target || !target->write) {
        std::cerr << "Cannot write files of this kind: " << options.output << '\n';
        return ExitUsage;
    }
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    if (!ReadModelFile(options.input, *model, platform)) {
        std::cerr << "Error Loading file: " << options.input << '\n';
        return ExitFileError;
    }
    if (!WriteModelFile(options.output, *model, platform)) {
        std::cerr << "Could not save file: " << options.output << '\n';
        return ExitFileError;
    }
    return ExitOk;
}

void AddConvertCommand(CLI::App& app, int& result) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* cmd = app.add_subcommand(
        "convert", "Read a model file and write it in the format OUT's extension names.\n"
                   "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage\n"
                   "(including an output extension no writer handles).");
    cmd->add_option("IN", options->input, "Model file to read (.aqm, .md2, .mdl)")->required();
    cmd->add_option("OUT", options->output, "File to write (.aqm)")->required();
    cmd->callback([options, &result] { result = RunConvert(*options); });
}

const RegisterCommand reg(&AddConvertCommand);

} // namespace

} // namespace velmora::cli
