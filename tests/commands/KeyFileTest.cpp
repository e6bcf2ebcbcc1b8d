// Key bindings: the keyboard file both ways, damaged files, binding texts and how bindings
// reach the menu items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/CommandList.h"
#include "commands/Commands.h"
#include "tests/commands/FakeHost.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// One record as the file holds it.
Bytes Record(std::string_view name, uint16_t key, std::string_view letters,
             std::string_view category) {
    Bytes r = B("\"");
    auto add = [&r](std::string_view s) { r.insert(r.end(), s.begin(), s.end()); };
    add(name);
    add("\" = ");
    // The key goes low byte first: 116 becomes 0x74 0x00. A key below 256 therefore puts a zero
    // byte inside the record, and the file has to be handled as counted bytes.
    r.push_back(uint8_t(key & 0xFF));
    r.push_back(uint8_t(key >> 8));
    add(letters);
    add(" \"");
    add(category);
    add("\"\r\n");
    return r;
}

struct Keys : ::testing::Test {
    CommandHosts hosts;
    // Declared before keys, which is constructed from it; members are initialised in this order.
    // SetUp registers the commands once both exist, before the test body looks any up by name.
    ActionListType table;
    CommandList keys{table};
    void SetUp() override { RegisterCommands(table, hosts); }

    struct Seen {
        std::string name, category;
        KeyChord chord;
        // Tells whether the name and category led to a command. Keeping a flag instead of the
        // pointer lets expected values be written out and compared as plain data.
        bool known;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> Read(const Bytes& bytes) {
        // The same list is loaded again on each call, and callers count the records of that load
        // alone, so LoadBytes has to replace the earlier bindings, not add to them.
        keys.LoadBytes(bytes);
        std::vector<Seen> out;
        for (const Keystroke& k : keys.Bindings())
            out.push_back({k.name, k.category, k.chord, k.command != nullptr});
        return out;
    }
};

TEST_F(Keys, TheRecordOfTheFileLayoutReadsToItsBinding) {
    // "Select All" of "Skin" on Ctrl+A, byte by byte.
    const Bytes bytes = {0x22, 'S',  'e',  'l',  'e',  'c',  't',  ' ',  'A',  'l',
                         'l',  0x22, 0x20, 0x3D, 0x20, 0x41, 0x00, 0x73, 0x43, 0x61,
                         0x20, 0x22, 'S',  'k',  'i',  'n',  0x22, 0x0D, 0x0A};
    // The bytes 0x41 0x00 are key 65, and 0x73 0x43 0x61 spell "sCa", where the capital marks Ctrl
    // as held. The letters run Shift, Ctrl, Alt but the chord's flags run Ctrl, Alt, Shift, which
    // gives {65, true, false, false}.
    const auto seen = Read(bytes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Seen{"Select All", "Skin", {65, true, false, false}, true}));
    EXPECT_EQ(keys.Bindings().front().command, table.FindCommand("Select All", "Skin"));
    EXPECT_EQ(keys.SaveBytes(), bytes);
}

TEST_F(Keys, SavedBindingsReadBackInOrderWithoutTheUnwritable) {
    keys.AddBinding("Move", "Skin", {117, false, false, false});
    keys.AddBinding("No Such Command", "Main", {65, false, false, false});
    keys.AddBinding("Undo", "Main", {90, true, false, false});
    // Key 0 means there is no key to write, so this binding is left out of the file although its
    // command exists.
    keys.AddBinding("Pan", "Main", {0, false, false, false});
    keys.AddBinding("Cycle Tools", "Main", {0x22, true, true, true}); // low byte is a quote
    // Both key bytes are quotes here. The reader has to step over the key by its fixed width;
    // searching for the next quote would end up inside the key.
    keys.AddBinding("Restrict X", "Main", {0x2222, false, true, false});

    CommandList back(table);
    back.LoadBytes(keys.SaveBytes());
    std::vector<std::pair<std::string, KeyChord>> got;
    for (const Keystroke& k : back.Bindings())
        got.emplace_back(k.command ? k.command->name : "?", k.chord);
    // Four of the six bindings return: the name without a command and the one with key 0 are gone,
    // and the rest keep the order in which they were added.
    const std::vector<std::pair<std::string, KeyChord>> want = {
        {"Move", {117, false, false, false}},
        {"Undo", {90, true, false, false}},
        {"Cycle Tools", {0x22, true, true, true}},
        {"Restrict X", {0x2222, false, true, false}}};
    EXPECT_EQ(got, want);
}

