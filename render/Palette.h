#pragma once
// The palette and the three tables that turn colours and light into palette indices:
// the global palette, the lighting (shade) table and the skin painter's paint table.

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

class Platform;
class TDIBitmap8;

// 256 RGB triples, red first, entry 0 first.
using Palette = std::array<uint8_t, 768>;
// 256 rows (colour index) of 256 brightness steps; column 128 is the colour itself.
using ShadeTable = std::array<uint8_t, 65536>;
inline constexpr std::size_t PaintTableSize = 0x8100;
// Indexed by a 16-bit colour code (see EncodeColour).
using PaintTable = std::array<uint8_t, PaintTableSize>;

// The process-wide palette every view is shown through; loaded once at start-up.
const Palette& GlobalPalette();
void SetGlobalPalette(const Palette& palette);

// Each palette colour at 256 brightness steps (k / 128), mapped to its nearest palette entry
// (squared distance, ties to the lowest index).
void BuildShadeTable(const Palette& palette, ShadeTable& table);
// The same result by the plain 256 x 256 x 256 search; kept for tests and the benchmark.
void BuildShadeTablePlain(const Palette& palette, ShadeTable& table);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// 0x8000 + i for the first palette entry equal to (r, g, b); otherwise the 15-bit colour
// (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3).
uint16_t EncodeColour(const Palette& palette, uint8_t r, uint8_t g, uint8_t b);
Rgb DecodeColour(const Palette& palette, uint16_t code);

// Entries 0x8000..0x80FF name their own index; 0..0x7FFF the nearest palette entry to the
// 15-bit colour.
void BuildPaintTable(const Palette& palette, PaintTable& table);
// The same result by the plain search; for tests and the benchmark.
void BuildPaintTablePlain(const Palette& palette, PaintTable& table);

// Reads the palette file `palFile` (config folder first, then beside the executable) into the
// global palette. On failure shows "Could not load \"<path>\" - Exiting" and returns false: the
// caller ends the program with exit code 1.
bool LoadGlobalPalette(Platform& platform, const std::string& palFile);

// Fills `surface.shadeTable` from the lighting file `lightFile` (config folder first, then
// beside the executable). A missing file, or one that is not exactly 65536 bytes, shows
// "Could not find \"<lightFile>\". file Will be created", computes the table from the global
// palette and writes it to the config folder ("Could not write Brightness file" when that
// fails; the computed table is used anyway).
void LoadOrBuildLightingTable(Platform& platform, const std::string& lightFile,
                              TDIBitmap8& surface);

} // namespace velmora
