/*
 * Exports a range of model frames as numbered images and checks their number, names and contents.
 * The fixture builds a one-triangle model and a valid request; a test alters the request, calls
 * Export and looks at the files written, the files skipped and the error text. All output goes
 * into a temporary folder.
 */
#include <gtest/gtest.h>

#include "render/CameraAnimation.h"
#include "tests/render/ViewTestModels.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::MakeModel;
using test::ReadBytes;
using test::TempDir;

// The number goes before the extension, is padded to four digits and is never cut when longer. A
// name without an extension gets .BMP.
TEST(AnimationImageName, NumbersWithAtLeastFourDigits) {
    const std::pair<std::pair<const char*, int>, const char*> cases[] = {
        {{"out/run.bmp", 1}, "out/run0001.bmp"},   {{"out/run.bmp", 42}, "out/run0042.bmp"},
        {{"out/run.bmp", 999}, "out/run0999.bmp"}, {{"out/run.bmp", 12345}, "out/run12345.bmp"},
        {{"out/run", 3}, "out/run0003.BMP"},       {{"frame.png", 10}, "frame0010.png"},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(AnimationImageName(in.first, in.second), std::filesystem::path(expected));
}

// Five frames; the face moves three units (two pixels) per frame, so every frame renders
// differently.
class AnimationExport : public ::testing::Test {
protected:
    AnimationExport() {
        model = MakeModel({{-20, -20, 0}, {20, -20, 0}, {-20, 20, 0}}, {{0, 1, 2}}, 5);
        for (int f = 0; f < 5; ++f)
            for (auto& v : model->frameVerts[std::size_t(f)])
                v.x += 3.0f * float(f);
        // The frames were just shifted, so the working vertices and normals are set again from
        // frame 0.
        model->Interpolate(0, -1);
        model->UpdateNormals();
        // Every block of 256 maps a column to itself, so shading leaves colours unchanged.
        for (int i = 0; i < 65536; ++i)
            shades[std::size_t(i)] = uint8_t(i & 0xFF);
        request.baseName = dir / "run.bmp";
        request.from = 0;
        request.to = 4;
        request.width = 64;
        request.height = 48;
        request.options.camera = {0, 0, 0, 0, 0, 40, 60};
        SetRenderMode(request.options, RenderMode::Flat);
    }
    // Reads the request at the time of the call, so a test can change it and export again. The 0
    // names frame 0 as the one being edited.
    CameraAnimationResult Export() {
        return ExportCameraAnimation(*model, 0, request, shades, scheme);
    }
    TempDir dir;
    std::unique_ptr<TCompleteModel> model;
    ShadeTable shades{};
    ColourScheme scheme;
    CameraAnimationRequest request;
};

TEST_F(AnimationExport, OneImagePerFrameAtTenFramesPerSecond) {
    const CameraAnimationResult r = Export();
    ASSERT_TRUE(r.error.empty());
    ASSERT_EQ(r.written.size(), 5u);
    std::vector<std::vector<uint8_t>> images;
    // File numbers start at 1 although frames start at 0.
    for (int i = 1; i <= 5; ++i) {
        const auto file = dir / ("run000" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        images.push_back(ReadBytes(file));
    }
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(images[std::size_t(i)] != images[std::size_t(i - 1)]) << "frame " << i;
    EXPECT_FALSE(std::filesystem::exists(dir / "run0006.bmp"));
}

// The step is 10 / 20 = 0.5 frame, and positions are not blended: 0 and 0.5 both show frame 0.
// Only position 4.0 has no second half, which gives 4 x 2 + 1 = 9 images.
TEST_F(AnimationExport, TwentyFramesPerSecondShowsEachFrameTwiceButTheLast) {
    request.framesPerSecond = 20;
    const CameraAnimationResult r = Export();
    ASSERT_EQ(r.written.size(), 9u); // positions 0, 0.5, ... 4.0
    auto image = [&](int i) { return ReadBytes(r.written[std::size_t(i)]); };
    for (int i = 0; i < 8; i += 2) {
        EXPECT_TRUE(image(i) == image(i + 1)) << i;
        EXPECT_TRUE(image(i + 1) != image(i + 2)) << i;
    }
    EXPECT_EQ(r.written.back(), dir / "run0009.bmp");
}

TEST_F(AnimationExport, ManySmallStepsReachTheEndExactly) {
    // 10 / 3 is not exact in binary; positions are start + k x step, so 0..10 gives 4
    // images at 3 frames per second and 31 at 30, with no drift past the end.
    model = MakeModel({{-20, -20, 0}, {20, -20, 0}, {-20, 20, 0}}, {{0, 1, 2}}, 11);
    request.to = 10;
    request.framesPerSecond = 3;
    // The positions are 0, 3.33, 6.67 and 10.
    EXPECT_EQ(Export().written.size(), 4u);
    request.framesPerSecond = 30;
    EXPECT_EQ(Export().written.size(), 31u);
}

TEST_F(AnimationExport, WidthIsWrittenAsThePitchAndBmpIsTheDefaultExtension) {
    request.baseName = dir / "wide";
    request.width = 401;
    request.to = 0;
    const CameraAnimationResult r = Export();
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0], dir / "wide0001.BMP");
    const std::vector<uint8_t> bmp = ReadBytes(r.written[0]);
    ASSERT_GE(bmp.size(), 26u);
    // A BMP header stores the width at byte 18 and the height at byte 22, low byte first. 401 is
    // rounded up to 404, the next multiple of 4.
    EXPECT_EQ(bmp[18] | bmp[19] << 8, 404);
    EXPECT_EQ(bmp[22] | bmp[23] << 8, 48);
}

