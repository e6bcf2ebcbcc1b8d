/*
 * Turns the bones' per-frame angles and factors into positions. PoseBones first puts every
 * position back to its base, then walks the bones parents first, and each bone with children moves
 * its whole subtree about itself. A deep bone is thus moved once by each ancestor, from the root
 * down.
 */
#include "model/Bones.h"

#include <vector>

namespace velmora {

namespace {

// A negative frame or one past the end of the track yields the fallback.
float FrameValue(const std::vector<float>& values, int frame, float fallback) {
    return frame >= 0 && std::size_t(frame) < values.size() ? values[std::size_t(frame)] : fallback;
}

// Parents before their children, without recursion.
std::vector<TBone*> PreOrder(const TBoneList& list) {
    std::vector<TBone*> out, stack;
    // Pushed in reverse because the stack pops its last entry first, so siblings come out in list
    // order.
    for (auto it = list.roots.rbegin(); it != list.roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        TBone* b = stack.back();
        stack.pop_back();
        out.push_back(b);
        for (auto it = b->children.rbegin(); it != b->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

} // namespace

void ResetBones(TBoneList& list) {
    for (TBone* b : PreOrder(list))
        b->position = b->basePosition;
}

void PoseBones(TBoneList& list, int frame) {
    if (list.Empty())
        return;
    ResetBones(list);
    for (TBone* b : PreOrder(list)) {
        // A bone's own angles move only its descendants, so a leaf has nothing to do.
        if (b->children.empty())
            continue;
        Matrix3 m =
            EulerMatrix(FrameValue(b->rotation[0], frame, 0), FrameValue(b->rotation[1], frame, 0),
                        FrameValue(b->rotation[2], frame, 0));
        for (int k = 0; k < 3; ++k)
            m(k, k) = float(m(k, k) * double(FrameValue(b->scale[std::size_t(k)], frame, 1)));
        // Every descendant turns about this bone's posed position.
        std::vector<TBone*> stack;
        for (auto& c : b->children)
            stack.push_back(c.get());
        while (!stack.empty()) {
            TBone* d = stack.back();
            stack.pop_back();
            d->position = Add(m.Transform(Sub(d->position, b->position)), b->position);
            for (auto& c : d->children)
                stack.push_back(c.get());
        }
    }
}

} // namespace velmora
