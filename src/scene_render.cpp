// The scene walk of model drawing: each node's global transform at the clock's
// time or in a pose, times its geometric offset, handed to the drawing of its
// attribute's kind. The walk keeps its own stack, so a file's deep hierarchy
// cannot exhaust the call stack.
#include "scene_render.h"

#include "gl_draw.h"
#include "mesh_deform.h"
#include "node_transform.h"

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"

#include <unordered_set>
#include <vector>

namespace {

struct PendingNode
{
    KFbxNode* node;
    KTransformMatrix parent;
};

// Nodes already drawn in one scene draw.
using DrawnNodes = std::unordered_set<const KFbxNode*>;

// Draws the subtree under node depth first, a node before its children and the
// children in order; with a pose the transforms come from it. A file's
// connections can put a node under several parents: it is drawn once, under
// the first reached, so that no part of the tree is walked once per path to it.
void walkNodeTree(KFbxNode* node, KTime time, const KTransformMatrix& parent, KFbxPose* pose, DrawnNodes& drawn)
{
    if (!node)
        return;
    std::vector<PendingNode> pending;
    pending.push_back({node, parent});
    while (!pending.empty())
    {
        KFbxNode* current = pending.back().node;
        const KTransformMatrix currentParent = pending.back().parent;
        pending.pop_back();
        if (!drawn.insert(current).second)
            continue;

        const KTransformMatrix global =
            pose ? globalTransformInPose(current, time, pose, &currentParent) : globalTransformAtTime(current, time);
        renderNodeByType(current, time, currentParent, global * geometricOffsetMatrix(current), pose);

        // Children see the node's global transform without its geometric
        // offset; pushed last first so they come off in order.
        for (int i = current->GetChildCount() - 1; i >= 0; --i)
        {
            KFbxNode* child = current->GetChild(i);
            if (child)
                pending.push_back({child, global});
        }
    }
}

void renderRootChildren(KFbxScene* scene, KTime time, KFbxPose* pose)
{
    KFbxNode* root = scene ? scene->GetRootNode() : nullptr;
    if (!root)
        return;
    const KTransformMatrix identity;
    DrawnNodes drawn;
    for (int i = 0; i < root->GetChildCount(); ++i)
        walkNodeTree(root->GetChild(i), time, identity, pose, drawn);
}

// The value of a take-node curve at the time, or the fallback when the node
// has no current take node or the take node no such curve.
double curveValue(KFbxNode* node, KFCurve* (KFbxTakeNode::*curve)(), KTime time, double fallback)
{
    KFbxTakeNode* takeNode = node->GetCurrentTakeNode();
    KFCurve* found = takeNode ? (takeNode->*curve)() : nullptr;
    return found ? found->Evaluate(time) : fallback;
}

} // namespace

void renderSceneAtTime(KFbxScene* scene, KTime time, KPointerArray* records)
{
    gCurrentTextures = records;
    renderRootChildren(scene, time, nullptr);
}

void renderSceneInPose(KFbxScene* scene, KTime time, int poseIndex, KPointerArray* records)
{
    gCurrentTextures = records;
    KFbxPose* pose = scene ? scene->GetPose(poseIndex) : nullptr;
    renderRootChildren(scene, time, pose);
}

void renderNodeTree(KFbxNode* node, KTime time, const KTransformMatrix& parent)
{
    DrawnNodes drawn;
    walkNodeTree(node, time, parent, nullptr, drawn);
}

void renderNodeTreeInPose(KFbxNode* node, KTime time, const KTransformMatrix& parent, KFbxPose* pose)
{
    // Without a pose every node is at its animated transform, as in the plain walk.
    DrawnNodes drawn;
    walkNodeTree(node, time, parent, pose, drawn);
}

