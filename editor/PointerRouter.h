#pragma once
// Routes pointer events over the main window's panes into the tool state machine. The window
// hands in toolkit-free events in client coordinates and carries out what the result asks:
// re-size the panes, show this cursor, place the pointer, show these read-outs. Repaints and
// selection changes go out as notifications, like those of every other command.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/EditorState.h"

namespace velmora {

class Application;

// Buttons, as the pressed/released button of an event and as the set held during it.
enum PointerButton : uint8_t { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };
// Keyboard modifiers held during an event.
enum KeyModifier : uint8_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

struct PointerEvent {
    int x = 0, y = 0;      // window client coordinates
    uint8_t button = 0;    // the button pressed or released (press/release only)
    uint8_t buttons = 0;   // buttons held (after a press, before a release)
    uint8_t modifiers = 0; // KeyModifier bits
    // Where the pointer is on the screen, for wrapping at the screen edges during drags.
    // A zero screen size disables wrapping.
    int screenX = 0, screenY = 0;
    int screenWidth = 0, screenHeight = 0;
    int wheelDelta = 0; // wheel only: notches, positive away from the user
};

struct PointerWarp {
    int screenX = 0, screenY = 0; // new pointer position in screen pixels
    int absX = 0, absY = 0;       // the same in 0..65535 absolute units
};

enum class ReadoutColour { Normal, Drag };

struct RouterResult {
    bool relayout = false;       // split ratios changed: re-size the pane surfaces
    bool repaintPainter = false; // the skin painter shows the camera pane: redraw it
    std::string cursor;          // "ARROWNORM", "ARROWMOVE", ...; empty = unchanged
    std::optional<PointerWarp> warp;
    bool readoutsChanged = false;
    std::array<std::string, 3> readouts; // X, Y, Z label texts
    ReadoutColour readoutColour = ReadoutColour::Normal;
};

class PointerRouter {
public:
    explicit PointerRouter(Application& app) : app_(app) {}

    RouterResult Press(const PointerEvent& e);
    RouterResult Move(const PointerEvent& e);
    RouterResult Release(const PointerEvent& e);
    RouterResult Wheel(const PointerEvent& e);

    // Cursor name for the current tool and modifiers; also run after every key press.
    std::string ChooseCursor(uint8_t modifiers) const;

    // The read-out texts as last shown (the window draws them; F9 reads them).
    const std::array<std::string, 3>& Readouts() const { return readouts_; }
    ReadoutColour CurrentReadoutColour() const { return readoutColour_; }

    // True from a press until the release of the button that started it.
    bool Dragging() const { return startButton_ != 0; }

private:
    // Every pane: marks them all and posts RepaintViews.
    void RepaintAll();
    void PanStep(const PointerEvent& e, int dx, int dy, RouterResult& r);
    void WrapPointer(PointerEvent& e, RouterResult& r);
    void RefreshReadouts(const PointerEvent& e, RouterResult& r);
    void SetAnchor(int x, int y, ToolState before);
    Vector3 PointerToModel(ViewPane pane, int x, int y, const Vector3& keep) const;

    Application& app_;
    uint8_t startButton_ = 0; // the button whose press started the current drag
    std::array<std::string, 3> readouts_{"0", "0", "0"};
    ReadoutColour readoutColour_ = ReadoutColour::Normal;
};

} // namespace velmora
