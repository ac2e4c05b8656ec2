// The root public class, the connection protocol shared by objects and
// property handles, and the private plug of property handles.
#include "fbxfilesdk/object/kfbxplug.h"

#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

KFbxClassId KFbxPlug::ClassId;

KFbxClassId KFbxPlug::GetClassId() const
{
    return ClassId;
}

void KFbxPlug::Destroy(bool pRecursive, bool pDependents)
{
    if (KFbxSdkManager* lManager = GetFbxSdkManager())
    {
        lManager->RemoveObject(this);
    }
    DestroyDependents(pRecursive, pDependents);
    delete this;
}

KFbxSdkManager* KFbxPlug::GetFbxSdkManager() const
{
    return nullptr;
}

bool KFbxPlug::Is(const KFbxClassId& pClassId) const
{
    return GetClassId().Is(pClassId);
}

bool KFbxPlug::IsRuntime(const KFbxClassId& pClassId) const
{
    return GetRuntimeClassId().Is(pClassId);
}

bool KFbxPlug::SetRuntimeClassId(const KFbxClassId&)
{
    return false;
}

KFbxClassId KFbxPlug::GetRuntimeClassId() const
{
    return GetClassId();
}

void KFbxPlug::SetUserDataPtr(void*) {}

void* KFbxPlug::GetUserDataPtr() const
{
    return nullptr;
}

bool KFbxPlug::ConnectNotify(const KFbxConnectEvent&)
{
    return true;
}

void KFbxPlug::Construct() {}

void KFbxPlug::DestroyDependents(bool, bool) {}

KPlug* KFbxPlug::GetInternalPlug() const
{
    return nullptr;
}

KObject* KFbxPlug::GetInternalObject() const
{
    return nullptr;
}

KPlug* KFbxPlug::GetConnectionPlug() const
{
    return GetInternalPlug();
}

namespace {
bool Tell(KFbxPlug* pTold, int pType, KFbxPlug* pSrc, KFbxPlug* pDst)
{
    const KFbxConnectEvent lEvent = {pType, pSrc, pDst};
    return pTold->ConnectNotify(lEvent);
}

// The event kinds of one change, connection or disconnection.
struct ProtocolKinds
{
    int mAskDst;
    int mAskSrc;
    int mBeforeDst;
    int mBeforeSrc;
    int mAfterDst;
    int mAfterSrc;
};

// Both ends are asked, the destination first, and either may refuse; both are
// told before the change and, only when the plugs really changed, after it.
bool RunProtocol(KFbxPlug* pDst, KFbxPlug* pSrc, const ProtocolKinds& pKinds, bool (*pChange)(KPlug*, KPlug*))
{
    if (!pDst || !pSrc || !pDst->GetConnectionPlug() || !pSrc->GetConnectionPlug())
    {
        return false;
    }
    if (!Tell(pDst, pKinds.mAskDst, pSrc, pDst) || !Tell(pSrc, pKinds.mAskSrc, pSrc, pDst))
    {
        return false;
    }
    Tell(pDst, pKinds.mBeforeDst, pSrc, pDst);
    Tell(pSrc, pKinds.mBeforeSrc, pSrc, pDst);
    const bool lChanged = pChange(pDst->GetConnectionPlug(), pSrc->GetConnectionPlug());
    if (lChanged)
    {
        Tell(pDst, pKinds.mAfterDst, pSrc, pDst);
        Tell(pSrc, pKinds.mAfterSrc, pSrc, pDst);
    }
    return lChanged;
}

KPlug* FilteredView(KPlug* pPlug, KPlugFilter* pFilter)
{
    return pPlug ? pPlug->GetFilteredView(pFilter) : nullptr;
}

KFbxObject* AsObject(KPlug* pPlug)
{
    KFbxPlug* lPublic = KFbxGetPublicPlug(pPlug);
    return lPublic && lPublic->Is(KFbxObject::ClassId) ? static_cast<KFbxObject*>(lPublic) : nullptr;
}
} // namespace

