/*
 * Builds a complete PNG file in memory from palette indices. EncodeIndexedPng writes the signature
 * and then the chunks in the order the format requires, each framed by PutChunk with its length
 * and checksum. The rows are gathered into one raw buffer first, because StoredZlib works out its
 * last block and closing checksum from the whole of it.
 */
#include "formats/PngEncoder.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

// The inversions on entry and exit cancel between calls, so passing an earlier result as `crc`
// continues it over further bytes; 0 starts afresh.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    PutBE32(out, uint32_t(data.size()));
    // Taken after the length is written: the CRC covers the type and the data but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each) with its Adler-32.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
    // Read big-endian, the two header bytes must form a multiple of 31: 0x7801 is 31 * 991.
    std::vector<uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    // Runs at least once, so empty input still gets its final block. 70000 bytes give a block of
    // 65535 and a last one of 4465.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n & 0xFF));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n & 0xFF));
        z.push_back(uint8_t((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16 bits of the
        // result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);
    return z;
}

} // namespace

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const std::array<uint8_t, 768>& palette,
                                      int transparentIndex) {
    const auto w = std::size_t(std::max(width, 0)), h = std::size_t(std::max(height, 0));
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, uint32_t(w));
    PutBE32(header, uint32_t(h));
    header.insert(header.end(),
                  {8, 3, 0, 0, 0}); // 8-bit, indexed, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "PLTE", std::vector<uint8_t>(palette.begin(), palette.end()));
    if (transparentIndex >= 0 && transparentIndex < 256) {
        // Entries run from index 0 up to the transparent one, and PNG takes those left out as
        // opaque. Index 3 gives 255, 255, 255, 0.
        std::vector<uint8_t> alpha(std::size_t(transparentIndex) + 1, 255);
        alpha.back() = 0;
        PutChunk(out, "tRNS", alpha);
    }
    // Each row: filter type 0, then the indices (missing pixels read as 0).
    std::vector<uint8_t> raw;
    raw.reserve(h * (w + 1));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t i = y * w + x;
            raw.push_back(i < pixels.size() ? pixels[i] : 0);
        }
    }
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace velmora
