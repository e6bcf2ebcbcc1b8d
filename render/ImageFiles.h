#pragma once
// 8-bit image files: BMP written, PCX written and read.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace velmora {

class Platform;
class TDIBitmap8;

// False when the file cannot be written; no message.
bool WriteBMP(const TDIBitmap8& surface, const std::filesystem::path& file);
bool WritePCX(const TDIBitmap8& surface, const std::filesystem::path& file);

// Reads an 8-bit run-length PCX. On success the surface has the image's size, rgbPalette holds
// the file's palette (the global palette when the file has no 0x0C marker) and the pixel
// memory holds the file's first row at offset 0 (row r at r * pitch), the reverse of the
// drawing order; the colour table is not changed. Header faults are reported through
// `platform`; an unreadable or malformed file leaves the surface untouched and returns false.
bool ReadPCX(TDIBitmap8& surface, const std::filesystem::path& file, Platform& platform);
// The same for a file already in memory.
bool ReadPCX(TDIBitmap8& surface, const uint8_t* bytes, std::size_t size, Platform& platform);

} // namespace velmora
