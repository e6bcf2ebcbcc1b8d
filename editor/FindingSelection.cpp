/*
 * Turns the element indices of a finding into a mark per triangle or vertex and hands the marks to
 * the selection code. Triangles take precedence when both lists are filled.
 */
#include "editor/FindingSelection.h"

#include "editor/Application.h"
#include "editor/Selection.h"
#include "model/SelectMode.h"

namespace velmora {

bool SelectFindingElements(Application& app, const std::vector<int32_t>& vertices,
                           const std::vector<int32_t>& triangles) {
    if (vertices.empty() && triangles.empty())
        return false;
    TCompleteModel& m = app.Model();
    const bool faces = !triangles.empty();
    ModeButtonClick(app, faces ? SelectMode::Faces : SelectMode::Vertices);
    const std::size_t count = faces ? m.tris.size() : m.workVerts.size();
    std::vector<uint8_t> marks(count, 0);
    // Indices outside the model are skipped, so a finding from an earlier state of the mesh cannot
    // write past the marks.
    for (int32_t i : faces ? triangles : vertices)
        if (i >= 0 && std::size_t(i) < count)
            marks[std::size_t(i)] = 1;
    // Hidden elements would stay unselected: show them first.
    for (std::size_t i = 0; i < count; ++i)
        if (marks[i] && !(faces ? m.tris[i].visible : m.workVerts[i].visible)) {
            // One hidden element is enough, since this call shows them all.
            UnhideAllClick(app);
            break;
        }
    SelectNoneClick(app);
    MergePick(app, marks, false);
    return true;
}

} // namespace velmora
