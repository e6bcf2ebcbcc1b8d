#pragma once
// The settings store: the five file names kept in the per-user string store, the preferences
// held in memory and their exchange with the application's live state.

#include <array>
#include <string>

#include "platform/Platform.h"
#include "render/Palette.h"
#include "settings/Preferences.h"

namespace velmora {

class Application;
class UndoList;

// File names, not paths: the files live in the configuration folder (read also beside the
// executable).
struct StoreNames {
    std::string keyFile = "MDL.KEY";
    std::string cfgFile = "MDL.CFG";
    std::string palFile = "QUAKE2.PAL";
    std::string lightFile = "QUAKE2.LIG";
    std::string paintFile = "QUAKE2.PAI";
};

// Follows the global palette with the colour-scheme entries still at their defaults: each
// default is the colour it shows in the bundled palette, and takes the nearest index of
// whatever palette is loaded. An entry the user chose keeps its index.
class SchemePaletteTracker {
public:
    SchemePaletteTracker();
    void Follow(ColourScheme& scheme, const Palette& palette);
    // The index an entry takes under the last palette followed while at its default.
    int DefaultIndex(int entry) const { return shownDefault_[std::size_t(entry)]; }
    static Rgb DefaultRgb(int entry);

private:
    std::array<int, ColourScheme::EntryCount> shownDefault_{};
};

struct Settings {
    StoreNames names;
    Preferences prefs;
    int numLights = 3; // of the camera view; not stored
    SchemePaletteTracker schemeTracker;
};

// Reads the five names (a missing, empty or path-like value takes its default), then the
// preferences file from the configuration folder or beside the executable. A missing file
// leaves every setting as it was, silently. True when a preferences file was read whole.
bool LoadSettings(Platform& platform, Settings& settings);
// Writes the five names, then the preferences file into the configuration folder only. A failed
// write shows "Could not write file: " and the path, and returns false.
bool SaveSettings(Platform& platform, const Settings& settings);

// Where the preferences file is read from, and written to.
std::filesystem::path PreferencesReadPath(Platform& platform, const StoreNames& names);
std::filesystem::path PreferencesWritePath(Platform& platform, const StoreNames& names);
// A store value that can be used as a file name: not empty, no folder parts.
bool IsPlainFileName(const std::string& name);

// The application's part of the preferences: undo limits, base path, recent files and the
// ground plane. The windows' parts (placements, grid, panel width, page) are ui/'s.
void CapturePreferences(const Application& app, Preferences& prefs);
void ApplyPreferences(const Preferences& prefs, Application& app);
// Sets a list's limits and prunes it to them at once.
void ApplyUndoLimits(UndoList& list, const UndoLimits& limits);
UndoLimits LimitsOf(const UndoList& list);

} // namespace velmora
