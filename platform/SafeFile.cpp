#include "platform/SafeFile.h"

#include <fstream>
#include <random>
#include <string>

#include "platform/SystemFiles.h"

namespace velmora {

namespace {

// The file a chain of symbolic links ends at (a few hops at most, so a loop stops).
std::filesystem::path FollowLinks(std::filesystem::path file) {
    std::error_code ec;
    for (int hop = 0; hop < 16 && std::filesystem::is_symlink(file, ec); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

// Creates a new, empty file beside `file` under a short name of its own (so a name near the
// system's length limit can still be saved) and never an existing one.
bool CreateTemporaryBeside(const std::filesystem::path& file, std::filesystem::path& temp) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::random_device rd;
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = folder / (".velmora-" + std::to_string(rd() % 100000000) + ".tmp");
        std::error_code reason;
        if (CreateNewFile(temp, reason)) return true;
        if (reason != std::errc::file_exists) return false;
    }
    return false;
}

} // namespace

bool WriteFileReplacing(const std::filesystem::path& name,
                        const std::function<bool(std::ostream&)>& write) {
    const std::filesystem::path file = FollowLinks(name);
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(file, ec);
    if (exists && !MayWrite(file)) return false;
    std::filesystem::path temp;
    if (!CreateTemporaryBeside(file, temp)) return false;
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        ok = out && write(out);
        out.close();
        ok = ok && !out.fail();
    }
    if (ok) {
        if (exists)
            std::filesystem::permissions(temp, std::filesystem::status(file, ec).permissions(), ec);
        ok = RenameReplacing(temp, file, ec);
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

bool WriteFileReplacing(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    return WriteFileReplacing(file, [bytes](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return bool(out);
    });
}

} // namespace velmora
