#pragma once
// The kept fields (model/KeptFields.h) as the optional last block of a project file: the tag
// "KEPT", the length of what follows, then the fields. Readers that know nothing of it stop
// before it; a file without it loads with nothing kept.

#include <cstdint>
#include <vector>

#include "model/KeptFields.h"

namespace velmora {

inline constexpr char KeptBlockTag[4] = {'K', 'E', 'P', 'T'};

// The whole block, tag and length included; empty when nothing is kept.
std::vector<uint8_t> EncodeKeptBlock(const TKeptFields& kept);
// The fields from the bytes after the tag and length. False (and `kept` cleared) when they do
// not make a whole block.
bool DecodeKeptBlock(const uint8_t* data, std::size_t size, TKeptFields& kept);

} // namespace velmora
