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

std::vector<CommandAdder>& CommandRegistry();

struct RegisterCommand {
    explicit RegisterCommand(CommandAdder adder) { CommandRegistry().push_back(adder); }
};

} // namespace velmora::cli
