/*
 * Pins the colour table's entry counts, names and default indices, and checks that lookup by name,
 * writes and reset keep similar entries apart.
 */
#include <gtest/gtest.h>

#include "render/ColourScheme.h"

namespace velmora {
namespace {

TEST(ColourScheme, NamesAndDefaultsAreTheStoredOnes) {
    const ColourScheme scheme;
    EXPECT_EQ(ColourScheme::EntryCount, 25);
    EXPECT_EQ(ColourScheme::StoredEntryCount, 22);
    EXPECT_EQ(ColourScheme::EntryName(4), "3D Background ");
    EXPECT_EQ(ColourScheme::EntryName(5), "Wireframe ");
    EXPECT_EQ(ColourScheme::EntryName(10), "Face Selection ");
    EXPECT_EQ(ColourScheme::EntryName(17), "Face Selection");
    EXPECT_EQ(ColourScheme::EntryName(24), "Z Axis");
    // One past the last entry gives an empty name, not a failure.
    EXPECT_EQ(ColourScheme::EntryName(25), "");
    EXPECT_EQ(scheme.Colour(ColourEntry::Background), 8);
    EXPECT_EQ(scheme.Colour(ColourEntry::FaceSelectionOutline), 221);
    EXPECT_EQ(scheme.Colour(ColourEntry::FaceSelection), 224);
    EXPECT_EQ(scheme.Colour(ColourEntry::NormalLolight), 234);
    EXPECT_EQ(scheme.Colour(ColourEntry::ZAxis), 176);
}

TEST(ColourScheme, EntriesDifferingByABlankStayApart) {
    ColourScheme scheme;
    scheme.SetColour(ColourEntry::FaceSelectionOutline, 40);
    EXPECT_EQ(scheme.Colour(10), 40);
    EXPECT_EQ(scheme.Colour(17), 224);
    // Lookup ignores case but not blanks: the trailing one selects entry 10 over 17, and a doubled
    // one matches nothing.
    EXPECT_EQ(ColourScheme::FindEntry("face selection "), 10);
    EXPECT_EQ(ColourScheme::FindEntry("FACE SELECTION"), 17);
    EXPECT_EQ(ColourScheme::FindEntry("Face  Selection"), std::nullopt);
    scheme.SetColour(99, 1); // ignored
    // Values above 255 are clamped; wrapping to a byte would have given 44.
    scheme.SetColour(0, 300);
    EXPECT_EQ(scheme.Colour(0), 255);
    EXPECT_EQ(scheme.Colour(-1), 0);
    scheme.ResetToDefaults();
    EXPECT_EQ(scheme.Colour(10), 221);
}

} // namespace
} // namespace velmora
