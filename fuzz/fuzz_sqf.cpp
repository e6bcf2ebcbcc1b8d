// libFuzzer target for the SQF reader: any input must be refused or read without crashing, looping
// or reading out of bounds, and what it adds in either import mode must keep the model whole.
#include <cstddef>
#include <cstdint>

#include "formats/Sqf.h"
#include "fuzz/MeshFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    fuzz::ImportInBothModes([&](TCompleteModel& model, const ImportOptions& options) {
        ReadSqf(model, std::span(data, size), options, "fuzz.sqf");
    });
    return 0;
}
