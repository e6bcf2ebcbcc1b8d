// velmora-cli render / render-anim: the editor's own pane renderers, headless. The model is
// fitted to the image as "Fit All" does, and drawn through the default palette and lighting
// table (or a palette file named with --palette).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ConsolePlatform.h"
#include "cli/FileMessages.h"
#include "cli/PngWriter.h"
#include "formats/ModelFiles.h"
#include "platform/ReadOnlyFile.h"
#include "render/CameraAnimation.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/ImageFiles.h"
#include "render/OrthoView.h"
#include "render/Palette.h"
#include "render/Surface.h"

namespace velmora::cli {

namespace {

constexpr const char* DefaultPaletteFile = "QUAKE2.PAL";
constexpr const char* DefaultLightingFile = "QUAKE2.LIG";

// The view settings that render and render-anim share. `mode`, `normals` and `size` hold the text
// as typed; ParseView and ParseSize check them when the command runs, not while the line is
// parsed.
struct ViewOptions {
    std::string mode = "wireframe";
    std::string size;
    std::string normals = "none";
    std::string palette;
    std::string basePath; // where the game's relative skin names start
    double yaw = 5.1, pitch = 1.8, focal = 200;
    std::optional<double> distance; // unset: the model's bounding sphere fits the image
    bool grid = false, origin = false, ticks = false, backfaces = false, png = false;
    int skin = 0;
};

struct RenderArgs {
    std::string model, output, pane = "camera";
    int frame = 0;
    ViewOptions view;
};

// A negative `to` stands for the model's last frame, which is not known until the model is loaded.
struct AnimArgs {
    std::string model, output;
    int from = 0, to = -1, fps = 10;
    ViewOptions view;
};

// Accepts "640x480" or "640X480". The fourth conversion catches trailing text: "640x480" fills
// three fields, "640x480a" four and "640x" two, and anything but three is refused.
bool ParseSize(const std::string& text, int& w, int& h) {
    int cw = 0, ch = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &cw, &x, &ch, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    // Bounds both sides to 1..8192 before a surface of that size is made.
    if (cw < 1 || ch < 1 || cw > 8192 || ch > 8192)
        return false;
    // Written just on success, so the caller's default size survives a refused text.
    w = cw, h = ch;
    return true;
}

// Anything but a regular file is refused without waiting on it.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& bytes) {
    ReadOnlyFile in(file);
    if (!in.IsOpen())
        return false;
    // The vector already has its new size if the read then fails, so callers must test the result
    // before they use the bytes.
    bytes.resize(std::size_t(in.Size()));
    return in.ReadAt(0, bytes.data(), bytes.size());
}

// The global palette and the lighting table, as the editor has them at start-up. A lighting
// file that is missing or of the wrong size is computed here and not written: a headless run
// leaves nothing behind but its images.
bool LoadTables(ConsolePlatform& platform, const std::string& paletteFile, ShadeTable& shades) {
    // Without --palette the default file is looked for and must load; with it, the named file
    // replaces the default entirely.
    if (paletteFile.empty()) {
        if (!LoadGlobalPalette(platform, DefaultPaletteFile))
            return false;
    } else {
        std::vector<uint8_t> bytes;
        // A longer file is accepted and its first 768 bytes are used; a shorter one is refused.
        if (!ReadFileBytes(paletteFile, bytes) || bytes.size() < 768) {
            std::cerr << "Could not load \"" << paletteFile << "\": not a 768-byte palette\n";
            return false;
        }
        Palette palette{};
        std::copy(bytes.begin(), bytes.begin() + 768, palette.begin());
        // Changes the palette for the whole process: the shade table below and PrepareSurface both
        // take it from there.
        SetGlobalPalette(palette);
    }
    std::vector<uint8_t> bytes;
    const std::filesystem::path lighting = FindProgramFile(platform, DefaultLightingFile);
    // The lighting file is used just with the default palette. For a palette named by the user the
    // table is computed from its colours, since a stored one belongs to other colours. The size
    // must match exactly, or the copy could run past the table.
    if (paletteFile.empty() && !lighting.empty() && ReadFileBytes(lighting, bytes) &&
        bytes.size() == shades.size())
        std::copy(bytes.begin(), bytes.end(), shades.begin());
    else
        BuildShadeTable(GlobalPalette(), shades);
    return true;
}

// Turns the option texts into the menu settings the editor's renderers take. Both names are looked
// up before anything is stored, so `menus` stays unchanged when one of them is unknown. Names must
// match exactly, in lower case.
bool ParseView(const ViewOptions& v, ViewMenus& menus) {
    static const std::map<std::string, RenderMode> modes = {
        {"wireframe", RenderMode::Wireframe},
        {"flat", RenderMode::Flat},
        {"gouraud", RenderMode::Gouraud},
        {"textured", RenderMode::Textured},
        {"textured-gouraud", RenderMode::TexturedGouraud}};
    static const std::map<std::string, uint8_t> normals = {
        {"none", 0}, {"selected", 1}, {"all", 2}};
    const auto m = modes.find(v.mode);
    const auto n = normals.find(v.normals);
    if (m == modes.end() || n == normals.end())
        return false;
    menus.mode3D = m->second;
    menus.normals = n->second;
    menus.showGrid = v.grid;
    menus.showOrigin = v.origin;
    menus.vertexTicks = v.ticks;
    menus.drawBackfaces3D = v.backfaces;
    return true;
}

// Without --distance the view keeps its default here, and the callers work out a fitting distance
// afterwards.
void ApplyCamera(const ViewOptions& v, ViewState& view) {
    view.yaw = float(v.yaw);
    view.pitch = float(v.pitch);
    if (v.distance)
        view.distance = float(*v.distance);
    view.focalLength = float(v.focal);
}

// The editor draws no faces in the textured modes for a model without skins; say why the
// image shows none.
void WarnIfUntextured(const TCompleteModel& model, const ViewMenus& menus) {
    const bool textured =
        menus.mode3D == RenderMode::Textured || menus.mode3D == RenderMode::TexturedGouraud;
    // Just a warning: the image is still written, and the exit code is not affected.
    if (textured && model.num_skins <= 0)
        std::cerr << "The model has no skins: textured modes draw no faces\n";
}

bool WriteImage(const TDIBitmap8& surface, const std::filesystem::path& file, bool png) {
    // The flag decides the format, not the extension: with --png, a file named out.bmp receives
    // PNG data.
    return png ? WritePNG(surface, file) : WriteBMP(surface, file);
}

// Reads the model for both commands and prints what went wrong, so the callers just return the
// exit code.
bool LoadModel(ConsolePlatform& platform, const std::string& file, const std::string& basePath,
               TCompleteModel& model) {
    ModelFileContext context;
    context.defaultPalette = &GlobalPalette();
    // The empty part adds a closing separator when the folder was typed without one.
    if (!basePath.empty())
        context.basePath = (std::filesystem::path(basePath) / "").string();
    return ReportFileResult(ReadModelFile(file, model, context), platform,
                            "Error Loading file: " + file);
}

// Sets up the surface for drawing: size, colours, shade table and the model's skin size.
// LoadTables must have run first, since the colours come from the global palette.
void PrepareSurface(TDIBitmap8& surface, const TCompleteModel& model, const ShadeTable& shades,
                    int w, int h) {
    surface.SetSize(w, h);
    surface.SetPalette(GlobalPalette(), false);
    surface.shadeTable = shades;
    surface.SetTexture(model.skinwidth, model.skinheight);
}

// Checks the option texts before any file is opened, so a mistyped option gives the usage code
// even if the model does not exist. The steps then run in a fixed order: load the model, pose it,
// load the tables, fit the view, draw, write.
int RunRender(const RenderArgs& args) {
    static const std::map<std::string, ViewPane> panes = {{"xy", ViewPane::XYView},
                                                          {"yz", ViewPane::YZView},
                                                          {"xz", ViewPane::XZView},
                                                          {"camera", ViewPane::CameraView}};
    ViewMenus menus;
    int w = 640, h = 480;
    const auto pane = panes.find(args.pane);
    // An empty size skips ParseSize and keeps 640 x 480. The tests also do the work: ParseView
    // fills `menus` and ParseSize fills `w` and `h`.
    if (pane == panes.end() || !ParseView(args.view, menus) ||
        (!args.view.size.empty() && !ParseSize(args.view.size, w, h))) {
        std::cerr << "Bad --pane, --mode, --normals or --size (WxH, 1..8192)\n";
        return ExitUsage;
    }
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    if (!LoadModel(platform, args.model, args.view.basePath, *model))
        return ExitFileError;
    // This has to wait for the model, as the range depends on it: with 40 frames, 0 to 39 are
    // accepted. The lower limit of one lets the default frame 0 pass for a model that has no
    // frames.
    if (args.frame < 0 || args.frame >= std::max(1, model->num_frames)) {
        std::cerr << "--frame must be between 0 and " << model->num_frames - 1 << '\n';
        return ExitUsage;
    }
    // Poses the model in the chosen frame before the view is fitted and the pane drawn, so both
    // work from that frame.
    model->Interpolate(args.frame, -1);
    model->UpdateNormals();
    if (pane->second == ViewPane::CameraView)
        WarnIfUntextured(*model, menus);

    ShadeTable shades{};
    if (!LoadTables(platform, args.view.palette, shades))
        return ExitFileError;

    ViewState view;
    ApplyCamera(args.view, view);
    FitAll(view, *model, menus.selectMode, {w, w, h, h});
    // ApplyCamera has already stored a distance given by the user; fitting would replace it.
    if (!args.view.distance)
        FitCameraDistance(view, *model, menus.selectMode, w, h);
    ColourScheme scheme;
    TDIBitmap8 surface;
    PrepareSurface(surface, *model, shades, w, h);
    // The camera pane takes a skin and the full render options; the three flat panes take the
    // pane's name and their own options, so --skin has no effect there.
    if (pane->second == ViewPane::CameraView) {
        CameraScene scene;
        scene.skinIndex = args.view.skin;
        ProjectedVertices projected;
        RenderCameraPane(surface, *model, GatherRenderOptions(menus, view), scheme, scene,
                         projected);
    } else {
        RenderOrthoPane(surface, pane->second, *model, view, OrthoOptionsFrom(menus), scheme);
    }
    if (!WriteImage(surface, args.output, args.view.png)) {
        std::cerr << "Could not write " << args.output << '\n';
        return ExitFileError;
    }
    return ExitOk;
}

// Prepares the model and view much as RunRender does, but leaves the drawing to
// ExportCameraAnimation, which gets the whole job as one request.
int RunRenderAnim(const AnimArgs& args) {
    ViewMenus menus;
    int w = 400, h = 300;
    if (!ParseView(args.view, menus) ||
        (!args.view.size.empty() && !ParseSize(args.view.size, w, h))) {
        std::cerr << "Bad --mode, --normals or --size (WxH)\n";
        return ExitUsage;
    }
    ConsolePlatform platform;
    auto model = std::make_unique<TCompleteModel>();
    if (!LoadModel(platform, args.model, args.view.basePath, *model))
        return ExitFileError;
    ShadeTable shades{};
    if (!LoadTables(platform, args.view.palette, shades))
        return ExitFileError;

    // The view is fitted once, to frame 0. The later frames are not fitted again here, so a model
    // that moves far from its first pose may need --distance.
    model->Interpolate(0, -1);
    model->UpdateNormals();
    WarnIfUntextured(*model, menus);
    ViewState view;
    ApplyCamera(args.view, view);
    FitAll(view, *model, menus.selectMode, {w, w, h, h});
    if (!args.view.distance)
        FitCameraDistance(view, *model, menus.selectMode, w, h);

    CameraAnimationRequest request;
    request.baseName = args.output;
    request.from = args.from;
    // Frame 0 is a valid end, so just negative values mean "not given". A model of 40 frames then
    // ends at 39, and one without frames at 0 instead of -1.
    request.to = args.to >= 0 ? args.to : std::max(0, model->num_frames - 1);
    request.framesPerSecond = args.fps;
    request.width = w;
    request.height = h;
    // Gathered after the fitting, because the options are taken from the finished view.
    request.options = GatherRenderOptions(menus, view);
    request.skinIndex = args.view.skin;
    const bool png = args.view.png;
    // Lets the export write through the same function as render, so --png works in both commands.
    // The flag is captured by value, and the lambda does not depend on `args`.
    request.writer = [png](const TDIBitmap8& s, const std::filesystem::path& f) {
        return WriteImage(s, f, png);
    };
    ColourScheme scheme;
    const CameraAnimationResult result = ExportCameraAnimation(*model, 0, request, shades, scheme);
    // An error text means the request as a whole was refused, which counts as wrong usage. Single
    // images that could not be written are listed in `skipped` instead.
    if (!result.error.empty()) {
        std::cerr << result.error << '\n';
        return ExitUsage;
    }
    // Written names go to standard output and failed ones to standard error, so a script can read
    // the list of images. One failed image is enough for the file error code, although the others
    // stay on disk.
    for (const auto& f : result.written)
        std::cout << f.string() << '\n';
    for (const auto& f : result.skipped)
        std::cerr << "Could not write " << f.string() << '\n';
    return result.skipped.empty() ? ExitOk : ExitFileError;
}

// CLI11 keeps references to the fields of `v`, so it must live until parsing is done; both callers
// pass a member of a shared argument object. capture_default_str copies the value a field has at
// that moment into the help text, so a default has to be set before it.
void AddViewOptions(CLI::App* cmd, ViewOptions& v) {
    cmd->add_option("--mode", v.mode, "wireframe, flat, gouraud, textured or textured-gouraud")
        ->capture_default_str();
    cmd->add_option("--size", v.size, "Image size WxH");
    cmd->add_option("--yaw", v.yaw, "Camera yaw, radians")->capture_default_str();
    cmd->add_option("--pitch", v.pitch, "Camera pitch, radians")->capture_default_str();
    // Bound to an optional, which stays empty unless the option is given; any number, 0 included,
    // counts as a chosen distance.
    cmd->add_option("--distance", v.distance,
                    "Camera distance (default: the model's bounding sphere fits the image)");
    cmd->add_option("--focal", v.focal, "Camera focal length")->capture_default_str();
    cmd->add_flag("--grid", v.grid, "Draw the ground grid");
    cmd->add_flag("--origin", v.origin, "Draw the origin axes");
    cmd->add_flag("--ticks", v.ticks, "Draw vertex ticks");
    cmd->add_flag("--backfaces", v.backfaces, "Draw back faces in the camera pane");
    cmd->add_option("--normals", v.normals, "none, selected or all")->capture_default_str();
    cmd->add_option("--skin", v.skin, "Skin to texture with")->capture_default_str();
    cmd->add_option("--palette", v.palette,
                    "768-byte palette file to draw through instead of the default");
    cmd->add_flag("--png", v.png, "Write PNG instead of BMP");
    cmd->add_option("--base", v.basePath,
                    "Game folder the skin names of MD2 files start from (baseq2); skins are "
                    "looked for beside the model first");
}

// Adds two subcommands, each with its own argument object, so that the options of one cannot leak
// into the other.
void AddRenderCommands(CLI::App& app, int& result) {
    auto r = std::make_shared<RenderArgs>();
    CLI::App* render = app.add_subcommand(
        "render", "Render one pane of a model frame to an image (Fit All for the image size).\n"
                  "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage.");
    render->add_option("MODEL", r->model, "Model file (.aqm, .md2, .mdl)")->required();
    render->add_option("OUT", r->output, "Image to write (.bmp, or PNG with --png)")->required();
    render->add_option("--pane", r->pane, "xy, yz, xz or camera")->capture_default_str();
    render->add_option("--frame", r->frame, "Frame to show")->capture_default_str();
    AddViewOptions(render, r->view);
    // The default size differs between the two commands, so it is set here and not in ViewOptions.
    // Parsing happens later and overwrites it when --size is given.
    r->view.size = "640x480";
    render->callback([r, &result] { result = RunRender(*r); });

    auto a = std::make_shared<AnimArgs>();
    CLI::App* anim = app.add_subcommand(
        "render-anim",
        "Render the camera animation: one numbered image per position, BASE0001.bmp, ...\n"
        "Exit status: 0 success, 1 a file cannot be read or written, 2 wrong usage.");
    anim->add_option("MODEL", a->model, "Model file (.aqm, .md2, .mdl)")->required();
    anim->add_option("BASE", a->output, "Base image name, for example out/run.bmp")->required();
    anim->add_option("--from", a->from, "First frame")->capture_default_str();
    anim->add_option("--to", a->to, "Last frame (default: the last frame of the model)");
    anim->add_option("--fps", a->fps, "Frames per second (the model runs at 10)")
        ->capture_default_str();
    AddViewOptions(anim, a->view);
    a->view.size = "400x300";
    // As with render, the captured pointer keeps the arguments alive until the callback runs.
    anim->callback([a, &result] { result = RunRenderAnim(*a); });
}

// One entry brings in both commands; main sorts by this name, so render-anim is added directly
// after render.
const RegisterCommand registerRender("render", &AddRenderCommands);

} // namespace

} // namespace velmora::cli
