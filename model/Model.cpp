/*
 * Manages the arrays of a model and the work done on them: sizing and copying, blending frames,
 * normals, selection growth, skin vertex clean-up and animation sequences. The header counts come
 * first, since AllocateArrays and CopyFrom size or walk the arrays by them. Interpolate fills
 * workVerts from the frames and StoreWorkingVerts puts edited positions back into one frame. The
 * normal updates write into the triangles, where FaceViewDot reads them, so they must run after
 * positions change.
 */
#include "model/Model.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace velmora {

// Swapping with an empty temporary gives the memory back, which clear() would not promise. Header
// counts, skin names, palettes, bones and sequences stay as they were.
void TCompleteModel::FreeArrays() {
    for (auto& skin : skinPixels)
        std::vector<uint8_t>().swap(skin);
    for (auto& frame : frameVerts)
        std::vector<ModelVertex>().swap(frame);
    std::vector<SkinVertex>().swap(skinVerts);
    std::vector<ModelTriangle>().swap(tris);
    std::vector<ModelVertex>().swap(workVerts);
    std::vector<FrameInfo>().swap(frames);
    keptFields.Clear();
    isEmpty = 1;
}

// The counts must be set before the call. Negative counts are taken as 0, and frames or skins
// beyond MaxFrames or MaxSkins get no storage.
void TCompleteModel::AllocateArrays(bool freeFirst) {
    isEmpty = 0;
    if (freeFirst)
        FreeArrays();
    // FreeArrays has just set the flag to 1, so it is cleared a second time.
    isEmpty = 0;
    tris.assign(std::size_t(std::max(num_tris, 0)), ModelTriangle{});
    const auto nv = std::size_t(std::max(num_xyz, 0));
    for (int f = 0; f < num_frames && f < MaxFrames; ++f)
        frameVerts[std::size_t(f)].assign(nv, ModelVertex{});
    workVerts.assign(nv, ModelVertex{});
    const auto skinBytes =
        std::size_t(std::max(skinwidth, 0)) * std::size_t(std::max(skinheight, 0));
    for (int s = 0; s < num_skins && s < MaxSkins; ++s)
        skinPixels[std::size_t(s)].assign(skinBytes, 0);
    skinVerts.assign(std::size_t(std::max(num_st, 0)), SkinVertex{});
    frames.assign(std::size_t(std::max(num_frames, 0)), FrameInfo{});
}

void TCompleteModel::CopyFrom(const TCompleteModel& src) {
    // Copying a model onto itself would free the source before it is read.
    if (&src == this)
        return;
    FreeArrays();
    // The header goes first because the loops below already run on this model's own num_frames and
    // num_skins.
    for (int32_t TCompleteModel::*field : ModelHeaderFields)
        this->*field = src.*field;
    tris = src.tris;
    for (int f = 0; f < num_frames && f < MaxFrames; ++f)
        frameVerts[std::size_t(f)] = src.frameVerts[std::size_t(f)];
    workVerts = src.workVerts;
    for (int s = 0; s < num_skins && s < MaxSkins; ++s) {
        skinPixels[std::size_t(s)] = src.skinPixels[std::size_t(s)];
        skinNames[std::size_t(s)] = src.skinNames[std::size_t(s)];
    }
    skinVerts = src.skinVerts;
    frames = src.frames;
    isEmpty = src.isEmpty;
    keptFields = src.keptFields;
}

void TCompleteModel::Interpolate(double position, int nextFrame) {
    // Written as negated comparisons so that NaN also becomes 0. With no frames the next step sets
    // position to -1, and the function returns without touching workVerts.
    if (!(position >= 0))
        position = 0;
    if (!(num_frames > position))
        position = num_frames - 1;
    if (position < 0)
        return;
    const int cur = int(position);
    if (nextFrame == -1)
        nextFrame = cur % num_frames;
    // The fraction weighs the two frames: position 2.25 with nextFrame 3 gives frame 2 plus a
    // quarter of the way to frame 3. Apart from -1, nextFrame must be a valid frame index.
    const double f = position - cur;
    const auto& c = frameVerts[std::size_t(cur)];
    const auto& n = frameVerts[std::size_t(nextFrame)];
    const std::size_t count = std::min({workVerts.size(), c.size(), n.size()});
    for (std::size_t i = 0; i < count; ++i) {
        ModelVertex& w = workVerts[i];
        w.x = float(c[i].x + (double(n[i].x) - c[i].x) * f);
        w.y = float(c[i].y + (double(n[i].y) - c[i].y) * f);
        w.z = float(c[i].z + (double(n[i].z) - c[i].z) * f);
    }
}

// Copies coordinates only; the frame's own selected and visible flags are kept.
void TCompleteModel::StoreWorkingVerts(int frame) {
    if (frame < 0 || frame >= num_frames)
        return;
    auto& dst = frameVerts[std::size_t(frame)];
    const std::size_t count = std::min(dst.size(), workVerts.size());
    for (std::size_t i = 0; i < count; ++i) {
        dst[i].x = workVerts[i].x;
        dst[i].y = workVerts[i].y;
        dst[i].z = workVerts[i].z;
    }
}

