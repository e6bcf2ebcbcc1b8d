// libFuzzer target for the PCX reader: any input must be refused or read without crashing,
// reading out of bounds or allocating beyond what the image can need. An image that reads is
// then drawn as a texture onto triangles whose corners come from the input too, which puts the
// rasterizers' clipping and fixed-point saturation under the same fuzzing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "render/ImageFiles.h"
#include "render/Raster.h"
#include "render/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    auto image = std::make_unique<TDIBitmap8>();
    if (!ReadPCX(*image, data, size))
        return 0;
    if (image->width < 1 || image->width > 4096 || image->height < 1 || image->height > 4096 ||
        !image->pixels)
        __builtin_trap();

    auto view = std::make_unique<TDIBitmap8>();
    view->SetSize(61, 37);
    view->Clear(0);
    std::memset(view->zBuffer, 0, view->PixelBytes() * sizeof(float));
    view->SetTexture(image->width, image->height);
    ScreenVertex v[3];
    // Corner fields from the bytes after the header (any bit pattern, NaN and infinity too).
    const std::size_t need = sizeof(float) * 15;
    if (size >= 128 + need) {
        float f[15];
        std::memcpy(f, data + 16, need);
        for (int k = 0; k < 3; ++k) {
            v[k].s = f[5 * k];
            v[k].t = f[5 * k + 1];
            v[k].sx = f[5 * k + 2];
            v[k].sy = f[5 * k + 3];
            v[k].invDepth = f[5 * k + 4];
            v[k].intensity = int32_t(uint32_t(data[64 + k]) << 23);
        }
    }
    std::unique_ptr<int32_t[]> records(new int32_t[view->PixelBytes()]);
    FillTriangleTextured(*view, &v[0], &v[1], &v[2], image->pixels);
    FillTriangleTexturedGouraud(*view, &v[0], &v[1], &v[2], image->pixels);
    FillTriangleTint(*view, &v[0], &v[1], &v[2], image->pixels, 224);
    FillTrianglePick(*view, &v[0], &v[1], &v[2], image->pixels, records.get());
    FillTriangleGouraud(*view, &v[0], &v[1], &v[2], 15);
    return 0;
}
