/*
 * Converts between the stored split ratios and the pixel rectangles of the four panes. SetSplitAt
 * turns a pointer position into ratios, Layout turns them back into extents for the current client
 * size, and PaneLayout answers where a pane lies and which one holds a point.
 */
#include "editor/EditorState.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
// The first extent of a row or column of `total` pixels at `ratio`, kept clear of both edges.
int SplitExtent(int total, float ratio) {
    if (total <= 0)
        return 0;
    int first = int(std::trunc(double(total) * double(ratio)));
    if (!std::isfinite(ratio))
        first = total / 2;
    // Below twice the minimum both panes cannot have it, so a total of 20 only limits the first to
    // 0 ... 20.
    if (total >= 2 * MinPaneExtent)
        first = std::clamp(first, MinPaneExtent, total - MinPaneExtent);
    else
        first = std::clamp(first, 0, total);
    return first;
}

// Inverse of SplitExtent: offset 40 of 100 is stored as 0.405, and 100 * 0.405 truncates to 40
// again. A bare 0.4 could round to just under 40 and lose a pixel.
float SplitRatio(int offset, int total) {
    if (total <= 0)
        return 0.5f;
    if (total >= 2 * MinPaneExtent)
        offset = std::clamp(offset, MinPaneExtent, total - MinPaneExtent);
    else
        offset = std::clamp(offset, 0, total);
    // Half a pixel in, so that truncating the product gives back the same pixel.
    return float((double(offset) + 0.5) / double(total));
}
} // namespace

PaneLayout EditorState::Layout() const {
    PaneLayout p;
    p.left = viewsLeft;
    const int width = std::max(clientWidth - viewsLeft, 0);
    const int height = std::max(clientHeight - bottomPanelHeight, 0);
    p.w1 = SplitExtent(width, splitX);
    p.w2 = width - p.w1;
    p.h1 = SplitExtent(height, splitY);
    p.h2 = height - p.h1;
    return p;
}

void EditorState::SetSplitAt(int x, int y) {
    splitX = SplitRatio(x - viewsLeft, clientWidth - viewsLeft);
    splitY = SplitRatio(y, clientHeight - bottomPanelHeight);
}

PaneRect PaneLayout::Rect(ViewPane pane) const {
    switch (pane) {
    case ViewPane::XYView:
        return {left, 0, w1, h1};
    case ViewPane::YZView:
        return {left, h1, w1, h2};
    case ViewPane::XZView:
        return {left + w1, h1, w2, h2};
    case ViewPane::CameraView:
        break;
    }
    return {left + w1, 0, w2, h1};
}

// With left 100 and w1 200, x = 300 is in neither column. Points outside all panes also fall
// through to CameraView.
ViewPane PaneLayout::PaneAt(int x, int y) const {
    const bool leftColumn = left < x && x < left + w1;
    const bool rightColumn = left + w1 < x && x < left + w1 + w2;
    if (leftColumn && 0 < y && y < h1)
        return ViewPane::XYView;
    if (leftColumn && h1 < y && y < h1 + h2)
        return ViewPane::YZView;
    if (rightColumn && h1 < y && y < h1 + h2)
        return ViewPane::XZView;
    return ViewPane::CameraView;
}

} // namespace velmora
