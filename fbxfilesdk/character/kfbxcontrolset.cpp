// KFbxControlSet: links, effectors and auxiliary effectors with the node
// records that follow every change, the effector names, and the conversion to
// and from the connection form that a control-set plug holds.
#include "fbxfilesdk/character/kfbxcontrolset.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// Indexed by effector id, so the order here fixes every id: GetEffectorName(0) gives
// "HipsEffector" and GetEffectorIdFromName("LeftWristEffector") gives 3. Reordering the entries
// changes which id each name maps to.
const char* const kEffectorNames[KFbxControlSet::kEffectorCount] = {
    "HipsEffector",
    "LeftAnkleEffector",
    "RightAnkleEffector",
    "LeftWristEffector",
    "RightWristEffector",
    "LeftKneeEffector",
    "RightKneeEffector",
    "LeftElbowEffector",
    "RightElbowEffector",
    "ChestOriginEffector",
    "ChestEndEffector",
    "LeftFootEffector",
    "RightFootEffector",
    "LeftShoulderEffector",
    "RightShoulderEffector",
    "HeadEffector",
    "LeftHipEffector",
    "RightHipEffector",
    "LeftHandEffector",
    "RightHandEffector",
    "LeftHandThumbEffector",
    "LeftHandIndexEffector",
    "LeftHandMiddleEffector",
    "LeftHandRingEffector",
    "LeftHandPinkyEffector",
    "LeftHandExtraFingerEffector",
    "RightHandThumbEffector",
    "RightHandIndexEffector",
    "RightHandMiddleEffector",
    "RightHandRingEffector",
    "RightHandPinkyEffector",
    "RightHandExtraFingerEffector",
    "LeftFootThumbEffector",
    "LeftFootIndexEffector",
    "LeftFootMiddleEffector",
    "LeftFootRingEffector",
    "LeftFootPinkyEffector",
    "LeftFootExtraFingerEffector",
    "RightFootThumbEffector",
    "RightFootIndexEffector",
    "RightFootMiddleEffector",
    "RightFootRingEffector",
    "RightFootPinkyEffector",
    "RightFootExtraFingerEffector",
};

// The effectors that a new or reset control set has active: the hips, the
// ankles and the wrists.
struct DefaultEffectorFlags
{
    int mEffectorId;
    bool mTranslation;
    bool mRotation;
    bool mCandidateTranslation;
    bool mCandidateRotation;
};

// Read through the name table: the hips (0) get translation and rotation but no candidates, the
// ankles (1, 2) get all four flags, and the wrists (3, 4) get translation and candidate
// translation only.
const DefaultEffectorFlags kDefaultEffectorFlags[] = {
    {0, true, true, false, false}, {1, true, true, true, true},   {2, true, true, true, true},
    {3, true, false, true, false}, {4, true, false, true, false},
};

// The id that a plug property's user tag names; -1 for a tag below the base.
// Any tag may have been set on the property, so the test comes before the
// subtraction.
int IdOfPlugTag(int pUserTag)
{
    // With a tag of kPropertyTagBase + 5 this gives 5; a tag of kPropertyTagBase - 1 gives -1
    // rather than a negative id that callers would pass on.
    return pUserTag >= KFbxControlSetPlug::kPropertyTagBase ? pUserTag - KFbxControlSetPlug::kPropertyTagBase : -1;
}

bool IsNodeId(int pId)
{
    // The unsigned cast turns a negative id into a very large value, so this one comparison
    // rejects both -1 and any id at or above the count.
    return static_cast<unsigned>(pId) < unsigned(kCharacterNodeIdCount);
}

bool IsEffectorId(int pId)
{
    return static_cast<unsigned>(pId) < unsigned(KFbxControlSet::kEffectorCount);
}

bool IsAuxIndex(int pIndex)
{
    // One-based: the storage column is pAuxIndex - 1, so index 14 maps to column 13 and index 0 is
    // refused.
    return pIndex >= 1 && pIndex <= KFbxControlSet::kAuxEffectorCount;
}

} // namespace

// ---------------------------------------------------------------------------
// Links and effectors

KFbxControlSetLink::KFbxControlSetLink() : node(nullptr)
{
    Reset();
}

// Only the pointer is copied, so the copy and the original refer to the same node; a link never
// owns its node.
KFbxControlSetLink::KFbxControlSetLink(const KFbxControlSetLink& pOther)
    : node(pOther.node), templateName(pOther.templateName)
{
}

KFbxControlSetLink& KFbxControlSetLink::operator=(const KFbxControlSetLink& pOther)
{
    node = pOther.node;
    templateName = pOther.templateName;
    return *this;
}

