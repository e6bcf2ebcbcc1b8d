// velmora-cli convert between MD2, MDL and AQM, run as a user would run it.
#include <gtest/gtest.h>

#include "formats/FileReport.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "platform/ScriptedPlatform.h"
#include "render/ImageFiles.h"
#include "render/Surface.h"
#include "tests/support/QuakeTestFiles.h"
#include "tests/support/TestSupport.h"

using namespace velmora;
using velmora::test::TempDir;

namespace {

int Cli(const std::string& args, std::string* output = nullptr) {
    return velmora::test::RunCommand(velmora::test::CliCommand(args), output);
}

const auto Q = velmora::test::Quoted;

class CliConvert : public ::testing::TestWithParam<const char*> {};

} // namespace

// Every valid fixture becomes an MD2 and an MDL that an independent reader opens with the
// same counts, and an AQM that converts back.
TEST_P(CliConvert, EveryValidFixtureBothWays) {
    VELMORA_SHARED_FIXTURE(file, GetParam());
    TempDir dir;
    ScriptedPlatform platform;
    // The fixture is read directly through the library, which gives the counts that every
    // converted file is held against.
    TCompleteModel original;
    ASSERT_TRUE(ShowFileResult(ReadModelFile(file, original), platform));
    for (const char* out : {"c.md2", "c.mdl", "c.aqm"}) {
        std::string log;
        ASSERT_EQ(Cli("convert " + Q(file) + " " + Q(dir / out), &log), 0) << log;
        TCompleteModel back;
        ASSERT_TRUE(ShowFileResult(ReadModelFile(dir / out, back), platform)) << out;
        EXPECT_EQ(back.num_tris, original.num_tris) << out;
        EXPECT_EQ(back.num_frames, original.num_frames) << out;
        // An AQM file is not given to assimp, and a model without triangles is not either; both
        // have already passed the count checks above.
        if (original.num_tris == 0 || std::string(out) == "c.aqm")
            continue;
        // Only the outside check is dropped without the tool; the loop goes on to the remaining
        // formats.
        if (!velmora::test::HaveTool("assimp")) {
            std::cout << "assimp not installed (package assimp-utils): check of " << out
                      << " skipped\n";
            continue;
        }
        // With -r assimp imports without post-processing, so corners are not joined and each
        // triangle brings three vertices of its own: 12 triangles must show as 36 vertices. The
        // line breaks around the text make the whole line match, so 12 cannot pass for 120.
        ASSERT_EQ(velmora::test::RunCommand("assimp info " + Q(dir / out) + " -r", &log), 0) << log;
        EXPECT_NE(log.find("\nFaces:              " + std::to_string(original.num_tris) + "\n"),
                  std::string::npos)
            << out << "\n"
            << log;
        EXPECT_NE(log.find("\nVertices:           " + std::to_string(3 * original.num_tris) + "\n"),
                  std::string::npos)
            << out << "\n"
            << log;
    }
    // The way back from AQM is judged by its exit status alone.
    std::string log;
    ASSERT_EQ(Cli("convert " + Q(dir / "c.aqm") + " " + Q(dir / "d.md2"), &log), 0) << log;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CliConvert,
                         ::testing::Values("md2/faerie.md2", "md2/dolphin.md2",
                                           "md2/cube_handmade.md2", "mdl/armor.mdl",
                                           "mdl/flame.mdl", "mdl/missile.mdl", "mdl/key_base.mdl",
                                           "mdl/steg.mdl"));

