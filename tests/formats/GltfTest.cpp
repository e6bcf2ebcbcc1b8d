// glTF import from small files made here, the checks that refuse bad ones, the round trip of
// real models through an export, and the export checked by independent readers.

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "formats/EmptyDocument.h"
#include "formats/GltfExport.h"
#include "formats/GltfImport.h"
#include "formats/ModelFiles.h"
#include "formats/PngEncoder.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace velmora {
namespace {

using nlohmann::json;

// Takes three bytes at a time into 24 bits of v and emits them as four 6-bit characters, highest
// first. Bytes lacking at the end count as zero, and the characters that would hold nothing of the
// input become '=': a single byte 0 gives "AA==", and two bytes give three characters and one '='.
std::string Base64(const std::vector<uint8_t>& data) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < data.size())
            v |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size())
            v |= data[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < data.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? abc[v & 63] : '=';
    }
    return out;
}

// A .gltf built by hand: one buffer as a data URI, an accessor per array.
struct GltfText {
    // Everything but the buffer entry lives here and can be edited freely by a test; Bytes() adds
    // the buffer at the end, when the size of bin is final.
    json doc = {{"asset", {{"version", "2.0"}}},
                {"accessors", json::array()},
                {"bufferViews", json::array()}};
    std::vector<uint8_t> bin;

    // Appends an array to bin with a view and an accessor of its own, and returns the accessor's
    // index, which is what attributes, indices and samplers refer to. count is in elements, not
    // components or bytes: three VEC3 positions are a count of 3 and a size of 36.
    int Add(const void* p, std::size_t size, int componentType, std::size_t count,
            const char* type) {
        // Keeps each array's start a multiple of 4, as float accessors need. After the 6 bytes of
        // three 16-bit indices, two zero bytes go in before the next array.
        while (bin.size() % 4)
            bin.push_back(0);
        // The offset is the size of bin before the data goes in, so this must come ahead of the
        // insert.
        doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", size}});
        bin.insert(bin.end(), static_cast<const uint8_t*>(p),
                   static_cast<const uint8_t*>(p) + size);
        // Names the view just pushed and not the accessor's own index, since the two can differ:
        // the texture test adds an image view that has no accessor.
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", componentType},
                                    {"count", count},
                                    {"type", type}});
        return int(doc["accessors"].size()) - 1;
    }
    // n is the number of components in an element, so nine floats with n = 3 make 3 elements. 5126
    // is glTF's code for 32-bit floats.
    int Floats(const std::vector<float>& v, int n, const char* type) {
        return Add(v.data(), v.size() * 4, 5126, v.size() / std::size_t(n), type);
    }
    // 5123 is glTF's code for unsigned 16-bit integers, used here for triangle indices and for
    // joint numbers.
    int Shorts(const std::vector<uint16_t>& v, int n, const char* type) {
        return Add(v.data(), v.size() * 2, 5123, v.size() / std::size_t(n), type);
    }
    // Puts the buffer into a copy, so doc and bin stay as they were and a test may call this again
    // or go on editing. Whatever a test wrote straight into bin is encoded too.
    std::vector<uint8_t> Bytes() {
        json d = doc;
        d["buffers"] =
            json::array({{{"byteLength", bin.size()},
                          {"uri", "data:application/octet-stream;base64," + Base64(bin)}}});
        const std::string s = d.dump();
        return {s.begin(), s.end()};
    }
};

// A triangle in the glTF's x-y plane, with the given extra primitive fields.
json Triangle(GltfText& g) {
    // Without "indices", the three vertices form the triangle in the order they are stored. Each
    // call adds positions of its own, so two triangles share no accessor.
    const int pos = g.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3, "VEC3");
    return {{"attributes", {{"POSITION", pos}}}};
}

// Makes one mesh, number 0, of all the primitives and one scene whose roots are all the nodes.
// That suits flat node lists only: a child would be listed as a root as well, so a test with a
// hierarchy writes its own scene.
void Scene(GltfText& g, json primitives, json nodes) {
    g.doc["meshes"] = json::array({{{"primitives", primitives}}});
    g.doc["nodes"] = nodes;
    json roots = json::array();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        roots.push_back(i);
    // Roots that a test has already chosen are kept.
    if (!g.doc.contains("scenes"))
        g.doc["scenes"] = json::array({{{"nodes", roots}}});
}

