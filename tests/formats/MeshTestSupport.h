#pragma once
// Byte and text builders for the mesh file tests, written from the file layouts alone.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

namespace velmora::test {

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Little- or big-endian byte building.
struct ByteBuilder {
    std::vector<uint8_t> b;
    bool bigEndian = false;

    ByteBuilder& Raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& N(uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            b.push_back(uint8_t(v >> shift));
        }
        return *this;
    }
    ByteBuilder& U16(uint32_t v) { return N(v, 2); }
    ByteBuilder& U32(uint32_t v) { return N(v, 4); }
    ByteBuilder& F32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return N(bits, 4);
    }
    ByteBuilder& Append(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// A 3DS chunk: id, length (6 + content unless given), content.
inline std::vector<uint8_t> Chunk3ds(uint16_t id, const std::vector<uint8_t>& content,
                                     int64_t length = -1) {
    ByteBuilder w;
    w.U16(id).U32(uint32_t(length < 0 ? int64_t(content.size()) + 6 : length)).Append(content);
    return w.b;
}
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Triangles of an OBJ file's faces, a face of k corners counting k - 2.
inline std::size_t ObjTriangles(const std::string& text) {
    std::size_t triangles = 0;
    const std::regex face(R"(\nf( \S+)+)");
    for (std::sregex_iterator it(text.begin(), text.end(), face), end; it != end; ++it) {
        const std::string line = it->str();
        triangles += std::size_t(std::count(line.begin(), line.end(), ' ')) - 2;
    }
    return triangles;
}

} // namespace velmora::test