TEST(CliConvertOptions, SkinNamesStrictAndWarnings) {
    TempDir dir;
    TCompleteModel m;
    velmora::test::MakeOctahedron(m, {0, 0, 0}, 3, 1);
    ScriptedPlatform platform;
    ASSERT_TRUE(ShowFileResult(WriteMdlFile(m, dir / "in.mdl", {}), platform));

    // An MDL skin has no name: the MD2 warns unless --skin gives one; --strict refuses.
    std::string log;
    // Under --strict the warning becomes status 1, and the refused conversion must leave no output
    // file behind.
    EXPECT_EQ(Cli("convert " + Q(dir / "in.mdl") + " " + Q(dir / "w.md2") + " --strict", &log), 1);
    EXPECT_NE(log.find("Skin 0 has no name"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(dir / "w.md2"));
    // The backslashes are halved twice, by C++ and then by the shell, so the program receives
    // Models\Oct\Skin.pcx. It must store this in lower case with forward slashes.
    EXPECT_EQ(Cli("convert " + Q(dir / "in.mdl") + " " + Q(dir / "w.md2") +
                      " --strict --skin 0=Models\\\\Oct\\\\Skin.pcx",
                  &log),
              0)
        << log;
    TCompleteModel back;
    ASSERT_TRUE(ShowFileResult(ReadMd2(back, dir / "w.md2", {}), platform));
    EXPECT_EQ(back.SkinName(0), "models/oct/skin.pcx"); // cleaned as the export cleans it

    // Questions are answered Yes and printed; --strict turns them into a failure.
    TCompleteModel bare;
    // This model has neither skins nor triangles, so saving it raises both questions.
    velmora::test::MakeModel(bare, 3, 1, {}, 0, 8);
    ASSERT_TRUE(ShowFileResult(WriteMd2File(bare, dir / "bare.md2", {}), platform));
    EXPECT_EQ(Cli("convert " + Q(dir / "bare.md2") + " " + Q(dir / "bare.mdl"), &log), 0);
    EXPECT_NE(log.find("No Skins: The Current Model has no Skins. Continue saving? Yes"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("No Faces: The Current Model has no Faces defined. Continue saving? Yes"),
              std::string::npos)
        << log;
    // The same conversion that passed above now ends with 1 and writes nothing.
    EXPECT_EQ(
        Cli("convert " + Q(dir / "bare.md2") + " " + Q(dir / "strict.mdl") + " --strict", &log), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "strict.mdl"));

    // A skin number that the model lacks and a value without the number=name form are both usage
    // errors, so the status is 2 and not 1.
    EXPECT_EQ(
        Cli("convert " + Q(dir / "in.mdl") + " " + Q(dir / "x.md2") + " --skin 3=a.pcx", &log), 2);
    EXPECT_EQ(
        Cli("convert " + Q(dir / "in.mdl") + " " + Q(dir / "x.md2") + " --skin nonsense", &log), 2);
}

// An MD2 file only names its skins while an MDL file holds their pixels, so this conversion has to
// find and load the PCX file.
TEST(CliConvertOptions, BaseFolderFindsTheGamesSkins) {
    TempDir dir;
    TDIBitmap8 skin;
    skin.SetSize(64, 64);
    skin.Clear(9);
    std::filesystem::create_directories(dir / "baseq2/models/oct");
    ASSERT_TRUE(WritePCX(skin, dir / "baseq2/models/oct/skin.pcx"));
    TCompleteModel m;
    velmora::test::MakeOctahedron(m, {0, 0, 0}, 3, 1);
    m.SetSkinName(0, "models/oct/skin.pcx");
    ScriptedPlatform platform;
    // The model lies outside baseq2 and no models folder stands beside it, so the skin can be
    // reached only through --base.
    ASSERT_TRUE(ShowFileResult(WriteMd2File(m, dir / "tris.md2", {}), platform));

    std::string log;
    ASSERT_EQ(Cli("convert " + Q(dir / "tris.md2") + " " + Q(dir / "oct.mdl") + " --base " +
                      Q(dir / "baseq2"),
                  &log),
              0)
        << log;
    TCompleteModel back;
    ASSERT_TRUE(ShowFileResult(ReadMdl(back, dir / "oct.mdl", {}), platform));
    // The count is asserted before the pixels of skin 0 are indexed.
    ASSERT_EQ(back.num_skins, 1);
    // Any pixel would do, as the whole skin was filled with 9; index 100 is row 1, column 36 of
    // the 64-pixel-wide image.
    EXPECT_EQ(back.skinPixels[0][100], 9);
}
