#include "render/ParallelPanes.h"

#include "platform/WorkerPool.h"

namespace velmora {

void RenderOrthoPanes(const std::vector<OrthoPaneTarget>& targets, const TCompleteModel& model,
                      const ViewState& view, const OrthoOptions& options,
                      const ColourScheme& scheme, const ToolOverlay& overlay, WorkerPool& pool) {
    pool.Run(static_cast<int>(targets.size()), [&](int i) {
        const OrthoPaneTarget& t = targets[std::size_t(i)];
        if (t.surface) RenderOrthoPane(*t.surface, t.pane, model, view, options, scheme, overlay);
    });
}

} // namespace velmora
