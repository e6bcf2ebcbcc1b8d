// Every reader reports a bad file through its result alone: the message the caller shows, no
// notes, and the destination as it was.
#include <gtest/gtest.h>

#include <functional>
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

struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error; // empty: the reader has no message of its own
};

// Reads `file` into a destination that already holds something; true when it still does.
using Reader = std::function<FileResult(const std::filesystem::path& file, bool& untouched)>;

FileResult ReadModel(ModelReader read, const std::filesystem::path& file, bool& untouched) {
    TCompleteModel m;
    test::MakeModel(m, 4, 2, {{0, 1, 2}});
    m.skinPalettes[0][0] = 99;
    const FileResult r = read(m, file, {});
    untouched = m.num_xyz == 4 && m.num_frames == 2 && m.skinPalettes[0][0] == 99;
    return r;
}

FileResult ReadImage(const std::filesystem::path& file, bool& untouched) {
    IndexedImage image;
    image.width = image.height = 1;
    image.pixels = {7};
    const FileResult r = ReadPcx(image, file);
    untouched = image.width == 1 && image.pixels == std::vector<uint8_t>{7};
    return r;
}

struct Case {
    const char* reader;
    Reader read;
    BadFile file;
};

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Md2WithBadVersion() {
    test::Md2Layout layout;
    layout.frames.push_back({});
    layout.frames.back().xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto bytes = layout.Bytes();
    bytes[4] = 7; // version 7
    return bytes;
}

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
    auto b = PcxHeader(5, 1, 8);
    b[8] = b[10] = 0xFF;
    b[9] = b[11] = 0x0F;
    return b;
}

auto Model(ModelReader read) {
    return [read](const std::filesystem::path& f, bool& untouched) {
        return ReadModel(read, f, untouched);
    };
}

TEST(ReaderFailure, EachReaderReturnsItsMessageAndLeavesTheDestination) {
    const ModelReader aqm = [](TCompleteModel& m, const std::filesystem::path& f,
                               const ModelFileContext&) { return ReadAqm(m, f); };
    const auto junk = Text("not a model at all");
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

} // namespace
} // namespace velmora
