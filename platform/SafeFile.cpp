/*
 * Saves by filling a new file beside the target and renaming it into place once its contents are
 * complete. A callback writes to an ordinary std::ostream whose buffer sits on a raw descriptor
 * and remembers the first system error. The overload taking a callback and a reason does the work,
 * and the others only wrap bytes in a callback or drop the reason. Its order matters: resolve
 * links, check the target, create the temporary, write, flush, close, copy permissions, rename.
 * Until that rename the old contents stay untouched.
 */
#include "platform/SafeFile.h"

#include <array>
#include <cerrno>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

#include "platform/SystemFiles.h"

namespace velmora {

namespace {

std::error_code LastError() { return LastSystemError(); }

// The file a chain of symbolic links ends at (a few hops at most, so a loop stops).
std::filesystem::path FollowLinks(std::filesystem::path file) {
    std::error_code ec;
    for (int hop = 0; hop < 16 && std::filesystem::is_symlink(file, ec); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec)
            break;
        // A relative target counts from the folder holding the link: /a/link pointing to ../b/x
        // becomes /a/../b/x.
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// Creates a new, empty file beside `file` under a short name of its own (so a name near the
// system's length limit can still be saved) and never an existing one. Returns its descriptor.
int CreateTemporaryBeside(const std::filesystem::path& file, std::filesystem::path& temp,
                          std::error_code& reason) {
    std::filesystem::path folder = file.parent_path();
    // A bare name such as "save.dat" has no parent, so the temporary goes into the current folder,
    // where the target is too.
    if (folder.empty())
        folder = ".";
    std::random_device rd;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // At most eight digits follow the prefix, so the name never exceeds 21 characters.
        temp = folder / (".velmora-" + std::to_string(rd() % 100000000) + ".tmp");
        const int fd = CreateNewFile(temp);
        if (fd >= 0)
            return fd;
        // Only a name already taken is worth another number; a missing or read-only folder would
        // fail the same way again. After eight collisions the reason stays at EEXIST.
        reason = LastError();
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// A stream buffer over a descriptor that keeps the reason of the first failed write.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    const std::error_code& Reason() const { return reason_; }
    bool Flush() {
        const bool ok = WriteOut(pbase(), std::size_t(pptr() - pbase()));
        // The buffer is emptied even when the write failed. The lost bytes cannot go unnoticed,
        // because reason_ makes every later WriteOut fail too.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return ok;
    }

protected:
    // Reached when the buffer is full. Flushing makes room for `c`; an eof argument asks for the
    // flush alone, and not_eof turns it into a value that means success.
    int_type overflow(int_type c) override {
        if (!Flush())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    // A block that fits the room left is only copied. Otherwise the pending bytes must go out
    // first to keep the order: with 65000 of 65536 bytes pending, a block of 600 does not fit the
    // 536 left, so the 65000 are flushed and the 600 written directly. Returning 0 makes the
    // stream set its bad state.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n <= epptr() - pptr()) {
            traits_type::copy(pptr(), s, std::size_t(n));
            pbump(int(n));
            return n;
        }
        // Large blocks go straight to the file.
        if (!Flush() || !WriteOut(s, std::size_t(n)))
            return 0;
        return n;
    }
    int sync() override { return Flush() ? 0 : -1; }

private:
    bool WriteOut(const char* data, std::size_t size) {
        // After one failure nothing more is written, so a later success cannot leave a gap in the
        // file, and the first reason is kept.
        if (reason_)
            return false;
        while (size > 0) {
            // The system may take fewer bytes than offered, so the loop goes on from where it
            // stopped.
            const int64_t done = WriteSome(fd_, data, size);
            if (done < 0) {
                reason_ = LastError();
                return false;
            }
            data += done;
            size -= std::size_t(done);
        }
        return true;
    }

    int fd_;
    std::array<char, 1 << 16> buffer_;
    std::error_code reason_;
};

} // namespace

bool WriteFileReplacing(const std::filesystem::path& name,
                        const std::function<bool(std::ostream&)>& write, std::error_code& reason) {
    reason.clear();
    const std::filesystem::path file = FollowLinks(name);
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
        reason = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    const bool exists = std::filesystem::is_regular_file(status);
    // A rename needs write permission on the folder, not on the file it replaces, so a read-only
    // file has to be refused here.
    if (exists && !MayWrite(file)) {
        reason = LastError();
        return false;
    }
    std::filesystem::path temp;
    const int fd = CreateTemporaryBeside(file, temp, reason);
    if (fd < 0)
        return false;
    bool ok = false;
    {
        DescriptorBuffer buffer(fd);
        std::ostream out(&buffer);
        // The buffer does not flush when destroyed, so this Flush carries the last bytes out. It
        // is skipped when the callback or the stream has already failed.
        ok = write(out) && out.good() && buffer.Flush();
        // This also clears an EEXIST left by a name collision that a later attempt got past.
        reason = buffer.Reason();
    }
    // The descriptor is closed after a failed write too, but a close error is reported only if
    // nothing failed earlier.
    if (CloseDescriptor(fd) != 0 && ok) {
        reason = LastError();
        ok = false;
    }
    if (ok) {
        // Done before the rename, so the file does not appear under its final name with the
        // temporary's permissions. A failure here does not stop the save.
        if (exists)
            std::filesystem::permissions(temp, status.permissions(), ec);
        ok = RenameReplacing(temp, file, ec);
        if (!ok)
            reason = ec;
    }
    // The removal reports into `ec`, so `reason` still tells why the save failed.
    if (!ok)
        std::filesystem::remove(temp, ec);
    return ok;
}

bool WriteFileReplacing(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                        std::error_code& reason) {
    // The lambda holds a view, not a copy, of the bytes; that is enough because it runs before
    // this call returns.
    return WriteFileReplacing(
        file,
        [bytes](std::ostream& out) {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            return bool(out);
        },
        reason);
}

bool WriteFileReplacing(const std::filesystem::path& file,
                        const std::function<bool(std::ostream&)>& write) {
    std::error_code reason;
    return WriteFileReplacing(file, write, reason);
}

bool WriteFileReplacing(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::error_code reason;
    return WriteFileReplacing(file, bytes, reason);
}

} // namespace velmora
