#include "render/ImageFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "render/Surface.h"

namespace velmora {

namespace {

constexpr int kMaxPcxSide = 4096;
constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::size_t kPcxPaletteTail = 769; // the 0x0C marker and 768 bytes

void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

// One row of exactly `width` pixels: a run never crosses the row end and the row's last pixel
// always goes out alone.
void EncodeRow(const uint8_t* row, int width, std::vector<uint8_t>& out) {
    auto literal = [&out](uint8_t v) {
        if (v >= 0xC0)
            out.push_back(0xC1);
        out.push_back(v);
    };
    bool run = false;
    int count = 0;
    uint8_t value = 0;
    int i = 0;
    while (i < width) {
        const uint8_t p = row[i];
        const bool last = i == width - 1;
        if (run) {
            if (last || p != value || count == 63) {
                out.push_back(uint8_t(0xC0 | count));
                out.push_back(value);
                run = false;
                continue; // the same pixel again, with the run off
            }
            ++count;
            ++i;
            continue;
        }
        if (!last && p == row[i + 1]) {
            run = true;
            count = 1;
            value = p;
            ++i;
            continue;
        }
        literal(p);
        ++i;
    }
}

} // namespace

bool WriteBMP(const TDIBitmap8& surface, const std::filesystem::path& file) {
    const std::size_t pixelBytes = surface.PixelBytes();
    std::vector<uint8_t> out(14 + TDIBitmap8::InfoSize + pixelBytes);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, uint32_t(pixelBytes + 1078));
    Put16(out, 6, 0);
    Put16(out, 8, 0);
    Put32(out, 10, 1078);
    std::memcpy(out.data() + 14, surface.bitmapInfo.data(), TDIBitmap8::InfoSize);
    for (int i = 0; i < 256; ++i)
        out[std::size_t(14 + TDIBitmap8::HeaderSize + 4 * i + 3)] = 0;
    if (pixelBytes)
        std::memcpy(out.data() + 1078, surface.pixels, pixelBytes);
    return WriteFileReplacing(file, out);
}

bool WritePCX(const TDIBitmap8& surface, const std::filesystem::path& file) {
    const int width = surface.width;
    const int height = std::min(surface.height, surface.rows);
    // The header holds 16-bit extents; an empty image is no PCX at all.
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || !surface.pixels)
        return false;
    const int bytesPerLine = (width + 1) & ~1;
    std::vector<uint8_t> out(kPcxHeaderSize, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    Put16(out, 8, uint32_t(width - 1));
    Put16(out, 10, uint32_t(height - 1));
    Put16(out, 12, uint32_t(width));
    Put16(out, 14, uint32_t(height));
    out[65] = 1;
    Put16(out, 66, uint32_t(bytesPerLine));
    out.reserve(kPcxHeaderSize + std::size_t(width) * std::size_t(height) * 2 + kPcxPaletteTail);
    for (int y = 0; y < height; ++y)
        EncodeRow(surface.PixelAddress(0, y), width, out);
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
        out.push_back(surface.colourTable[4 * i + 2]);
        out.push_back(surface.colourTable[4 * i + 1]);
        out.push_back(surface.colourTable[4 * i + 0]);
    }
    return WriteFileReplacing(file, out);
}

namespace {

// The reader works on any source that knows its size and can read a range of it, so a file is
// never read beyond what the image can need, whatever its length.
template <class ReadAt>
bool DecodePCX(TDIBitmap8& surface, uint64_t fileSize, ReadAt&& readAt, Platform& platform) {
    uint8_t header[kPcxHeaderSize] = {};
    if (fileSize < kPcxHeaderSize || !readAt(0, kPcxHeaderSize, header) || header[0] != 10) {
        platform.ShowError("Not a PCX file");
        return false;
    }
    if (header[1] != 5) {
        platform.ShowError("Must be PCX version 3.0");
        return false;
    }
    if (header[2] != 1) {
        platform.ShowError("Must be PCX run length encoding.");
        return false;
    }
    // Several planes of 8 bits are a 24-bit (or 32-bit) image, not an 8-bit one.
    if (header[3] != 8 || header[65] > 1) {
        platform.ShowError("Must be an 8-bit PCX file");
        return false;
    }
    auto s16 = [&header](int at) {
        return int(int16_t(uint16_t(header[at] | (header[at + 1] << 8))));
    };
    const int width = s16(8) - s16(4) + 1;
    const int height = s16(10) - s16(6) + 1;
    if (width < 1 || height < 1 || width > kMaxPcxSide || height > kMaxPcxSide)
        return false;

    // The palette counts only when the file can hold the marker and 768 bytes after a header.
    uint64_t dataSize = fileSize - kPcxHeaderSize;
    bool hasPalette = false;
    Palette palette{};
    if (fileSize >= kPcxHeaderSize + kPcxPaletteTail) {
        uint8_t tail[kPcxPaletteTail];
        if (!readAt(fileSize - kPcxPaletteTail, kPcxPaletteTail, tail))
            return false;
        if (tail[0] == 12) {
            hasPalette = true;
            std::memcpy(palette.data(), tail + 1, palette.size());
            dataSize -= kPcxPaletteTail;
        }
    }
    // Two bytes encode at most 63 pixels: a larger image is not in this file.
    const uint64_t pixelCount = uint64_t(width) * uint64_t(height);
    if (pixelCount > (dataSize / 2) * 63 + (dataSize % 2))
        return false;
    // Nothing beyond two bytes a pixel can be needed, whatever follows in the file.
    const std::size_t toRead = std::size_t(std::min<uint64_t>(dataSize, pixelCount * 2));
    std::vector<uint8_t> data(toRead);
    if (toRead && !readAt(kPcxHeaderSize, toRead, data.data()))
        return false;

    surface.SetSize(width, height);
    surface.Clear(0);
    surface.rgbPalette = hasPalette ? palette : GlobalPalette();
    // First file row at the start of the memory: the callers copy rows out in this order.
    std::size_t pos = 0;
    for (int y = 0; y < height && pos < data.size(); ++y) {
        uint8_t* row = surface.pixels + std::size_t(y) * std::size_t(surface.pitch);
        int x = 0;
        while (x < width && pos < data.size()) {
            uint8_t b = data[pos++];
            int count = 1;
            if (b >= 0xC0) {
                if (pos >= data.size())
                    break;
                count = b & 0x3F;
                b = data[pos++];
            }
            // A run that crosses the row end stops there.
            const int stored = std::min(count, width - x);
            std::memset(row + x, b, std::size_t(stored));
            x += count;
        }
    }
    return true;
}

} // namespace

bool ReadPCX(TDIBitmap8& surface, const std::filesystem::path& file, Platform& platform) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0)
        return false;
    auto readAt = [&in](uint64_t offset, std::size_t count, uint8_t* out) {
        in.clear();
        in.seekg(std::streamoff(offset), std::ios::beg);
        return bool(in.read(reinterpret_cast<char*>(out), std::streamsize(count)));
    };
    return DecodePCX(surface, uint64_t(end), readAt, platform);
}

bool ReadPCX(TDIBitmap8& surface, const uint8_t* bytes, std::size_t size, Platform& platform) {
    auto readAt = [bytes, size](uint64_t offset, std::size_t count, uint8_t* out) {
        if (offset > size || count > size - offset)
            return false;
        if (count)
            std::memcpy(out, bytes + offset, count);
        return true;
    };
    return DecodePCX(surface, bytes ? size : 0, readAt, platform);
}

} // namespace velmora