TEST_F(Keys, UnknownCommandsAreKeptButNeverRun) {
    const Bytes bytes = [] {
        // Both records use the same chord and category with the unknown one first, so a lookup
        // that stopped at the first matching chord would return a binding without a command.
        Bytes b = Record("Frobnicate", 'Q', "sca", "Main");
        const Bytes ok = Record("Pan", 'Q', "sca", "Main");
        b.insert(b.end(), ok.begin(), ok.end());
        return b;
    }();
    const auto seen = Read(bytes);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].known);
    EXPECT_EQ(seen[0].name, "Frobnicate");
    EXPECT_TRUE(seen[1].known);
    // The dispatch passes over the unknown record to the known one; only that one is written.
    EXPECT_EQ(keys.FindBinding({'Q', false, false, false}, "Main")->command->name, "Pan");
    EXPECT_EQ(keys.SaveBytes(), Record("Pan", 'Q', "sca", "Main"));
}

TEST_F(Keys, EveryPrefixKeepsTheRecordsBeforeTheCut) {
    Bytes file;
    std::vector<std::size_t> ends; // one past each category's closing quote
    for (const auto& [name, key, cat] :
         {std::tuple{"Select", 116, "Skin"}, std::tuple{"Move", 0x22, "Skin"},
          std::tuple{"Pan", 80, "Main"}}) {
        const Bytes r = Record(name, uint16_t(key), "SCa", cat);
        file.insert(file.end(), r.begin(), r.end());
        // The last two bytes are the line end, so a record counts as whole once its closing quote
        // is present. The first record is 25 bytes long: a cut at 22 gives no record, a cut at 23
        // gives one.
        ends.push_back(file.size() - 2);
    }
    // The bound is inclusive, so the run covers the empty prefix as well as the complete file.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(cut));
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut)
            ++whole;
        const auto seen = Read(prefix);
        ASSERT_EQ(seen.size(), whole) << "cut at " << cut;
        for (const Seen& s : seen)
            EXPECT_TRUE(s.known);
    }
}

TEST_F(Keys, DamagedRecordsEndTheRead) {
    const Bytes good = Record("Pan", 80, "sca", "Main");
    // Puts one good record in front of the damage. A count of 1 then shows both that the read
    // ended there and that the record before it was kept.
    auto after = [&good](Bytes bad) {
        Bytes b = good;
        b.insert(b.end(), bad.begin(), bad.end());
        return b;
    };
    // The two long names lie on either side of the length limit: 300 bytes end the read, while 255
    // bytes still make a record, which is kept although no command has that name.
    const std::string longName(300, 'n');
    const std::string maxName(255, 'n');
    const struct {
        const char* what;
        Bytes bytes;
        std::size_t records;
    } cases[] = {
        {"name never closed", after(B("\"Move = ")), 1},
        {"too short for the key", after(B("\"Move\" = P")), 1},
        {"no category", after(B("\"Move\" = P\0sca   ")), 1},
        {"category never closed", after(B("\"Move\" = Ps\x01sca \"Skin")), 1},
        {"300-byte name", after(Record(longName, 80, "sca", "Main")), 1},
        {"300-byte category", after(Record("Move", 80, "sca", longName)), 1},
        {"255-byte name", after(Record(maxName, 80, "sca", "Main")), 2},
        {"junk between records", after(B("garbage\r\n")), 1},
        {"nothing", Bytes{}, 0},
    };
    // The cases share one list, so the last one also shows that loading no bytes empties a list
    // that held a record.
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.bytes).size(), c.records) << c.what;
}

TEST_F(Keys, FilesThatCannotBeReadLeaveTheListAlone) {
    test::TempDir dir;
    keys.AddBinding("Pan", "Main", {80, false, false, false});
    EXPECT_EQ(keys.Load(dir.path() / "missing.key"), 0);
    EXPECT_EQ(keys.Load(dir.path()), 0);
    const auto big = dir.path() / "big.key";
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before Load opens it. It is one byte over the size limit.
    std::ofstream(big, std::ios::binary) << std::string(CommandList::MaxFileSize + 1, '"');
    EXPECT_EQ(keys.Load(big), 0);
    // Three loads have failed by now and the binding is still there: Load must know that it can
    // read a file before it drops the current list.
    ASSERT_EQ(keys.Bindings().size(), 1u);

    const auto file = dir.path() / "keys.key";
    ASSERT_EQ(keys.Save(file), 1);
    CommandList back(table);
    ASSERT_EQ(back.Load(file), 1);
    EXPECT_EQ(back.Bindings().size(), 1u);
    // Save does not create missing folders; it reports 0.
    EXPECT_EQ(keys.Save(dir.path() / "no-such-folder" / "keys.key"), 0);
}

