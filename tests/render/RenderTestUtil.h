#pragma once
// Small helpers shared by the render tests.

#include <cstdint>
#include <random>
#include <vector>

#include "render/Palette.h"
#include "render/Surface.h"

namespace velmora::test {

// A palette with entry i = (i, 255 - i, (i * 7) & 255): all distinct.
inline Palette DistinctPalette() {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        p[std::size_t(3 * i)] = uint8_t(i);
        p[std::size_t(3 * i + 1)] = uint8_t(255 - i);
        p[std::size_t(3 * i + 2)] = uint8_t((i * 7) & 255);
    }
    return p;
}

inline Palette RandomPalette(unsigned seed) {
    std::mt19937 rng(seed);
    Palette p{};
    for (auto& b : p)
        b = uint8_t(rng() & 0xFF);
    return p;
}

// A cleared surface of the given size with a zeroed depth buffer.
inline TDIBitmap8 MakeSurface(int w, int h, int background = 0) {
    TDIBitmap8 s;
    s.SetPalette(DistinctPalette(), false);
    s.SetSize(w, h);
    s.Clear(background);
    std::fill(s.zBuffer, s.zBuffer + s.PixelBytes(), 0.0f);
    return s;
}

// The whole pixel memory, padding included.
inline std::vector<uint8_t> Memory(const TDIBitmap8& s) {
    return std::vector<uint8_t>(s.pixels, s.pixels + s.PixelBytes());
}

} // namespace velmora::test
