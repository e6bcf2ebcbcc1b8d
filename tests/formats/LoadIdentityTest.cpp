// The readers build the document the way they always have: every field of a load, compared as
// a digest with what the readers gave before they moved their results instead of copying them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/KeptQuake.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/ModelFiles.h"
#include "formats/Pcx.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T> void Vector(const std::vector<T>& v) {
        const uint64_t n = v.size();
        Bytes(&n, sizeof n);
        if (!v.empty())
            Bytes(v.data(), v.size() * sizeof(T));
    }
};

// One digest per part of the model and of the result, named, so a mismatch says which part.
std::string Describe(const TCompleteModel& m, const FileResult& r) {
    std::string out;
    auto part = [&out](const char* name, const Digest& d) {
        char buf[48];
        std::snprintf(buf, sizeof buf, " %s=%016" PRIx64, name, d.h);
        out += buf;
    };
    Digest header, pixels, palettes, names, st, tris, work, frames, info, rest;
    for (int32_t TCompleteModel::*field : ModelHeaderFields)
        header.Bytes(&(m.*field), 4);
    for (const auto& p : m.skinPixels)
        pixels.Vector(p);
    palettes.Bytes(m.skinPalettes.data(), sizeof m.skinPalettes);
    names.Bytes(m.skinNames.data(), sizeof m.skinNames);
    st.Vector(m.skinVerts);
    tris.Vector(m.tris);
    work.Vector(m.workVerts);
    for (const auto& f : m.frameVerts)
        frames.Vector(f);
    info.Vector(m.frames);
    rest.Bytes(&m.isEmpty, 1);
    rest.Bytes(&m.seqCount, 4);
    rest.Bytes(m.sequences.data(), sizeof m.sequences);
    const uint8_t result[2] = {uint8_t(r.ok), uint8_t(r.skinPaletteLoaded)};
    rest.Bytes(result, 2);
    rest.Bytes(r.error.data(), r.error.size());
    for (const FileNote& n : r.notes) {
        rest.Bytes(n.title.data(), n.title.size());
        rest.Bytes(n.text.data(), n.text.size());
    }
    part("header", header);
    part("pixels", pixels);
    part("palettes", palettes);
    part("names", names);
    part("st", st);
    part("tris", tris);
    part("work", work);
    part("frames", frames);
    part("info", info);
    part("rest", rest);
    return out.substr(1);
}

// Read into a document that already holds a model with palettes and names of its own, as
// Open does.
std::string Load(const std::filesystem::path& file) {
    auto m = std::make_unique<TCompleteModel>();
    test::MakeModel(*m, 5, 3, {{0, 1, 2}, {2, 3, 4}}, 3, 16);
    for (int s = 0; s < MaxSkins; ++s) {
        m->skinPalettes[std::size_t(s)].fill(uint8_t(40 + s));
        m->SetSkinName(s, "old" + std::to_string(s));
    }
    std::array<uint8_t, 768> grey{};
    grey.fill(128);
    ModelFileContext context;
    context.defaultPalette = &grey;
    const FileResult r = ReadModelFile(file, *m, context);
    return Describe(*m, r);
}

// Small files of every section kind: an MD2 with a skin found beside it (with a palette) and
// one missing, and an MDL with a skin group and a frame group.
void WriteGenerated(const test::TempDir& dir) {
    test::Md2Layout md2;
    md2.skins = {"skin_a.pcx", "missing.pcx"};
    for (int f = 0; f < 3; ++f) {
        md2.frames.push_back({});
        auto& fr = md2.frames.back();
        fr.scale[0] = 0.5f + float(f);
        fr.translate[2] = -3.25f;
        fr.name = "walk" + std::to_string(f);
        fr.xyz = {1, 2, 3, uint8_t(10 + f), 20, 30, 200, 100, uint8_t(f)};
    }
    test::WriteBytes(dir / "gen.md2", md2.Bytes());
    IndexedImage image;
    image.width = image.height = 8;
    image.pixels.resize(64);
    for (std::size_t i = 0; i < 64; ++i)
        image.pixels[i] = uint8_t(i * 3);
    for (std::size_t i = 0; i < 768; ++i)
        image.palette[i] = uint8_t(255 - i % 256);
    image.hasPalette = true;
    test::WriteBytes(dir / "skin_a.pcx", EncodePcx(image));

    test::MdlLayout mdl;
    mdl.skinGroups = {0, 2};
    mdl.st = {{0, 0, 0}, {32, 4, 0}, {0, 0, 4}};
    mdl.tris = {{0, {0, 1, 2}}, {1, {2, 1, 0}}};
    mdl.frameGroups = {0, 3};
    mdl.scale[1] = 0.25f;
    mdl.origin[0] = 7.5f;
    test::WriteBytes(dir / "gen.mdl", mdl.Bytes());
}

