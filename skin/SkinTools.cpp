/*
 * Edits the skin mapping of a model: its skin vertices and the corner indices in `st` that tie
 * triangles to them. AffectedSkinVerts turns the selection into one mark per vertex, and the move,
 * scale, rotate and mirror functions change the marked vertices, refusing a step that would carry
 * one further off the skin. Weld, detach and delete read the selection flags directly and rewire
 * corners, so marks taken earlier no longer fit the vertex list after them. SkinCoverage measures
 * the used area by drawing the triangles into a scratch surface.
 */
#include "skin/SkinTools.h"

#include <algorithm>
#include <cmath>

#include "render/Raster.h"
#include "render/Surface.h"

namespace velmora {

namespace {

bool CornersValid(const TCompleteModel& m, const ModelTriangle& t) {
    for (int16_t s : t.st)
        if (s < 0 || std::size_t(s) >= m.skinVerts.size())
            return false;
    return true;
}

template <class F> void ForEachAffected(TCompleteModel& m, const std::vector<uint8_t>& marks, F f) {
    const std::size_t n = std::min(marks.size(), m.skinVerts.size());
    for (std::size_t i = 0; i < n; ++i)
        if (marks[i])
            f(m.skinVerts[i]);
}

// Every affected vertex gets its candidate, or none does.
template <class F> bool StepAll(TCompleteModel& m, const std::vector<uint8_t>& marks, F candidate) {
    // The first pass tries the candidate on copies, the second runs it again on the real vertices.
    // The candidate must therefore depend on its arguments alone and keep no state between calls.
    bool ok = true, any = false;
    ForEachAffected(m, marks, [&](SkinVertex& v) {
        float s = v.s, t = v.t;
        candidate(s, t);
        any = true;
        ok = ok && SkinStepAllowed(v.s, s, m.skinwidth) && SkinStepAllowed(v.t, t, m.skinheight);
    });
    if (!ok || !any)
        return false;
    ForEachAffected(m, marks, [&](SkinVertex& v) { candidate(v.s, v.t); });
    return true;
}

// Distance by which x lies outside 0 to extent; both ends count as inside.
float Outside(float x, int32_t extent) {
    if (x < 0)
        return -x;
    if (x > float(extent))
        return x - float(extent);
    return 0;
}

} // namespace

// In the triangle modes a corner shared by several selected triangles is still marked once, so a
// step moves it once.
std::vector<uint8_t> AffectedSkinVerts(const TCompleteModel& m, SelectMode mode) {
    std::vector<uint8_t> marks(m.skinVerts.size(), 0);
    if (mode == SelectMode::Vertices) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            marks[i] = m.skinVerts[i].selected ? 1 : 0;
    } else {
        for (const ModelTriangle& t : m.tris)
            if (t.skinSelected)
                for (int16_t s : t.st)
                    if (s >= 0 && std::size_t(s) < marks.size())
                        marks[std::size_t(s)] = 1;
    }
    return marks;
}

bool AnySkinSelected(const TCompleteModel& m, SelectMode mode) {
    if (mode == SelectMode::Vertices)
        return std::any_of(m.skinVerts.begin(), m.skinVerts.end(),
                           [](const SkinVertex& v) { return v.selected != 0; });
    return std::any_of(m.tris.begin(), m.tris.end(),
                       [](const ModelTriangle& t) { return t.skinSelected != 0; });
}

// A vertex already outside may stay as far out or come back, but not go further. With extent 256,
// 260 to 258 is allowed (4 out, then 2), while 260 to 262 and 250 to 257 are refused.
bool SkinStepAllowed(float from, float to, int32_t extent) {
    return Outside(to, extent) <= Outside(from, extent);
}

bool SkinMoveStep(TCompleteModel& m, const std::vector<uint8_t>& affected, double ds, double dt) {
    return StepAll(m, affected, [&](float& s, float& t) {
        s = float(double(s) + ds);
        t = float(double(t) + dt);
    });
}

