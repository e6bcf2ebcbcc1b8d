/*
 * Turns true colours into palette indices for painting and mixes paint into existing colours.
 * Build fills a paint table and an open-addressed hash from one palette; Encode searches that hash
 * to form the code the table is read with. BlendPaint needs no palette at all.
 */
#include "painter/PaintColours.h"

#include <cmath>

namespace velmora {

// Until Build writes -1, every slot reads as taken and Encode could search without end.
PaintColours::PaintColours() { Build(Palette{}); }

void PaintColours::Build(const Palette& palette) {
    palette_ = palette;
    BuildPaintTable(palette_, table_);
    indices_.fill(-1);
    // Lowest index first: a colour already present keeps its first entry.
    for (int i = 0; i < 256; ++i) {
        const std::size_t p = std::size_t(i) * 3;
        const uint32_t key = uint32_t(palette_[p]) << 16 | uint32_t(palette_[p + 1]) << 8 |
                             uint32_t(palette_[p + 2]);
        uint32_t slot = Slot(key);
        // At most 256 of the 512 slots fill, so the probe ends.
        while (indices_[slot] >= 0 && keys_[slot] != key)
            slot = (slot + 1) & (HashSlots - 1);
        if (indices_[slot] < 0) {
            keys_[slot] = key;
            indices_[slot] = int16_t(i);
        }
    }
}

uint16_t PaintColours::Encode(uint8_t r, uint8_t g, uint8_t b) const {
    const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    for (uint32_t slot = Slot(key); indices_[slot] >= 0; slot = (slot + 1) & (HashSlots - 1))
        if (keys_[slot] == key)
            return uint16_t(0x8000 + indices_[slot]);
    // No exact match: five bits per channel, so (255, 128, 8) gives 0x7E01, below the exact codes.
    return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

namespace {

int Mix(int paint, int old, double a) { return static_cast<int>((paint - old) * a + old); }

uint8_t Byte(double v) {
    // The blend of two bytes at an opacity in 0..1 stays a byte; the clamp guards the rest.
    if (!(v > 0))
        return 0;
    return v >= 255 ? uint8_t(255) : static_cast<uint8_t>(v);
}

} // namespace

Rgb BlendPaint(Rgb old, Rgb paint, double a, PaintEffect effect) {
    if (!(a >= 0))
        a = 0;
    if (a > 1)
        a = 1;
    const int nr = Mix(paint.r, old.r, a), ng = Mix(paint.g, old.g, a), nb = Mix(paint.b, old.b, a);
    if (effect == PaintEffect::Normal)
        return {Byte(nr), Byte(ng), Byte(nb)};
    const int s0 = old.r + old.g + old.b;
    const int s1 = nr + ng + nb;
    // Scales the mix back to the old sum: old (50, 50, 50) and paint (200, 100, 0) at opacity 1
    // give k = 0.5 and (100, 50, 0). The tests below lower k for all channels together, which
    // keeps their proportions.
    double k = s1 == 0 ? 0.0 : double(s0) / s1;
    if (nr * k > 255)
        k = 255.0 / nr;
    if (ng * k > 255)
        k = 255.0 / ng;
    if (nb * k > 255)
        k = 255.0 / nb;
    return {Byte(std::trunc(nr * k)), Byte(std::trunc(ng * k)), Byte(std::trunc(nb * k))};
}

} // namespace velmora
