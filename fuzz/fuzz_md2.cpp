// libFuzzer target for the MD2 reader: any input must be refused or read without crashing,
// reading out of bounds or allocating beyond what the input can hold. A model that reads is
// written again as MD2 and MDL, which puts the writers, the strip builder and the seam mapping
// under the same fuzzing.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/GlCommands.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    auto model = std::make_unique<TCompleteModel>();
    // Skin names point into a folder that does not exist, so no file outside is ever opened.
    if (!ReadMd2Data(*model, data, size, "/nonexistent-velmora-fuzz/model.md2", {}))
        return 0;
    for (const auto& t : model->tris)
        for (int k = 0; k < 3; ++k)
            if (t.vert[k] < 0 || t.vert[k] >= model->num_xyz || t.st[k] < 0 ||
                t.st[k] >= model->num_st)
                __builtin_trap();
    const Md2Encoding md2 = EncodeMd2(*model);
    if (md2.bytes.empty())
        __builtin_trap(); // what the reader accepts, the writer must write
    auto again = std::make_unique<TCompleteModel>();
    if (!ReadMd2Data(*again, md2.bytes.data(), md2.bytes.size(), "/nonexistent-velmora-fuzz/m.md2",
                     {}) ||
        again->num_tris != model->num_tris || again->num_frames != model->num_frames)
        __builtin_trap();
    const auto mdl = EncodeMdl(*model);
    if (!mdl.empty() && !ReadMdlData(*again, mdl.data(), mdl.size()))
        __builtin_trap();
    return 0;
}
