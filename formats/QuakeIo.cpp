#include "formats/QuakeIo.h"

#include <algorithm>

namespace velmora::quake {

bool ReadFilePrefix(ReadOnlyFile& file, uint64_t maxBytes, FileBytes& out) {
    const auto want = std::size_t(std::min(file.Size(), maxBytes));
    out.Release();
    out.data.reset(new uint8_t[std::max<std::size_t>(want, 1)]);
    out.size = want;
    if (file.ReadAt(0, out.data.get(), want))
        return true;
    out.Release();
    return false;
}

} // namespace velmora::quake
