/*
 * Unwraps part of the model onto the skin by flat projection. ProjectSkinVerts takes the faces
 * chosen by FacesTowards, gives each model vertex they use one new skin vertex, projects it on the
 * two axes of the view and fits the result into the skin. Both refusals come before the first
 * write to the model. Only then are the new vertices appended, the taken faces pointed at them and
 * the unused ones removed.
 */
#include "skin/GetPosition.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

struct ViewAxes {
    Vector3 facing, u, v;
};

// `facing` is compared with the normals; `u` gives s and `v` gives t. In the four side views `v`
// points down, so a higher vertex gets a smaller t. With mirrorReverse, Back uses the `u` of Front
// and Left that of Right.
ViewAxes AxesOf(const GetPositionOptions& o) {
    const float m = o.mirrorReverse ? 1.0f : -1.0f;
    switch (o.view) {
    case ProjectionView::Front:
        return {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    case ProjectionView::Back:
        return {{1, 0, 0}, {0, m, 0}, {0, 0, -1}};
    case ProjectionView::Left:
        return {{0, 1, 0}, {m, 0, 0}, {0, 0, -1}};
    case ProjectionView::Right:
        return {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}};
    case ProjectionView::Top:
        return {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    case ProjectionView::Bottom:
        break;
    }
    return {{0, 0, 1}, {0, -m, 0}, {-1, 0, 0}};
}

// Fits values into lo ... hi. A zero range puts them on the centre line; a skin side under 20
// pixels uses 0 ... side - 1, so that no vertex leaves the skin.
void FitAxis(std::vector<float>& values, int32_t side, float limit) {
    float lo = 0, hi = 0;
    // Starts from a real value: starting from 0 would stretch the range of values that lie far
    // from it.
    if (!values.empty())
        lo = hi = values.front();
    for (float x : values) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    float first = 10, last = limit;
    if (side < 20) {
        first = 0;
        last = float(std::max(side - 1, 0));
    }
    // With 10 ... 100 as the target, the values 2, 4, 6 become 10, 55, 100, and three equal values
    // all become 55.
    for (float& x : values)
        x = hi > lo ? first + (x - lo) * (last - first) / (hi - lo) : (first + last) / 2;
}

} // namespace

std::vector<uint8_t> FacesTowards(const TCompleteModel& m, const GetPositionOptions& o) {
    const ViewAxes axes = AxesOf(o);
    // The least dot product accepted: 1 for 0 degrees, about 0 for 90, and -1 for 180, which lets
    // in even faces that look the other way.
    const double limit = std::cos(double(o.tolerance) * 3.14159265358979323846 / 180.0);
    std::vector<uint8_t> take(m.tris.size(), 0);
    for (std::size_t i = 0; i < m.tris.size(); ++i) {
        const ModelTriangle& t = m.tris[i];
        bool valid = true;
        // A face with a bad vertex index is left out here, because ProjectSkinVerts indexes by
        // these corners without a further check.
        for (int16_t v : t.vert)
            valid = valid && v >= 0 && std::size_t(v) < m.workVerts.size();
        take[i] = t.selected && valid && double(Dot(t.normal, axes.facing)) >= limit;
    }
    return take;
}

GetPositionResult ProjectSkinVerts(TCompleteModel& m, SelectMode skinMode,
                                   const GetPositionOptions& o) {
    const std::vector<uint8_t> take = FacesTowards(m, o);
    // -1 marks a vertex no taken face uses, 0 one that is used; later the 0 is replaced by the
    // index of its new skin vertex.
    std::vector<int32_t> newIndex(m.workVerts.size(), -1);
    for (std::size_t i = 0; i < take.size(); ++i)
        if (take[i])
            for (int16_t v : m.tris[i].vert)
                newIndex[std::size_t(v)] = 0;
    // A vertex shared by several taken faces is listed once, so those faces stay joined on the
    // skin.
    std::vector<std::size_t> order;
    for (std::size_t v = 0; v < newIndex.size(); ++v)
        if (newIndex[v] == 0)
            order.push_back(v);
    if (order.empty())
        return GetPositionResult::NoFaces;
    // Triangles hold skin vertex indices in 16 bits, so the total is checked before anything is
    // added.
    if (m.skinVerts.size() + order.size() > std::size_t(MaxSkinVertices))
        return GetPositionResult::TooManySkinVerts;

    const ViewAxes axes = AxesOf(o);
    std::vector<float> s(order.size()), t(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Vector3 p = m.workVerts[order[k]].Pos();
        s[k] = float(Dot(p, axes.u));
        t[k] = float(Dot(p, axes.v));
    }
    // A skin 64 pixels wide gets s values in 10 ... 54.
    FitAxis(s, m.skinwidth, m.skinwidth >= 105 ? 100.0f : float(m.skinwidth - 10));
    FitAxis(t, m.skinheight, m.skinheight >= 100 ? 100.0f : float(m.skinheight - 10));

    if (skinMode == SelectMode::Vertices)
        for (SkinVertex& v : m.skinVerts)
            v.selected = 0;
    const std::size_t first = m.skinVerts.size();
    for (std::size_t k = 0; k < order.size(); ++k) {
        // With 40 skin vertices already there, the third new one gets index 42.
        newIndex[order[k]] = int32_t(first + k);
        SkinVertex v;
        v.s = s[k];
        v.t = t[k];
        v.selected = 1;
        m.skinVerts.push_back(v);
    }
    for (std::size_t i = 0; i < take.size(); ++i) {
        ModelTriangle& tri = m.tris[i];
        if (take[i])
            for (int k = 0; k < 3; ++k)
                tri.st[k] = int16_t(newIndex[std::size_t(tri.vert[k])]);
        if (skinMode == SelectMode::Faces)
            tri.skinSelected = take[i];
    }
    // The count follows the array before the cleanup, which is needed because the taken faces may
    // have been the last users of their old skin vertices.
    m.num_st = int32_t(m.skinVerts.size());
    m.RemoveUnusedSkinVerts();
    return GetPositionResult::Done;
}

} // namespace velmora
