#pragma once
// The colour scheme: 25 named palette indices for the views' overlay elements.
// Names are part of the preferences file format, trailing blanks included.

#include <array>
#include <optional>
#include <string_view>

namespace velmora {

enum class ColourEntry : int {
    Tick = 0,
    Bone,
    TexturedSelection,
    Background,
    Background3D,
    Wireframe,
    Wireframe3D,
    Grid,
    Grid3D,
    VertexSelection,
    FaceSelectionOutline, // "Face Selection " (with the blank): outlines of selected faces
    BoneSelection,
    NormalHilight,
    NormalLolight,
    SelectBox,
    Origin,
    Face3D,
    FaceSelection, // "Face Selection": shade row of selected faces
    SkinWireframe,
    SelectedSkinWireframe,
    SkinVertex,
    SelectedSkinVertex,
    XAxis,
    YAxis,
    ZAxis,
};

class ColourScheme {
public:
    static constexpr int StoredEntryCount = 22; // entries saved and offered in the dialog
    static constexpr int EntryCount = 25;

    ColourScheme(); // the default indices

    // Out-of-range entries give 0.
    int Colour(int entry) const;
    int Colour(ColourEntry entry) const { return Colour(static_cast<int>(entry)); }
    // The index is kept to 0..255; out-of-range entries are ignored.
    void SetColour(int entry, int index);
    void SetColour(ColourEntry entry, int index) { SetColour(static_cast<int>(entry), index); }
    void ResetToDefaults();

    // Empty for an out-of-range entry.
    static std::string_view EntryName(int entry);
    static int DefaultColour(int entry);
    // The entry whose name equals `name` ignoring letter case (blanks count).
    static std::optional<int> FindEntry(std::string_view name);

private:
    std::array<int, EntryCount> indices_{};
};

} // namespace velmora
