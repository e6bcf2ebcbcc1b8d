/*
 * Turns the skin name stored in a model file into the path of an existing file. FindSkinFile
 * drives the search: the stored name must first pass SafeRelativeSkinName, and the cleaned name is
 * then tried under several folders through FindFileUnder, the first hit winning. GameFolderOf
 * derives the last of those folders from the model's own path. An empty result stands for a
 * refused name as well as for a file not found.
 */
#include "formats/SkinPaths.h"

#include <cctype>
#include <vector>

namespace velmora {

namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // tolower is undefined for negative values other than EOF, hence the casts from char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Empty parts are dropped: "a//b/" gives "a" and "b", and "/" gives none.
std::vector<std::string> SplitParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}
} // namespace

std::optional<std::string> SafeRelativeSkinName(std::string_view stored) {
    std::string name(stored);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::nullopt;
    const auto parts = SplitParts(name);
    if (parts.empty())
        return std::nullopt;
    // Only a whole part of ".." climbs, so "a/../b" is refused while "my..skin.pcx" passes.
    for (const auto& p : parts)
        if (p == "..")
            return std::nullopt;
    return name;
}

std::optional<std::filesystem::path> FindFileUnder(const std::filesystem::path& folder,
                                                   const std::string& relative) {
    std::error_code ec;
    const std::filesystem::path exact = folder / relative;
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;
    // A model given by its bare file name has an empty parent path, which cannot be listed; "."
    // names the same folder.
    std::filesystem::path here = folder.empty() ? std::filesystem::path(".") : folder;
    const auto parts = SplitParts(relative);
    // Goes down one folder per part. The first entry with a matching name and the right kind is
    // taken without trying another spelling later, so listing order decides between "Skins" and
    // "skins".
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::optional<std::filesystem::path> found;
        for (std::filesystem::directory_iterator it(here, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!EqualNoCase(it->path().filename().string(), parts[i]))
                continue;
            if (last ? it->is_regular_file(ec) : it->is_directory(ec)) {
                found = it->path();
                break;
            }
        }
        if (!found)
            return std::nullopt;
        here = *found;
    }
    return here;
}

std::optional<std::filesystem::path> GameFolderOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec)
        return std::nullopt;
    // Starting at the parent keeps a file that is itself named "models" from counting. The loop
    // ends at the root, which has no relative part.
    folder = folder.parent_path();
    while (folder.has_relative_path()) {
        const std::string name = folder.filename().string();
        if (EqualNoCase(name, "players") || EqualNoCase(name, "models"))
            return folder.parent_path();
        folder = folder.parent_path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FindSkinFile(const std::filesystem::path& modelFile,
                                                  std::string_view storedName,
                                                  const std::string& basePath) {
    const auto name = SafeRelativeSkinName(storedName);
    if (!name)
        return std::nullopt;
    const std::filesystem::path modelFolder = modelFile.parent_path();
    if (auto beside = FindFileUnder(modelFolder, *name))
        return beside;
    if (!basePath.empty())
        if (auto underBase = FindFileUnder(std::filesystem::path(basePath), *name))
            return underBase;
    // back() is valid because names without parts were refused above. A name that is already bare
    // has been tried beside the model, so it is not looked up twice.
    const std::string bare = SplitParts(*name).back();
    if (bare != *name)
        if (auto found = FindFileUnder(modelFolder, bare))
            return found;
    if (const auto game = GameFolderOf(modelFile))
        if (auto underGame = FindFileUnder(*game, *name))
            return underGame;
    return std::nullopt;
}

} // namespace velmora
