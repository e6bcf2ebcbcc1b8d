#include "model/KeptFields.h"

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
    void Float(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Add(&bits, 4);
    }
    template <typename T> void Int(T v) { Add(&v, sizeof v); }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

} // namespace

// Positions are fingerprinted word by word on two independent lanes, so the loop is not one
// long chain of dependent multiplications (a model holds hundreds of thousands of them).
uint64_t PositionsPrint(const std::vector<ModelVertex>& positions) {
    uint64_t a = 0x9e3779b97f4a7c15ull ^ uint64_t(positions.size());
    uint64_t b = 0xc2b2ae3d27d4eb4full;
    for (const ModelVertex& v : positions) {
        uint32_t x, y, z;
        std::memcpy(&x, &v.x, 4);
        std::memcpy(&y, &v.y, 4);
        std::memcpy(&z, &v.z, 4);
        a = (a ^ (uint64_t(x) << 32 | y)) * 0xff51afd7ed558ccdull;
        b = (b ^ z) * 0xc4ceb9fe1a85ec53ull;
        a ^= a >> 29;
        b ^= b >> 31;
    }
    Print p;
    p.Int(a);
    p.Int(b);
    return p.Value();
}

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
    p.Int(uint64_t(skinVerts.size()));
    for (const SkinVertex& sv : skinVerts) {
        p.Float(sv.s);
        p.Float(sv.t);
    }
    return p.Value();
}

} // namespace velmora