TEST_F(Keys, TheShippedFileBindsTheHintedKeys) {
    ASSERT_EQ(keys.Load(std::filesystem::path(VELMORA_SOURCE_DIR) / "data" / "MDL.KEY"), 1);
    for (const Keystroke& k : keys.Bindings())
        EXPECT_NE(k.command, nullptr) << k.name;
    const struct {
        const char* category;
        const char* command;
        const char* text;
    } hinted[] = {{"Main", "Select Mode Vertex", "V"},
                  {"Main", "Select Mode Face", "F"},
                  {"Main", "Select Mode Bones", "B"},
                  {"Main", "Pan", "P"},
                  {"Main", "Next Frame", "="},
                  {"Main", "Previous Frame", "-"},
                  {"Main", "Undo", "Ctrl+Z"},
                  {"Skin", "Select", "F5"},
                  {"Skin", "Move", "F6"},
                  {"Skin", "Rotate", "F7"},
                  {"Skin", "Scale", "F8"},
                  {"Skin", "Delete", "Delete"}};
    for (const auto& h : hinted) {
        // This looks up the chord for a command, the reverse of FindBinding. The null check must
        // stop the test, since the next line reads through the pointer.
        const Keystroke* k = keys.FindBindingOf(h.command, h.category);
        ASSERT_NE(k, nullptr) << h.command;
        EXPECT_EQ(BindingText(k->chord), h.text) << h.command;
    }
    // Keys with fixed meanings stay free.
    for (const KeyChord c : {KeyChord{'F', true, false, false}, KeyChord{13}, KeyChord{120}})
        EXPECT_EQ(keys.FindBinding(c, "Main"), nullptr);
}

TEST(BindingText, ModifiersInOrderThenTheKey) {
    // The flags in a chord are Ctrl, Alt, Shift, but the text puts Alt first, then Shift, then
    // Ctrl. Number pad keys carry the prefix "Num", which keeps 107, "Num +", apart from 187, "=".
    // A code without a name of its own shows its number, as 7 does.
    const std::pair<KeyChord, const char*> cases[] = {
        {{116, true, false, true}, "Shift+Ctrl+F5"},
        {{46, false, true, false}, "Alt+Delete"},
        {{65}, "A"},
        {{37}, "Left"},
        {{107}, "Num +"},
        {{96}, "Num 0"},
        {{187, false, false, true}, "Shift+="},
        {{222}, "'"},
        {{8, true, true, true}, "Alt+Shift+Ctrl+BkSp"},
        {{32}, "Space"},
        {{135}, "F24"},
        {{34}, "PgDn"},
        {{19}, "Pause"},
        {{7}, "Key 7"},
    };
    for (const auto& [chord, text] : cases)
        EXPECT_EQ(BindingText(chord), text) << chord.key;
}

TEST_F(Keys, OnlyTheLiveListShowsBindingsOnTheMenus) {
    test::FakeHost host;
    // The host returns one object per item name, so undo and redo below are the very items that
    // the commands now point to.
    AttachMenuItems(table, "Main", &host);
    test::FakeItem* undo = host.Item("&Edit/&Undo");
    test::FakeItem* redo = host.Item("&Edit/&Redo");

    // With false as second argument the list leaves the menus alone, so bindings can be edited in
    // it without showing. The fixture's list is built without that argument and sets the shortcut
    // as soon as a binding is added.
    CommandList working(table, false);
    working.AddBinding("Undo", "Main", {90, true, false, false});
    EXPECT_FALSE(undo->shortcut);
    keys.AddBinding("Undo", "Main", {90, true, false, false});
    EXPECT_EQ(undo->shortcut, (KeyChord{90, true, false, false}));

    // A binding taken away clears its old item when next applied; copies carry that along.
    Keystroke& k = keys.Bindings().front();
    // The old item has to be noted before command is replaced on the next line, because it is
    // reached through the old command.
    k.clearedItem = k.command->menuItem;
    k.command = table.FindCommand("Redo", "Main");
    CommandList copy(table);
    copy.CopyFrom(keys);
    EXPECT_EQ(copy.Bindings().front().clearedItem, undo);
    // Applying takes the shortcut off Undo, puts it on Redo and resets clearedItem to null.
    // Without the reset, a later pass would clear the old item again, even if another binding had
    // claimed it in the meantime.
    copy.ApplyShortcuts();
    EXPECT_FALSE(undo->shortcut);
    EXPECT_EQ(redo->shortcut, (KeyChord{90, true, false, false}));
    EXPECT_EQ(copy.Bindings().front().clearedItem, nullptr);

    // Works from the command table alone, so it also removes shortcuts that were set through a
    // different list.
    ClearMenuShortcuts(table);
    EXPECT_FALSE(redo->shortcut);
}

} // namespace
} // namespace velmora
