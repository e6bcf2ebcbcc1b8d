/*
 * Turns a glTF file into frames, triangles and skin data and adds them to a model, or fills the
 * model if it is empty. ImportGltfFile reads the bytes; ImportGltf parses them with tinygltf,
 * whose file and image loading goes through the bounded callbacks here, and hands the result to an
 * Importer. Collect must run first, since planning and evaluating frames use the primitives and
 * parent links it gathers. The positions are then welded, skin coordinates scaled and limits
 * checked before the model is changed. Problems inside the importer are thrown and become failure
 * results at the end of ImportGltf.
 */
#include "formats/GltfImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include <tiny_gltf.h>

#include "formats/ModelLimits.h"

namespace velmora {

namespace {

namespace tg = tinygltf;

// Thrown inside the importer for a file that cannot be used; caught once, at the top.
struct BadFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

// Column-major, as glTF stores matrices.
struct Mat4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The element at (row, c) is stored at c * 4 + row. In the product, `b` acts on a point first and
// `a` second, which is why callers write parent * local and joint world * inverse bind.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[std::size_t(k * 4 + row)] * b.m[std::size_t(c * 4 + k)];
            r.m[std::size_t(c * 4 + row)] = s;
        }
    return r;
}

// Treats `p` as a point, so the translation in elements 12 to 14 is added. The bottom row is
// ignored: node matrices are taken to be affine and there is no perspective divide.
Vec3d Apply(const Mat4& a, const Vec3d& p) {
    const auto& m = a.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Determinant of the upper left 3x3 part, without the translation. Mirrored uses just its sign:
// negative means the transform turns a shape inside out, as a scale of -1 on one axis does.
double Det3(const Mat4& a) {
    const auto& m = a.m;
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Translation, rotation (x, y, z, w) and scale of a node.
struct Trs {
    std::array<double, 3> t{0, 0, 0};
    std::array<double, 4> r{0, 0, 0, 1};
    std::array<double, 3> s{1, 1, 1};
    // While set, ToMatrix returns `matrix` and ignores the other three fields. Animate clears it
    // as soon as a channel moves the node.
    bool hasMatrix = false;
    Mat4 matrix;
};

// Builds translation * rotation * scale. The quaternion is normalised first because interpolated
// rotations need not have unit length. A rotation of (0, 0, 0.7071, 0.7071) gives m[0] = 0 and
// m[1] = 1, so the x axis turns onto y. An all-zero quaternion skips the division and yields no
// rotation.
Mat4 ToMatrix(const Trs& n) {
    if (n.hasMatrix)
        return n.matrix;
    double x = n.r[0], y = n.r[1], z = n.r[2], w = n.r[3];
    const double len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len > 0)
        x /= len, y /= len, z /= len, w /= len;
    Mat4 r;
    auto& m = r.m;
    m[0] = (1 - 2 * (y * y + z * z)) * n.s[0];
    m[1] = (2 * (x * y + z * w)) * n.s[0];
    m[2] = (2 * (x * z - y * w)) * n.s[0];
    m[4] = (2 * (x * y - z * w)) * n.s[1];
    m[5] = (1 - 2 * (x * x + z * z)) * n.s[1];
    m[6] = (2 * (y * z + x * w)) * n.s[1];
    m[8] = (2 * (x * z + y * w)) * n.s[2];
    m[9] = (2 * (y * z - x * w)) * n.s[2];
    m[10] = (1 - 2 * (x * x + y * y)) * n.s[2];
    m[12] = n.t[0], m[13] = n.t[1], m[14] = n.t[2];
    return r;
}

void RequireFinite(double v) {
    if (!std::isfinite(v))
        throw BadFile("The file holds a number that is not finite.");
}

constexpr std::size_t MaxAccessorValues = std::size_t(1) << 24;

// Every accessor is checked inside its buffer view and buffer before a byte is read.
class AccessorReader {
public:
    explicit AccessorReader(const tg::Model& g) : g_(g) {}

    // count x components values, normalised integers scaled to 0..1 (or -1..1).
    std::vector<double> Read(int index, int wantComponents, bool integersOk) const {
        if (index < 0 || std::size_t(index) >= g_.accessors.size())
            throw BadFile("An accessor the file names does not exist.");
        const tg::Accessor& a = g_.accessors[std::size_t(index)];
        const int components = Components(a.type);
        if (components != wantComponents)
            throw BadFile("An accessor has the wrong type.");
        if (a.sparse.isSparse)
            throw BadFile("Sparse accessors are not supported.");
        const std::size_t size = ComponentSize(a.componentType);
        if (size == 0)
            throw BadFile("An accessor has an unknown component type.");
        // Positions, skin coordinates, weights and key times read for the frame plan need
        // fractions, so plain integers are turned away; normalised ones pass since Value scales
        // them. Joints, indices and the cached animation data ask for `integersOk`.
        if (!integersOk && a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !a.normalized)
            throw BadFile("An accessor that must hold numbers with fractions holds integers.");
        const std::size_t elem = size * std::size_t(components);
        // No model needs more values than this (2048 frames of weights for 2048 targets is a
        // quarter of it); an accessor without a buffer view could otherwise claim any size.
        if (a.count > MaxAccessorValues / std::size_t(components))
            throw BadFile("An accessor is larger than any model needs.");
        std::vector<double> out;
        if (a.count == 0)
            return out;
        // glTF defines an accessor without a buffer view as all zeros, so the values are made up
        // here and no buffer is looked at.
        if (a.bufferView < 0) {
            out.assign(a.count * std::size_t(components), 0.0);
            return out;
        }
        if (std::size_t(a.bufferView) >= g_.bufferViews.size())
            throw BadFile("An accessor names a buffer view that does not exist.");
        const tg::BufferView& v = g_.bufferViews[std::size_t(a.bufferView)];
        if (v.buffer < 0 || std::size_t(v.buffer) >= g_.buffers.size())
            throw BadFile("A buffer view names a buffer that does not exist.");
        const std::vector<unsigned char>& data = g_.buffers[std::size_t(v.buffer)].data;
        // The offset is tested first, so the subtraction cannot wrap below zero; adding offset and
        // length instead could overflow on large values from the file.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            throw BadFile("A buffer view reaches past the end of its buffer.");
        // A stride of 0 in the view means the elements are tightly packed.
        const std::size_t stride = v.byteStride ? v.byteStride : elem;
        if (stride < elem)
            throw BadFile("A buffer view's stride is smaller than its elements.");
        // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
        // stride 16 end at 2 * 16 + 12 = 44, so a 44-byte view is enough. The division test comes
        // before the multiplication so that the product cannot overflow.
        if (a.byteOffset > v.byteLength || (a.count - 1) > (v.byteLength - a.byteOffset) / stride ||
            (a.count - 1) * stride + elem > v.byteLength - a.byteOffset)
            throw BadFile("An accessor reaches past the end of its buffer view.");
        const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
        out.resize(a.count * std::size_t(components));
        for (std::size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < components; ++c) {
                const double value =
                    Value(base + i * stride + std::size_t(c) * size, a.componentType, a.normalized);
                RequireFinite(value);
                out[i * std::size_t(components) + std::size_t(c)] = value;
            }
        return out;
    }

    std::size_t Count(int index) const {
        if (index < 0 || std::size_t(index) >= g_.accessors.size())
            throw BadFile("An accessor the file names does not exist.");
        return g_.accessors[std::size_t(index)].count;
    }

private:
    // Types not listed here give 0, which matches none of the component counts callers ask for, so
    // Read rejects them as the wrong type.
    static int Components(int type) {
        switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
        }
    }
    static std::size_t ComponentSize(int type) {
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
        }
    }
    // Numbers are put together byte by byte, lowest first as glTF stores them, so neither the
    // alignment of `p` nor the machine's byte order matters. Signed normalised types have one
    // value too many on the negative side: -128 / 127 is about -1.008 and is raised to -1. The
    // float's bits are assembled as an integer and copied over.
    static double Value(const unsigned char* p, int type, bool normalized) {
        uint32_t u = 0;
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = double(int8_t(p[0]));
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? p[0] / 255.0 : p[0];
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const auto v = double(int16_t(uint16_t(p[0] | p[1] << 8)));
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const auto v = double(uint16_t(p[0] | p[1] << 8));
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            return double(u);
        default: {
            u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            float f = 0;
            std::memcpy(&f, &u, 4);
            return double(f);
        }
        }
    }

    const tg::Model& g_;
};

