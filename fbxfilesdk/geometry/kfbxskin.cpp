// KFbxSkin: its clusters (connected sources), deform accuracy and copies.
#include "fbxfilesdk/geometry/kfbxskin.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/geometry/kfbxcluster.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// Used by the constructor; Assign and both clone kinds carry over the source's value instead.
const double kDefaultDeformAccuracy = 50.0;
} // namespace

KFbxSkin_internal::KFbxSkin_internal(KFbxSkin* pOwner) : KFbxDeformer_internal(pOwner) {}

KFbxSkin_internal::~KFbxSkin_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxSkin_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxSkin_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxSkin)

KFbxSkin::KFbxSkin(KFbxSdkManager* pManager, const char* pName)
    : KFbxDeformer(pManager, pName), mDeformAccuracy(kDefaultDeformAccuracy)
{
}

KFbxSkin::~KFbxSkin() = default;

void KFbxSkin::Construct()
{
    // When the private part cannot be placed, the deformer base, take node and mirrored properties
    // are all skipped.
    if (!MakeOwnPartInSharedSlot<KFbxSkin_internal>(mInternal, this))
    {
        return;
    }
    KFbxDeformer::Construct();
    AddDefaultTakeNode();
    MirrorInternalProperties();
}

int KFbxSkin::GetClusterCount() const
{
    // Clusters are the skin's connected sources of the cluster class, so indices follow connection
    // order.
    return GetSrcObjectCount(KFbxCluster::ClassId);
}

KFbxCluster* KFbxSkin::GetCluster(int pIndex) const
{
    return static_cast<KFbxCluster*>(GetSrcObject(KFbxCluster::ClassId, pIndex));
}

KFbxCluster* KFbxSkin::RemoveCluster(KFbxCluster* pCluster)
{
    // A null cluster or a failed disconnect gives null; in neither case is the cluster destroyed.
    return pCluster && DisconnectSrcObject(pCluster) ? pCluster : nullptr;
}

KFbxSkin& KFbxSkin::Assign(const KFbxSkin& pOther)
{
    // The loop below reads the source's cluster count on each pass; assigning to itself would
    // append to that same list, so the count would grow with every pass and the loop would never
    // end.
    if (&pOther == this)
    {
        return *this;
    }
    mDeformAccuracy = pOther.mDeformAccuracy;
    for (int i = 0; i < pOther.GetClusterCount(); ++i)
    {
        // Copied clusters get empty names.
        KFbxCluster* lCopy = KFbxCluster::Create(GetFbxSdkManager(), "");
        // A cluster that cannot be created is skipped, so the skin can end up with fewer clusters
        // than the source.
        if (!lCopy)
        {
            continue;
        }
        lCopy->Assign(*pOther.GetCluster(i));
        // A copied cluster the skin refuses is left out, as one that cannot be made.
        (void)ConnectSrcObject(lCopy);
    }
    return *this;
}

KFbxDeformer::EDeformerType KFbxSkin::GetDeformerType() const
{
    return eSKIN;
}

KString KFbxSkin::GetTypeName() const
{
    return KString("Skin");
}

void KFbxSkin::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Deformer", 0);
}

KFbxObject* KFbxSkin::Clone(int pCloneType) const
{
    // Kinds 0 and 2 make a skin; any other kind makes nothing.
    if (pCloneType != 0 && pCloneType != 2)
    {
        return nullptr;
    }
    KFbxSkin* lCopy = KFbxSkin::Create(GetFbxSdkManager(), GetName());
    if (!lCopy)
    {
        return nullptr;
    }
    // Kind 2 copies the clusters through Assign; kind 0 copies only the accuracy.
    if (pCloneType == 2)
    {
        lCopy->Assign(*this);
    }
    else
    {
        lCopy->mDeformAccuracy = mDeformAccuracy;
    }
    return lCopy;
}
