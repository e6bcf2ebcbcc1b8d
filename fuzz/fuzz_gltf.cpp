// libFuzzer target for the glTF importer: any input must be refused or imported without
// crashing, reading out of bounds or allocating beyond the model's limits. No folder is given,
// so no file is ever opened. A model that imports is exported again and must import again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/EmptyDocument.h"
#include "formats/GltfExport.h"
#include "formats/GltfImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    auto model = std::make_unique<TCompleteModel>();
    MakeEmptyDocument(*model, 0, 0);
    if (!ImportGltf(*model, {data, size}, {}, "fuzz.glb", {}))
        return 0;
    for (const auto& t : model->tris)
        for (int k = 0; k < 3; ++k)
            if (t.vert[k] < 0 || t.vert[k] >= model->num_xyz || t.st[k] < 0 ||
                t.st[k] >= model->num_st)
                __builtin_trap();
    const GltfEncoding glb = EncodeGltf(*model, {}, true, "again");
    if (glb.parts.size() != 1)
        __builtin_trap(); // what the importer makes, the exporter writes
    auto again = std::make_unique<TCompleteModel>();
    MakeEmptyDocument(*again, 0, 0);
    if (!ImportGltf(*again, glb.parts[0].bytes, {}, "again.glb", {}) ||
        again->num_tris != model->num_tris || again->num_frames != model->num_frames)
        __builtin_trap();
    return 0;
}
