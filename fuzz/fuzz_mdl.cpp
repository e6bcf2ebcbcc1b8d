// libFuzzer target for the MDL reader: any input must be refused or read without crashing,
// reading out of bounds or allocating beyond what the input can hold. A model that reads is
// written again as MDL and MD2, and the MDL must read back with the same skin mapping.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/Md2.h"
#include "formats/Mdl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    auto model = std::make_unique<TCompleteModel>();
    if (!ReadMdlData(*model, data, size))
        return 0;
    for (const auto& t : model->tris)
        for (int k = 0; k < 3; ++k)
            if (t.vert[k] < 0 || t.vert[k] >= model->num_xyz || t.st[k] < 0 ||
                t.st[k] >= model->num_st)
                __builtin_trap();
    const auto mdl = EncodeMdl(*model);
    if (mdl.empty())
        return 0; // more split vertices than a model may hold
    auto again = std::make_unique<TCompleteModel>();
    if (!ReadMdlData(*again, mdl.data(), mdl.size()) || again->num_tris != model->num_tris ||
        again->num_frames != model->num_frames)
        __builtin_trap();
    for (std::size_t i = 0; i < model->tris.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const SkinVertex& a = model->skinVerts[std::size_t(model->tris[i].st[k])];
            const SkinVertex& b = again->skinVerts[std::size_t(again->tris[i].st[k])];
            // Coordinates past the skin are written as 0; all others must survive.
            const bool inside = a.s <= float(model->skinwidth) && a.t <= float(model->skinheight);
            if (inside && (a.s != b.s || a.t != b.t))
                __builtin_trap();
        }
    (void)EncodeMd2(*model);
    return 0;
}
