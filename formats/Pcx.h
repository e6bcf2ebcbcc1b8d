#pragma once
// 8-bit run-length PCX images: a plain indexed image with its palette, read from and written to
// bytes or files. render/ImageFiles.h puts them into and out of its surfaces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/FileResult.h"

namespace velmora {

struct IndexedImage {
    int width = 0;
    int height = 0;
    // width * height colour indices, the file's first row first.
    std::vector<uint8_t> pixels;
    // 256 RGB triples, red first.
    std::array<uint8_t, 768> palette{};
    // False when the file carries no palette (no 0x0C marker): `palette` is then all zeros and
    // the one to use is the caller's.
    bool hasPalette = false;

    uint8_t* Row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
    const uint8_t* Row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
};

// Reads an image. A header fault fails with its message ("Not a PCX file", "Must be PCX version
// 3.0", "Must be PCX run length encoding.", "Must be an 8-bit PCX file"); a file that cannot be
// read, or whose size or data cannot hold its image, fails without one. On failure `image` is
// unchanged. A file is never read beyond what its image can need, whatever its length.
FileResult ReadPcx(IndexedImage& image, const std::filesystem::path& file);
FileResult ReadPcx(IndexedImage& image, const uint8_t* bytes, std::size_t size);

// The file image, palette included; empty for an image of no pixels or sides past 65535.
std::vector<uint8_t> EncodePcx(const IndexedImage& image);
// Fails, without a message and without touching an existing file, when the image cannot be
// encoded or the file cannot be written.
FileResult WritePcx(const IndexedImage& image, const std::filesystem::path& file);

} // namespace velmora
