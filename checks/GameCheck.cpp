/*
 * Checks a model against what the chosen Quake game accepts and gathers the problems as findings
 * with a severity, a measured figure and a limit. CheckModel settles whether the model counts as a
 * Quake 2 player, stops with a single finding if ConsistentForExport rejects the model, and
 * otherwise lets a short-lived Checker fill the report. The Checker's passes share only the model,
 * the options and that report, which they append to; the findings are sorted by severity at the
 * end. The small functions around it turn games and severities into names and choose a game from a
 * name, a file or the model itself.
 */
#include "checks/GameCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "checks/Quantisation.h"
#include "formats/Mdl.h"
#include "formats/QuakeCommon.h"
#include "formats/SkinPaths.h"

namespace velmora {

namespace {

// Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
// The longest such text is well under 32 characters.
std::string Figure(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The largest counts a game takes; a value equal to the limit still passes.
struct Limits {
    int vertices, triangles, frames, skins, skinHeight;
};

// Quake and GLQuake differ only in vertices, 2000 against 1024. Quake 2 leaves the switch for the
// final return, which also serves any value not listed.
Limits LimitsOf(Game game) {
    switch (game) {
    case Game::Quake:
        return {2000, 2048, 256, 32, 480};
    case Game::GLQuake:
        return {1024, 2048, 256, 32, 480};
    case Game::Quake2:
        break;
    }
    return {2048, 4096, 512, 32, 480};
}

bool IsQuake1(Game game) { return game != Game::Quake2; }

// Holds references only, so the model, options and report must outlive it. Its passes index the
// model's arrays without bounds checks, so it is to be run only on a model that
// ConsistentForExport has accepted.
class Checker {
public:
    Checker(const TCompleteModel& m, const CheckOptions& o, CheckReport& r) : m_(m), o_(o), r_(r) {}

    void Run() {
        Counts();
        if (o_.game == Game::Quake2) {
            Names();
            // Reads the report's flag, not the option, because CheckModel may also have set it
            // from the folder the model lies in.
            if (r_.player)
                Player();
        }
        SkinCoordinates();
        Triangles();
        Quantisation();
    }

private:
    // Returns the stored finding so that a caller can attach a frame, triangles or vertices. The
    // reference holds only until the next Add, which may reallocate the vector.
    Finding& Add(Severity s, std::string kind, std::string text, double figure, double limit) {
        Finding f;
        f.severity = s;
        f.kind = std::move(kind);
        f.text = std::move(text);
        f.figure = figure;
        f.limit = limit;
        r_.findings.push_back(std::move(f));
        return r_.findings.back();
    }

    // Adds a refusal only above the limit: with a limit of 2048, 2048 passes and 2049 is reported.
    void Over(std::string kind, std::string_view what, int have, int limit) {
        if (have > limit)
            Add(Severity::Refused, std::move(kind),
                std::string(what) + ": " + std::to_string(have) + ", the game takes at most " +
                    std::to_string(limit) + ".",
                have, limit);
    }

    void Counts() {
        const Limits l = LimitsOf(o_.game);
        // Quake counts the file's vertices, seam copies included: the ones the writer makes.
        const int vertices = IsQuake1(o_.game) ? int(MapMdlSkin(m_).verts.size()) : m_.num_xyz;
        Over("vertices", "Vertices", vertices, l.vertices);
        Over("triangles", "Triangles", m_.num_tris, l.triangles);
        Over("frames", "Frames", m_.num_frames, l.frames);
        Over("skins", "Skins", m_.num_skins, l.skins);
        if (m_.num_skins > 0)
            Over("skin-height", "Skin height", m_.skinheight, l.skinHeight);
        // Without a skin the width and height have no meaning to test, so these rules wait for at
        // least one.
        if (IsQuake1(o_.game) && m_.num_skins > 0) {
            if (m_.skinwidth % 4 != 0)
                Add(Severity::Refused, "skin-width",
                    "Skin width " + std::to_string(m_.skinwidth) +
                        " is not a multiple of 4: the game stops loading the model.",
                    m_.skinwidth, 4);
            // Heights from 201 to 480 get this advice. Anything taller has already been refused
            // above and is not reported twice.
            if (m_.skinheight > 200 && m_.skinheight <= l.skinHeight)
                Add(Severity::Advice, "skin-height-network",
                    "Skin height " + std::to_string(m_.skinheight) +
                        ": the network client takes at most 200.",
                    m_.skinheight, 200);
        }
    }

    void Names() {
        for (int i = 0; i < m_.num_skins; ++i) {
            const std::string_view name = m_.SkinName(i);
            const std::string label =
                "Skin " + std::to_string(i + 1) + " \"" + std::string(name) + "\"";
            // Measured in bytes, not characters, so a name in a multi-byte encoding reaches 63
            // sooner than it appears to.
            if (name.size() > 63)
                Add(Severity::WrongInGame, "skin-name-length",
                    label + " is " + std::to_string(name.size()) +
                        " bytes long; the game reads at most 63.",
                    double(name.size()), 63);
            // An empty name has no case to judge and no file to look for, so the remaining tests
            // are skipped.
            if (name.empty()) {
                Add(Severity::WrongInGame, "skin-name-empty",
                    "Skin " + std::to_string(i + 1) + " has no file name.", 0, NoLimit);
                continue;
            }
            if (Lower(name) != name || name.find('\\') != std::string_view::npos)
                Add(Severity::WrongInGame, "skin-name-case",
                    label + " has upper case or '\\': the game looks skins up in lower case "
                            "with '/'.",
                    0, NoLimit);
            // The search starts from the model's own place, so it is left out when the model has
            // no file yet.
            if (!o_.modelFile.empty() && !FindSkinFile(o_.modelFile, name, o_.basePath))
                Add(Severity::WrongInGame, "skin-missing",
                    label + " is not found beside the model or under the base folder.", 0, NoLimit);
        }
        // The text counts frames from 1 for the reader, while the finding's frame field keeps the
        // index from 0.
        for (int f = 0; f < m_.num_frames; ++f) {
            const std::string_view name = m_.FrameName(f);
            if (name.size() > 15)
                Add(Severity::WrongInGame, "frame-name-length",
                    "Frame " + std::to_string(f + 1) + " \"" + std::string(name) + "\" is " +
                        std::to_string(name.size()) + " bytes long; the game reads at most 15.",
                    double(name.size()), 15)
                    .frame = f;
        }
    }

    // Compares the frames with the fixed sequence in PlayerAnimations, then looks in the model's
    // folder for the files a player needs. A wrong frame count does not stop the name checks; they
    // cover the frames that exist.
    void Player() {
        if (m_.num_frames != PlayerFrameCount)
            Add(Severity::WrongInGame, "player-frames",
                "A player model has " + std::to_string(PlayerFrameCount) +
                    " frames; this one has " + std::to_string(m_.num_frames) + ".",
                m_.num_frames, PlayerFrameCount);
        // f runs on through all animations while k restarts in each, so f - k is the first frame
        // of the current one: f 42 and k 2 in an animation of 6 frames give 40-45.
        int f = 0;
        for (const PlayerAnimation& a : PlayerAnimations)
            for (int k = 0; k < a.frames; ++k, ++f) {
                // Leaves only the inner loop, but f no longer grows, so each later animation stops
                // here at once too.
                if (f >= m_.num_frames)
                    break;
                // The animation's name, then the frame's number within it: "pain101".
                const std::string name = Lower(m_.FrameName(f));
                // starts_with must come first: it guarantees the name is long enough for the
                // iterator offset after it. The rest may hold digits only; their value is not
                // compared with k.
                const bool right =
                    name.starts_with(a.name) &&
                    std::all_of(name.begin() + std::ptrdiff_t(a.name.size()), name.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
                if (!right)
                    Add(Severity::WrongInGame, "player-frame-name",
                        "Frame " + std::to_string(f) + " \"" + std::string(m_.FrameName(f)) +
                            "\" is where the game plays " + std::string(a.name) + " (frames " +
                            std::to_string(f - k) + "-" + std::to_string(f - k + a.frames - 1) +
                            ").",
                        f, NoLimit)
                        .frame = f;
            }
        if (o_.modelFile.empty())
            return;
        // A bare file name has an empty parent path, so the current directory stands in for it
        // below.
        const std::filesystem::path folder = o_.modelFile.parent_path();
        if (!FindFileUnder(folder.empty() ? "." : folder, "weapon.md2"))
            Add(Severity::WrongInGame, "player-weapon",
                "No weapon.md2 beside the player model: it is drawn without a weapon.", 0, NoLimit);
        bool skin = false;
        // With the error code, a folder that cannot be opened yields an empty listing instead of
        // an exception, and the missing skins are then reported.
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
            const std::string file = Lower(entry.path().filename().string());
            // The length test rules out a file called just ".pcx". Names ending in "_i.pcx" do not
            // count as skins.
            if (file.size() > 4 && file.ends_with(".pcx") && !file.ends_with("_i.pcx"))
                skin = true;
        }
        if (!skin)
            Add(Severity::WrongInGame, "player-skins",
                "No skin files (.pcx) beside the player model: the game has none to offer.", 0,
                NoLimit);
    }

    void SkinCoordinates() {
        if (m_.num_skins == 0)
            return;
        std::vector<int32_t> tris;
        for (int i = 0; i < m_.num_tris; ++i)
            for (int16_t s : m_.tris[std::size_t(i)].st) {
                const SkinVertex& sv = m_.skinVerts[std::size_t(s)];
                // Both edges count as inside, so s equal to the skin width passes. Negating the
                // whole range test also catches NaN, for which every comparison is false.
                if (!(sv.s >= 0 && sv.s <= float(m_.skinwidth) && sv.t >= 0 &&
                      sv.t <= float(m_.skinheight))) {
                    tris.push_back(i);
                    // One bad corner is enough; stopping here lists each triangle once.
                    break;
                }
            }
        // std::move is only a cast here: the list is emptied by the assignment, after Add's
        // arguments have read its size. The findings in Triangles rely on the same order.
        if (!tris.empty())
            Add(Severity::WrongInGame, "skin-coordinates",
                std::to_string(tris.size()) +
                    " triangles have skin coordinates outside the skin; they are written as 0.",
                double(tris.size()), 0)
                .triangles = std::move(tris);
    }

    // One pass over the triangles marks the vertices in use, finds repeats and tests for area; the
    // vertices left unmarked are gathered afterwards.
    void Triangles() {
        std::vector<uint8_t> used(std::size_t(m_.num_xyz), 0);
        std::vector<int32_t> degenerate, duplicate;
        std::map<std::array<int16_t, 3>, int> seen;
        for (int i = 0; i < m_.num_tris; ++i) {
            const ModelTriangle& t = m_.tris[std::size_t(i)];
            for (int16_t v : t.vert)
                used[std::size_t(v)] = 1;
            std::array<int16_t, 3> key{t.vert[0], t.vert[1], t.vert[2]};
            // Sorting makes the key ignore winding and starting corner: (3, 1, 2) and (2, 1, 3)
            // both become (1, 2, 3). The first such triangle is kept in the map and only later
            // ones are listed.
            std::sort(key.begin(), key.end());
            if (!seen.emplace(key, i).second)
                duplicate.push_back(i);
            // Stays true only while every frame so far gives zero area, so the loop ends at the
            // first frame where the triangle opens up. A triangle collapsed in some frames only is
            // not reported.
            bool flat = true;
            for (int f = 0; f < m_.num_frames && flat; ++f) {
                const auto& p = m_.frameVerts[std::size_t(f)];
                const Vector3 a = p[std::size_t(t.vert[0])].Pos(),
                              b = p[std::size_t(t.vert[1])].Pos(),
                              c = p[std::size_t(t.vert[2])].Pos();
                // Converting the first operand makes the subtraction run in double, which keeps
                // rounding from turning a thin triangle into a flat one.
                const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
                const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
                // The cross product of two edges is zero when the corners coincide or lie on one
                // line. The test is exact, with no tolerance, so a sliver with a tiny area passes.
                const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
                flat = n[0] == 0 && n[1] == 0 && n[2] == 0;
            }
            if (flat)
                degenerate.push_back(i);
        }
        std::vector<int32_t> unused;
        for (int v = 0; v < m_.num_xyz; ++v)
            if (!used[std::size_t(v)])
                unused.push_back(v);
        if (!degenerate.empty())
            Add(Severity::Advice, "degenerate-triangles",
                std::to_string(degenerate.size()) + " triangles have no area in any frame.",
                double(degenerate.size()), 0)
                .triangles = std::move(degenerate);
        if (!unused.empty())
            Add(Severity::Advice, "unused-vertices",
                std::to_string(unused.size()) + " vertices belong to no triangle.",
                double(unused.size()), 0)
                .vertices = std::move(unused);
        if (!duplicate.empty())
            Add(Severity::Advice, "duplicate-triangles",
                std::to_string(duplicate.size()) +
                    " triangles share all three corners with an earlier one.",
                double(duplicate.size()), 0)
                .triangles = std::move(duplicate);
    }

    // Stores the figures for all frames in the report, but adds at most one finding, about the
    // worst.
    void Quantisation() {
        r_.quantisation = QuantiseFrames(m_, o_.game == Game::Quake2);
        // The worst frames, as one finding: where the model wobbles most in the game.
        std::vector<FrameQuantisation> worst = r_.quantisation;
        // Largest error first, with ties going to the lower frame so that the result is
        // repeatable. A copy is sorted, leaving the report's list in its own order.
        std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) {
            return a.error != b.error ? a.error > b.error : a.frame < b.frame;
        });
        // Written as a negation so that a NaN error ends here as well as zero.
        if (worst.empty() || !(worst.front().error > 0))
            return;
        const FrameQuantisation& w = worst.front();
        std::string text = "Frame " + std::to_string(w.frame + 1) + " \"" +
                           std::string(m_.FrameName(w.frame)) + "\" moves by up to " +
                           Figure(w.error) + " units (" + Figure(100 * w.Share()) +
                           "% of its size) after the game's 8-bit encoding";
        std::size_t more = 0;
        // Names up to two more frames, and more picks the separator. Next errors of 0.25 in frame
        // index 0 and 0.125 in index 2 add "; next worst: frame 1 0.25, frame 3 0.125".
        for (std::size_t i = 1; i < worst.size() && i < 3 && worst[i].error > 0; ++i, ++more)
            text += std::string(more ? ", " : "; next worst: ") + "frame " +
                    std::to_string(worst[i].frame + 1) + " " + Figure(worst[i].error);
        Finding& f = Add(Severity::Advice, "quantisation", text + ".", w.error, NoLimit);
        f.frame = w.frame;
        const auto& p = m_.frameVerts[std::size_t(w.frame)];
        const std::vector<ModelVertex> drawn = QuantisedFrame(m_, w.frame, o_.game == Game::Quake2);
        // Marks the vertices that move more than half as far as the worst one: with an error of
        // 0.5, those beyond 0.25.
        for (std::size_t i = 0; i < p.size(); ++i)
            if (Length(p[i].Pos() - drawn[i].Pos()) > 0.5 * w.error)
                f.vertices.push_back(int32_t(i));
    }

