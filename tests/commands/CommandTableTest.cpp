// The command table: every command in its order with its category, kind and target; lookups;
// and what each kind of command does in a window.
#include <gtest/gtest.h>

#include "commands/CommandList.h"
#include "commands/Commands.h"
#include "tests/commands/FakeHost.h"

namespace velmora {
namespace {

using K = CommandKind;

// Keeps the expected commands in kRows and compares them one by one with CommandEntries, then
// registers the commands and tries the table's lookup and iteration. The Windows fixture adds two
// fake hosts, one for the main window and one for the skin editor, and runs commands on them
// through Press or a key binding. The hosts record requests in calls, and Down names the pressed
// button of a group; the tests judge most commands by these two and by the returned 0 or 1.
struct Row {
    // Compared letter by letter with the table, so a row has to keep the table's exact spelling.
    const char* name;
    // Needed to tell rows apart: "Undo", "Select All" and others occur once in "Main" and once in
    // "Skin". It is empty for the two reference model commands.
    const char* category;
    CommandKind kind;
    const char* target; // the caption for menu items, the button for the rest
};

// In registration order.
const Row kRows[] = {
    {"File New", "Main", K::CallOperation, "&New"},
    {"File Open", "Main", K::CallOperation, "&Open..."},
    {"File Save", "Main", K::RunItem, "&Save"},
    {"File Save As", "Main", K::RunItem, "Save &As..."},
    {"File Merge", "Main", K::RunItem, "&Merge..."},
    {"Export MD2", "Main", K::RunItem, "&Export to MD2..."},
    {"Export MDL", "Main", K::RunItem, "Export to MDL..."},
    {"Export Frame to ASC", "Main", K::RunItem, "Export Frame to ASC..."},
    {"Export Model to ASC", "Main", K::RunItem, "Export Model to ASC..."},
    {"Export Frame to 3DS", "Main", K::RunItem, "Export Frame to 3DS..."},
    {"Export Model to 3DS", "Main", K::RunItem, "Export Model to 3DS..."},
    {"Import Append Vertices", "Main", K::RunItem, "Import Append &Verts..."},
    {"Import Append Frames", "Main", K::RunItem, "Import Append &Frames..."},
    {"Import Frame Names", "Main", K::RunItem, "Frame Names from &Text..."},
    {"File Exit", "Main", K::RunItem, "E&xit"},
    {"Choose Reference Model", "", K::RunItem, "Choose Reference Model..."},
    {"Clear Reference Model", "", K::RunItem, "Clear Reference Model"},
    {"Undo", "Main", K::CallOperation, "&Undo"},
    {"Redo", "Main", K::CallOperation, "&Redo"},
    {"Copy", "Main", K::CallOperation, "&Copy Selected"},
    {"Paste", "Main", K::RunItem, "&Paste"},
    {"Paste Range", "Main", K::RunItem, "Paste to Rang&e"},
    {"Change Frame Name", "Main", K::RunItem, "C&hange Frame Name..."},
    {"Goto Frame", "Main", K::RunItem, "&Goto Frame..."},
    {"Add New Frame", "Main", K::RunItem, "A&dd New Frame..."},
    {"Delete Current Frame", "Main", K::RunItem, "Delete Current &Frame..."},
    {"Delete Frame Range", "Main", K::RunItem, "Delete Frames..."},
    {"Move Frames", "Main", K::RunItem, "&Move Frames..."},
    {"Select All", "Main", K::RunItem, "Select &All"},
    {"Select None", "Main", K::RunItem, "Select &None"},
    {"Select Inverse", "Main", K::RunItem, "Select &Inverse"},
    {"Select Connected", "Main", K::RunItem, "Select C&onnected"},
    {"Select Touching", "Main", K::RunItem, "Select &Touching"},
    {"Skin Editor", "Main", K::RunItem, "S&kins..."},
    {"Skin Painter", "Main", K::RunItem, "Skin &Painter..."},
    {"Numeric Type-In", "Main", K::RunItem, "&Numeric Type In..."},
    {"Model Properties", "Main", K::RunItem, "&Model Properties..."},
    {"Show Vertices as Ticks", "Main", K::RunItem, "&Vertices Ticks"},
    {"Show/Hide Origin", "Main", K::RunItem, "Show &Origin"},
    {"Show/Hide Grid", "Main", K::RunItem, "Show &Grid"},
    {"Change Position of the 3D Grid", "Main", K::RunItem, "Ground &Plane Position..."},
    {"Draw No Normals", "Main", K::RunItem, "&None"},
    {"Draw Normals on Selected Faces", "Main", K::RunItem, "&Selected Faces"},
    {"Draw All Normals", "Main", K::RunItem, "&All"},
    {"Cycle Normal Display", "Main", K::Cycle, ""},
    {"Draw Backfaces in 2D", "Main", K::RunItem, "&Draw Backfaces"},
    {"Play Top View with Camera", "Main", K::RunItem, "Play Camera &XY"},
    {"Play Front View with Camera", "Main", K::RunItem, "Play Camera &ZY"},
    {"Play Side View with Camera", "Main", K::RunItem, "Play Camera X&Z"},
    {"Draw Wireframe in 3D", "Main", K::RunItem, "&Wireframe"},
    {"Draw Flat in 3D", "Main", K::RunItem, "&Flat Shaded"},
    {"Draw Gourad in 3D", "Main", K::RunItem, "Gourad Shaded"},
    {"Draw Texture Mapped in 3D", "Main", K::RunItem, "&Texture Mapped"},
    {"Draw Texture Gourad in 3D", "Main", K::RunItem, "Texture + Gourad"},
    {"Draw 3D Mode Cycle", "Main", K::Cycle, ""},
    {"Draw Backfaces in Camera", "Main", K::RunItem, "&Draw Backfaces"},
    {"Sync Skin Selection", "Main", K::RunItem, "Sync S&kin Selection"},
    {"Increase Grid Size", "Main", K::RunItem, "&Increase Grid Size"},
    {"Decrease Grid Size", "Main", K::RunItem, "&Decrease Grid Size"},
    {"Zoom In", "Main", K::RunItem, "Zoom I&n"},
    {"Zoom Out", "Main", K::RunItem, "Zoom Ou&t"},
    {"Configure", "Main", K::RunItem, "&Configure..."},
    {"Generate Header File", "Main", K::RunItem, "Generate &Header File..."},
    {"Show Memo Window", "Main", K::RunItem, "&Memo Window"},
    {"Output Bounding Box", "Main", K::RunItem, "&Output Bounding Box"},
    {"Help Contents", "Main", K::RunItem, "&Contents"},
    {"Help Keyword Search", "Main", K::RunItem, "&Keyword Search"},
    {"Help About", "Main", K::RunItem, "&About...    "},
    {"Select Mode Vertex", "Main", K::PressModeButton, "Vertex"},
    {"Select Mode Face", "Main", K::PressModeButton, "Face"},
    {"Select Mode Bones", "Main", K::PressModeButton, "Bones"},
    {"Select Mode Toggle Object", "Main", K::Toggle, "O"},
    {"Cycle Select Mode", "Main", K::Cycle, ""},
    {"Restrict X", "Main", K::Toggle, "X"},
    {"Restrict Y", "Main", K::Toggle, "Y"},
    {"Restrict Z", "Main", K::Toggle, "Z"},
    {"Pan", "Main", K::ClickButton, "Pan Views"},
    {"Select", "Main", K::ClickButton, "Select"},
    {"Move", "Main", K::ClickButton, "Move"},
    {"Rotate", "Main", K::ClickButton, "Rotate"},
    {"Scale", "Main", K::ClickButton, "Scale"},
    {"Cycle Tools", "Main", K::Cycle, ""},
    {"Mirror", "Main", K::ClickButton, "Mirror"},
    {"Delete Selected", "Main", K::ClickButton, "Del. Selected"},
    {"Flip Normals", "Main", K::ClickButton, "Flip Normals"},
    {"Turn Edge", "Main", K::ClickButton, "Turn Edge"},
    {"Subdivide", "Main", K::ClickButton, "Subdivide"},
    {"Extrude", "Main", K::ClickButton, "Extrude"},
    {"Weld Verts", "Main", K::ClickButton, " Weld Selected"},
    {"Next Frame", "Main", K::ClickButton, ">"},
    {"Previous Frame", "Main", K::ClickButton, "<"},
    {"Fit to All", "Main", K::ClickButton, "Fit All"},
    {"Fit to Selected", "Main", K::ClickButton, "Fit Selected"},
    {"Play Camera", "Main", K::ClickButton, "Animate"},
    {"Hide Selected", "Main", K::ClickButton, "Hide Selected"},
    {"Hide Unselected", "Main", K::ClickButton, "Hide UnSel"},
    {"Unide All", "Main", K::ClickButton, "UnHide All"},
    {"Create Vertex", "Main", K::ClickButton, "Create Vertex"},
    {"Create Face", "Main", K::ClickButton, "Build Face"},
    {"Create Fan", "Main", K::ClickButton, "Create Fan"},
    {"Create Strip", "Main", K::ClickButton, "Create Strip"},
    {"Toggle Frame Interpolation", "Main", K::Toggle, "I"},
    {"Toggle Effect Frame Range", "Main", K::Toggle, "Effect Frame"},
    {"Import Skin Image", "Skin", K::RunItem, "Skin Image..."},
    {"Import Skin Mesh", "Skin", K::RunItem, "Skin Mesh from ASC"},
    {"Export Skin to BMP", "Skin", K::RunItem, "Current Image to BMP..."},
    {"Export Skin to PCX", "Skin", K::RunItem, "Current Image to PCX..."},
    {"Export Skin Mesh", "Skin", K::RunItem, "Skin Mesh to ASC..."},
    {"Exit Skin Editor", "Skin", K::RunItem, "E&xit Skin Edit"},
    {"Undo", "Skin", K::RunItem, "&Undo"},
    {"Redo", "Skin", K::RunItem, "&Redo"},
    {"Copy", "Skin", K::RunItem, "&Copy"},
    {"Paste", "Skin", K::RunItem, "&Paste"},
    {"Get Position From Model", "Skin", K::RunItem, "&Get Position from Model..."},
    {"Add New Skin", "Skin", K::RunItem, "Add New S&kin..."},
    {"Delete Skin", "Skin", K::RunItem, "&Delete Current Skin..."},
    {"Clear Skin", "Skin", K::RunItem, "&Clear Current Skin"},
    {"Resize Skins", "Skin", K::RunItem, "Resize Skin..."},
    {"Select All", "Skin", K::RunItem, "Select &All"},
    {"Select None", "Skin", K::RunItem, "Select &None"},
    {"Select Inverse", "Skin", K::RunItem, "Select &Inverse"},
    {"Select Connected", "Skin", K::RunItem, "Select &Connected"},
    {"Select Touching", "Skin", K::RunItem, "Select &Touching"},
    {"Show Skin Info", "Skin", K::RunItem, "&Show Skin Information..."},
    {"Skin Painter", "Skin", K::RunItem, "Skin &Painter..."},
    {"Draw No Lines", "Skin", K::RunItem, "&Don't Draw"},
    {"Draw Normal Lines", "Skin", K::RunItem, "&Normal Lines"},
    {"Cycle Line Drawing", "Skin", K::Cycle, ""},
    {"Draw No Vertices", "Skin", K::RunItem, "&None"},
    {"Draw Vertices as Dots", "Skin", K::RunItem, "&Dots"},
    {"Draw Vertices as Ticks", "Skin", K::RunItem, "Vertices &Ticks"},
    {"Cycle Vertex Drawing", "Skin", K::Cycle, ""},
    {"Sync 3D Selection", "Skin", K::RunItem, "S&ync 3D Selection"},
    {"Zoom In", "Skin", K::RunItem, "Zoom &In"},
    {"Zoom Out", "Skin", K::RunItem, "Zoom &Out"},
    {"Keep Window On Top", "Skin", K::RunItem, "&Keep Window On Top"},
    {"Cycle Tools", "Skin", K::Cycle, ""},
    {"Select", "Skin", K::ClickButton, "Select"},
    {"Move", "Skin", K::ClickButton, "Move"},
    {"Rotate", "Skin", K::ClickButton, "Rotate"},
    {"Scale", "Skin", K::ClickButton, "Scale"},
    {"Mirror", "Skin", K::ClickButton, "Mirror"},
    {"Weld Verts", "Skin", K::ClickButton, " Weld Verts"},
    {"Detach", "Skin", K::ClickButton, "Detach"},
    {"Delete", "Skin", K::ClickButton, "Delete Sel."},
    {"Next Skin", "Skin", K::ClickButton, "Next Skin"},
    {"Previous Skin", "Skin", K::ClickButton, "Prev Skin"},
    {"Select Vertex Mode", "Skin", K::PressModeButton, "Vertex"},
    {"Select Face Mode", "Skin", K::PressModeButton, "Face"},
    {"Select Active Area Mode", "Skin", K::PressModeButton, "Active Area"},
    {"Cylce Selection Mode", "Skin", K::Cycle, ""},
    {"Update Skin Usage Dislay", "Skin", K::ClickButton, "Unused Space:"},
    {"Toggle Restrict X", "Skin", K::Toggle, "X"},
    {"Toggle Restrict Y", "Skin", K::Toggle, "Y"},
};

// Menu targets are paths, of which kRows holds just the last part: "&File/&New" becomes "&New". A
// target without a slash comes back whole. The result is a view into the argument, so it must not
// outlive that text.
std::string_view Caption(std::string_view target) {
    const auto slash = target.rfind('/');
    return slash == std::string_view::npos ? target : target.substr(slash + 1);
}

TEST(CommandTable, EveryCommandInOrderWithItsKindAndTarget) {
    // Stops the test if the sizes differ, because the loop below indexes both lists up to
    // CommandCount.
    ASSERT_EQ(std::size(kRows), CommandCount);
    const auto entries = CommandEntries();
    for (std::size_t i = 0; i < CommandCount; ++i) {
        // Adds the command's name to a failure, which would otherwise show only the values that
        // differ.
        SCOPED_TRACE(kRows[i].name);
        const CommandEntry& e = entries[i];
        EXPECT_EQ(e.name, kRows[i].name);
        EXPECT_EQ(e.category, kRows[i].category);
        // Compared as integers so that a mismatch prints as two readable numbers.
        EXPECT_EQ(int(e.kind), int(kRows[i].kind));
        // A cycle has no single target: its row leaves the field empty and the entry must list
        // steps instead. Menu commands are compared by caption, buttons and toggles by their whole
        // target.
        if (e.kind == K::Cycle)
            EXPECT_FALSE(e.steps.empty());
        else if (e.kind == K::RunItem || e.kind == K::CallOperation)
            EXPECT_EQ(Caption(e.target), kRows[i].target);
        else
            EXPECT_EQ(e.target, kRows[i].target);
    }
}

TEST(CommandTable, RegisteredAtTheFrontAndFoundIgnoringCase) {
    CommandHosts hosts;
    ActionListType table;
    RegisterCommands(table, hosts);
    ASSERT_EQ(table.Size(), CommandCount);
    // Each command goes in at the front, so the table runs backwards: the last row of kRows is at
    // index 0 and the first at the end. An index one past the end gives null.
    EXPECT_EQ(table.At(0)->name, "Toggle Restrict Y");
    EXPECT_EQ(table.At(CommandCount - 1)->name, "File New");
    EXPECT_EQ(table.At(CommandCount), nullptr);

    Action* skinAll = table.FindCommand("select ALL", "SKIN");
    Action* mainAll = table.FindCommand("Select All", "main");
    // Both pointers are needed below, so a failed lookup has to end the test here.
    ASSERT_TRUE(skinAll && mainAll);
    // The same name in two categories must lead to two separate actions.
    EXPECT_NE(skinAll, mainAll);
    EXPECT_EQ(skinAll->category, "Skin");
    // An empty category is matched like any other and is no wildcard: the command is found under
    // "" but not under "Main".
    EXPECT_NE(table.FindCommand("Choose Reference Model", ""), nullptr);
    EXPECT_EQ(table.FindCommand("Choose Reference Model", "Main"), nullptr);
    // The whole name has to match; a leading part is not enough.
    EXPECT_EQ(table.FindCommand("Select Al", "Main"), nullptr);

    int visited = 0;
    // A callback that returns 0 stops the walk, and ForEach passes that 0 on. Here the first two
    // calls return 1 and the third returns 0, so three actions are visited. A walk that is never
    // stopped returns 1.
    EXPECT_EQ(table.ForEach([&](Action&, void*) { return ++visited < 3 ? 1 : 0; }, nullptr), 0);
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(table.ForEach([](Action&, void*) { return 1; }, nullptr), 1);
}

// Two fake windows with the full command table. Members are built in the order they are declared,
// so `table` has to stay above `keys`, which is constructed from it.
struct Windows : ::testing::Test {
    test::FakeHost main, skin;
    CommandHosts hosts{&main, &skin};
    ActionListType table;
    CommandList keys{table};

