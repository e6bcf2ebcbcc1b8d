#pragma once
// Playback in the main window: frames advance by wall-clock time at a rate between two frames,
// blending neighbours when "I" is down. The window owns the 10 ms timer and the clock; these
// functions hold the arithmetic, so a scripted clock can drive them in tests.

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class Application;
class TCompleteModel;

struct PlaybackState {
    static constexpr float FirstTick = -8192.0f;
    double fraction = FirstTick; // fractional frame position since the current frame
    int64_t lastTick = 0, previousTick = 0;
    int32_t rememberedFrame = 0;
    int32_t fps = 10;
    bool blend = true;        // "I"
    int32_t from = 0, to = 0; // the play range
    bool playCameraXY = false, playCameraZY = false, playCameraXZ = false;
};

// "Animate" pressed: stores the working positions, jumps to "From" and remembers it.
void StartPlayback(Application& app);
// Playback ends (the "Animate" click, or any command that edits or stores the document): the
// remembered frame is shown again, so no blend is ever stored into a frame. Does nothing while
// not playing.
void StopPlayback(Application& app);

// One timer tick at `nowMs` (a monotonic clock). Advances the frame by the time passed (a long
// pause is reduced modulo the range) and fills the working vertices. Allocates nothing.
void PlaybackTick(Application& app, int64_t nowMs);

// The play range clamped into the document's frames, From <= To.
void ClampPlayRange(PlaybackState& state, int frameCount);
// The animation-name list entry: "From" and "To" from the sequence's first and last frame.
bool SetPlayRangeFromSequence(Application& app, const std::string& name);

// "&Output Bounding Box": the lines for the memo window; empty without working vertices.
std::vector<std::string> BoundingBoxLines(const TCompleteModel& model, int from, int to);

} // namespace velmora
