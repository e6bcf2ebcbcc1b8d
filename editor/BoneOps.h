#pragma once
// The bone hierarchy's operations. No file stores bones and no control is enabled that makes
// them, so the list is normally empty; every operation is then a no-op. Every walk is iterative:
// a deep chain cannot exhaust the stack.

#include <functional>

#include "model/Bones.h"
#include "model/ViewPane.h"

namespace velmora {

// A new root bone at p (first in the root list).
TBone* CreateBone(TBoneList& list, const Vector3& p);
// Attaches every selected bone to `parent` (null: each becomes a root after the first root),
// then unselects it. A bone is never attached to itself or to one of its descendants.
void AttachSelected(TBoneList& list, TBone* parent);
// Deletes every selected bone; its children become roots at the end of the root list.
void DeleteSelectedBones(TBoneList& list);

// The two or three axes a test looks at (0 = x, 1 = y, 2 = z).
struct BoneAxes {
    bool axis[3] = {true, true, true};
};
// The two axes an orthographic pane shows.
BoneAxes BoneAxesOf(ViewPane pane);
// The first bone (children before their parent, roots in order) within 0.1 of p on the axes.
TBone* PickBone(const TBoneList& list, const Vector3& p, const BoneAxes& axes);
void SetSelectedNear(TBoneList& list, const Vector3& p, const BoneAxes& axes, uint8_t value);
void SetSelectedInBox(TBoneList& list, const Vector3& lower, const Vector3& upper,
                      const BoneAxes& axes, uint8_t value);
void SetAllSelected(TBoneList& list, uint8_t value);
bool AnyBoneSelected(const TBoneList& list);
// Children before their parent.
void ForEachBone(const TBoneList& list, const std::function<void(TBone&)>& action);
void ForEachSelectedBone(const TBoneList& list, const std::function<void(TBone&)>& action);
bool IsDescendant(const TBone* bone, const TBone* ancestor);

} // namespace velmora