bool SkinScaleStep(TCompleteModel& m, const std::vector<uint8_t>& affected, double fs, double ft,
                   float as, float at) {
    // A factor of zero or less would fold the selection onto or through the pivot.
    if (fs <= 0 || ft <= 0)
        return false;
    return StepAll(m, affected, [&](float& s, float& t) {
        // Scales the distance to the pivot: with pivot 100 and factor 2, 110 becomes 120.
        s = float((double(s) - as) * fs + as);
        t = float((double(t) - at) * ft + at);
    });
}

bool SkinRotateStep(TCompleteModel& m, const std::vector<uint8_t>& affected, float angle, float as,
                    float at) {
    const double c = std::cos(double(angle)), sn = std::sin(double(angle));
    return StepAll(m, affected, [&](float& s, float& t) {
        // Both offsets are taken before s is overwritten, since the new t needs the old s. At a
        // quarter turn a point 10 to the right of the pivot, offset (10, 0), goes to (0, -10).
        const double ds = double(s) - as, dt = double(t) - at;
        s = float(c * ds + sn * dt + as);
        t = float(c * dt - sn * ds + at);
    });
}

bool MirrorSkinVerts(TCompleteModel& m, const std::vector<uint8_t>& affected, bool axisS,
                     bool axisT) {
    float sumS = 0, sumT = 0;
    int n = 0;
    ForEachAffected(m, affected, [&](SkinVertex& v) {
        sumS += v.s;
        sumT += v.t;
        ++n;
    });
    if (n == 0)
        return false;
    // Twice the mean, so that ms - s reflects s about the mean. Vertices at 10, 20 and 60 have
    // mean 30 and ms 60, and land at 50, 40 and 0.
    const float ms = 2 * (sumS / float(n)), mt = 2 * (sumT / float(n));
    bool moved = false;
    // Each axis is checked and applied as a whole but apart from the other, so s may flip while t
    // is refused.
    auto mirrorAxis = [&](bool onS) {
        bool ok = true;
        ForEachAffected(m, affected, [&](SkinVertex& v) {
            ok = ok && (onS ? SkinStepAllowed(v.s, ms - v.s, m.skinwidth)
                            : SkinStepAllowed(v.t, mt - v.t, m.skinheight));
        });
        if (!ok)
            return;
        ForEachAffected(m, affected, [&](SkinVertex& v) {
            float& x = onS ? v.s : v.t;
            const float mirrored = (onS ? ms : mt) - x;
            // Vertices lying on the mirror line do not count, so the result is false when no
            // coordinate changed.
            moved = moved || mirrored != x;
            x = mirrored;
        });
    };
    if (axisS)
        mirrorAxis(true);
    if (axisT)
        mirrorAxis(false);
    return moved;
}

void WeldSkinVerts(TCompleteModel& m) {
    int target = -1;
    for (std::size_t i = 0; i < m.skinVerts.size(); ++i)
        if (m.skinVerts[i].selected) {
            target = int(i);
            break;
        }
    // Corners on any selected vertex go to the lowest selected index, whose position is kept: with
    // 3, 5 and 8 selected, corners at 5 and 8 become 3.
    if (target >= 0)
        for (ModelTriangle& t : m.tris)
            for (int16_t& s : t.st)
                if (s >= 0 && std::size_t(s) < m.skinVerts.size() &&
                    m.skinVerts[std::size_t(s)].selected)
                    s = int16_t(target);
    m.RemoveUnusedSkinVerts();
}

