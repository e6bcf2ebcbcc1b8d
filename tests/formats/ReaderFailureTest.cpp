// Every reader reports a bad file through its result alone: the message the caller shows, no
// notes, and the destination as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formats/Aqm.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/Pcx.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::TempDir;
using test::WriteBytes;

// One file to be refused. Empty bytes mean that the file is not written at all, so the reader
// meets a path that does not exist.
struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error; // empty: the reader has no message of its own
};

// Reads `file` into a destination that already holds something; true when it still does.
using Reader = std::function<FileResult(const std::filesystem::path& file, bool& untouched)>;

// Fills the model with 4 vertices, 2 frames and a marked palette byte before reading. The vertex
// count differs from the 3 of the triangle files built below, so a reader that stored its counts
// before it refused the file would be noticed.
FileResult ReadModel(ModelReader read, const std::filesystem::path& file, bool& untouched) {
    TCompleteModel m;
    test::MakeModel(m, 4, 2, {{0, 1, 2}});
    m.skinPalettes[0][0] = 99;
    const FileResult r = read(m, file, {});
    untouched = m.num_xyz == 4 && m.num_frames == 2 && m.skinPalettes[0][0] == 99;
    return r;
}

// The image counterpart of ReadModel: a single pixel of value 7 stands in the destination, and
// both its width and its pixels must survive a failed read.
FileResult ReadImage(const std::filesystem::path& file, bool& untouched) {
    IndexedImage image;
    image.width = image.height = 1;
    image.pixels = {7};
    const FileResult r = ReadPcx(image, file);
    untouched = image.width == 1 && image.pixels == std::vector<uint8_t>{7};
    return r;
}

// Ties a file to the function that reads it. The reader's name serves the trace text alone; the
// call goes through read.
struct Case {
    const char* reader;
    Reader read;
    BadFile file;
};

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Starts from a one-triangle model and changes the low byte of the version field, so the version
// is what the refusal is about and not the signature or the geometry.
std::vector<uint8_t> Md2WithBadVersion() {
    test::Md2Layout layout;
    layout.frames.push_back({});
    layout.frames.back().xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto bytes = layout.Bytes();
    bytes[4] = 7; // version 7
    return bytes;
}

// The leading 10 is the PCX signature, which lets a file get as far as the checks on version,
// encoding and bit depth. A PCX header takes 128 bytes, so 72 zero bytes are left as image data.
std::vector<uint8_t> PcxHeader(uint8_t version, uint8_t encoding, uint8_t bits) {
    std::vector<uint8_t> b(200, 0);
    b[0] = 10;
    b[1] = version;
    b[2] = encoding;
    b[3] = bits;
    return b;
}

// A 4096 x 4096 image in 200 bytes.
std::vector<uint8_t> LargePcx() {
    // The far corner is stored low byte first: 0xFF, 0x0F is 4095, and with the near corner at 0
    // the size is 4095 + 1 = 4096 each way. A run of two bytes gives at most 63 pixels, so the 72
    // bytes after the header cannot come near 16 million.
    auto b = PcxHeader(5, 1, 8);
    b[8] = b[10] = 0xFF;
    b[9] = b[11] = 0x0F;
    return b;
}

// Gives a model reader the same shape as ReadImage, so that both kinds fit in one table. The
// reader is captured by value because the returned function is used after this call has ended.
auto Model(ModelReader read) {
    return [read](const std::filesystem::path& f, bool& untouched) {
        return ReadModel(read, f, untouched);
    };
}

