#pragma once
// Skins as image files for velmora-cli: a skin drawn onto a surface through its own palette,
// written as PCX or PNG, and a PCX read into a skin.

#include <filesystem>
#include <string>

namespace velmora {
class TCompleteModel;
class Platform;
} // namespace velmora

namespace velmora::cli {

// True when skin `index` holds pixels of the model's skin size.
bool SkinHasPixels(const TCompleteModel& model, int index);
// Writes skin `index` (PNG when `png`, else PCX) through the safe save; false on failure.
bool WriteSkinImage(const TCompleteModel& model, int index, const std::filesystem::path& file,
                    bool png);
// Replaces skin `index`'s pixels and palette by a PCX file of the same size. On failure returns
// false with the reason in `error`; the model is unchanged.
bool ReadSkinImage(TCompleteModel& model, int index, const std::filesystem::path& file,
                   Platform& platform, std::string& error);

} // namespace velmora::cli
