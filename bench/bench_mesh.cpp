// Mesh operations and frame commands on a model at the Quake 2 maxima (2048 vertices, about
// 4000 triangles, 200 frames), each as a multiple of copying the whole document once; and one
// playback tick as a multiple of the camera-pane render it contains.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "editor/EditorState.h"
#include "editor/FrameOps.h"
#include "editor/MeshOps.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/OrthoView.h"
#include "render/Surface.h"

namespace velmora {
namespace {

// Times mesh edits and frame commands on one generated model and reports each as a ratio to a
// baseline taken in the same run, which makes the figure depend less on the machine's speed.
// MeasureOp copies the shared model for every pass, lets a prepare step mark the selection, then
// times the operation alone. BM_PlaybackTick instead keeps one TickScene from pass to pass and
// times its baseline after each tick. Both collect samples through Seconds and reduce them with
// Median, so a few slow runs hardly move the result.
constexpr int Columns = 64, Rows = 32, Frames = 200;

// A wavy sheet of Rows x Columns vertices whose frames ripple.
std::unique_ptr<TCompleteModel> MakeModel() {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDP2;
    m->num_xyz = Rows * Columns;
    m->num_st = Rows * Columns;
    // Each cell between neighbouring rows and columns gives two triangles: 31 * 63 * 2 = 3906.
    m->num_tris = (Rows - 1) * (Columns - 1) * 2;
    m->num_frames = Frames;
    m->num_skins = 1;
    m->skinwidth = m->skinheight = 256;
    m->AllocateArrays(false);
    for (int f = 0; f < Frames; ++f) {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                const std::size_t i = std::size_t(r * Columns + c);
                // Only z changes from frame to frame: the frame number shifts the phase of the
                // sine, so the wave travels along the columns.
                m->frameVerts[std::size_t(f)][i].SetPos(
                    {float(c - Columns / 2), float(r - Rows / 2),
                     float(4 * std::sin(0.3 * c + 0.1 * f) * std::cos(0.2 * r))});
            }
        SetFixedName(m->frames[std::size_t(f)].name, "run" + std::to_string(f + 1));
    }
    // The factors spread the sheet over the skin while staying inside its 256 pixels: the last
    // column lands at 63 * 4 = 252 and the last row at 31 * 8 = 248.
    for (int i = 0; i < m->num_st; ++i)
        m->skinVerts[std::size_t(i)] = {float(i % Columns) * 4, float(i / Columns) * 8};
    std::size_t t = 0;
    for (int r = 0; r + 1 < Rows; ++r)
        for (int c = 0; c + 1 < Columns; ++c) {
            // For the first cell a, b, d and e are 0, 1, 64 and 65, giving triangles (0, 64, 1)
            // and (1, 64, 65), which share the diagonal and wind the same way.
            const int a = r * Columns + c, b = a + 1, d = a + Columns, e = d + 1;
            for (const auto& corners : {std::array<int, 3>{a, d, b}, std::array<int, 3>{b, d, e}}) {
                ModelTriangle& tri = m->tris[t++];
                // One index serves both arrays because there are as many skin vertices as
                // vertices, in the same order.
                for (int k = 0; k < 3; ++k)
                    tri.vert[k] = tri.st[k] = int16_t(corners[std::size_t(k)]);
            }
        }
    m->skinPixels[0].assign(256 * 256, 0);
    for (std::size_t i = 0; i < m->skinPixels[0].size(); ++i)
        m->skinPixels[0][i] = uint8_t((i * 7) >> 5);
    m->Interpolate(0, -1);
    m->UpdateNormals();
    return m;
}

// Built on first use and then handed out as const, so the operations can change only their copies.
const TCompleteModel& Original() {
    static const std::unique_ptr<TCompleteModel> m = MakeModel();
    return *m;
}

// Takes the vector by value because nth_element reorders it. There must be at least one run; with
// an even count the upper of the two middle values is returned, so 30 runs give the 16th smallest.
double Median(std::vector<double> runs) {
    std::nth_element(runs.begin(), runs.begin() + std::ptrdiff_t(runs.size() / 2), runs.end());
    return runs[runs.size() / 2];
}

// Uses the steady clock, which never runs backwards when the system time is adjusted.
double Seconds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `op` on a fresh copy each iteration; reports its median and the median of the copy.
void MeasureOp(benchmark::State& state, const std::function<void(TCompleteModel&)>& prepare,
               const std::function<void(TCompleteModel&)>& op) {
    std::vector<double> opRuns, copyRuns;
    TCompleteModel m;
    for (auto _ : state) {
        // Copying and preparing are kept out of the library's own timing; the counters below rest
        // on the separately collected samples.
        state.PauseTiming();
        // The copy must come before prepare, since it replaces what the previous pass left in m.
        copyRuns.push_back(Seconds([&] { m.CopyFrom(Original()); }));
        prepare(m);
        state.ResumeTiming();
        opRuns.push_back(Seconds([&] { op(m); }));
        benchmark::ClobberMemory();
    }
    state.counters["median_ms"] = Median(opRuns) * 1e3;
    // A value of 3 means the operation took three times as long as copying the document.
    state.counters["x_copy"] = Median(opRuns) / Median(copyRuns);
}

void SelectAllFaces(TCompleteModel& m) {
    for (ModelTriangle& t : m.tris)
        t.selected = 1;
}
// Marks the even indices, 1024 of 2048. As a row has 64 vertices, these form every second column
// of the sheet.
void SelectHalfVertices(TCompleteModel& m) {
    for (std::size_t i = 0; i < m.workVerts.size(); i += 2)
        m.workVerts[i].selected = 1;
}
// Stands in as the prepare step for frame commands, which are given frame numbers and need no
// selection.
void Nothing(TCompleteModel&) {}

void BM_Subdivide(benchmark::State& s) {
    MeasureOp(s, SelectAllFaces, [](TCompleteModel& m) { SubdivideSelected(m, 0); });
}
void BM_Extrude(benchmark::State& s) {
    MeasureOp(s, SelectAllFaces, [](TCompleteModel& m) { ExtrudeSelected(m, 0, 5); });
}
void BM_Weld(benchmark::State& s) {
    MeasureOp(s, SelectHalfVertices, [](TCompleteModel& m) { WeldSelected(m, 0); });
}
void BM_DeleteVertices(benchmark::State& s) {
    MeasureOp(s, SelectHalfVertices, [](TCompleteModel& m) { DeleteSelectedVertices(m); });
}
void BM_DeleteFaces(benchmark::State& s) {
    MeasureOp(s, SelectAllFaces, [](TCompleteModel& m) { DeleteSelectedFaces(m, true); });
}
void BM_Mirror(benchmark::State& s) {
    MeasureOp(s, SelectHalfVertices, [](TCompleteModel& m) {
        // The pair runs from the first frame to the last, so the mirroring is asked for across the
        // whole animation.
        MirrorSelection(m, SelectMode::Vertices, {true, false, false}, {},
                        std::pair{0, Frames - 1});
    });
}
void BM_Align(benchmark::State& s) {
    MeasureOp(
        s,
        [](TCompleteModel& m) {
            SelectAllFaces(m);
            // Vertices 0, 1 and 64 are corners of the first cell. The fourth is 1024 + 7 = 1031,
            // in row 16, column 7, and is raised by 3 below.
            for (int v : {0, 1, Columns, Columns * Rows / 2 + 7})
                m.workVerts[std::size_t(v)].selected = 1;
            m.workVerts[std::size_t(Columns * Rows / 2 + 7)].z += 3;
        },
        [](TCompleteModel& m) { AlignSelected(m, 0); });
}
void BM_AddFrame(benchmark::State& s) {
    MeasureOp(s, Nothing, [](TCompleteModel& m) { InsertFrame(m, 5, 0, "new", 5); });
}
void BM_DeleteFrames(benchmark::State& s) {
    MeasureOp(s, Nothing, [](TCompleteModel& m) { RemoveFrames(m, 0, 99); });
}
void BM_MoveFrames(benchmark::State& s) {
    MeasureOp(s, Nothing, [](TCompleteModel& m) { MoveFrames(m, 0, 99, 100); });
}
// Kept in static storage so the prepare step can fill it and the timed step can read it.
TCompleteModel& Clipboard() {
    static TCompleteModel clip;
    return clip;
}
void BM_PasteAppend(benchmark::State& s) {
    MeasureOp(
        s,
        [](TCompleteModel& m) {
            Clipboard().CopyFrom(m);
            // Marks the first 2000 of the 3906 triangles in the clipboard only, after the copy
            // that would overwrite the marks. Filling the clipboard is not part of the timed
            // paste.
            for (std::size_t t = 0; t < 2000; ++t)
                Clipboard().tris[t].selected = 1;
        },
        [](TCompleteModel& m) {
            PasteClipboard(m, Clipboard(), SelectMode::Faces, PasteKind::Append, 1, 0);
        });
}
// The pass count is fixed because the library would otherwise choose it from the timed part alone,
// and every extra pass also costs an untimed copy. It also gives each median the same 30 samples.
BENCHMARK(BM_Subdivide)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Extrude)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Weld)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_DeleteVertices)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_DeleteFaces)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Mirror)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Align)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_AddFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_DeleteFrames)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MoveFrames)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PasteAppend)->Unit(benchmark::kMillisecond)->Iterations(30);

