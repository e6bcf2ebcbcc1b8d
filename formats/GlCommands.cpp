/*
 * Covers the triangles greedily with strips and fans. The constructor sorts the directed edges of
 * the triangles; Run takes each triangle not yet emitted, has Measure try a fan and a strip from
 * its three corners, and appends the longest. Measure finds each continuation through FindNext and
 * leaves its lists in shared arrays that the next measurement overwrites, so Run copies the best
 * so far. The marks in triUsed keep emitted triangles out of later runs.
 */
#include "formats/GlCommands.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {
// Packs four 16-bit fields with the first vertex highest. Narrowing to uint16_t first keeps the
// sign of a negative index out of the neighbouring fields: -1 becomes 65535.
uint64_t EdgeKey(int v0, int s0, int v1, int s1) {
    return (uint64_t(uint16_t(v0)) << 48) | (uint64_t(uint16_t(s0)) << 32) |
           (uint64_t(uint16_t(v1)) << 16) | uint64_t(uint16_t(s1));
}
} // namespace

// Equal keys fall back to triangle and then corner, which makes the order total; std::sort is not
// stable and would otherwise leave their order open.
bool GlCommandBuilder::EdgeLess(const EdgeEntry& a, const EdgeEntry& b) {
    if (a.key != b.key)
        return a.key < b.key;
    if (a.tri != b.tri)
        return a.tri < b.tri;
    return a.corner < b.corner;
}

GlCommandBuilder::GlCommandBuilder(const TCompleteModel& model,
                                   const std::vector<SkinVertex>* skinVerts)
    : model_(model), skinVerts_(skinVerts ? *skinVerts : model.skinVerts) {
    triUsed.assign(model.tris.size(), 0);
    // Every triangle is emitted once, in a strip or fan of its own at worst: one count word and
    // three records of three words per triangle, plus the closing 0.
    glCommands.reserve(model.tris.size() * 10 + 1);
    edges_.reserve(model.tris.size() * 3);
    for (std::size_t j = 0; j < model.tris.size(); ++j) {
        const ModelTriangle& t = model.tris[j];
        for (int k = 0; k < 3; ++k) {
            const int k1 = (k + 1) % 3;
            edges_.push_back(
                {EdgeKey(t.vert[k], t.st[k], t.vert[k1], t.st[k1]), int32_t(j), int32_t(k)});
        }
    }
    // Through a lambda, so that the comparison is inlined into the sort.
    std::sort(edges_.begin(), edges_.end(),
              [](const EdgeEntry& x, const EdgeEntry& y) { return EdgeLess(x, y); });
}

bool GlCommandBuilder::FindNext(int after, int m1, int s1, int m2, int s2, int& tri,
                                int& corner) const {
    const int count = int(model_.tris.size());
    if (quadratic_) {
        for (int j = after + 1; j < count; ++j) {
            const ModelTriangle& t = model_.tris[std::size_t(j)];
            for (int k = 0; k < 3; ++k) {
                const int k1 = (k + 1) % 3;
                if (t.vert[k] == m1 && t.st[k] == s1 && t.vert[k1] == m2 && t.st[k1] == s2) {
                    tri = j;
                    corner = k;
                    return true;
                }
            }
        }
        return false;
    }
    // Entries are sorted by (key, tri, corner): the first one at or past (key, after + 1) is the
    // lowest triangle after `after`, and its lowest matching corner, exactly as the rescan finds.
    const uint64_t key = EdgeKey(m1, s1, m2, s2);
    // With matches in triangles 2, 5 and 9 and `after` = 5, the probe (key, 6, 0) lands on
    // triangle 9.
    const EdgeEntry probe{key, after + 1, 0};
    const auto it =
        std::lower_bound(edges_.begin(), edges_.end(), probe,
                         [](const EdgeEntry& x, const EdgeEntry& y) { return EdgeLess(x, y); });
    // The search may stop at the next larger key, so the key itself must still be compared.
    if (it == edges_.end() || it->key != key)
        return false;
    tri = it->tri;
    corner = it->corner;
    return true;
}

