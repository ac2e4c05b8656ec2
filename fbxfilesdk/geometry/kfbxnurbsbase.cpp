// KFbxNurbsBase: orders, counts, types, knot vectors, steps, flags and their
// copies for the two NURBS surface attributes.
#include "fbxfilesdk/geometry/kfbxnurbsbase.h"

#include <algorithm>
#include <cstdint>

namespace {
// Display mode given by the constructor and by ResetGrid.
const int kDefaultDisplayMode = 4;
} // namespace

KFbxNurbsBase::KFbxNurbsBase(KFbxSdkManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mUOrder(0), mVOrder(0), mUCount(0), mVCount(0), mUStep(0), mVStep(0),
      mUType(eOPEN), mVType(eOPEN), mSurfaceDisplayMode(kDefaultDisplayMode), mUVSwap(false), mLinkSwap(false)
{
}

KFbxNurbsBase::~KFbxNurbsBase() = default;

int KFbxNurbsBase::GetKnotCount(int pCount, int pOrder, int pType)
{
    // Computed in 64 bits so that no pair of file values can overflow.
    int64_t lCount = int64_t(pCount) + pOrder;
    // For count 5 and order 4: open gives 9 knots, closed 10, periodic 12.
    if (pType == ePERIODIC)
    {
        lCount += int64_t(pOrder) - 1;
    }
    else if (pType == eCLOSED)
    {
        lCount += 1;
    }
    // Clamped to 0 .. INT32_MAX, so callers converting to size_t never see a negative length;
    // count -10 with order 3 open gives -7, returned as 0.
    return int(std::max<int64_t>(0, std::min<int64_t>(lCount, INT32_MAX)));
}

void KFbxNurbsBase::SetOrder(int pUOrder, int pVOrder)
{
    mUOrder = pUOrder;
    mVOrder = pVOrder;
    // Knots exist only once the control points were initialised; before that the orders are only
    // stored, and InitGrid sizes the knots later. A rebuild discards the old knot values.
    if (!mUKnots.empty() || !mVKnots.empty())
    {
        InitKnotVectors();
    }
}

void KFbxNurbsBase::SetStep(int pUStep, int pVStep)
{
    mUStep = pUStep;
    mVStep = pVStep;
}

void KFbxNurbsBase::InitKnotVectors()
{
    // Refused memory leaves no knots rather than a part of them.
    if (!KMemoryTry([this] {
            // The lengths follow the current counts, orders and types.
            mUKnots.assign(size_t(GetUKnotCount()), 0.0);
            mVKnots.assign(size_t(GetVKnotCount()), 0.0);
        }))
    {
        ClearVectors();
    }
}

void KFbxNurbsBase::ClearVectors()
{
    // Only the knots; the call is virtual, so KFbxNurb's override also frees its multiplicities on
    // every path through here.
    KMemoryVector<double>().swap(mUKnots);
    KMemoryVector<double>().swap(mVKnots);
}

void KFbxNurbsBase::InitGrid(int pUCount, int pUType, int pVCount, int pVType)
{
    // The counts are stored before the grid is made, because InitControlPointGrid writes the
    // clamped or zeroed values back through its references.
    mUCount = pUCount;
    mVCount = pVCount;
    mUType = pUType;
    mVType = pVType;
    InitControlPointGrid(*this, mUCount, mVCount);
    // The knots are sized after the counts are final, so their lengths match the points actually
    // held.
    InitKnotVectors();
}

int KFbxNurbsBase::GetUKnotCount() const
{
    return GetKnotCount(mUCount, mUOrder, mUType);
}

int KFbxNurbsBase::GetVKnotCount() const
{
    return GetKnotCount(mVCount, mVOrder, mVType);
}

double* KFbxNurbsBase::GetUKnotVector() const
{
    return mUKnots.empty() ? nullptr : const_cast<double*>(mUKnots.data());
}

double* KFbxNurbsBase::GetVKnotVector() const
{
    return mVKnots.empty() ? nullptr : const_cast<double*>(mVKnots.data());
}

void KFbxNurbsBase::ResetGrid()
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

bool KFbxNurbsBase::CopyGridFrom(const KFbxNurbsBase& pOther)
{
    // The fields are copied before the knots, so when memory is refused they stay copied while the
    // vectors are cleared and false is returned.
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
    // The other's vectors match its counts, so they are taken whole.
    if (!KMemoryTry([this, &pOther] {
            mUKnots = pOther.mUKnots;
            mVKnots = pOther.mVKnots;
        }))
    {
        ClearVectors();
        return false;
    }
    return true;
}

void InitControlPointGrid(KFbxGeometryBase& pGeometry, int& pUCount, int& pVCount)
{
    // Negatives are clamped before the product: -2 by 7 becomes 0 by 7, so no points.
    pUCount = std::max(0, pUCount);
    pVCount = std::max(0, pVCount);
    // The product is taken in 64 bits, so 70000 by 70000 (4.9 billion) does not wrap; anything
    // above INT32_MAX is requested as -1.
    const int64_t lPoints = int64_t(pUCount) * pVCount;
    // The qualified call reaches the base version directly, not an override of InitControlPoints
    // in the geometry's class.
    pGeometry.KFbxGeometryBase::InitControlPoints(lPoints > INT32_MAX ? -1 : int(lPoints));
    // GetControlPointsCount is an int, so a request above INT32_MAX never matches here; that case
    // and refused memory both zero the counts.
    if (pGeometry.GetControlPointsCount() != lPoints)
    {
        pUCount = 0;
        pVCount = 0;
    }
}
