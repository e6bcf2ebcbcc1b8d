// velmora-cli thumbnail: frame 0 as the camera pane draws it (textured and Gouraud-shaded, or
// Gouraud alone for a model without skins), framed to fill a square picture whose background
// is transparent. File managers run it through the thumbnailer entry.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/PngWriter.h"
#include "formats/FileReport.h"
#include "formats/ModelFiles.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/OrthoView.h"
#include "render/Palette.h"
#include "render/Surface.h"

namespace velmora::cli {

namespace {

constexpr int MinSize = 8, MaxSize = 1024;
// Drawn at twice the size and averaged down: smooth edges and a soft alpha at the outline.
constexpr int Supersample = 2;
// The share of the square the model's larger side fills.
constexpr double Fill = 0.92;

struct ThumbnailArgs {
    std::string model, output;
    int size = 256;
};

// Pixels the renderer covered, known by their depth: the background keeps depth 0.
struct Coverage {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0; }
};

bool Covered(const TDIBitmap8& s, int x, int y) {
    return s.zBuffer[std::size_t(y) * std::size_t(s.pitch) + std::size_t(x)] > 0.0f;
}

Coverage FindCoverage(const TDIBitmap8& s) {
    Coverage c{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (Covered(s, x, y)) {
                c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x);
                c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
            }
    return c;
}

int Render(TDIBitmap8& surface, const TCompleteModel& model, const RenderOptions& options,
           ProjectedVertices& projected) {
    ColourScheme scheme;
    CameraScene scene;
    return RenderCameraPane(surface, model, options, scheme, scene, projected);
}

// The covered pixels, centred in a square `size` pixels wide, each output pixel the average of
// a Supersample x Supersample block: colour over the covered pixels, alpha by their share.
std::vector<uint8_t> Compose(const TDIBitmap8& s, const Coverage& c, int size) {
    const int canvas = size * Supersample;
    const int padX = (canvas - (c.x1 - c.x0 + 1)) / 2, padY = (canvas - (c.y1 - c.y0 + 1)) / 2;
    std::vector<uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4, 0);
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) {
            int count = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < Supersample; ++j)
                for (int i = 0; i < Supersample; ++i) {
                    const int x = ox * Supersample + i - padX + c.x0;
                    const int y = oy * Supersample + j - padY + c.y0;
                    if (x < 0 || y < 0 || x >= s.width || y >= s.height || !Covered(s, x, y))
                        continue;
                    const uint8_t* entry = s.colourTable + std::size_t(*s.PixelAddress(x, y)) * 4;
                    b += entry[0], g += entry[1], r += entry[2];
                    ++count;
                }
            if (!count)
                continue;
            uint8_t* out = &rgba[(std::size_t(oy) * std::size_t(size) + std::size_t(ox)) * 4];
            out[0] = uint8_t(r / count), out[1] = uint8_t(g / count), out[2] = uint8_t(b / count);
            out[3] = uint8_t(count * 255 / (Supersample * Supersample));
        }
    return rgba;
}

// The skin's own palette when the model has a skin (the camera pane shows a skin through it),
// else the global palette.
bool ChoosePalette(ConsolePlatform& platform, const TCompleteModel& model, Palette& palette) {
    if (model.num_skins > 0) {
        const Palette& own = model.skinPalettes[0];
        if (std::any_of(own.begin(), own.end(), [](uint8_t b) { return b != 0; })) {
            palette = own;
            return true;
        }
    }
    if (!LoadGlobalPalette(platform, "QUAKE2.PAL"))
        return false;
    palette = GlobalPalette();
    return true;
}

// A skin of one colour throughout (a blank one, when its image was not found) would draw the
// model as a silhouette: it is shaded without the skin then, so its shape shows.
bool HasPicture(const TCompleteModel& model) {
    if (model.num_skins <= 0)
        return false;
    const auto& pixels = model.skinPixels[0];
    return std::any_of(pixels.begin(), pixels.end(),
                       [&](uint8_t p) { return p != pixels.front(); });
}

