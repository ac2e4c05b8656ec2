// KFbxVertexCacheDeformer: its "ChannelName" and "Active" properties, the
// connected cache and copies.
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"

#include <new>

#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/geometry/kfbxgeometryupwardcalls.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// Both properties are registered under these names, and the accessors below look them up by the
// same names; if one side changes alone, FindProperty fails and the accessors fall back to an
// empty channel or to inactive.
const char* const kChannelNameProperty = "ChannelName";
const char* const kActiveProperty = "Active";
// The cache class belongs to the vertex-cache layer above this one: the deformer
// finds its id by name in the manager's registry, so that it uses nothing of
// that layer but the declaration its own signatures name.
const char* const kCacheClassName = "KFbxCache";

// Invalid when the deformer has no manager.
KFbxClassId CacheClassId(const KFbxObject& pDeformer)
{
    const KFbxSdkManager* lManager = pDeformer.GetFbxSdkManager();
    return lManager ? lManager->FindClassIdByName(kCacheClassName) : KFbxClassId();
}
} // namespace

// Active starts true, so a new deformer reads as active until it is set otherwise; the channel
// name starts empty.
KFbxVertexCacheDeformer_internal::KFbxVertexCacheDeformer_internal(KFbxVertexCacheDeformer* pOwner)
    : KFbxDeformer_internal(pOwner), mActiveValue(true)
{
    // The property is bound to this object's setter and getter, so its value is held in
    // mChannelNameValue; Active is bound the same way to mActiveValue.
    ChannelName.InitCallbackProperty<&KFbxVertexCacheDeformer_internal::SetChannelName,
                                     &KFbxVertexCacheDeformer_internal::GetChannelName>(kChannelNameProperty, this);
    AddProperty(&ChannelName);
    Active.InitCallbackProperty<&KFbxVertexCacheDeformer_internal::SetActive,
                                &KFbxVertexCacheDeformer_internal::GetActive>(kActiveProperty, this);
    AddProperty(&Active);
}

KFbxVertexCacheDeformer_internal::~KFbxVertexCacheDeformer_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxVertexCacheDeformer_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxVertexCacheDeformer_internal;
}

void KFbxVertexCacheDeformer_internal::SetChannelName(KString pValue)
{
    mChannelNameValue = pValue;
}

KString KFbxVertexCacheDeformer_internal::GetChannelName()
{
    return mChannelNameValue;
}

void KFbxVertexCacheDeformer_internal::SetActive(bool pValue)
{
    mActiveValue = pValue;
}

bool KFbxVertexCacheDeformer_internal::GetActive()
{
    return mActiveValue;
}

// ---------------------------------------------------------------------------
// KFbxVertexCacheDeformer

KFBXOBJECT_IMPLEMENT(KFbxVertexCacheDeformer)

KFbxVertexCacheDeformer::KFbxVertexCacheDeformer(KFbxSdkManager* pManager, const char* pName)
    : KFbxDeformer(pManager, pName)
{
}

KFbxVertexCacheDeformer::~KFbxVertexCacheDeformer() = default;

void KFbxVertexCacheDeformer::Construct()
{
    // When the internal part cannot be made, construction stops here: the base Construct and
    // MirrorInternalProperties are skipped, and the accessors below then give their
    // missing-property answers whenever FindProperty fails.
    if (!MakeOwnPartInSharedSlot<KFbxVertexCacheDeformer_internal>(mInternal, this))
    {
        return;
    }
    KFbxDeformer::Construct();
    MirrorInternalProperties();
}

void KFbxVertexCacheDeformer::SetCache(KFbxCache* pCache)
{
    if (!pCache)
    {
        return;
    }
    // The old caches are dropped before the connect, so only a non-null cache ever removes the
    // current connection.
    DisconnectCaches();
    // A refused cache leaves the deformer without one, as a null cache does.
    (void)ConnectSrcObject(pCache);
}