// One triangle primitive of a mesh node, read and checked.
struct Primitive {
    int node = -1;
    std::vector<Vec3d> base;
    std::vector<std::vector<Vec3d>> targets; // empty entries: the target moves nothing
    std::vector<double> uv;                  // 2 per vertex, or empty
    std::vector<std::array<int, 4>> joints;  // with weights: skinned
    std::vector<std::array<double, 4>> weights;
    // The indices count from the start of this primitive's own `base`; ImportGltf adds the offset
    // of the primitive when it joins them together.
    std::vector<std::array<uint32_t, 3>> tris;
    int material = -1;
};

std::vector<Vec3d> ToVec3(const std::vector<double>& v) {
    std::vector<Vec3d> out(v.size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {v[i * 3], v[i * 3 + 1], v[i * 3 + 2]};
    return out;
}

// Returns the accessor index, or -1 when the attribute is absent, which callers use to tell
// optional data from required data.
int Attribute(const std::map<std::string, int>& attrs, const char* name) {
    auto it = attrs.find(name);
    return it == attrs.end() ? -1 : it->second;
}

// The animated pose of every node at one moment.
struct Pose {
    std::vector<Trs> local;
    std::vector<std::vector<double>> weights; // per node: animated morph weights, else empty
    // Stays empty until WorldMatrices fills it from `local`, so channels have to be applied before
    // that call.
    std::vector<Mat4> world;
};

// Reads one parsed glTF file. Collect fills `prims`, `parent_` and `notes`; after it, PlanFrames
// decides which poses become frames and Evaluate computes the positions of one such pose. The
// parsed model and the options are held by reference and must outlive the importer.
class Importer {
public:
    Importer(const tg::Model& g, const GltfImportOptions& options)
        : g_(g), reader_(g), options_(options) {}

    // The order is fixed once Collect is done. Evaluate writes vertices primitive by primitive in
    // this order, and ImportGltf finds a primitive's vertices by adding up the sizes of those
    // before it.
    std::vector<Primitive> prims;
    std::vector<std::string> notes;

    // Records each node's parent, rejects hierarchies that are not trees, then walks the chosen
    // scene and adds the meshes of the nodes it reaches. Nodes outside that scene still get
    // parents, because a skin may use them as joints.
    void Collect() {
        parent_.assign(g_.nodes.size(), -1);
        for (std::size_t n = 0; n < g_.nodes.size(); ++n)
            for (int child : g_.nodes[n].children) {
                // A parent that is already set means two parents, or the same child listed twice;
                // both would make the world transform ambiguous.
                if (child < 0 || std::size_t(child) >= g_.nodes.size() ||
                    parent_[std::size_t(child)] != -1 || std::size_t(child) == n)
                    throw BadFile("The node hierarchy is not a tree.");
                parent_[std::size_t(child)] = int(n);
            }
        // A chain climbing back to itself is a cycle.
        for (std::size_t n = 0; n < g_.nodes.size(); ++n) {
            // A climb without a cycle takes fewer steps than there are nodes. With two nodes that
            // are each other's parent, `steps` reaches 3, which exceeds 2, and the file is
            // refused. WorldMatrices climbs the same links without a counter and would not end on
            // a cycle.
            int p = parent_[n];
            for (std::size_t steps = 0; p != -1; ++steps, p = parent_[std::size_t(p)])
                if (steps > g_.nodes.size())
                    throw BadFile("The node hierarchy is not a tree.");
        }
        std::vector<int> roots;
        if (!g_.scenes.empty()) {
            // A missing or out-of-range default scene falls back to the first one. A file without
            // scenes uses the parentless nodes as its roots.
            const int s = g_.defaultScene >= 0 && std::size_t(g_.defaultScene) < g_.scenes.size()
                              ? g_.defaultScene
                              : 0;
            roots = g_.scenes[std::size_t(s)].nodes;
        } else {
            for (std::size_t n = 0; n < g_.nodes.size(); ++n)
                if (parent_[n] == -1)
                    roots.push_back(int(n));
        }
        // An explicit stack keeps a deep hierarchy from using up the call stack. The last entry is
        // taken first, so the roots and children are visited in reverse of their listed order.
        std::vector<int> stack;
        for (int r : roots) {
            if (r < 0 || std::size_t(r) >= g_.nodes.size() || parent_[std::size_t(r)] != -1)
                throw BadFile("A scene names a node that is not a root.");
            stack.push_back(r);
        }
        inScene_.assign(g_.nodes.size(), false);
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            // A scene can list the same root twice; the mark keeps its meshes from being added a
            // second time.
            if (inScene_[std::size_t(n)])
                continue;
            inScene_[std::size_t(n)] = true;
            const tg::Node& node = g_.nodes[std::size_t(n)];
            if (node.mesh >= 0)
                AddMesh(n, node.mesh);
            for (int c : node.children)
                stack.push_back(c);
        }
    }

    // Frames: every animation sampled, else the morph targets, else the rest pose alone.
    struct FramePlan {
        int animation = -1; // -1: rest pose with target `target` at full weight
        double time = 0;
        int target = -1;
        std::string name;
    };
    // Decides which poses become frames and what they are called. If at least one animation has
    // key times, the plan is made of samples at the chosen rate, one animation after another, and
    // the morph targets get no frames of their own. Otherwise it is the rest pose followed by one
    // frame per target.
    std::vector<FramePlan> PlanFrames(const std::string& fileStem) {
        std::vector<FramePlan> plan;
        const double fps = options_.fps > 0 ? options_.fps : 10;
        for (std::size_t a = 0; a < g_.animations.size(); ++a) {
            double length = 0;
            bool any = false;
            for (const tg::AnimationChannel& ch : g_.animations[a].channels) {
                const tg::AnimationSampler& s = Sampler(int(a), ch);
                // The length of an animation is its latest key over all its channels. Time starts
                // at 0 whatever the first key says, so a track that begins later holds its first
                // value until then.
                const std::vector<double> times = reader_.Read(s.input, 1, false);
                for (double t : times)
                    length = std::max(length, t);
                any = any || !times.empty();
            }
            if (!any)
                continue;
            // Key times are 32-bit floats: a key meant to fall on a sample may sit just before it.
            const double count = std::floor(length * fps + 1e-3) + 1;
            // The sum is made in double, so an absurdly long animation is caught here before
            // `count` is converted to int.
            if (count + double(plan.size()) > MaxFrames)
                throw LimitFrames{};
            std::string name = g_.animations[a].name;
            if (name.empty())
                name = "anim" + std::to_string(a + 1);
            const int n = int(count);
            // At least two digits, more when the count needs them, so that names in one animation
            // have equal length: 12 samples of `run` give `run01` to `run12`, while 100 samples
            // start at `run001`.
            const int digits = std::max(2, int(std::to_string(n).size()));
            for (int k = 0; k < n; ++k) {
                std::string index = std::to_string(k + 1);
                index.insert(0, std::size_t(digits) - index.size(), '0');
                plan.push_back({int(a), k / fps, -1, FrameName(name, index)});
            }
        }
        if (!plan.empty())
            return plan;
        std::size_t targets = 0;
        const tg::Value* names = nullptr;
        // Primitives may have different numbers of targets; the largest decides how many frames
        // there are, and Evaluate leaves a primitive without the target in its base shape. The
        // names come from the first mesh that carries a `targetNames` array.
        for (const Primitive& p : prims) {
            targets = std::max(targets, p.targets.size());
            const tg::Mesh& mesh = g_.meshes[std::size_t(g_.nodes[std::size_t(p.node)].mesh)];
            if (!names && mesh.extras.Has("targetNames") &&
                mesh.extras.Get("targetNames").IsArray())
                names = &mesh.extras.Get("targetNames");
        }
        // One more than the targets, because the rest pose takes the first frame.
        if (targets + 1 > std::size_t(MaxFrames))
            throw LimitFrames{};
        // A single pose is named after its mesh, as general tools name their objects.
        std::string restName = fileStem;
        if (targets == 0 && !prims.empty()) {
            const std::string& meshName =
                g_.meshes[std::size_t(g_.nodes[std::size_t(prims.front().node)].mesh)].name;
            if (!meshName.empty())
                restName = meshName;
        }
        plan.push_back({-1, 0, -1, FrameName(restName, "")});
        for (std::size_t t = 0; t < targets; ++t) {
            std::string name = "frame" + std::to_string(t + 1);
            // A missing entry or one that is not a string leaves the made-up name, such as
            // `frame3` for the third target.
            if (names && t < names->ArrayLen() && names->Get(int(t)).IsString())
                name = names->Get(int(t)).Get<std::string>();
            plan.push_back({-1, 0, int(t), FrameName(name, "")});
        }
        return plan;
    }

    // Positions of every primitive's vertices (in order) at one frame, in Quake axes.
    void Evaluate(const FramePlan& frame, std::vector<Vec3d>& out) {
        // The pose is built fresh for each frame, so nothing carries over from the one before.
        // Animation channels change the local transforms and weights, and only then are the world
        // matrices computed from them.
        Pose pose = RestPose();
        if (frame.animation >= 0)
            Animate(frame.animation, frame.time, pose);
        WorldMatrices(pose);
        out.clear();
        for (const Primitive& p : prims) {
            const tg::Node& node = g_.nodes[std::size_t(p.node)];
            std::vector<double> w = pose.weights[std::size_t(p.node)];
            // Animated weights come first, then those of the node, then those of the mesh, which
            // is the precedence glTF gives them.
            if (w.empty()) {
                w = !node.weights.empty() ? node.weights
                                          : g_.meshes[std::size_t(node.mesh)].weights;
            }
            // Frames planned from morph targets disregard weights stored in the file: the rest
            // frame uses zeros, and target frame t uses 1 for target t alone.
            if (frame.animation < 0) {
                w.assign(p.targets.size(), 0.0);
                if (frame.target >= 0 && std::size_t(frame.target) < w.size())
                    w[std::size_t(frame.target)] = 1;
            }
            std::vector<Mat4> joints;
            const bool skinned = node.skin >= 0 && !p.joints.empty();
            if (skinned)
                joints = JointMatrices(node.skin, pose);
            const Mat4& world = pose.world[std::size_t(p.node)];
            for (std::size_t v = 0; v < p.base.size(); ++v) {
                Vec3d q = p.base[v];
                // Both bounds are needed, since the weights belong to the node or mesh and may be
                // more or fewer than this primitive's targets. Morphing is done in local space,
                // before the node or joint transforms.
                for (std::size_t t = 0; t < p.targets.size() && t < w.size(); ++t)
                    if (!p.targets[t].empty() && w[t] != 0) {
                        q.x += w[t] * p.targets[t][v].x;
                        q.y += w[t] * p.targets[t][v].y;
                        q.z += w[t] * p.targets[t][v].z;
                    }
                // The node's own transform serves unskinned vertices. A skinned vertex replaces it
                // below, because its joint matrices already lead to world space, and keeps it only
                // when its weights add up to nothing.
                Vec3d r = Apply(world, q);
                if (skinned) {
                    Vec3d sum;
                    double total = 0;
                    for (int k = 0; k < 4; ++k) {
                        const double wk = p.weights[v][std::size_t(k)];
                        if (wk == 0)
                            continue;
                        // Joints with zero weight were passed over above, so an unused slot may
                        // hold an index the skin lacks without failing the file.
                        const auto j = std::size_t(p.joints[v][std::size_t(k)]);
                        if (j >= joints.size())
                            throw BadFile("A vertex names a joint its skin does not have.");
                        const Vec3d s = Apply(joints[j], q);
                        sum.x += wk * s.x, sum.y += wk * s.y, sum.z += wk * s.z;
                        total += wk;
                    }
                    // Dividing by the total makes up for weights that do not add up to 1: with 0.5
                    // and 0.25 the sum is divided by 0.75, so the vertex is not pulled towards the
                    // origin.
                    if (total > 0)
                        r = {sum.x / total, sum.y / total, sum.z / total};
                }
                // The model keeps 32-bit floats: a value past their range is as bad as none.
                RequireFinite(float(r.x)), RequireFinite(float(r.y)), RequireFinite(float(r.z));
                // The reverse of the axis change on export: (1, 3, -2) in glTF comes back as (1,
                // 2, 3).
                out.push_back({r.x, -r.z, r.y});
            }
        }
    }

    // True when the node's transform mirrors, so that its faces turn the other way.
    bool Mirrored(int node) {
        Pose pose = RestPose();
        WorldMatrices(pose);
        return Det3(pose.world[std::size_t(node)]) < 0;
    }

    // The base colour texture of the first textured primitive, decoded, or null.
    const tg::Image* Texture() const {
        for (const Primitive& p : prims) {
            // A primitive without skin coordinates cannot place a texture, so the search goes on
            // to the next one, as it does for any index that points nowhere.
            if (p.uv.empty() || p.material < 0 || std::size_t(p.material) >= g_.materials.size())
                continue;
            const int t =
                g_.materials[std::size_t(p.material)].pbrMetallicRoughness.baseColorTexture.index;
            if (t < 0 || std::size_t(t) >= g_.textures.size())
                continue;
            const int src = g_.textures[std::size_t(t)].source;
            if (src < 0 || std::size_t(src) >= g_.images.size())
                continue;
            const tg::Image& img = g_.images[std::size_t(src)];
            // Quantise reads pixels without bounds checks and depends on this test. It also
            // filters out images that LoadImageBounded left undecoded, since they have no pixels.
            if (img.width > 0 && img.height > 0 && (img.bits == 8 || img.bits == 16) &&
                img.component >= 1 && img.component <= 4 &&
                img.image.size() >= std::size_t(img.width) * std::size_t(img.height) *
                                        std::size_t(img.component) * std::size_t(img.bits / 8))
                return &img;
        }
        return nullptr;
    }

    // The skin size a material of the file records (its extras), if any.
    bool RecordedSkinSize(int& w, int& h) const {
        for (const Primitive& p : prims) {
            if (p.material < 0 || std::size_t(p.material) >= g_.materials.size())
                continue;
            const tg::Value& extras = g_.materials[std::size_t(p.material)].extras;
            if (!extras.Has("skinWidth") || !extras.Has("skinHeight"))
                continue;
            const tg::Value &vw = extras.Get("skinWidth"), &vh = extras.Get("skinHeight");
            if (!vw.IsInt() || !vh.IsInt())
                continue;
            w = vw.Get<int>(), h = vh.Get<int>();
            if (w > 0 && h > 0 && w <= MaxSkinSize && h <= MaxSkinSize)
                return true;
        }
        return false;
    }

    // True when a primitive's material names a base colour texture.
    bool NamesTexture() const {
        for (const Primitive& p : prims)
            if (p.material >= 0 && std::size_t(p.material) < g_.materials.size() &&
                g_.materials[std::size_t(p.material)].pbrMetallicRoughness.baseColorTexture.index >=
                    0)
                return true;
        return false;
    }

    // An empty type thrown to leave nested calls at once, like LimitVertices and LimitTriangles;
    // ImportGltf turns each into the message for its limit.
    struct LimitFrames {};

private:
    static std::string FrameName(std::string name, const std::string& index) {
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                c = '_';
        // The whole name is held to 15 characters and the index is kept intact, since it tells the
        // frames apart: `walking_forwards` with `01` becomes `walking_forwa01`.
        const std::size_t room = 15 - index.size();
        if (name.size() > room)
            name.resize(room);
        return name + index;
    }

    const tg::AnimationSampler& Sampler(int a, const tg::AnimationChannel& ch) const {
        const tg::Animation& anim = g_.animations[std::size_t(a)];
        if (ch.sampler < 0 || std::size_t(ch.sampler) >= anim.samplers.size())
            throw BadFile("An animation channel names a sampler that does not exist.");
        return anim.samplers[std::size_t(ch.sampler)];
    }

    // Reads the primitives of one mesh for one node. A mesh used by several nodes is read for each
    // of them, because the copies end up in different places.
    void AddMesh(int nodeIndex, int meshIndex) {
        if (std::size_t(meshIndex) >= g_.meshes.size())
            throw BadFile("A node names a mesh that does not exist.");
        const tg::Mesh& mesh = g_.meshes[std::size_t(meshIndex)];
        for (const tg::Primitive& src : mesh.primitives) {
            // A mode left out of the file means triangles.
            const int mode = src.mode < 0 ? TINYGLTF_MODE_TRIANGLES : src.mode;
            if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                mode != TINYGLTF_MODE_TRIANGLE_FAN) {
                skippedLines_ = true;
                continue;
            }
            Primitive p;
            p.node = nodeIndex;
            p.material = src.material;
            const int position = Attribute(src.attributes, "POSITION");
            if (position < 0)
                throw BadFile("A mesh primitive has no positions.");
            p.base = ToVec3(reader_.Read(position, 3, false));
            const std::size_t n = p.base.size();
            // Stops an oversized primitive before its other attributes are read. The total over
            // all primitives is checked later, in ImportGltf.
            if (n > std::size_t(MaxVertices))
                throw LimitVertices{};
            if (const int uv = Attribute(src.attributes, "TEXCOORD_0"); uv >= 0) {
                p.uv = reader_.Read(uv, 2, false);
                if (p.uv.size() != n * 2)
                    throw BadFile("A primitive's skin coordinates do not match its positions.");
            }
            for (const auto& target : src.targets) {
                // A target without positions, for instance one that changes normals alone, still
                // gets an empty entry. Dropping it would shift the numbers of later targets away
                // from their weights and names.
                const int tp = Attribute(target, "POSITION");
                p.targets.push_back(tp < 0 ? std::vector<Vec3d>{}
                                           : ToVec3(reader_.Read(tp, 3, false)));
                if (!p.targets.back().empty() && p.targets.back().size() != n)
                    throw BadFile("A morph target does not match its primitive's positions.");
            }
            const int joints = Attribute(src.attributes, "JOINTS_0");
            const int weights = Attribute(src.attributes, "WEIGHTS_0");
            // Joints mean something only through the node's skin; without one the data is left
            // unread and the vertices follow the node.
            if (joints >= 0 && weights >= 0 && g_.nodes[std::size_t(nodeIndex)].skin >= 0) {
                const std::vector<double> j = reader_.Read(joints, 4, true);
                const std::vector<double> w = reader_.Read(weights, 4, false);
                if (j.size() != n * 4 || w.size() != n * 4)
                    throw BadFile("A primitive's joints do not match its positions.");
                p.joints.resize(n);
                p.weights.resize(n);
                for (std::size_t i = 0; i < n * 4; ++i) {
                    // Clamped before the conversion, because turning an out-of-range double into
                    // an int is undefined. An index too large for the skin is reported in
                    // Evaluate.
                    p.joints[i / 4][i % 4] = int(std::clamp(j[i], 0.0, 65535.0));
                    p.weights[i / 4][i % 4] = w[i];
                }
            }
            std::vector<uint32_t> idx;
            if (src.indices >= 0) {
                // Reading through doubles loses nothing, as a double holds every 32-bit integer
                // exactly. The check keeps later lookups into `base`, `uv` and the welding table
                // in range.
                for (double v : reader_.Read(src.indices, 1, true)) {
                    if (v < 0 || v >= double(n))
                        throw BadFile("An index is past the end of its vertices.");
                    idx.push_back(uint32_t(v));
                }
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    idx.push_back(uint32_t(i));
            }
            if (mode == TINYGLTF_MODE_TRIANGLES) {
                // One or two indices left over at the end form no triangle and are dropped.
                for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
                    p.tris.push_back({idx[i], idx[i + 1], idx[i + 2]});
            } else {
                // A strip of 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3): odd triangles swap their
                // first two corners so that all face the same way. The same indices as a fan give
                // (0, 1, 2) and (0, 2, 3).
                for (std::size_t i = 0; i + 2 < idx.size(); ++i) {
                    if (mode == TINYGLTF_MODE_TRIANGLE_FAN)
                        p.tris.push_back({idx[0], idx[i + 1], idx[i + 2]});
                    else if (i % 2 == 0)
                        p.tris.push_back({idx[i], idx[i + 1], idx[i + 2]});
                    else
                        p.tris.push_back({idx[i + 1], idx[i], idx[i + 2]});
                }
            }
            if (p.tris.size() > std::size_t(MaxTriangles))
                throw LimitTriangles{};
            prims.push_back(std::move(p));
        }
        // The empty test keeps the note from being repeated for later meshes.
        if (skippedLines_ && notes.empty())
            notes.push_back("Points and lines are not imported.");
    }

    // The nodes as the file stores them. Weights are left empty, which tells Evaluate to fall back
    // to the node's or the mesh's own.
    Pose RestPose() const {
        Pose pose;
        pose.local.resize(g_.nodes.size());
        pose.weights.resize(g_.nodes.size());
        for (std::size_t n = 0; n < g_.nodes.size(); ++n) {
            const tg::Node& node = g_.nodes[n];
            Trs& t = pose.local[n];
            // A node with a matrix also keeps its other parts at their defaults, which take over
            // if an animation moves it.
            if (node.matrix.size() == 16) {
                t.hasMatrix = true;
                for (std::size_t i = 0; i < 16; ++i)
                    t.matrix.m[i] = node.matrix[i];
            }
            if (node.translation.size() == 3)
                std::copy_n(node.translation.begin(), 3, t.t.begin());
            if (node.rotation.size() == 4)
                std::copy_n(node.rotation.begin(), 4, t.r.begin());
            if (node.scale.size() == 3)
                std::copy_n(node.scale.begin(), 3, t.s.begin());
        }
        return pose;
    }

    // Needs the tree check in Collect. A parent's matrix must be ready before its child's, yet the
    // file may list nodes in any order, so each unfinished chain is collected upwards and then
    // multiplied out from the top. Finished nodes end the climb, so each matrix is computed once.
    void WorldMatrices(Pose& pose) const {
        pose.world.assign(g_.nodes.size(), Mat4{});
        std::vector<char> done(g_.nodes.size(), 0);
        for (std::size_t n = 0; n < g_.nodes.size(); ++n) {
            // Climb to the first node already done, then come back down.
            std::vector<std::size_t> chain;
            for (int p = int(n); p != -1 && !done[std::size_t(p)]; p = parent_[std::size_t(p)])
                chain.push_back(std::size_t(p));
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                const int parent = parent_[*it];
                const Mat4 local = ToMatrix(pose.local[*it]);
                pose.world[*it] = parent == -1 ? local : pose.world[std::size_t(parent)] * local;
                done[*it] = 1;
            }
        }
    }

    // The value of a sampler at `time`: `width` numbers (per element) of output.
    // The output accessor holds `comps` numbers per element (1 for weights, which hold
    // `width` per key).
    std::vector<double> Sample(const tg::AnimationSampler& s, double time, std::size_t width,
                               int comps) {
        // Both references point into the cache and stay valid together, because adding an entry to
        // a std::map does not move the others.
        const std::vector<double>& in = Cached(s.input, 1);
        const bool cubic = s.interpolation == "CUBICSPLINE";
        const std::vector<double>& out = CachedFlat(s.output, comps);
        const std::size_t per = cubic ? 3 : 1;
        const std::size_t keys = in.size();
        // Guards the raw pointers used below: with 4 keys, a width of 3 and cubic interpolation,
        // at least 4 * 3 * 3 = 36 numbers must be there.
        if (keys == 0 || out.size() < keys * per * width)
            throw BadFile("An animation sampler's output does not match its input.");
        // A cubic key stores in-tangent, value and out-tangent, so the value is the middle group:
        // for width 3 and key 2 it starts at (2 * 3 + 1) * 3 = 21.
        auto value = [&](std::size_t k) {
            return out.data() + (k * per + (cubic ? 1 : 0)) * width;
        };
        std::vector<double> r(width);
        // Before the first key and after the last the track holds its end value; nothing is
        // extrapolated.
        if (time <= in[0] || keys == 1) {
            std::copy_n(value(0), width, r.begin());
            return r;
        }
        if (time >= in[keys - 1]) {
            std::copy_n(value(keys - 1), width, r.begin());
            return r;
        }
        // Key times out of order still give a key pair inside the track.
        const std::size_t k = std::min(
            std::size_t(std::upper_bound(in.begin(), in.end(), time) - in.begin()) - 1, keys - 2);
        const double dt = in[k + 1] - in[k];
        // Two keys at the same time would divide by zero, so the first of them is used.
        const double u = dt > 0 ? (time - in[k]) / dt : 0;
        if (s.interpolation == "STEP") {
            std::copy_n(value(k), width, r.begin());
        } else if (cubic) {
            const double u2 = u * u, u3 = u2 * u;
            const double* p0 = value(k);
            const double* m0 = out.data() + (k * 3 + 2) * width; // out-tangent of k
            const double* p1 = value(k + 1);
            const double* m1 = out.data() + ((k + 1) * 3) * width; // in-tangent of k + 1
            // Cubic Hermite interpolation. The tangents are rates per second, so they are
            // multiplied by the interval's length before being mixed with the values.
            for (std::size_t i = 0; i < width; ++i)
                r[i] = (2 * u3 - 3 * u2 + 1) * p0[i] + (u3 - 2 * u2 + u) * dt * m0[i] +
                       (-2 * u3 + 3 * u2) * p1[i] + (u3 - u2) * dt * m1[i];
        } else {
            const double* a = value(k);
            const double* b = value(k + 1);
            // Rotations pass through the same formula number by number, so the result may not have
            // unit length; ToMatrix puts that right.
            for (std::size_t i = 0; i < width; ++i)
                r[i] = a[i] + (b[i] - a[i]) * u;
        }
        return r;
    }

    const std::vector<double>& Cached(int accessor, int comps) {
        return CachedFlat(accessor, comps);
    }
    // Sampling asks for the same accessors again for each frame, so a converted accessor is kept.
    // The component count is part of the key, so a request with the wrong count is not answered
    // from the cache but reaches the type check in Read.
    const std::vector<double>& CachedFlat(int accessor, int comps) {
        const auto key = std::pair<int, int>(accessor, comps);
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.emplace(key, reader_.Read(accessor, comps, true)).first;
        return it->second;
    }

    // Overwrites parts of a rest pose with the channels of one animation. Parts without a channel
    // keep the node's own values, and channels without a valid target node are passed over.
    void Animate(int a, double time, Pose& pose) {
        for (const tg::AnimationChannel& ch : g_.animations[std::size_t(a)].channels) {
            if (ch.target_node < 0 || std::size_t(ch.target_node) >= g_.nodes.size())
                continue;
            const tg::AnimationSampler& s = Sampler(a, ch);
            Trs& t = pose.local[std::size_t(ch.target_node)];
            if (ch.target_path == "translation") {
                const auto v = Sample(s, time, 3, 3);
                // Clearing the flag makes ToMatrix build from the separate parts, or the animated
                // value would be ignored.
                t.hasMatrix = false;
                std::copy_n(v.begin(), 3, t.t.begin());
            } else if (ch.target_path == "rotation") {
                const auto v = Sample(s, time, 4, 4);
                t.hasMatrix = false;
                std::copy_n(v.begin(), 4, t.r.begin());
            } else if (ch.target_path == "scale") {
                const auto v = Sample(s, time, 3, 3);
                t.hasMatrix = false;
                std::copy_n(v.begin(), 3, t.s.begin());
            } else if (ch.target_path == "weights") {
                const tg::Node& node = g_.nodes[std::size_t(ch.target_node)];
                if (node.mesh < 0 || std::size_t(node.mesh) >= g_.meshes.size())
                    continue;
                std::size_t targets = 0;
                // The largest target count over the mesh's primitives is the number of weights in
                // one key; Sample uses it as its width.
                for (const tg::Primitive& p : g_.meshes[std::size_t(node.mesh)].primitives)
                    targets = std::max(targets, p.targets.size());
                if (targets == 0)
                    continue;
                // The weights track holds one value per target per key, read as scalars.
                const std::vector<double>& in = Cached(s.input, 1);
                const std::vector<double>& flat = CachedFlat(s.output, 1);
                const std::size_t per = s.interpolation == "CUBICSPLINE" ? 3 : 1;
                if (flat.size() < in.size() * per * targets)
                    throw BadFile("An animation sampler's output does not match its input.");
                pose.weights[std::size_t(ch.target_node)] = Sample(s, time, targets, 1);
            }
        }
    }

    // Needs finished world matrices. The inverse bind matrix takes a vertex from the mesh's space
    // into the joint's, and the joint's world matrix takes it to its posed place. A skin without
    // inverse bind matrices uses identity for them.
    std::vector<Mat4> JointMatrices(int skinIndex, const Pose& pose) {
        if (std::size_t(skinIndex) >= g_.skins.size())
            throw BadFile("A node names a skin that does not exist.");
        const tg::Skin& skin = g_.skins[std::size_t(skinIndex)];
        std::vector<double> inverse;
        if (skin.inverseBindMatrices >= 0) {
            inverse = CachedFlat(skin.inverseBindMatrices, 16);
            if (inverse.size() < skin.joints.size() * 16)
                throw BadFile("A skin has fewer inverse bind matrices than joints.");
        }
        std::vector<Mat4> out(skin.joints.size());
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int node = skin.joints[j];
            if (node < 0 || std::size_t(node) >= g_.nodes.size())
                throw BadFile("A skin names a joint that does not exist.");
            Mat4 ibm;
            if (!inverse.empty())
                std::copy_n(inverse.begin() + std::ptrdiff_t(j * 16), 16, ibm.m.begin());
            out[j] = pose.world[std::size_t(node)] * ibm;
        }
        return out;
    }