TEST(ReaderFailure, EachReaderReturnsItsMessageAndLeavesTheDestination) {
    // ReadAqm takes no context, so this wrapper drops the argument to match the signature that
    // Model expects.
    const ModelReader aqm = [](TCompleteModel& m, const std::filesystem::path& f,
                               const ModelFileContext&) { return ReadAqm(m, f); };
    const auto junk = Text("not a model at all");
    // The PCX rows go past one check after another: no signature, then a good signature with a
    // wrong version, then a good version without run-length encoding, then a wrong bit depth. Each
    // header differs from a good one in a single field, so its message can belong to that field
    // alone.
    const std::vector<Case> cases = {
        {"AQM", Model(aqm), {"text.aqm", junk, ""}},
        {"AQM", Model(aqm), {"short.aqm", Text("AQ2\x01"), ""}},
        {"MD2", Model(&ReadMd2), {"text.md2", junk, "Error, not an MD2 File"}},
        {"MD2", Model(&ReadMd2), {"version.md2", Md2WithBadVersion(), "Error, not an MD2 File"}},
        // A file that is not there is no bad MD2: the reason goes with the caller's message.
        {"MD2", Model(&ReadMd2), {"missing.md2", {}, ""}},
        {"MDL", Model(&ReadMdl), {"text.mdl", junk, "Error, not an MDL File"}},
        {"PCX", ReadImage, {"text.pcx", Text("not an image"), "Not a PCX file"}},
        {"PCX", ReadImage, {"v2.pcx", PcxHeader(2, 1, 8), "Must be PCX version 3.0"}},
        {"PCX", ReadImage, {"raw.pcx", PcxHeader(5, 0, 8), "Must be PCX run length encoding."}},
        {"PCX", ReadImage, {"4bit.pcx", PcxHeader(5, 1, 4), "Must be an 8-bit PCX file"}},
        // Extents past what the file holds: refused without a message of the reader's own.
        {"PCX", ReadImage, {"large.pcx", LargePcx(), ""}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reader) + " " + c.file.name);
        const auto path = dir / c.file.name;
        // Writing an empty file for the missing.md2 row would test a file that is too short
        // instead of one that is absent.
        if (!c.file.bytes.empty())
            WriteBytes(path, c.file.bytes);
        bool untouched = false;
        const FileResult r = c.read(path, untouched);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.file.error);
        EXPECT_TRUE(r.notes.empty());
        EXPECT_TRUE(untouched);
    }
}

