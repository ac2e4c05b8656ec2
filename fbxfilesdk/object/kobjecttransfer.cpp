// Object copy, merge and connection transfer: property values and user
// properties taken over from another object, and connections moved in place,
// and in order, from one object (and its properties) to another.
#include "fbxfilesdk/object/kobject.h"

#include <cstring>
#include <new>

#include "fbxfilesdk/object/kobjectlist.h"

namespace {
// The plug at the top of the parent chain, when it is an object.
KObject* TopObject(KPlug* pPlug)
{
    KPlug* lTop = pPlug;
    while (lTop && lTop->GetParent())
    {
        lTop = lTop->GetParent();
    }
    return KObject::Cast(lTop);
}

bool IsListedIn(const KGenericObjectList* pList, const char* pFullName)
{
    return pList && pList->FindByName(pFullName).Get() != nullptr;
}

bool IsExcluded(const KObjectExclusions* pExclusions, KPlug* pPlug)
{
    KObject* lTop = pExclusions ? TopObject(pPlug) : nullptr;
    if (!lTop)
    {
        return false;
    }
    const char* lName = lTop->GetFullNameCached();
    return IsListedIn(pExclusions->mFirst, lName) || IsListedIn(pExclusions->mSecond, lName);
}

// After a step the walk goes on below the entry it handled, or from the end
// when the handlers took more than that entry away.
int NextIndex(int pIndex, int pCount)
{
    return (pIndex > pCount ? pCount : pIndex) - 1;
}

// Moves the sources of pFrom onto pTarget. Each moved source is placed before
// the one moved just before it, at the target's former end: walking from the
// last, they keep their order after the target's own sources.
void MoveSources(KPlug* pFrom, KPlug* pTarget, const KObjectExclusions* pExclusions)
{
    const KPlug::DisconnectScope lScope(pFrom);
    KObject* lTop = TopObject(pFrom);
    KObject* lTargetObject = KObject::Cast(pTarget);
    const int lTargetCount = pTarget->GetSrcCount();
    int lIndex = pFrom->GetSrcCount() - 1;
    while (lIndex >= 0 && lIndex < pFrom->GetSrcCount())
    {
        KPlug* lSource = pFrom->GetSrc(lIndex);
        if (!lSource)
        {
            break;
        }
        if (!lTop || lTop->AllowTransferDestination(lSource))
        {
            if (IsExcluded(pExclusions, lSource) || pTarget->IsConnectedSrc(lSource) ||
                (lTargetObject && !lTargetObject->AllowTransferSource(lSource)))
            {
                pFrom->DisconnectSrcAt(lIndex);
            }
            else
            {
                lSource->ReplaceDst(pFrom, pTarget, lTargetCount);
            }
        }
        lIndex = NextIndex(lIndex, pFrom->GetSrcCount());
    }
}

void MoveDestinations(KPlug* pFrom, KPlug* pTarget, const KObjectExclusions* pExclusions)
{
    const KPlug::DisconnectScope lScope(pFrom);
    KObject* lTargetObject = KObject::Cast(pTarget);
    const int lTargetCount = pTarget->GetDstCount();
    int lIndex = pFrom->GetDstCount() - 1;
    while (lIndex >= 0 && lIndex < pFrom->GetDstCount())
    {
        KPlug* lDestination = pFrom->GetDst(lIndex);
        if (!lDestination)
        {
            break;
        }
        if (!lDestination->Is(gPlugClassIndex_KEntity))
        {
            if (IsExcluded(pExclusions, lDestination) || pTarget->IsConnectedDst(lDestination) ||
                (lTargetObject && !lTargetObject->IsNotEntity(lDestination)))
            {
                pFrom->DisconnectDstAt(lIndex);
            }
            else
            {
                lDestination->ReplaceSrc(pFrom, pTarget, lTargetCount);
            }
        }
        lIndex = NextIndex(lIndex, pFrom->GetDstCount());
    }
}
} // namespace

void KObject::CopyFrom(KObject* pObject, uint32_t pParts)
{
    if (pParts & eKObjectCopyPropertyValues)
    {
        CopyPropertyValuesFrom(pObject);
    }
    if (pParts & eKObjectCopyPropertyHook)
    {
        ApplyPropertyHookFrom(pObject);
    }
    if (pParts & eKObjectCopyUserProperties)
    {
        CloneUserPropertiesFrom(pObject);
    }
    if (pParts & eKObjectCopyUserPropertyValues)
    {
        CopyFlaggedPropertiesFrom(pObject);
    }
}

// The property of this object that matches the other's property at the same
// index: the one at that index when the names agree, else the one of the
// other's name. Animatable properties never match.
KProperty* KObject::MatchProperty(KObject* pOther, int pIndex, KProperty*& pOtherProperty) const
{
    pOtherProperty = pOther->GetProperty(pIndex);
    KProperty* lOwn = GetProperty(pIndex);
    if (!pOtherProperty || !lOwn || pOtherProperty->IsAnimatable() || lOwn->IsAnimatable())
    {
        return nullptr;
    }
    if (std::strcmp(lOwn->GetName(), pOtherProperty->GetName()) != 0)
    {
        lOwn = FindProperty(pOtherProperty->GetName());
    }
    return lOwn && !lOwn->IsAnimatable() ? lOwn : nullptr;
}

