#pragma once
// What a game file holds beyond the document's own fields, kept as it was read so that writing
// the model back loses nothing: MDL flags, sync type, eye position, size and groups, and the
// normal indices, frame boxes and GL commands of both formats. Each kept value carries a
// fingerprint of what determines it; a writer uses the value while the fingerprint still
// matches the document and computes it afresh otherwise.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/Records.h"

namespace velmora {

struct KeptFrame {
    uint64_t positions = 0;       // PositionsPrint of the frame as read
    std::array<char, 16> name{};  // as read: with the prints, tells a reordered frame
    std::array<float, 3> scale{}; // MD2: the frame's box
    std::array<float, 3> origin{};
    std::array<uint8_t, 8> bounds{}; // MDL: the frame's bounding bytes, normal bytes included
    std::vector<uint8_t> normals;    // one normal index per vertex
};

// One skin or frame entry of an MDL file: a single one (count 0) or a timed group.
struct KeptGroup {
    int32_t count = 0;
    std::vector<float> intervals;    // count of them
    std::array<uint8_t, 8> bounds{}; // frame groups: the group's bounding bytes
};

struct KeptMdlVertex {
    int32_t onseam = 0, s = 0, t = 0;
};
struct KeptMdlTriangle {
    int32_t facesfront = 0;
    std::array<int32_t, 3> vert{};
};

struct TKeptFields {
    int32_t ident = 0;     // the kind of file the values come from; 0: nothing kept
    uint64_t topology = 0; // TopologyPrint as read: the normals depend on it
    uint64_t mapping = 0;  // MappingPrint as read: the skin tables and GL commands depend on it
    std::vector<KeptFrame> frames;

    std::vector<int32_t> glCommands; // MD2

    // MDL header fields the document has no place for.
    std::array<float, 3> scale{}, origin{};
    float radius = 0;
    std::array<float, 3> eye{};
    int32_t synctype = 0, flags = 0;
    float size = 0;
    std::vector<KeptGroup> skinGroups, frameGroups;
    std::vector<KeptMdlVertex> mdlVerts;
    std::vector<KeptMdlTriangle> mdlTris;

    bool Empty() const { return ident == 0; }
    void Clear() { *this = TKeptFields{}; }
};

// Fingerprints (64-bit FNV-1a over the values' bits).
uint64_t PositionsPrint(const std::vector<ModelVertex>& positions);
// PositionsPrint of each vector (prints.size() == positions.size()), several worked at once.
void PositionsPrints(std::span<const std::vector<ModelVertex>* const> positions,
                     std::span<uint64_t> prints);
uint64_t TopologyPrint(int32_t vertexCount, const std::vector<ModelTriangle>& tris);
uint64_t MappingPrint(const std::vector<ModelTriangle>& tris,
                      const std::vector<SkinVertex>& skinVerts);

} // namespace velmora
