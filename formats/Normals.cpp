#include "formats/Normals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {
// The vertex normal table shared by both Quake model formats; a normal byte in a file is an
// index into it.
constexpr float kTable[QuakeNormalCount][3] = {
    {-0.525731f, 0.000000f, 0.850651f},
    {-0.442863f, 0.238856f, 0.864188f},
    {-0.295242f, 0.000000f, 0.955423f},
    {-0.309017f, 0.500000f, 0.809017f},
    {-0.162460f, 0.262866f, 0.951056f},
    {0.000000f, 0.000000f, 1.000000f},
    {0.000000f, 0.850651f, 0.525731f},
    {-0.147621f, 0.716567f, 0.681718f},
    {0.147621f, 0.716567f, 0.681718f},
    {0.000000f, 0.525731f, 0.850651f},
    {0.309017f, 0.500000f, 0.809017f},
    {0.525731f, 0.000000f, 0.850651f},
    {0.295242f, 0.000000f, 0.955423f},
    {0.442863f, 0.238856f, 0.864188f},
    {0.162460f, 0.262866f, 0.951056f},
    {-0.681718f, 0.147621f, 0.716567f},
    {-0.809017f, 0.309017f, 0.500000f},
    {-0.587785f, 0.425325f, 0.688191f},
    {-0.850651f, 0.525731f, 0.000000f},
    {-0.864188f, 0.442863f, 0.238856f},
    {-0.716567f, 0.681718f, 0.147621f},
    {-0.688191f, 0.587785f, 0.425325f},
    {-0.500000f, 0.809017f, 0.309017f},
    {-0.238856f, 0.864188f, 0.442863f},
    {-0.425325f, 0.688191f, 0.587785f},
    {-0.716567f, 0.681718f, -0.147621f},
    {-0.500000f, 0.809017f, -0.309017f},
    {-0.525731f, 0.850651f, 0.000000f},
    {0.000000f, 0.850651f, -0.525731f},
    {-0.238856f, 0.864188f, -0.442863f},
    {0.000000f, 0.955423f, -0.295242f},
    {-0.262866f, 0.951056f, -0.162460f},
    {0.000000f, 1.000000f, 0.000000f},
    {0.000000f, 0.955423f, 0.295242f},
    {-0.262866f, 0.951056f, 0.162460f},
    {0.238856f, 0.864188f, 0.442863f},
    {0.262866f, 0.951056f, 0.162460f},
    {0.500000f, 0.809017f, 0.309017f},
    {0.238856f, 0.864188f, -0.442863f},
    {0.262866f, 0.951056f, -0.162460f},
    {0.500000f, 0.809017f, -0.309017f},
    {0.850651f, 0.525731f, 0.000000f},
    {0.716567f, 0.681718f, 0.147621f},
    {0.716567f, 0.681718f, -0.147621f},
    {0.525731f, 0.850651f, 0.000000f},
    {0.425325f, 0.688191f, 0.587785f},
    {0.864188f, 0.442863f, 0.238856f},
    {0.688191f, 0.587785f, 0.425325f},
    {0.809017f, 0.309017f, 0.500000f},
    {0.681718f, 0.147621f, 0.716567f},
    {0.587785f, 0.425325f, 0.688191f},
    {0.955423f, 0.295242f, 0.000000f},
    {1.000000f, 0.000000f, 0.000000f},
    {0.951056f, 0.162460f, 0.262866f},
    {0.850651f, -0.525731f, 0.000000f},
    {0.955423f, -0.295242f, 0.000000f},
    {0.864188f, -0.442863f, 0.238856f},
    {0.951056f, -0.162460f, 0.262866f},
    {0.809017f, -0.309017f, 0.500000f},
    {0.681718f, -0.147621f, 0.716567f},
    {0.850651f, 0.000000f, 0.525731f},
    {0.864188f, 0.442863f, -0.238856f},
    {0.809017f, 0.309017f, -0.500000f},
    {0.951056f, 0.162460f, -0.262866f},
    {0.525731f, 0.000000f, -0.850651f},
    {0.681718f, 0.147621f, -0.716567f},
    {0.681718f, -0.147621f, -0.716567f},
    {0.850651f, 0.000000f, -0.525731f},
    {0.809017f, -0.309017f, -0.500000f},
    {0.864188f, -0.442863f, -0.238856f},
    {0.951056f, -0.162460f, -0.262866f},
    {0.147621f, 0.716567f, -0.681718f},
    {0.309017f, 0.500000f, -0.809017f},
    {0.425325f, 0.688191f, -0.587785f},
    {0.442863f, 0.238856f, -0.864188f},
    {0.587785f, 0.425325f, -0.688191f},
    {0.688191f, 0.587785f, -0.425325f},
    {-0.147621f, 0.716567f, -0.681718f},
    {-0.309017f, 0.500000f, -0.809017f},
    {0.000000f, 0.525731f, -0.850651f},
    {-0.525731f, 0.000000f, -0.850651f},
    {-0.442863f, 0.238856f, -0.864188f},
    {-0.295242f, 0.000000f, -0.955423f},
    {-0.162460f, 0.262866f, -0.951056f},
    {0.000000f, 0.000000f, -1.000000f},
    {0.295242f, 0.000000f, -0.955423f},
    {0.162460f, 0.262866f, -0.951056f},
    {-0.442863f, -0.238856f, -0.864188f},
    {-0.309017f, -0.500000f, -0.809017f},
    {-0.162460f, -0.262866f, -0.951056f},
    {0.000000f, -0.850651f, -0.525731f},
    {-0.147621f, -0.716567f, -0.681718f},
    {0.147621f, -0.716567f, -0.681718f},
    {0.000000f, -0.525731f, -0.850651f},
    {0.309017f, -0.500000f, -0.809017f},
    {0.442863f, -0.238856f, -0.864188f},
    {0.162460f, -0.262866f, -0.951056f},
    {0.238856f, -0.864188f, -0.442863f},
    {0.500000f, -0.809017f, -0.309017f},
    {0.425325f, -0.688191f, -0.587785f},
    {0.716567f, -0.681718f, -0.147621f},
    {0.688191f, -0.587785f, -0.425325f},
    {0.587785f, -0.425325f, -0.688191f},
    {0.000000f, -0.955423f, -0.295242f},
    {0.000000f, -1.000000f, 0.000000f},
    {0.262866f, -0.951056f, -0.162460f},
    {0.000000f, -0.850651f, 0.525731f},
    {0.000000f, -0.955423f, 0.295242f},
    {0.238856f, -0.864188f, 0.442863f},
    {0.262866f, -0.951056f, 0.162460f},
    {0.500000f, -0.809017f, 0.309017f},
    {0.716567f, -0.681718f, 0.147621f},
    {0.525731f, -0.850651f, 0.000000f},
    {-0.238856f, -0.864188f, -0.442863f},
    {-0.500000f, -0.809017f, -0.309017f},
    {-0.262866f, -0.951056f, -0.162460f},
    {-0.850651f, -0.525731f, 0.000000f},
    {-0.716567f, -0.681718f, -0.147621f},
    {-0.716567f, -0.681718f, 0.147621f},
    {-0.525731f, -0.850651f, 0.000000f},
    {-0.500000f, -0.809017f, 0.309017f},
    {-0.238856f, -0.864188f, 0.442863f},
    {-0.262866f, -0.951056f, 0.162460f},
    {-0.864188f, -0.442863f, 0.238856f},
    {-0.809017f, -0.309017f, 0.500000f},
    {-0.688191f, -0.587785f, 0.425325f},
    {-0.681718f, -0.147621f, 0.716567f},
    {-0.442863f, -0.238856f, 0.864188f},
    {-0.587785f, -0.425325f, 0.688191f},
    {-0.309017f, -0.500000f, 0.809017f},
    {-0.147621f, -0.716567f, 0.681718f},
    {-0.425325f, -0.688191f, 0.587785f},
    {-0.162460f, -0.262866f, 0.951056f},
    {0.442863f, -0.238856f, 0.864188f},
    {0.162460f, -0.262866f, 0.951056f},
    {0.309017f, -0.500000f, 0.809017f},
    {0.147621f, -0.716567f, 0.681718f},
    {0.000000f, -0.525731f, 0.850651f},
    {0.425325f, -0.688191f, 0.587785f},
    {0.587785f, -0.425325f, 0.688191f},
    {0.688191f, -0.587785f, 0.425325f},
    {-0.955423f, 0.295242f, 0.000000f},
    {-0.951056f, 0.162460f, 0.262866f},
    {-1.000000f, 0.000000f, 0.000000f},
    {-0.850651f, 0.000000f, 0.525731f},
    {-0.955423f, -0.295242f, 0.000000f},
    {-0.951056f, -0.162460f, 0.262866f},
    {-0.864188f, 0.442863f, -0.238856f},
    {-0.951056f, 0.162460f, -0.262866f},
    {-0.809017f, 0.309017f, -0.500000f},
    {-0.864188f, -0.442863f, -0.238856f},
    {-0.951056f, -0.162460f, -0.262866f},
    {-0.809017f, -0.309017f, -0.500000f},
    {-0.681718f, 0.147621f, -0.716567f},
    {-0.681718f, -0.147621f, -0.716567f},
    {-0.850651f, 0.000000f, -0.525731f},
    {-0.688191f, 0.587785f, -0.425325f},
    {-0.587785f, 0.425325f, -0.688191f},
    {-0.425325f, 0.688191f, -0.587785f},
    {-0.425325f, -0.688191f, -0.587785f},
    {-0.587785f, -0.425325f, -0.688191f},
    {-0.688191f, -0.587785f, -0.425325f},
};
} // namespace

