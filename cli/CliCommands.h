#pragma once
// velmora-cli: each command lives in its own file and registers itself with a
// RegisterCommand object, so adding a command touches no shared file.

#include <functional>
#include <vector>

#include <CLI/CLI.hpp>

namespace velmora::cli {

// Exit codes shared by every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFileError = 1;
inline constexpr int ExitUsage = 2;

// Adds one subcommand to the app; its callback stores the exit code in `result`.
using CommandAdder = void (*)(CLI::App& app, int& result);

struct RegisteredCommand {
    const char* name; // the help lists the commands in the order of these names
    CommandAdder add;
};

std::vector<RegisteredCommand>& CommandRegistry();

struct RegisterCommand {
    RegisterCommand(const char* name, CommandAdder adder) {
        CommandRegistry().push_back({name, adder});
    }
};

} // namespace velmora::cli
