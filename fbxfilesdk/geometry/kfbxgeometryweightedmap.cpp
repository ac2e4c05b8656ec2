// KFbxGeometryWeightedMap: ownership of its mapping, deep copies and teardown.
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"

#include <new>

#include "fbxfilesdk/foundation/kweightedmapping.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// The error state's single message; the constructor passes this table with a count of 1.
const char* const kWeightedMapErrors[] = {"Error"};
// Returned unchanged by GetNameSpaceType.
const int kWeightedMapNameSpace = 16;
} // namespace

KFbxGeometryWeightedMap_internal::KFbxGeometryWeightedMap_internal(KFbxGeometryWeightedMap* pOwner)
    : KFbxObject_internal(pOwner)
{
}

KFbxGeometryWeightedMap_internal::~KFbxGeometryWeightedMap_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxGeometryWeightedMap_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxGeometryWeightedMap_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxGeometryWeightedMap)

KFbxGeometryWeightedMap::KFbxGeometryWeightedMap(KFbxSdkManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mInternal(nullptr), mError(kWeightedMapErrors, 1)
{
}

// A map deleted without Destroy still frees its mapping, through its owner.
KFbxGeometryWeightedMap::~KFbxGeometryWeightedMap() = default;

// The internal object is made only when none exists yet. If the nothrow allocation fails,
// mInternal stays null, but the base construction and the property mirroring still run.
void KFbxGeometryWeightedMap::Construct()
{
    if (!mInternal)
    {
        mInternal = KObject::KeepingOwnHooks(new (std::nothrow) KFbxGeometryWeightedMap_internal(this));
        if (mInternal)
        {
            mInternal->Construct(KWorldGetCurrent());
        }
    }
    KFbxObject::Construct();
    // Runs after the base Construct so that the base class's properties already exist when they
    // are mirrored.
    MirrorInternalProperties();
}

// The mapping is freed before the base teardown. Clearing mInternal afterwards makes GetInternal
// return null, and a later Construct builds a new internal object.
void KFbxGeometryWeightedMap::DestroyDependents(bool pRecursive, bool pDependents)
{
    mValues.reset();
    KFbxObject::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject_internal* KFbxGeometryWeightedMap::GetInternal() const
{
    return mInternal;
}

int KFbxGeometryWeightedMap::GetNameSpaceType() const
{
    return kWeightedMapNameSpace;
}

void KFbxGeometryWeightedMap::SetValues(KWeightedMapping* pValues)
{
    // Without this check, handing back the pointer already held would make reset delete the
    // mapping it is about to keep.
    if (pValues != mValues.get())
    {
        mValues.reset(pValues);
    }
}

KFbxGeometryWeightedMap& KFbxGeometryWeightedMap::Assign(const KFbxGeometryWeightedMap& pOther)
{
    if (&pOther == this)
    {
        return *this;
    }
    if (!pOther.mValues)
    {
        SetValues(nullptr);
        return *this;
    }
    // The copy is made whole before it replaces anything, so that running out
    // of memory leaves this map as it was.
    KMemoryOwner<KWeightedMapping> lCopy(new (std::nothrow) KWeightedMapping(0, 0));
    // A failed allocation returns early, before anything is replaced.
    if (!lCopy)
    {
        return *this;
    }
    *lCopy = *pOther.mValues;
    // A copy whose source or destination element counts differ from the other mapping's counts
    // counts as incomplete. lCopy deletes it on return, and this map keeps its old mapping.
    if (lCopy->GetElementCount(KWeightedMapping::eSource) !=
            pOther.mValues->GetElementCount(KWeightedMapping::eSource) ||
        lCopy->GetElementCount(KWeightedMapping::eDestination) !=
            pOther.mValues->GetElementCount(KWeightedMapping::eDestination))
    {
        return *this;
    }
    SetValues(lCopy.release());
    return *this;
}

KFbxObject* KFbxGeometryWeightedMap::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // The new map is returned even when Assign could not copy the mapping; it then has none.
    KFbxGeometryWeightedMap* lCopy = KFbxGeometryWeightedMap::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->Assign(*this);
    }
    return lCopy;
}
