// KFbxSubDeformer: the sub-deformer base and its private part.
#include "fbxfilesdk/geometry/kfbxsubdeformer.h"

#include <new>

#include "fbxfilesdk/geometry/kfbxdeformer.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// The single entry passed to the error state, with a count of 1.
const char* const kSubDeformerErrors[] = {"Error"};
// The value GetNameSpaceType returns for every sub-deformer class that does not override it.
const int kSubDeformerNameSpace = 19;
} // namespace

KFbxSubDeformer_internal::KFbxSubDeformer_internal(KFbxSubDeformer* pOwner) : KFbxTakeNodeContainer_internal(pOwner) {}

KFbxSubDeformer_internal::~KFbxSubDeformer_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxSubDeformer_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxSubDeformer_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxSubDeformer)

KFbxSubDeformer::KFbxSubDeformer(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mInternal(nullptr), mError(kSubDeformerErrors, 1),
      mMultiLayer(false)
{
}

KFbxSubDeformer::~KFbxSubDeformer() = default;

void KFbxSubDeformer::Construct()
{
    // mInternal is already set when a derived class made its own part or Construct ran before;
    // either way the base construction below still runs.
    if (!mInternal)
    {
        // With nothrow, a failed allocation leaves mInternal null and GetInternal returns null.
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxSubDeformer_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxTakeNodeContainer::Construct();
}

void KFbxSubDeformer::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base teardown, so GetInternal returns null from here on.
    mInternal = nullptr;
}

KFbxObject_internal* KFbxSubDeformer::GetInternal() const
{
    return mInternal;
}

KFbxSubDeformer::ESubDeformerType KFbxSubDeformer::GetSubDeformerType() const
{
    // A class that does not override this reports 0.
    return eUNIDENTIFIED;
}

void KFbxSubDeformer::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The take node's channels come only from the private part's properties; this adds no others.
    AddInternalPropertyChannels(pTakeNode);
}

int KFbxSubDeformer::GetNameSpaceType() const
{
    return kSubDeformerNameSpace;
}
