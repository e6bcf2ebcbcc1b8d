/*
 * Builds small models with predictable contents and, separately, the bytes of the matching project
 * file. MakeModel fills a model from a ModelShape; AqmFileFor takes such a model and appends its
 * fields through AqmBytes, low byte first. The order of the appends is the file layout, so moving
 * one changes the format the tests expect.
 */
#include "tests/formats/FormatsTestSupport.h"

#include <bit>

namespace velmora::test {

// Only the stored frames get positions here. A test that needs particular working vertices has to
// set them itself.
std::unique_ptr<TCompleteModel> MakeModel(const ModelShape& shape, float base,
                                          const std::string& prefix) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->skinwidth = shape.skinWidth;
    m->skinheight = shape.skinHeight;
    m->num_skins = shape.skins;
    m->num_xyz = shape.verts;
    m->num_st = shape.skinVerts;
    m->num_tris = shape.tris;
    m->num_frames = shape.frames;
    // The counts must be set before this call, since the loops below index the arrays up to those
    // counts.
    m->AllocateArrays(false);
    for (int s = 0; s < shape.skins; ++s) {
        // The cast wraps the pattern at 256: pixel 37 of skin 0 gives 259, stored as 3. Adding the
        // skin number makes skins differ.
        for (std::size_t p = 0; p < m->skinPixels[std::size_t(s)].size(); ++p)
            m->skinPixels[std::size_t(s)][p] = uint8_t(p * 7 + std::size_t(s));
        m->SetSkinName(s, "skin" + std::to_string(s) + ".pcx");
    }
    for (int i = 0; i < shape.skinVerts; ++i)
        m->skinVerts[std::size_t(i)].s = float(i), m->skinVerts[std::size_t(i)].t = float(2 * i);
    for (int t = 0; t < shape.tris; ++t) {
        auto& tri = m->tris[std::size_t(t)];
        for (int k = 0; k < 3; ++k) {
            // Corners wrap around the vertex count: triangle 1 with 3 vertices gets 1, 2, 0. The
            // lower limit of 1 avoids a division by zero for a shape without vertices.
            tri.vert[k] = int16_t((t + k) % std::max(shape.verts, 1));
            tri.st[k] = int16_t((t + k) % std::max(shape.skinVerts, 1));
        }
    }
    for (int f = 0; f < shape.frames; ++f) {
        SetFixedName(m->frames[std::size_t(f)].name, prefix + std::to_string(f + 1));
        for (int i = 0; i < shape.verts; ++i)
            m->frameVerts[std::size_t(f)][std::size_t(i)].SetPos({float(i), float(f), base});
    }
    return m;
}

void AqmBytes::I16(int16_t v) {
    // Converting to unsigned first gives a negative value its two's complement bytes: -2 is
    // written as FE FF.
    U8(uint8_t(uint16_t(v) & 0xFF));
    U8(uint8_t(uint16_t(v) >> 8));
}

void AqmBytes::I32(int32_t v) {
    for (int i = 0; i < 4; ++i)
        U8(uint8_t((uint32_t(v) >> (8 * i)) & 0xFF));
}

// Writes the float's bit pattern unchanged, so 1.0 becomes 00 00 80 3F.
void AqmBytes::F32(float v) { I32(std::bit_cast<int32_t>(v)); }

std::vector<uint8_t> AqmFileFor(const ModelShape& shape, const std::string& magic,
                                uint8_t paletteByte) {
    auto m = MakeModel(shape);
    AqmBytes b;
    b.Raw(magic);
    for (int32_t v :
         {m->ident, m->version, m->skinwidth, m->skinheight, m->framesize, m->num_skins, m->num_xyz,
          m->num_st, m->num_tris, m->num_glcmds, m->num_frames, m->ofs_skins, m->ofs_st,
          m->ofs_tris, m->ofs_frames, m->ofs_glcmds, m->ofs_end})
        b.I32(v);
    for (int s = 0; s < shape.skins; ++s) {
        // The "AQM" magic has no palettes. With another magic, each skin's 768 palette bytes stand
        // directly before its pixels, while the names follow after the last skin.
        if (magic != "AQM")
            b.bytes.insert(b.bytes.end(), 768, paletteByte);
        const auto& px = m->skinPixels[std::size_t(s)];
        b.bytes.insert(b.bytes.end(), px.begin(), px.end());
    }
    for (int s = 0; s < shape.skins; ++s)
        b.bytes.insert(b.bytes.end(), m->skinNames[std::size_t(s)].begin(),
                       m->skinNames[std::size_t(s)].end());
    for (const auto& sv : m->skinVerts) {
        b.F32(sv.s);
        b.F32(sv.t);
        b.U8(sv.selected);
        // Pads the 9 bytes of a skin vertex to 12.
        b.Zeros(3);
    }
    for (const auto& t : m->tris) {
        for (int16_t v : t.vert)
            b.I16(v);
        for (int16_t v : t.st)
            b.I16(v);
        for (int i = 0; i < 6; ++i)
            b.F32(0.0f); // centre, normal
        b.U8(t.selected);
        b.U8(t.visible);
        b.U8(t.skinSelected);
        // One byte of padding brings the triangle to 12 + 24 + 4 = 40 bytes.
        b.Zeros(1);
    }
    for (const auto& f : m->frames) {
        b.bytes.insert(b.bytes.end(), f.name, f.name + 16);
        b.Zeros(12);
    }
    // Vertices follow frame by frame after all the frame names, 36 bytes each.
    for (int f = 0; f < shape.frames; ++f)
        for (const auto& v : m->frameVerts[std::size_t(f)]) {
            b.F32(v.x);
            b.F32(v.y);
            b.F32(v.z);
            b.U8(v.selected);
            b.U8(v.visible);
            b.Zeros(2);
            b.F32(1.0f);
            b.Zeros(16);
        }
    return b.bytes;
}

} // namespace velmora::test