struct Fixture {
    // In the shared fixtures; "own:" in this project's tree, "gen:" written above.
    const char* file;
    const char* digest;
};

TEST(LoadIdentity, EveryFixtureLoadsAsBefore) {
    const Fixture fixtures[] = {
#include "LoadIdentityDigests.inc"
    };
    test::TempDir dir;
    WriteGenerated(dir);
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        const std::string name = f.file;
        std::filesystem::path path;
        if (name.rfind("own:", 0) == 0) {
            path = std::filesystem::path(VELMORA_SOURCE_DIR) / name.substr(4);
        } else if (name.rfind("gen:", 0) == 0) {
            path = dir / name.substr(4);
        } else {
            if (test::SharedFixtures().empty())
                GTEST_SKIP() << "shared fixtures not available";
            path = test::SharedFixtures() / name;
            if (!std::filesystem::exists(path))
                continue;
        }
        EXPECT_EQ(Load(path), f.digest);
    }
}

// The MD2 file `bytes` with its GL commands moved before its frames, where a whole read keeps
// them.
std::vector<uint8_t> GlCommandsBeforeFrames(const std::vector<uint8_t>& bytes) {
    auto field = [](const std::vector<uint8_t>& b, std::size_t at) {
        int32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return std::ptrdiff_t(v);
    };
    const std::ptrdiff_t frames = field(bytes, 56), gl = field(bytes, 60), end = field(bytes, 64);
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + frames);
    out.insert(out.end(), bytes.begin() + gl, bytes.begin() + end);
    out.insert(out.end(), bytes.begin() + frames, bytes.begin() + gl);
    const int32_t offsets[2] = {int32_t(frames + end - gl), int32_t(frames)};
    std::memcpy(out.data() + 56, offsets, 8);
    return out;
}

// Frames read a window at a time from a large file give the same model as a file read whole.
TEST(LoadIdentity, StreamedFramesLoadAsAWholeFileDoes) {
    test::TempDir dir;
    WriteGenerated(dir);
    {
        auto m = std::make_unique<TCompleteModel>();
        ASSERT_TRUE(ReadModelFile(dir / "gen.md2", *m).ok);
        test::WriteBytes(dir / "gl.md2", GlCommandsBeforeFrames(EncodeMd2(*m).bytes));
    }
    std::vector<std::filesystem::path> files = {dir / "gen.md2", dir / "gl.md2"};
    if (!test::SharedFixtures().empty())
        for (const char* name : {"md2/faerie.md2", "md2/dolphin.md2"})
            if (std::filesystem::exists(test::SharedFixtures() / name))
                files.push_back(test::SharedFixtures() / name);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::array<uint8_t, 768> grey{};
        grey.fill(128);
        ModelFileContext context;
        context.defaultPalette = &grey;
        auto whole = std::make_unique<TCompleteModel>();
        auto streamed = std::make_unique<TCompleteModel>();
        const FileResult a = ReadMd2(*whole, file, context, int64_t(1) << 40);
        const FileResult b = ReadMd2(*streamed, file, context, 0);
        EXPECT_EQ(Describe(*whole, a), Describe(*streamed, b));
        // What is kept of the file (normal indices, boxes, GL commands) too: both write back
        // the same bytes.
        EXPECT_TRUE(EncodeMd2(*whole).bytes == EncodeMd2(*streamed).bytes);
        EXPECT_EQ(whole->keptFields.glCommands, streamed->keptFields.glCommands);
        if (file.filename() == "gl.md2") {
            EXPECT_FALSE(streamed->keptFields.glCommands.empty());
        }
    }
}

