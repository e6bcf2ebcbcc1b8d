#include "formats/QuakeIo.h"

#include <cstdio>
#include <random>

namespace velmora::quake {

int64_t FileSize(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return -1;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return -1;
    return int64_t(size);
}

bool ReadFilePrefix(const std::filesystem::path& file, uint64_t maxBytes,
                    std::vector<uint8_t>& out) {
    out.clear();
    const int64_t size = FileSize(file);
    if (size < 0)
        return false;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    const uint64_t want = std::min<uint64_t>(uint64_t(size), maxBytes);
    out.resize(std::size_t(want));
    const std::size_t got = want ? std::fread(out.data(), 1, out.size(), f) : 0;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    out.resize(got);
    return !failed;
}

namespace {
// Writing through a link updates the file it points to instead of replacing the link.
std::filesystem::path FollowLinks(std::filesystem::path file) {
    std::error_code ec;
    for (int hop = 0; hop < 16 && std::filesystem::is_symlink(file, ec); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec)
            break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}
} // namespace

bool WriteFileReplacing(const std::filesystem::path& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path file = FollowLinks(name);
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(file, ec);
    // A file the user may not write (read-only) is not replaced behind their back.
    if (exists) {
        std::FILE* probe = std::fopen(file.c_str(), "ab");
        if (!probe)
            return false;
        std::fclose(probe);
    }
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::random_device rd;
    const std::filesystem::path temp =
        folder / ("." + file.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
    std::FILE* f = std::fopen(temp.c_str(), "wbx"); // never an existing file
    if (!f)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) {
        // The new file keeps the old one's permissions: a private file stays private.
        if (exists)
            std::filesystem::permissions(temp, std::filesystem::status(file, ec).permissions(), ec);
        std::filesystem::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok)
        std::filesystem::remove(temp, ec);
    return ok;
}

} // namespace velmora::quake