void KFbxControlSetLink::Reset()
{
    node = nullptr;
    templateName.Clear();
}

bool KFbxControlSetLink::IsEmpty() const
{
    return !node && templateName.IsEmpty();
}

KFbxEffector::KFbxEffector()
{
    Reset();
}

void KFbxEffector::Reset()
{
    node = nullptr;
    shown = true;
    translationActive = false;
    rotationActive = false;
    candidateTranslationActive = false;
    candidateRotationActive = false;
}

// ---------------------------------------------------------------------------
// KFbxControlSet

KFbxControlSet::KFbxControlSet(KFbxCharacter* pOwner)
    : mOwner(pOwner), mType(EType(0)), mUseAxis(true), mLockTransform(false), mLockPick(false)
{
    // All auxiliary slots start null. The effectors were already reset by their own constructor,
    // so the defaults below land on a clean state.
    std::memset(mEffectorsAux, 0, sizeof(mEffectorsAux));
    SetDefaultEffectorFlags();
}

KFbxControlSet::~KFbxControlSet()
{
    Reset();
}

// No record is added for a null node or for a control set without an owner; RemoveRecord skips the
// same cases, so the two stay paired.
void KFbxControlSet::AddRecord(KFbxNode* pNode, int pKind, int pId, int pSubIndex) const
{
    if (pNode && mOwner)
    {
        pNode->AddCharacterLink(mOwner, pKind, pId, pSubIndex);
    }
}

void KFbxControlSet::RemoveRecord(KFbxNode* pNode, int pKind, int pId, int pSubIndex) const
{
    if (pNode && mOwner)
    {
        pNode->RemoveCharacterLink(mOwner, pKind, pId, pSubIndex);
    }
}

// Only the five listed effectors are touched; every other effector keeps the flags it already has.
void KFbxControlSet::SetDefaultEffectorFlags()
{
    for (const DefaultEffectorFlags& lFlags : kDefaultEffectorFlags)
    {
        KFbxEffector& lEffector = mEffectors[lFlags.mEffectorId];
        lEffector.translationActive = lFlags.mTranslation;
        lEffector.rotationActive = lFlags.mRotation;
        lEffector.candidateTranslationActive = lFlags.mCandidateTranslation;
        lEffector.candidateRotationActive = lFlags.mCandidateRotation;
    }
}

bool KFbxControlSet::SetControlSetLink(int pNodeId, const KFbxControlSetLink& pLink)
{
    if (!IsNodeId(pNodeId))
    {
        return false;
    }
    std::unique_ptr<KFbxControlSetLink>& lSlot = mLinks[pNodeId];
    if (lSlot)
    {
        // The old node's record is removed first. Setting the same node again therefore removes
        // and then re-adds its record, so the node ends with exactly one.
        RemoveRecord(lSlot->node, eLinkRecord, pNodeId, 0);
    }
    if (pLink.IsEmpty())
    {
        lSlot.reset();
        return true;
    }
    if (!lSlot)
    {
        // nothrow keeps an allocation failure from throwing: the call returns false and the slot
        // stays empty.
        lSlot.reset(new (std::nothrow) KFbxControlSetLink());
        if (!lSlot)
        {
            return false;
        }
    }
    *lSlot = pLink;
    // A link that only names a template has no node, so AddRecord puts no record anywhere.
    AddRecord(lSlot->node, eLinkRecord, pNodeId, 0);
    return true;
}

bool KFbxControlSet::GetControlSetLink(int pNodeId, KFbxControlSetLink* pLink) const
{
    // The null check has to come before IsEmpty, since an unused slot holds no link object to call
    // it on.
    if (!IsNodeId(pNodeId) || !mLinks[pNodeId] || mLinks[pNodeId]->IsEmpty())
    {
        return false;
    }
    if (pLink)
    {
        *pLink = *mLinks[pNodeId];
    }
    return true;
}

bool KFbxControlSet::SetEffector(int pEffectorId, const KFbxEffector& pEffector)
{
    if (!IsEffectorId(pEffectorId))
    {
        return false;
    }
    KFbxEffector& lSlot = mEffectors[pEffectorId];
    RemoveRecord(lSlot.node, eEffectorRecord, pEffectorId, 0);
    // The flags passed in pEffector are dropped here: the slot goes back to Reset values (shown,
    // all activity off), not to the defaults that SetDefaultEffectorFlags gives.
    if (!pEffector.node)
    {
        lSlot.Reset();
        return true;
    }
    lSlot = pEffector;
    AddRecord(lSlot.node, eEffectorRecord, pEffectorId, 0);
    return true;
}

