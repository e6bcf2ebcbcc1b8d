/*
 * Opens a path once, checks the open descriptor, then serves reads from it until the destructor
 * closes it. The constructor reports a refused file by leaving the descriptor at -1 and storing a
 * reason, after which reads return false. ReadWholeFile builds on this and checks the size limit
 * before allocating.
 */
#include "platform/ReadOnlyFile.h"

#include <cerrno>
#include <string>

#include "platform/SystemFiles.h"

namespace velmora {

namespace {

class FileErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "velmora.file"; }
    std::string message(int) const override { return "Not a regular file"; }
};

} // namespace

std::error_code NotARegularFile() {
    static const FileErrors category;
    // The value must be non-zero, since an error_code of 0 tests as no error.
    return {1, category};
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& file) {
    // O_NONBLOCK: opening a pipe with no writer must not wait for one. Whatever was opened is
    // looked at through the descriptor, so it cannot change between the check and the reads.
    const int fd = OpenForReading(file);
    if (fd < 0) {
        reason_ = LastSystemError();
        return;
    }
    DescriptorStatus st;
    if (!StatusOf(fd, st)) {
        // Taken before the close, which could overwrite the system's last error.
        reason_ = LastSystemError();
        CloseDescriptor(fd);
        return;
    }
    if (!st.regular) {
        reason_ =
            st.directory ? std::make_error_code(std::errc::is_a_directory) : NotARegularFile();
        CloseDescriptor(fd);
        return;
    }
    fd_ = fd;
    size_ = st.size;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0)
        CloseDescriptor(fd_);
}

bool ReadOnlyFile::ReadAt(uint64_t offset, void* out, std::size_t count) {
    if (fd_ < 0)
        return false;
    auto* dst = static_cast<char*>(out);
    while (count > 0) {
        const int64_t got = velmora::ReadAt(fd_, dst, count, offset);
        if (got < 0) {
            reason_ = LastSystemError();
            return false;
        }
        if (got == 0)
            return false;
        // A read may return fewer bytes than asked: if 4 of 10 arrive, the next pass asks for 6 at
        // offset + 4.
        dst += got;
        offset += uint64_t(got);
        count -= std::size_t(got);
    }
    return true;
}

bool ReadOnlyFile::Read(void* out, std::size_t count) {
    if (!ReadAt(pos_, out, count))
        return false;
    // Moves only after a full read, so a failed Read leaves the position unchanged.
    pos_ += count;
    return true;
}

bool ReadWholeFile(const std::filesystem::path& file, uint64_t maxBytes,
                   std::vector<uint8_t>& bytes, std::error_code* reason) {
    ReadOnlyFile in(file);
    const auto fail = [&](std::error_code ec) {
        if (reason)
            *reason = ec;
        return false;
    };
    if (!in.IsOpen())
        return fail(in.Reason());
    if (in.Size() > maxBytes)
        return fail(std::make_error_code(std::errc::file_too_large));
    std::vector<uint8_t> read(static_cast<std::size_t>(in.Size()));
    // A file that shrank since it was opened ends early with no reason set, hence io_error.
    if (!read.empty() && !in.ReadAt(0, read.data(), read.size()))
        return fail(in.Reason() ? in.Reason() : std::make_error_code(std::errc::io_error));
    bytes = std::move(read);
    return true;
}

} // namespace velmora
