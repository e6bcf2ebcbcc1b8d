#pragma once
// Little-endian byte reading and writing for the Quake model readers and writers. The reader
// throws Truncated when a read would pass the end; each file reader catches it once.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ReadOnlyFile.h"

namespace velmora::quake {

struct Truncated {};

// Little-endian values at a known place, for readers that check their bounds themselves.
inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline float LoadF32(const uint8_t* p) {
    const uint32_t bits = LoadU32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class ByteReader {
public:
    ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Pos() const { return pos_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - pos_; }
    void Seek(std::size_t pos) {
        if (pos > size_)
            throw Truncated{};
        pos_ = pos;
    }
    void Skip(std::size_t n) {
        Need(n);
        pos_ += n;
    }
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    int16_t I16() {
        Need(2);
        const uint16_t v = LoadU16(data_ + pos_);
        pos_ += 2;
        return int16_t(v);
    }
    uint32_t U32() {
        Need(4);
        const uint32_t v = LoadU32(data_ + pos_);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    void Bytes(void* dst, std::size_t n) {
        Need(n);
        if (n)
            std::memcpy(dst, data_ + pos_, n);
        pos_ += n;
    }
    const uint8_t* Here() const { return data_ + pos_; }
    // The next n bytes, passed over.
    const uint8_t* Take(std::size_t n) {
        Need(n);
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }

private:
    void Need(std::size_t n) const {
        if (n > size_ - pos_)
            throw Truncated{};
    }
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// ByteReader's reading calls over a region of an open file, read through a window of a few
// hundred kilobytes as they reach it, so that a large region is never held whole. Positions
// are the file's own. Throws Truncated past the region's end and when a read fails (Failed()
// then stays true; the file's Reason() says why when the system gave one).
class FileWindow {
public:
    FileWindow(ReadOnlyFile& file, uint64_t begin, uint64_t end, std::size_t window)
        : file_(file), begin_(begin), end_(end), pos_(begin), window_(window) {}

    uint64_t Pos() const { return pos_; }
    void Seek(uint64_t pos) {
        if (pos < begin_ || pos > end_)
            throw Truncated{};
        pos_ = pos;
    }
    void Skip(std::size_t n) {
        if (n > end_ - pos_)
            throw Truncated{};
        pos_ += n;
    }
    // The next n bytes, passed over; valid until the next call.
    const uint8_t* Take(std::size_t n);
    int32_t I32() { return int32_t(LoadU32(Take(4))); }
    float F32() { return LoadF32(Take(4)); }
    void Bytes(void* dst, std::size_t n) {
        if (n)
            std::memcpy(dst, Take(n), n);
    }
    bool Failed() const { return failed_; }

private:
    ReadOnlyFile& file_;
    uint64_t begin_, end_, pos_;
    std::size_t window_;
    std::vector<uint8_t> bytes_;
    uint64_t held_ = 0; // where bytes_ starts in the file
    std::size_t heldSize_ = 0;
    bool failed_ = false;
};

// The first check a file failed: the message shown for it and, for velmora-cli, which check.
struct Fault {
    const char* message = nullptr;
    std::string detail;
    explicit operator bool() const { return message != nullptr; }
};

// A number as a reader's fault details spell it.
inline std::string Str(int64_t v) { return std::to_string(v); }

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void I16(int16_t v) {
        const auto u = uint16_t(v);
        bytes.push_back(uint8_t(u & 0xFF));
        bytes.push_back(uint8_t(u >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t((v >> (8 * i)) & 0xFF));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Bytes(const void* src, std::size_t n) {
        const auto* p = static_cast<const uint8_t*>(src);
        bytes.insert(bytes.end(), p, p + n);
    }
    void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
};

// Where an encoder's bytes go, in order: appended to a vector, or written to a stream (a file
// being saved), so that a large file need not be held whole before it is written.
class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& bytes) : bytes_(&bytes) {}
    explicit ByteSink(std::ostream& stream) : stream_(&stream) {}

    // The size of everything to come, when known first: a vector sets it aside.
    void Expect(std::size_t total) {
        if (bytes_)
            bytes_->reserve(bytes_->size() + total);
    }
    void Put(const uint8_t* data, std::size_t n) {
        if (bytes_)
            bytes_->insert(bytes_->end(), data, data + n);
        else
            stream_->write(reinterpret_cast<const char*>(data), std::streamsize(n));
    }
    // Passes on what `w` holds and empties it, keeping its storage for the next piece.
    void Take(ByteWriter& w) {
        Put(w.bytes.data(), w.bytes.size());
        w.bytes.clear();
    }
    // False once a write to the stream failed.
    bool Ok() const { return !stream_ || stream_->good(); }

private:
    std::vector<uint8_t>* bytes_ = nullptr;
    std::ostream* stream_ = nullptr;
};

// Saves `file` (never destroying the old one on failure, as WriteFileReplacing does) from what
// `emit` passes to the sink it is given, as it is produced. False when the save failed, with
// the system's reason when there is one. An exception `emit` throws leaves no file behind and
// is thrown on.
bool WriteStreamed(const std::filesystem::path& file, const std::function<void(ByteSink&)>& emit,
                   std::error_code& reason);

// The window the readers stream large sections of a file through.
inline constexpr std::size_t StreamWindowBytes = 256 << 10;

// A file's bytes in memory, not zero-filled before they are read.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    std::size_t size = 0;

    void Release() {
        data.reset();
        size = 0;
    }
};

// Reads at most maxBytes from the start of an open file. False when a read fails
// (file.Reason() says why) or the file got shorter meanwhile.
bool ReadFilePrefix(ReadOnlyFile& file, uint64_t maxBytes, FileBytes& out);

} // namespace velmora::quake
