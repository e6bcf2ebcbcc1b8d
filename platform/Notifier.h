#pragma once
// The notifications through which the document, the main window and the tool windows tell each
// other about changes. Delivered synchronously on the UI thread, in the order posted.

#include <array>
#include <functional>
#include <vector>

namespace velmora {

enum class Notification {
    RepaintViews, // every pane of the main window
    RepaintPanes, // only the panes marked in the view state's redraw record
    RefreshTitle,
    RefreshFrameLabels,
    StopPlayback,
    SelectionChanged,
    FrameCountChanged,
    CommitWorkingFrame,
    ReloadSkin,
    PainterTablesReady,
    FitAll,            // fit every pane to the model after a load
    AnimationsChanged, // the sequence list was rebuilt
    RecentFilesChanged,
    ModelPropertiesChanged,
    SkinSizeChanged,     // the camera view's texture surface must follow skinwidth x skinheight
    DocumentReplaced,    // New or a load replaced the document: clear the undo lists
    ResetAnimationRange, // the animation range becomes the document's whole frame range
    Count
};

class Notifier {
public:
    using Handler = std::function<void()>;

    void Connect(Notification n, Handler handler) {
        handlers_[std::size_t(n)].push_back(std::move(handler));
    }
    void Post(Notification n) {
        if (recording_)
            log_.push_back(n);
        // Copy: a handler may connect further handlers.
        auto list = handlers_[std::size_t(n)];
        for (auto& h : list)
            h();
    }
    // For tests: remember every notification posted.
    void StartRecording() {
        recording_ = true;
        log_.clear();
    }
    const std::vector<Notification>& Log() const { return log_; }

private:
    std::array<std::vector<Handler>, std::size_t(Notification::Count)> handlers_;
    std::vector<Notification> log_;
    bool recording_ = false;
};

} // namespace velmora
