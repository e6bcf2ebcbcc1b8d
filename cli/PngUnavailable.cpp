// PNG output of a build without libpng (the Windows cross build): every write is refused with
// the reason, and BMP output works as everywhere.

#include <iostream>

#include "cli/PngWriter.h"

namespace velmora::cli {

namespace {
bool Refuse(const std::filesystem::path& file) {
    std::cerr << "This velmora-cli was built without libpng: " << file.string()
              << " cannot be written as PNG\n";
    return false;
}
} // namespace

bool WritePNG(const TDIBitmap8&, const std::filesystem::path& file) { return Refuse(file); }

bool WriteRgbaPNG(int, int, const std::vector<uint8_t>&, const std::filesystem::path& file) {
    return Refuse(file);
}

} // namespace velmora::cli
