// KFbxCameraSwitcher: the "Camera Index" property and channel, the default
// index read from and written to the owning node's default take, and the
// list of camera names.
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"

#include <new>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {

// One name serves the property, the take's channel curve and the lookup in RemoveChannels.
const char* const kCameraIndex = "Camera Index";
// The property's value; the channel's curve starts at the first camera.
const int kPropertyCameraIndex = 100;
const float kChannelCameraIndex = 1.0f;

} // namespace

KFbxCameraSwitcher_internal::KFbxCameraSwitcher_internal(KFbxCameraSwitcher* pOwner)
    : KFbxNodeAttribute_internal(pOwner)
{
}

KFbxCameraSwitcher_internal::~KFbxCameraSwitcher_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxCameraSwitcher_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxCameraSwitcher_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxCameraSwitcher)

KFbxCameraSwitcher::KFbxCameraSwitcher(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mCameraNames(16), mInternal(nullptr)
{
    // With nothrow, a failed allocation leaves mInternal null and Construct is skipped, but the
    // properties below are still mirrored and created.
    mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxCameraSwitcher_internal(this));
    if (mInternal)
    {
        mInternal->Construct(KWorldGetCurrent());
    }
    MirrorInternalProperties();
    // Made animatable so a take can carry a channel for it.
    mCameraIndex = KFbxProperty::FindOrCreate(this, kCameraIndex, DTInteger, "");
    mCameraIndex.Set(kPropertyCameraIndex);
    mCameraIndex.ModifyFlag(eKFbxPropertyAnimatable, true);
    mCameraIndex.ModifyFlag(eKFbxPropertyFlag8, true);
}

KFbxCameraSwitcher::~KFbxCameraSwitcher()
{
    // The names are KString objects allocated by AddCameraName and owned by this switcher.
    ClearCameraNames();
}

void KFbxCameraSwitcher::ClearCameraNames()
{
    // Each element is deleted through its KString pointer, and only then is the array cleared.
    for (int i = mCameraNames.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<KString*>(mCameraNames[i]);
    }
    mCameraNames.Clear();
}

KFbxCameraSwitcher* KFbxCameraSwitcher::CreateUnnamed(KFbxSdkManager* pManager)
{
    return Create(pManager, "");
}

KFCurve* KFbxCameraSwitcher::GetDefaultIndexCurve() const
{
    // Goes from the node to its default take node and then to that take's camera index curve; any
    // missing link gives null.
    KFbxNode* lNode = GetNode();
    KFbxTakeNode* lDefault = lNode ? lNode->GetDefaultTakeNode() : nullptr;
    return lDefault ? lDefault->GetCameraIndex() : nullptr;
}

int KFbxCameraSwitcher::GetDefaultCameraIndex() const
{
    KFCurve* lCurve = GetDefaultIndexCurve();
    return lCurve ? KPropertyTruncateToInt(lCurve->GetValue()) : 0;
}

void KFbxCameraSwitcher::SetDefaultCameraIndex(int pIndex)
{
    if (KFCurve* lCurve = GetDefaultIndexCurve())
    {
        // The index is stored as a float, so integers beyond 16777216 in magnitude are rounded.
        lCurve->SetValue(static_cast<float>(pIndex));
    }
}

void KFbxCameraSwitcher::AddCameraName(const char* pName)
{
    KString* lName = new KString(pName);
    // A negative result from Add means the string was not stored, so it is freed here; when
    // stored, the array owns it until ClearCameraNames.
    if (mCameraNames.Add(lName) < 0)
    {
        delete lName;
    }
}

const char* KFbxCameraSwitcher::GetCameraName(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mCameraNames.GetCount())
    {
        return nullptr;
    }
    return static_cast<KString*>(mCameraNames[pIndex])->Buffer();
}

KFbxCameraSwitcher* KFbxCameraSwitcher::CopyFrom(const KFbxCameraSwitcher& pOther)
{
    // Counted first, so that copying from itself doubles the list once.
    const int lCount = pOther.GetCameraNameCount();
    for (int i = 0; i < lCount; ++i)
    {
        // Each name is copied into a new KString, so the two switchers share no strings.
        AddCameraName(pOther.GetCameraName(i));
    }
    return this;
}

KFbxObject* KFbxCameraSwitcher::Clone(int pCloneType) const
{
    // Only clone type 2 is handled; any other type returns null.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The copy gets an empty name, and CopyFrom gives it only the camera names.
    KFbxCameraSwitcher* lCopy = CreateUnnamed(GetFbxSdkManager());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

KFbxObject_internal* KFbxCameraSwitcher::GetInternal() const
{
    return mInternal;
}

void KFbxCameraSwitcher::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxNodeAttribute::DestroyDependents(pRecursive, pDependents);
    // Cleared after the base call, so GetInternal returns null from then on.
    mInternal = nullptr;
}

KString KFbxCameraSwitcher::GetTypeName() const
{
    return KString("CameraSwitcher");
}

KFbxNodeAttribute::EAttributeType KFbxCameraSwitcher::GetAttributeType() const
{
    return eCAMERA_SWITCHER;
}

void KFbxCameraSwitcher::AddChannels(KFbxTakeNode* pTakeNode)
{
    KFbxNodeAttribute::AddChannels(pTakeNode);
    KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
    if (!lRoot)
    {
        return;
    }
    // Whether the curve is found or created, its value is set to kChannelCameraIndex.
    if (KFCurve* lCurve = lRoot->FindOrCreateCurve(kCameraIndex))
    {
        lCurve->SetValue(kChannelCameraIndex);
    }
}

void KFbxCameraSwitcher::RemoveChannels(KFbxTakeNode* pTakeNode)
{
    if (KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr)
    {
        const int lIndex = lRoot->FindIndexByName(kCameraIndex);
        // A negative index means the take has no such curve, so nothing is deleted.
        if (lIndex >= 0)
        {
            lRoot->Delete(lIndex);
        }
    }
    // The order is the reverse of AddChannels: this attribute's own channel goes first, and the
    // base's channels after.
    KFbxNodeAttribute::RemoveChannels(pTakeNode);
}

void KFbxCameraSwitcher::LinkPropertiesToChannels(KFbxTakeNode* pTakeNode)
{
    KFCurve* lCurve = pTakeNode ? pTakeNode->GetCameraIndex() : nullptr;
    // The curve's value is saved before the base call and written back after it, so the base
    // linking cannot change it.
    const float lValue = lCurve ? lCurve->GetValue() : 0.0f;
    KFbxNodeAttribute::LinkPropertiesToChannels(pTakeNode);
    if (lCurve)
    {
        lCurve->SetValue(lValue);
    }
}