Vector3 QuakeNormal(int index) {
    const float* n = kTable[index];
    return {n[0], n[1], n[2]};
}

int OutwardNormalIndexPlain(const Vector3& n) {
    double best = 1.0;
    int bestIndex = 0;
    for (int i = 0; i < QuakeNormalCount; ++i) {
        const double d = double(kTable[i][0]) * n.x + double(kTable[i][1]) * n.y +
                         double(kTable[i][2]) * n.z;
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

namespace {

// The search above runs for every vertex of every frame an export writes. For a unit normal n
// the answer is the entry nearest to -n, so the directions are split into cells (a grid on each
// face of a cube) and each cell keeps only the entries that can be nearest to some direction in
// it: entry e is dropped when even its closest approach to the cell, angle(e, centre) minus the
// cell's radius, is farther than the worst case of some other entry. The dropped entries lose
// by a margin, so the same dot products over the kept ones, in the same order, give the same
// answer as the full search.
class NormalCells {
public:
    static constexpr int Grid = 8;

    NormalCells() {
        for (int axis = 0; axis < 3; ++axis)
            for (int sign = 0; sign < 2; ++sign)
                for (int i = 0; i < Grid; ++i)
                    for (int j = 0; j < Grid; ++j)
                        Build(axis, sign, i, j);
    }

    // Empty when the direction is no unit vector (the caller then searches everything).
    const std::vector<uint8_t>* CandidatesFor(double qx, double qy, double qz) const {
        const double len2 = qx * qx + qy * qy + qz * qz;
        if (!(len2 > 0.98 && len2 < 1.02))
            return nullptr;
        const double q[3] = {qx, qy, qz};
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (std::fabs(q[a]) > std::fabs(q[axis]))
                axis = a;
        const double major = std::fabs(q[axis]);
        const int sign = q[axis] < 0 ? 1 : 0;
        const double u = q[(axis + 1) % 3] / major, v = q[(axis + 2) % 3] / major;
        return &cells_[std::size_t(Index(axis, sign, Slot(u), Slot(v)))];
    }

private:
    static int Slot(double u) {
        const int s = int((u + 1) * 0.5 * Grid);
        return s < 0 ? 0 : (s >= Grid ? Grid - 1 : s);
    }
    static int Index(int axis, int sign, int i, int j) {
        return ((axis * 2 + sign) * Grid + i) * Grid + j;
    }
    static void Direction(int axis, int sign, double u, double v, double out[3]) {
        out[axis] = sign ? -1.0 : 1.0;
        out[(axis + 1) % 3] = u;
        out[(axis + 2) % 3] = v;
        const double len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        for (int k = 0; k < 3; ++k)
            out[k] /= len;
    }
    static double Angle(const double a[3], const float* b) {
        const double len = std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2]);
        double d = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / len;
        d = d > 1 ? 1 : (d < -1 ? -1 : d);
        return std::acos(d);
    }

    void Build(int axis, int sign, int i, int j) {
        const double step = 2.0 / Grid;
        double centre[3];
        Direction(axis, sign, -1 + step * (i + 0.5), -1 + step * (j + 0.5), centre);
        // The cell's directions lie within `radius` of its centre: its farthest points are
        // its corners, since the cell is the image of a square under central projection.
        double radius = 0;
        for (int ci = 0; ci < 2; ++ci)
            for (int cj = 0; cj < 2; ++cj) {
                double corner[3];
                Direction(axis, sign, -1 + step * (i + ci), -1 + step * (j + cj), corner);
                const float c[3] = {float(corner[0]), float(corner[1]), float(corner[2])};
                radius = std::max(radius, Angle(centre, c));
            }
        radius += 1e-3; // float corners, and normals that are unit only to float precision
        double worstOfBest = 10;
        for (int e = 0; e < QuakeNormalCount; ++e)
            worstOfBest = std::min(worstOfBest, Angle(centre, kTable[e]) + radius);
        auto& list = cells_[std::size_t(Index(axis, sign, i, j))];
        for (int e = 0; e < QuakeNormalCount; ++e)
            if (Angle(centre, kTable[e]) - radius <= worstOfBest + 1e-3)
                list.push_back(uint8_t(e));
    }

    std::array<std::vector<uint8_t>, 6 * Grid * Grid> cells_;
};

const NormalCells& Cells() {
    static const NormalCells cells;
    return cells;
}

} // namespace

int OutwardNormalIndex(const Vector3& n) {
    const auto* candidates = Cells().CandidatesFor(-double(n.x), -double(n.y), -double(n.z));
    if (!candidates)
        return OutwardNormalIndexPlain(n);
    double best = 1.0;
    int bestIndex = 0;
    for (uint8_t i : *candidates) {
        const double d = double(kTable[i][0]) * n.x + double(kTable[i][1]) * n.y +
                         double(kTable[i][2]) * n.z;
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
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

} // namespace velmora
