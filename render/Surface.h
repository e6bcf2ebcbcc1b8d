#pragma once
// TDIBitmap8: the 8-bit palettised off-screen surface every view draws into. Pixel rows are
// stored bottom-up (the top image row is the last in memory), the depth buffer top-down.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Palette.h"

namespace velmora {

class TDIBitmap8 {
public:
    static constexpr int HeaderSize = 40;
    static constexpr int InfoSize = HeaderSize + 256 * 4; // 1064

    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // bytes per row: width rounded up to a multiple of 4
    int32_t rows = 0;
    // A 40-byte device-independent bitmap header followed by the 256-entry colour table.
    // These bytes are written verbatim as the header of BMP files.
    std::array<uint8_t, InfoSize> bitmapInfo{};
    // Points into bitmapInfo: 256 entries of blue, green, red, reserved.
    uint8_t* colourTable = nullptr;
    ShadeTable shadeTable{};
    Palette rgbPalette{};
    int32_t texWidth = 0;
    int32_t texHeight = 0;
    // texHeight + 1 entries: entry i = texWidth * i, the last repeating the one before.
    std::vector<int32_t> rowOffsets;
    uint8_t* pixels = nullptr; // rows * pitch bytes, bottom-up
    float* zBuffer = nullptr;  // pitch * rows reciprocal depths, top-down

    TDIBitmap8();
    TDIBitmap8(const TDIBitmap8& other);
    TDIBitmap8& operator=(const TDIBitmap8& other);
    TDIBitmap8(TDIBitmap8&& other) noexcept;
    TDIBitmap8& operator=(TDIBitmap8&& other) noexcept;
    ~TDIBitmap8() = default;

    // Resizes; pixel and depth contents are undefined afterwards.
    void SetSize(int w, int h);
    // Sets the colour table and rgbPalette; with `withShadeTable` also rebuilds shadeTable.
    void SetPalette(const Palette& palette, bool withShadeTable);
    void SetPaletteAndReset(const Palette& palette, bool withShadeTable);
    void SetTexture(int w, int h);
    void Clear(int colour);
    void PutPixel(int x, int y, int colour);
    // Pixel (x, y) with y = 0 the top row; 0 when outside the image.
    uint8_t GetPixel(int x, int y) const;
    // Address of pixel (x, y); no bounds check.
    uint8_t* PixelAddress(int x, int y) const {
        return pixels + std::ptrdiff_t(rows - 1 - y) * pitch + x;
    }
    int NearestColour(int r, int g, int b) const;

    // The image as RGB through colourTable: width x height x 3 bytes, top row first.
    std::vector<uint8_t> RgbImage() const;

    std::size_t PixelBytes() const {
        return static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows);
    }

private:
    void RebindPointers();
    void WriteHeader();

    std::vector<uint8_t> pixelStore_;
    std::vector<float> depthStore_;
};

} // namespace velmora
