#pragma once
// Writes a render surface as an 8-bit palettised PNG (the surface's colour table as PLTE).

#include <filesystem>

namespace velmora {
class TDIBitmap8;
}

namespace velmora::cli {

// False when the file cannot be written; a partial file is removed.
bool WritePNG(const TDIBitmap8& surface, const std::filesystem::path& file);

} // namespace velmora::cli