// The buffer must hold one byte for each element of the chosen array.
void TCompleteModel::GetFlags(uint8_t* buffer, FlagKind kind) const {
    switch (kind) {
    case FlagKind::VertSelected:
        for (std::size_t i = 0; i < workVerts.size(); ++i)
            buffer[i] = workVerts[i].selected;
        break;
    case FlagKind::TriSelected:
        for (std::size_t i = 0; i < tris.size(); ++i)
            buffer[i] = tris[i].selected;
        break;
    case FlagKind::SkinVertSelected:
        for (std::size_t i = 0; i < skinVerts.size(); ++i)
            buffer[i] = skinVerts[i].selected;
        break;
    case FlagKind::TriSkinSelected:
        for (std::size_t i = 0; i < tris.size(); ++i)
            buffer[i] = tris[i].skinSelected;
        break;
    }
}

// Estimates from the header counts, not from the vectors' real capacity. The factors 28, 40, 36
// and 12 are the record sizes asserted in Records.h, and the extra frame stands for workVerts. The
// 64-bit copies matter: 2048 frames of 32767 vertices give 36 * 32767 * 2049 = 2417024988, beyond
// int32_t.
int64_t TCompleteModel::MemorySize() const {
    const int64_t frames64 = num_frames, tris64 = num_tris, xyz = num_xyz, st = num_st;
    return int64_t(sizeof(TCompleteModel)) + GlCommandStorageBytes + 28 * frames64 + 40 * tris64 +
           36 * xyz * (frames64 + 1) + 12 * st +
           int64_t(num_skins) * int64_t(skinwidth) * int64_t(skinheight);
}

// Recomputes normal and centre from the given positions, which must cover every vertex index the
// triangles use. Each call overwrites the results of the last, whichever frame those came from.
void TCompleteModel::UpdateNormalsOver(const ModelVertex* p, bool selectedOnly) {
    for (auto& t : tris) {
        if (selectedOnly && t.selected != 1)
            continue;
        const Vector3 a = p[t.vert[0]].Pos(), b = p[t.vert[1]].Pos(), c = p[t.vert[2]].Pos();
        // The edge c - b gives the same product as c - a would, because the two differ only by b -
        // a. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
        Vector3 n = Cross(b - a, c - b);
        Normalize(n);
        t.normal = n;
        const float third = float(1.0 / 3.0);
        t.centre = {float((double(a.x) + b.x + c.x) * third),
                    float((double(a.y) + b.y + c.y) * third),
                    float((double(a.z) + b.z + c.z) * third)};
    }
}

void TCompleteModel::UpdateNormals() {
    if (!workVerts.empty())
        UpdateNormalsOver(workVerts.data(), false);
}

void TCompleteModel::UpdateNormalsFromFrame(int frame) {
    if (frame < 0 || frame >= num_frames || frameVerts[std::size_t(frame)].empty())
        return;
    UpdateNormalsOver(frameVerts[std::size_t(frame)].data(), false);
}

void TCompleteModel::UpdateSelectedNormals() {
    if (!workVerts.empty())
        UpdateNormalsOver(workVerts.data(), true);
}

// Turns the stored normal and the triangle's centre into view space by the same yaw and pitch,
// then takes their dot product. The sign tells on which side of the triangle's plane the view
// origin lies. With no rotation, normal (0,0,1), centre and v at zero and distance 10, the result
// is 10.
float TCompleteModel::FaceViewDot(int tri, float cy, float sy, float cp, float sp, const Vector3& v,
                                  float distance) const {
    const ModelTriangle& t = tris[std::size_t(tri)];
    const double nx = t.normal.x, ny = t.normal.y, nz = t.normal.z;
    // The x and y of the normal are negated to match dx and dy, which subtract the centre; z keeps
    // its sign in both.
    const double a = -nx * cy - ny * sy;
    const double u = -ny * cy + nx * sy;
    const double b = u * cp - nz * sp;
    const double c = nz * cp + u * sp;
    const double dx = double(v.x) - t.centre.x, dy = double(v.y) - t.centre.y;
    const double z0 = double(t.centre.z) + v.z;
    const double X = dx * cy + dy * sy;
    const double w = dy * cy - dx * sy;
    const double Y = w * cp - z0 * sp;
    const double Z = z0 * cp + w * sp + distance;
    return float(a * X + b * Y + c * Z);
}

