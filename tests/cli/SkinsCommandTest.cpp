// velmora-cli skins, convert --skin-image, and MD2 exports that name their skins' files.
#include <gtest/gtest.h>

#include "formats/Aqm.h"
#include "formats/ModelFiles.h"
#include "platform/ScriptedPlatform.h"
#include "render/ImageFiles.h"
#include "render/Surface.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using test::BinFolder;
using test::RunCommand;
using test::TempDir;

// Follows skin images through the tool: written out by skins, replaced by convert --skin-image,
// and named and written during an MD2 export. SkinnedModel builds a model whose pixel and palette
// values tell which skin they belong to, so a test can recognise a skin after reading it back with
// ReadPCX or ReadModelFile. Cli joins error output to standard output, so a message is found in
// the captured text whichever of the two it was sent to.
std::string Cli(const std::string& args) { return test::CliCommand(args) + " 2>&1"; }
const auto Quote = test::Quoted;

// One triangle, one frame, and 8 x 4 skins whose pixels are 10 i + x and whose palettes start
// with 3 i; `names` gives the skins' names (empty: none).
std::filesystem::path SkinnedModel(const TempDir& dir, std::vector<std::string> names) {
    auto m = std::make_unique<TCompleteModel>();
    m->ident = IdentIDPO;
    m->version = 6;
    m->skinwidth = 8;
    m->skinheight = 4;
    m->num_skins = int(names.size());
    m->num_xyz = 3;
    m->num_st = 3;
    m->num_tris = 1;
    m->num_frames = 1;
    // Allocates from the counts set above, so it has to come after them and before any array is
    // filled.
    m->AllocateArrays(false);
    SetFixedName(m->frames[0].name, "stand");
    for (int i = 0; i < 3; ++i) {
        // Squaring i for the second coordinate gives (0, 0), (1, 1) and (2, 4), which are not in
        // one line, so the triangle has an area.
        m->frameVerts[0][std::size_t(i)].SetPos({float(i), float(i * i), 1});
        m->tris[0].vert[i] = int16_t(i);
        m->tris[0].st[i] = int16_t(i);
    }
    for (int s = 0; s < m->num_skins; ++s) {
        m->SetSkinName(s, names[std::size_t(s)]);
        // 32 is 8 x 4, one byte for each pixel.
        m->skinPixels[std::size_t(s)].resize(32);
        // The column starts over every 8 pixels: index 13 is row 1, column 5, so in skin 1 it
        // holds 10 + 5 = 15.
        for (int p = 0; p < 32; ++p)
            m->skinPixels[std::size_t(s)][std::size_t(p)] = uint8_t(10 * s + p % 8);
        // Adding 1 keeps the byte different from zero even for skin 0, so a palette that was lost
        // does not pass for this one.
        m->skinPalettes[std::size_t(s)][0] = uint8_t(3 * s + 1);
    }
    const auto file = dir / "m.aqm";
    EXPECT_TRUE(WriteAqm(*m, file));
    return file;
}

