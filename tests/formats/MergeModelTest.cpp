/*
 * Checks how merging one model into another combines frames, vertices, skin coordinates, triangles
 * and selection, first by calling MergeModel on two built models and then through the editor's
 * merge command. The document is the first argument and is changed in place; its items keep their
 * indices and the merged ones follow, so an index past the document's old count picks out a merged
 * item. The last test drives the command through queued dialog answers and also looks at the
 * session state.
 */
#include <gtest/gtest.h>

#include "formats/MergeModel.h"
#include "tests/formats/DocumentFixture.h"

namespace velmora {
namespace {

using test::DocumentTest;
using test::MakeModel;

TEST(MergeModel, LongerMergedModelExtendsTheDocumentsLastFrame) {
    // With 2 document vertices and 3 merged ones, v[1] is the document's vertex 1 and v[4] is
    // merged vertex 2. The y coordinate carries the frame number and z the model's tag, so a
    // position tells which frame of which model it came from.
    auto doc = MakeModel({.frames = 4, .verts = 2, .tris = 1, .skinVerts = 2}, 1.0f, "doc");
    auto add = MakeModel({.frames = 10, .verts = 3, .tris = 2, .skinVerts = 3}, 2.0f, "add");
    ASSERT_TRUE(MergeModel(*doc, *add));
    EXPECT_EQ(doc->num_frames, 10);
    EXPECT_EQ(doc->num_xyz, 5);
    EXPECT_EQ(doc->num_st, 5);
    EXPECT_EQ(doc->num_tris, 3);
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        const auto& v = doc->frameVerts[std::size_t(f)];
        ASSERT_EQ(v.size(), 5u);
        // Document part: its own frame, or its frame 3 past its end; merged part: its frame f.
        EXPECT_EQ(v[1].Pos(), (Vector3{1, float(std::min(f, 3)), 1}));
        EXPECT_EQ(v[4].Pos(), (Vector3{2, float(f), 2}));
        EXPECT_EQ(v[1].selected, 0);
        EXPECT_EQ(v[4].selected, 1);
    }
    // A frame the document already had keeps its name; the six past its end take the merged
    // model's, numbered from 1, so index 4 is add5.
    EXPECT_EQ(doc->FrameName(3), "doc4");
    EXPECT_EQ(doc->FrameName(4), "add5");
    EXPECT_EQ(doc->FrameName(9), "add10");
    EXPECT_EQ(doc->workVerts.size(), 5u);
}

TEST(MergeModel, ShorterMergedModelRepeatsItsLastFrame) {
    auto doc = MakeModel({.frames = 5, .verts = 1, .tris = 0, .skinVerts = 1}, 1.0f, "doc");
    auto add = MakeModel({.frames = 2, .verts = 1, .tris = 0, .skinVerts = 1}, 2.0f, "add");
    ASSERT_TRUE(MergeModel(*doc, *add));
    EXPECT_EQ(doc->num_frames, 5);
    EXPECT_EQ(doc->frameVerts[4][0].Pos(), (Vector3{0, 4, 1}));
    EXPECT_EQ(doc->frameVerts[4][1].Pos(), (Vector3{0, 1, 2}));
    EXPECT_EQ(doc->FrameName(4), "doc5");
}

TEST(MergeModel, SkinCoordinatesScaleAndTheMergedPartIsSelected) {
    auto doc = MakeModel(
        {.frames = 1, .verts = 3, .tris = 1, .skinVerts = 3, .skinWidth = 256, .skinHeight = 256});
    auto add = MakeModel(
        {.frames = 1, .verts = 3, .tris = 1, .skinVerts = 3, .skinWidth = 128, .skinHeight = 64});
    doc->tris[0].selected = 1;
    doc->skinVerts[1].selected = 1;
    ASSERT_TRUE(MergeModel(*doc, *add));
    EXPECT_EQ(doc->skinVerts[1].selected, 0);
    EXPECT_EQ(doc->skinVerts[5].s, 4.0f);  // 2 x 256/128
    EXPECT_EQ(doc->skinVerts[5].t, 16.0f); // 4 x 256/64
    EXPECT_EQ(doc->skinVerts[5].selected, 1);
    EXPECT_EQ(doc->tris[0].selected, 0);
    const auto& t = doc->tris[1];
    EXPECT_EQ(t.selected, 1);
    // Corner indices move up by the document's old counts: with 3 vertices and 3 skin vertices,
    // vertex 2 becomes 5 and skin vertex 1 becomes 4.
    EXPECT_EQ(t.vert[0], 3);
    EXPECT_EQ(t.vert[2], 5);
    EXPECT_EQ(t.st[1], 4);
    EXPECT_EQ(doc->skinwidth, 256) << "the document keeps its skins";
}

TEST(MergeModel, AMissingSkinSizeScalesByOne) {
    // A ratio of 0/128 would put the merged skin vertices at 0; 2 and 4 are their unscaled
    // coordinates.
    auto doc = MakeModel({.frames = 1, .skins = 0, .skinWidth = 0, .skinHeight = 0});
    auto add = MakeModel({.frames = 1, .skinWidth = 128, .skinHeight = 128});
    ASSERT_TRUE(MergeModel(*doc, *add));
    EXPECT_EQ(doc->skinVerts[5].s, 2.0f);
    EXPECT_EQ(doc->skinVerts[5].t, 4.0f);
}

TEST(MergeModel, RefusesToPassTheIndexLimits) {
    // 32000 + 768 here and 32767 + 1 below both make 32768, one above the largest signed 16-bit
    // number. A refusal must leave the document's counts as they were.
    auto doc = MakeModel({.frames = 1, .verts = 32000, .tris = 0, .skinVerts = 1});
    auto add = MakeModel({.frames = 1, .verts = 768, .tris = 0, .skinVerts = 1});
    std::string error;
    EXPECT_FALSE(MergeModel(*doc, *add, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc->num_xyz, 32000);
    EXPECT_EQ(doc->frameVerts[0].size(), 32000u);

    auto st = MakeModel({.frames = 1, .verts = 1, .tris = 0, .skinVerts = 32767});
    auto one = MakeModel({.frames = 1, .verts = 1, .tris = 0, .skinVerts = 1});
    EXPECT_FALSE(MergeModel(*st, *one, &error));
    EXPECT_EQ(st->num_st, 32767);
}

TEST_F(DocumentTest, MergeStoresTheWorkingVerticesAndMarksTheDocumentModified) {
    const auto doc = ProjectFile("doc.aqm", {.frames = 2, .verts = 2});
    const auto add = ProjectFile("add.aqm", {.frames = 3, .verts = 1});
    OpenThroughDialog(doc);
    state->currentFrame = 1;
    Doc().Interpolate(1, -1);
    // The edit is made in workVerts alone, so it reaches frame 1 only if the merge stores the
    // working vertices first.
    Doc().workVerts[0].z = 8.0f;

    platform.openAnswers.push_back({add});
    ASSERT_EQ(commands.MergeClick(), 1);
    EXPECT_EQ(Doc().num_xyz, 3);
    EXPECT_EQ(Doc().num_frames, 3);
    EXPECT_EQ(Doc().frameVerts[1][0].z, 8.0f);
    EXPECT_EQ(Doc().frameVerts[2][0].z, 8.0f) << "the last frame, edit included, is repeated";
    EXPECT_TRUE(state->modified);
    EXPECT_EQ(state->fileName, doc) << "a merge keeps the document's name";
    EXPECT_EQ(state->currentFrame, 0);
    EXPECT_EQ(state->recentFiles[0], add);

    // A failed read merges nothing.
    state->modified = false;
    const auto bad = (dir / "bad.aqm").string();
    test::WriteBytes(bad, {'A', 'Q', '2', 1});
    platform.openAnswers.push_back({bad});
    commands.MergeClick();
    EXPECT_EQ(Doc().num_xyz, 3);
    EXPECT_FALSE(state->modified);
    EXPECT_EQ(platform.Messages().back(), "Error Loading file: " + bad);
}

} // namespace
} // namespace velmora