public:
    struct LimitVertices {};
    struct LimitTriangles {};

private:
    const tg::Model& g_;
    AccessorReader reader_;
    const GltfImportOptions& options_;
    // Holds the parent's node index, or -1 for a root.
    std::vector<int> parent_;
    std::vector<bool> inScene_;
    bool skippedLines_ = false;
    std::map<std::pair<int, int>, std::vector<double>> cache_;
};

// What the file system callbacks may read: files inside one folder, in all at most
// MaxGltfBytes.
struct FolderAccess {
    std::filesystem::path folder; // canonical; empty: nothing
    // Counted across the external files, so that many small ones share one budget.
    uint64_t bytesRead = 0;
    std::string refused;

    bool Allowed(const std::string& file) {
        if (folder.empty()) {
            refused = file;
            return false;
        }
        std::error_code ec;
        // Resolving links and `..` first means the comparison is made on real locations. With
        // folder `/models/a`, the file `/models/a/../b.bin` resolves to `/models/b.bin`, whose
        // relative path starts with `..`, and is refused. An empty relative path, as between
        // different drives, is refused too.
        const auto full = std::filesystem::weakly_canonical(std::filesystem::path(file), ec);
        const auto rel = full.lexically_relative(folder);
        if (ec || rel.empty() || *rel.begin() == ".." || rel.is_absolute()) {
            refused = file;
            return false;
        }
        return true;
    }
};