// Empties the document first, so the counts that follow are the file's alone. The folder argument
// stays empty because GltfText carries its data inside the text. Tests of a refusal or of
// appending call ImportGltf directly, as they need a document with something in it.
FileResult Import(TCompleteModel& m, const std::vector<uint8_t>& bytes, GltfImportOptions o = {}) {
    MakeEmptyDocument(m, 0, 0);
    return ImportGltf(m, bytes, {}, "test.gltf", o);
}

// Takes the expected point in Quake axes, where glTF (x, y, z) is (x, -z, y). The small tolerance
// leaves room for rounding in rotations.
void ExpectNear(const ModelVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
}

// A file with neither animation nor morph targets still has to give one frame, holding the mesh as
// it stands.
TEST(GltfImport, TriangleBecomesOneFrameInQuakeAxes) {
    GltfText g;
    Scene(g, json::array({Triangle(g)}), json::array({{{"mesh", 0}}}));
    auto m = std::make_unique<TCompleteModel>();
    // The second import is part of the failure message, so it runs only if the first one was
    // refused; it starts from an empty document again and gives the same error text.
    ASSERT_TRUE(Import(*m, g.Bytes())) << Import(*m, g.Bytes()).error;
    EXPECT_EQ(m->num_xyz, 3);
    EXPECT_EQ(m->num_tris, 1);
    ASSERT_EQ(m->num_frames, 1);
    // glTF y up becomes Quake z up: (0, 1, 0) -> (0, 0, 1).
    ExpectNear(m->frameVerts[0][2], 0, 0, 1);
    // Counter-clockwise in glTF, the other way round in the model.
    EXPECT_EQ(m->tris[0].vert[1], 2);
    // Corner 0 stays first and the other two change places, so the triangle reads 0, 2, 1.
    EXPECT_EQ(m->tris[0].vert[2], 1);
}

TEST(GltfImport, NodeTransformsApplyToEachPrimitive) {
    GltfText g;
    json a = Triangle(g), b = Triangle(g);
    g.doc["meshes"] =
        json::array({{{"primitives", json::array({a})}}, {{"primitives", json::array({b})}}});
    // Node 0 moves its own mesh by 10 in x and has node 1 as its child; the child doubles its mesh
    // and moves it by 5 in glTF z.
    g.doc["nodes"] = json::array({{{"mesh", 0}, {"translation", {10, 0, 0}}, {"children", {1}}},
                                  {{"mesh", 1}, {"translation", {0, 0, 5}}, {"scale", {2, 2, 2}}}});
    // Only the parent is a root, so the child is reached through it and takes on its translation.
    g.doc["scenes"] = json::array({{{"nodes", {0}}}});
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(Import(*m, g.Bytes()));
    ASSERT_EQ(m->num_xyz, 6);
    ASSERT_EQ(m->num_tris, 2);
    ExpectNear(m->frameVerts[0][1], 11, 0, 0);
    // The child is scaled, then moved by its parent.
    ExpectNear(m->frameVerts[0][4], 12, -5, 0);
    // Vertices 3 to 5 are the child's. Its third corner (0, 1, 0) is scaled to (0, 2, 0), moved to
    // (0, 2, 5) and then by the parent to (10, 2, 5), which is (10, -5, 2) in Quake axes.
    ExpectNear(m->frameVerts[0][5], 10, -5, 2);
}

TEST(GltfImport, MorphTargetsBecomeFramesNamedFromTargetNames) {
    GltfText g;
    json p = Triangle(g);
    // Targets hold offsets from the base positions, not positions: "up" moves all three vertices
    // by 1 in glTF z, "right" moves only vertex 0, by 2 in x.
    const int up = g.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, 3, "VEC3");
    const int right = g.Floats({2, 0, 0, 0, 0, 0, 0, 0, 0}, 3, "VEC3");
    p["targets"] = json::array({{{"POSITION", up}}, {{"POSITION", right}}});
    Scene(g, json::array({p}), json::array({{{"mesh", 0}}}));
    // Names go to the targets by position in the list. Frame 0 is the mesh without a target, so
    // target 0 is frame 1.
    g.doc["meshes"][0]["extras"] = {{"targetNames", {"lift", "push"}}};
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(Import(*m, g.Bytes()));
    ASSERT_EQ(m->num_frames, 3);
    EXPECT_EQ(m->FrameName(1), "lift");
    EXPECT_EQ(m->FrameName(2), "push");
    ExpectNear(m->frameVerts[1][0], 0, -1, 0); // glTF +z is Quake -y
    ExpectNear(m->frameVerts[2][0], 2, 0, 0);
    // Vertex 1 has no offset in the second target and is back at its base place. Had the first
    // target still been applied, y would be -1.
    ExpectNear(m->frameVerts[2][1], 1, 0, 0);
}

