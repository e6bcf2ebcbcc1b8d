#pragma once
// The skins themselves: adding, deleting, clearing and resizing them and putting an image into
// one. Pixels, palette and name of a skin always move together; a vacated slot is emptied.

#include <cstdint>

#include "model/Model.h"
#include "render/Palette.h"

namespace velmora {

class TDIBitmap8;

enum class SkinInsertPlace { BeforeFirst, AfterLast, AfterSkin };

inline constexpr const char* TooManySkinsMessage = "Too many skins. Cannot add another.";

bool IsSkinSlotUsed(const TCompleteModel& model, int skin);

// The first skin of a model without any: blank pixels, `palette`, no name. The skin size must
// be positive.
void AddFirstSkin(TCompleteModel& model, const Palette& palette);
// Inserts a copy of skin `current` (pixels and palette, no name); `current` is moved along so
// the same image stays current. `after` is used with AfterSkin, clamped into the skins in use.
// False when there are already MaxSkins skins or `current` holds none.
bool InsertSkinCopy(TCompleteModel& model, int& current, SkinInsertPlace place, int after);
// Removes skin `current`; the index is kept inside the remaining skins.
void DeleteSkin(TCompleteModel& model, int& current);
void ClearSkin(TCompleteModel& model, int skin);

// New blank pixel buffers of width x height for every skin; skin vertices scaled along.
void ResizeSkins(TCompleteModel& model, int width, int height);
// The skin size changed to width x height keeping the top-left part every skin shares with the
// new size (the rest 0); skin vertices scaled along.
void ChangeSkinSize(TCompleteModel& model, int width, int height);
// Copies an image read by ReadPCX (rows at `pitch` apart, top row first) and its palette into
// skin `skin`; the image must have the skin size.
void PutImageIntoSkin(TCompleteModel& model, int skin, const TDIBitmap8& image);

} // namespace velmora
