#pragma once
// An 8-bit indexed PNG from a skin and its palette, for files that carry skins as PNG (glTF).
// Stored (uncompressed) deflate blocks keep it to the standard library; skins are small.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// `pixels` are width x height palette indices, top row first. When `transparentIndex` is 0 to
// 255, that entry is written fully transparent (a tRNS chunk); -1 writes none.
std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const std::array<uint8_t, 768>& palette,
                                      int transparentIndex = -1);

} // namespace velmora