bool FileExistsInFolder(const std::string& file, void* user) {
    auto* access = static_cast<FolderAccess*>(user);
    std::error_code ec;
    return access->Allowed(file) && std::filesystem::is_regular_file(file, ec);
}

// Hands the name back unchanged, so `~` and environment variables in a URI are not expanded.
std::string ExpandNothing(const std::string& file, void*) { return file; }

bool ReadFileInFolder(std::vector<unsigned char>* out, std::string* err, const std::string& file,
                      void* user) {
    auto* access = static_cast<FolderAccess*>(user);
    if (!access->Allowed(file)) {
        if (err)
            *err += "Refused to read a file outside the model's folder.\n";
        return false;
    }
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    // The inner minimum keeps the subtraction from going below zero. With 200 MiB already read, a
    // file of up to 56 MiB still fits. The size is tested before the buffer is allocated.
    if (ec || size > MaxGltfBytes - std::min(MaxGltfBytes, access->bytesRead)) {
        if (err)
            *err += "The model's files are larger than 256 MiB.\n";
        access->refused = file;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    out->resize(std::size_t(size));
    if (!in || !in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size)))
        return false;
    // Only a file read in full counts towards the budget.
    access->bytesRead += size;
    return true;
}

bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// The width and height a PNG or JPEG says it has, before anything is decoded.
bool ImageSize(const unsigned char* p, std::size_t n, int& w, int& h) {
    if (n >= 24 && std::memcmp(p, "\x89PNG", 4) == 0) {
        // A value with the top bit set turns negative here, and the caller rejects sizes that are
        // not positive.
        w = int(uint32_t(p[16]) << 24 | uint32_t(p[17]) << 16 | uint32_t(p[18]) << 8 | p[19]);
        h = int(uint32_t(p[20]) << 24 | uint32_t(p[21]) << 16 | uint32_t(p[22]) << 8 | p[23]);
        return true;
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        std::size_t i = 2;
        // The bound keeps the reads up to p[i + 8] inside the data.
        while (i + 9 < n) {
            if (p[i] != 0xFF)
                return false;
            const int marker = p[i + 1];
            const std::size_t len = std::size_t(p[i + 2]) << 8 | p[i + 3];
            // Markers C0 to CF are frame headers except for C4, C8 and CC, which carry no picture
            // size. In a frame header the height comes before the width.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                h = p[i + 5] << 8 | p[i + 6];
                w = p[i + 7] << 8 | p[i + 8];
                return true;
            }
            // The length counts its own two bytes but not the marker, so a segment of length 16
            // moves the position by 18.
            i += 2 + len;
        }
    }
    return false;
}

