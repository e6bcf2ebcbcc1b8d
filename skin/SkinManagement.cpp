/*
 * Keeps the pixel, palette and name arrays of a model in step while skins are inserted, deleted,
 * cleared, resized or filled from an image. Slots 0 to num_skins - 1 hold the skins, and they
 * share one skinwidth x skinheight, so a new size replaces their buffers and scales the skin
 * vertices too. Inserting and deleting shift the slots behind the changed one and adjust the
 * caller's current index through the reference.
 */
#include "skin/SkinManagement.h"

#include <algorithm>
#include <cstring>

#include "render/Surface.h"

namespace velmora {

namespace {

// Negative sides count as 0, so the product cannot wrap to a huge size.
std::size_t SkinBytes(const TCompleteModel& m) {
    return std::size_t(std::max(m.skinwidth, 0)) * std::size_t(std::max(m.skinheight, 0));
}

// The pixel buffer is moved, not copied, so the caller must refill or empty slot `from`
// afterwards.
void MoveSlot(TCompleteModel& m, int from, int to) {
    m.skinPixels[std::size_t(to)] = std::move(m.skinPixels[std::size_t(from)]);
    m.skinPalettes[std::size_t(to)] = m.skinPalettes[std::size_t(from)];
    m.skinNames[std::size_t(to)] = m.skinNames[std::size_t(from)];
}

void EmptySlot(TCompleteModel& m, int slot) {
    m.skinPixels[std::size_t(slot)].clear();
    m.skinPixels[std::size_t(slot)].shrink_to_fit();
    m.skinPalettes[std::size_t(slot)].fill(0);
    m.skinNames[std::size_t(slot)].fill(0);
}

void ScaleSkinVerts(TCompleteModel& m, double fs, double ft) {
    for (SkinVertex& v : m.skinVerts) {
        v.s = float(double(v.s) * fs);
        v.t = float(double(v.t) * ft);
    }
}

} // namespace

// The buffer must match the skin size exactly, which lets callers walk it by width and height
// without further bounds checks.
bool IsSkinSlotUsed(const TCompleteModel& m, int skin) {
    return !m.isEmpty && skin >= 0 && skin < m.num_skins && skin < MaxSkins &&
           m.skinPixels[std::size_t(skin)].size() == SkinBytes(m) && SkinBytes(m) > 0;
}

void AddFirstSkin(TCompleteModel& m, const Palette& palette) {
    m.num_skins = 1;
    m.skinPixels[0].assign(SkinBytes(m), 0);
    m.skinPalettes[0] = palette;
    m.skinNames[0].fill(0);
}

bool InsertSkinCopy(TCompleteModel& m, int& current, SkinInsertPlace place, int after) {
    if (m.num_skins >= MaxSkins || !IsSkinSlotUsed(m, current))
        return false;
    // Copied before the shift, because MoveSlot may take this very buffer away.
    std::vector<uint8_t> pixels = m.skinPixels[std::size_t(current)];
    const auto palette = m.skinPalettes[std::size_t(current)];
    int slot = m.num_skins;
    if (place == SkinInsertPlace::BeforeFirst)
        slot = 0;
    else if (place == SkinInsertPlace::AfterSkin)
        slot = std::clamp(after, 0, m.num_skins - 1) + 1;
    // Runs from the end down so that no slot is overwritten before it has moved: with 3 skins and
    // slot 1, 2 goes to 3, then 1 to 2.
    for (int i = m.num_skins; i > slot; --i)
        MoveSlot(m, i - 1, i);
    m.skinPixels[std::size_t(slot)] = std::move(pixels);
    m.skinPalettes[std::size_t(slot)] = palette;
    m.skinNames[std::size_t(slot)].fill(0);
    ++m.num_skins;
    // With current 2 and a copy placed after skin 0, slot is 1 and the old image now sits at 3.
    if (slot <= current)
        ++current;
    return true;
}

void DeleteSkin(TCompleteModel& m, int& current) {
    if (m.num_skins <= 0 || current < 0 || current >= m.num_skins)
        return;
    for (int i = current; i + 1 < m.num_skins; ++i)
        MoveSlot(m, i + 1, i);
    --m.num_skins;
    EmptySlot(m, m.num_skins);
    // Deleting the last of 3 skins turns 2 into 1; with no skins left the index is 0.
    current = std::clamp(current, 0, std::max(m.num_skins - 1, 0));
}

void ClearSkin(TCompleteModel& m, int skin) {
    if (IsSkinSlotUsed(m, skin))
        std::fill(m.skinPixels[std::size_t(skin)].begin(), m.skinPixels[std::size_t(skin)].end(),
                  uint8_t(0));
}

void ResizeSkins(TCompleteModel& m, int width, int height) {
    const double fs = m.skinwidth > 0 ? double(width) / double(m.skinwidth) : 1.0;
    const double ft = m.skinheight > 0 ? double(height) / double(m.skinheight) : 1.0;
    // Must precede the size change, as the factors relate to the old size; SkinBytes below then
    // needs the new one.
    ScaleSkinVerts(m, fs, ft);
    m.skinwidth = width;
    m.skinheight = height;
    for (int i = 0; i < m.num_skins && i < MaxSkins; ++i)
        m.skinPixels[std::size_t(i)].assign(SkinBytes(m), 0);
}

void ChangeSkinSize(TCompleteModel& m, int width, int height) {
    const int oldW = std::max(m.skinwidth, 0), oldH = std::max(m.skinheight, 0);
    const std::size_t bytes = std::size_t(width) * std::size_t(height);
    for (int i = 0; i < m.num_skins && i < MaxSkins; ++i) {
        std::vector<uint8_t>& old = m.skinPixels[std::size_t(i)];
        std::vector<uint8_t> fresh(bytes, 0);
        // A buffer of another size has no known row length, so it is replaced by blank pixels.
        if (old.size() == std::size_t(oldW) * std::size_t(oldH)) {
            const int w = std::min(oldW, width), h = std::min(oldH, height);
            for (int y = 0; y < h; ++y)
                std::memcpy(fresh.data() + std::size_t(y) * std::size_t(width),
                            old.data() + std::size_t(y) * std::size_t(oldW), std::size_t(w));
        }
        old = std::move(fresh);
    }
    const float fs = oldW > 0 ? float(width) / float(oldW) : 1.0f;
    const float ft = oldH > 0 ? float(height) / float(oldH) : 1.0f;
    ScaleSkinVerts(m, double(fs), double(ft));
    m.skinwidth = width;
    m.skinheight = height;
}

void PutImageIntoSkin(TCompleteModel& m, int skin, const TDIBitmap8& image) {
    if (!IsSkinSlotUsed(m, skin) || image.width != m.skinwidth || image.height != m.skinheight ||
        !image.pixels)
        return;
    std::vector<uint8_t>& px = m.skinPixels[std::size_t(skin)];
    // Copied by rows because pitch may differ from the width; the signed offset also allows a
    // negative pitch.
    for (int y = 0; y < m.skinheight; ++y)
        std::memcpy(px.data() + std::size_t(y) * std::size_t(m.skinwidth),
                    image.pixels + std::ptrdiff_t(y) * image.pitch, std::size_t(m.skinwidth));
    m.skinPalettes[std::size_t(skin)] = image.rgbPalette;
}

} // namespace velmora
