#pragma once
// The Edit menu's frame commands and the vertex clipboard over the application. The dialogs are
// the window's; these take what the user chose. Every command that leaves a frame stores the
// working positions first; every change of frames records a whole-model step, marks the
// document modified and rebuilds the animation list.

#include <optional>
#include <string>

#include "editor/FrameOps.h"

namespace velmora {

class Application;

// Next (+1) or previous (-1) frame, wrapping at the ends; `toEnd` goes to the last (or first).
int StepFrame(Application& app, int direction, bool toEnd = false);
// The time scroll bar: frame f, the reference model with it.
int JumpToFrame(Application& app, int frame);
// "&Goto Frame...": frame f; the reference model keeps its frame.
int GotoFrame(Application& app, int frame);

// "C&hange Frame Name...": printable ASCII, at most 15 characters.
int RenameFrame(Application& app, const std::string& name);

enum class AddFramePlace { BeforeFirst, AfterFinal, AfterFrame };
// The index the new frame gets.
int NewFrameIndex(const Application& app, AddFramePlace place, int afterFrame);
int AddNewFrame(Application& app, AddFramePlace place, int afterFrame, const std::string& name);

// "Delete Current &Frame...": its message or question, then the deletion.
int DeleteCurrentFrameClick(Application& app);
// "Delete Frames...": invalid ranges are ignored; every frame refused with its message.
int DeleteFramesClick(Application& app, int from, int to);
// "&Move Frames...": frames first ... last before (or after) frame `target`.
int MoveFramesClick(Application& app, int first, int last, int target, bool after);

int CopySelectedClick(Application& app);
bool ClipboardFilled(const Application& app);
// "&Paste" after "How to Paste?": blend 0 ... 100.
int PasteClick(Application& app, PasteKind kind, int blend);
// "Paste to Rang&e".
int PasteToRangeClick(Application& app, int from, int to, int blend);

} // namespace velmora
