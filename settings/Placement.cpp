/*
 * Picks the screen that shows the largest area of a stored window, then fits the window's size to
 * it. Edges are computed in 64 bits, because a stored left plus width can exceed the int range.
 */
#include "settings/Placement.h"

#include <algorithm>

namespace velmora {

namespace {

// How much of a window must show for it to count as on a screen: enough to grab and move it.
constexpr int64_t MinVisible = 32;

int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

} // namespace

WindowPlacement FitPlacement(WindowPlacement p, std::span<const ScreenRect> screens,
                             const ScreenRect& primary, int minWidth, int minHeight) {
    const int64_t left = p.left, top = p.top;
    const int64_t right = left + std::max(p.width, 0), bottom = top + std::max(p.height, 0);
    const ScreenRect* on = nullptr;
    int64_t best = 0;
    for (const ScreenRect& s : screens) {
        const int64_t w = Overlap(left, right, s.left, int64_t(s.left) + s.width);
        const int64_t h = Overlap(top, bottom, s.top, int64_t(s.top) + s.height);
        // A screen narrower or lower than 32 pixels needs only its own extent covered.
        if (w >= std::min<int64_t>(MinVisible, s.width) &&
            h >= std::min<int64_t>(MinVisible, s.height) && w * h > best) {
            best = w * h;
            on = &s;
        }
    }
    const ScreenRect& screen = on ? *on : primary;
    // The minimum is applied last and wins: on a screen 800 wide with a minimum of 900, the width
    // becomes 900.
    p.width = std::max(std::min(p.width, screen.width), minWidth);
    p.height = std::max(std::min(p.height, screen.height), minHeight);
    if (!on) {
        p.left = primary.left + (primary.width - p.width) / 2;
        p.top = primary.top + (primary.height - p.height) / 2;
    }
    return p;
}

} // namespace velmora