constexpr int MaxTextureSide = 4096;

bool LoadImageBounded(tg::Image* image, const int index, std::string* err, std::string* warn,
                      int reqWidth, int reqHeight, const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0;
    // Unknown formats and images with a side over 4096 are not decoded, which bounds the memory a
    // small compressed file can ask for. Returning true lets the rest of the model load.
    if (!ImageSize(bytes, std::size_t(std::max(size, 0)), w, h) || w <= 0 || h <= 0 ||
        w > MaxTextureSide || h > MaxTextureSide)
        return true; // left undecoded: the skin is made blank
    return tg::LoadImageData(image, index, err, warn, reqWidth, reqHeight, bytes, size, nullptr);
}

// Compares squared distances over the three colour channels. A tie goes to the lower index,
// because only a strictly smaller distance replaces the best.
uint8_t NearestInPalette(const std::array<uint8_t, 768>& pal, int r, int g, int b) {
    int64_t best = INT64_MAX;
    int result = 0;
    for (int i = 0; i < 256; ++i) {
        const int64_t dr = r - pal[std::size_t(3 * i)], dg = g - pal[std::size_t(3 * i + 1)],
                      db = b - pal[std::size_t(3 * i + 2)];
        const int64_t d = dr * dr + dg * dg + db * db;
        if (d < best)
            best = d, result = i;
    }
    return uint8_t(result);
}

