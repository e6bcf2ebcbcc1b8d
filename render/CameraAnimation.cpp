/*
 * Steps a private copy of the model through a range of positions, renders each pose into one
 * reused surface and hands it to a writer. The request is checked before anything is touched, then
 * the document's working vertices are stored, and only then is it copied, so the copy includes
 * them. An image that cannot be written is listed as skipped and the run goes on.
 */
#include "render/CameraAnimation.h"

#include <cstdio>
#include <memory>

#include "render/ImageFiles.h"
#include "render/Surface.h"

namespace velmora {

// For "run.bmp", 7 gives run0007.bmp and 12345 gives run12345.bmp, since the width is a minimum
// and nothing is cut off.
std::filesystem::path AnimationImageName(const std::filesystem::path& baseName, int number) {
    std::string extension = baseName.extension().string();
    if (extension.empty())
        extension = ".BMP";
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    const std::string name = baseName.stem().string() + digits + extension;
    return baseName.parent_path() / name;
}

namespace {

// The normals follow from the vertices, so they are updated after the interpolation; otherwise
// shading would use the previous pose.
void Pose(TCompleteModel& model, double position) {
    model.Interpolate(position, -1);
    model.UpdateNormals();
}

} // namespace

CameraAnimationResult ExportCameraAnimation(TCompleteModel& document, int currentFrame,
                                            const CameraAnimationRequest& request,
                                            const ShadeTable& shadeTable,
                                            const ColourScheme& scheme) {
    CameraAnimationResult result;
    // This check also keeps the division by framesPerSecond in the loop away from zero.
    if (request.framesPerSecond < 1) {
        result.error = "Frames / Sec must be at least 1";
        return result;
    }
    if (request.width < 1 || request.width > MaxAnimationImageSize || request.height < 1 ||
        request.height > MaxAnimationImageSize) {
        result.error = "Width and Height must be between 1 and 2000";
        return result;
    }
    // A path such as "out/" has no file name either. The result then has no error and both lists
    // are empty.
    if (request.baseName.empty() || request.baseName.filename().empty())
        return result;

    // The working vertices may hold edits not yet in their frame; the copy must show them.
    if (currentFrame >= 0 && currentFrame < document.num_frames &&
        !document.frameVerts[std::size_t(currentFrame)].empty())
        document.StoreWorkingVerts(currentFrame);

    auto copy = std::make_unique<TCompleteModel>();
    copy->CopyFrom(document);
    std::unique_ptr<TCompleteModel> reference;
    // Posing changes a model, so the caller's const reference model is copied as well.
    if (request.referenceModel) {
        reference = std::make_unique<TCompleteModel>();
        reference->CopyFrom(*request.referenceModel);
    }

    TDIBitmap8 surface;
    surface.SetSize(request.width, request.height);
    surface.SetTexture(copy->skinwidth, copy->skinheight);
    surface.SetPalette(request.palette ? *request.palette : GlobalPalette(), false);
    surface.shadeTable = shadeTable;

    CameraScene scene;
    // The scene only borrows this pointer, which is null without a reference model; `reference`
    // must live until the loop ends.
    scene.referenceModel = reference.get();
    scene.skinIndex = request.skinIndex;
    ProjectedVertices projected;

    const auto write =
        request.writer ? request.writer : [](const TDIBitmap8& s, const std::filesystem::path& f) {
            return WriteBMP(s, f);
        };
    // From 0 to 2 at 20 frames per second the step is 0.5, giving positions 0, 0.5, 1, 1.5 and 2
    // and so five images. A `from` beyond `to` gives none.
    for (long long k = 0;; ++k) {
        // From the start each time, so that many small steps do not drift past the end.
        const double position = request.from + double(k) * 10.0 / request.framesPerSecond;
        // The bound on `k` keeps k + 1 within an int for the image number.
        if (!(position <= request.to) || k >= 1000000000LL)
            break;
        const int number = static_cast<int>(k + 1);
        const std::filesystem::path file = AnimationImageName(request.baseName, number);
        Pose(*copy, position);
        // Both models take the same position before rendering, so the reference matches the
        // document in each image.
        if (reference)
            Pose(*reference, position);
        RenderCameraPane(surface, *copy, request.options, scheme, scene, projected);
        if (write(surface, file))
            result.written.push_back(file);
        else
            result.skipped.push_back(file);
    }
    return result;
}

} // namespace velmora
