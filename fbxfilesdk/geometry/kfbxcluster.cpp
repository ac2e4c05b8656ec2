// KFbxCluster: link and associate model through connections, indices and
// weights, the four binding matrices, reset and copies.
#include "fbxfilesdk/geometry/kfbxcluster.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
// Passed as the first constructor argument of both the index and the weight array; the second
// argument is the item size.
const int kIndexStep = 256;
// The one name under which the associate model's property is created, looked up, set and reset, so
// all four places address the same property.
const char* const kAssociateModelProperty = "SrcModelReference";

// Sets up an object-valued property that accepts sources, with both destination-side flags passed
// in one mask as false, and only then registers it on the owner.
void InitObjectList(KPropertyObjectList& pList, const char* pName, KObject* pOwner)
{
    pList.KProperty::InitCallbackProperty(pName, pOwner, nullptr, nullptr);
    pList.SetValueType(eKPropertyObject);
    pList.SetClassFilter(-1, -1);
    pList.SetStateFlag(eKPlugAcceptsSources, true);
    pList.SetStateFlag(eKPlugAcceptsDestinations | eKPlugOneSidedTarget, false);
    pOwner->AddProperty(&pList);
}
} // namespace

KFbxCluster_internal::KFbxCluster_internal(KFbxCluster* pOwner) : KFbxSubDeformer_internal(pOwner)
{
    // Both lists are registered on the private part; the second one gets the name that
    // FindProperty later looks up.
    InitObjectList(SrcModel, "SrcModel", this);
    InitObjectList(SrcModelReference, kAssociateModelProperty, this);
}

KFbxCluster_internal::~KFbxCluster_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxCluster_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCluster_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxCluster)

KFbxCluster::KFbxCluster(KFbxSdkManager* pManager, const char* pName)
    : KFbxSubDeformer(pManager, pName), mLinkMode(eADDITIVE), mIndices(kIndexStep, int(sizeof(int))),
      mWeights(kIndexStep, int(sizeof(double))), mIsTransformParentSet(false)
{
}

KFbxCluster::~KFbxCluster() = default;

void KFbxCluster::Construct()
{
    // When the private part cannot be made, the cluster stays without its base construction, take
    // node or reset state.
    if (!MakeOwnPartInSharedSlot<KFbxCluster_internal>(mInternal, this))
    {
        return;
    }
    // The base is constructed first, then the default take node is added. Reset then gives the
    // four matrices identity and every other field its new-cluster value, and the private
    // properties are mirrored last.
    KFbxSubDeformer::Construct();
    AddDefaultTakeNode();
    Reset();
    MirrorInternalProperties();
}

// ---------------------------------------------------------------------------
// Link and associate model

void KFbxCluster::SetLink(KFbxNode* pNode)
{
    // Nothing is disconnected first: GetLink reads node source 0, so a node connected while
    // another link exists does not take its place.
    if (pNode && !IsConnectedSrcObject(pNode))
    {
        // A refused node leaves the cluster without a link, as a null node does.
        (void)ConnectSrcObject(pNode);
    }
}

KFbxNode* KFbxCluster::GetLink() const
{
    return static_cast<KFbxNode*>(GetSrcObject(KFbxNode::ClassId, 0));
}

void KFbxCluster::SetAssociateModel(KFbxNode* pNode)
{
    if (!pNode)
    {
        return;
    }
    // Without the property there is nowhere to connect, so nothing changes.
    KFbxProperty lProperty = FindProperty(kAssociateModelProperty);
    if (!lProperty.IsValid())
    {
        return;
    }
    // Emptying the node sources first makes the new node the only one, so GetAssociateModel, which
    // reads source 0, returns it.
    lProperty.DisconnectAllSrcObject(KFbxNode::ClassId);
    // A refused node leaves the associate model empty, as a null node does.
    (void)lProperty.ConnectSrcObject(pNode);
}

KFbxNode* KFbxCluster::GetAssociateModel() const
{
    KFbxProperty lProperty = FindProperty(kAssociateModelProperty);
    // Null when the property is missing or holds no node source.
    return lProperty.IsValid() ? static_cast<KFbxNode*>(lProperty.GetSrcObject(KFbxNode::ClassId, 0)) : nullptr;
}

// ---------------------------------------------------------------------------
// Data

void KFbxCluster::SetUserData(const char* pUserDataID, const char* pUserData)
{
    // A null pointer is stored as an empty string, so the getters always return a usable string.
    mUserDataID = pUserDataID ? pUserDataID : "";
    mUserData = pUserData ? pUserData : "";
}

bool KFbxCluster::SetControlPointIndicesCount(int pCount)
{
    // The old count is kept for the rollback: going from 3 to 10 items, if the indices grow and
    // the weights do not, the indices go back to 3, so both counts match again.
    const int lOldCount = mIndices.GetCount();
    if (!mIndices.SetCount(pCount))
    {
        return false;
    }
    if (!mWeights.SetCount(pCount))
    {
        mIndices.SetCount(lOldCount);
        return false;
    }
    return true;
}

void KFbxCluster::AddControlPointIndex(int pIndex, double pWeight)
{
    if (pIndex < 0)
    {
        return;
    }
    // The two arrays stay parallel: an index whose weight finds no room goes.
    const int lAt = mIndices.AddPointer(&pIndex);
    // A negative result means the item did not fit. When the index itself fails, nothing was added
    // and nothing needs undoing.
    if (lAt >= 0 && mWeights.AddPointer(&pWeight) < 0)
    {
        mIndices.RemoveAt(lAt);
    }
}

