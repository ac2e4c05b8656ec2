// KFbxCharacter's input, copy and clone. The input is not stored: it is the
// first source of the character's "SourceObject" list, and an input character
// or control-set plug is also the source of the "Character" or "ControlSet"
// list, whose connection events refill the control set.
#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/character/kfbxcontrolset.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {

const char* const kSourceObjectList = "SourceObject";
const char* const kCharacterList = "Character";
const char* const kControlSetList = "ControlSet";

// The name-space types that each kind of input must have.
const int kActorNameSpace = 6;
const int kCharacterNameSpace = 8;
const int kControlSetPlugNameSpace = 12;

// The list's only source becomes pObject; nothing when the list is missing.
void ReplaceSources(KFbxCharacter* pCharacter, const char* pList, KFbxObject* pObject)
{
    KFbxProperty lList = pCharacter->FindProperty(pList, true);
    if (lList.IsValid())
    {
        lList.DisconnectAllSrcObject();
        // A refused input leaves none, as a null input does.
        (void)lList.ConnectSrcObject(pObject);
    }
}

} // namespace

void KFbxCharacter::SetInput(KFbxCharacterInputType pInputType, KFbxObject* pObject)
{
    if (!pObject)
    {
        return;
    }
    int lRequired = -1;
    switch (pInputType)
    {
    case eActorInput: lRequired = kActorNameSpace; break;
    case eCharacterInput: lRequired = kCharacterNameSpace; break;
    case eControlSetInput: lRequired = kControlSetPlugNameSpace; break;
    default: return;
    }
    if (pObject->GetNameSpaceType() != lRequired)
    {
        return;
    }
    ReplaceSources(this, kSourceObjectList, pObject);
    // An actor touches no second list.
    if (pInputType == eCharacterInput)
    {
        ReplaceSources(this, kCharacterList, pObject);
    }
    else if (pInputType == eControlSetInput)
    {
        ReplaceSources(this, kControlSetList, pObject);
    }
}

int KFbxCharacter::GetInputType() const
{
    const KFbxObject* lInput = GetInputObject();
    switch (lInput ? lInput->GetNameSpaceType() : -1)
    {
    case kActorNameSpace: return eActorInput;
    case kCharacterNameSpace: return eCharacterInput;
    case kControlSetPlugNameSpace: return eControlSetInput;
    default: return eNoInput;
    }
}

KFbxObject* KFbxCharacter::GetInputObject() const
{
    KFbxProperty lList = FindProperty(kSourceObjectList, true);
    return lList.IsValid() ? lList.GetSrcObject(KFbxClassId(), 0) : nullptr;
}

KFbxCharacter* KFbxCharacter::CopyFrom(const KFbxCharacter& pOther)
{
    if (&pOther == this)
    {
        return this;
    }
    CopyName(&pOther);
    SetInput(KFbxCharacterInputType(pOther.GetInputType()), pOther.GetInputObject());

    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        KFbxCharacterLink lLink;
        if (pOther.GetCharacterLink(lId, &lLink))
        {
            SetCharacterLink(lId, lLink, true);
        }
    }

    // Modes that an entry does not accept are left out by the store itself.
    const KFbxCharacterPropertyValues* lFrom = pOther.GetPropertyValues();
    KFbxCharacterPropertyValues* lTo = GetPropertyValues();
    if (lFrom && lTo)
    {
        for (int i = 0; i < GetPropertyInfoCount(); ++i)
        {
            const int lEntry = FindPropertyInfo(GetPropertyInfoName(i));
            if (lEntry >= 0)
            {
                lTo->SetMode(lEntry, lFrom->GetMode(i));
                lTo->SetValue(lEntry, lFrom->GetValue(i, 0), 0);
            }
        }
    }

    const KFbxControlSet* lFromSet = pOther.GetControlSet();
    KFbxControlSet* lToSet = GetControlSet();
    if (!lFromSet || !lToSet)
    {
        return this;
    }
    lToSet->SetType(lFromSet->GetType());
    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        KFbxControlSetLink lLink;
        if (lFromSet->GetControlSetLink(lId, &lLink))
        {
            lToSet->SetControlSetLink(lId, lLink);
        }
    }
    for (int lId = 0; lId < KFbxControlSet::kEffectorCount; ++lId)
    {
        KFbxEffector lEffector;
        if (lFromSet->GetEffector(lId, &lEffector))
        {
            lToSet->SetEffector(lId, lEffector);
        }
        KFbxNode* lAux = nullptr;
        if (lFromSet->GetEffectorAux(lId, &lAux, 1))
        {
            lToSet->SetEffectorAux(lId, lAux, 1);
        }
    }
    return this;
}

KFbxObject* KFbxCharacter::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxCharacter* lCopy = Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
