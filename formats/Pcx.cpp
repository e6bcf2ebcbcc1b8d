#include "formats/Pcx.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ReadOnlyFile.h"

#include "platform/SafeFile.h"

namespace velmora {

namespace {

constexpr int MaxPcxSide = 4096;
constexpr std::size_t PcxHeaderSize = 128;
constexpr std::size_t PcxPaletteTail = 769; // the 0x0C marker and 768 bytes

void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t((v >> 8) & 0xFF);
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

// The reader works on any source that knows its size and can read a range of it.
// `name` is the file's, for the note on a file cut short.
template <class ReadAt>
FileResult DecodePcx(IndexedImage& image, uint64_t fileSize, ReadAt&& readAt,
                     const std::string& name) {
    uint8_t header[PcxHeaderSize] = {};
    if (fileSize < PcxHeaderSize || !readAt(0, PcxHeaderSize, header) || header[0] != 10)
        return FileResult::Failure("Not a PCX file");
    if (header[1] != 5)
        return FileResult::Failure("Must be PCX version 3.0");
    if (header[2] != 1)
        return FileResult::Failure("Must be PCX run length encoding.");
    // Several planes of 8 bits are a 24-bit (or 32-bit) image, not an 8-bit one.
    if (header[3] != 8 || header[65] > 1)
        return FileResult::Failure("Must be an 8-bit PCX file");
    auto s16 = [&header](int at) {
        return int(int16_t(uint16_t(header[at] | (header[at + 1] << 8))));
    };
    const int width = s16(8) - s16(4) + 1;
    const int height = s16(10) - s16(6) + 1;
    if (width < 1 || height < 1 || width > MaxPcxSide || height > MaxPcxSide)
        return FileResult::Failure();

    // The palette counts only when the file can hold the marker and 768 bytes after a header.
    uint64_t dataSize = fileSize - PcxHeaderSize;
    IndexedImage out;
    if (fileSize >= PcxHeaderSize + PcxPaletteTail) {
        uint8_t tail[PcxPaletteTail];
        if (!readAt(fileSize - PcxPaletteTail, PcxPaletteTail, tail))
            return FileResult::Failure();
        if (tail[0] == 12) {
            out.hasPalette = true;
            std::memcpy(out.palette.data(), tail + 1, out.palette.size());
            dataSize -= PcxPaletteTail;
        }
    }
    // Two bytes encode at most 63 pixels: a larger image is not in this file.
    const uint64_t pixelCount = uint64_t(width) * uint64_t(height);
    if (pixelCount > (dataSize / 2) * 63 + (dataSize % 2))
        return FileResult::Failure();
    // Nothing beyond two bytes a pixel can be needed, whatever follows in the file.
    const std::size_t toRead = std::size_t(std::min<uint64_t>(dataSize, pixelCount * 2));
    std::vector<uint8_t> data(toRead);
    if (toRead && !readAt(PcxHeaderSize, toRead, data.data()))
        return FileResult::Failure();

    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t(pixelCount), 0);
    std::size_t pos = 0;
    int filledRows = 0;
    for (int y = 0; y < height && pos < data.size(); ++y) {
        uint8_t* row = out.Row(y);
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
        filledRows = x >= width ? y + 1 : y;
    }
    FileResult result = FileResult::Success();
    // Kept, as far as it goes: the rows the data never reached stay colour 0.
    if (filledRows < height)
        result.notes.push_back({"Message", "The PCX file " + (name.empty() ? "" : name + " ") +
                                               "ends early; the missing pixels are shown as "
                                               "colour 0."});
    image = std::move(out);
    return result;
}

} // namespace

FileResult ReadPcx(IndexedImage& image, const std::filesystem::path& file) {
    ReadOnlyFile in(file);
    if (!in.IsOpen())
        return FileResult::SystemError(in.Reason());
    auto readAt = [&in](uint64_t offset, std::size_t count, uint8_t* out) {
        return in.ReadAt(offset, out, count);
    };
    FileResult result = DecodePcx(image, in.Size(), readAt, file.string());
    if (!result.ok && in.Reason())
        return FileResult::SystemError(in.Reason());
    return result;
}

FileResult ReadPcx(IndexedImage& image, const uint8_t* bytes, std::size_t size) {
    auto readAt = [bytes, size](uint64_t offset, std::size_t count, uint8_t* out) {
        if (offset > size || count > size - offset)
            return false;
        if (count)
            std::memcpy(out, bytes + offset, count);
        return true;
    };
    return DecodePcx(image, bytes ? size : 0, readAt, std::string());
}

std::vector<uint8_t> EncodePcx(const IndexedImage& image) {
    const int width = image.width;
    const int height = image.height;
    // The header holds 16-bit extents; an empty image is no PCX at all.
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        image.pixels.size() < std::size_t(width) * std::size_t(height))
        return {};
    const int bytesPerLine = (width + 1) & ~1;
    std::vector<uint8_t> out(PcxHeaderSize, 0);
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
    out.reserve(PcxHeaderSize + std::size_t(width) * std::size_t(height) * 2 + PcxPaletteTail);
    for (int y = 0; y < height; ++y)
        EncodeRow(image.Row(y), width, out);
    out.push_back(12);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    return out;
}

FileResult WritePcx(const IndexedImage& image, const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = EncodePcx(image);
    if (bytes.empty())
        return FileResult::Failure();
    std::error_code reason;
    if (!WriteFileReplacing(file, bytes, reason))
        return FileResult::SystemError(reason);
    return FileResult::Success();
}

} // namespace velmora
