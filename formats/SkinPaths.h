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

// The game folder a file lies in, judged by its path alone: the folder above the nearest
// enclosing folder named "players" or "models" (any letter case), where the games' relative
// names start ("baseq2" for baseq2/players/sydney/tris.md2). Nothing when there is none.
std::optional<std::filesystem::path> GameFolderOf(const std::filesystem::path& file);

// The skin file a model names, looked for in turn: beside the model, under the base folder,
// as its bare file name beside the model (player folders keep their skins beside tris.md2
// while the name often carries the path of the tool that made it), and under the game folder
// the model lies in.
std::optional<std::filesystem::path> FindSkinFile(const std::filesystem::path& modelFile,
                                                  std::string_view storedName,
                                                  const std::string& basePath);

} // namespace velmora