TEST(GltfImport, BoneAnimationIsSampledIntoFrames) {
    GltfText g;
    json p = Triangle(g);
    // Four joint slots for each vertex, all 0. That is a place in the skin's joint list, which
    // leads to node 1, not a node number.
    p["attributes"]["JOINTS_0"] = g.Shorts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, "VEC4");
    // Each vertex hangs wholly on its first slot, so it follows the bone exactly.
    p["attributes"]["WEIGHTS_0"] = g.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 4, "VEC4");
    // The bone turns 90 degrees about glTF's z axis in one second.
    const float h = float(std::sqrt(0.5));
    const int times = g.Floats({0, 1}, 1, "SCALAR");
    // Quaternions are stored x, y, z, w. The first is no rotation; the second has sin 45° and cos
    // 45° in z and w, both sqrt(0.5), which is a turn of 90 degrees.
    const int turns = g.Floats({0, 0, 0, 1, 0, 0, h, h}, 4, "VEC4");
    g.doc["skins"] = json::array({{{"joints", {1}}}});
    g.doc["animations"] = json::array(
        {{{"name", "wave"},
          {"samplers", json::array({{{"input", times}, {"output", turns}}})},
          {"channels",
           json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}})}}});
    // Node 0 carries the skinned mesh and node 1, an empty object, is the bone that the channel
    // turns.
    Scene(g, json::array({p}), json::array({{{"mesh", 0}, {"skin", 0}}, json::object()}));
    auto m = std::make_unique<TCompleteModel>();
    GltfImportOptions o;
    o.fps = 4;
    ASSERT_TRUE(Import(*m, g.Bytes(), o));
    // Both ends of the animation are sampled: 1 second at 4 a second gives 4 steps and so 5
    // frames.
    ASSERT_EQ(m->num_frames, 5); // 0, 0.25, ..., 1 s
    EXPECT_EQ(m->FrameName(0), "wave01");
    EXPECT_EQ(m->FrameName(4), "wave05");
    ExpectNear(m->frameVerts[0][1], 1, 0, 0);
    // (1, 0, 0) turned to glTF (0, 1, 0): Quake (0, 0, 1).
    ExpectNear(m->frameVerts[4][1], 0, 0, 1);
    // Frame 2 is at 0.5 s, halfway: the bone has turned 45 degrees, so (1, 0, 0) is at glTF (h, h,
    // 0), Quake (h, 0, h). A blend of the two quaternions that was not brought back to unit length
    // would miss this.
    ExpectNear(m->frameVerts[2][1], h, 0, h);
}

TEST(GltfImport, TextureIsQuantisedToThePaletteAtItsSize) {
    std::array<uint8_t, 768> palette{};
    // 256 different colours, so each pixel has just one exact match and must come back as the same
    // index.
    for (int i = 0; i < 256; ++i)
        palette[std::size_t(i) * 3] = uint8_t(i); // reds
    GltfText g;
    const std::vector<uint8_t> pixels{10, 20,  30,  40,  50,  60,  70,  80,
                                      90, 100, 110, 120, 130, 140, 150, 160};
    const std::vector<uint8_t> png = EncodeIndexedPng(4, 4, pixels, palette);
    // The image's view is made by hand because Add would also make an accessor, which an image
    // does not use; the padding is therefore repeated here.
    while (g.bin.size() % 4)
        g.bin.push_back(0);
    g.doc["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", g.bin.size()}, {"byteLength", png.size()}});
    g.bin.insert(g.bin.end(), png.begin(), png.end());
    g.doc["images"] = json::array({{{"bufferView", 0}, {"mimeType", "image/png"}}});
    g.doc["textures"] = json::array({{{"source", 0}}});
    g.doc["materials"] =
        json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}});
    json p = Triangle(g);
    // Vertex 2 gets v = 0.25, which on a skin 4 pixels high is t = 1.
    p["attributes"]["TEXCOORD_0"] = g.Floats({0, 0, 1, 0, 0.5f, 0.25f}, 2, "VEC2");
    p["material"] = 0;
    Scene(g, json::array({p}), json::array({{{"mesh", 0}}}));
    auto m = std::make_unique<TCompleteModel>();
    GltfImportOptions o;
    o.palette = palette;
    ASSERT_TRUE(Import(*m, g.Bytes(), o));
    EXPECT_EQ(m->skinwidth, 4);
    EXPECT_EQ(m->skinheight, 4);
    EXPECT_EQ(m->skinPixels[0], pixels);
    // Corner 0 is vertex 0 at u = 0. Skin vertices are looked up through the triangle's st, so the
    // test does not depend on their order.
    EXPECT_EQ(m->skinVerts[std::size_t(m->tris[0].st[0])].s, 0.0f);
    EXPECT_EQ(m->skinVerts[std::size_t(m->tris[0].st[1])].t, 1.0f); // corner 1 is glTF vertex 2
}