TEST(CliSkins, WritesEverySkinNamedAfterItsFileOrTheModel) {
    TempDir dir;
    // Three naming cases: folders are dropped from a stored name, an unnamed skin takes the
    // model's name and its index (m_1), and a name that climbs out of the folder still ends up
    // inside it.
    const auto model = SkinnedModel(dir, {"models\\beast\\hide.pcx", "", "../../etc/x.pcx"});
    std::string out;
    ASSERT_EQ(RunCommand(Cli("skins " + Quote(model) + " " + Quote(dir / "out")), &out), 0) << out;
    ScriptedPlatform platform;
    for (const auto& [name, skin] : {std::pair{"hide.pcx", 0}, {"m_1.pcx", 1}, {"x.pcx", 2}}) {
        SCOPED_TRACE(name);
        TDIBitmap8 image;
        ASSERT_TRUE(ReadPCX(image, dir / "out" / name));
        EXPECT_EQ(image.width, 8);
        // Rows start pitch bytes apart, so this is row 1, column 3: 13 for skin 1, whose first
        // palette byte is 4.
        EXPECT_EQ(image.pixels[image.pitch + 3], 10 * skin + 3);
        EXPECT_EQ(image.rgbPalette[0], 3 * skin + 1);
    }
    ASSERT_EQ(RunCommand(Cli("skins --png " + Quote(model) + " " + Quote(dir / "png")), &out), 0);
    const auto png = test::ReadBytes(dir / "png" / "m_1.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG signature has the letters PNG from its second byte on.
    EXPECT_EQ(png[1], 'P');
    // The pixel check needs Python with its imaging library, so it runs only where the import
    // succeeds.
    if (RunCommand("python3 -c 'import PIL' 2>/dev/null") == 0) {
        ASSERT_EQ(RunCommand("python3 -c \"from PIL import Image; i = Image.open('" +
                                 (dir / "png" / "m_1.png").string() +
                                 "'); print(i.size, i.getpixel((3, 1)))\"",
                             &out),
                  0);
        // The image has a palette, so getpixel gives the index and not a colour: 10 * 1 + 3 = 13.
        EXPECT_EQ(out, "(8, 4) 13\n");
    }
}

TEST(CliSkins, SkinImageReplacesPixelsOfTheSameSizeOnly) {
    TempDir dir;
    const auto model = SkinnedModel(dir, {"a.pcx", "b.pcx"});
    TDIBitmap8 image;
    image.SetSize(8, 4);
    image.Clear(77);
    ASSERT_TRUE(WritePCX(image, dir / "same.pcx"));
    // One column too wide, which is enough for a refusal.
    image.SetSize(9, 4);
    image.Clear(1);
    ASSERT_TRUE(WritePCX(image, dir / "wide.pcx"));

    std::string out;
    EXPECT_EQ(RunCommand(Cli("convert " + Quote(model) + " " + Quote(dir / "o.aqm") +
                             " --skin-image 1=" + Quote(dir / "wide.pcx")),
                         &out),
              1);
    EXPECT_NE(out.find("9 x 4, the skins are 8 x 4"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.aqm"));

    ASSERT_EQ(RunCommand(Cli("convert " + Quote(model) + " " + Quote(dir / "o.aqm") +
                             " --skin-image 1=" + Quote(dir / "same.pcx")),
                         &out),
              0)
        << out;
    ScriptedPlatform platform;
    auto back = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(dir / "o.aqm", *back));
    // Skin 1 took the image's value 77, while skin 0 keeps its own pixel, 10 * 0 + 5.
    EXPECT_EQ(back->skinPixels[1][5], 77);
    EXPECT_EQ(back->skinPixels[0][5], 5);
}

TEST(CliSkins, Md2ExportWritesAndNamesSkinsThatHaveNoName) {
    TempDir dir;
    const auto model = SkinnedModel(dir, {"", "", ""});
    // The folder is made first because convert fails when its output folder is missing.
    std::filesystem::create_directories(dir / "base" / "models");
    std::string out;
    // The --skin option gives skin 2 a name, so no file is written for it and it gets no notice;
    // skins 0 and 1 are still nameless.
    ASSERT_EQ(RunCommand(Cli("convert " + Quote(model) + " " +
                             Quote(dir / "base" / "models" / "thing.md2") + " --base " +
                             Quote(dir / "base") + " --skin 2=keep.pcx"),
                         &out),
              0)
        << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "base" / "models" / "thing_0.pcx"));
    EXPECT_TRUE(std::filesystem::exists(dir / "base" / "models" / "thing_1.pcx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "base" / "models" / "thing_2.pcx"));
    EXPECT_NE(out.find("Skin 1 has no name; written as "), std::string::npos) << out;
    EXPECT_EQ(out.find("Skin 2 has no name"), std::string::npos) << out;

    // Read back: the names lead to the written files, whose pixels the reader loads.
    ScriptedPlatform platform;
    auto back = std::make_unique<TCompleteModel>();
    ModelFileContext context;
    context.basePath = (dir / "base").string() + "/";
    ASSERT_TRUE(ReadModelFile(dir / "base" / "models" / "thing.md2", *back, context));
    // The stored name is relative to the --base folder, with the folders below it kept.
    EXPECT_EQ(back->SkinName(0), "models/thing_0.pcx");
    EXPECT_EQ(back->SkinName(2), "keep.pcx");
    ASSERT_EQ(back->skinPixels[1].size(), 32u);
    // Index 9 is row 1, column 1, so skin 1 holds 10 + 1 = 11.
    EXPECT_EQ(back->skinPixels[1][9], 11);

    // --strict treats the naming as the warning it is: nothing is written.
    EXPECT_EQ(
        RunCommand(Cli("convert " + Quote(model) + " " + Quote(dir / "s.md2") + " --strict"), &out),
        1);
    EXPECT_FALSE(std::filesystem::exists(dir / "s_0.pcx"));

    // Without --base the name is the file's own, beside the model.
    ASSERT_EQ(RunCommand(Cli("convert " + Quote(model) + " " + Quote(dir / "plain.md2")), &out), 0);
    // A fresh model, so nothing from the earlier read can satisfy the checks below.
    back = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(dir / "plain.md2", *back));
    EXPECT_EQ(back->SkinName(1), "plain_1.pcx");
    EXPECT_EQ(back->skinPixels[1][9], 11);
}

} // namespace
} // namespace velmora
