/*
 * Turns hand-set layouts into the bytes of MD2 and MDL files, and fills models directly in memory.
 * Both Bytes methods write section after section into one ByteWriter, with contents taken from the
 * layout's vectors. The header's skin and frame counts can be overridden apart from those vectors,
 * so a test can build a file whose header disagrees with its data. MakeOctahedron builds on
 * MakeModel, which sets the counts, allocates and names, and then supplies the vertex positions
 * itself.
 */
#include "tests/support/QuakeTestFiles.h"

#include <cstring>

namespace velmora::test {

// Offsets follow from the real vector sizes, not from overridden counts, so they match the bytes
// written. With the default layout plus one frame, st starts at 68, triangles at 80, frames at 92,
// and the GL commands at 92 + 52 = 144.
std::vector<uint8_t> Md2Layout::Bytes() const {
    quake::ByteWriter w;
    // Any value from 0 up goes into the header as given, so 0 can be claimed even when skins are
    // present.
    const int32_t numSkins = skinsCount >= 0 ? skinsCount : int32_t(skins.size());
    const int32_t numFrames = framesCount >= 0 ? framesCount : int32_t(frames.size());
    // The 40 bytes are scale (12), translate (12) and name (16); each vertex adds three coordinate
    // bytes and one more. Three vertices give 52.
    const int32_t framesize = 40 + 4 * numXyz;
    const int32_t ofsSkins = 68;
    const int32_t ofsSt = ofsSkins + 64 * int32_t(skins.size());
    const int32_t ofsTris = ofsSt + 4 * int32_t(st.size());
    const int32_t ofsFrames = ofsTris + 12 * int32_t(tris.size());
    const int32_t ofsGl = ofsFrames + framesize * int32_t(frames.size());
    const int32_t header[17] = {IdentIDP2,
                                8,
                                skinwidth,
                                skinheight,
                                framesize,
                                numSkins,
                                numXyz,
                                int32_t(st.size()),
                                int32_t(tris.size()),
                                1,
                                numFrames,
                                ofsSkins,
                                ofsSt,
                                ofsTris,
                                ofsFrames,
                                ofsGl,
                                ofsGl + 4};
    for (int32_t v : header)
        w.I32(v);
    for (const auto& s : skins) {
        // The zero fill pads short names. A name of 64 characters or more fills the field and
        // leaves no terminator.
        char name[64] = {};
        std::memcpy(name, s.data(), std::min<std::size_t>(s.size(), 64));
        w.Bytes(name, 64);
    }
    for (auto [s, t] : st) {
        w.I16(s);
        w.I16(t);
    }
    for (const auto& t : tris)
        for (int16_t v : t)
            w.I16(v);
    for (const auto& f : frames) {
        for (float s : f.scale)
            w.F32(s);
        for (float t : f.translate)
            w.F32(t);
        char name[16] = {};
        std::memcpy(name, f.name.data(), std::min<std::size_t>(f.name.size(), 16));
        w.Bytes(name, 16);
        // The loop runs over numXyz, not over the bytes supplied, and missing coordinates become
        // 0. A frame therefore takes up exactly framesize even when xyz is empty.
        for (int i = 0; i < numXyz; ++i) {
            for (int a = 0; a < 3; ++a)
                w.U8(std::size_t(i * 3 + a) < f.xyz.size() ? f.xyz[std::size_t(i * 3 + a)] : 0);
            w.U8(0);
        }
    }
    // This single zero ends the GL command list; it is the one command word the header counts and
    // the reason the file ends at ofsGl + 4.
    w.I32(0);
    return w.bytes;
}

// This format stores no offsets, so a reader finds each section by reading the ones before it, and
// the order of the writes below is the layout.
std::vector<uint8_t> MdlLayout::Bytes() const {
    quake::ByteWriter w;
    const auto frameEntries = int32_t(frameGroups.size());
    w.I32(IdentIDPO);
    w.I32(6);
    for (float s : scale)
        w.F32(s);
    for (float o : origin)
        w.F32(o);
    w.F32(10);
    w.Zeros(12);
    w.I32(skinsCount >= 0 ? skinsCount : int32_t(skinGroups.size()));
    w.I32(skinwidth);
    w.I32(skinheight);
    w.I32(int32_t(st.size()));
    w.I32(int32_t(tris.size()));
    w.I32(framesCount >= 0 ? framesCount : frameEntries);
    w.Zeros(12);
    const std::size_t image = std::size_t(skinwidth) * std::size_t(skinheight);
    // Each image is filled with its own number, counted across groups from 1, so a test can tell
    // which one was read. Entries {0, 2} give one image of 1s, then a group with images of 2s and
    // 3s.
    int skinNumber = 0;
    for (int32_t n : skinGroups) {
        if (n == 0) {
            w.I32(0);
            w.bytes.insert(w.bytes.end(), image, uint8_t(++skinNumber));
            continue;
        }
        w.I32(1);
        w.I32(n);
        // The group's times rise in steps of 0.1 and all stand before its first image.
        for (int i = 0; i < n; ++i)
            w.F32(0.1f * float(i + 1));
        for (int i = 0; i < n; ++i)
            w.bytes.insert(w.bytes.end(), image, uint8_t(++skinNumber));
    }
    for (const auto& v : st) {
        w.I32(v.onseam);
        w.I32(v.s);
        w.I32(v.t);
    }
    for (const auto& t : tris) {
        w.I32(t.facesfront);
        for (int32_t v : t.v)
            w.I32(v);
    }
    // Frame k (counted over the whole file) puts every vertex at bytes (k, i, 2 i).
    int frameNumber = 0;
    // Numbering runs on through groups: entries {0, 2} write f0 alone, then f1 and f2 as a group.
    // The byte casts wrap, the third coordinate from vertex 128 on.
    auto simpleFrame = [&]() {
        w.Zeros(8);
        char name[16] = {};
        const std::string n = "f" + std::to_string(frameNumber);
        std::memcpy(name, n.data(), n.size());
        w.Bytes(name, 16);
        for (std::size_t i = 0; i < st.size(); ++i) {
            w.U8(uint8_t(frameNumber));
            w.U8(uint8_t(i));
            w.U8(uint8_t(2 * i));
            w.U8(0);
        }
        ++frameNumber;
    };
    for (int32_t n : frameGroups) {
        if (n == 0) {
            w.I32(0);
            simpleFrame();
            continue;
        }
        w.I32(1);
        w.I32(n);
        w.Zeros(8);
        for (int i = 0; i < n; ++i)
            w.F32(0.1f * float(i + 1));
        for (int i = 0; i < n; ++i)
            simpleFrame();
    }
    return w.bytes;
}

// The counts must be set before AllocateArrays, which sizes the arrays the loops then fill. Skin
// coordinates wrap to stay within 0 to skinSize: at size 64, vertex 32 has s = 64 and vertex 33
// has s = 66 % 65 = 1. Vertex positions are left to the caller.
void MakeModel(TCompleteModel& m, int verts, int frames,
               const std::vector<std::array<int16_t, 3>>& tris, int skins, int skinSize) {
    m.FreeArrays();
    m.ident = IdentIDPO;
    m.version = 6;
    m.skinwidth = m.skinheight = skinSize;
    m.num_skins = skins;
    m.num_xyz = verts;
    m.num_st = verts;
    m.num_tris = int32_t(tris.size());
    m.num_frames = frames;
    m.AllocateArrays(false);
    for (int i = 0; i < verts; ++i)
        m.skinVerts[std::size_t(i)] = {
            float((2 * i) % (skinSize + 1)), float(i % (skinSize + 1)), 0, {}};
    for (std::size_t i = 0; i < tris.size(); ++i)
        for (int k = 0; k < 3; ++k)
            m.tris[i].vert[k] = m.tris[i].st[k] = tris[i][std::size_t(k)];
    for (int f = 0; f < frames; ++f)
        SetFixedName(m.frames[std::size_t(f)].name, "frame" + std::to_string(f + 1));
    for (int s = 0; s < skins; ++s)
        m.SetSkinName(s, "skin" + std::to_string(s) + ".pcx");
}

// Each frame is larger than the one before: radius 2 gives 2, 4, 6. Triangle (0, 4, 2) runs +x,
// +z, +y, and its cross product is (-1, -1, -1), towards the centre. At least one frame is needed,
// as frame 0 is copied at the end.
void MakeOctahedron(TCompleteModel& m, Vector3 c, float r, int frames) {
    // +x, -x, +y, -y, +z, -z
    const std::vector<std::array<int16_t, 3>> tris = {{0, 4, 2}, {2, 4, 1}, {1, 4, 3}, {3, 4, 0},
                                                      {0, 2, 5}, {2, 1, 5}, {1, 3, 5}, {3, 0, 5}};
    MakeModel(m, 6, frames, tris);
    const Vector3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < 6; ++i) {
            const float k = r * float(1 + f);
            m.frameVerts[std::size_t(f)][std::size_t(i)].SetPos(
                {c.x + dirs[i].x * k, c.y + dirs[i].y * k, c.z + dirs[i].z * k});
        }
    m.workVerts = m.frameVerts[0];
}

} // namespace velmora::test