// name becomes the end of the test's name, so it may hold only letters, digits and underscores.
// spoil changes a file that is good until then, in its JSON or in its bytes.
struct BadCase {
    const char* name;
    std::function<void(GltfText&)> spoil;
};

class GltfBadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(GltfBadFile, IsRefusedAndTheDocumentKept) {
    test::TempDir dir;
    test::WriteBytes(dir.path().parent_path() / "x", {1, 2, 3, 4});
    GltfText g;
    json p = Triangle(g);
    // Added after the positions, so accessor and view 1 are the indices while accessor and view 0
    // are the positions; the cases rely on these numbers.
    p["indices"] = g.Shorts({0, 1, 2}, 1, "SCALAR");
    Scene(g, json::array({p}), json::array({{{"mesh", 0}}}));
    GetParam().spoil(g);
    const std::vector<uint8_t> bytes = g.Bytes();
    // A default model has 3 vertices and 2 frames, which the checks below expect to find again
    // after the refusal.
    auto m = test::MakeModel({});
    const FileResult r = ImportGltf(*m, bytes, dir.path(), "bad.gltf", {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(m->num_xyz, 3);
    EXPECT_EQ(m->num_frames, 2);
    EXPECT_EQ(m->FrameName(1), "frame2");
    std::filesystem::remove(dir.path().parent_path() / "x");
}

// The good file has 36 bytes of positions and 6 of indices. In the first case 4 positions are
// claimed, 48 bytes, more than the whole buffer holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfBadFile,
    ::testing::Values(
        BadCase{"AccessorPastBuffer", [](GltfText& g) { g.doc["accessors"][0]["count"] = 4; }},
        BadCase{"IndexOutOfRange",
                [](GltfText& g) {
                    // With three vertices, 3 is the first index out of range. It goes 2 bytes into
                    // the index array, over the second index.
                    const uint16_t bad = 3;
                    std::memcpy(g.bin.data() +
                                    g.doc["bufferViews"][1]["byteOffset"].get<std::size_t>() + 2,
                                &bad, 2);
                }},
        BadCase{"ClaimOf300MiB",
                [](GltfText& g) {
                    // The claims agree with each other: 300 Mi positions of 12 bytes are exactly
                    // the 3600 MiB given for the view. Only a comparison with the real size of the
                    // buffer shows that the data is not there.
                    g.doc["accessors"][0]["count"] = 300u << 20;
                    g.doc["bufferViews"][0]["byteLength"] = 3600u << 20;
                }},
        BadCase{"FileOutsideItsFolder",
                [](GltfText& g) {
                    g.doc["buffers"] = json::array({{{"byteLength", 4}, {"uri", "../x"}}});
                    g.doc["bufferViews"][0]["buffer"] = 1;
                }},
        BadCase{"NotFinite",
                [](GltfText& g) {
                    // The start of bin is the x of vertex 0. JSON has no way to write an infinity,
                    // but a binary array can hold one, so the values themselves have to be
                    // checked.
                    const float inf = INFINITY;
                    std::memcpy(g.bin.data(), &inf, 4);
                }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(GltfImport, PassingALimitChangesNothing) {
    GltfText g;
    Scene(g, json::array({Triangle(g)}), json::array({{{"mesh", 0}}}));
    test::ModelShape shape;
    // One place is left and the triangle needs three.
    shape.verts = MaxVertices - 1;
    auto m = test::MakeModel(shape);
    const FileResult r = ImportGltf(*m, g.Bytes(), {}, "t.gltf", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The model would have more than 32767 vertices; nothing was changed.");
    EXPECT_EQ(m->num_xyz, MaxVertices - 1);
}

TEST(GltfImport, AppendsToEveryFrameOfADocument) {
    GltfText g;
    Scene(g, json::array({Triangle(g)}), json::array({{{"mesh", 0}}}));
    auto m = test::MakeModel({});
    ASSERT_TRUE(ImportGltf(*m, g.Bytes(), {}, "t.gltf", {}));
    EXPECT_EQ(m->num_xyz, 6);
    EXPECT_EQ(m->num_tris, 2);
    EXPECT_EQ(m->num_frames, 2);
    ExpectNear(m->frameVerts[1][1], 1, 1, 0); // the document's own vertex kept
    ExpectNear(m->frameVerts[1][5], 0, 0, 1); // the glTF's one frame in both
    // The glTF's vertex 0 comes after the document's three, so corner 0 moves from 0 to 3.
    EXPECT_EQ(m->tris[1].vert[0], 3);
}

// Export, import back: every corner keeps its position (within rounding) and skin mapping.
void ExpectRoundTrip(const TCompleteModel& src, bool binary) {
    GltfExportOptions o;
    const GltfEncoding enc = EncodeGltf(src, o, binary, "model");
    // A failed ASSERT leaves only this function: the test that called it goes on with its next
    // line.
    ASSERT_FALSE(enc.parts.empty()) << enc.error;
    test::TempDir dir;
    // All parts are written before any is read, since the first one, which is opened below, may
    // refer to the others.
    for (const GltfFilePart& part : enc.parts)
        test::WriteBytes(dir / part.name, part.bytes);
    auto back = std::make_unique<TCompleteModel>();
    MakeEmptyDocument(*back, 0, 0);
    const FileResult r = ImportGltfFile(*back, dir / enc.parts[0].name, {});
    ASSERT_TRUE(r.ok) << r.error;
    // Vertex counts are not compared. A glTF vertex joins a position with a texture place, so
    // vertices may be split on the way, and the comparison goes through the triangles' corners.
    ASSERT_EQ(back->num_tris, src.num_tris);
    ASSERT_EQ(back->num_frames, src.num_frames);
    EXPECT_EQ(back->skinwidth, src.skinwidth);
    for (int f = 0; f < src.num_frames; ++f) {
        // Only the start of the name is compared, because import numbers an animation's frames
        // anew and may write the number with other digits, as in "wave01".
        EXPECT_EQ(back->FrameName(f).substr(0, 3), src.FrameName(f).substr(0, 3));
        for (int t = 0; t < src.num_tris; ++t)
            for (int k = 0; k < 3; ++k) {
                // Triangles must come back in their order and corner k as corner k. Import swaps
                // two corners of each triangle, so this holds only if the export swaps them too.
                const auto& a =
                    src.frameVerts[std::size_t(f)][std::size_t(src.tris[std::size_t(t)].vert[k])];
                const auto& b = back->frameVerts[std::size_t(f)]
                                                [std::size_t(back->tris[std::size_t(t)].vert[k])];
                ASSERT_NEAR(a.x, b.x, 1e-3) << "frame " << f << " triangle " << t;
                ASSERT_NEAR(a.y, b.y, 1e-3);
                ASSERT_NEAR(a.z, b.z, 1e-3);
            }
    }
    for (int t = 0; t < src.num_tris; ++t)
        for (int k = 0; k < 3; ++k) {
            const SkinVertex& a = src.skinVerts[std::size_t(src.tris[std::size_t(t)].st[k])];
            const SkinVertex& b = back->skinVerts[std::size_t(back->tris[std::size_t(t)].st[k])];
            // No tolerance here: dividing by the skin size on export and multiplying on import has
            // to give back the same number.
            ASSERT_EQ(a.s, b.s);
            ASSERT_EQ(a.t, b.t);
        }
}

TEST(GltfRoundTrip, GeneratedModelBothForms) {
    test::ModelShape shape;
    shape.verts = 5, shape.tris = 4, shape.frames = 3, shape.skinVerts = 4;
    auto m = test::MakeModel(shape);
    ExpectRoundTrip(*m, true);
    ExpectRoundTrip(*m, false);
    // 100 frames at 10 a second: the last key's time, 9.9 as a 32-bit float, still counts.
    shape.frames = 100;
    // As a float 9.9 is about 9.8999996, and times 10 that falls just short of 99; rounding it
    // down would give 99 frames and not 100.
    ExpectRoundTrip(*test::MakeModel(shape), true);
}

// A name that repeats an earlier sequence's leaves frames no sequence covers: they still
// travel, as animations of their own.
TEST(GltfRoundTrip, FramesOutsideEverySequenceComeBack) {
    test::ModelShape shape;
    shape.frames = 4;
    auto m = test::MakeModel(shape);
    const char* names[] = {"run1", "r{n2", "run3", "run4"};
    // "run3" and "run4" have the same base as "run1", but "r{n2" stands between them, so the four
    // frames are not one run.
    for (int f = 0; f < 4; ++f)
        SetFixedName(m->frames[std::size_t(f)].name, names[f]);
    ExpectRoundTrip(*m, true);
}

class GltfRealFile : public ::testing::TestWithParam<const char*> {};

TEST_P(GltfRealFile, RoundTrip) {
    VELMORA_SHARED_FIXTURE(file, GetParam());
    auto m = std::make_unique<TCompleteModel>();
    ASSERT_TRUE(ReadModelFile(file, *m));
    ExpectRoundTrip(*m, true);
}

// One file for each of two model formats; a further model needs only its path here.
INSTANTIATE_TEST_SUITE_P(Fixtures, GltfRealFile,
                         ::testing::Values("md2/faerie.md2", "mdl/armor.mdl"));

// The export as the Khronos validator and assimp see it.
TEST(GltfExport, IndependentReadersAccept) {
    const auto validator = test::OwnFixtures().parent_path().parent_path() / "tools";
    // The validator needs both its npm module in tools/ and node itself to run it.
    const bool haveValidator = std::filesystem::exists(validator / "node_modules/gltf-validator") &&
                               test::HaveTool("node");
    const bool haveAssimp = test::HaveTool("assimp");
    // Skipped only if both readers are absent. With one of them the test runs, and the loop prints
    // a line for the other.
    if (!haveValidator && !haveAssimp)
        GTEST_SKIP()
            << "neither the glTF validator (npm gltf-validator in tools/) nor assimp is installed";
    test::ModelShape shape;
    shape.verts = 5, shape.tris = 4, shape.frames = 4, shape.skinVerts = 4;
    auto m = test::MakeModel(shape);
    // Frames 3 and 4 get another base name, so the model has two sequences of two frames, and the
    // readers should find two animations.
    SetFixedName(m->frames[2].name, "run1");
    SetFixedName(m->frames[3].name, "run2");
    test::TempDir dir;
    // The two passes differ in the file's extension alone, which covers the binary and the text
    // form.
    for (const char* name : {"m.glb", "m.gltf"}) {
        ASSERT_TRUE(WriteGltfFile(*m, dir / name, {}));
        if (haveValidator) {
            std::string out;
            ASSERT_EQ(test::RunCommand("node " + (validator / "validate_gltf.js").string() + " " +
                                           (dir / name).string(),
                                       &out),
                      0);
            const json report = json::parse(out);
            EXPECT_EQ(report["issues"]["numErrors"], 0) << out;
            EXPECT_EQ(report["issues"]["numWarnings"], 0) << out;
            EXPECT_EQ(report["info"]["animationCount"], 2); // frame1..2, run1..2
        } else {
            std::cout << "glTF validator not installed: skipped\n";
        }
        if (haveAssimp) {
            std::string out;
            ASSERT_EQ(test::RunCommand("assimp info " + (dir / name).string(), &out), 0) << out;
            // The text has to match to the space, so a change in how assimp lays out its report
            // would fail here without any fault in the export.
            EXPECT_NE(out.find("Animations:         2"), std::string::npos) << out;
            EXPECT_NE(out.find("Faces:              4"), std::string::npos) << out;
        } else {
            std::cout << "assimp not installed: skipped\n";
        }
    }
}

// An encoding that fails is told by having no parts, with the reason in error; ExpectRoundTrip
// relies on the same rule.
TEST(GltfExport, RefusesAModelWithoutTriangles) {
    auto m = std::make_unique<TCompleteModel>();
    MakeEmptyDocument(*m, 8, 8);
    const GltfEncoding enc = EncodeGltf(*m, {}, true, "x");
    EXPECT_TRUE(enc.parts.empty());
    EXPECT_FALSE(enc.error.empty());
}

} // namespace
} // namespace velmora