bool KObject::CanCopyFrom(KObject* pObject) const
{
    return pObject && pObject != this && Is(pObject->GetClassId());
}

void KObject::ApplyToMatchedProperties(KObject* pObject, void (KProperty::*pAction)(KProperty*))
{
    if (!CanCopyFrom(pObject))
    {
        return;
    }
    for (int i = 0; i < GetPropertyCount() && i < pObject->GetPropertyCount(); ++i)
    {
        KProperty* lOther = nullptr;
        if (KProperty* lOwn = MatchProperty(pObject, i, lOther))
        {
            (lOwn->*pAction)(lOther);
        }
    }
}

void KObject::CopyPropertyValuesFrom(KObject* pObject)
{
    ApplyToMatchedProperties(pObject, &KProperty::Assign);
}

void KObject::ApplyPropertyHookFrom(KObject* pObject)
{
    ApplyToMatchedProperties(pObject, &KProperty::ReservedHook);
}

void KObject::CopyFlaggedPropertiesFrom(KObject* pObject)
{
    if (!CanCopyFrom(pObject))
    {
        return;
    }
    for (int i = 0; i < pObject->GetPropertyCount(); ++i)
    {
        KProperty* lOther = pObject->GetProperty(i);
        if (!lOther || !lOther->IsInfoFlag64())
        {
            continue;
        }
        KProperty* lOwn = FindProperty(lOther->GetName());
        if (lOwn && lOwn->IsInfoFlag64())
        {
            lOwn->Assign(lOther);
        }
    }
}

bool KObject::TransferConnectionsTo(int pKind, int, KObject* pTarget, const KObjectExclusions* pExclusions)
{
    if (!pTarget || pTarget == this || (pKind != eKObjectTransferSources && pKind != eKObjectTransferDestinations))
    {
        return true;
    }
    void (*lMove)(KPlug*, KPlug*, const KObjectExclusions*) =
        pKind == eKObjectTransferSources ? &MoveSources : &MoveDestinations;
    lMove(this, pTarget, pExclusions);
    // A reference property that loses its referent goes when its walk ends:
    // the next property then stands at the same index.
    int lIndex = 0;
    while (lIndex < GetPropertyCount())
    {
        KProperty* lProperty = GetProperty(lIndex);
        if (!lProperty)
        {
            break;
        }
        KProperty* lTargetProperty =
            lProperty->HasStateFlag(eKPlugView) ? nullptr : pTarget->FindProperty(lProperty->GetName());
        if (lTargetProperty)
        {
            lMove(lProperty, lTargetProperty, pExclusions);
        }
        if (lIndex < GetPropertyCount() && GetProperty(lIndex) == lProperty)
        {
            ++lIndex;
        }
    }
    return true;
}

bool KObject::CanTransferDestinations()
{
    for (int i = 0; i < GetDstCount(); ++i)
    {
        KPlug* lDestination = GetDst(i);
        if (!lDestination)
        {
            break;
        }
        KObject* lAsked = lDestination->GetParent() ? Cast(lDestination->GetParent()) : Cast(lDestination);
        if (lAsked && !lAsked->AllowTransferDestination(this))
        {
            return false;
        }
    }
    return true;
}

bool KObject::MergeInto(KObject* pOther, uint32_t pParts, KObjectListDestroyer* pDestroyer,
                        const KObjectExclusions* pExclusions)
{
    if (!pOther || pOther == this)
    {
        return false;
    }
    bool lAnswer = false;
    if (pParts & eKObjectMergePropertyValues)
    {
        pOther->CopyPropertyValuesFrom(this);
        lAnswer = true;
    }
    if ((pParts & (eKObjectMergeDestinations | eKObjectMergeSources | eKObjectMergeState)) && mStateFlags != 0)
    {
        SetStateFlags(0);
    }
    if (pParts & eKObjectMergeDestinations)
    {
        TransferConnectionsTo(eKObjectTransferDestinations, 0, pOther, pExclusions);
    }
    if (pParts & eKObjectMergeSources)
    {
        TransferConnectionsTo(eKObjectTransferSources, 0, pOther, pExclusions);
    }
    if (pParts & eKObjectMergeNames)
    {
        // Copies: the other object may be gone once the destroyer has run.
        const KString lName(pOther->GetName());
        const KString lNameSpace(pOther->GetNameSpace());
        pOther->MergeHook(pDestroyer);
        pOther->SetObjectFlags(eKObjectMerged);
        if (pDestroyer)
        {
            KObjectList* lList = new (std::nothrow) KObjectList;
            if (lList)
            {
                lList->Add(HdlKObject::Of(pOther));
                pDestroyer->DestroyObjects(lList, 0, 0);
                lList->Destruct();
                lList->Destroy(0);
            }
        }
        SetInitialNameSpace(lNameSpace.Buffer());
        SetInitialName(lName.Buffer());
        lAnswer = true;
    }
    return lAnswer;
}

bool KObject::AllowTransferSource(KPlug*)
{
    return true;
}

bool KObject::AllowTransferDestination(KPlug*)
{
    return true;
}

bool KObject::IsNotEntity(KPlug* pPlug)
{
    return !pPlug || !pPlug->Is(gPlugClassIndex_KEntity);
}

void KObject::MergeHook(KObjectListDestroyer*) {}
