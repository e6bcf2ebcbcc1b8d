#include "formats/Normals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/NormalTable.h"
#include "platform/WorkerPool.h"

namespace velmora {

Vector3 QuakeNormal(int index) {
    const float* n = QuakeNormalTable[index];
    return {n[0], n[1], n[2]};
}

namespace {

// The search runs for every vertex of every frame an export writes. For a unit normal n the
// answer is the entry nearest to -n, so the directions are split into cells (a grid on each
// face of a cube) and each cell keeps only the entries that can be nearest to some direction in
// it: entry e is dropped when even its closest approach to the cell, angle(e, centre) minus the
// cell's radius, is farther than the worst case of the best entry. The dropped entries lose by
// a margin, so the same dot products over the kept ones, in the same order, give the same
// answer as the search over all 162. The table is worked out once, by the build
// (formats/generate/MakeNormalCells.cpp): at most four candidates per cell.
#include "NormalCells.inc"

constexpr int Grid = NormalCellGrid;

int Slot(double u) {
    const int s = int((u + 1) * (0.5 * Grid));
    return s < 0 ? 0 : (s >= Grid ? Grid - 1 : s);
}

// The running minimum starts at 1.0 with index 0 and is replaced only by a strictly smaller
// dot product: ties keep the lower index.
int SmallestDot(const Vector3& n, const unsigned char* first, const unsigned char* last) {
    double best = 1.0;
    int bestIndex = 0;
    for (; first != last; ++first) {
        const float* e = QuakeNormalTable[*first];
        const double d = double(e[0]) * n.x + double(e[1]) * n.y + double(e[2]) * n.z;
        const bool smaller = d < best;
        best = smaller ? d : best;
        bestIndex = smaller ? *first : bestIndex;
    }
    return bestIndex;
}

// Every entry in order, for directions no cell can be trusted with.
constexpr auto AllEntries = [] {
    std::array<unsigned char, QuakeNormalCount> all{};
    for (int i = 0; i < QuakeNormalCount; ++i)
        all[std::size_t(i)] = static_cast<unsigned char>(i);
    return all;
}();

} // namespace

int OutwardNormalIndex(const Vector3& n) {
    const double q[3] = {-double(n.x), -double(n.y), -double(n.z)};
    const double len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
    // Only a unit direction is sure to lie in its cell's cap; anything else (zero, NaN, a sum
    // that was not normalised) takes the full search.
    if (!(len2 > 0.98 && len2 < 1.02))
        return SmallestDot(n, AllEntries.data(), AllEntries.data() + AllEntries.size());
    const double ax = std::fabs(q[0]), ay = std::fabs(q[1]), az = std::fabs(q[2]);
    int axis = 0;
    double major = ax;
    if (ay > major) {
        axis = 1;
        major = ay;
    }
    if (az > major) {
        axis = 2;
        major = az;
    }
    const int sign = q[axis] < 0 ? 1 : 0;
    const double inv = 1.0 / major;
    const double u = q[(axis + 1) % 3] * inv, v = q[(axis + 2) % 3] * inv;
    const unsigned char* cell = NormalCells[((axis * 2 + sign) * Grid + Slot(u)) * Grid + Slot(v)];
    return SmallestDot(n, cell, cell + NormalCellWidth);
}

void FrameNormalIndices(const TCompleteModel& model, const std::vector<ModelVertex>& positions,
                        std::vector<uint8_t>& indices) {
    const std::size_t count = positions.size();
    std::vector<Vector3> sums(count);
    for (const ModelTriangle& t : model.tris) {
        const auto i0 = std::size_t(t.vert[0]), i1 = std::size_t(t.vert[1]),
                   i2 = std::size_t(t.vert[2]);
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        const Vector3 a = positions[i0].Pos(), b = positions[i1].Pos(), c = positions[i2].Pos();
        Vector3 n = Cross(b - a, c - b);
        Normalize(n);
        // A triangle counts once per vertex, even when a degenerate one repeats a corner.
        sums[i0] = sums[i0] + n;
        if (i1 != i0)
            sums[i1] = sums[i1] + n;
        if (i2 != i0 && i2 != i1)
            sums[i2] = sums[i2] + n;
    }
    indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Normalize(sums[i]);
        indices[i] = uint8_t(OutwardNormalIndex(sums[i]));
    }
}

namespace {

// The frames of one ModelNormalIndices call, handed out a few per task (frames are
// independent; a handful per task keeps the hand-out cheap).
class NormalJob {
public:
    NormalJob(const TCompleteModel& model, const std::vector<uint8_t>* skip) : model_(model) {
        const int frames =
            std::max(0, std::min(model.num_frames, static_cast<int>(model.frameVerts.size())));
        out.resize(static_cast<std::size_t>(frames));
        for (int f = 0; f < frames; ++f)
            if (!skip || std::size_t(f) >= skip->size() || !(*skip)[std::size_t(f)])
                wanted_.push_back(f);
    }
    int Tasks() const {
        return static_cast<int>((wanted_.size() + FramesPerTask - 1) / FramesPerTask);
    }
    void Task(int task) {
        const std::size_t first = std::size_t(task) * FramesPerTask;
        const std::size_t last = std::min(wanted_.size(), first + FramesPerTask);
        for (std::size_t i = first; i < last; ++i) {
            const auto f = std::size_t(wanted_[i]);
            FrameNormalIndices(model_, model_.frameVerts[f], out[f]);
        }
    }

    std::vector<std::vector<uint8_t>> out;

private:
    static constexpr std::size_t FramesPerTask = 4;
    const TCompleteModel& model_;
    std::vector<int> wanted_;
};

} // namespace

std::vector<std::vector<uint8_t>> ModelNormalIndices(const TCompleteModel& model, WorkerPool& pool,
                                                     const std::vector<uint8_t>* skip) {
    NormalJob job(model, skip);
    pool.Run(job.Tasks(), [&](int task) { job.Task(task); });
    return std::move(job.out);
}

std::vector<std::vector<uint8_t>> ModelNormalIndices(const TCompleteModel& model,
                                                     const std::vector<uint8_t>* skip) {
    NormalJob job(model, skip);
    // The program's pool is started only for work it can share out: a save whose normal
    // indices all still hold, or that has a single task of them, runs no threads.
    if (job.Tasks() > 1)
        SharedWorkerPool().Run(job.Tasks(), [&](int task) { job.Task(task); });
    else if (job.Tasks() == 1)
        job.Task(0);
    return std::move(job.out);
}

} // namespace velmora
