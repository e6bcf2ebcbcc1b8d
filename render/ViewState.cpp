/*
 * Changes the shared view record: zoom, grid size, camera orbit and redraw requests. The functions
 * edit the record and draw nothing, so asking for a repaint is a separate call. Requests gather in
 * the redraw flags until ResetRedraw opens them to every pane again.
 */
#include "render/ViewState.h"

#include <algorithm>

#include <charconv>
#include <cmath>

namespace velmora {

void SetZoom(ViewState& view, double zoom) {
    // NaN fails both range tests below, so without this check it would be stored.
    if (std::isnan(zoom))
        return;
    if (zoom < MinZoom)
        zoom = MinZoom;
    if (zoom > MaxZoom)
        zoom = MaxZoom;
    view.zoom = static_cast<float>(zoom);
}

void ZoomIn(ViewState& view) { SetZoom(view, double(view.zoom) * 1.2); }

void ZoomOut(ViewState& view) { SetZoom(view, double(view.zoom) * (5.0 / 6.0)); }

std::string GridSizeText(float size) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, size);
    return std::string(text, result.ptr);
}

std::string IncreaseGridSize(ViewState& view) {
    view.gridSize = static_cast<float>(double(view.gridSize) + 1.0);
    return GridSizeText(view.gridSize);
}

std::string DecreaseGridSize(ViewState& view) {
    if (view.gridSize > 1.0f)
        view.gridSize = static_cast<float>(double(view.gridSize) - 1.0);
    return GridSizeText(view.gridSize);
}

void RequestAllPanes(ViewState& view) {
    view.redraw = {true, true, true, true};
    view.redrawAsked = true;
}

void RequestPane(ViewState& view, ViewPane pane) {
    if (!view.redrawAsked)
        view.redraw = {false, false, false, false};
    view.redraw[std::size_t(PaneIndex(pane))] = true;
    view.redrawAsked = true;
}

void RequestCameraOnly(ViewState& view) { RequestPane(view, ViewPane::CameraView); }

void OrbitCamera(ViewState& v, int dx, int dy, bool left, bool right) {
    if (left && right) {
        const float oldF = v.focalLength;
        const float newF = std::max(float(oldF + 0.1 * dy), MinFocalLength);
        // The ratio uses the clamped length, so once that is held at 10 the distance stops
        // changing too. From 200 with dy = 20 the length becomes 202, and a distance of 80 becomes
        // 80.8.
        if (oldF > 0)
            v.distance = float(v.distance * (double(newF) / oldF));
        v.focalLength = newF;
    } else if (left) {
        v.yaw = float(v.yaw + 0.01 * dx);
        v.pitch = float(v.pitch - 0.01 * dy);
    } else if (right) {
        v.distance = std::max(float(v.distance - 0.5 * dy), MinCameraDistance);
    }
}

void ResetRedraw(ViewState& view) {
    view.redraw = {true, true, true, true};
    view.redrawAsked = false;
}

} // namespace velmora
