// libFuzzer target for the ASCII mesh reader: any text must be refused or read, in one pass,
// without reading out of bounds; what is read must join a model in both import modes.
#include <cstddef>
#include <cstdint>

#include "formats/Asc.h"
#include "fuzz/MeshFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    const AscParse parsed = ParseAsc(std::span(data, size));
    if (parsed.code != AscOk)
        return 0;
    fuzz::ImportInBothModes([&](TCompleteModel& model, const ImportOptions& options) {
        ApplyImportMesh(model, parsed.mesh, options, "fuzz.asc");
    });
    return 0;
}
