// libFuzzer target for the LightWave object reader: any input must be refused or read without
// crashing, looping or reading out of bounds, and what it adds in either import mode must keep the
// model whole.
#include <cstddef>
#include <cstdint>

#include "formats/Lwo.h"
#include "fuzz/MeshFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    fuzz::ImportInBothModes([&](TCompleteModel& model, const ImportOptions& options) {
        ReadLwo(model, std::span(data, size), options, "fuzz.lwo");
    });
    return 0;
}
