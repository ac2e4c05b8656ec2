// A node's global transform at the clock's time in the current take or in a
// pose, and its geometric offset: what the scene walk and the mesh deformation
// both need to place a node.
#include "node_transform.h"

#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxpose.h"

#include <vector>

namespace {

// Transforms are evaluated with the node's first pivot set.
constexpr int kPivotSet = 0;

} // namespace

KTransformMatrix globalTransformAtTime(KFbxNode* node, KTime time)
{
    return node->GetGlobalFromCurrentTake(time, kPivotSet);
}

KTransformMatrix globalTransformInPose(KFbxNode* node, KTime time, KFbxPose* pose, const KTransformMatrix* parent)
{
    const int index = pose ? pose->Find(node) : -1;
    if (index < 0)
        return globalTransformAtTime(node, time);
    // A bind pose holds global matrices whatever its entries' flags say.
    if (pose->IsBindPose() || !pose->IsLocalMatrix(index))
        return poseEntryMatrix(pose, index);
    if (parent)
        return *parent * poseEntryMatrix(pose, index);

    // Without a given parent, the local entries above the node are climbed to
    // the first ancestor with a global transform of its own (a global entry,
    // or its animated transform when the pose does not list it), then composed
    // back down from there.
    std::vector<int> locals{index};
    KTransformMatrix base;
    for (KFbxNode* up = node->GetParent(); up; up = up->GetParent())
    {
        const int upIndex = pose->Find(up);
        if (upIndex < 0)
        {
            base = globalTransformAtTime(up, time);
            break;
        }
        if (!pose->IsLocalMatrix(upIndex))
        {
            base = poseEntryMatrix(pose, upIndex);
            break;
        }
        locals.push_back(upIndex);
    }
    for (auto it = locals.rbegin(); it != locals.rend(); ++it)
        base = base * poseEntryMatrix(pose, *it);
    return base;
}

KTransformMatrix poseEntryMatrix(KFbxPose* pose, int index)
{
    // Only the affine part of the pose's general matrix is kept.
    return pose ? KTransformMatrix(pose->GetMatrix(index)) : KTransformMatrix();
}

KTransformMatrix geometricOffsetMatrix(KFbxNode* node)
{
    KTransformMatrix offset;
    offset.SetTranslationKeepRotationScaling(node->GetGeometricTranslation(kPivotSet));
    offset.SetRotationKeepTranslationScaling(node->GetGeometricRotation(kPivotSet));
    offset.SetScalingKeepTranslationRotation(node->GetGeometricScaling(kPivotSet));
    return offset;
}