// The image resampled (nearest pixel) to w x h and quantised to palette indices.
std::vector<uint8_t> Quantise(const tg::Image& img, int w, int h,
                              const GltfImportOptions& options) {
    std::vector<uint8_t> out(std::size_t(w) * std::size_t(h));
    // Remembers the index found for a colour, so the palette search runs once per distinct colour
    // and not once per texel.
    std::map<uint32_t, uint8_t> seen;
    const std::size_t bytes = std::size_t(img.bits / 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rounds down to a source pixel: going from 4 pixels wide to 2, columns 0 and 1 read
            // columns 0 and 2. The product is made in 64 bits, and the result stays below the
            // image's width and height.
            const int sx = int(int64_t(x) * img.width / w), sy = int(int64_t(y) * img.height / h);
            const unsigned char* p =
                img.image.data() + (std::size_t(sy) * std::size_t(img.width) + std::size_t(sx)) *
                                       std::size_t(img.component) * bytes;
            // 16-bit channels are little-endian: their high byte comes second.
            auto channel = [&](int c) { return p[std::size_t(c) * bytes + (bytes - 1)]; };
            const uint8_t r = channel(0);
            // Images with one or two channels are grey, so the first channel serves for all three
            // colours. Alpha is not looked at.
            const uint8_t g = img.component >= 3 ? channel(1) : r;
            const uint8_t b = img.component >= 3 ? channel(2) : r;
            const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            auto it = seen.find(key);
            if (it == seen.end())
                it = seen.emplace(key, options.nearest ? options.nearest(r, g, b)
                                                       : NearestInPalette(options.palette, r, g, b))
                         .first;
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = it->second;
        }
    return out;
}

// Skin coordinates snap to whole texels when they are within rounding of one.
float SkinCoord(double uv, int size) {
    // An exported coordinate went through a float division: texel 100 of 300 is stored as
    // 0.33333334 and comes back as 100.000003, which snaps to 100. A coordinate like 100.25 is
    // kept as it is.
    const double v = uv * size;
    const double r = std::round(v);
    return float(std::abs(v - r) < 1e-3 ? r : v);
}

