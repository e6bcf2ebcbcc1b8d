#pragma once
// Bringing a stored window placement onto the screens there are now.

#include <span>

#include "settings/Preferences.h"

namespace velmora {

struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// A placement cut to the size of the screen it is on and raised to the window's minimum; one
// that no screen shows (less than a corner of it visible) moves to the centre of the primary
// screen.
WindowPlacement FitPlacement(WindowPlacement placement, std::span<const ScreenRect> screens,
                             const ScreenRect& primary, int minWidth, int minHeight);

} // namespace velmora
