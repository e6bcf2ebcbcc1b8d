/*
 * Edits, picks and visits the bones of a tree in which the list owns the roots, each parent owns
 * its children, and `parent` is a plain back pointer that must be changed together with the
 * ownership. Each walk over the whole tree first flattens it into a post-order list of raw
 * pointers and then works through that list. Relinking bones inside the loop therefore cannot
 * upset the walk, and a bone is handled after the children it had at the start.
 */
#include "editor/BoneOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

// Every bone in post-order (children before their parent), roots in list order.
std::vector<TBone*> PostOrder(const TBoneList& list) {
    std::vector<TBone*> out;
    struct Item {
        TBone* bone;
        std::size_t nextChild;
    };
    std::vector<Item> stack;
    for (const auto& root : list.roots) {
        stack.push_back({root.get(), 0});
        while (!stack.empty()) {
            // This reference dies when the push below makes the vector grow, so `nextChild` is
            // advanced before the push and `top` is not used after it. A root A with children B
            // and C comes out as B, C, A.
            Item& top = stack.back();
            if (top.nextChild < top.bone->children.size()) {
                TBone* child = top.bone->children[top.nextChild++].get();
                stack.push_back({child, 0});
            } else {
                out.push_back(top.bone);
                stack.pop_back();
            }
        }
    }
    return out;
}

std::vector<std::unique_ptr<TBone>>& Siblings(TBoneList& list, TBone* bone) {
    return bone->parent ? bone->parent->children : list.roots;
}

// The bone must belong to this list. Its whole subtree moves with it, and a caller that drops the
// result deletes them all.
std::unique_ptr<TBone> Unlink(TBoneList& list, TBone* bone) {
    auto& siblings = Siblings(list, bone);
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& p) { return p.get() == bone; });
    std::unique_ptr<TBone> owned = std::move(*it);
    siblings.erase(it);
    owned->parent = nullptr;
    return owned;
}

bool Near(const Vector3& a, const Vector3& b, const BoneAxes& axes) {
    for (int k = 0; k < 3; ++k)
        if (axes.axis[k] && std::fabs(std::trunc(double(a[k]) - b[k])) > 0.1)
            return false;
    return true;
}

} // namespace

// CameraView matches no comparison and leaves all three axes off, which makes the position tests
// accept every bone.
BoneAxes BoneAxesOf(ViewPane pane) {
    BoneAxes a;
    a.axis[0] = pane == ViewPane::XYView || pane == ViewPane::XZView;
    a.axis[1] = pane == ViewPane::XYView || pane == ViewPane::YZView;
    a.axis[2] = pane == ViewPane::XZView || pane == ViewPane::YZView;
    return a;
}

// The walk starts at the bone itself, so a bone counts as its own descendant; AttachSelected
// relies on this to refuse attaching a bone to itself.
bool IsDescendant(const TBone* bone, const TBone* ancestor) {
    for (const TBone* b = bone; b; b = b->parent)
        if (b == ancestor)
            return true;
    return false;
}

TBone* CreateBone(TBoneList& list, const Vector3& p) {
    auto bone = std::make_unique<TBone>();
    bone->position = bone->basePosition = p;
    TBone* raw = bone.get();
    list.roots.insert(list.roots.begin(), std::move(bone));
    return raw;
}

void AttachSelected(TBoneList& list, TBone* parent) {
    for (TBone* bone : PostOrder(list)) {
        if (!bone->selected)
            continue;
        // Cleared before the checks below, so a bone that cannot be moved is unselected too.
        bone->selected = 0;
        if (parent && IsDescendant(parent, bone))
            continue; // never its own child or a child of its subtree
        if (!parent && !bone->parent)
            continue; // already a root
        // The root of the tree that holds the bone, before it moves.
        TBone* top = bone;
        // Found before Unlink, which clears the parent link this climb needs.
        while (top->parent)
            top = top->parent;
        std::unique_ptr<TBone> owned = Unlink(list, bone);
        if (parent) {
            owned->parent = parent;
            parent->children.insert(parent->children.begin(), std::move(owned));
        } else {
            // With roots A, B and a bone X somewhere below A, the list becomes A, X, B. A second
            // bone from the same tree also goes directly after A, ahead of X.
            auto at = std::find_if(list.roots.begin(), list.roots.end(),
                                   [&](const auto& p) { return p.get() == top; });
            list.roots.insert(at == list.roots.end() ? at : at + 1, std::move(owned));
        }
    }
}

void DeleteSelectedBones(TBoneList& list) {
    for (TBone* bone : PostOrder(list)) {
        if (!bone->selected)
            continue;
        // Selected children were deleted earlier in the post-order, so those left here survive as
        // roots. Without this move they would be destroyed with their owner, leaving dangling
        // pointers.
        for (auto& child : bone->children) {
            child->parent = nullptr;
            list.roots.push_back(std::move(child));
        }
        bone->children.clear();
        // The returned owner is dropped at once, which frees the bone.
        Unlink(list, bone);
    }
}

TBone* PickBone(const TBoneList& list, const Vector3& p, const BoneAxes& axes) {
    for (TBone* b : PostOrder(list))
        if (Near(b->position, p, axes))
            return b;
    return nullptr;
}

void SetSelectedNear(TBoneList& list, const Vector3& p, const BoneAxes& axes, uint8_t value) {
    for (TBone* b : PostOrder(list))
        if (Near(b->position, p, axes))
            b->selected = value;
}

// Both bounds are inclusive, and `lower` must not exceed `upper` on a tested axis or no bone fits.
// Bones outside the box keep their value.
void SetSelectedInBox(TBoneList& list, const Vector3& lower, const Vector3& upper,
                      const BoneAxes& axes, uint8_t value) {
    for (TBone* b : PostOrder(list)) {
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            if (axes.axis[k] && (b->position[k] < lower[k] || b->position[k] > upper[k]))
                inside = false;
        if (inside)
            b->selected = value;
    }
}

void SetAllSelected(TBoneList& list, uint8_t value) {
    for (TBone* b : PostOrder(list))
        b->selected = value;
}

bool AnyBoneSelected(const TBoneList& list) {
    for (TBone* b : PostOrder(list))
        if (b->selected)
            return true;
    return false;
}

// The pointers are collected before the first call, so the action must not delete a bone that is
// still to be visited.
void ForEachBone(const TBoneList& list, const std::function<void(TBone&)>& action) {
    for (TBone* b : PostOrder(list))
        action(*b);
}

void ForEachSelectedBone(const TBoneList& list, const std::function<void(TBone&)>& action) {
    for (TBone* b : PostOrder(list))
        if (b->selected)
            action(*b);
}

} // namespace velmora
