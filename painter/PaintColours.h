#pragma once
// The painter's colours: a copy of the current skin's palette, the paint table built from it,
// and the blends that mix a paint colour into a skin colour.

#include <array>
#include <cstdint>

#include "render/Palette.h"

namespace velmora {

// The colour tables of one palette. Encode gives exactly EncodeColour's codes; the exact-match
// search goes through a small hash of the 256 colours instead of scanning the palette.
class PaintColours {
public:
    PaintColours();

    // Copies the palette and rebuilds the paint table and the hash.
    void Build(const Palette& palette);
    const Palette& Colours() const { return palette_; }
    const PaintTable& Table() const { return table_; }

    uint16_t Encode(uint8_t r, uint8_t g, uint8_t b) const;
    // The palette index a blended colour is painted with.
    uint8_t Index(Rgb c) const { return table_[Encode(c.r, c.g, c.b)]; }
    Rgb Colour(int index) const {
        const std::size_t i = std::size_t(index & 0xFF) * 3;
        return {palette_[i], palette_[i + 1], palette_[i + 2]};
    }

private:
    static constexpr int HashSlots = 512;
    static uint32_t Slot(uint32_t key) { return (key * 2654435761u) >> 23; }

    Palette palette_{};
    PaintTable table_{};
    // Colour key (r << 16 | g << 8 | b) and the lowest palette index holding it; index -1 is free.
    std::array<uint32_t, HashSlots> keys_{};
    std::array<int16_t, HashSlots> indices_{};
};

enum class PaintEffect : uint8_t { Normal, Color };

// `paint` mixed into `old` at opacity a (0..1). "Color" keeps the old colour's brightness.
Rgb BlendPaint(Rgb old, Rgb paint, double a, PaintEffect effect);

} // namespace velmora
