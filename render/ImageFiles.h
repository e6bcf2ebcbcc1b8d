#pragma once
// 8-bit image files of the surfaces: BMP written, PCX written and read (formats/Pcx.h does the
// PCX bytes).

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "formats/FileResult.h"
#include "formats/Pcx.h"

namespace velmora {

class TDIBitmap8;

// False when the file cannot be written; no message.
bool WriteBMP(const TDIBitmap8& surface, const std::filesystem::path& file);
bool WritePCX(const TDIBitmap8& surface, const std::filesystem::path& file);

// Reads an 8-bit run-length PCX (see ReadPcx for the failures and their messages). On success
// the surface has the image's size, rgbPalette holds the file's palette (the global palette
// when the file has no 0x0C marker) and the pixel memory holds the file's first row at offset 0
// (row r at r * pitch), the reverse of the drawing order; the colour table is not changed. A
// failed read leaves the surface untouched.
FileResult ReadPCX(TDIBitmap8& surface, const std::filesystem::path& file);
// The same for a file already in memory.
FileResult ReadPCX(TDIBitmap8& surface, const uint8_t* bytes, std::size_t size);
// Puts a read image into the surface as ReadPCX does.
void PutPcxImage(const IndexedImage& image, TDIBitmap8& surface);

} // namespace velmora