// One playback tick: the blended frame, the normals and the camera pane in textured Gouraud at
// 1920 x 1080, against that render alone, measured alternately in the same run. With the three
// orthographic panes it is compared with clearing the four surfaces and depth buffers.
struct TickScene {
    // The scene owns its model because each tick rewrites the blended vertices and normals, which
    // the const Original cannot allow.
    std::unique_ptr<TCompleteModel> model = MakeModel();
    // Slot 1 belongs to the camera pane; the orthographic panes find theirs by their ViewPane
    // value.
    std::array<TDIBitmap8, 4> surfaces;
    ColourScheme scheme;
    ViewState view;
    ProjectedVertices projected;
    RenderOptions options;

    TickScene() {
        Palette p{};
        // Three bytes in a row get the same value, making a grey ramp: bytes 30, 31 and 32 are all
        // 10.
        for (int i = 0; i < 768; ++i)
            p[std::size_t(i)] = uint8_t(i / 3);
        for (auto& s : surfaces) {
            s.SetPalette(p, true);
            s.SetSize(1920, 1080);
            s.SetTexture(256, 256);
        }
        view.focalLength = 900;
        FitAll(view, *model, SelectVertices, {1920, 1920, 1080, 1080});
        ViewMenus menus;
        menus.mode3D = RenderMode::TexturedGouraud;
        // The options depend on the view, so they are gathered after it has been fitted to the
        // model.
        options = GatherRenderOptions(menus, view);
    }
    // Draws the model as it stands, without blending, so it serves both as the last step of Tick
    // and as the baseline for it.
    void Camera() {
        CameraScene scene;
        scene.view = &view;
        RenderCameraPane(surfaces[1], *model, options, scheme, scene, projected);
    }
    void Ortho() {
        for (ViewPane pane : {ViewPane::XYView, ViewPane::YZView, ViewPane::XZView})
            RenderOrthoPane(surfaces[std::size_t(int(pane))], pane, *model, view, OrthoOptions{},
                            scheme);
    }
    // The whole part of the position is the current frame and the one after it is the blend
    // target: 3.7 goes towards frame 4. Normals follow the blend and precede the shaded render,
    // which would otherwise use those of the previous tick.
    void Tick(double position) {
        const int cur = int(position);
        model->Interpolate(position, (cur + 1) % Frames);
        model->UpdateNormals();
        Camera();
    }
    void Floor() {
        for (auto& s : surfaces) {
            // The depth buffer holds one float for each one-byte pixel, so the pixel byte count is
            // also its number of entries.
            std::fill(s.zBuffer, s.zBuffer + s.PixelBytes(), 0.0f);
            s.Clear(8);
        }
        benchmark::ClobberMemory();
    }
};

