/*
 * Holds an 8-bit paletted surface in memory: pixel and depth buffers, a header with its colour
 * table, and the row offsets of the current texture. The vectors own the storage, while `pixels`,
 * `zBuffer` and `colourTable` are raw pointers into this object's own members, so code that
 * replaces storage has to rebind them before they are used again. Sizing allocates both buffers
 * and rewrites the header to match. The palette is kept twice, as RGB triples for colour matching
 * and as four-byte entries behind the header for display and export.
 */
#include "render/Surface.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace velmora {

namespace {
// Stores the low byte first, one byte at a time, so the result depends on neither the host's byte
// order nor the alignment of `p`.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
} // namespace

TDIBitmap8::TDIBitmap8() {
    // Has to come first: the loop below writes through `colourTable`, which points nowhere useful
    // until it is bound.
    RebindPointers();
    WriteHeader();
    rgbPalette = GlobalPalette();
    // Give the colour table a defined content too, so a surface shown before its owner's
    // SetPalette is at least in the global colours.
    for (int i = 0; i < 256; ++i) {
        colourTable[4 * i + 0] = rgbPalette[std::size_t(3 * i + 2)];
        colourTable[4 * i + 1] = rgbPalette[std::size_t(3 * i + 1)];
        colourTable[4 * i + 2] = rgbPalette[std::size_t(3 * i + 0)];
        colourTable[4 * i + 3] = 0;
    }
    rowOffsets.assign(1, 0);
}

TDIBitmap8::TDIBitmap8(const TDIBitmap8& other)
    : width(other.width), height(other.height), pitch(other.pitch), rows(other.rows),
      bitmapInfo(other.bitmapInfo), shadeTable(other.shadeTable), rgbPalette(other.rgbPalette),
      texWidth(other.texWidth), texHeight(other.texHeight), rowOffsets(other.rowOffsets),
      pixelStore_(other.pixelStore_), depthStore_(other.depthStore_) {
    // The other surface's pointers lead into its own buffers, so they are derived afresh here
    // rather than copied.
    RebindPointers();
}

