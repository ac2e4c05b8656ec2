// KFbxGeometry: deformers as connected sources, the listed shapes with their
// channels in the node's take nodes, the pivot, and copies of all of these.
#include "fbxfilesdk/geometry/kfbxgeometry.h"

#include <cstdio>
#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/geometry/kfbxshape.h"
#include "fbxfilesdk/geometry/kfbxskin.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
// Indexed by the error ids that mError.SetLastErrorId receives; the array holds eERROR_COUNT
// entries.
const char* const kGeometryErrors[KFbxGeometry::eERROR_COUNT] = {"Parameter out of range.",
                                                                 "Parameter is NULL.",
                                                                 "Material not found.",
                                                                 "Material already added.",
                                                                 "Texture not found.",
                                                                 "Texture already added.",
                                                                 "Shape already added.",
                                                                 "Shape name is invalid.",
                                                                 "Shape name is already used.",
                                                                 "No shape curve found.",
                                                                 ""};

const char kShapeSuffix[] = " (Shape)";
// sizeof counts the terminating null, so the length is 9 - 1 = 8, the characters of " (Shape)".
const int kShapeSuffixLength = int(sizeof(kShapeSuffix)) - 1;

// Colours of new shape channels, by shape index modulo 20.
const float kShapeColors[20][3] = {
    {1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 1.0f},   {1.0f, 1.0f, 0.0f},   {0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 1.0f},  {0.47f, 0.0f, 0.0f},  {0.3f, 0.61f, 0.0f},  {0.51f, 0.75f, 1.0f}, {1.0f, 0.49f, 0.0f},
    {0.57f, 0.0f, 1.0f}, {1.0f, 0.78f, 1.0f},  {0.0f, 0.35f, 0.0f},  {1.0f, 0.98f, 0.61f}, {0.65f, 0.49f, 0.31f},
    {0.8f, 0.8f, 0.8f},  {0.78f, 1.0f, 0.61f}, {1.0f, 0.86f, 0.73f}, {0.37f, 0.0f, 0.37f}, {0.65f, 0.65f, 0.0f}};
// Must equal the row count of kShapeColors; shape index 23 takes row 23 % 20 = 3.
const int kShapeColorCount = 20;

// The direct child of the take node's root with exactly that name.
KFCurveNode* FindChild(KFbxTakeNode* pTakeNode, const char* pName)
{
    // A null take node, a missing root, or a null or empty name all give null.
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot || !pName || !*pName)
    {
        return nullptr;
    }
    const int lIndex = lRoot->FindIndexByName(pName);
    // Only direct children of the root are searched; a negative index means no child of that name.
    return lIndex >= 0 ? lRoot->Get(lIndex) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxGeometry_internal::KFbxGeometry_internal(KFbxGeometry* pOwner) : KFbxNodeAttribute_internal(pOwner) {}

KFbxGeometry_internal::~KFbxGeometry_internal() = default;

KPlugClassInfo* KFbxGeometry_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxGeometry_internal;
}

// ---------------------------------------------------------------------------
// KFbxGeometry

KFBXOBJECT_IMPLEMENT(KFbxGeometry)

KFbxGeometry::KFbxGeometry(KFbxSdkManager* pManager, const char* pName)
    : KFbxGeometryBase(pManager, pName), mInternal(nullptr), mShapes(16), mError(kGeometryErrors, eERROR_COUNT)
{
}

KFbxGeometry::~KFbxGeometry()
{
    // Only the lists go: the name strings are deleted, but the shapes themselves are not
    // destroyed.
    ForgetShapes();
}

