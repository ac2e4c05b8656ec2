// KFbxCharacter: construction and teardown, the 191 link slots with their
// link properties, and the connection events that keep slots, link
// properties and the nodes' link records in step.
#include "fbxfilesdk/character/kfbxcharacter.h"

#include <new>
#include <string>

#include "fbxfilesdk/character/kfbxcharacter_internal.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

const char* const kCharacterErrors[] = {"internal error"};
const int kCharacterNameSpace = 8;
// The kind of the records a character keeps on its linked nodes.
const int kCharacterLinkKind = 0;

bool IsNodeId(int pNodeId)
{
    return static_cast<unsigned int>(pNodeId) <= static_cast<unsigned int>(kCharacterLastNodeId);
}

} // namespace

KFBXOBJECT_IMPLEMENT(KFbxCharacter)

KFbxCharacter::KFbxCharacter(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mError(kCharacterErrors, 1), mInternal(nullptr)
{
    KFbxNode::SetCharacterLinkReleaser(&KFbxCharacter::ReleaseNodeRecord);
    mControlSet.reset(new (std::nothrow) KFbxControlSet(this));
    mPropertyValues.reset(new (std::nothrow) KFbxCharacterPropertyValues());
    mInternal = new (std::nothrow) KFbxCharacter_Internal(this);
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
        const std::vector<KPromisedProperty>& lPromised = GetLinkTable().mPromised;
        mInternal->DeferLinkProperties(lPromised.data(), int(lPromised.size()));
    }
    else
    {
        CreateLinkProperties();
    }
    // Take 0 is made when first asked for, or before a property value it
    // starts from changes: most characters are never animated.
    DeferDefaultTakeNode();
    if (mInternal)
    {
        mInternal->SetInitialName(pName);
    }
    MirrorInternalProperties();
}

KFbxCharacter::~KFbxCharacter() = default;

const KFbxCharacter::LinkTable& KFbxCharacter::GetLinkTable()
{
    static const LinkTable sTable = [] {
        LinkTable lTable;
        KString lName;
        for (int lNodeId = 0; lNodeId < kCharacterNodeIdCount; ++lNodeId)
        {
            if (GetNodeNameFromNodeId(lNodeId, lName))
            {
                lTable.mNames.push_back(std::string(lName.Buffer()) + "Link");
                lTable.mNodeIds.push_back(lNodeId);
            }
        }
        // The names are all in place before the table points at them.
        for (const std::string& lLinkName : lTable.mNames)
        {
            lTable.mPromised.push_back(KPromisedProperty{lLinkName.c_str(), false});
        }
        return lTable;
    }();
    return sTable;
}

void KFbxCharacter::CreateLinkProperty(int pSlot)
{
    const LinkTable& lTable = GetLinkTable();
    const int lNodeId = lTable.mNodeIds[pSlot];
    // Made first on either list, they find no property of their names;
    // a look on the public list would make its promised handles before them.
    KFbxProperty lProperty = KFbxProperty::Create(this, lTable.mNames[pSlot].c_str(), DTObject, "", true);
    lProperty.SetUserTag(lNodeId + kCharacterLinkPropertyTagBase);
    mLinkProperties[lNodeId] = lProperty;
}

void KFbxCharacter::CreateLinkProperties(KFbxCharacter_Internal* pPromiser, int pAsked)
{
    for (int lSlot = 0; lSlot < int(GetLinkTable().mNodeIds.size()); ++lSlot)
    {
        if (pPromiser && lSlot != pAsked)
        {
            pPromiser->MakeLinkSlot(lSlot);
        }
        else
        {
            CreateLinkProperty(lSlot);
        }
    }
}

bool KFbxCharacter::AreLinkPropertiesMade() const
{
    return !mInternal || !mInternal->HasDeferredProperties();
}

void KFbxCharacter::MakeLinkProperties() const
{
    if (!AreLinkPropertiesMade())
    {
        mInternal->KeepPropertyPromise();
    }
}

