/*
 * Moves model file data between disk and memory in bounded amounts. ReadFilePrefix loads the start
 * of a file in one read, while FileWindow::Take serves a region piecemeal from a buffer it refills
 * on demand. WriteStreamed runs an encoder straight into the file being saved.
 */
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

const uint8_t* FileWindow::Take(std::size_t n) {
    if (n > end_ - pos_)
        throw Truncated{};
    if (pos_ < held_ || pos_ + n > held_ + heldSize_) {
        // At least a window, or `n` if that is larger, but never past the region's end.
        const auto size = std::size_t(std::min<uint64_t>(std::max(window_, n), end_ - pos_));
        if (bytes_.size() < size)
            bytes_.resize(size);
        if (!file_.ReadAt(pos_, bytes_.data(), size)) {
            failed_ = true;
            // The failed read may have overwritten part of the buffer, so nothing in it counts as
            // held any more.
            heldSize_ = 0;
            throw Truncated{};
        }
        held_ = pos_;
        heldSize_ = size;
    }
    const uint8_t* p = bytes_.data() + (pos_ - held_);
    pos_ += n;
    return p;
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
                // Held until WriteFileReplacing has returned, so that it sees an ordinary failure
                // and not an exception passing through it.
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
