/*
 * Undo records for skin edits, each filled by Init, written to the model by Apply and turned round
 * by Capture. Move, rotate and scale save no coordinates: they keep marks for the vertices
 * concerned plus the parameters, and Capture inverts those parameters without reading the model.
 * The selection, mesh and pixel records hold real data, which Capture reloads from the model.
 * Apply returns false and changes nothing when the model no longer matches the record's counts or
 * sizes.
 */
#include "undo/SkinUndoNodes.h"

#include <algorithm>
#include <cmath>

#include "model/Model.h"

namespace velmora {

// Gives one byte per skin vertex. Mode 0 takes the vertices' own selection, mode 1 the corners of
// the selected triangles; a corner shared by several triangles is still one mark, so a transform
// moves it once. Another mode, or fewer vertices held than num_st, yields all zeros.
std::vector<uint8_t> MarkSkinVertices(const TCompleteModel& model, int mode) {
    std::vector<uint8_t> marks(std::size_t(std::max(model.num_st, 0)), 0);
    if (model.skinVerts.size() < marks.size())
        return marks;
    if (mode == 0) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            marks[i] = model.skinVerts[i].selected ? 1 : 0;
    } else if (mode == 1) {
        for (const ModelTriangle& t : model.tris) {
            if (!t.skinSelected)
                continue;
            for (int16_t s : t.st)
                if (s >= 0 && std::size_t(s) < marks.size())
                    marks[std::size_t(s)] = 1;
        }
    }
    return marks;
}

void SkinMarksUndoNode::InitMarks(const std::string& recordName, TCompleteModel* model, int mode) {
    name = recordName;
    target = model;
    markCount = std::max(model->num_st, 0);
    marks = MarkSkinVertices(*model, mode);
}

// The marks go by vertex index, so they mean something only while the vertex count is the one they
// were made for.
bool SkinMarksUndoNode::Fits() const {
    return target && target->num_st == markCount && marks.size() == std::size_t(markCount) &&
           target->skinVerts.size() >= std::size_t(markCount);
}

SkinVertex& SkinMarksUndoNode::SkinVert(int i) const { return target->skinVerts[std::size_t(i)]; }

void SkinMarksUndoNode::CopyMarksTo(SkinMarksUndoNode& other) const {
    other.target = target;
    other.name = name;
    other.marks = marks;
    other.markCount = markCount;
}

// --- Move

void SkinMoveUndoNode::Init(const std::string& recordName, TCompleteModel* model,
                            const Double2& offset, int mode) {
    InitMarks(recordName, model, mode);
    delta = offset;
}

bool SkinMoveUndoNode::Apply() {
    if (!Fits())
        return false;
    // With delta (4, -2) a vertex at (10, 10) goes to (14, 8); after Capture delta is (-4, 2) and
    // the next Apply brings it back to (10, 10).
    ForEachMarked([this](SkinVertex& v) {
        v.s = float(double(v.s) + delta[0]);
        v.t = float(double(v.t) + delta[1]);
    });
    return true;
}

std::unique_ptr<BaseUndoNode> SkinMoveUndoNode::Clone() const {
    return std::make_unique<SkinMoveUndoNode>(*this);
}

// Flips the sign on every call, so two calls without an Apply between them cancel out.
void SkinMoveUndoNode::Capture() {
    delta[0] = -delta[0];
    delta[1] = -delta[1];
}

// --- Rotate

void SkinRotateUndoNode::Init(const std::string& recordName, TCompleteModel* model,
                              const Double2& centre, double rotation, int mode) {
    InitMarks(recordName, model, mode);
    pivot = centre;
    angle = rotation;
}

bool SkinRotateUndoNode::Apply() {
    if (!Fits())
        return false;
    const double c = std::cos(angle), s = std::sin(angle);
    ForEachMarked([&](SkinVertex& v) {
        // Both offsets are taken before v.s is overwritten, as the new t needs the old s. With
        // pivot (0, 0) and a quarter turn (c = 0, s = 1), the point (1, 0) goes to (0, -1).
        const double ds = double(v.s) - pivot[0], dt = double(v.t) - pivot[1];
        v.s = float(pivot[0] + ds * c + dt * s);
        v.t = float(pivot[1] + dt * c - ds * s);
    });
    return true;
}

std::unique_ptr<BaseUndoNode> SkinRotateUndoNode::Clone() const {
    return std::make_unique<SkinRotateUndoNode>(*this);
}

void SkinRotateUndoNode::Capture() { angle = -angle; }

// --- Scale

void SkinScaleUndoNode::Init(const std::string& recordName, TCompleteModel* model,
                             const Double2& centre, const Double2& scale, int mode) {
    InitMarks(recordName, model, mode);
    pivot = centre;
    factors = scale;
}

bool SkinScaleUndoNode::Apply() {
    if (!Fits())
        return false;
    ForEachMarked([this](SkinVertex& v) {
        v.s = float(pivot[0] + (double(v.s) - pivot[0]) * factors[0]);
        v.t = float(pivot[1] + (double(v.t) - pivot[1]) * factors[1]);
    });
    return true;
}

std::unique_ptr<BaseUndoNode> SkinScaleUndoNode::Clone() const {
    return std::make_unique<SkinScaleUndoNode>(*this);
}

