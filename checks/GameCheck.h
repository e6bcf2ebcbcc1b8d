#pragma once
// The game checker: each game's limits and habits, checked against a model before the game
// finds them. Every finding has a severity, the figure found and the limit it breaks, and the
// vertices, triangles or frame it concerns, so an editor can select them.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/Model.h"

namespace velmora {

enum class Game { Quake, GLQuake, Quake2 };

// Most severe first: the order findings are listed in.
enum class Severity {
    Refused = 0,     // the game refuses the model or crashes on it
    WrongInGame = 1, // it loads, but looks or plays wrongly
    Advice = 2,      // worth knowing; the game copes
};

std::string_view GameName(Game game);      // "quake", "glquake", "quake2"
std::string_view SeverityName(Severity s); // "refused or crash", "wrong in game", "advice"
// False when `name` is none of the game names.
bool ParseGameName(std::string_view name, Game& game);
// MDL files default to Quake, everything else to Quake 2; an AQM goes by its ident.
Game DefaultGameFor(const std::filesystem::path& file, const TCompleteModel& model);

inline constexpr double NoLimit = std::numeric_limits<double>::quiet_NaN();

struct Finding {
    Severity severity = Severity::Advice;
    std::string kind;  // a short stable key: "vertices", "player-frame-name", ...
    std::string text;  // one sentence for the user
    double figure = 0; // what the model has
    double limit = NoLimit;
    int frame = -1; // the frame to show, or -1
    std::vector<int32_t> vertices;
    std::vector<int32_t> triangles;
};

// How far the game draws each vertex of a frame from where the editor has it, after the
// 8-bit encoding of the file.
struct FrameQuantisation {
    int frame = 0;
    double error = 0; // largest distance in units
    double size = 0;  // the diagonal of the frame's bounds
    double Share() const { return size > 0 ? error / size : 0; }
};

struct CheckOptions {
    Game game = Game::Quake2;
    bool player = false;             // check as a Quake 2 player model
    std::filesystem::path modelFile; // where skins, weapon.md2 and players/ are looked for
    std::string basePath;            // the game folder skin names start from
};

struct CheckReport {
    Game game = Game::Quake2;
    bool player = false;
    std::vector<Finding> findings;               // most severe first, then in the order found
    std::vector<FrameQuantisation> quantisation; // one per frame
};

CheckReport CheckModel(const TCompleteModel& model, const CheckOptions& options);

// The player animations of Quake 2 in frame order: name and frame count.
struct PlayerAnimation {
    std::string_view name;
    int frames;
};
inline constexpr PlayerAnimation PlayerAnimations[] = {
    {"stand", 40}, {"run", 6},     {"attack", 8},  {"pain1", 4},   {"pain2", 4},
    {"pain3", 4},  {"jump", 6},    {"flip", 12},   {"salute", 11}, {"taunt", 17},
    {"wave", 11},  {"point", 12},  {"crstnd", 19}, {"crwalk", 6},  {"crattak", 9},
    {"crpain", 4}, {"crdeath", 5}, {"death1", 6},  {"death2", 6},  {"death3", 8},
};
inline constexpr int PlayerFrameCount = 198;

// Whether the model file lies in a "players" folder (any letter case), as player models do.
bool InPlayersFolder(const std::filesystem::path& file);

} // namespace velmora
