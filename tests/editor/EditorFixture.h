/*
 * Prepares an editor without a real window and gives tests short ways to build a mesh, aim at a
 * model point and send pointer input. BuildModel fills the stored frames and then loads frame 0
 * into the working vertices. Pos and the vertex selection helpers use the working vertices while
 * FramePos reads the stored frames, so the two can differ until an edit is stored. WindowPoint
 * gives the window coordinates that Press, MoveTo, Release and Drag pass to the router.
 */
#pragma once
// A fresh application with a small model and a 500 x 400 window (side panel 100, bottom panel
// 100): every pane is 200 x 150 pixels, the views centre on the origin at zoom 10.

#include <initializer_list>

#include <gtest/gtest.h>

#include "editor/Application.h"
#include "editor/PointerRouter.h"
#include "platform/ScriptedPlatform.h"
#include "render/OrthoView.h"
#include "undo/UndoNodes.h"

namespace velmora::test {

class EditorFixture : public ::testing::Test {
protected:
    // The order of these three members matters: app is built on platform and router on app, so
    // none may move above the one it takes.
    ScriptedPlatform platform;
    Application app{platform};
    PointerRouter router{app};

    EditorFixture() {
        EditorState& e = app.editor;
        e.clientWidth = 500;
        e.clientHeight = 400;
        e.bottomPanelHeight = 100;
        e.viewsLeft = 100;
        e.currentTool = ToolButton::Select;
        app.view.centreX = app.view.centreY = app.view.centreZ = 0;
        app.view.zoom = 10;
    }

    TCompleteModel& Model() { return app.Model(); }

    // Vertices at the given positions in every frame (frame f adds 100 f to x), and triangles
    // over consecutive vertex triples when `tris` is set.
    void BuildModel(std::initializer_list<Vector3> positions, int frames = 1, int tris = 0) {
        TCompleteModel& m = Model();
        m.num_xyz = int(positions.size());
        m.num_frames = frames;
        m.num_tris = tris;
        m.num_st = 1;
        m.num_skins = 0;
        // The counts must be set before this call, since the loops below index arrays of those
        // sizes.
        m.AllocateArrays(true);
        for (int f = 0; f < frames; ++f) {
            int i = 0;
            for (const Vector3& p : positions) {
                auto& v = m.frameVerts[std::size_t(f)][std::size_t(i++)];
                v.x = p.x + 100.0f * float(f);
                v.y = p.y;
                v.z = p.z;
            }
        }
        // Corner numbers wrap at the vertex count to stay in range: with four vertices, triangle 1
        // gets 3, 0 and 1. Asking for triangles therefore needs at least one position, or the
        // remainder would divide by zero.
        for (int t = 0; t < tris; ++t)
            for (int k = 0; k < 3; ++k)
                m.tris[std::size_t(t)].vert[k] = int16_t((3 * t + k) % m.num_xyz);
        app.document.currentFrame = 0;
        // Loads frame 0 into the working vertices; the normals come after it because they depend
        // on those positions.
        m.Interpolate(0, -1);
        m.UpdateNormals();
    }

    // Window point of a model point in an orthographic pane.
    void WindowPoint(ViewPane pane, const Vector3& p, int& x, int& y) const {
        // WorldToPane answers relative to the pane, so the pane's corner is added to reach window
        // coordinates. Dropping the fraction can shift the point by less than a pixel.
        const PaneRect r = app.editor.Layout().Rect(pane);
        const ScreenPoint s = WorldToPane(pane, p, app.view, r.width, r.height);
        x = r.x + int(s.x);
        y = r.y + int(s.y);
    }

    static PointerEvent Event(int x, int y, uint8_t button, uint8_t buttons, uint8_t mods = 0) {
        PointerEvent e;
        e.x = x;
        e.y = y;
        e.button = button;
        e.buttons = buttons;
        e.modifiers = mods;
        return e;
    }

    RouterResult Press(int x, int y, uint8_t button = ButtonLeft, uint8_t mods = 0) {
        // The button is given twice, as the one that changed and as the set now held. Release
        // passes 0 for the held set, and MoveTo passes 0 for the changed button.
        return router.Press(Event(x, y, button, button, mods));
    }
    RouterResult MoveTo(int x, int y, uint8_t buttons = ButtonLeft, uint8_t mods = 0) {
        return router.Move(Event(x, y, 0, buttons, mods));
    }
    RouterResult Release(int x, int y, uint8_t button = ButtonLeft, uint8_t mods = 0) {
        return router.Release(Event(x, y, button, 0, mods));
    }
    // A whole left-button drag through the router.
    void Drag(int x0, int y0, int x1, int y1, uint8_t mods = 0) {
        Press(x0, y0, ButtonLeft, mods);
        // With equal end points no move is sent, so the router sees a plain click.
        if (x1 != x0 || y1 != y0)
            MoveTo(x1, y1, ButtonLeft, mods);
        Release(x1, y1, ButtonLeft, mods);
    }

    Vector3 Pos(int i) const { return app.Model().workVerts[std::size_t(i)].Pos(); }
    Vector3 FramePos(int f, int i) const {
        return app.Model().frameVerts[std::size_t(f)][std::size_t(i)].Pos();
    }
    void SelectVerts(std::initializer_list<int> indices) {
        // Adds to the selection; vertices selected earlier stay selected.
        for (int i : indices)
            Model().workVerts[std::size_t(i)].selected = 1;
    }
    std::vector<int> SelectedVerts() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < app.Model().workVerts.size(); ++i)
            if (app.Model().workVerts[i].selected)
                out.push_back(int(i));
        return out;
    }
    std::vector<int> SelectedTris() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < app.Model().tris.size(); ++i)
            if (app.Model().tris[i].selected)
                out.push_back(int(i));
        return out;
    }
};

inline void ExpectNear(const Vector3& a, const Vector3& b, double eps = 1e-4) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace velmora::test
