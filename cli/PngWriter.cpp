/*
 * Encodes a paletted surface or an RGBA buffer as a PNG file through libpng. The two public
 * functions check their input and build a table of row pointers, WriteFile looks after the file on
 * disk, and WriteRows does the encoding. The picture is not copied for this: the rows point into
 * the caller's data, which has to stay unchanged until the call returns. A failure at any of these
 * stages comes back as false.
 */
#include "cli/PngWriter.h"

#include <cstdio>
#include <vector>

#include <png.h>

#include "platform/SystemFiles.h"
#include "render/Surface.h"

namespace velmora::cli {

namespace {

// libpng reports failures by longjmp; nothing with a destructor may live in this frame.
// `palette` is null for RGBA rows.
bool WriteRows(std::FILE* f, int width, int height, png_color* palette, png_bytep* rows) {
    // With null handlers libpng uses its own, which print the message to standard error and then
    // jump.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp gives 0 on the first pass; an error in a later libpng call returns here with another
    // value, and both structures are freed. It must stand before those calls, and `png` and `info`
    // must not be reassigned after it, or their values would be undefined after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteFile(const std::filesystem::path& file, int width, int height, png_color* palette,
               png_bytep* rows) {
    std::FILE* f = OpenFile(file, "wb");
    if (!f)
        return false;
    const bool written = WriteRows(f, width, height, palette, rows);
    // Closed whether or not the rows were written. Buffered data may reach the disk just now, so a
    // full disk can first show as a failed close, which counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        // The error code form does not throw when the removal fails; the caller gets false in
        // either case.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return false;
    }
    return true;
}

} // namespace

bool WritePNG(const TDIBitmap8& s, const std::filesystem::path& file) {
    if (s.width <= 0 || s.height <= 0 || !s.pixels || !s.colourTable)
        return false;
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* entry = s.colourTable + i * 4; // blue, green, red, reserved
        // Swaps the byte order: an entry of 10, 20, 30 becomes red 30, green 20, blue 10.
        palette[std::size_t(i)] = {entry[2], entry[1], entry[0]};
    }
    // Pixel rows are stored bottom-up; PNG wants the top row first.
    std::vector<png_bytep> rows(std::size_t(s.height));
    for (int y = 0; y < s.height; ++y)
        rows[std::size_t(y)] = s.PixelAddress(0, y);

    return WriteFile(file, s.width, s.height, palette.data(), rows.data());
}

bool WriteRgbaPNG(int width, int height, const std::vector<uint8_t>& rgba,
                  const std::filesystem::path& file) {
    // A 2 x 3 picture needs exactly 24 bytes. With fewer, the row pointers below would lead past
    // the end of the buffer.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // Row y starts at y * width * 4, so with a width of 2 row 1 starts at byte 8. libpng wants
    // non-const rows but just reads them when writing.
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + y * std::size_t(width) * 4);
    return WriteFile(file, width, height, nullptr, rows.data());
}

} // namespace velmora::cli
