/*
 * Turns the kept fields into the bytes of a tagged block and back. The encoder writes the fields
 * to a buffer of their own first, because the length in front of them is known only once they are
 * all written, and then puts the tag and length before them. The decoder is given what follows
 * these two and has to read the fields in exactly the order the encoder writes them, so a change
 * to one side needs the same change to the other.
 */
#include "formats/KeptBlock.h"

#include "formats/QuakeIo.h"

namespace velmora {

namespace {

// The low half goes first: 0x0000000100000002 is stored as the words 2 and 1.
void U64(quake::ByteWriter& w, uint64_t v) {
    w.U32(uint32_t(v & 0xFFFFFFFFu));
    w.U32(uint32_t(v >> 32));
}
// The low half is read in a statement of its own, since two reads within one expression could run
// in either order.
uint64_t U64(quake::ByteReader& r) {
    const uint64_t lo = r.U32();
    return lo | (uint64_t(r.U32()) << 32);
}

// A count of records of `bytes` each that the rest of the block can hold.
std::size_t Count(quake::ByteReader& r, std::size_t bytes) {
    const uint32_t n = r.U32();
    // The product is formed in 64 bits so that a large count cannot wrap past the test. Testing
    // before the caller resizes keeps a broken count from asking for a huge allocation: 1000
    // records of 12 bytes are refused when fewer than 12000 bytes remain.
    if (uint64_t(n) * bytes > r.Remaining())
        throw quake::Truncated{};
    return n;
}

// A group's count and the number of its intervals are stored separately, so a group in which they
// differ comes back as it was.
void PutGroups(quake::ByteWriter& w, const std::vector<KeptGroup>& groups) {
    w.U32(uint32_t(groups.size()));
    for (const KeptGroup& g : groups) {
        w.I32(g.count);
        w.U32(uint32_t(g.intervals.size()));
        for (float t : g.intervals)
            w.F32(t);
        w.Bytes(g.bounds.data(), 8);
    }
}
std::vector<KeptGroup> GetGroups(quake::ByteReader& r) {
    // An entry without intervals takes 16 bytes: two counts of 4 bytes each and 8 bytes of bounds.
    std::vector<KeptGroup> groups(Count(r, 16));
    for (KeptGroup& g : groups) {
        g.count = r.I32();
        g.intervals.resize(Count(r, 4));
        for (float& t : g.intervals)
            t = r.F32();
        r.Bytes(g.bounds.data(), 8);
    }
    return groups;
}

} // namespace

std::vector<uint8_t> EncodeKeptBlock(const TKeptFields& k) {
    if (k.Empty())
        return {};
    quake::ByteWriter w;
    w.I32(k.ident);
    U64(w, k.topology);
    U64(w, k.mapping);
    w.U32(uint32_t(k.frames.size()));
    for (const KeptFrame& f : k.frames) {
        U64(w, f.positions);
        w.Bytes(f.name.data(), 16);
        for (float s : f.scale)
            w.F32(s);
        for (float o : f.origin)
            w.F32(o);
        w.Bytes(f.bounds.data(), 8);
        w.U32(uint32_t(f.normals.size()));
        w.Bytes(f.normals.data(), f.normals.size());
    }
    w.U32(uint32_t(k.glCommands.size()));
    for (int32_t word : k.glCommands)
        w.I32(word);
    for (float s : k.scale)
        w.F32(s);
    for (float o : k.origin)
        w.F32(o);
    w.F32(k.radius);
    for (float e : k.eye)
        w.F32(e);
    w.I32(k.synctype);
    w.I32(k.flags);
    w.F32(k.size);
    PutGroups(w, k.skinGroups);
    PutGroups(w, k.frameGroups);
    w.U32(uint32_t(k.mdlVerts.size()));
    for (const KeptMdlVertex& v : k.mdlVerts) {
        w.I32(v.onseam);
        w.I32(v.s);
        w.I32(v.t);
    }
    w.U32(uint32_t(k.mdlTris.size()));
    for (const KeptMdlTriangle& t : k.mdlTris) {
        w.I32(t.facesfront);
        for (int32_t v : t.vert)
            w.I32(v);
    }
    quake::ByteWriter block;
    block.Bytes(KeptBlockTag, 4);
    block.U32(uint32_t(w.bytes.size()));
    block.Bytes(w.bytes.data(), w.bytes.size());
    // The vector is a member of a local, which a return does not move by itself; without std::move
    // it would be copied.
    return std::move(block.bytes);
}

bool DecodeKeptBlock(const uint8_t* data, std::size_t size, TKeptFields& kept) {
    // The fields are read into a local and moved over at the end, so a block that ends early never
    // leaves `kept` half filled.
    TKeptFields k;
    try {
        quake::ByteReader r(data, size);
        k.ident = r.I32();
        k.topology = U64(r);
        k.mapping = U64(r);
        k.frames.resize(Count(r, 64));
        for (KeptFrame& f : k.frames) {
            f.positions = U64(r);
            r.Bytes(f.name.data(), 16);
            for (float& s : f.scale)
                s = r.F32();
            for (float& o : f.origin)
                o = r.F32();
            r.Bytes(f.bounds.data(), 8);
            f.normals.resize(Count(r, 1));
            r.Bytes(f.normals.data(), f.normals.size());
        }
        k.glCommands.resize(Count(r, 4));
        for (int32_t& word : k.glCommands)
            word = r.I32();
        for (float& s : k.scale)
            s = r.F32();
        for (float& o : k.origin)
            o = r.F32();
        k.radius = r.F32();
        for (float& e : k.eye)
            e = r.F32();
        k.synctype = r.I32();
        k.flags = r.I32();
        k.size = r.F32();
        k.skinGroups = GetGroups(r);
        k.frameGroups = GetGroups(r);
        k.mdlVerts.resize(Count(r, 12));
        for (KeptMdlVertex& v : k.mdlVerts) {
            v.onseam = r.I32();
            v.s = r.I32();
            v.t = r.I32();
        }
        k.mdlTris.resize(Count(r, 16));
        for (KeptMdlTriangle& t : k.mdlTris) {
            t.facesfront = r.I32();
            for (int32_t& v : t.vert)
                v = r.I32();
        }
    } catch (const quake::Truncated&) {
        kept.Clear();
        return false;
    }
    kept = std::move(k);
    return true;
}

} // namespace velmora