bool KFbxControlSet::GetEffector(int pEffectorId, KFbxEffector* pEffector) const
{
    // An effector without a node reports false even though its flags are set; GetEffectorFlags is
    // the call that reads them in that case.
    if (!IsEffectorId(pEffectorId) || !mEffectors[pEffectorId].node)
    {
        return false;
    }
    if (pEffector)
    {
        *pEffector = mEffectors[pEffectorId];
    }
    return true;
}

bool KFbxControlSet::GetEffectorFlags(int pEffectorId, KFbxEffector* pEffector) const
{
    if (!IsEffectorId(pEffectorId))
    {
        return false;
    }
    if (pEffector)
    {
        *pEffector = mEffectors[pEffectorId];
    }
    return true;
}

bool KFbxControlSet::SetEffectorAux(int pEffectorId, KFbxNode* pNode, int pAuxIndex)
{
    if (!IsEffectorId(pEffectorId) || !IsAuxIndex(pAuxIndex))
    {
        return false;
    }
    // A reference into the array, so the assignment below replaces the stored pointer. The remove
    // and add run even when the node is unchanged, and a null pNode leaves the slot empty with no
    // record.
    KFbxNode*& lSlot = mEffectorsAux[pEffectorId][pAuxIndex - 1];
    RemoveRecord(lSlot, eAuxEffectorRecord, pEffectorId, pAuxIndex - 1);
    lSlot = pNode;
    AddRecord(lSlot, eAuxEffectorRecord, pEffectorId, pAuxIndex - 1);
    return true;
}

bool KFbxControlSet::GetEffectorAux(int pEffectorId, KFbxNode** pNode, int pAuxIndex) const
{
    if (!IsEffectorId(pEffectorId) || !IsAuxIndex(pAuxIndex) || !mEffectorsAux[pEffectorId][pAuxIndex - 1])
    {
        return false;
    }
    if (pNode)
    {
        *pNode = mEffectorsAux[pEffectorId][pAuxIndex - 1];
    }
    return true;
}

const char* KFbxControlSet::GetEffectorName(int pEffectorId)
{
    return IsEffectorId(pEffectorId) ? kEffectorNames[pEffectorId] : nullptr;
}

int KFbxControlSet::GetEffectorIdFromName(const char* pName)
{
    if (!pName)
    {
        return -1;
    }
    // A linear scan over the 44 names, returning the first exact match.
    for (int i = 0; i < kEffectorCount; ++i)
    {
        if (std::strcmp(kEffectorNames[i], pName) == 0)
        {
            return i;
        }
    }
    return -1;
}

void KFbxControlSet::Reset()
{
    mType = EType(0);
    mLockTransform = false;
    mLockPick = false;
    for (int i = 0; i < kCharacterNodeIdCount; ++i)
    {
        // A link that only names a template keeps the name.
        if (mLinks[i] && mLinks[i]->node)
        {
            RemoveRecord(mLinks[i]->node, eLinkRecord, i, 0);
            mLinks[i].reset();
        }
    }
    for (int i = 0; i < kEffectorCount; ++i)
    {
        // Each record is removed before its slot is cleared, because RemoveRecord needs the node
        // that is still stored there.
        RemoveRecord(mEffectors[i].node, eEffectorRecord, i, 0);
        mEffectors[i].Reset();
        for (int j = 0; j < kAuxEffectorCount; ++j)
        {
            RemoveRecord(mEffectorsAux[i][j], eAuxEffectorRecord, i, j);
            mEffectorsAux[i][j] = nullptr;
        }
    }
    // Runs after the effectors are reset, so the hips, ankles and wrists get their default flags
    // back.
    SetDefaultEffectorFlags();
}

void KFbxControlSet::ReleaseNode(const KFbxNode* pNode, int pKind, int pId, int pSubIndex)
{
    if (!pNode)
    {
        return;
    }
    switch (pKind)
    {
    case eLinkRecord:
        // Only a slot that still holds this very node is cleared, so a record left over from a
        // slot that was since given another node changes nothing. No RemoveRecord is called here.
        if (IsNodeId(pId) && mLinks[pId] && mLinks[pId]->node == pNode)
        {
            // The link object and its template name stay in place. A link with no template name
            // then counts as empty, and GetControlSetLink reports false for it.
            mLinks[pId]->node = nullptr;
        }
        break;
    case eEffectorRecord:
        if (IsEffectorId(pId) && mEffectors[pId].node == pNode)
        {
            mEffectors[pId].node = nullptr;
        }
        break;
    case eAuxEffectorRecord:
        // pSubIndex is the zero-based column that AddRecord was given, so the +1 turns it back
        // into the one-based range that IsAuxIndex checks.
        if (IsEffectorId(pId) && IsAuxIndex(pSubIndex + 1) && mEffectorsAux[pId][pSubIndex] == pNode)
        {
            mEffectorsAux[pId][pSubIndex] = nullptr;
        }
        break;
    default: break;
    }
}

