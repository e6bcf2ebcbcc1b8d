// velmora-cli: headless batch work on model files, built on the same code as the editor.

#include "cli/CliCommands.h"

#include <algorithm>
#include <string_view>

namespace velmora::cli {
std::vector<RegisteredCommand>& CommandRegistry() {
    static std::vector<RegisteredCommand> commands;
    return commands;
}
} // namespace velmora::cli

int main(int argc, char** argv) {
    using namespace velmora::cli;
    CLI::App app{"velmora-cli: inspect, convert and render Quake MDL and Quake 2 MD2 models"};
    app.require_subcommand(1);
    int result = ExitOk;
    // Static registration runs in whatever order the files were linked; the help does not.
    auto& commands = CommandRegistry();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) {
        return std::string_view(a.name) < std::string_view(b.name);
    });
    for (const RegisteredCommand& command : commands)
        command.add(app, result);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return ExitUsage;
    }
    return result;
}