void KFbxGeometry::Construct()
{
    if (!mInternal)
    {
        // Same pattern as the deformer: a private part already made by a derived class is kept,
        // and a failed allocation leaves it null.
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxGeometry_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxGeometryBase::Construct();
}

KFbxObject_internal* KFbxGeometry::GetInternal() const
{
    return mInternal;
}

void KFbxGeometry::ForgetShapes()
{
    // Clear drops only the shape pointers, while DeleteAndClear also deletes the KString of each
    // name.
    mShapes.Clear();
    mShapeNames.DeleteAndClear();
}

void KFbxGeometry::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The lists are forgotten before the base destroys dependents, and mInternal is cleared
    // afterwards so GetInternal returns null.
    ForgetShapes();
    KFbxGeometryBase::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

// ---------------------------------------------------------------------------
// Deformers

int KFbxGeometry::AddDeformer(KFbxDeformer* pDeformer)
{
    if (!pDeformer)
    {
        return -1;
    }
    // The count taken before connecting is returned as the new deformer's index; a refused
    // connection gives -1.
    const int lCount = GetDeformerCount();
    return ConnectSrcObject(pDeformer) ? lCount : -1;
}

int KFbxGeometry::GetDeformerCount() const
{
    return GetSrcObjectCount(KFbxDeformer::ClassId);
}

KFbxDeformer* KFbxGeometry::GetDeformer(int pIndex) const
{
    return static_cast<KFbxDeformer*>(GetSrcObject(KFbxDeformer::ClassId, pIndex));
}

int KFbxGeometry::GetDeformerCountOfType(KFbxDeformer::EDeformerType pType) const
{
    const int lCount = GetDeformerCount();
    // eUNIDENTIFIED counts every deformer, not only those whose type is eUNIDENTIFIED.
    if (pType == KFbxDeformer::eUNIDENTIFIED)
    {
        return lCount;
    }
    int lOfType = 0;
    for (int i = 0; i < lCount; ++i)
    {
        const KFbxDeformer* lDeformer = GetDeformer(i);
        if (lDeformer && lDeformer->GetDeformerType() == pType)
        {
            ++lOfType;
        }
    }
    return lOfType;
}

KFbxDeformer* KFbxGeometry::GetDeformerOfType(int pIndex, KFbxDeformer::EDeformerType pType)
{
    KFbxDeformer* lFound = nullptr;
    if (pType == KFbxDeformer::eUNIDENTIFIED)
    {
        lFound = GetDeformer(pIndex);
    }
    else if (pIndex >= 0)
    {
        // lSeen counts matches of the type, and the postfix increment compares before counting.
        // With skins at positions 0, 2 and 3 and pIndex 1, the skin at 0 sees 0, and the one at 2
        // sees 1 and is returned.
        for (int i = 0, lSeen = 0; i < GetDeformerCount() && !lFound; ++i)
        {
            KFbxDeformer* lDeformer = GetDeformer(i);
            if (lDeformer && lDeformer->GetDeformerType() == pType && lSeen++ == pIndex)
            {
                lFound = lDeformer;
            }
        }
    }
    // Any miss, including an out-of-range index for eUNIDENTIFIED, records eINDEX_OUT_OF_RANGE.
    if (!lFound)
    {
        mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
    }
    return lFound;
}

KFbxDeformer* KFbxGeometry::RemoveDeformer(int pIndex)
{
    KFbxDeformer* lDeformer = GetDeformer(pIndex);
    if (!lDeformer)
    {
        mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    // The deformer is only disconnected, not destroyed, and it is still returned.
    DisconnectSrcObject(lDeformer);
    return lDeformer;
}

int KFbxGeometry::AddCluster(KFbxCluster* pCluster)
{
    if (!pCluster)
    {
        return -1;
    }
    // The first deformer of skin type takes the cluster.
    KFbxSkin* lSkin = nullptr;
    for (int i = 0; i < GetDeformerCount() && !lSkin; ++i)
    {
        KFbxDeformer* lDeformer = GetDeformer(i);
        if (lDeformer && lDeformer->GetDeformerType() == KFbxDeformer::eSKIN)
        {
            lSkin = static_cast<KFbxSkin*>(lDeformer);
        }
    }
    if (!lSkin)
    {
        // With no skin, an unnamed one is made. If the geometry refuses it, it is destroyed so
        // that no stray skin is left.
        lSkin = KFbxSkin::Create(GetFbxSdkManager(), "");
        if (!lSkin)
        {
            return -1;
        }
        if (AddDeformer(lSkin) < 0)
        {
            lSkin->Destroy();
            return -1;
        }
    }
    // The cluster's index is the skin's cluster count before connecting. A skin made here stays
    // connected even when the cluster is refused.
    const int lCount = lSkin->GetClusterCount();
    return lSkin->ConnectSrcObject(pCluster) ? lCount : -1;
}

// ---------------------------------------------------------------------------
// Shapes

int KFbxGeometry::AddShape(KFbxShape* pShape, const char* pShapeName)
{
    // The checks run in a fixed order, so a call that breaks several rules reports only the first:
    // null shape, then shape already listed, then empty name, then exact name clash.
    if (!pShape)
    {
        mError.SetLastErrorId(eNULL_PARAMETER);
        return -1;
    }
    for (int i = 0; i < mShapes.GetCount(); ++i)
    {
        if (mShapes.GetAt(i) == pShape)
        {
            mError.SetLastErrorId(eSHAPE_ALREADY_ADDED);
            return -1;
        }
    }
    if (!pShapeName || !*pShapeName)
    {
        mError.SetLastErrorId(eSHAPE_INVALID_NAME);
        return -1;
    }
    for (int i = 0; i < mShapeNames.GetCount(); ++i)
    {
        if (*mShapeNames.GetAt(i) == pShapeName)
        {
            mError.SetLastErrorId(eSHAPE_NAME_CLASH);
            return -1;
        }
    }
    // The name goes in first; if the shape then finds no room, the name is popped and deleted.
    // This keeps mShapes and mShapeNames the same length, with entry i of each belonging to the
    // same shape.
    KString* lName = new (std::nothrow) KString(pShapeName);
    if (!lName || mShapeNames.Add(lName) < 0)
    {
        delete lName;
        return -1;
    }
    const int lIndex = mShapes.Add(pShape);
    if (lIndex < 0)
    {
        delete static_cast<KString*>(mShapeNames.RemoveLast());
        return -1;
    }
    // Without a node, no property or channel is made here; SetNode adds the properties later.
    if (KFbxNode* lNode = GetNode())
    {
        AddShapeProperty(pShapeName);
        for (int i = 0; i < lNode->GetTakeNodeCount(); ++i)
        {
            AddShapeChannel(lNode->GetTakeNode(i), lIndex);
        }
    }
    // The shape is put in the geometry's current scene.
    pShape->SetScene(GetScene());
    return lIndex;
}

void KFbxGeometry::ClearShape()
{
    // The channels go as in clearing the node, but the node link stays.
    if (KFbxNode* lNode = GetNode())
    {
        for (int i = 0; i < lNode->GetTakeNodeCount(); ++i)
        {
            // RemoveChannels walks the shape names still listed, so it must run before
            // ForgetShapes empties the lists.
            RemoveChannels(lNode->GetTakeNode(i));
        }
    }
    // The shapes themselves are not destroyed, only forgotten.
    ForgetShapes();
}

int KFbxGeometry::GetShapeCount() const
{
    return mShapes.GetCount();
}

KFbxShape* KFbxGeometry::GetShape(int pIndex)
{
    // An out-of-range index records the error and gives null.
    if (pIndex < 0 || pIndex >= GetShapeCount())
    {
        mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    return static_cast<KFbxShape*>(mShapes.GetAt(pIndex));
}

const KFbxShape* KFbxGeometry::GetShape(int pIndex) const
{
    return const_cast<KFbxGeometry*>(this)->GetShape(pIndex);
}

const char* KFbxGeometry::GetShapeName(int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetShapeCount())
    {
        mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    // The pointer belongs to the listed KString and stays valid only until that shape's name is
    // deleted.
    return mShapeNames.GetAt(pIndex)->Buffer();
}

KFCurve* KFbxGeometry::GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex)
{
    // Records eSHAPE_NO_CURVE_FOUND when either the channel or its curve is missing, on top of any
    // error FindShapeChannel set.
    KFCurveNode* lChannel = FindShapeChannel(pTakeNode, pIndex);
    KFCurve* lCurve = lChannel ? lChannel->FCurveGet() : nullptr;
    if (!lCurve)
    {
        mError.SetLastErrorId(eSHAPE_NO_CURVE_FOUND);
    }
    return lCurve;
}

KFCurveNode* KFbxGeometry::FindShapeChannel(KFbxTakeNode* pTakeNode, int pIndex)
{
    // Only the negative case is checked here; an index past the end reaches GetShapeName, which
    // records the error and gives null, so FindChild also returns null.
    if (pIndex < 0)
    {
        mError.SetLastErrorId(eINDEX_OUT_OF_RANGE);
        return nullptr;
    }
    if (!pTakeNode)
    {
        mError.SetLastErrorId(eNULL_PARAMETER);
        return nullptr;
    }
    // Looked up as one name, as the channel was made: a shape name may hold
    // the path separator.
    return FindChild(pTakeNode, GetShapeName(pIndex));
}

double KFbxGeometry::GetShapeDefaultValue(int pIndex)
{
    // Reads the default take node's channel. A missing node, take node, channel or curve gives
    // 0.0.
    KFbxNode* lNode = GetNode();
    KFbxTakeNode* lDefault = lNode ? lNode->GetDefaultTakeNode() : nullptr;
    KFCurveNode* lChannel = lDefault ? FindShapeChannel(lDefault, pIndex) : nullptr;
    KFCurve* lCurve = lChannel ? lChannel->FCurveGet() : nullptr;
    return lCurve ? double(lCurve->GetValue()) : 0.0;
}

bool KFbxGeometry::AddShapeChannel(KFbxTakeNode* pTakeNode, int pIndex)
{
    // An out-of-range index, an empty name or a missing root gives false with nothing created.
    const char* lName = pIndex >= 0 && pIndex < GetShapeCount() ? mShapeNames.GetAt(pIndex)->Buffer() : nullptr;
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lName || !*lName || !lRoot)
    {
        return false;
    }
    // An existing channel of that name is reused, so repeated calls do not add duplicates.
    KFCurveNode* lChannel = lRoot->FindOrCreate(lName, true);
    if (!lChannel)
    {
        return false;
    }
    if (KFCurve* lCurve = lChannel->FCurveGet())
    {
        // The colour is set even on a reused channel; shape index 21 takes row 1.
        const float* lColor = kShapeColors[pIndex % kShapeColorCount];
        lCurve->SetColor(lColor[0], lColor[1], lColor[2]);
    }
    return true;
}

bool KFbxGeometry::RemoveShapeChannel(KFbxTakeNode* pTakeNode, int pIndex)
{
    const char* lName = pIndex >= 0 && pIndex < GetShapeCount() ? mShapeNames.GetAt(pIndex)->Buffer() : nullptr;
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    // A missing child gives false, and nothing is deleted.
    const int lChild = lRoot && lName ? lRoot->FindIndexByName(lName) : -1;
    if (lChild < 0)
    {
        return false;
    }
    lRoot->Delete(lChild);
    return true;
}

void KFbxGeometry::AddShapeProperty(const char* pName)
{
    // It needs a node and a private part, and it does nothing when a property of that name already
    // exists. SetNode calls it again for every listed name, and this check keeps those calls from
    // adding duplicates.
    if (!GetNode() || !mInternal || !pName || mInternal->FindProperty(pName))
    {
        return;
    }
    // An animatable property of the data type found under "Shape", starting at 0.0. It is mirrored
    // onto the geometry once it is made.
    KProperty* lProperty = mInternal->CreatePropertyAnimatable(
        pName, KPropertyValueTypeFromDataType(KDataTypeFindByName("Shape")), KDataTypeFindByName("Shape"), true);
    if (!lProperty)
    {
        return;
    }
    lProperty->SetFlag(eKFbxPropertyFlag8, true);
    lProperty->SetDouble(0.0);
    MirrorInternalProperties();
}

void KFbxGeometry::CreateShapeChannels(KFbxTakeNode* pTakeNode)
{
    // Nothing is merged while the geometry has no node.
    if (!GetNode())
    {
        return;
    }
    for (int i = 0; i < GetShapeCount(); ++i)
    {
        MergeShapeChannel(pTakeNode, i);
    }
}

void KFbxGeometry::MergeShapeChannel(KFbxTakeNode* pTakeNode, int pIndex)
{
    // Mesh geometries are skipped. For shape 0 named "Smile", the old channel is looked for first
    // as "Smile (Shape)", then as "Shape 01 (Shape)". Its data moves into the existing "Smile"
    // channel, and the old channel is deleted.
    if (GetAttributeType() == eMESH || pIndex < 0 || pIndex >= GetShapeCount() || !pTakeNode)
    {
        return;
    }
    const char* lName = mShapeNames.GetAt(pIndex)->Buffer();
    KFCurveNode* lOld = FindChild(pTakeNode, GetShapeChannelName(lName).Buffer());
    if (!lOld)
    {
        lOld = FindChild(pTakeNode, GetDefaultShapeChannelName(pIndex).Buffer());
    }
    KFCurveNode* lChannel = lOld ? FindChild(pTakeNode, lName) : nullptr;
    // With no plain-named channel, nothing is moved. When the name already ends in " (Shape)",
    // both lookups find the same channel, and deleting it would lose it.
    if (!lChannel || lChannel == lOld)
    {
        return;
    }
    lChannel->CopyFrom(lOld, true);
    pTakeNode->GetKFCurveNode()->DeleteChild(lOld);
}

KString KFbxGeometry::GetShapeChannelName(const char* pName)
{
    // The name is trimmed first, and a null name counts as empty.
    KString lName = KString(pName ? pName : "").Trim(0);
    // Compared as a suffix, so that names like "Brow (Right)" get theirs.
    if (lName.GetLen() >= kShapeSuffixLength && lName.Right(kShapeSuffixLength) == kShapeSuffix)
    {
        return lName;
    }
    // For example, "Smile" becomes "Smile (Shape)".
    lName += kShapeSuffix;
    return lName;
}

KString KFbxGeometry::GetDefaultShapeChannelName(int pIndex)
{
    // A negative index gives an empty string.
    if (pIndex < 0)
    {
        return KString();
    }
    char lText[32];
    // The number is one-based and at least two digits wide: index 0 gives "Shape 01 (Shape)", and
    // index 99 gives "Shape 100 (Shape)".
    snprintf(lText, sizeof(lText), "Shape %02d%s", pIndex + 1, kShapeSuffix);
    return KString(lText);
}

// ---------------------------------------------------------------------------
// Node link, channels and scene

void KFbxGeometry::SetNode(KFbxNode* pNode)
{
    // The base is set first, so that GetNode returns the new node, which AddShapeProperty
    // requires.
    KFbxGeometryBase::SetNode(pNode);
    for (int i = 0; i < mShapeNames.GetCount(); ++i)
    {
        AddShapeProperty(mShapeNames.GetAt(i)->Buffer());
    }
}

void KFbxGeometry::AddChannels(KFbxTakeNode* pTakeNode)
{
    // One channel per listed shape; channels that already exist are reused.
    for (int i = 0; i < GetShapeCount(); ++i)
    {
        AddShapeChannel(pTakeNode, i);
    }
}

bool KFbxGeometry::AddsOwnChannels() const
{
    return GetShapeCount() > 0;
}

void KFbxGeometry::RemoveChannels(KFbxTakeNode* pTakeNode)
{
    for (int i = 0; i < GetShapeCount(); ++i)
    {
        RemoveShapeChannel(pTakeNode, i);
    }
}

void KFbxGeometry::SetScene(KFbxScene* pScene)
{
    KFbxScene* lCurrent = GetScene();
    // Nothing changes when the scene is the same, or when the geometry would move directly from
    // one scene to another. Only a move from no scene, or to no scene, goes through.
    if (pScene == lCurrent || (pScene && lCurrent))
    {
        return;
    }
    // Shapes follow only when a scene is set; clearing the scene leaves them in theirs.
    if (pScene)
    {
        for (int i = 0; i < GetShapeCount(); ++i)
        {
            static_cast<KFbxShape*>(mShapes.GetAt(i))->SetScene(pScene);
        }
    }
    KFbxGeometryBase::SetScene(pScene);
}

// ---------------------------------------------------------------------------
// Pivot

KTransformMatrix& KFbxGeometry::GetPivot(KTransformMatrix& pMatrix) const
{
    pMatrix = mPivot;
    return pMatrix;
}

void KFbxGeometry::SetPivot(const KTransformMatrix& pMatrix)
{
    mPivot = pMatrix;
}

void KFbxGeometry::CopyPivot(const KFbxGeometry& pOther)
{
    mPivot = pOther.mPivot;
}

void KFbxGeometry::ResetPivot()
{
    mPivot.SetIdentity();
}

// ---------------------------------------------------------------------------
// Copies

bool KFbxGeometry::CopyDeformers(const KFbxGeometry& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    // A deformer that another geometry shares stays for that geometry.
    while (KFbxDeformer* lDeformer = GetDeformer(0))
    {
        // Counted before disconnecting, while this geometry is still one of the destinations. Each
        // pass removes source 0, which ends the loop.
        const bool lShared = lDeformer->GetDstObjectCount(KFbxGeometry::ClassId) > 1;
        DisconnectSrcObject(lDeformer);
        if (!lShared)
        {
            lDeformer->Destroy();
        }
    }
    bool lComplete = true;
    for (int i = 0; i < pOther.GetDeformerCount(); ++i)
    {
        // A deformer whose clone is null or refused counts as a failure, and the loop goes on with
        // the rest.
        KFbxObject* lClone = pOther.GetDeformer(i)->Clone(2);
        if (!lClone || AddDeformer(static_cast<KFbxDeformer*>(lClone)) < 0)
        {
            if (lClone)
            {
                lClone->Destroy();
            }
            lComplete = false;
        }
    }
    // False means a partial copy: some of the other's deformers are missing here.
    return lComplete;
}

bool KFbxGeometry::IsListedElsewhere(const KFbxShape* pShape) const
{
    KFbxSdkManager* lManager = GetFbxSdkManager();
    // Walks every geometry the manager holds as a source, other than this one.
    const int lCount = lManager ? lManager->GetSrcObjectCount(KFbxGeometry::ClassId) : 0;
    for (int i = 0; i < lCount; ++i)
    {
        const KFbxGeometry* lOther = static_cast<const KFbxGeometry*>(lManager->GetSrcObject(KFbxGeometry::ClassId, i));
        if (lOther == this || !lOther)
        {
            continue;
        }
        for (int j = 0; j < lOther->mShapes.GetCount(); ++j)
        {
            if (lOther->mShapes.GetAt(j) == pShape)
            {
                return true;
            }
        }
    }
    return false;
}

void KFbxGeometry::ForgetShapeInAll(KFbxSdkManager* pManager, const KFbxShape* pShape)
{
    // Each list is walked from its end, so a removal does not shift entries not yet visited. The
    // name at the same position is deleted and removed with the shape, which keeps the two lists
    // aligned. Channels and properties are left alone.
    const int lCount = pManager ? pManager->GetSrcObjectCount(KFbxGeometry::ClassId) : 0;
    for (int i = 0; i < lCount; ++i)
    {
        KFbxGeometry* lGeometry = static_cast<KFbxGeometry*>(pManager->GetSrcObject(KFbxGeometry::ClassId, i));
        if (!lGeometry)
        {
            continue;
        }
        for (int j = lGeometry->mShapes.GetCount() - 1; j >= 0; --j)
        {
            if (lGeometry->mShapes.GetAt(j) == pShape)
            {
                lGeometry->mShapes.RemoveAt(j);
                delete lGeometry->mShapeNames.GetAt(j);
                lGeometry->mShapeNames.RemoveAt(j);
            }
        }
    }
}

bool KFbxGeometry::CopyShapes(const KFbxGeometry& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    // A shape that another geometry still lists stays for that geometry. A
    // destroyed shape leaves this list itself, so the list is walked from
    // its end.
    for (int i = GetShapeCount() - 1; i >= 0; --i)
    {
        KFbxShape* lShape = static_cast<KFbxShape*>(mShapes.GetAt(i));
        // Destroying a shape can shorten the list, so positions past the new end are skipped.
        if (i < GetShapeCount() && !IsListedElsewhere(lShape))
        {
            lShape->Destroy();
        }
    }
    // ClearShape removes the channels of the shapes still listed and empties both lists.
    ClearShape();
    bool lComplete = true;
    for (int i = 0; i < pOther.GetShapeCount(); ++i)
    {
        // Each new shape is unnamed; Assign copies the data, and AddShape gives it the other's
        // name. When Assign or AddShape fails, the shape is destroyed.
        KFbxShape* lShape = KFbxShape::Create(GetFbxSdkManager(), "");
        if (!lShape)
        {
            lComplete = false;
            continue;
        }
        if (!lShape->Assign(*pOther.GetShape(i)) || AddShape(lShape, pOther.GetShapeName(i)) < 0)
        {
            lShape->Destroy();
            lComplete = false;
        }
    }
    return lComplete;
}

bool KFbxGeometry::CopyFrom(const KFbxGeometry& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    // Each of the three parts is tried even when an earlier one fails; the result is true only
    // when all three succeed.
    const bool lBase = KFbxGeometryBase::CopyFrom(pOther);
    const bool lDeformers = CopyDeformers(pOther);
    const bool lShapes = CopyShapes(pOther);
    CopyPivot(pOther);
    return lBase && lDeformers && lShapes;
}

KFbxObject* KFbxGeometry::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // Only kind 2 gives a copy, which has this geometry's name; when Create fails, null is
    // returned.
    KFbxGeometry* lCopy = KFbxGeometry::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
