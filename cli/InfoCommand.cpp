// velmora-cli info FILE [--json] [--frames]: what a model file holds.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/FileMessages.h"
#include "formats/KeptQuake.h"
#include "formats/ModelFiles.h"

namespace velmora::cli {

namespace {

struct InfoOptions {
    std::string file;
    bool json = false;
    bool frames = false;
    std::string basePath; // where the game's relative skin names start
};

// The four identifier bytes as text; bytes that are not printable show as '?'.
std::string IdentText(int32_t ident) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>((uint32_t(ident) >> (8 * i)) & 0xFF);
        s += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    return s;
}

// Names come from files: keep them printable so JSON and terminals never choke.
std::string Printable(std::string_view name) {
    std::string s;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        s += (c >= 0x20 && c < 0x7F) ? ch : '?';
    }
    return s;
}

// The keys come out in the order they are added here, since ordered_json keeps insertion order;
// moving a statement changes the output. "mdl" appears just for models with kept IDPO fields, and
// "positions", "tris" and "st" just when `withFrames` is set.
nlohmann::ordered_json ToJson(const TCompleteModel& m, bool withFrames) {
    nlohmann::ordered_json j;
    j["ident"] = IdentText(m.ident);
    j["version"] = m.version;
    j["skinwidth"] = m.skinwidth;
    j["skinheight"] = m.skinheight;
    j["num_skins"] = m.num_skins;
    j["num_xyz"] = m.num_xyz;
    j["num_st"] = m.num_st;
    j["num_tris"] = m.num_tris;
    j["num_frames"] = m.num_frames;
    // The reference points into `j`, and ordered_json holds its members in a vector, so adding
    // another key can move them and leave the reference dangling. That is why each array is filled
    // completely before the next key is added.
    auto& frames = j["frames"] = nlohmann::ordered_json::array();
    for (int f = 0; f < m.num_frames; ++f)
        frames.push_back(Printable(m.FrameName(f)));
    auto& skins = j["skins"] = nlohmann::ordered_json::array();
    for (int s = 0; s < m.num_skins; ++s)
        skins.push_back(Printable(m.SkinName(s)));
    auto& sequences = j["sequences"] = nlohmann::ordered_json::array();
    for (int s = 0; s < m.seqCount; ++s) {
        const AnimSequence& q = m.sequences[std::size_t(s)];
        // Each inner pair of a string and a value becomes a key with its value, so this appends an
        // object with three members.
        sequences.push_back({{"name", Printable(FixedName(q.name))},
                             {"first", q.firstFrame},
                             {"last", q.lastFrame}});
    }
    // Without the IDPO ident in the kept fields the key is left out altogether, so a reader of the
    // JSON should test for "mdl" rather than expect null.
    if (m.keptFields.ident == IdentIDPO) {
        const TKeptFields& k = m.keptFields;
        auto& mdl = j["mdl"];
        mdl["flags"] = k.flags;
        mdl["flag_names"] = MdlFlagNames(k.flags);
        mdl["synctype"] = k.synctype;
        mdl["eye"] = {k.eye[0], k.eye[1], k.eye[2]};
        mdl["size"] = k.size;
        // One converter serves both the skin groups and the frame groups; a model without groups
        // gives an empty array.
        auto groups = [](const std::vector<KeptGroup>& entries) {
            auto out = nlohmann::ordered_json::array();
            for (const KeptGroup& g : entries)
                out.push_back({{"count", g.count}, {"intervals", g.intervals}});
            return out;
        };
        mdl["skin_groups"] = groups(k.skinGroups);
        mdl["frame_groups"] = groups(k.frameGroups);
    }
    if (withFrames) {
        // Reads one vertex list for each frame, so the model must have been loaded with positions
        // requested. RunInfo sets that request and this flag from the same --frames option, and
        // the two must stay tied.
        auto& positions = j["positions"] = nlohmann::ordered_json::array();
        for (int f = 0; f < m.num_frames; ++f) {
            auto frame = nlohmann::ordered_json::array();
            for (const auto& v : m.frameVerts[std::size_t(f)])
                frame.push_back({v.x, v.y, v.z});
            positions.push_back(std::move(frame));
        }
        // One flat array of six numbers for each triangle, the three `vert` values before the
        // three `st` values, the same order PrintText uses.
        auto& tris = j["tris"] = nlohmann::ordered_json::array();
        for (const auto& t : m.tris)
            tris.push_back({t.vert[0], t.vert[1], t.vert[2], t.st[0], t.st[1], t.st[2]});
        auto& st = j["st"] = nlohmann::ordered_json::array();
        for (const auto& sv : m.skinVerts)
            st.push_back({sv.s, sv.t});
    }
    return j;
}

