#pragma once
// Fixed-layout records of the model. Their bytes, padding included, are stored as they are in
// project files, so every size is checked at compile time.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/VectorMath.h"

namespace velmora {

inline constexpr int MaxSkins = 32;
inline constexpr int MaxFrames = 2048;
inline constexpr int MaxVertices = 32767; // 16-bit indices
inline constexpr int MaxSkinVertices = 32767;
inline constexpr int MaxTriangles = 65535;
inline constexpr int MaxSkinSize = 4096; // skin width and height
inline constexpr int MaxSequences = 256;

struct ModelVertex {
    float x = 0, y = 0, z = 0;
    uint8_t selected = 0;
    uint8_t visible = 1;
    uint8_t pad[2] = {0, 0};
    float reserved1 = 1.0f;
    uint32_t reserved2[3] = {0, 0, 0};
    uint32_t reserved3 = 0;

    Vector3 Pos() const { return {x, y, z}; }
    void SetPos(const Vector3& p) { x = p.x, y = p.y, z = p.z; }
};

struct ModelTriangle {
    int16_t vert[3] = {0, 0, 0};
    int16_t st[3] = {0, 0, 0};
    Vector3 centre;
    Vector3 normal;
    uint8_t selected = 0;
    uint8_t visible = 1;
    uint8_t skinSelected = 0;
    uint8_t pad = 0;
};

struct SkinVertex {
    float s = 0, t = 0;
    uint8_t selected = 0;
    uint8_t pad[3] = {0, 0, 0};
};

struct FrameInfo {
    char name[16] = {};
    uint8_t reserved[12] = {};
};

struct AnimSequence {
    char name[16] = {};
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    int32_t frameCount = 0;
};

static_assert(sizeof(ModelVertex) == 36);
static_assert(sizeof(ModelTriangle) == 40);
static_assert(sizeof(SkinVertex) == 12);
static_assert(sizeof(FrameInfo) == 28);
static_assert(sizeof(AnimSequence) == 28);

// Fixed-size name fields may fill every byte with no terminating NUL: never read past them.
template <std::size_t N> std::string_view FixedName(const char (&field)[N]) {
    std::size_t len = 0;
    while (len < N && field[len] != '\0')
        ++len;
    return {field, len};
}
template <std::size_t N> std::string_view FixedName(const std::array<char, N>& field) {
    std::size_t len = 0;
    while (len < N && field[len] != '\0')
        ++len;
    return {field.data(), len};
}
// Copies text into a fixed field, truncating, and zero-fills the rest.
template <std::size_t N> void SetFixedName(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

} // namespace velmora
