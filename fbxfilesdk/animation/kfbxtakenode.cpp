// KFbxTakeNode: ownership of a take's channel tree and the channel lookups by path.
// Each level of a path is a depth-first search of the subtree reached so far, so a
// one-name path finds its channel however deep the object's tree nests it.
#include "fbxfilesdk/animation/kfbxtakenode.h"

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kdatatype.h"

namespace {

// The table is sized by eERROR_COUNT and given to every mError with that same count, so a new
// error id needs its text added here.
const char* const sTakeNodeMessages[KFbxTakeNode::eERROR_COUNT] = {"Curve not found"};

// Descends one level: a null name keeps the node; an unknown one gives null.
KFCurveNode* Descend(KFCurveNode* pNode, const char* pName)
{
    // A null node passes straight through, so a level that failed keeps the whole path null. A
    // null name stops the descent early, which lets one- and two-name paths end at the level they
    // reach.
    if (!pNode || !pName)
    {
        return pNode;
    }
    return pNode->FindByPath(pName);
}

} // namespace

// Every take node starts with its own root named "Defaults", and every lookup below begins its
// descent from that root.
KFbxTakeNode::KFbxTakeNode(const char* pName)
    : mName(pName), mRoot(KFCurveNode::Create("Defaults", nullptr)), mError(sTakeNodeMessages, eERROR_COUNT)
{
}

// The copy clones the source's root with Clone(false), so it holds a separate tree. A source
// without a root gives a copy without one. The last error is not copied: mError starts fresh.
KFbxTakeNode::KFbxTakeNode(const KFbxTakeNode& pTakeNode)
    : mName(pTakeNode.mName), mRoot(pTakeNode.mRoot ? pTakeNode.mRoot->Clone(false) : nullptr),
      mError(sTakeNodeMessages, eERROR_COUNT)
{
}

KFbxTakeNode::~KFbxTakeNode()
{
    // The root is missing only when its memory was refused.
    if (mRoot && mRoot->HasBorrowedChildren())
    {
        // Only branches marked as having borrowed children are taken apart here. The rest of the
        // tree is left to mRoot's own destruction.
        RemoveLayerChildren(mRoot.get());
    }
}

void KFbxTakeNode::RemoveLayerChildren(KFCurveNode* pNode)
{
    if (!pNode)
    {
        return;
    }
    // The loop walks from the last child down so that Delete(i) never shifts an index still to be
    // visited. With children 0, 1 and 2, deleting 2 and then 1 leaves index 0 where it was. Each
    // such child is emptied recursively before it is deleted, and children without borrowed
    // children stay.
    for (int i = pNode->GetCount() - 1; i >= 0; --i)
    {
        KFCurveNode* lChild = pNode->Get(i);
        if (lChild->HasBorrowedChildren())
        {
            RemoveLayerChildren(lChild);
            pNode->Delete(i);
        }
    }
}

void KFbxTakeNode::SetName(const char* pName)
{
    mName = pName;
}

bool KFbxTakeNode::GetAnimationInterval(KTime& pStart, KTime& pStop) const
{
    // This needs mRoot to be set, and the interval covers the whole tree under the root.
    return mRoot->GetAnimationInterval(pStart, pStop);
}

KFCurve* KFbxTakeNode::GetCurveByPath(const char* pFirst, const char* pSecond, const char* pThird)
{
    // Each name searches only inside the node the previous name found. For example,
    // GetTranslationX finds "Transform", then "T" inside it, then "X" inside that. A node that is
    // found but holds no curve also counts as not found. A success leaves the last error id as it
    // was.
    KFCurveNode* lNode = Descend(Descend(Descend(mRoot.get(), pFirst), pSecond), pThird);
    if (lNode && lNode->FCurveGet())
    {
        return lNode->FCurveGet();
    }
    mError.SetLastErrorId(eCURVE_NOT_FOUND);
    return nullptr;
}

KFCurve* KFbxTakeNode::GetCurveByPathAndDataType(const char* pFirst, const char* pSecond, const KDataType* pDataType)
{
    // Up to two names narrow the tree, and then a data-type search runs below the node reached.
    // With both names null, as in GetVisibility, the search covers everything under the root.
    KFCurveNode* lNode = Descend(Descend(mRoot.get(), pFirst), pSecond);
    if (lNode)
    {
        lNode = lNode->FindByDataTypeRecursive(pDataType);
    }
    if (lNode && lNode->FCurveGet())
    {
        return lNode->FCurveGet();
    }
    mError.SetLastErrorId(eCURVE_NOT_FOUND);
    return nullptr;
}

bool KFbxTakeNode::IsChannelAnimated(const char* pFirst, const char* pSecond, const char* pThird)
{
    // A channel counts as animated only when its curve exists and has at least one key. A missing
    // curve also sets eCURVE_NOT_FOUND.
    KFCurve* lCurve = GetCurveByPath(pFirst, pSecond, pThird);
    return lCurve && lCurve->KeyGetCount() > 0;
}

bool KFbxTakeNode::IsDataTypeChannelAnimated(const char* pFirst, const char* pSecond, const KDataType* pDataType)
{
    KFCurve* lCurve = GetCurveByPathAndDataType(pFirst, pSecond, pDataType);
    return lCurve && lCurve->KeyGetCount() > 0;
}

