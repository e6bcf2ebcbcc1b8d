/*
 * Maps fixed slots of a views' colour table to palette indices, held as one array per scheme and
 * one shared table of names and defaults. A new scheme fills its array from the defaults, and
 * later reads and writes go by slot number after a range check. FindEntry goes the other way, from
 * a stored name to the slot number that the other calls take.
 */
#include "render/ColourScheme.h"

#include <cctype>

namespace velmora {

namespace {

// A row's position in kEntries is its slot number, so the rows must keep the order of ColourEntry.
struct EntryInfo {
    std::string_view name;
    int defaultIndex;
};

// The names are stored in preferences files exactly as written here, trailing blanks included.
constexpr EntryInfo kEntries[ColourScheme::EntryCount] = {
    {"Tick", 56},
    {"Bone", 12},
    {"Textured Selection", 224},
    {"Background", 8},
    {"3D Background ", 8},
    {"Wireframe ", 0},
    {"3D Wireframe", 0},
    {"Grid", 251},
    {"3D Grid", 251},
    {"Vertex Selection ", 221},
    {"Face Selection ", 221},
    {"Bone Selection ", 221},
    {"Normal Hilight", 221},
    {"Normal Lolight", 234},
    {"Select Box", 112},
    {"Origin", 251},
    {"3D Face", 15},
    {"Face Selection", 224},
    {"Skin Wireframe", 8},
    {"Selected Skin Wireframe", 221},
    {"Skin Vertex", 254},
    {"Selected Skin Vertex", 221},
    {"X Axis", 251},
    {"Y Axis", 208},
    {"Z Axis", 176},
};

// Runs before the casts to std::size_t, where a negative slot would become a huge subscript.
bool InRange(int entry) { return entry >= 0 && entry < ColourScheme::EntryCount; }

} // namespace

ColourScheme::ColourScheme() { ResetToDefaults(); }

int ColourScheme::Colour(int entry) const {
    return InRange(entry) ? indices_[std::size_t(entry)] : 0;
}

void ColourScheme::SetColour(int entry, int index) {
    if (InRange(entry))
        indices_[std::size_t(entry)] = index < 0 ? 0 : (index > 255 ? 255 : index);
}

void ColourScheme::ResetToDefaults() {
    for (int i = 0; i < EntryCount; ++i)
        indices_[std::size_t(i)] = kEntries[i].defaultIndex;
}

std::string_view ColourScheme::EntryName(int entry) {
    return InRange(entry) ? kEntries[entry].name : std::string_view{};
}

int ColourScheme::DefaultColour(int entry) {
    return InRange(entry) ? kEntries[entry].defaultIndex : 0;
}

std::optional<int> ColourScheme::FindEntry(std::string_view name) {
    for (int i = 0; i < EntryCount; ++i) {
        const std::string_view candidate = kEntries[i].name;
        // Comparing lengths first keeps "Face Selection " (slot 10) apart from "Face Selection"
        // (slot 17), and makes name[k] and candidate[k] valid for the same k.
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        // The unsigned char casts matter: std::tolower is undefined for negative values other than
        // EOF.
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(candidate[k])) ==
                   std::tolower(static_cast<unsigned char>(name[k]));
        if (same)
            return i;
    }
    return std::nullopt;
}

} // namespace velmora
