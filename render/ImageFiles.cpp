/*
 * Converts between an 8-bit surface and image files. Writing a BMP assembles the whole file in one
 * buffer, while writing a PCX first copies the pixels and colours into an IndexedImage for the PCX
 * encoder. Both readers decode into a temporary IndexedImage and touch the surface after success,
 * through PutPcxImage.
 */
#include "render/ImageFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/SafeFile.h"
#include "render/Palette.h"
#include "render/Surface.h"

namespace velmora {

namespace {

// Stores the low byte first, as BMP requires; the buffer must already reach past `at`.
void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

} // namespace

bool WriteBMP(const TDIBitmap8& surface, const std::filesystem::path& file) {
    const std::size_t pixelBytes = surface.PixelBytes();
    std::vector<uint8_t> out(14 + TDIBitmap8::InfoSize + pixelBytes);
    out[0] = 'B';
    out[1] = 'M';
    // The pixels start at 1078 = 14 (file header) + 40 (info header) + 256 * 4 (colour table), so
    // InfoSize has to be 1064 for the copies below to line up.
    Put32(out, 2, uint32_t(pixelBytes + 1078));
    Put16(out, 6, 0);
    Put16(out, 8, 0);
    Put32(out, 10, 1078);
    std::memcpy(out.data() + 14, surface.bitmapInfo.data(), TDIBitmap8::InfoSize);
    // The fourth byte of a BMP colour entry is reserved and must be zero, whatever the surface
    // holds there.
    for (int i = 0; i < 256; ++i)
        out[std::size_t(14 + TDIBitmap8::HeaderSize + 4 * i + 3)] = 0;
    if (pixelBytes)
        std::memcpy(out.data() + 1078, surface.pixels, pixelBytes);
    return WriteFileReplacing(file, out);
}

bool WritePCX(const TDIBitmap8& surface, const std::filesystem::path& file) {
    IndexedImage image;
    image.width = surface.width;
    // Takes the smaller of the two so that no row beyond either count is read.
    image.height = std::min(surface.height, surface.rows);
    if (image.width < 1 || image.height < 1 || !surface.pixels)
        return false;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.Row(y), surface.PixelAddress(0, y), std::size_t(image.width));
    // Surface colours are four bytes in blue, green, red order; the image palette is packed red,
    // green, blue. Entry 1 thus moves from bytes 6, 5, 4 to bytes 3, 4, 5.
    for (std::size_t i = 0; i < 256; ++i) {
        image.palette[3 * i + 0] = surface.colourTable[4 * i + 2];
        image.palette[3 * i + 1] = surface.colourTable[4 * i + 1];
        image.palette[3 * i + 2] = surface.colourTable[4 * i + 0];
    }
    return WritePcx(image, file).ok;
}

// The surface is resized first, since pitch and pixels are read from it afterwards; clearing it
// also zeroes any padding beyond the image width.
void PutPcxImage(const IndexedImage& image, TDIBitmap8& surface) {
    surface.SetSize(image.width, image.height);
    surface.Clear(0);
    surface.rgbPalette = image.hasPalette ? image.palette : GlobalPalette();
    // First file row at the start of the memory: the callers copy rows out in this order.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(surface.pixels + std::size_t(y) * std::size_t(surface.pitch), image.Row(y),
                    std::size_t(image.width));
}

FileResult ReadPCX(TDIBitmap8& surface, const std::filesystem::path& file) {
    IndexedImage image;
    FileResult result = ReadPcx(image, file);
    if (result.ok)
        PutPcxImage(image, surface);
    return result;
}

FileResult ReadPCX(TDIBitmap8& surface, const uint8_t* bytes, std::size_t size) {
    IndexedImage image;
    FileResult result = ReadPcx(image, bytes, size);
    if (result.ok)
        PutPcxImage(image, surface);
    return result;
}

} // namespace velmora
