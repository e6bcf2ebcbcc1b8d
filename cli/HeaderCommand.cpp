// velmora-cli header MODEL OUT.h: the C header that numbers the model's frames.

#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/MeshConvert.h"
#include "formats/FrameNames.h"

namespace velmora::cli {

namespace {

struct HeaderOptions {
    std::string model;
    std::string output;
};

// Accepts mesh files as well as model files, because ReadConvertInput handles both. It prints its
// own problems, so this function prints just the failures of WriteHeaderFile, and either kind
// gives the same exit code.
int RunHeader(const HeaderOptions& options) {
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    if (!ReadConvertInput(options.model, *model, platform, {}))
        return ExitFileError;
    const FileResult r = WriteHeaderFile(*model, options.output);
    if (!r.ok) {
        std::cerr << r.error << '\n';
        return ExitFileError;
    }
    return ExitOk;
}

void AddHeaderCommand(CLI::App& app, int& result) {
    // CLI11 fills the options while parsing, after this function has returned; the callback's
    // shared pointer keeps them alive until then.
    auto options = std::make_shared<HeaderOptions>();
    CLI::App* cmd = app.add_subcommand(
        "header", "Write a C header with a #define FRAME_<name> line numbering each frame.\n"
                  "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage.");
    cmd->add_option("MODEL", options->model, "Model or mesh file to read")->required();
    cmd->add_option("OUT", options->output, "Header file to write (.h)")->required();
    cmd->callback([options, &result] { result = RunHeader(*options); });
}

// A static object, so main adds the command from the registry without naming it.
const RegisterCommand registerHeader("header", &AddHeaderCommand);

} // namespace

} // namespace velmora::cli