// Hashes the bits of the three floats for the welding table. Different positions may share a hash;
// the table's own comparison of the arrays sorts that out.
struct VertexKey {
    std::size_t operator()(const std::array<float, 3>& p) const {
        uint32_t b[3];
        std::memcpy(b, p.data(), 12);
        return std::size_t(b[0]) * 73856093u ^ std::size_t(b[1]) * 19349663u ^
               std::size_t(b[2]) * 83492791u;
    }
};

} // namespace

FileResult ImportGltf(TCompleteModel& model, std::span<const uint8_t> bytes,
                      const std::filesystem::path& folder, const std::string& name,
                      const GltfImportOptions& options) {
    if (bytes.size() > MaxGltfBytes)
        return FileResult::Failure("The file is larger than 256 MiB: " + name);
    FolderAccess access;
    if (!folder.empty()) {
        std::error_code ec;
        access.folder = std::filesystem::weakly_canonical(folder, ec);
        // If the folder cannot be resolved it is left empty, and Allowed then refuses all external
        // files; data embedded in the file itself still loads.
        if (ec)
            access.folder.clear();
    }
    tg::TinyGLTF loader;
    loader.SetFsCallbacks(
        {&FileExistsInFolder, &ExpandNothing, &ReadFileInFolder, &WriteNothing, &access});
    loader.SetImageLoader(&LoadImageBounded, nullptr);
    tg::Model g;
    std::string err, warn;
    const std::string base = access.folder.empty() ? std::string("\x01") : access.folder.string();
    // The first four bytes decide between the binary and the text form, so a wrong extension does
    // no harm.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const bool loaded = binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(),
                                                             unsigned(bytes.size()), base)
                               : loader.LoadASCIIFromString(
                                     &g, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                     unsigned(bytes.size()), base);
    // Tested before `loaded`, so a refused file fails the import even if the parser carried on
    // without it, and the message can name that file.
    if (!access.refused.empty())
        return FileResult::Failure(
            "The glTF file names a file outside its folder or too large to read: " +
            access.refused);
    if (!loaded) {
        while (!err.empty() && err.back() == '\n')
            err.pop_back();
        return FileResult::Failure("Not a readable glTF 2.0 file: " + name +
                                   (err.empty() ? "" : "\n" + err));
    }

    const auto limit = [&model](ModelLimit which) {
        return FileResult::Failure(ModelLimitMessage(which));
    };
    // Decides between filling the model and appending to it. A model with vertices but no
    // triangles does not count as empty, so its vertices are kept.
    const bool empty = model.num_xyz <= 0 && model.num_tris <= 0;
    try {
        Importer imp(g, options);
        imp.Collect();
        std::size_t vertexCount = 0, triCount = 0;
        for (const Primitive& p : imp.prims)
            vertexCount += p.base.size(), triCount += p.tris.size();
        if (triCount == 0)
            return FileResult::Failure("The glTF file holds no triangles: " + name);
        // Checked before welding, so the raw count is what must fit, even if welding would bring
        // it down. This also bounds the work of evaluating the frames.
        if (vertexCount > std::size_t(MaxVertices))
            return limit(ModelLimit::Vertices);
        if (triCount > std::size_t(MaxTriangles))
            return limit(ModelLimit::Triangles);
        const auto plan = imp.PlanFrames(std::filesystem::path(name).stem().string());

        // Every frame's positions, then the vertices that stay together in all of them welded.
        std::vector<std::vector<Vec3d>> frames(plan.size());
        for (std::size_t f = 0; f < plan.size(); ++f)
            imp.Evaluate(plan[f], frames[f]);
        // `weldTo` gives the new vertex number for each raw vertex, and `kept` gives the raw
        // vertex that stands for each new one.
        std::vector<int> weldTo(vertexCount);
        std::vector<int> kept;
        {
            std::unordered_multimap<std::array<float, 3>, int, VertexKey> byBase;
            const auto asFloat = [](const Vec3d& v) {
                return std::array<float, 3>{float(v.x), float(v.y), float(v.z)};
            };
            for (std::size_t v = 0; v < vertexCount; ++v) {
                // Frame 0 finds the candidates and the other frames confirm them. Two vertices
                // that meet in frame 0 but part in frame 3 stay separate, or the animation would
                // tear or stick. The comparison uses floats, the precision the model stores.
                const auto key = asFloat(frames[0][v]);
                int found = -1;
                auto [lo, hi] = byBase.equal_range(key);
                for (auto it = lo; it != hi && found < 0; ++it) {
                    const auto other = std::size_t(kept[std::size_t(it->second)]);
                    bool same = true;
                    for (std::size_t f = 1; f < frames.size() && same; ++f)
                        same = asFloat(frames[f][v]) == asFloat(frames[f][other]);
                    if (same)
                        found = it->second;
                }
                if (found < 0) {
                    found = int(kept.size());
                    kept.push_back(int(v));
                    byBase.emplace(key, found);
                }
                weldTo[v] = found;
            }
        }

        // The skin: the document's when it has one, else one made from the texture.
        const tg::Image* texture = imp.Texture();
        int skinW = model.skinwidth, skinH = model.skinheight;
        const bool newSkin = empty || model.num_skins <= 0 || skinW <= 0 || skinH <= 0;
        if (newSkin) {
            skinW = options.skinWidth, skinH = options.skinHeight;
            // Options win if both sides are given; then the texture's size, then the size recorded
            // in the file, then 256 x 256. The recorded size is asked for only when there is no
            // texture.
            if ((skinW <= 0 || skinH <= 0) && (texture || !imp.RecordedSkinSize(skinW, skinH))) {
                skinW = texture ? texture->width : 256, skinH = texture ? texture->height : 256;
                const int longest = std::max(skinW, skinH);
                if (longest > 512) {
                    // Keeps the proportions while bringing the longer side to 512: 2048 x 1024
                    // becomes 512 x 256. The lower bound of 1 saves a very thin image from
                    // vanishing.
                    skinW = std::max(1, int(int64_t(skinW) * 512 / longest));
                    skinH = std::max(1, int(int64_t(skinH) * 512 / longest));
                }
            }
            const int mult = std::max(1, options.skinSizeMultiple);
            // Rounds the width to the nearest multiple, but not below one multiple: with 4, a
            // width of 510 becomes 512 and 509 becomes 508. The next line caps it at the largest
            // multiple that MaxSkinSize allows.
            skinW = std::max(mult, (skinW + mult / 2) / mult * mult);
            skinW = std::min(skinW, MaxSkinSize - MaxSkinSize % mult);
            skinH = std::clamp(skinH, 1, MaxSkinSize);
        }
        // New vertices and skin vertices are numbered after those already in the model, so these
        // bases are added to the indices of the new triangles.
        const int vertBase = empty ? 0 : model.num_xyz;
        const int stBase = empty ? 0 : model.num_st;
        std::vector<SkinVertex> skinVerts;
        std::map<std::pair<float, float>, int> stIndex;
        // Gives equal skin coordinates one shared skin vertex. It depends on the final skin size,
        // so it must come after the size is settled. A primitive without coordinates uses (0, 0)
        // for all corners.
        const auto stOf = [&](const Primitive& p, uint32_t v) {
            std::pair<float, float> st{0.0f, 0.0f};
            if (!p.uv.empty())
                st = {SkinCoord(p.uv[v * 2], skinW), SkinCoord(p.uv[v * 2 + 1], skinH)};
            auto [it, added] = stIndex.emplace(st, int(skinVerts.size()));
            if (added) {
                SkinVertex sv;
                sv.s = st.first, sv.t = st.second;
                skinVerts.push_back(sv);
            }
            return it->second;
        };
        std::vector<ModelTriangle> tris;
        std::size_t first = 0;
        for (const Primitive& p : imp.prims) {
            // Skinned vertices are placed by their joints and not by the node's transform, so its
            // mirroring does not affect them.
            const bool mirrored = imp.Mirrored(p.node) && p.joints.empty();
            for (const auto& t : p.tris) {
                ModelTriangle mt;
                // glTF faces turn counter-clockwise; the games' the other way.
                const int order[3] = {0, mirrored ? 1 : 2, mirrored ? 2 : 1};
                for (int k = 0; k < 3; ++k) {
                    const uint32_t v = t[std::size_t(order[k])];
                    // `t` holds indices local to the primitive, and `first` moves them to the
                    // numbering used by the frames and `weldTo`. The limits are checked below,
                    // before these triangles reach the model.
                    mt.vert[k] = int16_t(vertBase + weldTo[first + v]);
                    mt.st[k] = int16_t(stBase + stOf(p, v));
                }
                tris.push_back(mt);
            }
            first += p.base.size();
        }

        const int oldFrames = empty ? 0 : std::max(model.num_frames, 0);
        const int newFrames = int(plan.size());
        // The frames are laid over the existing ones from the first on, not added behind them: 10
        // old and 3 new frames still make 10.
        const int totalFrames = std::max(oldFrames, newFrames);
        if (empty) {
            if (kept.size() > std::size_t(MaxVertices))
                return limit(ModelLimit::Vertices);
            if (skinVerts.size() > std::size_t(MaxSkinVertices))
                return limit(ModelLimit::SkinVertices);
            if (tris.size() > std::size_t(MaxTriangles))
                return limit(ModelLimit::Triangles);
            if (newFrames > MaxFrames)
                return limit(ModelLimit::Frames);
        } else if (auto which =
                       ExceededLimit(model, int64_t(kept.size()), int64_t(skinVerts.size()),
                                     int64_t(tris.size()), totalFrames - oldFrames)) {
            return limit(*which);
        }

        // Everything is known and checked: only now does the model change.
        const auto vertexAt = [&](int frame, int v) {
            // Past the end of the import its last pose is held, so with 3 imported frames in a
            // 10-frame model, frames 3 to 9 repeat frame 2.
            const Vec3d& p = frames[std::size_t(std::min(frame, newFrames - 1))]
                                   [std::size_t(kept[std::size_t(v)])];
            ModelVertex mv;
            mv.SetPos({float(p.x), float(p.y), float(p.z)});
            return mv;
        };
        if (empty) {
            model.FreeArrays();
            // The counts are taken before the vectors are moved into the model, since a moved-from
            // vector no longer has a dependable size.
            model.num_xyz = int32_t(kept.size());
            model.num_st = int32_t(skinVerts.size());
            model.num_tris = int32_t(tris.size());
            model.num_frames = newFrames;
            model.skinwidth = skinW, model.skinheight = skinH;
            model.num_skins = 1;
            model.AllocateArrays(false);
            model.tris = std::move(tris);
            model.skinVerts = std::move(skinVerts);
            model.skinNames[0].fill('\0');
            model.skinPalettes[0] = options.palette;
            if (texture)
                model.skinPixels[0] = Quantise(*texture, skinW, skinH, options);
            for (int f = 0; f < newFrames; ++f) {
                SetFixedName(model.frames[std::size_t(f)].name, plan[std::size_t(f)].name);
                auto& verts = model.frameVerts[std::size_t(f)];
                for (int v = 0; v < model.num_xyz; ++v)
                    verts[std::size_t(v)] = vertexAt(f, v);
            }
        } else {
            // A model that already has a skin keeps it, and the new skin coordinates were scaled
            // to its size.
            if (newSkin && texture && model.num_skins <= 0) {
                model.skinwidth = skinW, model.skinheight = skinH, model.num_skins = 1;
                model.skinPalettes[0] = options.palette;
                model.skinPixels[0] = Quantise(*texture, skinW, skinH, options);
            }
            if (oldFrames == 0) {
                // A document with vertices but no frames keeps them in its first frame.
                model.frames.assign(1, FrameInfo{});
                SetFixedName(model.frames[0].name, "Frame 1");
                model.frameVerts[0] = model.workVerts;
            }
            const int have = std::max(oldFrames, 1);
            model.frames.resize(std::size_t(have));
            // Existing vertices hold still in the added frames: with 2 old and 5 new frames,
            // frames 2 to 4 start as copies of frame 1. These frames take their names from the
            // import, while old frames keep theirs.
            for (int f = have; f < totalFrames; ++f) {
                model.frameVerts[std::size_t(f)] = model.frameVerts[std::size_t(have - 1)];
                FrameInfo info;
                SetFixedName(info.name, plan[std::size_t(f)].name);
                model.frames.push_back(info);
            }
            model.num_frames = std::max(totalFrames, have);
            for (int f = 0; f < model.num_frames; ++f) {
                auto& verts = model.frameVerts[std::size_t(f)];
                // Brings the frame to exactly `vertBase` entries, so that the appended vertices
                // land on the numbers the new triangles use.
                verts.resize(std::size_t(vertBase));
                for (int v = 0; v < int(kept.size()); ++v)
                    verts.push_back(vertexAt(f, v));
            }
            model.tris.insert(model.tris.end(), tris.begin(), tris.end());
            model.skinVerts.insert(model.skinVerts.end(), skinVerts.begin(), skinVerts.end());
            model.num_xyz += int32_t(kept.size());
            model.num_st += int32_t(skinVerts.size());
            model.num_tris += int32_t(tris.size());
        }
        model.isEmpty = 0;
        const int current = std::clamp(options.currentFrame, 0, model.num_frames - 1);
        // The working vertices are taken again from the current frame, because they must include
        // the imported ones. The normals and the sequence list depend on the new triangles and
        // frames, so both are rebuilt last.
        model.workVerts = model.frameVerts[std::size_t(current)];
        model.UpdateNormals();
        model.BuildSequences();
        FileResult result = FileResult::Success();
        if (newSkin && !texture && imp.NamesTexture())
            result.notes.push_back(
                {"Warning", "The model's texture could not be used; the skin is blank."});
        for (const std::string& n : imp.notes)
            result.notes.push_back({"Warning", n});
        return result;
    } catch (const BadFile& e) {
        // The importer calls that can throw this are made before the model is touched, so a
        // failure here leaves the document as it was.
        return FileResult::Failure(std::string(e.what()) + " (" + name + ")");
    } catch (const Importer::LimitFrames&) {
        return limit(ModelLimit::Frames);
    } catch (const Importer::LimitVertices&) {
        return limit(ModelLimit::Vertices);
    } catch (const Importer::LimitTriangles&) {
        return limit(ModelLimit::Triangles);
    }
}

FileResult ImportGltfFile(TCompleteModel& model, const std::filesystem::path& file,
                          const GltfImportOptions& options) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec))
        return FileResult::Failure("Could not open file " + file.string());
    // The size is tested before the buffer for the whole file is allocated.
    if (size > MaxGltfBytes)
        return FileResult::Failure("The file is larger than 256 MiB: " + file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return FileResult::Failure("Could not read file " + file.string());
    // Made absolute first, because a bare file name has no parent path, and an empty folder would
    // block the files stored beside it.
    std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
    return ImportGltf(model, bytes, folder, file.filename().string(), options);
}

} // namespace velmora
