/*
 * Reduces a model's positions, triangle indices and skin mapping to 64-bit fingerprints that can
 * be compared later instead of the data. Index and mapping data go byte by byte through Print;
 * positions go through the faster PositionLanes, whose two end states are then hashed by Print.
 * The single and the batched position functions must give equal results for the same vector, so a
 * change to the mixing belongs in PositionLanes, which both use.
 */
#include "model/KeptFields.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

class Print {
public:
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ull;
        }
    }
    // Hashes the bit pattern, not the value: 0 and -0 give different prints, though they compare
    // equal.
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Add(&bits, 4);
    }
    // The width of T decides how many bytes are hashed, which is why callers cast sizes to
    // uint64_t first.
    template <typename T> void Int(T v) { Add(&v, sizeof v); }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

} // namespace

namespace {

// Positions are fingerprinted word by word on two independent lanes, so the loop is not one
// long chain of dependent multiplications (a model holds hundreds of thousands of them).
class PositionLanes {
public:
    // The count seeds one lane, so vectors of different lengths start from different states.
    explicit PositionLanes(std::size_t count) : a_(0x9e3779b97f4a7c15ull ^ uint64_t(count)) {}
    void Add(const ModelVertex& v) {
        uint32_t x, y, z;
        std::memcpy(&x, &v.x, 4);
        std::memcpy(&y, &v.y, 4);
        std::memcpy(&z, &v.z, 4);
        a_ = (a_ ^ (uint64_t(x) << 32 | y)) * 0xff51afd7ed558ccdull;
        b_ = (b_ ^ z) * 0xc4ceb9fe1a85ec53ull;
        // A multiplication carries changes only towards higher bits; the shift folds the high half
        // back down for the next step.
        a_ ^= a_ >> 29;
        b_ ^= b_ >> 31;
    }
    uint64_t Value() const {
        Print p;
        p.Int(a_);
        p.Int(b_);
        return p.Value();
    }

private:
    uint64_t a_;
    uint64_t b_ = 0xc2b2ae3d27d4eb4full;
};

} // namespace

uint64_t PositionsPrint(const std::vector<ModelVertex>& positions) {
    PositionLanes lanes(positions.size());
    for (const ModelVertex& v : positions)
        lanes.Add(v);
    return lanes.Value();
}

void PositionsPrints(std::span<const std::vector<ModelVertex>* const> positions,
                     std::span<uint64_t> prints) {
    // Four at a time, their steps interleaved: each lane waits on its own multiplications only,
    // so the four chains overlap.
    constexpr std::size_t Together = 4;
    std::size_t i = 0;
    for (; i + Together <= positions.size(); i += Together) {
        const std::vector<ModelVertex>* p[Together] = {positions[i], positions[i + 1],
                                                       positions[i + 2], positions[i + 3]};
        PositionLanes lanes[Together] = {PositionLanes(p[0]->size()), PositionLanes(p[1]->size()),
                                         PositionLanes(p[2]->size()), PositionLanes(p[3]->size())};
        // The lanes advance together only while all four vectors have a vertex left. With sizes
        // 10, 10, 8 and 10, common is 8 and three lanes then take their last 2 vertices alone.
        const std::size_t common =
            std::min(std::min(p[0]->size(), p[1]->size()), std::min(p[2]->size(), p[3]->size()));
        for (std::size_t k = 0; k < common; ++k)
            for (std::size_t j = 0; j < Together; ++j)
                lanes[j].Add((*p[j])[k]);
        for (std::size_t j = 0; j < Together; ++j) {
            for (std::size_t k = common; k < p[j]->size(); ++k)
                lanes[j].Add((*p[j])[k]);
            prints[i + j] = lanes[j].Value();
        }
    }
    // Takes the remainder: of 6 vectors, 4 went through the loop above and 2 come here.
    for (; i < positions.size(); ++i)
        prints[i] = PositionsPrint(*positions[i]);
}

// Order counts: swapping two different triangles or turning a triangle's corners changes the
// print, while selection flags, centres and normals are not hashed.
uint64_t TopologyPrint(int32_t vertexCount, const std::vector<ModelTriangle>& tris) {
    Print p;
    p.Int(vertexCount);
    p.Int(uint64_t(tris.size()));
    for (const ModelTriangle& t : tris)
        for (int16_t v : t.vert)
            p.Int(v);
    return p.Value();
}

uint64_t MappingPrint(const std::vector<ModelTriangle>& tris,
                      const std::vector<SkinVertex>& skinVerts) {
    Print p;
    p.Int(uint64_t(tris.size()));
    for (const ModelTriangle& t : tris) {
        for (int16_t v : t.vert)
            p.Int(v);
        for (int16_t s : t.st)
            p.Int(s);
    }
    // Hashing the count before each list marks where the triangles end and the skin vertices
    // begin.
    p.Int(uint64_t(skinVerts.size()));
    for (const SkinVertex& sv : skinVerts) {
        p.Float(sv.s);
        p.Float(sv.t);
    }
    return p.Value();
}

} // namespace velmora
