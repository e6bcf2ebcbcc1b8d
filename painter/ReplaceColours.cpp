/*
 * Recolours a span of palette indices in one skin. The request is turned into a 256-entry map from
 * old index to new, the map is applied to the skin's pixels, and the undo record, set up
 * beforehand, is handed over last.
 */
#include "painter/ReplaceColours.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/Model.h"
#include "undo/SkinUndoNodes.h"
#include "undo/UndoList.h"

namespace velmora {

bool ReplaceColourRange(TCompleteModel& model, int skinIndex, const ColourReplacement& request,
                        const Palette& globalPalette, const PaintColours& colours, UndoList& undo) {
    if (skinIndex < 0 || skinIndex >= model.num_skins || skinIndex >= MaxSkins ||
        model.skinwidth <= 0 || model.skinheight <= 0)
        return false;
    std::vector<uint8_t>& skin = model.skinPixels[std::size_t(skinIndex)];
    const std::size_t bytes = std::size_t(model.skinwidth) * std::size_t(model.skinheight);
    if (skin.size() < bytes)
        return false;

    auto record = std::make_unique<SkinPaintUndoNode>();
    // Set up while the skin still holds its old pixels; keep it ahead of the loop that writes
    // them.
    record->Init("Colour Replace", &model, skinIndex);

    const double a = std::clamp(request.opacity, 0, 100) * 0.01;
    const int chosen =
        request.replacement >= 0 && request.replacement < 256 ? request.replacement : 255;
    const auto rgbOf = [&globalPalette](int i) {
        const std::size_t k = std::size_t(i) * 3;
        return Rgb{globalPalette[k], globalPalette[k + 1], globalPalette[k + 2]};
    };
    const Rgb paint = rgbOf(chosen);
    // Each index of the range maps to one result, so the blend runs once per index.
    std::array<int16_t, 256> mapped;
    mapped.fill(-1);
    // Limits outside the palette are cut, so -5 to 300 covers 0 to 255.
    for (int d = std::max(request.fore, 0); d <= std::min(request.back, 255); ++d)
        mapped[std::size_t(d)] = colours.Index(BlendPaint(rgbOf(d), paint, a, request.effect));
    for (std::size_t i = bytes; i-- > 0;) {
        // Each pixel is mapped once, so a result that itself lies in the range is not blended
        // again.
        const int16_t to = mapped[skin[i]];
        if (to >= 0)
            skin[i] = uint8_t(to);
    }
    undo.Add(std::move(record));
    return true;
}

} // namespace velmora