// Spreads marks over triangles that share vertex indices; equal positions under different indices
// do not connect. In mode 0 marks holds one byte per vertex, in mode 1 one per triangle, and any
// other mode leaves it alone. The result is true only if the pass limit was reached while marks
// were still spreading.
bool TCompleteModel::GrowConnected(uint8_t* marks, uint8_t mode) const {
    auto fillVertices = [this](uint8_t* vmarks) {
        bool changed = false;
        for (int pass = 0; pass < 5000; ++pass) {
            changed = false;
            for (const auto& t : tris) {
                const int n =
                    (vmarks[t.vert[0]] != 0) + (vmarks[t.vert[1]] != 0) + (vmarks[t.vert[2]] != 0);
                // Marks set here are seen by later triangles in the same pass. With triangles
                // (0,1,2) and (2,3,4) and vertex 0 marked, one pass marks all five and a second
                // finds nothing to do.
                if (n > 0 && n < 3) {
                    vmarks[t.vert[0]] = vmarks[t.vert[1]] = vmarks[t.vert[2]] = 1;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        return changed;
    };
    if (mode == 0)
        return fillVertices(marks);
    if (mode != 1)
        return false;
    std::vector<uint8_t> vmarks(std::size_t(std::max(num_xyz, 0)), 0);
    for (std::size_t i = 0; i < tris.size(); ++i)
        if (marks[i])
            for (int k = 0; k < 3; ++k)
                vmarks[std::size_t(tris[i].vert[k])] = 1;
    const bool result = fillVertices(vmarks.data());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const auto& t = tris[i];
        if (vmarks[std::size_t(t.vert[0])] && vmarks[std::size_t(t.vert[1])] &&
            vmarks[std::size_t(t.vert[2])])
            marks[i] = 1;
    }
    return result;
}

// Compacts skinVerts in their existing order. If the triangles use only 0, 2 and 4 of five
// entries, these become 0, 1 and 2, the triangles' st indices follow, and num_st becomes 3.
void TCompleteModel::RemoveUnusedSkinVerts() {
    std::vector<uint8_t> unused(skinVerts.size(), 1);
    for (const auto& t : tris)
        for (int k = 0; k < 3; ++k)
            if (t.st[k] >= 0 && std::size_t(t.st[k]) < unused.size())
                unused[std::size_t(t.st[k])] = 0;
    std::vector<int16_t> newIndex(skinVerts.size(), 0);
    std::vector<SkinVertex> kept;
    kept.reserve(skinVerts.size());
    for (std::size_t i = 0; i < skinVerts.size(); ++i)
        if (!unused[i]) {
            newIndex[i] = int16_t(kept.size());
            kept.push_back(skinVerts[i]);
        }
    for (auto& t : tris)
        for (int k = 0; k < 3; ++k)
            if (t.st[k] >= 0 && std::size_t(t.st[k]) < newIndex.size())
                t.st[k] = newIndex[std::size_t(t.st[k])];
    skinVerts = std::move(kept);
    num_st = int32_t(skinVerts.size());
}

namespace {
// An empty prefix matches every text. The casts are needed because tolower is undefined for
// negative char values other than EOF.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
} // namespace

// Returns 0 when nothing matches, the same as for a match at frame 0.
int TCompleteModel::FirstFrameOf(std::string_view name) const {
    for (int f = 0; f < num_frames && std::size_t(f) < frames.size(); ++f)
        if (StartsWithNoCase(FrameName(f), name))
            return f;
    return 0;
}

// Ends at the first frame that does not match, so a later separate run of the same name is not
// included.
int TCompleteModel::LastFrameOf(std::string_view name) const {
    const int first = FirstFrameOf(name);
    int last = first;
    for (int f = first + 1; f < num_frames && std::size_t(f) < frames.size(); ++f) {
        if (!StartsWithNoCase(FrameName(f), name))
            break;
        last = f;
    }
    return last;
}

void TCompleteModel::BuildSequences() {
    seqCount = 0;
    if (frames.empty())
        return;
    const int count = std::min<int>(num_frames, int(frames.size()));
    int i = 0;
    while (i < count && seqCount < MaxSequences) {
        // The last character is dropped whatever it is, then one more if it is a digit: "run1"
        // becomes "run", "stand01" becomes "stand", and "attack101" becomes "attack1".
        std::string_view stripped = FrameName(i);
        if (!stripped.empty())
            stripped.remove_suffix(1);
        if (!stripped.empty() && stripped.back() >= '0' && stripped.back() <= '9')
            stripped.remove_suffix(1);
        const int first = FirstFrameOf(stripped);
        const int last = LastFrameOf(stripped);
        AnimSequence& seq = sequences[std::size_t(seqCount++)];
        SetFixedName(seq.name, stripped);
        seq.firstFrame = first;
        seq.lastFrame = last;
        seq.frameCount = last - first + 1;
        // A name that matches an earlier, separate run reports that run; the walk still moves
        // past the run that starts here, so it always ends.
        int runEnd = i;
        while (runEnd + 1 < count && StartsWithNoCase(FrameName(runEnd + 1), stripped))
            ++runEnd;
        // With run1 to run6 in frames 0 to 5, pain1 in 6 and run7 in 7, frame 7 finds last = 5 but
        // runEnd = 7, so the walk goes on at 8 instead of returning to 6.
        i = std::max(last, runEnd) + 1;
    }
}

void TCompleteModel::SetSkinName(int i, std::string_view name) {
    auto& field = skinNames[std::size_t(i)];
    field.fill('\0');
    // Copies at most 63 characters, so the zero fill always leaves a terminating NUL.
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), field.size() - 1));
}

} // namespace velmora