    const TCompleteModel& m_;
    const CheckOptions& o_;
    CheckReport& r_;
};

} // namespace

// ParseGameName compares against these same strings, so they must stay in lower case to be
// recognised.
std::string_view GameName(Game game) {
    switch (game) {
    case Game::Quake:
        return "quake";
    case Game::GLQuake:
        return "glquake";
    case Game::Quake2:
        break;
    }
    return "quake2";
}

std::string_view SeverityName(Severity s) {
    switch (s) {
    case Severity::Refused:
        return "refused or crash";
    case Severity::WrongInGame:
        return "wrong in game";
    case Severity::Advice:
        break;
    }
    return "advice";
}

// Ignores case, so "GLQuake" is accepted. On failure game keeps the value it had.
bool ParseGameName(std::string_view name, Game& game) {
    for (Game g : {Game::Quake, Game::GLQuake, Game::Quake2})
        if (Lower(name) == GameName(g)) {
            game = g;
            return true;
        }
    return false;
}

// The extension decides first, in any case; only for other extensions, or none, does the model's
// ident count.
Game DefaultGameFor(const std::filesystem::path& file, const TCompleteModel& model) {
    const std::string ext = Lower(file.extension().string());
    if (ext == ".mdl")
        return Game::Quake;
    if (ext == ".md2")
        return Game::Quake2;
    return model.ident == IdentIDPO ? Game::Quake : Game::Quake2;
}

// Making the path absolute lets a bare file name match when the current directory lies under
// "players"; normalising removes a "players/.." detour. The file's own name is left out, and the
// folder may be at any depth.
bool InPlayersFolder(const std::filesystem::path& file) {
    for (const auto& part : std::filesystem::absolute(file).lexically_normal().parent_path())
        if (Lower(part.string()) == "players")
            return true;
    return false;
}

CheckReport CheckModel(const TCompleteModel& model, const CheckOptions& options) {
    CheckReport report;
    report.game = options.game;
    report.player =
        options.game == Game::Quake2 &&
        (options.player || (!options.modelFile.empty() && InPlayersFolder(options.modelFile)));
    // Returns before any pass touches the arrays, so this is the only finding and the quantisation
    // list stays empty.
    if (!ConsistentForExport(model)) {
        Finding f;
        f.severity = Severity::Refused;
        f.kind = "inconsistent";
        f.text = "The model's counts and arrays disagree; no game file can be written from it.";
        report.findings.push_back(std::move(f));
        return report;
    }
    Checker(model, options, report).Run();
    // Stable, so findings of equal severity keep the order in which the passes added them. The
    // order between severities is that of the enum's values.
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    return report;
}

} // namespace velmora
