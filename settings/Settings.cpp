/*
 * Moves settings between the platform's string store, which keeps file names, the preferences
 * file, and the running application. Loading must take the names first, since one of them leads to
 * the preferences file. ApplyPreferences carries the loaded record into the application, and
 * CapturePreferences gathers current values back into it for a save. SchemePaletteTracker
 * separately keeps default scheme colours looking alike when the palette changes.
 */
#include "settings/Settings.h"

#include "editor/Application.h"
#include "undo/UndoList.h"

namespace velmora {

namespace {

// The colours the default indices show in the bundled palette, entry by entry.
constexpr Rgb kDefaultRgb[ColourScheme::EntryCount] = {
    {124, 182, 82},  {185, 185, 185}, {2, 13, 19},     {132, 132, 132}, {132, 132, 132},
    {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {255, 255, 255}, {234, 163, 163},
    {234, 163, 163}, {234, 163, 163}, {234, 163, 163}, {90, 182, 228},  {14, 6, 10},
    {255, 255, 255}, {255, 255, 255}, {2, 13, 19},     {132, 132, 132}, {234, 163, 163},
    {255, 255, 192}, {234, 163, 163}, {255, 255, 255}, {19, 2, 2},      {11, 5, 15},
};

// Compares squared RGB distances. For components of 0 to 255 the largest is 3 * 255 * 255 =
// 195075, below the start value, so entry 0 is always taken first; the strict comparison keeps the
// lowest index on a tie.
int Nearest(const Palette& palette, Rgb c) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = palette[std::size_t(3 * i)] - c.r;
        const int dg = palette[std::size_t(3 * i + 1)] - c.g;
        const int db = palette[std::size_t(3 * i + 2)] - c.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::string StoreValue(Platform& platform, const char* name, const std::string& fallback) {
    const auto value = platform.ReadString(name);
    return value && IsPlainFileName(*value) ? *value : fallback;
}

} // namespace

SchemePaletteTracker::SchemePaletteTracker() {
    for (int i = 0; i < ColourScheme::EntryCount; ++i)
        shownDefault_[std::size_t(i)] = ColourScheme::DefaultColour(i);
}

Rgb SchemePaletteTracker::DefaultRgb(int entry) {
    return entry >= 0 && entry < ColourScheme::EntryCount ? kDefaultRgb[entry] : Rgb{};
}

// An entry counts as untouched while it still holds the index last worked out as its default. If
// that was 20 and the new palette's nearest is 31, an entry at 20 moves to 31, but one set to 7
// stays.
void SchemePaletteTracker::Follow(ColourScheme& scheme, const Palette& palette) {
    for (int i = 0; i < ColourScheme::EntryCount; ++i) {
        const int now = Nearest(palette, kDefaultRgb[i]);
        if (scheme.Colour(i) == shownDefault_[std::size_t(i)])
            scheme.SetColour(i, now);
        shownDefault_[std::size_t(i)] = now;
    }
}

// Two dots in a row are refused anywhere in the name, so a..b fails as well as a parent folder.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::filesystem::path PreferencesReadPath(Platform& platform, const StoreNames& names) {
    return FindProgramFile(platform, names.cfgFile);
}

std::filesystem::path PreferencesWritePath(Platform& platform, const StoreNames& names) {
    const std::filesystem::path folder = platform.ConfigFolder();
    return folder.empty() ? std::filesystem::path() : folder / names.cfgFile;
}

bool LoadSettings(Platform& platform, Settings& settings) {
    const StoreNames defaults;
    StoreNames& n = settings.names;
    n.keyFile = StoreValue(platform, "KeyFile", defaults.keyFile);
    n.cfgFile = StoreValue(platform, "CFGFile", defaults.cfgFile);
    n.palFile = StoreValue(platform, "PalFile", defaults.palFile);
    n.lightFile = StoreValue(platform, "LightFile", defaults.lightFile);
    n.paintFile = StoreValue(platform, "PaintFile", defaults.paintFile);
    const std::filesystem::path file = PreferencesReadPath(platform, n);
    std::error_code ec;
    // With the error code this does not throw; a path that cannot be queried counts as absent, and
    // prefs stays as it was.
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    return ReadPreferences(file, settings.prefs);
}

bool SaveSettings(Platform& platform, const Settings& settings) {
    const StoreNames& n = settings.names;
    platform.WriteString("KeyFile", n.keyFile);
    platform.WriteString("CFGFile", n.cfgFile);
    platform.WriteString("PalFile", n.palFile);
    platform.WriteString("LightFile", n.lightFile);
    platform.WriteString("PaintFile", n.paintFile);
    const std::filesystem::path file = PreferencesWritePath(platform, n);
    // The names above have already been handed to the store when this fails, and they are not
    // rolled back. An empty path means there is no configuration folder.
    if (file.empty() || !WritePreferences(file, settings.prefs)) {
        platform.ShowError("Could not write file: " + file.string());
        return false;
    }
    return true;
}

UndoLimits LimitsOf(const UndoList& list) { return {list.maxNodes, list.minNodes, list.maxSize}; }

void ApplyUndoLimits(UndoList& list, const UndoLimits& limits) {
    list.maxNodes = limits.maxNodes;
    list.minNodes = limits.minNodes;
    list.maxSize = limits.maxSize;
    bool pruned = false;
    // A limit of 0 is treated as 1. With maxNodes 5 and 8 records, the three oldest go.
    while (list.maxNodes != -1 && list.NodeCount() > std::max(list.maxNodes, 1)) {
        list.RemoveOldest();
        pruned = true;
    }
    // The newest record always stays, as it does when a record is added.
    while (list.maxSize != -1 && list.NodeCount() > std::max(list.minNodes, 1) &&
           list.TotalSize() > list.maxSize) {
        // minNodes wins over maxSize: pruning stops at that many records even if together they are
        // still too large.
        list.RemoveOldest();
        pruned = true;
    }
    if (pruned)
        list.UpdateMenu();
}

// Placements, colours, grid flag, tool page and panel width are not touched here and keep what
// prefs already holds.
void CapturePreferences(const Application& app, Preferences& prefs) {
    prefs.Undo(UndoKind::Main) = LimitsOf(app.mainUndo);
    prefs.Undo(UndoKind::Skin) = LimitsOf(app.skinUndo);
    prefs.Undo(UndoKind::Painter) = LimitsOf(app.painterUndo);
    prefs.basePath = app.document.basePath;
    prefs.recentFiles = app.document.recentFiles;
    // All slots are counted, empty ones included, so a save writes each name in its position.
    prefs.recentCount = RecentCount;
    prefs.groundPlane = app.view.groundHeight;
}

void ApplyPreferences(const Preferences& prefs, Application& app) {
    ApplyUndoLimits(app.mainUndo, prefs.Undo(UndoKind::Main));
    ApplyUndoLimits(app.skinUndo, prefs.Undo(UndoKind::Skin));
    ApplyUndoLimits(app.painterUndo, prefs.Undo(UndoKind::Painter));
    app.document.basePath = prefs.basePath;
    app.document.recentFiles = prefs.recentFiles;
    app.view.groundHeight = prefs.groundPlane;
    app.notifier.Post(Notification::RecentFilesChanged);
}

} // namespace velmora