bool KFbxPlug::ConnectSrc(KFbxPlug* pDst, KFbxPlug* pSrc)
{
    static const ProtocolKinds kKinds = {eKFbxConnectAskDst,    eKFbxConnectAskSrc,   eKFbxConnectBeforeDst,
                                         eKFbxConnectBeforeSrc, eKFbxConnectAfterDst, eKFbxConnectAfterSrc};
    return RunProtocol(pDst, pSrc, kKinds,
                       [](KPlug* pDstPlug, KPlug* pSrcPlug) { return pDstPlug->ConnectSrc(pSrcPlug); });
}

bool KFbxPlug::DisconnectSrc(KFbxPlug* pDst, KFbxPlug* pSrc)
{
    static const ProtocolKinds kKinds = {eKFbxDisconnectAskDst,    eKFbxDisconnectAskSrc,   eKFbxDisconnectBeforeDst,
                                         eKFbxDisconnectBeforeSrc, eKFbxDisconnectAfterDst, eKFbxDisconnectAfterSrc};
    return RunProtocol(pDst, pSrc, kKinds,
                       [](KPlug* pDstPlug, KPlug* pSrcPlug) { return pDstPlug->DisconnectSrc(pSrcPlug); });
}

KPlugFilter* KFbxPlug::GetClassFilter(const KFbxClassId& pClassId)
{
    return (pClassId.IsValid() ? pClassId : KFbxObject::ClassId).GetFilter();
}

int KFbxPlug::GetSrcCount(KPlug* pPlug, KPlugFilter* pFilter)
{
    KPlug* lView = FilteredView(pPlug, pFilter);
    return lView ? lView->GetSrcCount() : 0;
}

KFbxObject* KFbxPlug::GetSrc(KPlug* pPlug, KPlugFilter* pFilter, int pIndex)
{
    KPlug* lView = FilteredView(pPlug, pFilter);
    if (!lView || pIndex < 0 || pIndex >= lView->GetSrcCount())
    {
        return nullptr;
    }
    return AsObject(lView->GetSrc(pIndex));
}

int KFbxPlug::GetDstCount(KPlug* pPlug, KPlugFilter* pFilter)
{
    KPlug* lView = FilteredView(pPlug, pFilter);
    return lView ? lView->GetDstCount() : 0;
}

KFbxObject* KFbxPlug::GetDst(KPlug* pPlug, KPlugFilter* pFilter, int pIndex)
{
    KPlug* lView = FilteredView(pPlug, pFilter);
    if (!lView || pIndex < 0 || pIndex >= lView->GetDstCount())
    {
        return nullptr;
    }
    return AsObject(lView->GetDst(pIndex));
}

KFbxObject* KFbxPlug::FindSrc(KPlug* pPlug, KPlugFilter* pFilter, const char* pName, int pStart)
{
    KPlug* lView = FilteredView(pPlug, pFilter);
    if (!lView || !pName)
    {
        return nullptr;
    }
    for (int i = pStart < 0 ? 0 : pStart; i < lView->GetSrcCount(); ++i)
    {
        KFbxObject* lObject = AsObject(lView->GetSrc(i));
        if (lObject && lObject->GetNameAsString() == pName)
        {
            return lObject;
        }
    }
    return nullptr;
}

KFbxPlug_internal::~KFbxPlug_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxPlug_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxPlug_internal;
}

const char* KFbxPlug_internal::GetTypeName() const
{
    return "";
}

KFbxPlug* KFbxPlug_internal::GetPublicPlug() const
{
    return nullptr;
}

KFbxPlug* KFbxGetPublicPlug(const KPlug* pPlug)
{
    if (!pPlug)
    {
        return nullptr;
    }
    if (pPlug->Is(gPlugClassIndex_KFbxObject_internal))
    {
        return static_cast<const KFbxObject_internal*>(pPlug)->GetFbxObject();
    }
    if (pPlug->Is(gPlugClassIndex_KFbxPlug_internal))
    {
        return static_cast<const KFbxPlug_internal*>(pPlug)->GetPublicPlug();
    }
    return nullptr;
}
