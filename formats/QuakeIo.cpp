#include "formats/QuakeIo.h"

#include <cstdio>

#include "platform/SystemFiles.h"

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
    std::FILE* f = OpenFile(file, "rb");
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

} // namespace velmora::quake
