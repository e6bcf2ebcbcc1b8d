// The glTF menu commands over a scripted platform: an export chosen in the dialog, an import
// appended as one undo step, and a refused file that changes nothing.

#include <gtest/gtest.h>

#include "formats/GltfCommands.h"
#include "tests/formats/DocumentFixture.h"

namespace velmora {
namespace {

class GltfCommandsTest : public test::DocumentTest {
protected:
    GltfCommands gltf{*state, platform, notifier};
    UndoList undo;

    void LoadModel(int verts, int frames) {
        test::ModelShape shape;
        shape.verts = verts, shape.frames = frames, shape.tris = 2, shape.skinVerts = 3;
        auto m = test::MakeModel(shape);
        Doc().CopyFrom(*m);
        Doc().workVerts = Doc().frameVerts[0];
    }
};

TEST_F(GltfCommandsTest, ExportThenImportAppendsAsOneUndoStep) {
    LoadModel(4, 3);
    platform.saveAnswers.push_back((dir / "out").string()); // no extension: .glb is added
    ASSERT_EQ(gltf.ExportGltfClick({}), 1);
    ASSERT_TRUE(std::filesystem::exists(dir / "out.glb"));

    platform.openAnswers.push_back({(dir / "out.glb").string()});
    ASSERT_EQ(gltf.ImportGltfClick(undo, {}), 1);
    EXPECT_EQ(Doc().num_xyz, 8);
    EXPECT_EQ(Doc().num_tris, 4);
    EXPECT_EQ(Doc().num_frames, 3);
    EXPECT_TRUE(state->modified);
    // The appended copy moves with the document's frames.
    for (int f = 0; f < 3; ++f)
        EXPECT_FLOAT_EQ(Doc().frameVerts[std::size_t(f)][5].y, float(f));
    ASSERT_EQ(undo.NodeCount(), 1);
    undo.StepBack();
    EXPECT_EQ(Doc().num_xyz, 4);
    EXPECT_EQ(Doc().num_tris, 2);
}

TEST_F(GltfCommandsTest, RefusedFileShowsWhyAndKeepsTheDocument) {
    LoadModel(4, 2);
    test::WriteBytes(dir / "bad.glb", {'g', 'l', 'T', 'F', 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    platform.openAnswers.push_back({(dir / "bad.glb").string()});
    EXPECT_EQ(gltf.ImportGltfClick(undo, {}), 0);
    EXPECT_EQ(Doc().num_xyz, 4);
    EXPECT_EQ(undo.NodeCount(), 0);
    EXPECT_FALSE(state->modified);
    ASSERT_FALSE(platform.events.empty());
    EXPECT_EQ(platform.events.back().title, "Error");
}

} // namespace
} // namespace velmora
