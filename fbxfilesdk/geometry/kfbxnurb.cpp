// KFbxNurb: the multiplicity vectors, private part and copies of the NURBS
// surface attribute; the rest of its grid is KFbxNurbsBase's.
#include "fbxfilesdk/geometry/kfbxnurb.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"

KFbxNurb_internal::KFbxNurb_internal(KFbxNurb* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxNurb_internal::~KFbxNurb_internal() = default;

KPlugClassInfo* KFbxNurb_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNurb_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxNurb)

KFbxNurb::KFbxNurb(KFbxSdkManager* pManager, const char* pName) : KFbxNurbsBase(pManager, pName)
{
    // The base constructor already set these defaults; Reset leaves the object in the same state
    // ResetGrid gives later.
    Reset();
}

KFbxNurb::~KFbxNurb() = default;

void KFbxNurb::Construct()
{
    // When the private part cannot be set up, the geometry's own Construct is skipped.
    if (!MakeOwnPartInSharedSlot<KFbxNurb_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
}

void KFbxNurb::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The knot and multiplicity vectors are freed before the geometry teardown; the control points
    // are left for the base.
    Reset();
    KFbxGeometry::DestroyDependents(pRecursive, pDependents);
}

KFbxNodeAttribute::EAttributeType KFbxNurb::GetAttributeType() const
{
    return eNURB;
}

KString KFbxNurb::GetTypeName() const
{
    return KString("Nurb");
}

void KFbxNurb::ClearVectors()
{
    // The base knots go first, then the multiplicities, so that any failure path reached through
    // the virtual call empties all four vectors together.
    KFbxNurbsBase::ClearVectors();
    KMemoryVector<int>().swap(mUMultiplicity);
    KMemoryVector<int>().swap(mVMultiplicity);
}

void KFbxNurb::InitControlPoints(int pUCount, int pUType, int pVCount, int pVType)
{
    // InitGrid may clamp or zero the counts, so the multiplicities are sized from GetUCount and
    // GetVCount afterwards; for (-3, 5) the U count becomes 0, giving no U multiplicities and five
    // V ones.
    InitGrid(pUCount, pUType, pVCount, pVType);
    if (!KMemoryTry([this] {
            mUMultiplicity.assign(size_t(GetUCount()), 1);
            mVMultiplicity.assign(size_t(GetVCount()), 1);
        }))
    {
        // Refused memory empties the knots as well, so no vector is left shorter than its count.
        ClearVectors();
    }
}

int* KFbxNurb::GetUMultiplicityVector() const
{
    // An empty vector gives null rather than its data pointer, so callers can tell an
    // uninitialised surface.
    return mUMultiplicity.empty() ? nullptr : const_cast<int*>(mUMultiplicity.data());
}

int* KFbxNurb::GetVMultiplicityVector() const
{
    return mVMultiplicity.empty() ? nullptr : const_cast<int*>(mVMultiplicity.data());
}

void KFbxNurb::Reset()
{
    ResetGrid();
}

bool KFbxNurb::CopyFrom(const KFbxNurb& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    // On failure below, the fields already hold the other's values while every vector is empty and
    // the control points are not copied.
    Reset();
    // The other's vectors match its counts, so they are taken whole; the
    // geometry copy then brings the control points.
    if (!CopyGridFrom(pOther) || !KMemoryTry([this, &pOther] {
            mUMultiplicity = pOther.mUMultiplicity;
            mVMultiplicity = pOther.mVMultiplicity;
        }))
    {
        ClearVectors();
        return false;
    }
    // The control points come last, through the geometry copy.
    return KFbxGeometry::CopyFrom(pOther);
}

KFbxObject* KFbxNurb::Clone(int pCloneType) const
{
    // Only clone kind 2 is served. The new object is returned whatever CopyFrom reports.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxNurb* lCopy = KFbxNurb::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
