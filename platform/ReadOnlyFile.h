#pragma once
// Opening a file to read without ever blocking: anything that is not a regular file (a
// folder, a named pipe, a device, a socket) is refused before a byte is read, and every
// failure keeps its reason in the system's words (ReadOnlyFile::Reason().message()).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace velmora {

// The reason given for a path that exists but is not a regular file (a pipe, a device).
std::error_code NotARegularFile();

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path& file);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Why the file could not be opened or the last read failed; empty otherwise.
    const std::error_code& Reason() const { return reason_; }
    // The size when the file was opened.
    uint64_t Size() const { return size_; }

    // Reads `count` bytes from `offset`. False when the file ends first (Reason() stays empty)
    // or a read fails (Reason() says why).
    bool ReadAt(uint64_t offset, void* out, std::size_t count);
    // Reads the next `count` bytes, from where the last Read ended (the start at first).
    bool Read(void* out, std::size_t count);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    std::error_code reason_;
};

// The whole of a regular file of at most `maxBytes`, opened without blocking; false with the
// reason (a folder, a pipe, too large, unreadable) otherwise.
bool ReadWholeFile(const std::filesystem::path& file, uint64_t maxBytes,
                   std::vector<uint8_t>& bytes, std::error_code* reason = nullptr);

} // namespace velmora