// Sizes of 0 or 2001 and rates of zero or less are refused with a message, but an empty name is
// refused silently.
TEST_F(AnimationExport, RefusedRequestsWriteNothing) {
    struct Case {
        int fps, width, height;
        const char* base;
        bool message;
    };
    const Case cases[] = {{0, 64, 48, "run.bmp", true},    {-3, 64, 48, "run.bmp", true},
                          {10, 0, 48, "run.bmp", true},    {10, 64, 2001, "run.bmp", true},
                          {10, 2001, 48, "run.bmp", true}, {10, 64, 48, "", false}};
    for (const Case& c : cases) {
        request.framesPerSecond = c.fps;
        request.width = c.width;
        request.height = c.height;
        // Joining an empty name to the folder would give the folder's own path, so the empty path
        // is set directly.
        request.baseName = *c.base ? dir / c.base : std::filesystem::path();
        const CameraAnimationResult r = Export();
        EXPECT_EQ(!r.error.empty(), c.message) << c.fps << " " << c.width << "x" << c.height;
        EXPECT_TRUE(r.written.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    // The last case left the base name empty, which would be refused by itself and hide the effect
    // of the reversed range.
    request.framesPerSecond = 10;
    request.baseName = dir / "run.bmp";
    request.from = 3;
    request.to = 2; // an end before the start
    EXPECT_TRUE(Export().written.empty());
}

TEST_F(AnimationExport, UnsavedEditsAreStoredAndTheDocumentKeepsItsPose) {
    model->Interpolate(2, -1);   // the editor shows frame 2 ...
    model->workVerts[0].x = -30; // ... with an edit not yet in the frame
    request.to = 0;
    // Frame 2 is passed as the edited one, so the working vertices are stored there before the
    // export poses the model for other frames.
    ExportCameraAnimation(*model, 2, request, shades, scheme);
    EXPECT_EQ(model->frameVerts[2][0].x, -30);
    EXPECT_EQ(model->workVerts[0].x, -30);
    // Frame 2 is shifted by 2 x 3, so this vertex is at 20 + 6 = 26; in frame 0 it would be 20.
    EXPECT_EQ(model->workVerts[1].x, 26); // still frame 2, not the exported frame 0
}

// A file that cannot be written does not end the export: both frames are tried and listed as
// skipped, and the error text stays empty.
TEST_F(AnimationExport, UnwritableFilesAreSkipped) {
    request.baseName = dir / "missing-folder" / "run.bmp";
    request.to = 1;
    const CameraAnimationResult r = Export();
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(r.skipped.size(), 2u);
}

} // namespace
} // namespace velmora
