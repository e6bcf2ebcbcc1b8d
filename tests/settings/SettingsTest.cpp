/*
 * Checks how settings move between the platform's string store, the configuration files and the
 * running application, and the logic behind the settings dialog. The store supplies file names,
 * the preferences file is looked up by such a name, and Capture and Apply carry values between
 * Preferences and Application. Tests run on a scripted platform with temporary folders, so both
 * the files written and the messages shown can be examined. Dialog edits gather in a separate
 * state and reach the application only on commit.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "editor/Application.h"
#include "platform/ScriptedPlatform.h"
#include "settings/Settings.h"
#include "settings/SettingsDialog.h"
#include "tests/support/TestSupport.h"
#include "undo/SnapshotUndoNodes.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Gives each test its own program and configuration folders, both existing and empty, so file
// counts are exact and a write into the wrong folder shows.
struct StoreFixture : testing::Test {
    test::TempDir dir;
    ScriptedPlatform platform;
    StoreFixture() {
        platform.programFolder = dir / "bin";
        platform.configFolder = dir / "config";
        fs::create_directories(platform.programFolder);
        fs::create_directories(platform.configFolder);
    }
    std::size_t FilesIn(const fs::path& folder) const {
        // The empty braces make a default directory iterator, which is the end of any listing;
        // subfolders would be counted too.
        return std::size_t(std::distance(fs::directory_iterator(folder), {}));
    }
};

TEST_F(StoreFixture, AFirstRunStartsWithDefaultsAndWritesOnlyIntoTheConfigurationFolder) {
    Settings s;
    // False means no preferences file was read. The settings are still filled with defaults and
    // usable, as the checks below show.
    EXPECT_FALSE(LoadSettings(platform, s));
    EXPECT_TRUE(platform.Messages().empty()) << "a missing file is no error";
    EXPECT_EQ(s.names.keyFile, "MDL.KEY");
    EXPECT_EQ(s.names.cfgFile, "MDL.CFG");
    EXPECT_EQ(s.names.palFile, "QUAKE2.PAL");
    EXPECT_EQ(s.names.lightFile, "QUAKE2.LIG");
    EXPECT_EQ(s.names.paintFile, "QUAKE2.PAI");
    EXPECT_EQ(s.prefs.panelWidth, 100);
    EXPECT_EQ(s.prefs.basePath, "");
    EXPECT_FALSE(s.prefs.grid);
    // The main and skin lists start with a size limit of 1 << 30 bytes and no node limits; the
    // painter list keeps the limits of a default UndoLimits.
    EXPECT_EQ(s.prefs.Undo(UndoKind::Main), (UndoLimits{-1, -1, 1 << 30}));
    EXPECT_EQ(s.prefs.Undo(UndoKind::Skin), (UndoLimits{-1, -1, 1 << 30}));
    EXPECT_EQ(s.prefs.Undo(UndoKind::Painter), UndoLimits{});
    EXPECT_EQ(s.numLights, 3);

    ASSERT_TRUE(SaveSettings(platform, s));
    EXPECT_TRUE(fs::exists(platform.configFolder / "MDL.CFG"));
    EXPECT_EQ(FilesIn(platform.programFolder), 0u);
    // Saving also writes the five file names to the store, including those that were never
    // changed.
    for (const char* name : {"KeyFile", "CFGFile", "PalFile", "LightFile", "PaintFile"})
        EXPECT_TRUE(platform.ReadString(name)) << name;
    EXPECT_EQ(platform.ReadString("PalFile"), "QUAKE2.PAL");
}

TEST_F(StoreFixture, StoreValuesThatAreNotPlainFileNamesTakeTheirDefaults) {
    // A name with a separator of either kind, or an empty one, is replaced by its default, so a
    // stored value can't lead out of the folder. Each name is judged separately: MINE.PAI is kept
    // though the other four are replaced.
    const std::pair<const char*, const char*> values[] = {{"CFGFile", "../../etc/passwd"},
                                                          {"KeyFile", ""},
                                                          {"PalFile", "/abs/q.pal"},
                                                          {"LightFile", "a\\b.lig"},
                                                          {"PaintFile", "MINE.PAI"}};
    for (const auto& [name, value] : values)
        platform.WriteString(name, value);
    Settings s;
    LoadSettings(platform, s);
    EXPECT_EQ(s.names.cfgFile, "MDL.CFG");
    EXPECT_EQ(s.names.keyFile, "MDL.KEY");
    EXPECT_EQ(s.names.palFile, "QUAKE2.PAL");
    EXPECT_EQ(s.names.lightFile, "QUAKE2.LIG");
    EXPECT_EQ(s.names.paintFile, "MINE.PAI");
}

TEST_F(StoreFixture, ThePreferencesAreReadFromTheConfigurationFolderFirst) {
    Preferences beside, mine;
    beside.panelWidth = 150;
    mine.panelWidth = 250;
    platform.WriteString("CFGFile", "OTHER.CFG");
    // At first the file exists only beside the program, so the load falls back to it and gives
    // 150. Once the configuration folder has a file of the same name, that one wins with 250.
    ASSERT_TRUE(WritePreferences(platform.programFolder / "OTHER.CFG", beside));
    Settings s;
    EXPECT_TRUE(LoadSettings(platform, s));
    EXPECT_EQ(s.prefs.panelWidth, 150);
    ASSERT_TRUE(WritePreferences(platform.configFolder / "OTHER.CFG", mine));
    EXPECT_TRUE(LoadSettings(platform, s));
    EXPECT_EQ(s.prefs.panelWidth, 250);
}

TEST_F(StoreFixture, ASaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile) {
    VELMORA_POSIX_ONLY("a folder's permission bits do not stop writes");
    Settings s;
    s.prefs.panelWidth = 123;
    // This first save makes the file that the failed one must leave untouched.
    ASSERT_TRUE(SaveSettings(platform, s));
    const auto old = test::ReadBytes(platform.configFolder / "MDL.CFG");
    // Takes away write permission but keeps read and execute for the owner and others, so the
    // folder can still be entered after the process gives up its rights.
    fs::permissions(platform.configFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
    s.prefs.panelWidth = 321;
    const fs::path file = platform.configFolder / "MDL.CFG";
    // Root may write regardless of permission bits, so the save runs without those rights; the
    // result tells whether they could be dropped.
    const bool ran = test::RunUnprivileged([&] {
        EXPECT_FALSE(SaveSettings(platform, s));
        EXPECT_EQ(platform.Messages(),
                  std::vector<std::string>{"Could not write file: " + file.string()});
    });
    // Restored before the skip as well, because entries can't be removed from a folder that lacks
    // write permission.
    fs::permissions(platform.configFolder, fs::perms::owner_all);
    if (!ran)
        GTEST_SKIP() << "could not drop root's rights, which permission bits do not stop";
    EXPECT_EQ(test::ReadBytes(file), old);
    // Exactly one file means the failed save left no partial or temporary file behind.
    EXPECT_EQ(FilesIn(platform.configFolder), 1u);
}

TEST(SchemeTracker, DefaultsFollowThePaletteAndChosenColoursStay) {
    // The table of default colours is the bundled palette's.
    const auto bundled = test::ReadBytes(test::BinFolder() / "QUAKE2.PAL");
    // 256 colours of three bytes each.
    ASSERT_EQ(bundled.size(), 768u);
    Palette q2{};
    std::copy(bundled.begin(), bundled.end(), q2.begin());
    for (int i = 0; i < ColourScheme::EntryCount; ++i) {
        // Ties two tables together: the colour kept for each default must equal what the bundled
        // palette holds at the default index.
        const int index = ColourScheme::DefaultColour(i);
        EXPECT_EQ(SchemePaletteTracker::DefaultRgb(i),
                  (Rgb{q2[std::size_t(3 * index)], q2[std::size_t(3 * index + 1)],
                       q2[std::size_t(3 * index + 2)]}))
            << ColourScheme::EntryName(i);
    }
    // A palette that is the bundled one shifted by one index moves every default with it.
    Palette shifted{};
    // The colour at index i moves to i + 1, and the one at 255 wraps round to 0. A default that
    // follows its colour therefore goes from 8 to 9, or from 221 to 222.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            shifted[std::size_t(3 * ((i + 1) % 256) + k)] = q2[std::size_t(3 * i + k)];
    ColourScheme scheme;
    SchemePaletteTracker tracker;
    scheme.SetColour(ColourEntry::Tick, 3); // the user's choice
    tracker.Follow(scheme, q2);
    EXPECT_EQ(scheme.Colour(ColourEntry::Background), 8);
    tracker.Follow(scheme, shifted);
    EXPECT_EQ(scheme.Colour(ColourEntry::Tick), 3);
    EXPECT_EQ(scheme.Colour(ColourEntry::Background), 9);
    EXPECT_EQ(scheme.Colour(ColourEntry::VertexSelection), 222);
    // Going back shows that the tracker still counts 222 as its own doing. If it took a moved
    // default for the user's choice, the entry would stay at 222.
    tracker.Follow(scheme, q2);
    EXPECT_EQ(scheme.Colour(ColourEntry::VertexSelection), 221);
}

TEST(SchemeTracker, SelectionsStayPinkUnderTheQuakePalette) {
    VELMORA_SHARED_FIXTURE(file, "palette/quake1_palette.lmp");
    const auto bytes = test::ReadBytes(file);
    ASSERT_EQ(bytes.size(), 768u);
    Palette quake{};
    std::copy(bytes.begin(), bytes.end(), quake.begin());
    ColourScheme scheme;
    SchemePaletteTracker tracker;
    tracker.Follow(scheme, quake);
    // The default colour need not exist in this palette, so the test checks that the chosen entry
    // is mainly red and bright, and doesn't fix an index.
    const int sel = scheme.Colour(ColourEntry::FaceSelectionOutline);
    const int r = quake[std::size_t(3 * sel)], g = quake[std::size_t(3 * sel + 1)],
              b = quake[std::size_t(3 * sel + 2)];
    EXPECT_GT(r, 150);
    EXPECT_GT(r, b);
    EXPECT_GT(r, g);
    const int bg = scheme.Colour(ColourEntry::Background);
    EXPECT_EQ(quake[std::size_t(3 * bg)], quake[std::size_t(3 * bg + 2)]) << "a grey";
}

// ---- undo limits and the dialog's logic ----

struct AppFixture : StoreFixture {
    // The base fixture is constructed first, so the platform and its folders are ready before the
    // application receives them.
    Application app{platform};
    void AddRecords(UndoList& list, int n) {
        for (int i = 0; i < n; ++i)
            list.Add(std::make_unique<SelectUndoNode>());
    }
};

TEST_F(AppFixture, UndoLimitsTakeEffectAtOnce) {
    EXPECT_EQ(LimitsOf(app.mainUndo), (UndoLimits{-1, -1, 1 << 30}));
    EXPECT_EQ(LimitsOf(app.skinUndo), (UndoLimits{-1, -1, 1 << 30}));
    EXPECT_EQ(LimitsOf(app.painterUndo), UndoLimits{});
    AddRecords(app.mainUndo, 6);
    ApplyUndoLimits(app.mainUndo, {3, -1, -1});
    // Lowering a limit trims records already in the list, from six to three, without waiting for
    // the next one to be added.
    EXPECT_EQ(app.mainUndo.NodeCount(), 3);
    // Nothing may take the newest record.
    ApplyUndoLimits(app.mainUndo, {-1, -1, 0});
    // Even a size limit of 0 bytes leaves one record.
    EXPECT_EQ(app.mainUndo.NodeCount(), 1);
}

TEST(UndoPanel, ShowingAndReadingBackFollowTheLimits) {
    struct Case {
        UndoLimits limits;
        UndoPanel shown;
        UndoLimits readBack;
    };
    // The panel shows sizes in units of 1024 bytes, so 1 << 30 becomes 1048576 and 8192 becomes 8.
    // Without a size limit the field shows 16384, which isn't read back as a limit while its
    // option is off. INT32_MAX is rounded down to 2097151 units and returns as 2097151 * 1024 =
    // 2147482624, which still fits in 32 bits.
    const Case cases[] = {
        {{-1, -1, -1}, {false, false, 0, false, 0, 16384}, {-1, -1, -1}},
        {{-1, -1, 1 << 30}, {true, false, 0, false, 0, 1048576}, {-1, -1, 1 << 30}},
        {{50, 2, -1}, {true, true, 2, true, 50, 16384}, {50, 2, -1}},
        // Both maximums: the size wins the radio button, the count is dropped.
        {{50, -1, 8192}, {true, false, 0, false, 50, 8}, {-1, -1, 8192}},
        // The largest size the field holds is still a valid limit.
        {{-1, -1, INT32_MAX}, {true, false, 0, false, 0, 2097151}, {-1, -1, 2147482624}},
    };
    for (const Case& c : cases) {
        UndoPanel panel;
        ShowUndoLimits(c.limits, panel);
        EXPECT_EQ(panel, c.shown) << c.limits.maxNodes << " " << c.limits.maxSize;
        EXPECT_EQ(ReadUndoLimits(panel), c.readBack);
    }
    UndoPanel zero{true, false, 0, true, 0, 0};
    EXPECT_EQ(ReadUndoLimits(zero).maxNodes, 1) << "\"Maximum Undo's\" 0 is stored as 1";
    zero.byCount = false;
    // A size of 0 is kept as it is, unlike a count of 0.
    EXPECT_EQ(ReadUndoLimits(zero).maxSize, 0);
}

TEST_F(AppFixture, SwitchingUndoTypesKeepsUnsavedChangesAndOkStoresThem) {
    Settings s;
    SettingsDialogState dialog;
    // Copies the application's current limits into the dialog state; from here until Commit, edits
    // touch only that state and the panel.
    dialog.Begin(app);
    UndoPanel panel;
    dialog.ShowCurrent(panel);
    panel.maxKb = 4; // main: 4 kb, not yet committed
    // Switching first stores the panel's values for the type being left, then fills the same panel
    // for the new one. That is why the 4 must be back after the return to Main.
    dialog.SwitchTo(UndoKind::Skin, panel);
    EXPECT_EQ(panel.maxKb, 1048576);
    panel.maxKb = 512;
    dialog.SwitchTo(UndoKind::Main, panel);
    EXPECT_EQ(panel.maxKb, 4);
    EXPECT_EQ(app.mainUndo.maxSize, 1 << 30) << "nothing changes before Ok";
    dialog.SwitchTo(UndoKind::Main, panel); // the type already shown: nothing happens
    // Commit also takes in the panel as it stands, so the type on show needs no switch to be
    // saved. The results are 4 * 1024 = 4096 and 512 * 1024 = 524288.
    dialog.Commit(panel, app);
    EXPECT_EQ(app.mainUndo.maxSize, 4096);
    EXPECT_EQ(app.skinUndo.maxSize, 524288);
    // The limits now live in the application, so they must be captured into the preferences before
    // the save can write them.
    CapturePreferences(app, s.prefs);
    ASSERT_TRUE(SaveSettings(platform, s));
    Preferences read;
    ASSERT_TRUE(ReadPreferences(platform.configFolder / "MDL.CFG", read));
    EXPECT_EQ(read.Undo(UndoKind::Skin).maxSize, 524288);
}

TEST(BasePath, OkAppendsASlashUnlessThereIsOne) {
    // An empty path stays empty, since adding a slash would turn it into the root folder. A
    // closing backslash counts as a separator too.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"/q2/baseq2", "/q2/baseq2/"}, {"/q2/", "/q2/"}, {"c:\\q2\\", "c:\\q2\\"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FinishBasePath(in), out) << in;
}

TEST_F(AppFixture, LoadNowRefusesMissingForeignAndDamagedFilesAndChangesNothing) {
    Preferences good;
    good.panelWidth = 222;
    auto bytes = EncodePreferences(good);
    test::WriteBytes(platform.configFolder / "GOOD.CFG", bytes);
    // Dropping 3 bytes leaves the last chunk's length pointing past the end, which makes the read
    // fail.
    test::WriteBytes(platform.configFolder / "CUT.CFG",
                     std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
    // The version follows the header chunk's 4-byte tag and 4-byte length, so its low byte is at
    // offset 8.
    bytes[8] = 15; // the version
    test::WriteBytes(platform.configFolder / "OLD.CFG", bytes);
    // The last name leads to the good file but is refused for its path; only a plain file name is
    // accepted.
    for (const char* name : {"MISSING.CFG", "OLD.CFG", "CUT.CFG", "../config/GOOD.CFG"}) {
        Settings s;
        // The platform is shared by the loop, so earlier messages must go before this round's are
        // compared.
        platform.events.clear();
        EXPECT_FALSE(LoadPreferencesNow(platform, name, s)) << name;
        EXPECT_EQ(platform.Messages(), std::vector<std::string>{"Error, Could not load File."});
        EXPECT_EQ(platform.events.back().title, "Error");
        // ReadPreferences keeps what it applied before an error, so a refused load must not pass
        // such a half-read set on to the settings.
        EXPECT_EQ(s.prefs.panelWidth, 100) << name;
    }
    Settings s;
    platform.events.clear();
    EXPECT_TRUE(LoadPreferencesNow(platform, "GOOD.CFG", s));
    EXPECT_TRUE(platform.Messages().empty());
    EXPECT_EQ(s.prefs.panelWidth, 222);
}

TEST_F(AppFixture, PreferencesCarryTheApplicationsState) {
    app.document.basePath = "/q/";
    app.document.recentFiles = {"a", "b", "", "", ""};
    app.view.groundHeight = 4.5f;
    ApplyUndoLimits(app.painterUndo, {9, 1, -1});
    Preferences p;
    CapturePreferences(app, p);
    // A second application on the same platform starts from defaults, so matching values there
    // must have come through the preferences.
    Application other(platform);
    int refreshed = 0;
    // Connected before the apply, because the recent-files list relies on this notification to be
    // redrawn; one apply must raise it exactly once.
    other.notifier.Connect(Notification::RecentFilesChanged, [&] { ++refreshed; });
    ApplyPreferences(p, other);
    EXPECT_EQ(other.document.basePath, "/q/");
    EXPECT_EQ(other.document.recentFiles, app.document.recentFiles);
    EXPECT_EQ(other.view.groundHeight, 4.5f);
    EXPECT_EQ(LimitsOf(other.painterUndo), (UndoLimits{9, 1, -1}));
    EXPECT_EQ(refreshed, 1);
}

} // namespace
} // namespace velmora
