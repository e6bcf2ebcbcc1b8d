/*
 * Moves a skin's palette indices between the model and an indexed bitmap. Both directions first
 * ask SkinHasPixels about the slot, so the row copies can rely on its size. The bitmap then goes
 * to the PCX or PNG writer, or comes from the PCX reader.
 */
#include "cli/SkinImages.h"

#include "formats/FileReport.h"

#include <cstring>

#include "cli/PngWriter.h"
#include "model/Model.h"
#include "render/ImageFiles.h"
#include "render/Surface.h"

namespace velmora::cli {

// The index tests stand before the subscript, and && stops at the first that fails. The product is
// taken in size_t, not int; a 256 x 128 skin must hold exactly 32768 bytes.
bool SkinHasPixels(const TCompleteModel& m, int index) {
    return index >= 0 && index < m.num_skins && index < MaxSkins && m.skinwidth > 0 &&
           m.skinheight > 0 &&
           m.skinPixels[std::size_t(index)].size() ==
               std::size_t(m.skinwidth) * std::size_t(m.skinheight);
}

bool WriteSkinImage(const TCompleteModel& m, int index, const std::filesystem::path& file,
                    bool png) {
    if (!SkinHasPixels(m, index))
        return false;
    TDIBitmap8 surface;
    surface.SetSize(m.skinwidth, m.skinheight);
    surface.SetPalette(m.skinPalettes[std::size_t(index)], false);
    const std::vector<uint8_t>& px = m.skinPixels[std::size_t(index)];
    // Row by row, because the surface decides where each of its rows starts, while the skin's rows
    // are packed without gaps.
    for (int y = 0; y < m.skinheight; ++y)
        std::memcpy(surface.PixelAddress(0, y),
                    px.data() + std::size_t(y) * std::size_t(m.skinwidth),
                    std::size_t(m.skinwidth));
    return png ? WritePNG(surface, file) : WritePCX(surface, file);
}

bool ReadSkinImage(TCompleteModel& m, int index, const std::filesystem::path& file,
                   Platform& platform, std::string& error) {
    if (!SkinHasPixels(m, index)) {
        error = "the model has no skin " + std::to_string(index);
        return false;
    }
    TDIBitmap8 image;
    if (!ShowFileResult(ReadPCX(image, file), platform)) {
        error = "cannot read the PCX file " + file.string();
        return false;
    }
    // The copy below runs over the model's size, so a smaller image would be read past its end.
    if (image.width != m.skinwidth || image.height != m.skinheight) {
        error = file.string() + " is " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ", the skins are " + std::to_string(m.skinwidth) +
                " x " + std::to_string(m.skinheight);
        return false;
    }
    // The reader leaves the file's first row at offset 0, rows `pitch` bytes apart.
    std::vector<uint8_t>& px = m.skinPixels[std::size_t(index)];
    for (int y = 0; y < m.skinheight; ++y)
        std::memcpy(px.data() + std::size_t(y) * std::size_t(m.skinwidth),
                    image.pixels + std::ptrdiff_t(y) * image.pitch, std::size_t(m.skinwidth));
    // The new indices give the right colours only through the file's own palette, so both are
    // replaced together.
    m.skinPalettes[std::size_t(index)] = image.rgbPalette;
    return true;
}

} // namespace velmora::cli
