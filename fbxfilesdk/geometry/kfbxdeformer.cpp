// KFbxDeformer: the deformer base, its private part and the channels made
// from that part's animatable properties.
#include "fbxfilesdk/geometry/kfbxdeformer.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// The only message; mError is built with a count of 1 to match.
const char* const kDeformerErrors[] = {"Error"};
// Returned by GetNameSpaceType for deformers that do not override it.
const int kDeformerNameSpace = 18;
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxDeformer_internal::KFbxDeformer_internal(KFbxDeformer* pOwner) : KFbxTakeNodeContainer_internal(pOwner) {}

KFbxDeformer_internal::~KFbxDeformer_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxDeformer_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxDeformer_internal;
}

// ---------------------------------------------------------------------------
// KFbxDeformer

KFBXOBJECT_IMPLEMENT(KFbxDeformer)

KFbxDeformer::KFbxDeformer(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mInternal(nullptr), mError(kDeformerErrors, 1),
      mMultiLayer(false)
{
}

KFbxDeformer::~KFbxDeformer() = default;

void KFbxDeformer::Construct()
{
    // A derived class that has already set mInternal keeps its own part. When the allocation
    // fails, mInternal stays null and only the base is constructed.
    if (!mInternal)
    {
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxDeformer_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxTakeNodeContainer::Construct();
}

void KFbxDeformer::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base has destroyed the dependents, so GetInternal then returns null.
    mInternal = nullptr;
}

KFbxObject_internal* KFbxDeformer::GetInternal() const
{
    return mInternal;
}

KFbxDeformer::EDeformerType KFbxDeformer::GetDeformerType() const
{
    return eUNIDENTIFIED;
}

void KFbxDeformer::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The channels come from the private part's animatable properties.
    AddInternalPropertyChannels(pTakeNode);
}

int KFbxDeformer::GetNameSpaceType() const
{
    return kDeformerNameSpace;
}