void KFbxCluster::SetTransformMatrix(const KTransformMatrix& pMatrix)
{
    mMatrices[eTRANSFORM] = KMatrix4x4(pMatrix);
}

void KFbxCluster::SetTransformLinkMatrix(const KTransformMatrix& pMatrix)
{
    mMatrices[eTRANSFORM_LINK] = KMatrix4x4(pMatrix);
}

void KFbxCluster::SetTransformAssociateModelMatrix(const KTransformMatrix& pMatrix)
{
    mMatrices[eTRANSFORM_ASSOCIATE_MODEL] = KMatrix4x4(pMatrix);
}

void KFbxCluster::SetTransformParentMatrix(const KTransformMatrix& pMatrix)
{
    mMatrices[eTRANSFORM_PARENT] = KMatrix4x4(pMatrix);
    // Only the parent matrix records that it was set; Reset clears the flag and Assign copies it.
    mIsTransformParentSet = true;
}

KTransformMatrix& KFbxCluster::GetRebuiltMatrix(EMatrix pWhich, KTransformMatrix& pMatrix) const
{
    // The signed scaling and the rotation taken with it keep a mirror: the
    // rotation is read from the axes divided by the signed scale.
    const KTransformMatrix lStored(mMatrices[pWhich]);
    // pMatrix is overwritten whole from the three parts, so its earlier contents do not matter.
    pMatrix.SetTRS(lStored.GetTranslation(), lStored.GetEulerRotation(), lStored.GetScaling());
    return pMatrix;
}

KTransformMatrix& KFbxCluster::GetTransformMatrix(KTransformMatrix& pMatrix) const
{
    // The four getters differ only in the slot they rebuild.
    return GetRebuiltMatrix(eTRANSFORM, pMatrix);
}

KTransformMatrix& KFbxCluster::GetTransformLinkMatrix(KTransformMatrix& pMatrix) const
{
    return GetRebuiltMatrix(eTRANSFORM_LINK, pMatrix);
}

KTransformMatrix& KFbxCluster::GetTransformAssociateModelMatrix(KTransformMatrix& pMatrix) const
{
    return GetRebuiltMatrix(eTRANSFORM_ASSOCIATE_MODEL, pMatrix);
}

KTransformMatrix& KFbxCluster::GetTransformParentMatrix(KTransformMatrix& pMatrix) const
{
    return GetRebuiltMatrix(eTRANSFORM_PARENT, pMatrix);
}

// ---------------------------------------------------------------------------
// Reset and copies

void KFbxCluster::Reset()
{
    mUserDataID.Clear();
    mUserData.Clear();
    // A reset cluster is additive again, the same mode the constructor sets.
    mLinkMode = eADDITIVE;
    for (KMatrix4x4& lMatrix : mMatrices)
    {
        lMatrix.SetIdentity();
    }
    mIsTransformParentSet = false;
    // Both arrays go empty together, so the pointer getters then return null.
    mIndices.Clear();
    mWeights.Clear();
    mLinkName.Clear();
    mAssociateModelName.Clear();
    // Every node source goes, not only the first: a second one would
    // otherwise become the link of the reset cluster.
    DisconnectAllSrcObjects(KFbxNode::ClassId);
    // The associate model lives on a property rather than on the cluster, so it needs its own
    // disconnect; a missing property leaves nothing to clear.
    KFbxProperty lAssociate = FindProperty(kAssociateModelProperty);
    if (lAssociate.IsValid())
    {
        lAssociate.DisconnectAllSrcObject(KFbxNode::ClassId);
    }
}

KFbxCluster& KFbxCluster::Assign(const KFbxCluster& pOther)
{
    // Without this guard, Reset would wipe the data that is about to be copied.
    if (&pOther == this)
    {
        return *this;
    }
    // Reset first drops this cluster's nodes, so the link connected next becomes source 0. A null
    // link or associate model on the other side leaves this one without it.
    Reset();
    SetLink(pOther.GetLink());
    SetAssociateModel(pOther.GetAssociateModel());
    // The link and associate-model names are not copied; Reset has left them empty.
    mUserDataID = pOther.mUserDataID;
    mUserData = pOther.mUserData;
    mLinkMode = pOther.mLinkMode;
    for (int i = 0; i < eMATRIX_COUNT; ++i)
    {
        mMatrices[i] = pOther.mMatrices[i];
    }
    mIsTransformParentSet = pOther.mIsTransformParentSet;
    // Readers take the weight count from the indices: the two arrays come
    // over together or not at all.
    if (!mIndices.CopyFrom4ByteItems(pOther.mIndices) || !mWeights.CopyFrom4ByteItems(pOther.mWeights))
    {
        // On a failed copy, both arrays end empty rather than with different counts.
        mIndices.Clear();
        mWeights.Clear();
    }
    return *this;
}

KFbxSubDeformer::ESubDeformerType KFbxCluster::GetSubDeformerType() const
{
    return eCLUSTER;
}

KString KFbxCluster::GetTypeName() const
{
    return KString("Cluster");
}

void KFbxCluster::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("SubDeformer", 0);
}

KFbxObject* KFbxCluster::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The copy carries this cluster's name; when Create fails, null is returned.
    KFbxCluster* lCopy = KFbxCluster::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        // Assign connects the copy to the same link and associate model nodes, so the two clusters
        // share them.
        lCopy->Assign(*this);
    }
    return lCopy;
}
