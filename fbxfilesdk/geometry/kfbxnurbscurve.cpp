// KFbxNurbsCurve: order, dimension, type, knot vector, rationality and
// copies of the NURBS curve attribute.
#include "fbxfilesdk/geometry/kfbxnurbscurve.h"

#include <cmath>
#include <new>

#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
// -1 marks an order not yet set; Reset returns to it.
const int kUnsetOrder = -1;
const int kDefaultDimension = 3;
// Weights closer to 1 than this count as 1.
const double kUnitWeightTolerance = 0.000001;
} // namespace

KFbxNurbsCurve_internal::KFbxNurbsCurve_internal(KFbxNurbsCurve* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxNurbsCurve_internal::~KFbxNurbsCurve_internal() = default;

KPlugClassInfo* KFbxNurbsCurve_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNurbsCurve_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxNurbsCurve)

KFbxNurbsCurve::KFbxNurbsCurve(KFbxSdkManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mRational(true), mType(eOPEN), mOrder(kUnsetOrder), mDimension(kDefaultDimension)
{
}

KFbxNurbsCurve::~KFbxNurbsCurve() = default;

void KFbxNurbsCurve::Construct()
{
    // When the private part cannot be set up, the geometry's own Construct is skipped.
    if (!MakeOwnPartInSharedSlot<KFbxNurbsCurve_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
}

void KFbxNurbsCurve::DestroyDependents(bool pRecursive, bool pDependents)
{
    // Reset frees the knots and unsets the order; type, dimension and the rational flag stay.
    Reset();
    KFbxGeometry::DestroyDependents(pRecursive, pDependents);
}

KFbxNodeAttribute::EAttributeType KFbxNurbsCurve::GetAttributeType() const
{
    return eNURBS_CURVE;
}

KString KFbxNurbsCurve::GetTypeName() const
{
    return KString("NurbsCurve");
}

void KFbxNurbsCurve::SetOrder(int pOrder)
{
    mOrder = pOrder;
    if (!mKnots.empty())
    {
        // Only an existing knot vector is rebuilt, from zeros, at the length the new order gives.
        AssignKnots(false);
    }
}

void KFbxNurbsCurve::InitControlPoints(int pCount, int pType)
{
    // The type is stored before the knots are sized, so their length follows the new type.
    mType = pType;
    // The qualified call avoids the one-argument override, which calls back into this method and
    // would recurse without end.
    KFbxGeometryBase::InitControlPoints(pCount);
    // The knots are made anew of zeros rather than resized.
    AssignKnots(false);
}

void KFbxNurbsCurve::InitControlPoints(int pCount)
{
    InitControlPoints(pCount, mType);
}

void KFbxNurbsCurve::SetControlPointAt(const KVector4& pPoint, const KVector4& pNormal, int pIndex)
{
    // The count is taken before the base call, which may grow the point array when pIndex is past
    // the end.
    const int lCount = GetControlPointsCount();
    KFbxGeometry::SetControlPointAt(pPoint, pNormal, pIndex);
    if (GetControlPointsCount() != lCount)
    {
        // Only a changed count touches the knots, and existing knots are kept: 4 points growing to
        // 6 with order 3, open, takes the vector from 7 to 9 knots, the first 7 unchanged.
        AssignKnots(true);
    }
}

void KFbxNurbsCurve::AssignKnots(bool pKeep)
{
    // Refused memory leaves no knots rather than a part of them.
    const size_t lCount = size_t(GetKnotCount());
    if (!KMemoryTry([this, pKeep, lCount] { pKeep ? mKnots.resize(lCount, 0.0) : mKnots.assign(lCount, 0.0); }))
    {
        // When memory is refused the vector is emptied, so GetKnotVector gives null rather than a
        // partial vector.
        KMemoryVector<double>().swap(mKnots);
    }
}

int KFbxNurbsCurve::GetKnotCount() const
{
    // The surfaces' rule, whose type codes run the other way round.
    const int lType = mType == ePERIODIC ? KFbxNurb::ePERIODIC : mType == eCLOSED ? KFbxNurb::eCLOSED : KFbxNurb::eOPEN;
    // With the unset order -1, an open curve of 3 points gives 2 knots.
    return KFbxNurb::GetKnotCount(GetControlPointsCount(), mOrder, lType);
}

double* KFbxNurbsCurve::GetKnotVector() const
{
    return mKnots.empty() ? nullptr : const_cast<double*>(mKnots.data());
}

bool KFbxNurbsCurve::IsRational() const
{
    const KVector4* lPoints = GetControlPoints();
    const int lCount = GetControlPointsCount();
    // With no point array the loop never runs and the answer is false, whatever the rational flag
    // says.
    for (int i = 0; lPoints && i < lCount; ++i)
    {
        // Index 3 is the weight. A weight of 0.9999995 is off by 5e-7 and counts as 1; 0.99999 is
        // off by 1e-5 and makes the curve rational.
        if (std::fabs(lPoints[i][3] - 1.0) >= kUnitWeightTolerance)
        {
            return true;
        }
    }
    return false;
}

void KFbxNurbsCurve::Reset()
{
    KMemoryVector<double>().swap(mKnots);
    mOrder = kUnsetOrder;
}

bool KFbxNurbsCurve::CopyFrom(const KFbxNurbsCurve& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    // Reset empties the knots and unsets the order before the other's fields are taken.
    Reset();
    mOrder = pOther.mOrder;
    mDimension = pOther.mDimension;
    mType = pOther.mType;
    // The geometry copy brings the control points, whose count the other's
    // knot vector already matches.
    if (!KMemoryTry([this, &pOther] { mKnots = pOther.mKnots; }))
    {
        // On refused memory the order, dimension and type are already the other's, and the control
        // points are not copied.
        return false;
    }
    return KFbxGeometry::CopyFrom(pOther);
}

KFbxObject* KFbxNurbsCurve::Clone(int pCloneType) const
{
    // Only clone kind 2 is served; the new object is returned whatever CopyFrom reports.
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxNurbsCurve* lCopy = KFbxNurbsCurve::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
