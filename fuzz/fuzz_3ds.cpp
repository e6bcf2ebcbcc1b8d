// libFuzzer target for the binary 3D Studio reader: any input must be refused or read without
// crashing, looping or reading out of bounds, and what it adds in either import mode must keep the
// model whole.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/ThreeDs.h"
#include "fuzz/MeshFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    for (uint8_t mode : {ImportAppendVerts, ImportAppendFrame}) {
        auto model = std::make_unique<TCompleteModel>();
        fuzz::MakeTarget(*model);
        ImportOptions options;
        options.mode = mode;
        Read3ds(*model, std::span(data, size), options, "fuzz.3ds");
        fuzz::CheckModel(*model);
    }
    return 0;
}