void KFbxCharacter::DestroyDependents(bool pRecursive, bool pDependents)
{
    // A listener hears the link properties go, as it would have had they been
    // made with the character; unheard, they are never made. Their promise
    // goes now: kept, a property leaving below would make them, after the
    // walk that takes the character's handles apart.
    if (mInternal && mInternal->IsHeard())
    {
        MakeLinkProperties();
    }
    else if (mInternal)
    {
        mInternal->DropPropertyPromise();
    }
    ClearLinks();
    mControlSet.reset();
    mPropertyValues.reset();
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

// ---------------------------------------------------------------------------
// Links

bool KFbxCharacter::SetCharacterLink(int pNodeId, const KFbxCharacterLink& pLink, bool pUpdateProperty)
{
    if (!IsNodeId(pNodeId))
    {
        return false;
    }
    std::unique_ptr<KFbxCharacterLink>& lSlot = mLinks[pNodeId];
    if (!lSlot)
    {
        lSlot.reset(new (std::nothrow) KFbxCharacterLink());
        if (!lSlot)
        {
            return false;
        }
    }
    if (lSlot->node)
    {
        lSlot->node->RemoveCharacterLink(this, kCharacterLinkKind, pNodeId, 0);
    }
    *lSlot = pLink;
    KFbxNode* lNode = lSlot->node;
    if (lNode)
    {
        lNode->AddCharacterLink(this, kCharacterLinkKind, pNodeId, 0);
    }
    if (pUpdateProperty)
    {
        MakeLinkProperties();
    }
    KFbxProperty lProperty = mLinkProperties[pNodeId];
    if (pUpdateProperty && lProperty.IsValid())
    {
        // The events of these connections bring the slot back to this link.
        lProperty.DisconnectAllSrcObject();
        if (lNode)
        {
            // A refused node leaves the link empty, as a missing node does.
            (void)lProperty.ConnectSrcObject(lNode);
        }
    }
    return true;
}

KFbxCharacterLink KFbxCharacter::CopyOfLink(int pNodeId) const
{
    const KFbxCharacterLink* lSlot = mLinks[pNodeId].get();
    return lSlot ? KFbxCharacterLink(*lSlot) : KFbxCharacterLink();
}

void KFbxCharacter::SetLinkNode(int pNodeId, KFbxNode* pNode)
{
    // A slot never set that is to hold no node stays as it reads.
    if (!IsNodeId(pNodeId) || (!mLinks[pNodeId] && !pNode))
    {
        return;
    }
    KFbxCharacterLink lCopy = CopyOfLink(pNodeId);
    lCopy.node = pNode;
    SetCharacterLink(pNodeId, lCopy, false);
}

bool KFbxCharacter::GetCharacterLink(int pNodeId, KFbxCharacterLink* pLink) const
{
    if (!IsNodeId(pNodeId))
    {
        return false;
    }
    const KFbxCharacterLink* lSlot = mLinks[pNodeId].get();
    if (!lSlot || (!lSlot->node && lSlot->name.IsEmpty()))
    {
        return false;
    }
    if (pLink)
    {
        *pLink = *lSlot;
    }
    return true;
}

void KFbxCharacter::ClearLinks()
{
    SetInitialName("");
    const bool lLinksMade = AreLinkPropertiesMade();
    for (int lNodeId = 0; lNodeId < kCharacterNodeIdCount; ++lNodeId)
    {
        std::unique_ptr<KFbxCharacterLink>& lSlot = mLinks[lNodeId];
        if (lSlot && lSlot->node)
        {
            lSlot->node->RemoveCharacterLink(this, kCharacterLinkKind, lNodeId, 0);
        }
        lSlot.reset();
        // The slot keeps its link property so that later links still reach
        // it; the property's sources go with the link. Unmade ones have none.
        KFbxProperty lProperty = mLinkProperties[lNodeId];
        if (lLinksMade && lProperty.IsValid())
        {
            lProperty.DisconnectAllSrcObject();
        }
    }
    if (mControlSet)
    {
        mControlSet->Reset();
    }
}

void KFbxCharacter::ReleaseNodeRecord(KFbxNode* pNode, const KFbxNodeCharacterLink& pRecord)
{
    if (!pRecord.mCharacter || !pRecord.mCharacter->Is(KFbxCharacter::ClassId))
    {
        return;
    }
    KFbxCharacter* lCharacter = static_cast<KFbxCharacter*>(pRecord.mCharacter);
    // The other kinds of record belong to the control set.
    if (pRecord.mKind != kCharacterLinkKind)
    {
        if (lCharacter->mControlSet)
        {
            lCharacter->mControlSet->ReleaseNode(pNode, pRecord.mKind, pRecord.mNodeId, pRecord.mSubIndex);
        }
        return;
    }
    if (!IsNodeId(pRecord.mNodeId))
    {
        return;
    }
    KFbxCharacterLink* lSlot = lCharacter->mLinks[pRecord.mNodeId].get();
    if (lSlot && lSlot->node == pNode)
    {
        lSlot->node = nullptr;
    }
}

// ---------------------------------------------------------------------------
// KFbxObject

bool KFbxCharacter::ConnectNotify(const KFbxConnectEvent& pEvent)
{
    KFbxPlug* lOther = pEvent.mSrc;
    if (pEvent.mDst == this)
    {
        if (pEvent.mType == eKFbxConnectAskDst && lOther && lOther->Is(KFbxObject::ClassId) &&
            IsConnectedSrcObject(static_cast<KFbxObject*>(lOther)))
        {
            return false;
        }
        // A control-set plug or a character connected to the character
        // becomes its input.
        if (pEvent.mType == eKFbxConnectAfterDst && lOther)
        {
            if (lOther->Is(KFbxControlSetPlug::ClassId))
            {
                if (mControlSet)
                {
                    mControlSet->FromPlug(static_cast<KFbxControlSetPlug*>(lOther));
                }
                SetInput(eControlSetInput, static_cast<KFbxObject*>(lOther));
            }
            else if (lOther->Is(KFbxCharacter::ClassId))
            {
                SetInput(eCharacterInput, static_cast<KFbxObject*>(lOther));
            }
        }
    }
    else if (pEvent.mDst && pEvent.mDst->GetClassId() == KFbxProperty::ClassId && lOther &&
             lOther->Is(KFbxNode::ClassId))
    {
        const int lNodeId = KFbxCharacterNodeIdOfLinkTag(static_cast<KFbxProperty*>(pEvent.mDst)->GetUserTag());
        if (lNodeId >= 0)
        {
            KFbxNode* lNode = CopyOfLink(lNodeId).node;
            if (pEvent.mType == eKFbxConnectAfterDst)
            {
                lNode = static_cast<KFbxNode*>(lOther);
            }
            else if (pEvent.mType == eKFbxDisconnectBeforeDst)
            {
                lNode = nullptr;
            }
            SetLinkNode(lNodeId, lNode);
        }
    }
    return KFbxConstraint::ConnectNotify(pEvent);
}

int KFbxCharacter::GetNameSpaceType() const
{
    return kCharacterNameSpace;
}

KFbxObject_internal* KFbxCharacter::GetInternal() const
{
    return mInternal;
}

KString KFbxCharacter::GetTypeName() const
{
    return KString("Character");
}

void KFbxCharacter::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Character", 0);
}

void KFbxCharacter::AddChannels(KFbxTakeNode* pTakeNode)
{
    // The promised take holds the channels it would have held when promised,
    // not those of properties added since.
    if (IsMakingDeferredTakeNode())
    {
        if (mInternal)
        {
            mInternal->AddStartingChannels(pTakeNode);
        }
        return;
    }
    AddInternalPropertyChannels(pTakeNode);
}

KFbxConstraint::EConstraintType KFbxCharacter::GetConstraintType() const
{
    return eCHARACTER;
}
