// KFbxGenericNode: construction, copies and the channels of the animatable
// properties a file gives the node.
#include "fbxfilesdk/scene/kfbxgenericnode.h"

#include <new>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {

// One message text per EError code, in code order; with eERROR_COUNT at 1 it holds only the text
// for eTAKE_NODE_ERROR.
const char* const kGenericNodeErrors[KFbxGenericNode::eERROR_COUNT] = {"Error"};

} // namespace

KFbxGenericNode_internal::KFbxGenericNode_internal(KFbxGenericNode* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner), mOwner(pOwner)
{
}

KFbxGenericNode_internal::~KFbxGenericNode_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxGenericNode_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxGenericNode_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxGenericNode)

KFbxGenericNode::KFbxGenericNode(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kGenericNodeErrors, eERROR_COUNT), mInternal(nullptr)
{
    // The private part is allocated with nothrow, so mInternal may stay null. Construct runs only
    // on success, but the default take node and the mirrored properties are set up either way.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxGenericNode_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    AddDefaultTakeNode();
    MirrorInternalProperties();
}

KFbxGenericNode::~KFbxGenericNode() = default;

KFbxGenericNode& KFbxGenericNode::CopyFrom(const KFbxGenericNode& pOther)
{
    // Copying a node onto itself changes nothing. mInternal is never copied.
    if (&pOther != this)
    {
        KFbxTakeNodeContainer::CopyFrom(&pOther);
        mError = pOther.mError;
    }
    return *this;
}

void KFbxGenericNode::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    // Once the dependents are gone, GetInternal answers null rather than the old pointer.
    mInternal = nullptr;
}

int KFbxGenericNode::GetNameSpaceType() const
{
    return 10;
}

KFbxObject* KFbxGenericNode::Clone(int pCloneType) const
{
    // Only clone type 2 is handled. Every other type returns null and creates nothing.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The clone is made in the same manager under the same name. Create may fail, and then null is
    // returned without a copy.
    KFbxGenericNode* lCopy = KFbxGenericNode::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

KFbxObject_internal* KFbxGenericNode::GetInternal() const
{
    return mInternal;
}

KString KFbxGenericNode::GetTypeName() const
{
    return KString("GenericNode");
}

void KFbxGenericNode::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("GenericNode", 0);
}

void KFbxGenericNode::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The take node gets its channels from the node's internal properties, the same ones the
    // constructor mirrored.
    AddInternalPropertyChannels(pTakeNode);
}