// The plain counterpart of ToJson: a field added to one usually belongs in the other too. Names go
// through Printable here as well, so control bytes in a file cannot disturb the terminal.
void PrintText(const std::string& file, const TCompleteModel& m, bool withFrames) {
    std::cout << "file:       " << file << '\n'
              << "ident:      " << IdentText(m.ident) << '\n'
              << "version:    " << m.version << '\n'
              << "skinwidth:  " << m.skinwidth << '\n'
              << "skinheight: " << m.skinheight << '\n'
              << "num_skins:  " << m.num_skins << '\n'
              << "num_xyz:    " << m.num_xyz << '\n'
              << "num_st:     " << m.num_st << '\n'
              << "num_tris:   " << m.num_tris << '\n'
              << "num_frames: " << m.num_frames << '\n';
    // Lines that consist of a single space are dropped, so they leave no gaps between the header
    // and the skin list.
    for (const std::string& line : KeptMdlLines(m))
        if (line != " ")
            std::cout << line << '\n';
    std::cout << "skins:\n";
    // The model has one skin size, so the same width and height are repeated beside each skin
    // name.
    for (int s = 0; s < m.num_skins; ++s)
        std::cout << "  " << s << "  " << m.skinwidth << " x " << m.skinheight << "  "
                  << Printable(m.SkinName(s)) << '\n';
    std::cout << "frames:\n";
    for (int f = 0; f < m.num_frames; ++f) {
        std::cout << "  " << f << "  " << Printable(m.FrameName(f)) << '\n';
        if (withFrames)
            for (const auto& v : m.frameVerts[std::size_t(f)])
                std::cout << "    " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    }
    std::cout << "sequences:\n";
    for (int s = 0; s < m.seqCount; ++s) {
        const AnimSequence& q = m.sequences[std::size_t(s)];
        std::cout << "  " << Printable(FixedName(q.name)) << "  " << q.firstFrame << " ... "
                  << q.lastFrame << '\n';
    }
    if (withFrames) {
        std::cout << "tris:\n";
        for (const auto& t : m.tris)
            std::cout << "  " << t.vert[0] << ' ' << t.vert[1] << ' ' << t.vert[2] << "  "
                      << t.st[0] << ' ' << t.st[1] << ' ' << t.st[2] << '\n';
        std::cout << "st:\n";
        for (const auto& sv : m.skinVerts)
            std::cout << "  " << sv.s << ' ' << sv.t << '\n';
    }
}

// Loads, builds the sequences and then prints in one of two forms. With --json nothing but the
// JSON object goes to standard output from here, so it can be piped to another program.
int RunInfo(const InfoOptions& options) {
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    ModelFileContext context;
    context.positions = options.frames; // only --frames prints them
    // Joining with an empty path adds a closing separator where there is none: "baseq2" becomes
    // "baseq2/", and "baseq2/" stays as it is. Without --base the context keeps its own default.
    if (!options.basePath.empty())
        context.basePath = (std::filesystem::path(options.basePath) / "").string();
    if (!ReportFileResult(ReadModelFile(options.file, *model, context), platform,
                          "Error Loading file: " + options.file))
        return ExitFileError;
    // Must come before printing, because both printers read `seqCount` and `sequences`.
    model->BuildSequences();
    if (options.json)
        std::cout << ToJson(*model, options.frames).dump(2) << '\n';
    else
        PrintText(options.file, *model, options.frames);
    return ExitOk;
}

void AddInfoCommand(CLI::App& app, int& result) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* cmd = app.add_subcommand(
        "info", "Show a model file's header, counts, frame names and skins.\n"
                "Exit status: 0 success, 1 the file cannot be read, 2 wrong usage.");
    cmd->add_option("FILE", options->file, "Model file (.aqm, .md2, .mdl)")->required();
    cmd->add_flag("--json", options->json, "Print one JSON object");
    cmd->add_flag("--frames", options->frames,
                  "Also print every frame's vertex positions, the triangles and skin vertices");
    cmd->add_option("--base", options->basePath,
                    "Game folder the skin names of MD2 files start from (baseq2); skins are "
                    "looked for beside the model first");
    // The callback returns nothing to CLI11, so the exit code travels through `result`, which main
    // returns after parsing. The captured pointer keeps the options alive until then.
    cmd->callback([options, &result] { result = RunInfo(*options); });
}

const RegisterCommand registerInfo("info", &AddInfoCommand);

} // namespace

} // namespace velmora::cli
