#pragma once
// Skin file names stored inside model files are data, not paths: they are checked before any
// file is opened and looked up beside the model and under the base folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The name with '\' turned into '/', or nothing when it is empty, absolute, has a drive letter
// or climbs with "..".
std::optional<std::string> SafeRelativeSkinName(std::string_view stored);

// Looks for `relative` (already safe) under `folder`: the exact path first, then, for files
// made on systems that ignore letter case, each part matched ignoring case.
std::optional<std::filesystem::path> FindFileUnder(const std::filesystem::path& folder,
                                                   const std::string& relative);

// The skin file a model names: beside the model first, then under the base folder, where the
// games' relative names start.
std::optional<std::filesystem::path> FindSkinFile(const std::filesystem::path& modelFile,
                                                  std::string_view storedName,
                                                  const std::string& basePath);

} // namespace velmora