void KFbxControlSet::FromPlug(KFbxControlSetPlug* pPlug)
{
    KFbxControlSetPlug_internal* lPlug = pPlug ? pPlug->GetPlugInternal() : nullptr;
    // With no plug or no private part, nothing changes: not even Reset runs.
    if (!lPlug)
    {
        return;
    }
    Reset();
    SetType(lPlug->GetControlSetType());
    SetUseAxis(lPlug->GetUseAxis());

    for (KFbxProperty& lProperty : lPlug->GetLinkProperties())
    {
        KFbxControlSetLink lLink;
        // Only the first node source is read. The plug holds no template names, so when a property
        // has no node the empty link here clears that slot, even for a template-only link that
        // Reset kept.
        lLink.node = static_cast<KFbxNode*>(lProperty.GetSrcObject(KFbxNode::ClassId, 0));
        const int lId = IdOfPlugTag(lProperty.GetUserTag());
        if (lId >= 0)
        {
            SetControlSetLink(lId, lLink);
        }
    }
    // An effector property holds the effector's node first, then its
    // auxiliary nodes in order.
    for (KFbxProperty& lProperty : lPlug->GetEffectorProperties())
    {
        const int lId = IdOfPlugTag(lProperty.GetUserTag());
        if (lId < 0)
        {
            continue;
        }
        // Source 0 becomes the effector and source k becomes auxiliary index k; SetEffectorAux
        // refuses k above 14, so any further sources are ignored.
        const int lCount = lProperty.GetSrcObjectCount(KFbxNode::ClassId);
        for (int k = 0; k < lCount; ++k)
        {
            KFbxNode* lNode = static_cast<KFbxNode*>(lProperty.GetSrcObject(KFbxNode::ClassId, k));
            if (k == 0)
            {
                // A fresh effector carries Reset flags (shown, all activity off), and these
                // replace the defaults that Reset had just restored for that id.
                KFbxEffector lEffector;
                lEffector.node = lNode;
                SetEffector(lId, lEffector);
            }
            else
            {
                SetEffectorAux(lId, lNode, k);
            }
        }
    }
}

void KFbxControlSet::ToPlug(KFbxControlSetPlug* pPlug) const
{
    KFbxControlSetPlug_internal* lPlug = pPlug ? pPlug->GetPlugInternal() : nullptr;
    if (!lPlug)
    {
        return;
    }
    // Only the type and the use-axis flag are written. The locks, the effector flags and the
    // template names have no place in the plug.
    lPlug->SetControlSetType(mType);
    lPlug->SetUseAxis(mUseAxis);

    for (KFbxProperty& lProperty : lPlug->GetLinkProperties())
    {
        // Every property is emptied first, so a slot that is now empty, or a property whose tag is
        // below the base, ends up with no source at all.
        lProperty.DisconnectAllSrcObject();
        const int lId = IdOfPlugTag(lProperty.GetUserTag());
        KFbxControlSetLink lLink;
        if (lId >= 0 && GetControlSetLink(lId, &lLink) && lLink.node)
        {
            // A refused node leaves the link empty, as a missing node does.
            (void)lProperty.ConnectSrcObject(lLink.node);
        }
    }
    for (KFbxProperty& lProperty : lPlug->GetEffectorProperties())
    {
        lProperty.DisconnectAllSrcObject();
        const int lId = IdOfPlugTag(lProperty.GetUserTag());
        if (lId < 0)
        {
            continue;
        }
        KFbxEffector lEffector;
        // The effector's node is connected before the auxiliary nodes, which follow in ascending
        // index. This is the order FromPlug reads back, with position 0 taken as the effector.
        if (GetEffector(lId, &lEffector))
        {
            // A refused node leaves the link empty, as a missing node does.
            (void)lProperty.ConnectSrcObject(lEffector.node);
        }
        for (int lAux = 1; lAux <= kAuxEffectorCount; ++lAux)
        {
            KFbxNode* lNode = nullptr;
            if (GetEffectorAux(lId, &lNode, lAux))
            {
                // A refused node leaves the link empty, as a missing node does.
                (void)lProperty.ConnectSrcObject(lNode);
            }
        }
    }
}
