// KFbxControlSetPlug: construction with its link and effector properties, the
// private part's type and use-axis properties, clones and teardown.
#include "fbxfilesdk/character/kfbxcontrolsetplug.h"

#include <new>

#include "fbxfilesdk/character/kfbxcharacter.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {

// The one-entry error table goes to the error state in the constructor; its count must equal the
// number of strings.
const char* const kPlugErrors[] = {"Error"};
const int kPlugErrorCount = 1;
const int kPlugNameSpace = 12;
// Shared by GetTypeName and GetTypeFlags, so the type name and the type flag always agree.
const char* const kPlugTypeName = "ControlSetPlug";

// Control-set types have no names.
const char* NoTypeName(KPlug*, int)
{
    // Answers null for every type id; the private part installs it as the user tag of the
    // ControlSetType property's info.
    return nullptr;
}

// The tag is set only when creation succeeded, but the handle is returned either way, so callers
// store invalid handles as well.
KFbxProperty CreateObjectProperty(KFbxObject* pOwner, const char* pName, int pTag)
{
    KFbxProperty lProperty = KFbxProperty::Create(pOwner, pName, DTObject, "");
    if (lProperty.IsValid())
    {
        lProperty.SetUserTag(pTag);
    }
    return lProperty;
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxControlSetPlug_internal::KFbxControlSetPlug_internal(KFbxControlSetPlug* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner), mPlug(pOwner), mControlSetTypeValue(KFbxControlSet::EType(0)),
      mUseAxisValue(true)
{
    // Both callback properties keep their values in the private part's own fields; UseAxis starts
    // true because the initializer list has already set mUseAxisValue.
    UseAxis.InitCallbackProperty<&KFbxControlSetPlug_internal::SetUseAxis, &KFbxControlSetPlug_internal::GetUseAxis>(
        "UseAxis", this);
    AddProperty(&UseAxis);
    ControlSetType.InitCallbackProperty<&KFbxControlSetPlug_internal::SetControlSetType,
                                        &KFbxControlSetPlug_internal::GetControlSetType>("ControlSetType", this);
    AddProperty(&ControlSetType);
    ControlSetType.GetInfo().SetUserTag(&NoTypeName);
}

KFbxControlSetPlug_internal::~KFbxControlSetPlug_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxControlSetPlug_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxControlSetPlug_internal;
}

KFbxControlSet::EType KFbxControlSetPlug_internal::SetControlSetType(KFbxControlSet::EType pType)
{
    mControlSetTypeValue = pType;
    return mControlSetTypeValue;
}

KFbxControlSet::EType KFbxControlSetPlug_internal::GetControlSetType()
{
    return mControlSetTypeValue;
}

bool KFbxControlSetPlug_internal::SetUseAxis(bool pUseAxis)
{
    mUseAxisValue = pUseAxis;
    return mUseAxisValue;
}

bool KFbxControlSetPlug_internal::GetUseAxis()
{
    return mUseAxisValue;
}

// Only node ids with a name get a link property, so an index in mLinkProperties stops matching the
// node id once an id is skipped: if id 3 has no name, id 4 sits at index 3 with tag
// kPropertyTagBase + 4.
void KFbxControlSetPlug_internal::CreatePlugProperties()
{
    for (int lId = 0; lId < kCharacterNodeIdCount; ++lId)
    {
        KString lName;
        if (KFbxCharacter::GetNodeNameFromNodeId(lId, lName))
        {
            mLinkProperties.push_back(
                CreateObjectProperty(mPlug, lName.Buffer(), KFbxControlSetPlug::kPropertyTagBase + lId));
        }
    }
    for (int lId = 0; lId < KFbxControlSet::kEffectorCount; ++lId)
    {
        mEffectorProperties.push_back(CreateObjectProperty(mPlug, KFbxControlSet::GetEffectorName(lId),
                                                           KFbxControlSetPlug::kPropertyTagBase + lId));
    }
}

// ---------------------------------------------------------------------------
// KFbxControlSetPlug

KFBXOBJECT_IMPLEMENT(KFbxControlSetPlug)

KFbxControlSetPlug::KFbxControlSetPlug(KFbxSdkManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kPlugErrors, kPlugErrorCount), mInternal(nullptr)
{
    // With nothrow new the private part can be null; the plug is still built, without private
    // properties, and GetInternal and Clone then see null.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxControlSetPlug_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
        mInternal->CreatePlugProperties();
    }
    // The default take node and the mirroring run whether or not the private part exists.
    AddDefaultTakeNode();
    MirrorInternalProperties();
}

KFbxControlSetPlug::~KFbxControlSetPlug() = default;

void KFbxControlSetPlug::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxTakeNodeContainer::DestroyDependents(pRecursive, pDependents);
    // Nulling after the base teardown makes GetInternal, GetPlugInternal and Clone see no private
    // part from here on.
    mInternal = nullptr;
}

int KFbxControlSetPlug::GetNameSpaceType() const
{
    return kPlugNameSpace;
}

KFbxObject* KFbxControlSetPlug::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // Create runs the constructor, so the copy already has its own private part, link and effector
    // properties and default take node.
    KFbxControlSetPlug* lCopy = Create(GetFbxSdkManager(), GetName());
    if (!lCopy)
    {
        return nullptr;
    }
    // Base-qualified, so only the take-node container's state is copied.
    lCopy->KFbxTakeNodeContainer::CopyFrom(this);
    // A negative last error id is read as no error: the copy's error state is cleared instead of
    // copied.
    if (mError.GetLastErrorID() < 0)
    {
        lCopy->mError.Clear();
    }
    else
    {
        lCopy->mError.SetLastError(mError.GetLastErrorID(), mError.GetLastErrorString());
    }
    // Either side may lack a private part; the two values are copied only when both have one.
    if (mInternal && lCopy->mInternal)
    {
        lCopy->mInternal->SetControlSetType(mInternal->GetControlSetType());
        lCopy->mInternal->SetUseAxis(mInternal->GetUseAxis());
    }
    return lCopy;
}

KFbxObject_internal* KFbxControlSetPlug::GetInternal() const
{
    return mInternal;
}

KString KFbxControlSetPlug::GetTypeName() const
{
    return KString(kPlugTypeName);
}

void KFbxControlSetPlug::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add(kPlugTypeName, 0);
}

void KFbxControlSetPlug::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
