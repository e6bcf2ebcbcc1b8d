// libFuzzer target for the project file reader: any input must be refused or read without
// crashing, reading out of bounds or allocating beyond what the input can hold.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "formats/Aqm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    auto model = std::make_unique<velmora::TCompleteModel>();
    if (velmora::ReadAqm(*model, in)) {
        // What was accepted must satisfy the model's invariants.
        for (const auto& t : model->tris)
            for (int k = 0; k < 3; ++k)
                if (t.vert[k] < 0 || t.vert[k] >= model->num_xyz || t.st[k] < 0 ||
                    t.st[k] >= model->num_st)
                    __builtin_trap();
        model->Interpolate(0, -1);
        model->UpdateNormals();
    }
    return 0;
}