void renderNodeByType(KFbxNode* node, KTime time, const KTransformMatrix& parent, const KTransformMatrix& global,
                      KFbxPose* pose)
{
    KFbxNodeAttribute* attribute = node->GetNodeAttribute();
    if (!attribute)
    {
        renderNullNode(global);
        return;
    }
    switch (attribute->GetAttributeType())
    {
    case KFbxNodeAttribute::eMARKER: renderMarkerNode(global); break;
    case KFbxNodeAttribute::eSKELETON: renderSkeletonNode(node, parent, global); break;
    case KFbxNodeAttribute::eMESH: renderMeshNode(node, time, global, pose); break;
    case KFbxNodeAttribute::eCAMERA: renderCameraNode(node, time, global); break;
    case KFbxNodeAttribute::eLIGHT: renderLightNode(node, time, global); break;
    default: break;
    }
}

void renderMarkerNode(const KTransformMatrix& global)
{
    drawMarkerGlyph(global);
}

void renderNullNode(const KTransformMatrix& global)
{
    drawCrossGlyph(global);
}

void renderSkeletonNode(KFbxNode* node, const KTransformMatrix& parent, const KTransformMatrix& global)
{
    KFbxSkeleton* skeleton = node->GetSkeleton();
    if (!skeleton || skeleton->GetSkeletonType() != KFbxSkeleton::eLIMB_NODE)
        return;
    // A limb is drawn only from a parent that is itself a skeleton node.
    KFbxNode* parentNode = node->GetParent();
    KFbxNodeAttribute* parentAttribute = parentNode ? parentNode->GetNodeAttribute() : nullptr;
    if (parentAttribute && parentAttribute->GetAttributeType() == KFbxNodeAttribute::eSKELETON)
        drawLimbLine(parent, global);
}

void renderCameraNode(KFbxNode* node, KTime time, const KTransformMatrix& global)
{
    KTransformMatrix glyph = global;
    KFbxNode* target = node->GetLookAtTarget();
    if (target)
    {
        // The glyph looks down +X: turn that direction towards the target.
        const KVector4 position = global.GetTranslation();
        const KVector4 interest = position + KVector4(1.0, 0.0, 0.0, 0.0);
        const KVector4 targetPosition = globalTransformAtTime(target, time).GetTranslation();
        KVector4 angles;
        ComputeRotationBetweenDirections(position, interest, targetPosition, angles);
        glyph.SetRotationKeepTranslationScaling(angles);
    }
    // A camera without a current take node or roll curve is drawn unrolled.
    const double roll = curveValue(node, &KFbxTakeNode::GetCameraRoll, time, 0.0);
    drawCameraGlyph(glyph, roll);
}

void renderLightNode(KFbxNode* node, KTime time, const KTransformMatrix& global)
{
    // The glyphs are built along Z; turned so that they lie along the node's Y.
    KTransformMatrix towardsY;
    towardsY.SetToRotation(KVector4(-90.0, 0.0, 0.0, 0.0));
    const KTransformMatrix glyph = global * towardsY;

    KFbxNodeAttribute* attribute = node->GetNodeAttribute();
    KFbxLight* light = attribute && attribute->GetAttributeType() == KFbxNodeAttribute::eLIGHT
                           ? static_cast<KFbxLight*>(attribute)
                           : nullptr;
    // Missing curves leave a white light with a closed cone.
    KFbxColor colour(1.0, 1.0, 1.0, 1.0);
    colour.mRed = curveValue(node, &KFbxTakeNode::GetColorR, time, colour.mRed);
    colour.mGreen = curveValue(node, &KFbxTakeNode::GetColorG, time, colour.mGreen);
    colour.mBlue = curveValue(node, &KFbxTakeNode::GetColorB, time, colour.mBlue);
    double coneAngle = 0.0;
    if (light && light->GetLightType() == KFbxLight::eSPOT)
        coneAngle = curveValue(node, &KFbxTakeNode::GetLightConeAngle, time, 0.0);
    drawLightGlyph(glyph, light, colour, coneAngle);
}
