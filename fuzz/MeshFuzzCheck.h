#pragma once
// What every mesh import that was accepted must leave behind: counts, arrays and indices in
// step, so the editor can draw and save the model.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "formats/ImportMesh.h"
#include "model/Model.h"

namespace velmora::fuzz {

// A small model to import into: one triangle in two frames.
inline void MakeTarget(TCompleteModel& m) {
    m.num_xyz = 3;
    m.num_st = 1;
    m.num_tris = 1;
    m.num_frames = 2;
    m.AllocateArrays(false);
    m.tris[0].vert[1] = 1;
    m.tris[0].vert[2] = 2;
}

inline void CheckModel(TCompleteModel& m) {
    if (m.num_xyz > MaxVertices || m.num_tris > MaxTriangles || m.num_frames > MaxFrames ||
        int(m.tris.size()) != m.num_tris || int(m.workVerts.size()) != m.num_xyz ||
        int(m.frames.size()) != m.num_frames)
        __builtin_trap();
    for (int f = 0; f < m.num_frames; ++f)
        if (int(m.frameVerts[std::size_t(f)].size()) != m.num_xyz)
            __builtin_trap();
    for (const auto& t : m.tris)
        for (int k = 0; k < 3; ++k)
            if (t.vert[k] < 0 || t.vert[k] >= m.num_xyz || t.st[k] < 0 || t.st[k] >= m.num_st)
                __builtin_trap();
    m.UpdateNormals();
}

// Imports into a fresh target in both modes (appended vertices, an appended frame) through
// `import(model, options)` and checks what each leaves.
template <class Import> void ImportInBothModes(Import import) {
    for (uint8_t mode : {ImportAppendVerts, ImportAppendFrame}) {
        auto model = std::make_unique<TCompleteModel>();
        MakeTarget(*model);
        ImportOptions options;
        options.mode = mode;
        import(*model, options);
        CheckModel(*model);
    }
}

} // namespace velmora::fuzz