void BM_PlaybackTick(benchmark::State& state) {
    // Static, so the model and four large surfaces are built once and shared by both arguments and
    // by repeated calls.
    static TickScene scene;
    const bool withOrtho = state.range(0) != 0;
    state.SetLabel(withOrtho ? "camera + three orthographic panes" : "camera pane");
    std::vector<double> tick, alone;
    double position = 0;
    for (auto _ : state) {
        // The step of 0.37 keeps landing at different points between frames. Wrapping at 199 keeps
        // the position below the last frame, so the current frame is at most 198 and a following
        // one exists.
        position = std::fmod(position + 0.37, Frames - 1);
        tick.push_back(Seconds([&] {
            scene.Tick(position);
            if (withOrtho)
                scene.Ortho();
        }));
        state.PauseTiming();
        // Timed straight after its tick, so both medians come from similar conditions. Without the
        // orthographic panes, the baseline redraws the same blended frame the tick has just drawn.
        alone.push_back(withOrtho ? Seconds([&] { scene.Floor(); })
                                  : Seconds([&] { scene.Camera(); }));
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Median(tick) * 1e3;
    // The counter's name follows the baseline, so the two ratios cannot be mixed up. An x_render
    // of 1.2 means blending and normals add about a fifth to the render.
    state.counters[withOrtho ? "x_clear4" : "x_render"] = Median(tick) / Median(alone);
}
BENCHMARK(BM_PlaybackTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
