#include <gtest/gtest.h>

#include "editor/Application.h"
#include "editor/CameraPane.h"
#include "platform/ScriptedPlatform.h"
#include "render/Surface.h"
#include "tests/render/ViewTestModels.h"
#include "tests/support/TestSupport.h"

namespace velmora::test {
namespace {

// The RGB pixels of an 8-bit BMP as WriteBMP lays it out: rows bottom-up, each padded to the
// width stored in the header, the colour table as blue, green, red, reserved.
std::vector<uint8_t> BmpRgb(const std::vector<uint8_t>& bmp, int width, int height) {
    auto u32 = [&](std::size_t at) {
        return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 |
               uint32_t(bmp[at + 3]) << 24;
    };
    const std::size_t bits = u32(10), pitch = u32(18);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t row = std::size_t(height - 1 - y);
            const std::size_t colour = 54 + 4 * std::size_t(bmp.at(bits + row * pitch + x));
            rgb.insert(rgb.end(), {bmp.at(colour + 2), bmp.at(colour + 1), bmp.at(colour)});
        }
    return rgb;
}

// A skinned model shown through its skin's palette, which differs from the global palette:
// the exported image must show the colours of the pane, not those of the global palette.
TEST(CameraAnimationFromThePane, FilesShowThePanesColours) {
    ScriptedPlatform platform;
    Application app{platform};
    auto model = MakeModel({{-20, -20, 0}, {20, -20, 0}, {-20, 20, 0}}, {{0, 1, 2}});
    AddSkins(*model, 4, 4, {5});
    Palette skinPalette{};
    for (std::size_t i = 0; i < 768; ++i)
        skinPalette[i] = uint8_t((i * 37 + 11) % 256);
    model->skinPalettes[0] = skinPalette;
    app.Model().CopyFrom(*model);
    app.Model().Interpolate(0, -1);
    app.Model().UpdateNormals();

    const Palette saved = GlobalPalette();
    Palette grey{};
    for (std::size_t i = 0; i < 768; ++i)
        grey[i] = uint8_t(i / 3);
    SetGlobalPalette(grey);

    constexpr int W = 64, H = 48;
    TDIBitmap8 pane;
    pane.SetSize(W, H);
    pane.SetTexture(4, 4);
    pane.SetPalette(skinPalette, true);
    ViewMenus menus;
    menus.mode3D = RenderMode::Textured;
    menus.drawBackfaces3D = true;
    ColourScheme scheme;
    ProjectedVertices projected;
    RenderCameraPane(pane, app.Model(), GatherRenderOptions(menus, app.view), scheme,
                     CameraSceneFor(app.document, app.editor), projected);
    const std::vector<uint8_t> shown = pane.RgbImage();

    TempDir dir;
    ExportCameraAnimation(app, menus, scheme, pane, (dir / "run.bmp").string(), 10, W, H, 0, 0);
    SetGlobalPalette(saved);
    const auto file = dir / "run0001.bmp";
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::vector<uint8_t> written = BmpRgb(ReadBytes(file), W, H);

    // The face is on screen, so the comparison covers textured pixels as well as background.
    EXPECT_GT(W * H - CountPixels(pane, 8), 100);
    EXPECT_TRUE(written == shown);
}

} // namespace
} // namespace velmora::test
