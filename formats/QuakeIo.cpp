#include "formats/QuakeIo.h"

#include <algorithm>
#include <exception>

#include "platform/SafeFile.h"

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

bool WriteStreamed(const std::filesystem::path& file, const std::function<void(ByteSink&)>& emit,
                   std::error_code& reason) {
    std::exception_ptr thrown;
    const bool written = WriteFileReplacing(
        file,
        [&](std::ostream& out) {
            try {
                ByteSink sink(out);
                emit(sink);
                return sink.Ok();
            } catch (...) {
                thrown = std::current_exception();
                return false;
            }
        },
        reason);
    if (thrown)
        std::rethrow_exception(thrown);
    return written;
}

} // namespace velmora::quake
