// velmora-cli: headless batch work on model files, built on the same code as the editor.

#include "cli/CliCommands.h"

namespace velmora::cli {
std::vector<CommandAdder>& CommandRegistry() {
    static std::vector<CommandAdder> adders;
    return adders;
}
} // namespace velmora::cli

int main(int argc, char** argv) {
    using namespace velmora::cli;
    CLI::App app{"velmora-cli: inspect, convert and render Quake MDL and Quake 2 MD2 models"};
    app.require_subcommand(1);
    int result = ExitOk;
    for (CommandAdder add : CommandRegistry())
        add(app, result);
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
