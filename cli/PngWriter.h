#pragma once
// Writes a render surface as an 8-bit palettised PNG (the surface's colour table as PLTE), and
// true-colour pictures with an alpha channel (thumbnails).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora {
class TDIBitmap8;
}

namespace velmora::cli {

// False when the file cannot be written; a partial file is removed.
bool WritePNG(const TDIBitmap8& surface, const std::filesystem::path& file);

// `rgba`: width x height x 4 bytes (red, green, blue, alpha; not premultiplied), top row first.
bool WriteRgbaPNG(int width, int height, const std::vector<uint8_t>& rgba,
                  const std::filesystem::path& file);

} // namespace velmora::cli
