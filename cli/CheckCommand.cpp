// velmora-cli check MODEL [--game quake|glquake|quake2] [--player] [--json]: what the game will
// refuse, crash on or draw wrongly.

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "checks/GameCheck.h"
#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "formats/FileReport.h"
#include "formats/ModelFiles.h"

namespace velmora::cli {

namespace {

// Filled while the command line is parsed and read only when RunCheck runs. An empty game means
// that the file decides it.
struct CheckCommandOptions {
    std::string file;
    std::string game;
    std::string basePath;
    bool player = false;
    bool json = false;
};

// JSON has no NaN or infinity. A finding without a limit holds NoLimit, which is NaN, so its
// "limit" is written as null.
nlohmann::ordered_json Number(double v) {
    return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

// Builds the object in print order, since ordered_json keeps keys as they were inserted.
nlohmann::ordered_json ToJson(const std::string& file, const TCompleteModel& m,
                              const CheckReport& r) {
    nlohmann::ordered_json j;
    j["file"] = file;
    j["game"] = GameName(r.game);
    j["player"] = r.player;
    auto& findings = j["findings"] = nlohmann::ordered_json::array();
    for (const Finding& f : r.findings) {
        nlohmann::ordered_json e;
        e["severity"] = SeverityName(f.severity);
        e["kind"] = f.kind;
        e["text"] = f.text;
        e["figure"] = Number(f.figure);
        e["limit"] = Number(f.limit);
        e["frame"] = f.frame;
        e["vertices"] = f.vertices;
        e["triangles"] = f.triangles;
        findings.push_back(std::move(e));
    }
    // An ordered_json object keeps its members in a vector, so adding this key can move them and
    // leave the reference `findings` dangling. The findings must be complete before this line.
    auto& q = j["quantisation"] = nlohmann::ordered_json::array();
    for (const FrameQuantisation& fq : r.quantisation) {
        nlohmann::ordered_json e;
        e["frame"] = fq.frame;
        std::string name;
        for (char c : m.FrameName(fq.frame))
            name += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                        ? c
                        : '?';
        e["name"] = name;
        e["error"] = fq.error;
        e["share"] = fq.Share();
        q.push_back(std::move(e));
    }
    return j;
}

// Reads the model, settles the game, runs CheckModel and prints the report as text or JSON. The
// exit code tells only whether the check could run: a model with refused findings still gives
// ExitOk.
int RunCheck(const CheckCommandOptions& o) {
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    ModelFileContext context;
    context.basePath = o.basePath;
    // Skins that cannot be loaded are a finding of their own, not a reason to stop.
    const FileResult read = ReadModelFile(o.file, *model, context);
    // The result is shown only on failure, so a successful read prints nothing of its own before
    // the report.
    if (!read) {
        ShowFileResult(read, platform);
        std::cerr << "Error Loading file: " << o.file << '\n';
        return ExitFileError;
    }
    CheckOptions options;
    options.game = DefaultGameFor(o.file, *model);
    // ParseGameName runs only when --game was given and then replaces the default set above. As
    // the file is read first, an unreadable file gives exit code 1 even if the game name is wrong
    // too.
    if (!o.game.empty() && !ParseGameName(o.game, options.game)) {
        std::cerr << "--game " << o.game << ": expected quake, glquake or quake2\n";
        return ExitUsage;
    }
    options.player = o.player;
    options.modelFile = o.file;
    options.basePath = o.basePath;
    const CheckReport report = CheckModel(*model, options);
    // In this mode standard output carries the JSON object alone, so a script can parse it whole.
    if (o.json) {
        std::cout << ToJson(o.file, *model, report).dump(2) << '\n';
        return ExitOk;
    }
    std::cout << o.file << ": checked for " << GameName(report.game)
              << (report.player ? " (player model)" : "") << ", " << report.findings.size()
              << (report.findings.size() == 1 ? " finding\n" : " findings\n");
    for (const Finding& f : report.findings)
        std::cout << "  [" << SeverityName(f.severity) << "] " << f.text << '\n';
    return ExitOk;
}

void AddCheckCommand(CLI::App& app, int& result) {
    // CLI11 keeps references to these fields and fills them after this function has returned. The
    // callback's copy of the shared pointer keeps them alive until then; `result` is held by
    // reference and must outlive the parsing as well.
    auto options = std::make_shared<CheckCommandOptions>();
    CLI::App* cmd = app.add_subcommand(
        "check", "Check a model against a game's limits, most severe findings first.\n"
                 "Exit status: 0 checked (whatever was found), 1 the file cannot be read, "
                 "2 wrong usage.");
    cmd->add_option("MODEL", options->file, "Model file (.aqm, .md2, .mdl)")->required();
    cmd->add_option("--game", options->game,
                    "quake, glquake or quake2 (default: quake for MDL, quake2 for MD2)");
    cmd->add_flag("--player", options->player,
                  "Check as a Quake 2 player model (automatic in a players/ folder)");
    cmd->add_option("--base", options->basePath, "Game folder the skin names start from");
    cmd->add_flag("--json", options->json, "Print one JSON object, with per-frame figures");
    cmd->callback([options, &result] { result = RunCheck(*options); });
}

// Constructing this object at program start is what puts the command in the registry.
const RegisterCommand registerCheck("check", &AddCheckCommand);

} // namespace

} // namespace velmora::cli
