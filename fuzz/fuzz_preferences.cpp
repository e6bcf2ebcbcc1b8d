// libFuzzer target for the preferences reader: any input must be refused or read without
// crashing or reading outside the bytes, and what it applies must stay within the clamps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    Preferences prefs;
    ReadPreferences(std::span<const uint8_t>(data, size), prefs);
    if (prefs.panelWidth < MinPanelWidth || prefs.panelWidth > MaxPanelWidth ||
        !std::isfinite(prefs.groundPlane) || prefs.recentCount < 0 ||
        prefs.recentCount > RecentCount)
        __builtin_trap();
    for (const UndoLimits& l : prefs.undo)
        if (l.maxNodes < -1 || l.maxNodes == 0 || l.minNodes < -1 || l.maxSize < -1)
            __builtin_trap();
    // What was read must write and read back to itself.
    const auto bytes = EncodePreferences(prefs);
    Preferences again;
    if (!ReadPreferences(std::span<const uint8_t>(bytes), again) ||
        EncodePreferences(again) != bytes)
        __builtin_trap();
    return 0;
}