TDIBitmap8& TDIBitmap8::operator=(const TDIBitmap8& other) {
    if (this != &other) {
        // The copy is made before anything here changes, so a failed allocation leaves this
        // surface as it was.
        TDIBitmap8 copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TDIBitmap8::TDIBitmap8(TDIBitmap8&& other) noexcept
    : width(other.width), height(other.height), pitch(other.pitch), rows(other.rows),
      bitmapInfo(other.bitmapInfo), shadeTable(other.shadeTable), rgbPalette(other.rgbPalette),
      texWidth(other.texWidth), texHeight(other.texHeight), rowOffsets(std::move(other.rowOffsets)),
      pixelStore_(std::move(other.pixelStore_)), depthStore_(std::move(other.depthStore_)) {
    RebindPointers();
    // The source becomes an empty surface with null buffer pointers and a header that says 0 x 0;
    // its palette stays.
    other.width = other.height = other.pitch = other.rows = 0;
    other.pixelStore_.clear();
    other.depthStore_.clear();
    other.RebindPointers();
    other.WriteHeader();
}

TDIBitmap8& TDIBitmap8::operator=(TDIBitmap8&& other) noexcept {
    // Without this test a self-move would go on to clear its own buffers.
    if (this != &other) {
        width = other.width;
        height = other.height;
        pitch = other.pitch;
        rows = other.rows;
        bitmapInfo = other.bitmapInfo;
        shadeTable = other.shadeTable;
        rgbPalette = other.rgbPalette;
        texWidth = other.texWidth;
        texHeight = other.texHeight;
        rowOffsets = std::move(other.rowOffsets);
        pixelStore_ = std::move(other.pixelStore_);
        depthStore_ = std::move(other.depthStore_);
        RebindPointers();
        other.width = other.height = other.pitch = other.rows = 0;
        other.pixelStore_.clear();
        other.depthStore_.clear();
        other.RebindPointers();
        other.WriteHeader();
    }
    return *this;
}

void TDIBitmap8::RebindPointers() {
    colourTable = bitmapInfo.data() + HeaderSize;
    pixels = pixelStore_.empty() ? nullptr : pixelStore_.data();
    zBuffer = depthStore_.empty() ? nullptr : depthStore_.data();
}

void TDIBitmap8::WriteHeader() {
    uint8_t* h = bitmapInfo.data();
    Put32(h + 0, HeaderSize);
    // The header's width is the pitch, so whoever reads it sees the padding columns as part of the
    // image.
    Put32(h + 4, uint32_t(pitch));
    Put32(h + 8, uint32_t(rows));
    Put16(h + 12, 1); // planes
    Put16(h + 14, 8); // bits per pixel
    Put32(h + 16, 0); // no compression
    Put32(h + 20, uint32_t(pitch) * uint32_t(rows));
    Put32(h + 24, 72);
    Put32(h + 28, 72);
    Put32(h + 32, 256); // colours used
    Put32(h + 36, 100); // important colours
}

void TDIBitmap8::SetSize(int w, int h) {
    // Negative sizes make an empty surface; the pitch must still fit an int32.
    w = std::clamp(w, 0, std::numeric_limits<int32_t>::max() - 3);
    h = std::max(h, 0);
    width = w;
    height = h;
    // Rounds up to a multiple of 4: a width of 5 gives a pitch of 8, and 8 stays 8.
    pitch = (w + 3) & ~3;
    rows = h;
    WriteHeader();
    const std::size_t count = std::size_t(pitch) * std::size_t(rows);
    // Fresh storage every time: the old pixels are meaningless at the new size.
    std::vector<uint8_t>().swap(pixelStore_);
    std::vector<float>().swap(depthStore_);
    pixelStore_.resize(count);
    // New elements are zero, and since a larger inverse depth is nearer, zero is the farthest
    // value.
    depthStore_.resize(count);
    RebindPointers();
}

void TDIBitmap8::SetPalette(const Palette& palette, bool withShadeTable) {
    for (int i = 0; i < 256; ++i) {
        // Swaps RGB to blue, green, red, unused: entry 1 takes palette bytes 5, 4, 3 into table
        // bytes 4, 5, 6.
        colourTable[4 * i + 0] = palette[std::size_t(3 * i + 2)];
        colourTable[4 * i + 1] = palette[std::size_t(3 * i + 1)];
        colourTable[4 * i + 2] = palette[std::size_t(3 * i + 0)];
        colourTable[4 * i + 3] = 0;
    }
    rgbPalette = palette;
    // Without the flag the shade table keeps what the earlier palette gave it.
    if (withShadeTable)
        BuildShadeTable(rgbPalette, shadeTable);
}

// Also wipes the picture, because SetSize replaces both buffers even when the size is unchanged.
void TDIBitmap8::SetPaletteAndReset(const Palette& palette, bool withShadeTable) {
    SetPalette(palette, withShadeTable);
    // The logical width is kept: resizing to the pitch would show the padding columns.
    SetSize(width, height);
}

void TDIBitmap8::SetTexture(int w, int h) {
    texWidth = std::max(w, 0);
    texHeight = std::max(h, 0);
    rowOffsets.assign(std::size_t(texHeight) + 1, 0);
    for (int32_t i = 0; i < texHeight; ++i)
        rowOffsets[std::size_t(i)] = int32_t(int64_t(texWidth) * i);
    // The extra last entry repeats the final row, so a `t` equal to texHeight still maps to a real
    // row. A 64 x 3 texture gives 0, 64, 128, 128.
    if (texHeight > 0)
        rowOffsets[std::size_t(texHeight)] = rowOffsets[std::size_t(texHeight - 1)];
}

// Fills the padding columns too, but leaves the depth buffer alone.
void TDIBitmap8::Clear(int colour) {
    if (!pixelStore_.empty())
        std::memset(pixels, colour & 0xFF, pixelStore_.size());
}

// Points outside are silently ignored. SetSize makes `height` and `rows` equal; testing both keeps
// the write inside the allocated rows should they ever differ.
void TDIBitmap8::PutPixel(int x, int y, int colour) {
    if (x >= 0 && x < width && y >= 0 && y < height && y < rows)
        *PixelAddress(x, y) = uint8_t(colour & 0xFF);
}

// Outside the surface the result is 0, which a caller can't tell from a pixel of index 0.
uint8_t TDIBitmap8::GetPixel(int x, int y) const {
    if (x >= 0 && x < width && y >= 0 && y < height && y < rows)
        return *PixelAddress(x, y);
    return 0;
}

int TDIBitmap8::NearestColour(int r, int g, int b) const {
    // 64-bit distances so that no argument can overflow them; every call finds an entry.
    int64_t best = std::numeric_limits<int64_t>::max();
    int result = -1;
    for (int i = 0; i < 256; ++i) {
        const int64_t dr = int64_t(r) - rgbPalette[std::size_t(3 * i)];
        const int64_t dg = int64_t(g) - rgbPalette[std::size_t(3 * i + 1)];
        const int64_t db = int64_t(b) - rgbPalette[std::size_t(3 * i + 2)];
        const int64_t d = dr * dr + dg * dg + db * db;
        // Strictly less, so of equally near entries the lowest index wins.
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

std::vector<uint8_t> TDIBitmap8::RgbImage() const {
    // Rows are packed at three bytes per pixel without padding, and start out black, which is what
    // rows beyond `rows` remain.
    std::vector<uint8_t> out(std::size_t(width) * std::size_t(height) * 3);
    const int shown = std::min(height, rows);
    for (int y = 0; y < shown; ++y) {
        const uint8_t* src = PixelAddress(0, y);
        uint8_t* dst = out.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            // Looks colours up in the display table rather than `rgbPalette`, then turns its
            // blue-first order back into RGB.
            const uint8_t* c = colourTable + 4 * src[x];
            dst[3 * x + 0] = c[2];
            dst[3 * x + 1] = c[1];
            dst[3 * x + 2] = c[0];
        }
    }
    return out;
}

} // namespace velmora