KFbxCache* KFbxVertexCacheDeformer::GetCache() const
{
    // An invalid id would select sources of every class.
    const KFbxClassId lCacheClass = CacheClassId(*this);
    // Index 0 takes the first source of the cache class; mAsCache then gives null when that object
    // is not a KFbxCache, or always when the cache layer is left out of the build.
    return lCacheClass.IsValid() ? KFbxGetGeometryUpwardCalls().mAsCache(GetSrcObject(lCacheClass, 0)) : nullptr;
}

void KFbxVertexCacheDeformer::DisconnectCaches()
{
    const KFbxClassId lCacheClass = CacheClassId(*this);
    // Without a manager the id is invalid and nothing is disconnected, because an invalid id would
    // match sources of every class.
    if (lCacheClass.IsValid())
    {
        DisconnectAllSrcObjects(lCacheClass);
    }
}

void KFbxVertexCacheDeformer::SetCacheChannel(const char* pName)
{
    KFbxProperty lProperty = FindProperty(kChannelNameProperty);
    if (lProperty.IsValid())
    {
        // A null name is stored as an empty string, so a later GetCacheChannel gives "".
        const KString lValue(pName ? pName : "");
        lProperty.Set(&lValue, eFbxString);
    }
}

KString KFbxVertexCacheDeformer::GetCacheChannel() const
{
    KFbxProperty lProperty = FindProperty(kChannelNameProperty);
    return lProperty.IsValid() ? lProperty.GetString() : KString();
}

void KFbxVertexCacheDeformer::SetActive(bool pActive)
{
    KFbxProperty lProperty = FindProperty(kActiveProperty);
    if (lProperty.IsValid())
    {
        lProperty.Set(&pActive, eFbxBool);
    }
}

bool KFbxVertexCacheDeformer::IsActive() const
{
    KFbxProperty lProperty = FindProperty(kActiveProperty);
    bool lActive = false;
    // A missing property or a failed Get both give false, so an unreadable flag counts as inactive
    // even though the internal default is true.
    return lProperty.IsValid() && lProperty.Get(&lActive, eFbxBool) && lActive;
}

KFbxVertexCacheDeformer& KFbxVertexCacheDeformer::Assign(const KFbxVertexCacheDeformer& pOther)
{
    // Assigning to itself returns at once, which also skips the cache disconnect and reconnect
    // below.
    if (&pOther == this)
    {
        return *this;
    }
    SetActive(pOther.IsActive());
    SetCacheChannel(pOther.GetCacheChannel().Buffer());
    // The same cache object is connected, not a clone; when the other deformer has no cache, this
    // one keeps its own, since SetCache ignores null.
    SetCache(pOther.GetCache());
    CopyFrom(&pOther);
    // This copy comes after CopyFrom, so any error CopyFrom itself left is replaced by the other
    // deformer's last error.
    GetErrorState().SetLastError(pOther.GetErrorState().GetLastErrorID(), pOther.GetErrorState().GetLastErrorString());
    SetMultiLayer(pOther.GetMultiLayer());
    return *this;
}

KFbxDeformer::EDeformerType KFbxVertexCacheDeformer::GetDeformerType() const
{
    return eVERTEX_CACHE;
}

KString KFbxVertexCacheDeformer::GetTypeName() const
{
    return KString("VertexCacheDeformer");
}

void KFbxVertexCacheDeformer::GetTypeFlags(KStringList& pFlags) const
{
    pFlags.Add("Deformer", 0);
}

KFbxObject* KFbxVertexCacheDeformer::Clone(int pCloneType) const
{
    // For example, Clone(2) creates a deformer in the same manager under the same name and assigns
    // this one into it, while Clone(1) gives null; if Create fails, null is returned and no Assign
    // runs.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxVertexCacheDeformer* lCopy = KFbxVertexCacheDeformer::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->Assign(*this);
    }
    return lCopy;
}