// Values no tool can have written: the format's message, which value, and nothing changed.
TEST(ReaderFailure, NonFiniteValuesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The change goes to the second of two frames, so the expected text says frame 1, and a reader
    // that looked at the first frame alone would fail. MD2 keeps a scale and translation per
    // frame, hence the frame is what gets passed.
    auto md2 = [](auto change) {
        test::Md2Layout layout;
        layout.frames.resize(2);
        for (auto& f : layout.frames)
            f.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        change(layout.frames[1]);
        return layout.Bytes();
    };
    // MDL has one scale and origin for the whole model, so the change is given the entire layout.
    auto mdl = [](auto change) {
        test::MdlLayout layout;
        change(layout);
        return layout.Bytes();
    };
    // Goes through the real writer, which has to accept the bad value for the test to work. The
    // bytes are returned, so the next call may overwrite w.aqm.
    auto aqm = [](const TempDir& dir, auto change) {
        auto m = std::make_unique<TCompleteModel>();
        test::MakeModel(*m, 3, 2, {{0, 1, 2}});
        change(*m);
        EXPECT_TRUE(WriteAqm(*m, dir / "w.aqm"));
        return test::ReadBytes(dir / "w.aqm");
    };
    TempDir dir;
    auto radius = mdl([](test::MdlLayout&) {});
    const float bad = nan;
    // Patched into the finished bytes: signature and version take 8 bytes, scale and origin 12
    // each, which puts the radius at 8 + 24 = 32.
    std::memcpy(radius.data() + 32, &bad, 4); // the bounding radius
    const ModelReader aqmReader = [](TCompleteModel& m, const std::filesystem::path& f,
                                     const ModelFileContext&) { return ReadAqm(m, f); };
    const struct {
        const char* name;
        ModelReader read;
        std::vector<uint8_t> bytes;
        const char* error;
        const char* check;
    } cases[] = {
        {"scale.md2", &ReadMd2, md2([&](auto& f) { f.scale[1] = nan; }), "Error, not an MD2 File",
         "frame 1 has a scale or translation that is not a finite number"},
        {"translate.md2", &ReadMd2, md2([&](auto& f) { f.translate[0] = -inf; }),
         "Error, not an MD2 File", "frame 1 has a scale or translation"},
        // Finite, but 255 steps of it are not.
        {"overflow.md2", &ReadMd2, md2([](auto& f) { f.scale[2] = 3e38f; }),
         "Error, not an MD2 File", "frame 1 has a scale or translation"},
        {"scale.mdl", &ReadMdl, mdl([&](auto& l) { l.scale[0] = inf; }), "Error, not an MDL File",
         "the scale or origin is not a finite number"},
        {"origin.mdl", &ReadMdl, mdl([&](auto& l) { l.origin[2] = nan; }), "Error, not an MDL File",
         "the scale or origin is not a finite number"},
        {"radius.mdl", &ReadMdl, radius, "Error, not an MDL File",
         "the bounding radius is not a finite number"},
        {"position.aqm", aqmReader,
         aqm(dir, [&](TCompleteModel& m) { m.frameVerts[1][2].y = nan; }), "",
         "vertex 2 of frame 1 has a position that is not a finite number"},
        {"skin.aqm", aqmReader, aqm(dir, [&](TCompleteModel& m) { m.skinVerts[1].t = inf; }), "",
         "skin vertex 1 has a coordinate that is not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        bool untouched = false;
        const FileResult r = ReadModel(c.read, dir / c.name, untouched);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        // rfind from position 0 finds the text only at the very start, so check is a prefix: a row
        // may give the opening words and leave the rest of the detail open.
        EXPECT_EQ(r.detail.rfind(c.check, 0), 0u) << r.detail;
        EXPECT_TRUE(r.reason.empty());
        EXPECT_TRUE(untouched);
    }
    // The same files with finite values load.
    WriteBytes(dir / "fine.md2", md2([](auto&) {}));
    bool untouched = false;
    EXPECT_TRUE(ReadModel(&ReadMd2, dir / "fine.md2", untouched).ok);
}

// A PCX image cut short still loads, its missing pixels 0, and says so; a skin of an MD2
// passes the note on.
TEST(ReaderFailure, APcxCutShortLoadsWithANote) {
    TempDir dir;
    IndexedImage image;
    image.width = 8;
    image.height = 8;
    image.pixels.assign(64, 0);
    // The values run from 1 to 7, so none is 0 and a pixel filled in for a missing one can be told
    // from a stored one.
    for (std::size_t i = 0; i < 64; ++i)
        image.pixels[i] = uint8_t(i % 7 + 1); // no runs: one byte a pixel
    auto bytes = EncodePcx(image);
    bytes.resize(128 + 30); // the palette and half the pixels are gone
    WriteBytes(dir / "skin.pcx", bytes);

    IndexedImage read;
    const FileResult r = ReadPcx(read, dir / "skin.pcx");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].title, "Message");
    EXPECT_EQ(r.notes[0].text, "The PCX file " + (dir / "skin.pcx").string() +
                                   " ends early; the missing pixels are shown as colour 0.");
    // The 30 bytes kept after the header are pixels 0 to 29. Pixel 29 is 29 % 7 + 1 = 2 and must
    // survive; pixel 30 was 3 and now reads as the fill value 0.
    EXPECT_EQ(read.pixels[29], image.pixels[29]);
    EXPECT_EQ(read.pixels[30], 0);
    // A PCX file keeps its 256-colour palette at the end, so the cut took it away along with the
    // pixels.
    EXPECT_FALSE(read.hasPalette);

    // Whole, it has nothing to say.
    WriteBytes(dir / "whole.pcx", EncodePcx(image));
    EXPECT_TRUE(ReadPcx(read, dir / "whole.pcx").notes.empty());

    test::Md2Layout layout;
    // The skin is named without a folder and lies beside m.md2, where the reader has to find it
    // although the context is empty.
    layout.skins = {"skin.pcx"};
    layout.frames.resize(1);
    layout.frames[0].xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    WriteBytes(dir / "m.md2", layout.Bytes());
    TCompleteModel m;
    const FileResult model = ReadMd2(m, dir / "m.md2", {});
    ASSERT_TRUE(model.ok);
    ASSERT_EQ(model.notes.size(), 1u);
    EXPECT_EQ(model.notes[0].text, r.notes[0].text);
    EXPECT_EQ(m.skinPixels[0][29], image.pixels[29]);
}

} // namespace
} // namespace velmora