// Gives the selected triangles their own copy of each vertex they share with unselected ones.
// Returns the number of copies; at 0 the model is unchanged.
int DetachSkinTris(TCompleteModel& m) {
    const std::size_t n = m.skinVerts.size();
    std::vector<uint8_t> usedOutside(n, 0);
    for (const ModelTriangle& t : m.tris)
        if (!t.skinSelected)
            for (int16_t s : t.st)
                if (s >= 0 && std::size_t(s) < n)
                    usedOutside[std::size_t(s)] = 1;
    // One copy per vertex, so selected triangles that met at a corner still meet at its copy.
    std::vector<int32_t> copyOf(n, -1);
    std::vector<SkinVertex> copies;
    for (const ModelTriangle& t : m.tris) {
        if (!t.skinSelected)
            continue;
        for (int16_t s : t.st) {
            if (s < 0 || std::size_t(s) >= n || !usedOutside[std::size_t(s)] ||
                copyOf[std::size_t(s)] >= 0)
                continue;
            if (n + copies.size() >= std::size_t(MaxSkinVertices))
                continue; // 16-bit indices: past the limit the corner stays shared
            copyOf[std::size_t(s)] = int32_t(n + copies.size());
            SkinVertex c = m.skinVerts[std::size_t(s)];
            c.selected = 0;
            copies.push_back(c);
        }
    }
    if (copies.empty())
        return 0;
    // Appended in the order the indices were handed out: with n = 10 the first copy is 10, the
    // second 11.
    m.skinVerts.insert(m.skinVerts.end(), copies.begin(), copies.end());
    for (ModelTriangle& t : m.tris)
        if (t.skinSelected)
            for (int16_t& s : t.st)
                if (s >= 0 && std::size_t(s) < n && copyOf[std::size_t(s)] >= 0)
                    s = int16_t(copyOf[std::size_t(s)]);
    m.num_st = int32_t(m.skinVerts.size());
    return int(copies.size());
}

void DeleteSkinVerts(TCompleteModel& m) {
    const std::size_t n = m.skinVerts.size();
    // Old index to new, -1 for deleted ones: of four vertices with the second selected, the map is
    // 0, -1, 1, 2.
    std::vector<int16_t> newIndex(n, -1);
    std::vector<SkinVertex> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (!m.skinVerts[i].selected) {
            newIndex[i] = int16_t(kept.size());
            kept.push_back(m.skinVerts[i]);
        }
    // Keeps the list non-empty, so index 0, used below for triangles that lost a corner, is valid.
    if (kept.empty())
        kept.push_back(SkinVertex{});
    // A triangle that lost a corner is not removed; all its corners go to vertex 0, giving it no
    // area on the skin. The test covers all three corners before any is rewritten, as they are
    // changed in place.
    for (ModelTriangle& t : m.tris) {
        bool hit = false;
        for (int16_t s : t.st)
            hit = hit || s < 0 || std::size_t(s) >= n || newIndex[std::size_t(s)] < 0;
        for (int16_t& s : t.st)
            s = hit ? int16_t(0) : newIndex[std::size_t(s)];
    }
    m.skinVerts = std::move(kept);
    m.num_st = int32_t(m.skinVerts.size());
}

// Fraction of the skin's pixels covered by triangles. Overlapping triangles write the same value
// 1, so a pixel counts once.
double SkinCoverage(const TCompleteModel& m) {
    if (m.tris.empty() || m.skinwidth <= 0 || m.skinheight <= 0)
        return 0;
    TDIBitmap8 scratch;
    scratch.SetSize(m.skinwidth, m.skinheight);
    scratch.Clear(0);
    for (const ModelTriangle& t : m.tris) {
        if (!CornersValid(m, t))
            continue;
        ScreenPoint p[3];
        for (int k = 0; k < 3; ++k) {
            const SkinVertex& v = m.skinVerts[std::size_t(t.st[k])];
            p[k] = {int32_t(v.s), int32_t(v.t)};
        }
        FillPolygon(scratch, p, 3, 1);
    }
    int64_t count = 0;
    for (int y = 0; y < m.skinheight; ++y) {
        const uint8_t* row = scratch.PixelAddress(0, y);
        // Counts skinwidth bytes from each row's start, leaving out any padding between rows.
        count += std::count(row, row + m.skinwidth, uint8_t(1));
    }
    return double(count) / (double(m.skinwidth) * double(m.skinheight));
}

} // namespace velmora
