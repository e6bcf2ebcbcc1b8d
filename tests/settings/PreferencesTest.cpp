/*
 * Checks the preferences file format, from encoding and decoding to disk access, and the fitting
 * of saved window placements to the screens. FileBuilder writes chunks by hand, so the reader is
 * tested against literal bytes and not just against its own encoder; Read then applies those bytes
 * to a Preferences object whose untouched fields keep their earlier values. Damage inside a
 * well-framed chunk costs only that chunk, or the rest of it, while a broken frame ends the read
 * with false. Chunks applied before that point stay applied.
 */
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "settings/Placement.h"
#include "settings/Preferences.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds files by hand, straight from the chunk table.
struct FileBuilder {
    // The appending methods return the builder itself, so a payload reads left to right in file
    // order; a nested payload is built in a second FileBuilder and passed on as its bytes.
    Bytes bytes;
    FileBuilder& I(int32_t v) {
        // Integers go out low byte first. The cast to unsigned makes negative values shift as
        // plain bit patterns, so -1 becomes four 0xFF bytes.
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    FileBuilder& B(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    FileBuilder& S(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    FileBuilder& Z(const std::string& s) { return S(s).B(0); }
    FileBuilder& Chunk(int32_t tag, const Bytes& payload) {
        // A chunk is a tag, a length and the payload. The length counts the payload alone, not the
        // 8 bytes in front, so an empty chunk is 8 bytes long.
        I(tag).I(int32_t(payload.size()));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    FileBuilder& Header(int32_t version = 16) {
        // The header is an ordinary chunk whose payload is just the version; the reader accepts
        // 16, and the tests below use 15 and 17 as foreign ones.
        return Chunk(0x41514D56, FileBuilder().I(version).bytes);
    }
    // The name is NUL-terminated and the integer follows directly. Tag 162 holds integers; the
    // tests pass 160 for a float, whose bits travel through the same four bytes.
    FileBuilder& NamedInt(const std::string& name, int32_t v, int32_t tag = 162) {
        return Chunk(tag, FileBuilder().Z(name).I(v).bytes);
    }
};

bool Read(const Bytes& bytes, Preferences& prefs) {
    return ReadPreferences(std::span<const uint8_t>(bytes), prefs);
}

// Leaves out toolPage, which the reader doesn't restore, and the loaded flags, which differ
// between a set built in memory and one read from a file.
void ExpectSame(const Preferences& a, const Preferences& b) {
    for (std::size_t i = 0; i < a.placements.size(); ++i) {
        const WindowPlacement &p = a.placements[i], &q = b.placements[i];
        EXPECT_EQ(p.name, q.name);
        EXPECT_EQ(std::tie(p.left, p.top, p.width, p.height, p.maximized, p.stayOnTop),
                  std::tie(q.left, q.top, q.width, q.height, q.maximized, q.stayOnTop))
            << p.name;
    }
    EXPECT_EQ(a.recentCount, b.recentCount);
    EXPECT_EQ(a.recentFiles, b.recentFiles);
    for (int i = 0; i < ColourScheme::EntryCount; ++i)
        EXPECT_EQ(a.scheme.Colour(i), b.scheme.Colour(i)) << ColourScheme::EntryName(i);
    EXPECT_EQ(a.basePath, b.basePath);
    EXPECT_EQ(a.grid, b.grid);
    // Comparing bits instead of values tells -0.0 from 0.0 and would let equal NaNs match.
    EXPECT_EQ(std::bit_cast<uint32_t>(a.groundPlane), std::bit_cast<uint32_t>(b.groundPlane));
    EXPECT_EQ(a.undo, b.undo);
    EXPECT_EQ(a.panelWidth, b.panelWidth);
}

// Gives the fields values that differ from one another, so that two swapped fields can't pass a
// round trip. The first placement, for example, gets left -10, top 20, width 301 and height 201.
// Sizes must stay above zero, since a placement with zero width is read as none.
Preferences FullSet() {
    Preferences p;
    int k = 1;
    for (WindowPlacement& w : p.placements) {
        w.left = -10 * k;
        w.top = 20 * k;
        w.width = 300 + k;
        w.height = 200 + k;
        // Periods of 2 and 3 make the two flags take different combinations across the windows, so
        // exchanging them is noticed.
        w.maximized = k % 2 == 0;
        w.stayOnTop = k % 3 == 0;
        ++k;
    }
    p.recentCount = 3;
    // The second name holds a two-byte UTF-8 character, which must come back byte for byte. The
    // unused slots are empty because ExpectSame compares all five.
    p.recentFiles = {"/models/a.md2", "/models/b\xc3\xa9.mdl", "c.aqm", "", ""};
    // Only the stored entries are changed. The entries after them aren't in the file and would
    // come back as defaults, which would make ExpectSame fail.
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        p.scheme.SetColour(i, 100 + i);
    p.toolPage = 'B';
    p.basePath = "/games/quake2/baseq2/";
    p.grid = true;
    p.groundPlane = -12.5f;
    p.undo = {UndoLimits{10, 2, 4096}, UndoLimits{-1, -1, 524288}, UndoLimits{7, -1, -1}};
    p.panelWidth = 180;
    return p;
}

TEST(Preferences, RoundTripRestoresEverythingAndRewritesTheSameBytes) {
    const Preferences written = FullSet();
    const Bytes file = EncodePreferences(written);
    Preferences read;
    ASSERT_TRUE(Read(file, read));
    ExpectSame(written, read);
    // The flag is set by reading, so it shows that each window was found in the file and not
    // merely left at matching values.
    for (const WindowPlacement& p : read.placements)
        EXPECT_TRUE(p.loaded) << p.name;
    read.toolPage = written.toolPage; // written for others, never read
    // Encoding what was read must give the same bytes, which also covers chunk order and anything
    // ExpectSame doesn't look at.
    EXPECT_EQ(EncodePreferences(read), file);

    // The overloads that take a path must agree with the in-memory ones: the file on disk is
    // exactly the encoded bytes, with nothing added around them.
    test::TempDir dir;
    ASSERT_TRUE(WritePreferences(dir / "MDL.CFG", written));
    EXPECT_EQ(test::ReadBytes(dir / "MDL.CFG"), file);
    Preferences fromFile;
    EXPECT_TRUE(ReadPreferences(dir / "MDL.CFG", fromFile));
    ExpectSame(written, fromFile);
}

TEST(Preferences, AHandMadeFileReadsToExactlyItsValues) {
    FileBuilder f;
    // Names are matched without regard to case, as "skineditform", "TICK" and "panelwidth" show. A
    // placement's payload is its name, four integers and the maximized and stay-on-top flags. Each
    // colour is a name followed by a sub-chunk of tag 37, length 1 and one byte. Tags 161 and 999
    // carry nothing the reader applies and must be stepped over by their length.
    f.Header()
        .Chunk(33, FileBuilder().Z("skineditform").I(-4).I(5).I(640).I(480).B(1).B(0).bytes)
        .Chunk(33, FileBuilder().Z("MainForm").I(10).I(10).I(0).I(480).B(0).B(0).bytes)
        .Chunk(34, FileBuilder().I(2).Z("one.md2").Z("two.mdl").bytes)
        .Chunk(35, FileBuilder()
                       .I(3)
                       .Z("TICK")
                       .I(37)
                       .I(1)
                       .B(9)
                       .Z("Bone")
                       .I(37)
                       .I(1)
                       .B(10)
                       .Z("Textured Selection")
                       .I(37)
                       .I(1)
                       .B(11)
                       .bytes)
        .Chunk(165, FileBuilder().Z("ToolPage").B('V').bytes)
        .Chunk(163, FileBuilder().Z("BasePath").Z("/q/").bytes)
        .Chunk(164, FileBuilder().Z("Grid").B(1).bytes)
        .NamedInt("GPos", std::bit_cast<int32_t>(3.25f), 160)
        .NamedInt("SMaxSize", 524288)
        .NamedInt("PMinNodes", 4)
        .NamedInt("panelwidth", 222)
        .Chunk(161, FileBuilder().Z("Reserved").bytes)
        .Chunk(999, Bytes(5, 0xEE));
    Preferences read;
    ASSERT_TRUE(Read(f.bytes, read));
    const WindowPlacement& skin = *read.Placement("SkinEditForm");
    EXPECT_TRUE(skin.loaded);
    EXPECT_EQ(std::tie(skin.left, skin.top, skin.width, skin.height), std::tuple(-4, 5, 640, 480));
    EXPECT_TRUE(skin.maximized);
    EXPECT_FALSE(skin.stayOnTop);
    // MainForm is stored with a width of 0, so its chunk is whole but must not mark the placement
    // as loaded.
    EXPECT_FALSE(read.Placement("MainForm")->loaded) << "an empty placement is none";
    EXPECT_EQ(read.recentCount, 2);
    EXPECT_EQ(read.recentFiles, (std::array<std::string, 5>{"one.md2", "two.mdl", "", "", ""}));
    EXPECT_EQ(read.scheme.Colour(0), 9);
    EXPECT_EQ(read.scheme.Colour(1), 10);
    EXPECT_EQ(read.scheme.Colour(2), 11);
    // The file lists three colours, so the fourth entry must keep its default and not take bytes
    // from the chunk that follows.
    EXPECT_EQ(read.scheme.Colour(3), ColourScheme::DefaultColour(3));
    EXPECT_EQ(read.toolPage, 0) << "the page is written, not read";
    EXPECT_EQ(read.basePath, "/q/");
    EXPECT_TRUE(read.grid);
    EXPECT_EQ(read.groundPlane, 3.25f);
    // The first letter of the name picks the undo list: U for the first, S for the skin and P for
    // the painter. The rest of the name picks the limit.
    EXPECT_EQ(read.Undo(UndoKind::Skin).maxSize, 524288);
    EXPECT_EQ(read.Undo(UndoKind::Painter).minNodes, 4);
    EXPECT_EQ(read.panelWidth, 222);
}

TEST(Preferences, ColoursOutOfTableOrderRestoreOnlyThoseInOrder) {
    // "Bone" (1) comes before "Tick" (0): walking the table, Tick does not match the file's
    // first entry, so the file position stays on "Bone", which entry 1 takes; "Tick" is then
    // never reached again, nor is anything after it.
    FileBuilder f;
    f.Header().Chunk(35, FileBuilder()
                             .I(4)
                             .Z("Bone")
                             .I(37)
                             .I(1)
                             .B(1)
                             .Z("Tick")
                             .I(37)
                             .I(1)
                             .B(2)
                             .Z("Background")
                             .I(37)
                             .I(1)
                             .B(3)
                             .Z("3D Background ")
                             .I(37)
                             .I(1)
                             .B(4)
                             .bytes);
    // The result is one restored colour out of four. The chunk still counts as read, so the call
    // returns true.
    Preferences read;
    ASSERT_TRUE(Read(f.bytes, read));
    EXPECT_EQ(read.scheme.Colour(0), ColourScheme::DefaultColour(0));
    EXPECT_EQ(read.scheme.Colour(1), 1);
    EXPECT_EQ(read.scheme.Colour(2), ColourScheme::DefaultColour(2));
    EXPECT_EQ(read.scheme.Colour(3), ColourScheme::DefaultColour(3));
}

TEST(Preferences, AForeignHeaderChangesNothing) {
    // Both neighbours of version 16 are refused, so a newer file is turned down just like an older
    // one.
    for (int version : {15, 17}) {
        FileBuilder f;
        f.Header(version).NamedInt("PanelWidth", 200);
        Preferences read;
        EXPECT_FALSE(Read(f.bytes, read));
        // 100 is the starting value; the valid chunk after the header must not be applied once the
        // version has been refused.
        EXPECT_EQ(read.panelWidth, 100);
    }
    // No header at all: the values are not ours.
    FileBuilder f;
    // The header is valid here but comes second. It has to be the first chunk, so the integer
    // before it isn't applied either.
    f.NamedInt("PanelWidth", 200).Header();
    Preferences read;
    EXPECT_FALSE(Read(f.bytes, read));
    EXPECT_EQ(read.panelWidth, 100);
}

// Every case starts with a header and "PanelWidth" 200, then the damage; `tail` is read after
// it when the walk goes on.
struct BoundsCase {
    const char* what;
    // Raw bytes placed straight after a valid chunk, so a case can break the chunk frame itself or
    // just the payload inside it.
    Bytes damage;
    bool result;
    bool tailApplied; // "PanelWidth" 300 after the damage
};

class PreferencesBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(PreferencesBounds, ReadWithinTheBytesAndApplyWhatIsWhole) {
    const BoundsCase& c = GetParam();
    FileBuilder f;
    f.Header().NamedInt("PanelWidth", 200);
    f.bytes.insert(f.bytes.end(), c.damage.begin(), c.damage.end());
    // A tail is added only where the walk can reach it. After 7 stray bytes, the tail's first byte
    // would complete an 8-byte chunk head and turn the case into a different one.
    const bool truncatedTail = c.damage.size() < 8 || !c.result;
    if (!truncatedTail)
        f.NamedInt("PanelWidth", 300);
    // An exact-size copy, so ASan sees any read past the end.
    Preferences read;
    const bool ok = Read(Bytes(f.bytes), read);
    EXPECT_EQ(ok, c.result);
    // A failed read doesn't roll back: the width of 200 from before the damage stays even when the
    // result is false.
    EXPECT_EQ(read.panelWidth, c.tailApplied ? 300 : 200) << "chunks before the damage stay";
}

Bytes Named(int32_t tag, const Bytes& payload) { return FileBuilder().Chunk(tag, payload).bytes; }

// The first four cases break the frame, with a negative length, one past the end, or too few bytes
// for a tag and a length; the walk can't find the next chunk and fails. In the others the length
// is right and the payload is short or odd, so the chunk is dropped or cut down and the walk goes
// on to 300. The placement has 4 * 4 + 1 = 17 bytes after its name, one short of 18.
INSTANTIATE_TEST_SUITE_P(
    Damage, PreferencesBounds,
    testing::Values(
        BoundsCase{"negative length", FileBuilder().I(162).I(-8).bytes, false, false},
        BoundsCase{"length -1", FileBuilder().I(162).I(-1).Z("PanelWidth").I(1).bytes, false,
                   false},
        BoundsCase{"length past the end", FileBuilder().I(162).I(64).Z("PanelWidth").I(1).bytes,
                   false, false},
        BoundsCase{"7 trailing bytes", Bytes(7, 1), false, false},
        BoundsCase{"name without NUL", Named(162, FileBuilder().S("PanelWidthXX").bytes), true,
                   true},
        BoundsCase{"named integer with 3 bytes",
                   Named(162, FileBuilder().Z("PanelWidth").B(1).B(1).B(0).bytes), true, true},
        BoundsCase{"placement short of its 18 bytes",
                   Named(33, FileBuilder().Z("MainForm").I(1).I(2).I(3).I(4).B(1).bytes), true,
                   true},
        BoundsCase{"named text without its value",
                   Named(163, FileBuilder().Z("BasePath").S("/x").bytes), true, true},
        BoundsCase{"flag without its byte", Named(164, FileBuilder().Z("Grid").bytes), true, true},
        BoundsCase{"empty payload", Named(34, {}), true, true},
        BoundsCase{"recent count 1000", Named(34, FileBuilder().I(1000).Z("a").bytes), true, true}),
    [](const testing::TestParamInfo<BoundsCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here, and the results must be
        // unique within the suite: "length -1" becomes "length__1". Two texts that differ only in
        // punctuation would clash.
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Preferences, CountsAndSubChunksAreHeldToWhatTheListsHold) {
    {
        // 1000 names claimed, 6 there: the five slots take the first five.
        FileBuilder r;
        r.I(1000);
        for (int i = 0; i < 6; ++i)
            r.Z("f" + std::to_string(i));
        FileBuilder f;
        f.Header().Chunk(34, r.bytes);
        Preferences read;
        ASSERT_TRUE(Read(f.bytes, read));
        EXPECT_EQ(read.recentCount, 5);
        EXPECT_EQ(read.recentFiles, (std::array<std::string, 5>{"f0", "f1", "f2", "f3", "f4"}));
    }
    {
        FileBuilder f;
        f.Header().Chunk(34, FileBuilder().I(-5).bytes);
        Preferences read;
        // Filled beforehand so the test can see that a negative count clears the list, and is not
        // simply ignored.
        read.recentFiles[0] = "kept?";
        ASSERT_TRUE(Read(f.bytes, read));
        EXPECT_EQ(read.recentCount, 0);
        EXPECT_EQ(read.recentFiles[0], "");
    }
    // A colour count of 1000 walks no further than the stored entries; a wrong sub-chunk ends
    // the colour chunk there, the entries before it applied.
    FileBuilder colours;
    colours.I(1000);
    // Lists the unstored entries at the end as well, each with value i + 1, to show that the
    // reader stops before them even though the file supplies them and the count allows them.
    for (int i = 0; i < ColourScheme::EntryCount; ++i)
        colours.Z(std::string(ColourScheme::EntryName(i))).I(37).I(1).B(uint8_t(i + 1));
    // A badTag of 0 means the second sub-chunk keeps its proper tag 37, so the pairs cover a wrong
    // tag alone, a wrong length alone and both together.
    for (int badTag : {0, 36}) {
        for (int badLength : {1, 2}) {
            FileBuilder c;
            c.I(3)
                .Z("Tick")
                .I(37)
                .I(1)
                .B(77)
                .Z("Bone")
                .I(badTag ? badTag : 37)
                .I(badLength)
                .B(78)
                .B(78)
                .Z("Textured Selection")
                .I(37)
                .I(1)
                .B(79);
            FileBuilder f;
            f.Header().Chunk(35, c.bytes);
            Preferences read;
            ASSERT_TRUE(Read(f.bytes, read));
            // The first colour is applied before the bad sub-chunk is met, and it stays. The read
            // still returns true because the outer chunk's length is right.
            EXPECT_EQ(read.scheme.Colour(0), 77);
            if (badTag == 0 && badLength == 1)
                continue; // a good file
            EXPECT_EQ(read.scheme.Colour(1), ColourScheme::DefaultColour(1));
            // The third colour is well formed but lies behind the bad sub-chunk, so it is never
            // reached.
            EXPECT_EQ(read.scheme.Colour(2), ColourScheme::DefaultColour(2));
        }
    }
    FileBuilder f;
    f.Header().Chunk(35, colours.bytes);
    Preferences read;
    ASSERT_TRUE(Read(f.bytes, read));
    for (int i = 0; i < ColourScheme::StoredEntryCount; ++i)
        EXPECT_EQ(read.scheme.Colour(i), i + 1);
    for (int i = ColourScheme::StoredEntryCount; i < ColourScheme::EntryCount; ++i)
        EXPECT_EQ(read.scheme.Colour(i), ColourScheme::DefaultColour(i)) << "axes keep defaults";
}

TEST(Preferences, EmptyAndOversizedFilesAreRefused) {
    Preferences read;
    EXPECT_FALSE(Read({}, read));
    test::TempDir dir;
    FileBuilder f;
    f.Header().NamedInt("PanelWidth", 200);
    // Padding a valid file to one byte over the limit means its start could be applied; the width
    // staying at 100 shows that nothing was.
    f.bytes.resize(MaxPreferencesFileSize + 1, 0);
    test::WriteBytes(dir / "big.cfg", f.bytes);
    EXPECT_FALSE(ReadPreferences(dir / "big.cfg", read));
    EXPECT_EQ(read.panelWidth, 100);
    EXPECT_FALSE(ReadPreferences(dir / "missing.cfg", read));
}

TEST(Preferences, ValuesAreClampedAsTheyAreApplied) {
    struct Case {
        std::string name;
        int32_t value;
        int32_t tag;
        // Each case carries its own check because the values end up in fields of different types
        // and places.
        std::function<bool(const Preferences&)> check;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The panel width is held to 50..400. Undo limits below -1 become -1, the value for no limit,
    // and a maximum of 0 nodes becomes 1. A ground plane that isn't finite becomes 0. Out-of-range
    // values are adjusted and never make the read fail.
    const std::vector<Case> cases = {
        {"PanelWidth", 0, 162, [](const Preferences& p) { return p.panelWidth == 50; }},
        {"PanelWidth", 10000, 162, [](const Preferences& p) { return p.panelWidth == 400; }},
        {"UMaxNodes", -5, 162, [](const Preferences& p) { return p.undo[0].maxNodes == -1; }},
        {"UMaxNodes", 0, 162, [](const Preferences& p) { return p.undo[0].maxNodes == 1; }},
        {"SMinNodes", -5, 162, [](const Preferences& p) { return p.undo[1].minNodes == -1; }},
        {"PMaxSize", -5, 162, [](const Preferences& p) { return p.undo[2].maxSize == -1; }},
        {"GPos", std::bit_cast<int32_t>(nan), 160,
         [](const Preferences& p) { return p.groundPlane == 0.0f; }},
        {"GPos", std::bit_cast<int32_t>(-inf), 160,
         [](const Preferences& p) { return p.groundPlane == 0.0f; }},
    };
    for (const Case& c : cases) {
        FileBuilder f;
        f.Header().NamedInt(c.name, c.value, c.tag);
        Preferences read;
        // Started at 5 so that a ground plane of 0 must come from the read, not from a value that
        // was left alone.
        read.groundPlane = 5;
        ASSERT_TRUE(Read(f.bytes, read));
        EXPECT_TRUE(c.check(read)) << c.name << " " << c.value;
    }
}

TEST(Placement, OffScreenOrOversizedPlacementsComeBackOnScreen) {
    const ScreenRect primary{0, 0, 800, 600};
    // The second screen is to the right of the primary and taller, so the cases can tell which
    // screen's size a window was cut to.
    const std::vector<ScreenRect> screens = {primary, {800, 0, 1024, 768}};
    struct Case {
        int left, top, width, height;
        int expLeft, expTop, expWidth, expHeight;
    };
    // Columns are the given left, top, width and height, then the expected ones. Centring on the
    // primary gives (800 - 320) / 2 = 240 and (600 - 200) / 2 = 200. With -280 and a width of 320,
    // a strip of 40 columns still shows, which is enough to leave the window alone. The last case
    // is raised to the 310 x 150 minimum before centring: (800 - 310) / 2 = 245 and (600 - 150) /
    // 2 = 225.
    const Case cases[] = {
        {-5000, -5000, 320, 200, 240, 200, 320, 200}, // nowhere: centred on the primary
        {10, 10, 700, 4000, 10, 10, 700, 600},        // cut to its screen
        {900, 100, 2000, 100, 900, 100, 1024, 150},   // second screen; raised to the minimum
        {-280, 10, 320, 200, -280, 10, 320, 200},     // a corner shows: left where it is
        {790, 590, 320, 200, 790, 590, 320, 200},     // mostly on the second screen
        {799, 599, 10, 10, 245, 225, 310, 150},       // a sliver: not seen, centred
    };
    for (const Case& c : cases) {
        WindowPlacement p;
        p.left = c.left;
        p.top = c.top;
        p.width = c.width;
        p.height = c.height;
        const WindowPlacement f = FitPlacement(p, screens, primary, 310, 150);
        EXPECT_EQ(std::tie(f.left, f.top, f.width, f.height),
                  std::tie(c.expLeft, c.expTop, c.expWidth, c.expHeight))
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace velmora
