// libFuzzer target for the skin mesh reader: a skin mesh it accepts must give every triangle
// skin indices inside the new skin vertices.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/Asc.h"
#include "fuzz/MeshFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    auto model = std::make_unique<TCompleteModel>();
    fuzz::MakeTarget(*model);
    ReadAscSkinMesh(*model, std::span(data, size));
    if (int(model->skinVerts.size()) != model->num_st)
        __builtin_trap();
    fuzz::CheckModel(*model);
    return 0;
}
