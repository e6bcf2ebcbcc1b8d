#pragma once
// The GL command list of an MD2 file: a cover of the triangles by triangle strips and fans,
// found greedily. Strips and fans only continue across edges whose two corners share both
// vertex and skin-vertex indices, so a seam in the skin ends them.

#include <array>
#include <cstdint>
#include <vector>

#include "model/Model.h"

namespace velmora {

class GlCommandBuilder {
public:
    static constexpr int MaxStripVerts = 128;

    // Sizes the working storage from the model. The model (and `skinVerts`, which replaces the
    // model's skin vertices when given) must outlive the builder.
    explicit GlCommandBuilder(const TCompleteModel& model,
                              const std::vector<SkinVertex>* skinVerts = nullptr);

    // Builds the list. The edge search goes through a sorted edge index; BuildQuadratic is the
    // same greedy search with the plain rescans, kept as the reference the fast one must match.
    void Build();
    void BuildQuadratic();

    // Measure the strip or fan that starts at a triangle's corner (0..2) over the triangles after
    // it; the result is its triangle count, the lists are left in stripVerts, stripSts and
    // stripTris.
    int StripLength(int startTri, int startCorner);
    int FanLength(int startTri, int startCorner);

    std::vector<int32_t> glCommands;
    int32_t glCommandCount = 0;
    int32_t glVertexCount = 0;
    std::vector<int32_t> triUsed; // 0 free, 1 emitted, 2 taken by the strip being measured
    std::array<int32_t, MaxStripVerts> stripVerts{};
    std::array<int32_t, MaxStripVerts> stripSts{};
    std::array<int32_t, MaxStripVerts> stripTris{};
    int32_t stripCount = 0;

private:
    struct EdgeEntry {
        uint64_t key;
        int32_t tri;
        int32_t corner;
    };
    static bool EdgeLess(const EdgeEntry& a, const EdgeEntry& b);
    int Measure(int startTri, int startCorner, bool fan);
    // The first triangle after `after` with a corner k such that corners k, k+1 carry the edge;
    // false when there is none.
    bool FindNext(int after, int m1, int s1, int m2, int s2, int& tri, int& corner) const;
    void Run();
    void Append(int32_t word);

    const TCompleteModel& model_;
    const std::vector<SkinVertex>& skinVerts_;
    std::vector<EdgeEntry> edges_;
    bool quadratic_ = false;
};

// The finished list of a model: the command words (ending with the 0 word) and the number of
// vertices the strips and fans emit.
struct GlCommandList {
    std::vector<int32_t> words;
    int32_t vertexCount = 0;
};
GlCommandList BuildGlCommands(const TCompleteModel& model);
// The plain quadratic search, for comparison.
GlCommandList BuildGlCommandsQuadratic(const TCompleteModel& model);

} // namespace velmora