int RunThumbnail(const ThumbnailArgs& args) {
    if (args.size < MinSize || args.size > MaxSize) {
        std::cerr << "--size must be between " << MinSize << " and " << MaxSize << '\n';
        return ExitUsage;
    }
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    ModelFileContext context;
    context.defaultPalette = &GlobalPalette();
    if (!ShowFileResult(ReadModelFile(args.model, *model, context), platform)) {
        std::cerr << "Error Loading file: " << args.model << '\n';
        return ExitFileError;
    }
    if (model->num_tris <= 0 || model->num_frames <= 0) {
        std::cerr << args.model << " has no triangles to draw\n";
        return ExitFileError;
    }
    model->Interpolate(0, -1);
    model->UpdateNormals();

    Palette palette{};
    if (!ChoosePalette(platform, *model, palette))
        return ExitFileError;
    ViewMenus menus;
    menus.mode3D = HasPicture(*model) ? RenderMode::TexturedGouraud : RenderMode::Gouraud;
    const int canvas = args.size * Supersample;
    ViewState view;
    FitAll(view, *model, menus.selectMode, {canvas, canvas, canvas, canvas});
    // Far enough that the eye is outside the model whatever its size; the focal length below
    // brings it back to the size of the picture.
    double radius = 0;
    for (int i = 0; i < model->num_xyz; ++i) {
        const ModelVertex& v = model->workVerts[std::size_t(i)];
        radius = std::max(radius, std::hypot(double(v.x) - view.centreX, double(v.y) - view.centreY,
                                             double(v.z) + view.centreZ));
    }
    view.distance = float(std::max(double(view.distance), 3 * radius));

    TDIBitmap8 surface;
    surface.SetSize(canvas, canvas);
    surface.SetPalette(palette, true);
    surface.SetTexture(model->skinwidth, model->skinheight);

    // A first render measures the projected model; the second draws it at the focal length
    // that makes its larger side fill the square, on a surface wide enough for all of it.
    ProjectedVertices projected;
    RenderOptions options = GatherRenderOptions(menus, view);
    Render(surface, *model, options, projected);
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (int i = 0; i < projected.Count(); ++i) {
        if (!projected.IsProjected(i))
            continue;
        const double p[2] = {double(projected.x[std::size_t(i)]),
                             double(projected.y[std::size_t(i)])};
        for (int a = 0; a < 2; ++a)
            lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    if (lo[0] > hi[0]) {
        std::cerr << args.model << ": the model cannot be seen from the camera\n";
        return ExitFileError;
    }
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], 1.0});
    const double scale = std::min(Fill * canvas / extent, 1e4);
    options.camera.focalLength *= scale;
    const auto halfSpan = [&](int a) {
        return std::min(8192 / 2, int(std::ceil(std::max(-lo[a], hi[a]) * scale)) + 4);
    };
    surface.SetSize(2 * halfSpan(0), 2 * halfSpan(1));
    surface.SetPalette(palette, false);
    Render(surface, *model, options, projected);

    const Coverage coverage = FindCoverage(surface);
    if (coverage.Empty()) {
        std::cerr << args.model << ": nothing of the model was drawn\n";
        return ExitFileError;
    }
    if (!WriteRgbaPNG(args.size, args.size, Compose(surface, coverage, args.size), args.output)) {
        std::cerr << "Could not write " << args.output << '\n';
        return ExitFileError;
    }
    return ExitOk;
}

void AddThumbnailCommand(CLI::App& app, int& result) {
    auto t = std::make_shared<ThumbnailArgs>();
    CLI::App* cmd = app.add_subcommand(
        "thumbnail",
        "Draw frame 0 of a model as a square PNG with a transparent background, for file\n"
        "managers. Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage.");
    cmd->add_option("MODEL", t->model, "Model file (.aqm, .md2, .mdl)")->required();
    cmd->add_option("OUT", t->output, "PNG file to write")->required();
    cmd->add_option("--size", t->size, "Width and height in pixels (8..1024)")
        ->capture_default_str();
    cmd->callback([t, &result] { result = RunThumbnail(*t); });
}

const RegisterCommand registerThumbnail("thumbnail", &AddThumbnailCommand);

} // namespace

} // namespace velmora::cli
