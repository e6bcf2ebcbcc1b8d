// velmora-cli keys [FILE] [--json]: the bindings of a keyboard file as category, command and
// binding text. Without FILE, the file the editor reads at start: the user's own, else the one
// shipped beside the executable.

#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "commands/CommandList.h"
#include "commands/Commands.h"

namespace velmora::cli {

namespace {

constexpr const char* DefaultKeyFile = "MDL.KEY";

struct KeysOptions {
    std::string file;
    bool json = false;
};

// Loads the keyboard file against the full command table, so each binding can be told apart as
// known or unknown, and then lists the bindings in JSON or as tab-separated lines.
int RunKeys(const KeysOptions& options) {
    ConsolePlatform platform;
    const std::filesystem::path file = options.file.empty()
                                           ? FindProgramFile(platform, DefaultKeyFile)
                                           : std::filesystem::path(options.file);
    // No command is run here, so default-made hosts are enough; the table just supplies the
    // commands that bindings are matched with.
    CommandHosts none;
    ActionListType table;
    RegisterCommands(table, none);
    CommandList keys(table);
    if (!keys.Load(file)) {
        std::cerr << "Could not read the keyboard file " << file.string() << '\n';
        return ExitFileError;
    }
    if (options.json) {
        // Plain nlohmann::json sorts its keys, so members print alphabetically, "alt" first, and
        // not in the order written below. Bindings to unknown commands stay in the list with
        // "known" false.
        nlohmann::json list = nlohmann::json::array();
        for (const Keystroke& k : keys.Bindings()) {
            list.push_back({{"category", k.category},
                            {"command", k.name},
                            {"binding", BindingText(k.chord)},
                            {"key", k.chord.key},
                            {"shift", k.chord.shift},
                            {"ctrl", k.chord.ctrl},
                            {"alt", k.chord.alt},
                            {"known", k.command != nullptr}});
        }
        std::cout << nlohmann::json{{"file", file.string()}, {"bindings", list}}.dump(2) << '\n';
        return ExitOk;
    }
    for (const Keystroke& k : keys.Bindings()) {
        // The dash keeps the first column from being empty, so that the columns still line up for
        // tools that split on tabs. An unknown command adds a fourth column.
        std::cout << (k.category.empty() ? "-" : k.category) << '\t' << k.name << '\t'
                  << BindingText(k.chord);
        if (!k.command)
            std::cout << "\t(no such command)";
        std::cout << '\n';
    }
    return ExitOk;
}

void AddKeys(CLI::App& app, int& result) {
    auto options = std::make_shared<KeysOptions>();
    CLI::App* cmd = app.add_subcommand(
        "keys", "List a keyboard file's bindings (default: the one the editor reads)");
    // Not required: an empty name makes RunKeys look for the default file.
    cmd->add_option("FILE", options->file, "Keyboard file");
    cmd->add_flag("--json", options->json, "Write JSON");
    cmd->callback([options, &result] { result = RunKeys(*options); });
}

const RegisterCommand registerKeys("keys", &AddKeys);

} // namespace

} // namespace velmora::cli
