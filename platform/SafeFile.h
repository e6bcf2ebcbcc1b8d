#pragma once
// Saving without ever destroying the user's file: everything goes to a temporary file in the
// same folder, every write and the close are checked, and only then is it renamed over the
// old file. A link is followed (the file it points to is updated, the link stays), the old
// file's permissions are kept, and a file the user may not write is refused, not replaced.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <span>
#include <system_error>

namespace velmora {

// `write` fills the stream and returns false when it failed; nothing replaces `file` then.
// `reason` says why a save failed, in the system's words (empty when `write` itself gave up).
bool WriteFileReplacing(const std::filesystem::path& file,
                        const std::function<bool(std::ostream&)>& write, std::error_code& reason);
bool WriteFileReplacing(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                        std::error_code& reason);
bool WriteFileReplacing(const std::filesystem::path& file,
                        const std::function<bool(std::ostream&)>& write);
bool WriteFileReplacing(const std::filesystem::path& file, std::span<const uint8_t> bytes);

} // namespace velmora
