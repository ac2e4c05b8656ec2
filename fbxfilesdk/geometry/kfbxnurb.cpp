// KFbxNurb: orders, counts, types, knot and multiplicity vectors, steps,
// flags and copies of the NURBS surface attribute.
#include "fbxfilesdk/geometry/kfbxnurb.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
const int kDefaultDisplayMode = 4;
} // namespace

KFbxNurb_internal::KFbxNurb_internal(KFbxNurb* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxNurb_internal::~KFbxNurb_internal() = default;

KPlugClassInfo* KFbxNurb_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNurb_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxNurb)

KFbxNurb::KFbxNurb(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
    Reset();
}

KFbxNurb::~KFbxNurb() = default;

void KFbxNurb::Construct()
{
    if (!mInternal)
    {
        KFbxNurb_internal* lInternal = new (std::nothrow) KFbxNurb_internal(this);
        if (lInternal)
        {
            lInternal->Construct(KWorldGetCurrent());
        }
        mInternal = lInternal;
    }
    KFbxGeometry::Construct();
}

void KFbxNurb::DestroyDependents(bool pRecursive, bool pDependents)
{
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

int KFbxNurb::GetKnotCount(int pCount, int pOrder, int pType)
{
    // Computed in 64 bits so that no pair of file values can overflow.
    int64_t lCount = int64_t(pCount) + pOrder;
    if (pType == ePERIODIC)
    {
        lCount += int64_t(pOrder) - 1;
    }
    else if (pType == eCLOSED)
    {
        lCount += 1;
    }
    return int(std::max<int64_t>(0, std::min<int64_t>(lCount, INT32_MAX)));
}

void KFbxNurb::SetOrder(int pUOrder, int pVOrder)
{
    mUOrder = pUOrder;
    mVOrder = pVOrder;
    if (!mUKnots.empty() || !mVKnots.empty())
    {
        InitKnotVectors();
    }
}

void KFbxNurb::SetStep(int pUStep, int pVStep)
{
    mUStep = pUStep;
    mVStep = pVStep;
}

void KFbxNurb::InitKnotVectors()
{
    // Refused memory leaves no knots rather than a part of them.
    if (!KMemoryTry([this] {
            mUKnots.assign(size_t(GetUKnotCount()), 0.0);
            mVKnots.assign(size_t(GetVKnotCount()), 0.0);
        }))
    {
        ClearVectors();
    }
}

void KFbxNurb::ClearVectors()
{
    KMemoryVector<double>().swap(mUKnots);
    KMemoryVector<double>().swap(mVKnots);
    KMemoryVector<int>().swap(mUMultiplicity);
    KMemoryVector<int>().swap(mVMultiplicity);
}

void KFbxNurb::InitControlPoints(int pUCount, int pUType, int pVCount, int pVType)
{
    mUCount = pUCount;
    mVCount = pVCount;
    mUType = pUType;
    mVType = pVType;
    InitControlPointGrid(*this, mUCount, mVCount);
    InitKnotVectors();
    if (!KMemoryTry([this] {
            mUMultiplicity.assign(size_t(mUCount), 1);
            mVMultiplicity.assign(size_t(mVCount), 1);
        }))
    {
        ClearVectors();
    }
}

int KFbxNurb::GetUKnotCount() const
{
    return GetKnotCount(mUCount, mUOrder, mUType);
}

int KFbxNurb::GetVKnotCount() const
{
    return GetKnotCount(mVCount, mVOrder, mVType);
}

double* KFbxNurb::GetUKnotVector() const
{
    return mUKnots.empty() ? nullptr : const_cast<double*>(mUKnots.data());
}

double* KFbxNurb::GetVKnotVector() const
{
    return mVKnots.empty() ? nullptr : const_cast<double*>(mVKnots.data());
}

int* KFbxNurb::GetUMultiplicityVector() const
{
    return mUMultiplicity.empty() ? nullptr : const_cast<int*>(mUMultiplicity.data());
}

int* KFbxNurb::GetVMultiplicityVector() const
{
    return mVMultiplicity.empty() ? nullptr : const_cast<int*>(mVMultiplicity.data());
}

void KFbxNurb::Reset()
{
    ClearVectors();
    mUOrder = 0;
    mVOrder = 0;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUType = eOPEN;
    mVType = eOPEN;
    mSurfaceDisplayMode = kDefaultDisplayMode;
    mUVSwap = false;
    mLinkSwap = false;
}

bool KFbxNurb::CopyFrom(const KFbxNurb& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    Reset();
    mUVSwap = pOther.mUVSwap;
    mLinkSwap = pOther.mLinkSwap;
    mSurfaceDisplayMode = pOther.mSurfaceDisplayMode;
    mUOrder = pOther.mUOrder;
    mVOrder = pOther.mVOrder;
    mUStep = pOther.mUStep;
    mVStep = pOther.mVStep;
    mUCount = pOther.mUCount;
    mVCount = pOther.mVCount;
    mUType = pOther.mUType;
    mVType = pOther.mVType;
    // The other's vectors match its counts, so they are taken whole; the
    // geometry copy then brings the control points.
    if (!KMemoryTry([this, &pOther] {
            mUKnots = pOther.mUKnots;
            mVKnots = pOther.mVKnots;
            mUMultiplicity = pOther.mUMultiplicity;
            mVMultiplicity = pOther.mVMultiplicity;
        }))
    {
        ClearVectors();
        return false;
    }
    return KFbxGeometry::CopyFrom(pOther);
}

KFbxObject* KFbxNurb::Clone(int pCloneType) const
{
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

void InitControlPointGrid(KFbxGeometryBase& pGeometry, int& pUCount, int& pVCount)
{
    pUCount = std::max(0, pUCount);
    pVCount = std::max(0, pVCount);
    const int64_t lPoints = int64_t(pUCount) * pVCount;
    pGeometry.KFbxGeometryBase::InitControlPoints(lPoints > INT32_MAX ? -1 : int(lPoints));
    if (pGeometry.GetControlPointsCount() != lPoints)
    {
        pUCount = 0;
        pVCount = 0;
    }
}
