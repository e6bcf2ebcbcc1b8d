// Pointer picks, drag steps and undo bookkeeping on a model of editor size.
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/Application.h"
#include "editor/PointerRouter.h"
#include "editor/Selection.h"
#include "platform/ScriptedPlatform.h"
#include "undo/UndoNodes.h"

namespace {

using namespace velmora;

// A flat grid of n x n vertices and 2 (n-1)^2 triangles, shown at zoom 1 in a 1920 x 1080 window.
struct GridEditor {
    // Declaration order matters: the application is constructed from the platform and the router
    // from the application, so each must exist before the next.
    ScriptedPlatform platform;
    Application app{platform};
    PointerRouter router{app};

    explicit GridEditor(int n, int frames = 1) {
        TCompleteModel& m = app.Model();
        m.num_xyz = n * n;
        m.num_tris = 2 * (n - 1) * (n - 1);
        m.num_frames = frames;
        m.num_st = 1;
        m.AllocateArrays(true);
        for (int f = 0; f < frames; ++f)
            for (int i = 0; i < n * n; ++i) {
                auto& v = m.frameVerts[std::size_t(f)][std::size_t(i)];
                // The remainder is the column and the quotient the row, shifted to centre the
                // grid: for n = 100 both coordinates run from -50 to 49.
                v.x = float(i % n) - n / 2.0f;
                v.y = float(i / n) - n / 2.0f;
            }
        std::size_t t = 0;
        for (int r = 0; r + 1 < n; ++r)
            for (int c = 0; c + 1 < n; ++c) {
                // Vertex a is one corner of the cell, and the two triangles share the edge from a
                // + 1 to a + n. Indices are stored as int16_t, so n may be at most 181; 180 gives
                // a highest index of 32399.
                const int a = r * n + c;
                m.tris[t].vert[0] = int16_t(a), m.tris[t].vert[1] = int16_t(a + 1),
                m.tris[t++].vert[2] = int16_t(a + n);
                m.tris[t].vert[0] = int16_t(a + 1), m.tris[t].vert[1] = int16_t(a + n + 1),
                m.tris[t++].vert[2] = int16_t(a + n);
            }
        m.Interpolate(0, -1);
        m.UpdateNormals();
        EditorState& e = app.editor;
        e.clientWidth = 1920;
        e.clientHeight = 1080;
        e.bottomPanelHeight = 80;
        app.view.centreX = app.view.centreY = app.view.centreZ = 0;
        app.view.zoom = 2;
    }
};

// The first argument is the grid's side and the second chooses faces (1) or vertices (0). The box
// lies inside both grid sizes, so some items are always left out. The pick input is rebuilt in
// each pass and counts towards the time.
void BM_BoxPick(benchmark::State& state) {
    GridEditor g(int(state.range(0)));
    g.app.editor.selectMode = state.range(1) ? SelectMode::Faces : SelectMode::Vertices;
    for (auto _ : state) {
        auto marks = PickBox(PickInputFor(g.app, ViewPane::XYView), ViewPane::XYView, {-40, -40, 0},
                             {40, 40, 0});
        benchmark::DoNotOptimize(marks.data());
    }
}
BENCHMARK(BM_BoxPick)->Args({100, 0})->Args({180, 0})->Args({100, 1})->Args({180, 1});

// The argument is the number of frames; above 1, the effect range is set from the first frame to
// the last. All vertices are selected.
void BM_MoveDragStep(benchmark::State& state) {
    GridEditor g(180, int(state.range(0)));
    for (auto& v : g.app.Model().workVerts)
        v.selected = 1;
    g.app.editor.currentTool = ToolButton::Move;
    if (state.range(0) > 1) {
        g.app.editor.effectFrame = true;
        g.app.editor.effectTo = int(state.range(0)) - 1;
    }
    PointerEvent e;
    e.x = 500, e.y = 300, e.button = e.buttons = ButtonLeft;
    // The press that starts the drag stays outside the loop, so only the moves are timed.
    g.router.Press(e);
    // A move changes no button, while buttons still holds the left one as pressed.
    e.button = 0;
    int step = 0;
    for (auto _ : state) {
        // The pointer alternates between 501 and 500, so every move differs from the one before
        // without drifting away.
        e.x = 500 + (++step & 1);
        benchmark::DoNotOptimize(g.router.Move(e));
    }
}
BENCHMARK(BM_MoveDragStep)->Arg(1)->Arg(50);

// Every add asks every record its size while a size limit is set.
void BM_UndoAddWithSizeLimit(benchmark::State& state) {
    GridEditor g(100);
    UndoList list;
    list.maxNodes = int(state.range(0));
    list.maxSize = 1 << 30;
    for (auto _ : state) {
        // A new record is needed in each pass because the list takes ownership of it, so building
        // it is part of the time.
        auto rec = std::make_unique<MoveUndoNode>();
        rec->Init("Move ", &g.app.Model(), 0, 0, {1, 0, 0}, 0);
        list.Add(std::move(rec));
    }
}
BENCHMARK(BM_UndoAddWithSizeLimit)->Arg(100)->Arg(1000);

} // namespace
