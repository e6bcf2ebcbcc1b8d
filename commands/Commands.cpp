/*
 * Keeps the editor's commands in one constant table and turns each row into a handler that drives
 * a window by the name of a menu item or button. RegisterCommands must run first, as it puts the
 * rows into the action table; AttachMenuItems then links those actions to a window's menu items,
 * or unlinks them when given a null host. A running handler goes through RunCommand, which picks
 * the window by category and the window's method by kind, with cycles passing through RunCycle and
 * RunStep. No window or button state is kept between runs, so each run acts on what the window
 * reports at that moment.
 */
#include "commands/Commands.h"

namespace velmora {

namespace {

using K = CommandKind;
using T = TargetKind;

// The targets repeat those of the three single normal-display rows in Entries. They are plain
// strings resolved when the command runs, so a menu path changed in one place and not the other
// still compiles.
constexpr CycleStep NormalSteps[] = {{T::Item, "&Options/&Show Normals/&None"},
                                     {T::Item, "&Options/&Show Normals/&Selected Faces"},
                                     {T::Item, "&Options/&Show Normals/&All"}};
// The array order is the cycling order, and it wraps: with "Texture + Gourad" checked (index 4 of
// 5), the next index is (4 + 1) % 5 = 0, which is "Wireframe".
constexpr CycleStep RenderSteps[] = {{T::Item, "&Options/&3D View/&Wireframe"},
                                     {T::Item, "&Options/&3D View/&Flat Shaded"},
                                     {T::Item, "&Options/&3D View/Gourad Shaded"},
                                     {T::Item, "&Options/&3D View/&Texture Mapped"},
                                     {T::Item, "&Options/&3D View/Texture + Gourad"}};
// "Bones" is skipped while its button is dormant (disabled or hidden).
constexpr CycleStep MainModeSteps[] = {
    {T::ModeButton, "Vertex"}, {T::ModeButton, "Face"}, {T::ModeButton, "Bones"}};
// Tools are plain buttons, so a step clicks them without first setting them down, unlike the mode
// buttons above.
constexpr CycleStep MainToolSteps[] = {{T::Button, "Select"},
                                       {T::Button, "Move"},
                                       {T::Button, "Rotate"},
                                       {T::Button, "Scale"},
                                       {T::Button, "Pan Views"}};
// Skin editor targets are bare captions without a menu path, so they only make sense to the skin
// window's host.
constexpr CycleStep SkinLineSteps[] = {{T::Item, "&Don't Draw"}, {T::Item, "&Normal Lines"}};
constexpr CycleStep SkinVertexSteps[] = {
    {T::Item, "&None"}, {T::Item, "&Dots"}, {T::Item, "Vertices &Ticks"}};
// Same captions as the first four main tools, but run by the skin host because the row that uses
// them has the "Skin" category.
constexpr CycleStep SkinToolSteps[] = {
    {T::Button, "Select"}, {T::Button, "Move"}, {T::Button, "Rotate"}, {T::Button, "Scale"}};
// The hidden "Active Area" is never chosen, but when it is down the cycle goes on to "Vertex".
constexpr CycleStep SkinModeSteps[] = {
    {T::ModeButton, "Vertex"}, {T::ModeButton, "Face"}, {T::ModeButton, "Active Area"}};

// Category names as stored in the rows; AttachMenuItems and CommandHosts::For compare against the
// same words, so a changed spelling here would separate the rows from their window.
constexpr std::string_view M = "Main";
constexpr std::string_view S = "Skin";
constexpr std::string_view None = "";

// A command is identified by name and category together: "Undo", "Copy" and "Zoom In" occur once
// for each window. Keyboard files store both strings, so a name respelled here no longer matches
// bindings saved under the old one. Targets must match the window's captions exactly, including
// ampersands, dots and the leading space in " Weld Selected". When adding a row, raise
// CommandCount too: a surplus row does not compile, while a missing one leaves a blank entry at
// the end that would still be registered. The kind may differ between windows: "Undo" calls the
// operation directly in the main window but runs the menu item in the skin editor.
constexpr CommandEntry Entries[CommandCount] = {
    {"File New", M, K::CallOperation, "&File/&New", {}},
    {"File Open", M, K::CallOperation, "&File/&Open...", {}},
    {"File Save", M, K::RunItem, "&File/&Save", {}},
    {"File Save As", M, K::RunItem, "&File/Save &As...", {}},
    {"File Merge", M, K::RunItem, "&File/&Merge...", {}},
    {"Export MD2", M, K::RunItem, "&File/&Export/&Export to MD2...", {}},
    {"Export MDL", M, K::RunItem, "&File/&Export/Export to MDL...", {}},
    {"Export Frame to ASC", M, K::RunItem, "&File/&Export/Export Frame to ASC...", {}},
    {"Export Model to ASC", M, K::RunItem, "&File/&Export/Export Model to ASC...", {}},
    {"Export Frame to 3DS", M, K::RunItem, "&File/&Export/Export Frame to 3DS...", {}},
    {"Export Model to 3DS", M, K::RunItem, "&File/&Export/Export Model to 3DS...", {}},
    {"Import Append Vertices", M, K::RunItem, "&File/&Import/Import Append &Verts...", {}},
    {"Import Append Frames", M, K::RunItem, "&File/&Import/Import Append &Frames...", {}},
    {"Import Frame Names", M, K::RunItem, "&File/&Import/Frame Names from &Text...", {}},
    {"File Exit", M, K::RunItem, "&File/E&xit", {}},
    {"Choose Reference Model", None, K::RunItem, "&File/Choose Reference Model...", {}},
    {"Clear Reference Model", None, K::RunItem, "&File/Clear Reference Model", {}},
    {"Undo", M, K::CallOperation, "&Edit/&Undo", {}},
    {"Redo", M, K::CallOperation, "&Edit/&Redo", {}},
    {"Copy", M, K::CallOperation, "&Edit/&Copy Selected", {}},
    {"Paste", M, K::RunItem, "&Edit/&Paste", {}},
    {"Paste Range", M, K::RunItem, "&Edit/Paste to Rang&e", {}},
    {"Change Frame Name", M, K::RunItem, "&Edit/C&hange Frame Name...", {}},
    {"Goto Frame", M, K::RunItem, "&Edit/&Goto Frame...", {}},
    {"Add New Frame", M, K::RunItem, "&Edit/A&dd New Frame...", {}},
    {"Delete Current Frame", M, K::RunItem, "&Edit/Delete Current &Frame...", {}},
    {"Delete Frame Range", M, K::RunItem, "&Edit/Delete Frames...", {}},
    {"Move Frames", M, K::RunItem, "&Edit/&Move Frames...", {}},
    {"Select All", M, K::RunItem, "&Edit/Select &All", {}},
    {"Select None", M, K::RunItem, "&Edit/Select &None", {}},
    {"Select Inverse", M, K::RunItem, "&Edit/Select &Inverse", {}},
    {"Select Connected", M, K::RunItem, "&Edit/Select C&onnected", {}},
    {"Select Touching", M, K::RunItem, "&Edit/Select &Touching", {}},
    {"Skin Editor", M, K::RunItem, "&View/S&kins...", {}},
    {"Skin Painter", M, K::RunItem, "&View/Skin &Painter...", {}},
    {"Numeric Type-In", M, K::RunItem, "&Tools/&Numeric Type In...", {}},
    {"Model Properties", M, K::RunItem, "&View/&Model Properties...", {}},
    {"Show Vertices as Ticks", M, K::RunItem, "&Options/&Vertices Ticks", {}},
    {"Show/Hide Origin", M, K::RunItem, "&Options/Show &Origin", {}},
    {"Show/Hide Grid", M, K::RunItem, "&Options/Show &Grid", {}},
    {"Change Position of the 3D Grid", M, K::RunItem, "&Options/Ground &Plane Position...", {}},
    {"Draw No Normals", M, K::RunItem, "&Options/&Show Normals/&None", {}},
    {"Draw Normals on Selected Faces", M, K::RunItem, "&Options/&Show Normals/&Selected Faces", {}},
    {"Draw All Normals", M, K::RunItem, "&Options/&Show Normals/&All", {}},
    {"Cycle Normal Display", M, K::Cycle, "", NormalSteps},
    {"Draw Backfaces in 2D", M, K::RunItem, "&Options/&2D View/&Draw Backfaces", {}},
    {"Play Top View with Camera", M, K::RunItem, "&Options/&2D View/Play Camera &XY", {}},
    {"Play Front View with Camera", M, K::RunItem, "&Options/&2D View/Play Camera &ZY", {}},
    {"Play Side View with Camera", M, K::RunItem, "&Options/&2D View/Play Camera X&Z", {}},
    {"Draw Wireframe in 3D", M, K::RunItem, "&Options/&3D View/&Wireframe", {}},
    {"Draw Flat in 3D", M, K::RunItem, "&Options/&3D View/&Flat Shaded", {}},
    {"Draw Gourad in 3D", M, K::RunItem, "&Options/&3D View/Gourad Shaded", {}},
    {"Draw Texture Mapped in 3D", M, K::RunItem, "&Options/&3D View/&Texture Mapped", {}},
    {"Draw Texture Gourad in 3D", M, K::RunItem, "&Options/&3D View/Texture + Gourad", {}},
    {"Draw 3D Mode Cycle", M, K::Cycle, "", RenderSteps},
    {"Draw Backfaces in Camera", M, K::RunItem, "&Options/&3D View/&Draw Backfaces", {}},
    {"Sync Skin Selection", M, K::RunItem, "&Options/Sync S&kin Selection", {}},
    {"Increase Grid Size", M, K::RunItem, "&Options/&Increase Grid Size", {}},
    {"Decrease Grid Size", M, K::RunItem, "&Options/&Decrease Grid Size", {}},
    {"Zoom In", M, K::RunItem, "&Options/Zoom I&n", {}},
    {"Zoom Out", M, K::RunItem, "&Options/Zoom Ou&t", {}},
    {"Configure", M, K::RunItem, "&Options/&Configure...", {}},
    {"Generate Header File", M, K::RunItem, "&Tools/Generate &Header File...", {}},
    {"Show Memo Window", M, K::RunItem, "&Tools/&Memo Window", {}},
    {"Output Bounding Box", M, K::RunItem, "&Tools/&Output Bounding Box", {}},
    {"Help Contents", M, K::RunItem, "&Help/&Contents", {}},
    {"Help Keyword Search", M, K::RunItem, "&Help/&Keyword Search", {}},
    {"Help About", M, K::RunItem, "&Help/&About...    ", {}},
    {"Select Mode Vertex", M, K::PressModeButton, "Vertex", {}},
    {"Select Mode Face", M, K::PressModeButton, "Face", {}},
    {"Select Mode Bones", M, K::PressModeButton, "Bones", {}},
    {"Select Mode Toggle Object", M, K::Toggle, "O", {}},
    {"Cycle Select Mode", M, K::Cycle, "", MainModeSteps},
    {"Restrict X", M, K::Toggle, "X", {}},
    {"Restrict Y", M, K::Toggle, "Y", {}},
    {"Restrict Z", M, K::Toggle, "Z", {}},
    {"Pan", M, K::ClickButton, "Pan Views", {}},
    {"Select", M, K::ClickButton, "Select", {}},
    {"Move", M, K::ClickButton, "Move", {}},
    {"Rotate", M, K::ClickButton, "Rotate", {}},
    {"Scale", M, K::ClickButton, "Scale", {}},
    {"Cycle Tools", M, K::Cycle, "", MainToolSteps},
    {"Mirror", M, K::ClickButton, "Mirror", {}},
    {"Delete Selected", M, K::ClickButton, "Del. Selected", {}},
    {"Flip Normals", M, K::ClickButton, "Flip Normals", {}},
    {"Turn Edge", M, K::ClickButton, "Turn Edge", {}},
    {"Subdivide", M, K::ClickButton, "Subdivide", {}},
    {"Extrude", M, K::ClickButton, "Extrude", {}},
    {"Weld Verts", M, K::ClickButton, " Weld Selected", {}},
    // The frame-step arrows step on their press; their "click" is that step.
    {"Next Frame", M, K::ClickButton, ">", {}},
    {"Previous Frame", M, K::ClickButton, "<", {}},
    {"Fit to All", M, K::ClickButton, "Fit All", {}},
    {"Fit to Selected", M, K::ClickButton, "Fit Selected", {}},
    {"Play Camera", M, K::ClickButton, "Animate", {}},
    {"Hide Selected", M, K::ClickButton, "Hide Selected", {}},
    {"Hide Unselected", M, K::ClickButton, "Hide UnSel", {}},
    {"Unide All", M, K::ClickButton, "UnHide All", {}},
    {"Create Vertex", M, K::ClickButton, "Create Vertex", {}},
    {"Create Face", M, K::ClickButton, "Build Face", {}},
    {"Create Fan", M, K::ClickButton, "Create Fan", {}},
    {"Create Strip", M, K::ClickButton, "Create Strip", {}},
    {"Toggle Frame Interpolation", M, K::Toggle, "I", {}},
    {"Toggle Effect Frame Range", M, K::Toggle, "Effect Frame", {}},

    {"Import Skin Image", S, K::RunItem, "Skin Image...", {}},
    {"Import Skin Mesh", S, K::RunItem, "Skin Mesh from ASC", {}},
    {"Export Skin to BMP", S, K::RunItem, "Current Image to BMP...", {}},
    {"Export Skin to PCX", S, K::RunItem, "Current Image to PCX...", {}},
    {"Export Skin Mesh", S, K::RunItem, "Skin Mesh to ASC...", {}},
    {"Exit Skin Editor", S, K::RunItem, "E&xit Skin Edit", {}},
    {"Undo", S, K::RunItem, "&Undo", {}},
    {"Redo", S, K::RunItem, "&Redo", {}},
    {"Copy", S, K::RunItem, "&Copy", {}},
    {"Paste", S, K::RunItem, "&Paste", {}},
    {"Get Position From Model", S, K::RunItem, "&Get Position from Model...", {}},
    {"Add New Skin", S, K::RunItem, "Add New S&kin...", {}},
    {"Delete Skin", S, K::RunItem, "&Delete Current Skin...", {}},
    {"Clear Skin", S, K::RunItem, "&Clear Current Skin", {}},
    {"Resize Skins", S, K::RunItem, "Resize Skin...", {}},
    {"Select All", S, K::RunItem, "Select &All", {}},
    {"Select None", S, K::RunItem, "Select &None", {}},
    {"Select Inverse", S, K::RunItem, "Select &Inverse", {}},
    {"Select Connected", S, K::RunItem, "Select &Connected", {}},
    {"Select Touching", S, K::RunItem, "Select &Touching", {}},
    {"Show Skin Info", S, K::RunItem, "&Show Skin Information...", {}},
    {"Skin Painter", S, K::RunItem, "Skin &Painter...", {}},
    {"Draw No Lines", S, K::RunItem, "&Don't Draw", {}},
    {"Draw Normal Lines", S, K::RunItem, "&Normal Lines", {}},
    {"Cycle Line Drawing", S, K::Cycle, "", SkinLineSteps},
    {"Draw No Vertices", S, K::RunItem, "&None", {}},
    {"Draw Vertices as Dots", S, K::RunItem, "&Dots", {}},
    {"Draw Vertices as Ticks", S, K::RunItem, "Vertices &Ticks", {}},
    {"Cycle Vertex Drawing", S, K::Cycle, "", SkinVertexSteps},
    {"Sync 3D Selection", S, K::RunItem, "S&ync 3D Selection", {}},
    {"Zoom In", S, K::RunItem, "Zoom &In", {}},
    {"Zoom Out", S, K::RunItem, "Zoom &Out", {}},
    {"Keep Window On Top", S, K::RunItem, "&Keep Window On Top", {}},
    {"Cycle Tools", S, K::Cycle, "", SkinToolSteps},
    {"Select", S, K::ClickButton, "Select", {}},
    {"Move", S, K::ClickButton, "Move", {}},
    {"Rotate", S, K::ClickButton, "Rotate", {}},
    {"Scale", S, K::ClickButton, "Scale", {}},
    {"Mirror", S, K::ClickButton, "Mirror", {}},
    {"Weld Verts", S, K::ClickButton, " Weld Verts", {}},
    {"Detach", S, K::ClickButton, "Detach", {}},
    {"Delete", S, K::ClickButton, "Delete Sel.", {}},
    {"Next Skin", S, K::ClickButton, "Next Skin", {}},
    {"Previous Skin", S, K::ClickButton, "Prev Skin", {}},
    {"Select Vertex Mode", S, K::PressModeButton, "Vertex", {}},
    {"Select Face Mode", S, K::PressModeButton, "Face", {}},
    {"Select Active Area Mode", S, K::PressModeButton, "Active Area", {}},
    {"Cylce Selection Mode", S, K::Cycle, "", SkinModeSteps},
    {"Update Skin Usage Dislay", S, K::ClickButton, "Unused Space:", {}},
    {"Toggle Restrict X", S, K::Toggle, "X", {}},
    {"Toggle Restrict Y", S, K::Toggle, "Y", {}},
};

// Runs a step by the kind of its target and hands back the window's own result, so a cycle reports
// 0 when the chosen option did nothing.
int RunStep(CommandHost& host, const CycleStep& step) {
    switch (step.kind) {
    case T::Item:
        return host.RunItem(step.target);
    case T::Button:
        return host.ClickButton(step.target);
    case T::ModeButton:
        return host.PressModeButton(step.target);
    }
    // Reached only by a kind outside the enumeration, since each case above returns.
    return 0;
}

// Finds the first option that is on and runs the next one that can be chosen. With "Face" down
// (index 1 of 3) and "Bones" disabled, k = 1 gives index 2, which is passed, and k = 2 gives (1 +
// 2) % 3 = 0, so "Vertex" is pressed.
int RunCycle(CommandHost& host, std::span<const CycleStep> steps) {
    const std::size_t n = steps.size();
    // n stands for "none found yet" and also ends the search loop at the first hit; if several
    // options are on, the earliest one counts.
    std::size_t on = n;
    for (std::size_t i = 0; i < n && on == n; ++i)
        if (host.State(steps[i].kind, steps[i].target).on)
            on = i;
    // With no option on there is no place to continue from, so nothing runs. An empty list also
    // ends here, before the modulo below could divide by zero.
    if (on == n)
        return 0;
    // The next option that can be chosen; a dormant one (missing, hidden, disabled) is passed.
    for (std::size_t k = 1; k < n; ++k) {
        // k stays between 1 and n - 1, so the walk wraps around the end but never comes back to
        // the option that is already on.
        const CycleStep& next = steps[(on + k) % n];
        // Asked only for candidates, not for the current option: one that is on but hidden still
        // serves as the starting point.
        const TargetState s = host.State(next.kind, next.target);
        if (s.exists && s.visible && s.enabled)
            return RunStep(host, next);
    }
    // Each of the other options is dormant, so the current one stays and is not run again.
    return 0;
}

// For these two kinds the target names a menu item; for the others it is a button caption or, for
// a cycle, empty, and must not be looked up in a menu.
bool HasMenuItem(CommandKind kind) { return kind == K::RunItem || kind == K::CallOperation; }

} // namespace

// Whatever is not "Skin" goes to the main window, including an uncategorised or unknown category.
// The result is null while that window is absent, so callers must test it.
CommandHost* CommandHosts::For(std::string_view category) const {
    return SameName(category, "Skin") ? skin : main;
}

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep references to its rows.
std::span<const CommandEntry, CommandCount> CommandEntries() {
    return std::span<const CommandEntry, CommandCount>(Entries);
}

// Looks the window up on every call, so a command bound before its window existed works once the
// window is there.
int RunCommand(const CommandEntry& e, const CommandHosts& hosts) {
    CommandHost* host = hosts.For(e.category);
    // An absent window is an ordinary case, for example a skin command while no skin editor is
    // attached, and counts as nothing done.
    if (!host)
        return 0;
    switch (e.kind) {
    case K::RunItem:
        return host->RunItem(e.target);
    case K::CallOperation:
        return host->CallOperation(e.target);
    case K::ClickButton:
        return host->ClickButton(e.target);
    case K::PressModeButton:
        return host->PressModeButton(e.target);
    case K::Toggle:
        return host->Toggle(e.target);
    // A cycle has no target of its own; its options come from the row's steps, and all of them run
    // in this one window.
    case K::Cycle:
        return RunCycle(*host, e.steps);
    }
    return 0;
}

// The handlers hold references to the table row and to `hosts`. The rows are static, but the
// CommandHosts object must outlive the handlers, so a temporary must not be passed. Holding a
// reference is also what lets a window pointer set later take effect; a copy would freeze the
// pointers as they were at registration.
void RegisterCommands(ActionListType& table, const CommandHosts& hosts) {
    for (const CommandEntry& e : Entries)
        table.Register(std::string(e.name), std::string(e.category),
                       [&e, &hosts] { return RunCommand(e, hosts); });
}

// Works only on commands already registered. Pass a null host before a window's menu items are
// destroyed, or the actions keep pointers to them that ClearMenuShortcuts would still follow.
void AttachMenuItems(ActionListType& table, std::string_view category, CommandHost* host) {
    for (const CommandEntry& e : Entries) {
        // The uncategorised commands are the main window's.
        const bool ours =
            SameName(e.category, category) || (e.category.empty() && SameName(category, "Main"));
        // Rows of the other window are left alone, so attaching the skin editor does not disturb
        // the main window's items.
        if (!HasMenuItem(e.kind) || !ours)
            continue;
        // Looks up by the row's own category, not the parameter: "Choose Reference Model" is
        // handled with "Main" but registered without a category. A row not in the table is
        // skipped.
        if (Action* a = table.FindCommand(e.name, e.category))
            a->menuItem = host ? host->MenuItem(e.target) : nullptr;
    }
}

// Covers the items of both windows and only changes what the menus show; the actions keep their
// item pointers, and key bindings are not touched. Actions without an item, such as buttons and
// cycles, are passed.
void ClearMenuShortcuts(ActionListType& table) {
    for (Action& a : table)
        if (a.menuItem)
            a.menuItem->ClearShortcut();
}

} // namespace velmora