// The translation, rotation and scaling getters all follow Transform, then T, R or S, then X, Y or
// Z.
KFCurve* KFbxTakeNode::GetTranslationX()
{
    return GetCurveByPath("Transform", "T", "X");
}
KFCurve* KFbxTakeNode::GetTranslationY()
{
    return GetCurveByPath("Transform", "T", "Y");
}
KFCurve* KFbxTakeNode::GetTranslationZ()
{
    return GetCurveByPath("Transform", "T", "Z");
}
KFCurve* KFbxTakeNode::GetRotationX()
{
    return GetCurveByPath("Transform", "R", "X");
}
KFCurve* KFbxTakeNode::GetRotationY()
{
    return GetCurveByPath("Transform", "R", "Y");
}
KFCurve* KFbxTakeNode::GetRotationZ()
{
    return GetCurveByPath("Transform", "R", "Z");
}
KFCurve* KFbxTakeNode::GetScalingX()
{
    return GetCurveByPath("Transform", "S", "X");
}
KFCurve* KFbxTakeNode::GetScalingY()
{
    return GetCurveByPath("Transform", "S", "Y");
}
KFCurve* KFbxTakeNode::GetScalingZ()
{
    return GetCurveByPath("Transform", "S", "Z");
}
KFCurve* KFbxTakeNode::GetVisibility()
{
    return GetCurveByPathAndDataType(nullptr, nullptr, KDataTypeVisibility);
}
// Colour and background colour take two levels: the channel, then X, Y or Z for red, green and
// blue.
KFCurve* KFbxTakeNode::GetColorR()
{
    return GetCurveByPath("Color", "X");
}
KFCurve* KFbxTakeNode::GetColorG()
{
    return GetCurveByPath("Color", "Y");
}
KFCurve* KFbxTakeNode::GetColorB()
{
    return GetCurveByPath("Color", "Z");
}
KFCurve* KFbxTakeNode::GetLightIntensity()
{
    return GetCurveByPath("Intensity");
}
KFCurve* KFbxTakeNode::GetLightConeAngle()
{
    return GetCurveByPath("Cone angle");
}
KFCurve* KFbxTakeNode::GetLightFog()
{
    return GetCurveByPath("Fog");
}
KFCurve* KFbxTakeNode::GetCameraFieldOfView()
{
    return GetCurveByPath("FieldOfView");
}
KFCurve* KFbxTakeNode::GetCameraFieldOfViewX()
{
    return GetCurveByPath("FieldOfViewX");
}
KFCurve* KFbxTakeNode::GetCameraFieldOfViewY()
{
    return GetCurveByPath("FieldOfViewY");
}
KFCurve* KFbxTakeNode::GetCameraFocalLength()
{
    return GetCurveByPath("FocalLength");
}
KFCurve* KFbxTakeNode::GetCameraOpticalCenterX()
{
    return GetCurveByPath("OpticalCenterX");
}
KFCurve* KFbxTakeNode::GetCameraOpticalCenterY()
{
    return GetCurveByPath("OpticalCenterY");
}
KFCurve* KFbxTakeNode::GetCameraRoll()
{
    return GetCurveByPath("Roll");
}
KFCurve* KFbxTakeNode::GetCameraTurnTable()
{
    return GetCurveByPath("TurnTable");
}
KFCurve* KFbxTakeNode::GetBackgroundColorR()
{
    return GetCurveByPath("BackgroundColor", "X");
}
KFCurve* KFbxTakeNode::GetBackgroundColorG()
{
    return GetCurveByPath("BackgroundColor", "Y");
}
KFCurve* KFbxTakeNode::GetBackgroundColorB()
{
    return GetCurveByPath("BackgroundColor", "Z");
}
KFCurve* KFbxTakeNode::GetCameraIndex()
{
    return GetCurveByPath("Camera Index");
}
KFCurve* KFbxTakeNode::GetIKReachTranslation()
{
    // The IK reach channels are found by data type alone, anywhere under the root, the same way
    // visibility is.
    return GetCurveByPathAndDataType(nullptr, nullptr, KDataTypeIKReachTranslation);
}
KFCurve* KFbxTakeNode::GetIKReachRotation()
{
    return GetCurveByPathAndDataType(nullptr, nullptr, KDataTypeIKReachRotation);
}
KFCurve* KFbxTakeNode::GetTextureTranslationX()
{
    // Texture channels start from Translation, Rotation or Scaling directly, not from the node's
    // Transform path.
    return GetCurveByPath("Translation", "X");
}
KFCurve* KFbxTakeNode::GetTextureTranslationY()
{
    return GetCurveByPath("Translation", "Y");
}
KFCurve* KFbxTakeNode::GetTextureTranslationZ()
{
    return GetCurveByPath("Translation", "Z");
}
KFCurve* KFbxTakeNode::GetTextureRotationX()
{
    return GetCurveByPath("Rotation", "X");
}
KFCurve* KFbxTakeNode::GetTextureRotationY()
{
    return GetCurveByPath("Rotation", "Y");
}
KFCurve* KFbxTakeNode::GetTextureRotationZ()
{
    return GetCurveByPath("Rotation", "Z");
}
KFCurve* KFbxTakeNode::GetTextureScalingX()
{
    return GetCurveByPath("Scaling", "X");
}
KFCurve* KFbxTakeNode::GetTextureScalingY()
{
    return GetCurveByPath("Scaling", "Y");
}
KFCurve* KFbxTakeNode::GetTextureScalingZ()
{
    return GetCurveByPath("Scaling", "Z");
}
KFCurve* KFbxTakeNode::GetTextureAlpha()
{
    return GetCurveByPath("Alpha");
}
KFCurve* KFbxTakeNode::GetMaterialShininess()
{
    return GetCurveByPath("Shininess");
}
