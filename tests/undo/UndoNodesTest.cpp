/*
 * Runs undo records against a small built model. A record is set up with Init from the model's
 * present selection or contents, then added to a linked undo and redo pair or applied directly.
 * Some tests record the opposite of an edit made by hand; others give the record the forward edit,
 * call Apply and then Capture, which turns it into its own inverse before it is added. StepBack on
 * undo then has to bring back the old state, and on redo the new one.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "model/Model.h"
#include "undo/UndoNodes.h"

namespace velmora {
namespace {

// Vertices at distinct integer positions in every frame, one triangle per three vertices.
void BuildModel(TCompleteModel& m, int verts, int frames, int tris = 0) {
    // The counts come first because AllocateArrays sizes the arrays from them. The 4 by 2 skin
    // gives the 8 pixels that the paint test relies on.
    m.num_xyz = verts;
    m.num_frames = frames;
    m.num_tris = tris;
    m.num_st = 3;
    m.num_skins = 2;
    m.skinwidth = 4;
    m.skinheight = 2;
    m.AllocateArrays(true);
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < verts; ++i) {
            auto& v = m.frameVerts[std::size_t(f)][std::size_t(i)];
            v.x = float(i + 10 * f);
            v.y = float(2 * i);
            v.z = float(-i);
        }
    // Corners wrap at the vertex count, so that no triangle points past the last vertex: with 3
    // vertices, triangle 1 gets 0, 1, 2 again instead of 3, 4, 5.
    for (int t = 0; t < tris; ++t)
        for (int k = 0; k < 3; ++k)
            m.tris[std::size_t(t)].vert[k] = int16_t((3 * t + k) % verts);
    m.Interpolate(0, -1);
}

std::vector<ModelVertex> Frame(const TCompleteModel& m, int f) {
    return m.frameVerts[std::size_t(f)];
}

void ExpectSamePositions(const std::vector<ModelVertex>& a, const std::vector<ModelVertex>& b) {
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the loop from
    // reading past a shorter vector.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-4) << "vertex " << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-4) << "vertex " << i;
        EXPECT_NEAR(a[i].z, b[i].z, 1e-4) << "vertex " << i;
    }
}

struct UndoPair : ::testing::Test {
    TCompleteModel model;
    UndoList undo, redo;
    void SetUp() override { LinkUndoPair(undo, redo); }
};

TEST_F(UndoPair, MoveOverAFrameRangeUndoesAndRedoesExactly) {
    BuildModel(model, 4, 3);
    // Init reads the selection, so it is set first. Vertices 1 and 3 and the whole of frame 2 stay
    // out of the move and would show a stray write.
    model.workVerts[0].selected = model.workVerts[2].selected = 1;
    const auto f0 = Frame(model, 0), f1 = Frame(model, 1), f2 = Frame(model, 2);

    // The tool moves by (1, 2, 3) and records the opposite.
    auto rec = std::make_unique<MoveUndoNode>();
    rec->Init("Move ", &model, 0, 1, {-1, -2, -3}, 0);
    for (int f = 0; f <= 1; ++f)
        for (int i : {0, 2}) {
            auto& v = model.frameVerts[std::size_t(f)][std::size_t(i)];
            v.x += 1, v.y += 2, v.z += 3;
        }
    const auto moved0 = Frame(model, 0), moved1 = Frame(model, 1);
    EXPECT_EQ(rec->Size(), 4 + 60);
    undo.Add(std::move(rec));

    undo.StepBack();
    EXPECT_EQ(Frame(model, 0)[0].x, f0[0].x);
    ExpectSamePositions(Frame(model, 0), f0);
    ExpectSamePositions(Frame(model, 1), f1);
    ExpectSamePositions(Frame(model, 2), f2);
    redo.StepBack();
    ExpectSamePositions(Frame(model, 0), moved0);
    ExpectSamePositions(Frame(model, 1), moved1);
    ExpectSamePositions(Frame(model, 2), f2);
    ASSERT_EQ(undo.count, 1);
    EXPECT_EQ(undo.HeadName(), "Move ");
    // The delta changes sign with each step: (1, 2, 3) while the record waits in redo, and the
    // opposite again once redo has run.
    EXPECT_EQ(static_cast<MoveUndoNode*>(undo.head)->delta, (Double3{-1, -2, -3}));
}

TEST_F(UndoPair, RotationAboutZMapsByTheRecordFormula) {
    BuildModel(model, 1, 1);
    auto& v = model.frameVerts[0][0];
    v.x = 1, v.y = 0, v.z = 0;
    model.Interpolate(0, -1);
    model.workVerts[0].selected = 1;
    // The 90 degree rotation itself, then its undo record of angles (-pi/2, 0, 0).
    RotateUndoNode rec;
    // In the record's formula a positive first angle takes (1, 0, 0) to (0, -1, 0).
    rec.Init("Rotate ", &model, 0, 0, {0, 0, 0}, {std::numbers::pi / 2, 0, 0}, 0);
    ASSERT_TRUE(rec.Apply());
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, -1, 1e-6);
    // Capture only negates the angle; the vertex stays at (0, -1, 0) until the next Apply turns it
    // back.
    rec.Capture();
    EXPECT_DOUBLE_EQ(rec.angles[0], -std::numbers::pi / 2);
    ASSERT_TRUE(rec.Apply());
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-6);
}

// Rotations about different axes do not commute, so negated angles alone would not lead back to
// the start. The inverse must also take the axes in the opposite order, and redo must switch that
// order back.
TEST_F(UndoPair, TwoAxisRotationIsUndoneInReverseOrder) {
    BuildModel(model, 3, 1);
    for (auto& w : model.workVerts)
        w.selected = 1;
    const auto start = Frame(model, 0);
    const double q = std::numbers::pi / 2;
    // A typed rotation: the record is applied, then inverted and kept for undo.
    auto rec = std::make_unique<RotateUndoNode>();
    rec->Init("Rotate ", &model, 0, 0, {1, 2, 3}, {q, q, 0}, 0);
    ASSERT_TRUE(rec->Apply());
    rec->Capture();
    undo.Add(std::move(rec));
    const auto rotated = Frame(model, 0);
    undo.StepBack();
    ExpectSamePositions(Frame(model, 0), start);
    redo.StepBack();
    ExpectSamePositions(Frame(model, 0), rotated);
}

// Capture replaces the factors by their reciprocals, which a zero does not have. One zero leaves
// the whole record as it was: the 2 beside it stays 2 and does not become 0.5.
TEST_F(UndoPair, ScaleRecordsInvertOnlyNonZeroFactors) {
    BuildModel(model, 3, 2);
    for (auto& w : model.workVerts)
        w.selected = 1;
    ScaleUndoNode zero;
    zero.Init("Scale ", &model, 0, 0, {0, 0, 0}, {2, 0, 1}, 0);
    zero.Capture();
    EXPECT_EQ(zero.factors, (Double3{2, 0, 1}));

    const auto f0 = Frame(model, 0), f1 = Frame(model, 1);
    auto rec = std::make_unique<ScaleUndoNode>();
    rec->Init("Scale", &model, 0, 1, {1, 1, 1}, {2, 4, 0.5}, 0);
    ASSERT_TRUE(rec->Apply());
    rec->Capture();
    EXPECT_EQ(rec->factors, (Double3{0.5, 0.25, 2}));
    undo.Add(std::move(rec));
    undo.StepBack();
    ExpectSamePositions(Frame(model, 0), f0);
    ExpectSamePositions(Frame(model, 1), f1);
}

// With a last argument of 1 the marks come from the corners of selected triangles. Vertex 1 is
// hidden: the move marks it all the same, the rotation leaves it out.
TEST_F(UndoPair, FaceModeMarksSkipHiddenCornersForRotateAndScaleOnly) {
    BuildModel(model, 3, 1, 1);
    model.tris[0].selected = 1;
    model.workVerts[1].visible = 0;
    MoveUndoNode move;
    move.Init("Move ", &model, 0, 0, {1, 0, 0}, 1);
    RotateUndoNode rot;
    rot.Init("Rotate ", &model, 0, 0, {}, {1, 0, 0}, 1);
    EXPECT_EQ(move.marks, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(rot.marks, (std::vector<uint8_t>{1, 0, 1}));
}

TEST_F(UndoPair, FaceSelectUndoLeavesVertexFlagsAlone) {
    BuildModel(model, 3, 1, 2);
    model.tris[0].selected = 1;
    model.workVerts[1].selected = 1;
    // The flags are read before the edit, one byte per triangle, here {1, 0}, because the record
    // needs the old state.
    std::vector<uint8_t> before(2);
    model.GetFlags(before.data(), FlagKind::TriSelected);
    auto rec = std::make_unique<SelectUndoNode>();
    rec->Init("Select", &model, 1, before.data());
    EXPECT_EQ(rec->Size(), 2 * 2 + 32);
    undo.Add(std::move(rec));
    model.tris[0].selected = 0; // "Select None"
    model.tris[1].selected = 1;
    model.workVerts[2].selected = 1; // not part of the face selection

    undo.StepBack();
    EXPECT_EQ(model.tris[0].selected, 1);
    EXPECT_EQ(model.tris[1].selected, 0);
    EXPECT_EQ(model.workVerts[1].selected, 1);
    EXPECT_EQ(model.workVerts[2].selected, 1);
    redo.StepBack();
    EXPECT_EQ(model.tris[0].selected, 0);
    EXPECT_EQ(model.tris[1].selected, 1);
}

// CopyFrom plays the part of the edit. StepBack must exchange snapshot and model, not just restore
// the snapshot, or redo would have no smaller model to return to.
TEST_F(UndoPair, CompleteSnapshotSwapsTheWholeModel) {
    BuildModel(model, 3, 2, 1);
    auto rec = std::make_unique<CompleteUndoNode>();
    rec->Init("Delete", &model);
    EXPECT_EQ(rec->Size(), int(model.MemorySize() + 20));
    undo.Add(std::move(rec));
    TCompleteModel smaller;
    BuildModel(smaller, 1, 1);
    model.CopyFrom(smaller);

    undo.StepBack();
    EXPECT_EQ(model.num_xyz, 3);
    EXPECT_EQ(model.num_tris, 1);
    redo.StepBack();
    EXPECT_EQ(model.num_xyz, 1);
    EXPECT_EQ(model.num_tris, 0);
}

// Records must never write into a model whose counts no longer match them.
TEST_F(UndoPair, RecordsRefuseAModelThatChangedShape) {
    BuildModel(model, 4, 3, 1);
    for (auto& w : model.workVerts)
        w.selected = 1;
    model.tris[0].skinSelected = 1;
    std::vector<uint8_t> flags(4, 1);
    MoveUndoNode move;
    move.Init("Move ", &model, 1, 2, {1, 1, 1}, 0);
    SelectUndoNode sel;
    sel.Init("Select", &model, 0, flags.data());
    SkinMoveUndoNode skinMove;
    skinMove.Init("Move", &model, {1, 1}, 1);
    SkinPaintUndoNode paint;
    paint.Init("Paint", &model, 1);
    SkinVertsUndoNode mesh;
    mesh.Init("Weld", &model);

    // This model differs from the recorded one in each count that matters: 2 vertices instead of
    // 4, no triangle instead of 1, 1 skin vertex instead of 3, and skins of 16 pixels instead of
    // 8.
    TCompleteModel other;
    BuildModel(other, 2, 2, 0);
    other.skinwidth = 8;
    other.num_st = 1;
    other.AllocateArrays(true);
    model.CopyFrom(other);
    // Frame 1 exists in the new model and lies in the move's range of 1 to 2, so a wrong write
    // would be seen here.
    const auto before = Frame(model, 1);
    EXPECT_FALSE(move.Apply());
    EXPECT_FALSE(sel.Apply());
    EXPECT_FALSE(skinMove.Apply());
    EXPECT_FALSE(paint.Apply());
    EXPECT_FALSE(mesh.Apply());
    ExpectSamePositions(Frame(model, 1), before);

    // A range past the last frame is refused as well.
    BuildModel(model, 4, 2);
    // The vertex count is 4 again and fits the marks, but frame 2 of the range is gone, and that
    // alone must be enough to refuse.
    EXPECT_FALSE(move.Apply());
}

TEST_F(UndoPair, SkinRecordsRoundTrip) {
    BuildModel(model, 3, 1, 1);
    for (int i = 0; i < 3; ++i)
        model.skinVerts[std::size_t(i)] = {float(i), float(2 * i), 0, {}};
    model.tris[0].st[0] = 0, model.tris[0].st[1] = 1, model.tris[0].st[2] = 2;
    model.skinVerts[1].selected = 1;
    model.skinVerts[2].selected = 1;
    const auto start = model.skinVerts;
    auto expectStart = [&] {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(model.skinVerts[i].s, start[i].s, 1e-5) << i;
            EXPECT_NEAR(model.skinVerts[i].t, start[i].t, 1e-5) << i;
        }
    };

    auto m = std::make_unique<SkinMoveUndoNode>();
    m->Init("Move", &model, {3, -1}, 0);
    ASSERT_TRUE(m->Apply());
    EXPECT_FLOAT_EQ(model.skinVerts[0].s, 0); // unmarked
    m->Capture();
    undo.Add(std::move(m));
    // Each record is made after the edit before it has been applied, so the three must be undone
    // from the newest back: scale, rotate, move.
    auto r = std::make_unique<SkinRotateUndoNode>();
    r->Init("Rotate", &model, {1, 1}, 0.7, 0);
    ASSERT_TRUE(r->Apply());
    r->Capture();
    undo.Add(std::move(r));
    auto s = std::make_unique<SkinScaleUndoNode>();
    s->Init("Scale", &model, {0, 0}, {2, 3}, 0);
    ASSERT_TRUE(s->Apply());
    s->Capture();
    undo.Add(std::move(s));
    undo.StepBack();
    undo.StepBack();
    undo.StepBack();
    expectStart();

    // Selection: first array is the other state, second the one Apply restores.
    std::vector<uint8_t> older{1, 0, 0}, newer{0, 1, 1};
    SkinSelectUndoNode sel;
    sel.Init("Select", &model, 0, older.data(), newer.data());
    ASSERT_TRUE(sel.Apply());
    EXPECT_EQ(model.skinVerts[0].selected, 0);
    EXPECT_EQ(model.skinVerts[1].selected, 1);
    model.skinVerts[0].selected = 1;
    // Capture moves the flags just restored, {0, 1, 1}, to otherFlags and reads the model's
    // present {1, 1, 1} into flags.
    sel.Capture();
    EXPECT_EQ(sel.otherFlags, newer);
    EXPECT_EQ(sel.flags, (std::vector<uint8_t>{1, 1, 1}));
}

// The record holds the pixels of skin 1 alone, so the 100 painted into skin 0 survives the undo.
// The step also keeps the painted pixels, the 200 among them, for redo.
TEST_F(UndoPair, PaintUndoRestoresOnlyItsSkin) {
    BuildModel(model, 1, 1);
    model.skinPixels[0].assign(8, 5);
    model.skinPixels[1].assign(8, 7);
    auto rec = std::make_unique<SkinPaintUndoNode>();
    rec->Init("Paint", &model, 1);
    EXPECT_EQ(rec->Size(), 8 + 36);
    undo.Add(std::move(rec));
    model.skinPixels[1][3] = 200;
    model.skinPixels[0][3] = 100;
    undo.StepBack();
    EXPECT_EQ(model.skinPixels[1], std::vector<uint8_t>(8, 7));
    EXPECT_EQ(model.skinPixels[0][3], 100);
    redo.StepBack();
    EXPECT_EQ(model.skinPixels[1][3], 200);
}

TEST_F(UndoPair, SkinMeshSnapshotRestoresCounts) {
    BuildModel(model, 3, 1, 1);
    auto rec = std::make_unique<SkinVertsUndoNode>();
    rec->Init("Weld", &model);
    EXPECT_EQ(rec->Size(), 40 + 36 + 36);
    undo.Add(std::move(rec));
    // Here the skin vertex count may differ from the snapshot, since changing it is what this
    // record undoes. The array size, num_st and the triangle corners must come back together.
    model.skinVerts.resize(1);
    model.num_st = 1;
    model.tris[0].st[1] = 0;
    undo.StepBack();
    EXPECT_EQ(model.num_st, 3);
    EXPECT_EQ(model.skinVerts.size(), 3u);
    redo.StepBack();
    EXPECT_EQ(model.num_st, 1);
    EXPECT_EQ(model.tris[0].st[1], 0);
}

} // namespace
} // namespace velmora