    void SetUp() override {
        RegisterCommands(table, hosts);
        // The main window has five tools and the skin editor four, which is why their tool cycles
        // differ in length. "Select" starts as the pressed one in both, as a cycle needs a current
        // option to move on from.
        for (const char* b : {"Select", "Move", "Rotate", "Scale", "Pan Views"}) {
            main.Add(b, std::string(b) == "Select");
            main.toolGroup.insert(b);
        }
        for (const char* b : {"Select", "Move", "Rotate", "Scale"}) {
            skin.Add(b, std::string(b) == "Select");
            skin.toolGroup.insert(b);
        }
        main.Add("Vertex", true);
        main.Add("Face");
        // Starts disabled, so the mode cycle has an option to pass over.
        main.Add("Bones", false, false);
        skin.Add("Vertex", true);
        skin.Add("Face");
        // Starts hidden, yet it still belongs to the mode group below, so it can be the pressed
        // button from which a cycle goes on.
        skin.Add("Active Area", false, false, false);
        // The groups share their first two modes and differ in the third.
        for (auto* h : {&main, &skin})
            h->modeGroup = {"Vertex", "Face", h == &main ? "Bones" : "Active Area"};
    }
    // Runs a command straight from its entry, without the table or the key list. The result of
    // Find is dereferenced unchecked, so the name and category must be those of an existing entry.
    // Returns 1 when the command was carried out and 0 when it did nothing.
    int Press(const char* name, const char* category) {
        return RunCommand(*Find(name, category), hosts);
    }
    // Compares exactly, so case matters here, unlike in the table's FindCommand. Gives null when
    // no entry fits.
    static const CommandEntry* Find(std::string_view name, std::string_view category) {
        for (const CommandEntry& e : CommandEntries())
            if (e.name == name && e.category == category)
                return &e;
        return nullptr;
    }
};

TEST_F(Windows, AKeyRunsItsCommandOnlyInItsOwnCategory) {
    // Gives the skin window the item its command looks for; otherwise the dispatch further down
    // would have nothing to run.
    skin.Add("Select &All");
    // "Select All" exists in both categories, so only the category given here ties the key to the
    // skin editor's command.
    keys.AddBinding("Select All", "Skin", {65, true, false, false});
    // The same key arriving from the main window finds no binding there, and the main host must
    // not be asked for anything.
    EXPECT_EQ(keys.Dispatch({65, true, false, false}, "Main"), 0);
    EXPECT_TRUE(main.calls.empty());
    // The lower-case category still matches, since categories are compared without regard to case.
    EXPECT_EQ(keys.Dispatch({65, true, false, false}, "skin"), 1);
    EXPECT_EQ(skin.calls, std::vector<std::string>{"run Select &All"});
    // Modifiers must match exactly.
    EXPECT_EQ(keys.Dispatch({65, true, false, true}, "Skin"), 0);
    // Still the one call from before, so the dispatch with an extra modifier ran nothing.
    EXPECT_EQ(skin.calls.size(), 1u);
}

TEST_F(Windows, CycleToolsGoesRoundFourOrFiveTools) {
    // Four steps through four tools lead back to "Select", where the fixture began.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Press("Cycle Tools", "Skin"), 1);
    EXPECT_EQ(skin.Down(skin.toolGroup), "Select");
    Press("Cycle Tools", "Main");
    EXPECT_EQ(main.Down(main.toolGroup), "Move");
    // After "Move", three more steps pass "Rotate" and "Scale" and reach "Pan Views", the fifth
    // tool, which the skin editor lacks. One more step then wraps round to "Select".
    for (int i = 0; i < 3; ++i)
        Press("Cycle Tools", "Main");
    EXPECT_EQ(main.Down(main.toolGroup), "Pan Views");
    Press("Cycle Tools", "Main");
    EXPECT_EQ(main.Down(main.toolGroup), "Select");
}

TEST_F(Windows, CyclesPassDormantOptionsAndNeedOneOn) {
    // "Vertex" is down at the start, so the first step gives "Face". The next would be "Bones",
    // but the cycle passes it over and wraps to "Vertex".
    Press("Cycle Select Mode", "Main");
    EXPECT_EQ(main.Down(main.modeGroup), "Face");
    Press("Cycle Select Mode", "Main"); // "Bones" is disabled
    EXPECT_EQ(main.Down(main.modeGroup), "Vertex");
    // The command of its own still presses the dormant button.
    Press("Select Mode Bones", "Main");
    // The check is on the recorded request: the command asks for the press although the cycle
    // avoided the same button.
    EXPECT_EQ(main.calls.back(), "press Bones");

    // From the hidden "Active Area" the skin editor's cycle goes on to "Vertex".
    Press("Select Active Area Mode", "Skin");
    // The hidden button can be down, which gives the cycle below its unusual starting point.
    EXPECT_EQ(skin.Down(skin.modeGroup), "Active Area");
    Press("Cylce Selection Mode", "Skin");
    EXPECT_EQ(skin.Down(skin.modeGroup), "Vertex");

    // Drops the requests recorded so far, so that the check for an empty list covers the next
    // command alone.
    main.calls.clear();
    // The cycle looks for the option that is on in order to find the next one. With none on it
    // returns 0 and asks the host for nothing.
    EXPECT_EQ(Press("Cycle Normal Display", "Main"), 0); // no option checked yet
    EXPECT_TRUE(main.calls.empty());
    // These are the full menu paths the cycle's steps use, not the short captions of kRows.
    main.Add("&Options/&Show Normals/&None");
    main.Add("&Options/&Show Normals/&Selected Faces");
    // The last option is the checked one, so the next step has to wrap to the first, "&None".
    main.Add("&Options/&Show Normals/&All", true);
    Press("Cycle Normal Display", "Main");
    EXPECT_EQ(main.calls.back(), "run &Options/&Show Normals/&None");
}

TEST_F(Windows, DisabledItemsRunOnlyThroughTheirOperation) {
    skin.Add("&Redo", false, false);
    // In the skin editor "Redo" is a RunItem command, which respects the disabled item and returns
    // 0.
    EXPECT_EQ(Press("Redo", "Skin"), 0);
    // In the main window "Redo" is a CallOperation command. It goes straight to the operation, so
    // it works although this test never added such an item to the main host.
    EXPECT_EQ(Press("Redo", "Main"), 1);
    EXPECT_EQ(main.calls.back(), "call &Edit/&Redo");
    // Buttons are clicked whatever their state: their own action decides.
    skin.Add("Detach", false, false);
    // A ClickButton command passes the click on and returns 1 even though the button was added as
    // disabled.
    EXPECT_EQ(Press("Detach", "Skin"), 1);
    EXPECT_EQ(skin.calls.back(), "click Detach");
}

TEST_F(Windows, CommandsOfAMissingWindowDoNothing) {
    // A null pointer stands for a window that is not there. The fake itself still exists, so its
    // list of calls can show that nothing reached it.
    hosts.skin = nullptr;
    EXPECT_EQ(Press("Move", "Skin"), 0);
    EXPECT_TRUE(skin.calls.empty());
}

TEST_F(Windows, OnlyItemCommandsGetMenuItems) {
    AttachMenuItems(table, "Main", &main);
    // Attaching with no window is allowed and leaves the skin commands without items, which the
    // "Undo" check below confirms.
    AttachMenuItems(table, "Skin", nullptr);
    EXPECT_EQ(table.FindCommand("File New", "Main")->menuItem, main.Item("&File/&New"));
    // Commands with an empty category get their items from the main window too.
    EXPECT_EQ(table.FindCommand("Clear Reference Model", "")->menuItem,
              main.Item("&File/Clear Reference Model"));
    // Button and cycle commands have no menu item, so their pointer stays null after attaching.
    EXPECT_EQ(table.FindCommand("Pan", "Main")->menuItem, nullptr);
    EXPECT_EQ(table.FindCommand("Cycle Normal Display", "Main")->menuItem, nullptr);
    EXPECT_EQ(table.FindCommand("Undo", "Skin")->menuItem, nullptr);
    // Attaching again once the window exists fills in the items that were null before.
    AttachMenuItems(table, "Skin", &skin);
    EXPECT_EQ(table.FindCommand("Undo", "Skin")->menuItem, skin.Item("&Undo"));
}

} // namespace
} // namespace velmora