void SkinScaleUndoNode::Capture() {
    // The inverse of a scale is its reciprocal: with pivot 10 and factor 2, s = 13 becomes 16, and
    // factor 0.5 returns it to 13. Zero has no reciprocal, so if either factor is 0 both stay
    // unchanged.
    if (factors[0] != 0 && factors[1] != 0) {
        factors[0] = 1.0 / factors[0];
        factors[1] = 1.0 / factors[1];
    }
}

// --- Skin selection

void SkinSelectUndoNode::Init(const std::string& recordName, TCompleteModel* model, int selectMode,
                              const uint8_t* first, const uint8_t* second) {
    // The second set is the one Apply writes; the first is only kept beside it in otherFlags.
    InitFlags(recordName, model, selectMode, second);
    otherFlags.assign(std::size_t(flagCount), 0);
    if (first)
        std::copy(first, first + flagCount, otherFlags.begin());
}

bool SkinSelectUndoNode::Apply() { return !otherFlags.empty() && RestoreFlags(); }

std::unique_ptr<BaseUndoNode> SkinSelectUndoNode::Clone() const {
    return std::make_unique<SkinSelectUndoNode>(*this);
}

void SkinSelectUndoNode::Capture() {
    // The flags being replaced move to otherFlags, which is then fitted to the new count: 5 old
    // flags and a new count of 7 add two zeros.
    if (CaptureFlags(&otherFlags))
        otherFlags.resize(std::size_t(flagCount), 0);
}

int SkinSelectUndoNode::ElementCount(const TCompleteModel& m) const {
    return mode == 0 ? m.num_st : (mode == 1 ? m.num_tris : 0);
}

std::size_t SkinSelectUndoNode::ElementsHeld(const TCompleteModel& m) const {
    // Any mode but 0 counts as triangles here; the base class checks the mode before it calls this
    // or Flag.
    return mode == 0 ? m.skinVerts.size() : m.tris.size();
}

uint8_t& SkinSelectUndoNode::Flag(TCompleteModel& m, std::size_t i) const {
    return mode == 0 ? m.skinVerts[i].selected : m.tris[i].skinSelected;
}

FlagKind SkinSelectUndoNode::Kind() const {
    return mode == 0 ? FlagKind::SkinVertSelected : FlagKind::TriSkinSelected;
}

// --- Skin mesh

void SkinVertsUndoNode::Init(const std::string& recordName, TCompleteModel* model) {
    name = recordName;
    target = model;
    // Capture reads through target, so target has to be set first.
    Capture();
}

bool SkinVertsUndoNode::Apply() {
    // Only the skin side comes back: a 3D edit since may have renumbered the model vertices.
    if (!target || target->num_tris != savedNumTris || target->tris.size() != savedTris.size())
        return false;
    // The vertex list may change length here, so the triangles' st indices, which point into it,
    // must be restored along with it.
    target->skinVerts = savedSkinVerts;
    target->num_st = savedNumSt;
    for (std::size_t i = 0; i < savedTris.size(); ++i) {
        std::copy(std::begin(savedTris[i].st), std::end(savedTris[i].st), target->tris[i].st);
        target->tris[i].skinSelected = savedTris[i].skinSelected;
    }
    return true;
}

std::unique_ptr<BaseUndoNode> SkinVertsUndoNode::Clone() const {
    return std::make_unique<SkinVertsUndoNode>(*this);
}

void SkinVertsUndoNode::Capture() {
    if (!target)
        return;
    savedSkinVerts = target->skinVerts;
    savedTris = target->tris;
    // Taken from the array rather than from num_st, so that Apply leaves the header count equal to
    // the list it restores.
    savedNumSt = int32_t(savedSkinVerts.size());
    savedNumTris = int32_t(savedTris.size());
}

// --- Skin pixels

void SkinPaintUndoNode::Init(const std::string& recordName, TCompleteModel* model, int skin) {
    name = recordName;
    target = model;
    skinIndex = skin;
    savedWidth = model->skinwidth;
    savedHeight = model->skinheight;
    savedPixels.clear();
    // A skin number out of range saves no pixels, and Fits refuses the record as long as that
    // number stays out of range.
    if (skin >= 0 && skin < MaxSkins && skin < model->num_skins)
        savedPixels = model->skinPixels[std::size_t(skin)];
}

bool SkinPaintUndoNode::Fits() const {
    if (!target || skinIndex < 0 || skinIndex >= MaxSkins || skinIndex >= target->num_skins)
        return false;
    if (target->skinwidth != savedWidth || target->skinheight != savedHeight)
        return false;
    // One byte per pixel: a 64 by 32 skin needs 2048 bytes. Negative sizes count as 0.
    const auto bytes = std::size_t(std::max(savedWidth, 0)) * std::size_t(std::max(savedHeight, 0));
    return savedPixels.size() == bytes &&
           target->skinPixels[std::size_t(skinIndex)].size() == bytes;
}

bool SkinPaintUndoNode::Apply() {
    if (!Fits())
        return false;
    target->skinPixels[std::size_t(skinIndex)] = savedPixels;
    return true;
}

std::unique_ptr<BaseUndoNode> SkinPaintUndoNode::Clone() const {
    return std::make_unique<SkinPaintUndoNode>(*this);
}

// Overwrites the only saved pixels, so a caller that still needs them must Apply or Clone first.
// After a change of skin size the old pixels and size are kept.
void SkinPaintUndoNode::Capture() {
    if (Fits())
        savedPixels = target->skinPixels[std::size_t(skinIndex)];
}

} // namespace velmora