// Each file whole, then cut into `pieces` lengths spread over it (the last one byte short),
// the cuts written into dir.
std::vector<std::filesystem::path> WholeAndCut(const std::vector<std::filesystem::path>& files,
                                               std::size_t pieces, const test::TempDir& dir) {
    std::vector<std::filesystem::path> reads;
    for (const auto& file : files) {
        reads.push_back(file);
        const std::vector<uint8_t> bytes = test::ReadBytes(file);
        for (std::size_t k = 1; k <= pieces; ++k) {
            const std::size_t length = k == pieces ? bytes.size() - 1 : bytes.size() * k / pieces;
            const auto cut =
                dir / ("cut" + std::to_string(reads.size()) + file.extension().string());
            test::WriteBytes(
                cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)));
            reads.push_back(cut);
        }
    }
    return reads;
}

// MDL frames read through a window of the file give what a read of the whole file gives, on
// whole files and on every cut of them: the model, the kept fields (the same bytes written
// back) and the failures. Windows smaller than a frame and larger than all of them.
TEST(LoadIdentity, StreamedMdlFramesLoadAsAWholeFileDoes) {
    test::TempDir dir;
    WriteGenerated(dir);
    std::vector<std::filesystem::path> files = {dir / "gen.mdl"};
    if (!test::SharedFixtures().empty())
        for (const char* name : {"mdl/armor.mdl", "mdl/flame.mdl", "mdl/key_base.mdl",
                                 "mdl/steg.mdl", "mdl/invalid.mdl"})
            if (std::filesystem::exists(test::SharedFixtures() / name))
                files.push_back(test::SharedFixtures() / name);
    for (const auto& file : WholeAndCut(files, 8, dir))
        for (const std::size_t window : {std::size_t(7), std::size_t(1000), std::size_t(1) << 20}) {
            SCOPED_TRACE(file.string() + ", window " + std::to_string(window));
            auto whole = std::make_unique<TCompleteModel>();
            auto streamed = std::make_unique<TCompleteModel>();
            const FileResult a = ReadMdl(*whole, file, {}, uint64_t(1) << 40, window);
            const FileResult b = ReadMdl(*streamed, file, {}, 0, window);
            EXPECT_EQ(Describe(*whole, a), Describe(*streamed, b));
            EXPECT_EQ(KeptMdlLines(*whole), KeptMdlLines(*streamed));
            EXPECT_TRUE(EncodeMdl(*whole) == EncodeMdl(*streamed));
        }
}

// A read that leaves the positions out (what `info` lists) takes every check a full read takes:
// on whole files and on every cut of them it succeeds or fails with the same messages, and
// gives the same model and MDL fields except for the vertices it leaves out.
TEST(LoadIdentity, ReadWithoutPositionsChecksAsAFullReadDoes) {
    test::TempDir dir;
    WriteGenerated(dir);
    std::vector<std::filesystem::path> files = {dir / "gen.md2", dir / "gen.mdl"};
    if (!test::SharedFixtures().empty())
        for (const char* name : {"md2/faerie.md2", "md2/invalid.md2", "mdl/armor.mdl",
                                 "mdl/flame.mdl", "mdl/invalid.mdl"})
            if (std::filesystem::exists(test::SharedFixtures() / name))
                files.push_back(test::SharedFixtures() / name);
    const std::vector<std::filesystem::path> reads = WholeAndCut(files, 12, dir);
    for (const auto& file : reads) {
        SCOPED_TRACE(file.string());
        ModelFileContext listing;
        listing.positions = false;
        auto full = std::make_unique<TCompleteModel>();
        auto listed = std::make_unique<TCompleteModel>();
        const FileResult a = ReadModelFile(file, *full, {});
        const FileResult b = ReadModelFile(file, *listed, listing);
        EXPECT_EQ(KeptMdlLines(*full), KeptMdlLines(*listed));
        EXPECT_EQ(full->keptFields.Empty(), listed->keptFields.Empty());
        for (int f = 0; f < listed->num_frames; ++f)
            EXPECT_TRUE(listed->frameVerts[std::size_t(f)].empty());
        EXPECT_TRUE(listed->workVerts.empty());
        full->workVerts.clear();
        for (auto& frame : full->frameVerts)
            frame.clear();
        EXPECT_EQ(Describe(*full, a), Describe(*listed, b));
    }
}

} // namespace
} // namespace velmora