int GlCommandBuilder::Measure(int a, int b, bool fan) {
    const ModelTriangle& start = model_.tris[std::size_t(a)];
    auto v = [&](const ModelTriangle& t, int k) { return int(t.vert[k % 3]); };
    auto st = [&](const ModelTriangle& t, int k) { return int(t.st[k % 3]); };

    // The start keeps its 2 when the measurement ends, since only later triangles are reset; Run
    // turns it into 1 once the best run is known.
    triUsed[std::size_t(a)] = 2;
    for (int i = 0; i < 3; ++i) {
        stripVerts[std::size_t(i)] = v(start, b + i);
        stripSts[std::size_t(i)] = st(start, b + i);
    }
    stripTris[0] = a;
    stripCount = 1;

    // The open edge is held in the direction a neighbour of the same winding runs it, opposite to
    // the start's own. With corners A, B, C counted from b, a fan looks for A to C and a strip for
    // C to B.
    int m1, s1, m2, s2;
    if (fan) {
        m1 = v(start, b), s1 = st(start, b);
        m2 = v(start, b + 2), s2 = st(start, b + 2);
    } else {
        m1 = v(start, b + 2), s1 = st(start, b + 2);
        m2 = v(start, b + 1), s2 = st(start, b + 1);
    }

    // A run of n triangles has n + 2 vertices, so growth stops at 126 triangles, which fill the
    // 128 places exactly.
    while (stripCount + 2 < MaxStripVerts) {
        int j = 0, k = 0;
        if (!FindNext(a, m1, s1, m2, s2, j, k))
            break;
        // Only the first match is considered: if it is already taken the run ends, even when a
        // later triangle shares the edge.
        if (triUsed[std::size_t(j)] != 0)
            break;
        const ModelTriangle& t = model_.tris[std::size_t(j)];
        const int nv = v(t, k + 2), ns = st(t, k + 2);
        stripVerts[std::size_t(stripCount + 2)] = nv;
        stripSts[std::size_t(stripCount + 2)] = ns;
        stripTris[std::size_t(stripCount)] = j;
        // A fan keeps its hub in m1 and moves m2. A strip alternates: from A, B, C the open edge
        // is C to B; a new vertex D (stripCount 1) replaces m2, giving C to D, and the next, E
        // (stripCount 2), replaces m1, giving E to D.
        if (fan || (stripCount & 1)) {
            m2 = nv, s2 = ns;
        } else {
            m1 = nv, s1 = ns;
        }
        ++stripCount;
        triUsed[std::size_t(j)] = 2;
    }

    if (quadratic_) {
        for (std::size_t j = std::size_t(a) + 1; j < triUsed.size(); ++j)
            if (triUsed[j] == 2)
                triUsed[j] = 0;
    } else {
        // Only the triangles this measurement took can hold a 2 above the start.
        for (int i = 1; i < stripCount; ++i)
            triUsed[std::size_t(stripTris[std::size_t(i)])] = 0;
    }
    return stripCount;
}

int GlCommandBuilder::StripLength(int startTri, int startCorner) {
    return Measure(startTri, startCorner, false);
}

int GlCommandBuilder::FanLength(int startTri, int startCorner) {
    return Measure(startTri, startCorner, true);
}

void GlCommandBuilder::Append(int32_t word) {
    glCommands.push_back(word);
    ++glCommandCount;
}

void GlCommandBuilder::Run() {
    glCommands.clear();
    glCommandCount = 0;
    glVertexCount = 0;
    // Clearing the marks and both counts lets the same builder run again.
    std::fill(triUsed.begin(), triUsed.end(), 0);

    // Zero-sized skins would put infinities into the file; such a model has no skin to map.
    const float width = model_.skinwidth > 0 ? float(model_.skinwidth) : 1.0f;
    const float height = model_.skinheight > 0 ? float(model_.skinheight) : 1.0f;
    const int numSt = int(skinVerts_.size());

    std::array<int32_t, MaxStripVerts> bestVerts{}, bestSts{}, bestTris{};
    const int count = int(model_.tris.size());
    for (int i = 0; i < count; ++i) {
        if (triUsed[std::size_t(i)] != 0)
            continue;
        int bestLength = 0;
        bool bestFan = true;
        for (int type = 0; type < 2; ++type) {
            const bool fan = type == 0;
            for (int corner = 0; corner < 3; ++corner) {
                const int length = Measure(i, corner, fan);
                // Strictly longer, so a tie goes to the earlier candidate: fans before strips,
                // then the lower corner. A triangle without neighbours thus becomes a fan from
                // corner 0.
                if (length > bestLength) {
                    bestLength = length;
                    bestFan = fan;
                    std::copy_n(stripVerts.begin(), length + 2, bestVerts.begin());
                    std::copy_n(stripSts.begin(), length + 2, bestSts.begin());
                    std::copy_n(stripTris.begin(), length, bestTris.begin());
                }
            }
        }
        // Marked only after the six measurements, which need these triangles free to compare their
        // lengths fairly.
        for (int t = 0; t < bestLength; ++t)
            triUsed[std::size_t(bestTris[std::size_t(t)])] = 1;
        const int verts = bestLength + 2;
        // The sign tells the kind: four triangles give -6 as a fan and 6 as a strip.
        Append(bestFan ? -verts : verts);
        glVertexCount += verts;
        for (int n = 0; n < verts; ++n) {
            const int sv = bestSts[std::size_t(n)];
            float s = 0, t = 0;
            // An index outside the skin vertices leaves both coordinates at 0 instead of reading
            // past the list.
            if (sv >= 0 && sv < numSt) {
                // The half moves the coordinate to the middle of its texel: s = 0 on a skin 256
                // wide gives 0.5 / 256, about 0.00195.
                s = (skinVerts_[std::size_t(sv)].s + 0.5f) / width;
                t = (skinVerts_[std::size_t(sv)].t + 0.5f) / height;
            }
            int32_t bits;
            // Copies the float's bit pattern into the word; a numeric conversion would cut the
            // fractions to 0.
            std::memcpy(&bits, &s, 4);
            Append(bits);
            std::memcpy(&bits, &t, 4);
            Append(bits);
            Append(bestVerts[std::size_t(n)]);
        }
    }
    // A run has at least three vertices, so a count of 0 can only mean the end.
    Append(0);
}

void GlCommandBuilder::Build() {
    quadratic_ = false;
    Run();
}

void GlCommandBuilder::BuildQuadratic() {
    quadratic_ = true;
    Run();
}

GlCommandList BuildGlCommands(const TCompleteModel& model) {
    GlCommandBuilder builder(model);
    builder.Build();
    return {std::move(builder.glCommands), builder.glVertexCount};
}

} // namespace velmora

namespace velmora {
GlCommandList BuildGlCommandsQuadratic(const TCompleteModel& model) {
    GlCommandBuilder builder(model);
    builder.BuildQuadratic();
    return {std::move(builder.glCommands), builder.glVertexCount};
}
} // namespace velmora
