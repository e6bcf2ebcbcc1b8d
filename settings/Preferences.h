#pragma once
// The preferences file: a sequence of tagged chunks holding window placements, recent files,
// the colour scheme and a few named values. Reading is bounded by the bytes given; each chunk
// is checked whole before it is applied, in file order.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DocumentState.h"
#include "render/ColourScheme.h"

namespace velmora {

// Where a window is and how it stands; ui/ fills these from the windows and applies them.
struct WindowPlacement {
    std::string name;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool maximized = false;
    bool stayOnTop = false;
    // Set by the reader when the file held this window.
    bool loaded = false;
};

// −1 for no limit, as the undo lists hold them.
struct UndoLimits {
    int32_t maxNodes = -1;
    int32_t minNodes = -1;
    int32_t maxSize = -1;
    friend bool operator==(const UndoLimits&, const UndoLimits&) = default;
};

enum class UndoKind : int { Main = 0, Skin = 1, Painter = 2 };
inline constexpr int UndoKindCount = 3;

inline constexpr int32_t DefaultUndoSize = 1 << 30; // main and skin lists
inline constexpr int32_t MinPanelWidth = 50;
inline constexpr int32_t MaxPanelWidth = 400;
inline constexpr std::size_t MaxPreferencesFileSize = 1 << 20;
inline constexpr int32_t PreferencesVersion = 16;

// The windows whose placements are stored, in file order.
inline constexpr std::array<std::string_view, 6> PlacementWindowNames = {
    "MainForm", "SkinEditForm", "MemoForm", "ModelPropForm", "TypeInForm", "SkinPainterForm"};

struct Preferences {
    Preferences();

    std::array<WindowPlacement, PlacementWindowNames.size()> placements;
    int32_t recentCount = RecentCount;
    std::array<std::string, RecentCount> recentFiles;
    ColourScheme scheme;
    uint8_t toolPage = 0; // 'C', 'M', 'B', 'V' or 0
    std::string basePath;
    bool grid = false;
    float groundPlane = 0.0f;
    std::array<UndoLimits, UndoKindCount> undo;
    int32_t panelWidth = 100;

    WindowPlacement* Placement(std::string_view name); // ignoring case; null when not stored
    UndoLimits& Undo(UndoKind kind) { return undo[std::size_t(kind)]; }
    const UndoLimits& Undo(UndoKind kind) const { return undo[std::size_t(kind)]; }
};

// Applies the chunks of `bytes` to `prefs` in file order. False when the first chunk is not a
// header of our version (nothing applied), when a later header has another version, or when a
// chunk runs past the end (the chunks before it stay applied).
bool ReadPreferences(std::span<const uint8_t> bytes, Preferences& prefs);
// The same for a file; false too when it cannot be read or is larger than 1 MiB.
bool ReadPreferences(const std::filesystem::path& file, Preferences& prefs);

// The whole file in memory.
std::vector<uint8_t> EncodePreferences(const Preferences& prefs);
// Through the safe save: the old file stays when anything fails.
bool WritePreferences(const std::filesystem::path& file, const Preferences& prefs);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace velmora
