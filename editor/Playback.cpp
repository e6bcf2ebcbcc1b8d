/*
 * Turns elapsed clock time into a frame and a fraction between frames, and fills the working
 * vertices with that position. StartPlayback stores the edited positions first, because each shown
 * position then overwrites the working vertices. PlaybackTick carries the leftover fraction in
 * PlaybackState from one call to the next, and StopPlayback resets it and returns to the
 * remembered frame. The range is clamped again on each tick, since the frame count or the limits
 * may have changed during playback. The bounding box report only reads the model.
 */
#include "editor/Playback.h"

#include <algorithm>
#include <cmath>

#include "editor/Application.h"
#include "model/NumberText.h"

namespace velmora {

namespace {

// Non-negative remainder, so a frame below "From" never wraps to a negative index.
int WrapInto(int64_t value, int from, int length) {
    // C++ gives a remainder the sign of the dividend. With from 3 and length 4, value 7 gives 0
    // and so frame 3, while value 2 gives -1, which becomes 3 and so frame 6. The length must be
    // at least 1; ClampPlayRange ensures that by keeping To at or above From.
    int64_t r = (value - from) % length;
    if (r < 0)
        r += length;
    return int(r) + from;
}

void ShowPosition(TCompleteModel& m, int current, double fraction, int next, bool blend) {
    if (m.num_frames <= 0)
        return;
    const int last = m.num_frames - 1;
    // Clamped per model, because the reference model is given the main model's frame numbers and
    // may hold fewer frames.
    current = std::clamp(current, 0, last);
    next = std::clamp(next, 0, last);
    if (blend)
        m.Interpolate(current + fraction, next);
    else
        m.Interpolate(current, -1);
}

} // namespace

void ClampPlayRange(PlaybackState& s, int frameCount) {
    const int last = std::max(frameCount - 1, 0);
    s.from = std::clamp(s.from, 0, last);
    s.to = std::clamp(s.to, 0, last);
    if (s.to < s.from)
        s.to = s.from;
}

void StartPlayback(Application& app) {
    if (app.editor.playing)
        return;
    TCompleteModel& m = app.Model();
    PlaybackState& s = app.playback;
    // Must come before the current frame moves to From, or the edits would be stored under the
    // wrong frame.
    m.StoreWorkingVerts(app.document.currentFrame);
    ClampPlayRange(s, m.num_frames);
    app.document.currentFrame = s.from;
    s.rememberedFrame = s.from;
    s.fraction = PlaybackState::FirstTick;
    app.editor.playing = true;
    app.UpdateNormals();
}

void StopPlayback(Application& app) {
    if (!app.editor.playing)
        return;
    app.editor.playing = false;
    PlaybackState& s = app.playback;
    s.fraction = PlaybackState::FirstTick;
    // The frame count may have shrunk since the start, so the remembered frame is clamped before
    // it is shown.
    app.document.currentFrame =
        std::clamp(s.rememberedFrame, 0, std::max(app.Model().num_frames - 1, 0));
    app.ShowCurrentFrame();
    app.UpdateNormals();
    app.notifier.Post(Notification::RefreshFrameLabels);
    app.notifier.Post(Notification::RepaintViews);
}

void PlaybackTick(Application& app, int64_t now) {
    if (!app.editor.playing)
        return;
    TCompleteModel& m = app.Model();
    if (m.num_frames <= 0)
        return;
    PlaybackState& s = app.playback;
    ClampPlayRange(s, m.num_frames);
    const int length = s.to - s.from + 1;
    // FirstTick marks that no earlier time is known. Both times become now, so the first tick adds
    // nothing. The exact comparison works because the constant is only assigned, never computed.
    if (s.fraction == PlaybackState::FirstTick) {
        s.lastTick = s.previousTick = now;
        s.fraction = 0;
    } else {
        s.previousTick = s.lastTick;
        s.lastTick = now;
    }
    s.fraction += double(std::max(s.fps, 1)) * double(s.lastTick - s.previousTick) * 0.001;
    int64_t current = app.document.currentFrame;
    // At 10 fps a 2350 ms gap adds 23.5: the fraction keeps 0.5, and in a range of 10 frames the
    // whole 23 becomes 3 steps. A fraction of exactly 1.0 stays, which with blending is already
    // the next frame.
    if (s.fraction > 1.0) {
        const double whole = std::trunc(s.fraction);
        s.fraction -= whole;
        // A long pause only needs the remainder of whole passes through the range.
        current += int64_t(std::fmod(whole, double(length)));
    }
    const int frame = WrapInto(current, s.from, length);
    app.document.currentFrame = frame;
    const int next = WrapInto(int64_t(frame) + 1, s.from, length);
    ShowPosition(m, frame, s.fraction, next, s.blend);
    if (TCompleteModel* ref = app.document.referenceModel)
        ShowPosition(*ref, frame, s.fraction, next, s.blend);
    app.UpdateNormals();
}

bool SetPlayRangeFromSequence(Application& app, const std::string& name) {
    const TCompleteModel& m = app.Model();
    const int first = m.FirstFrameOf(name), last = m.LastFrameOf(name);
    // An unknown name leaves the play range as it was.
    if (first < 0 || last < first)
        return false;
    app.playback.from = first;
    app.playback.to = last;
    ClampPlayRange(app.playback, m.num_frames);
    return true;
}

std::vector<std::string> BoundingBoxLines(const TCompleteModel& m, int from, int to) {
    if (m.workVerts.empty())
        return {};
    struct Box {
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        void Add(const ModelVertex& v) {
            const double p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
        }
        std::string Text() const {
            // A box that received no vertex still has its inverted infinite limits, so it is
            // printed as zeros.
            if (lo[0] > hi[0])
                return "\t(0, 0, 0), (0, 0, 0)";
            const auto g = [](double v) { return FormatGeneral(v, 4); };
            return "\t(" + g(lo[0]) + ", " + g(lo[1]) + ", " + g(lo[2]) + "), (" + g(hi[0]) + ", " +
                   g(hi[1]) + ", " + g(hi[2]) + ")";
        }
    };
    Box current, range;
    for (const ModelVertex& v : m.workVerts)
        current.Add(v);
    if (m.num_frames > 0) {
        from = std::clamp(from, 0, m.num_frames - 1);
        to = std::clamp(to, 0, m.num_frames - 1);
    }
    for (int f = from; f <= to && f < m.num_frames; ++f)
        for (const ModelVertex& v : m.frameVerts[std::size_t(f)])
            range.Add(v);
    return {"",
            "BBox for Current Frame (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ):",
            current.Text(),
            "",
            "BBox for Current Play Range " + std::to_string(from) + " - " + std::to_string(to) +
                " (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ:",
            range.Text()};
}

} // namespace velmora
