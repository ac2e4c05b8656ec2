// KFBXNURBSurfaceEvaluator: knot spans, Cox-de Boor basis tables and rational
// sampling of NURBS surfaces on top of the plain evaluator's walk.
#include "fbxfilesdk/geometry/kfbxnurbsurfaceevaluator.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {
// Knot intervals no longer than this are empty: they are not sampled and
// divide nothing.
const double kKnotTolerance = 1e-8;
} // namespace

KFBXNURBSurfaceEvaluator::KFBXNURBSurfaceEvaluator()
    : mWeights(nullptr), mWeightedPoints(nullptr), mUKnots(nullptr), mVKnots(nullptr), mUKnotCount(0), mVKnotCount(0)
{
}

KFBXNURBSurfaceEvaluator::~KFBXNURBSurfaceEvaluator() = default;

KFBXNURBSurfaceEvaluator* KFBXNURBSurfaceEvaluator::Create(unsigned pUOrder, unsigned pVOrder)
{
    // Nothrow allocation: refused memory gives null, and the orders are then not set.
    KFBXNURBSurfaceEvaluator* lEvaluator = new (std::nothrow) KFBXNURBSurfaceEvaluator();
    if (lEvaluator)
    {
        lEvaluator->SetUOrder(pUOrder);
        lEvaluator->SetVOrder(pVOrder);
    }
    return lEvaluator;
}

double KFBXNURBSurfaceEvaluator::BasisFunction(double t, int i, int k, const double* K, int pKnotCount)
{
    // An index below 0, an order below 1, or a function whose support would read K at pKnotCount
    // or beyond gives 0, so callers may ask for functions past the last control point.
    if (i < 0 || k < 1 || i + k >= pKnotCount)
    {
        return 0.0;
    }
    if (k == 1)
    {
        // The interval is half-open: with knots 0, 1, 2 at t = 1, function 0 gives 0 and function
        // 1 gives 1.
        return K[i] <= t && t < K[i + 1] ? 1.0 : 0.0;
    }
    double lValue = 0.0;
    const double lLeft = K[i + k - 1] - K[i];
    // A term over an interval of 1e-8 or less is dropped, which is the usual rule that 0/0 counts
    // as 0 at repeated knots.
    if (lLeft > kKnotTolerance)
    {
        lValue += (t - K[i]) / lLeft * BasisFunction(t, i, k - 1, K, pKnotCount);
    }
    const double lRight = K[i + k] - K[i + 1];
    if (lRight > kKnotTolerance)
    {
        lValue += (K[i + k] - t) / lRight * BasisFunction(t, i + 1, k - 1, K, pKnotCount);
    }
    return lValue;
}

double KFBXNURBSurfaceEvaluator::BasisDerivative(double t, int i, int k, const double* K, int pKnotCount)
{
    // Order 1 functions are constant on each span, so their derivative is 0.
    if (i < 0 || k <= 1 || i + k >= pKnotCount)
    {
        return 0.0;
    }
    double lValue = 0.0;
    const double lLeft = K[i + k - 1] - K[i];
    if (lLeft > kKnotTolerance)
    {
        // Product rule on the left term: the derivative of (t - K[i]) / L times N is N / L plus (t
        // - K[i]) / L times N'.
        lValue +=
            (BasisFunction(t, i, k - 1, K, pKnotCount) + (t - K[i]) * BasisDerivative(t, i, k - 1, K, pKnotCount)) /
            lLeft;
    }
    const double lRight = K[i + k] - K[i + 1];
    if (lRight > kKnotTolerance)
    {
        // The right term's factor (K[i + k] - t) / R has slope -1 / R, which gives the subtracted
        // basis value.
        lValue += ((K[i + k] - t) * BasisDerivative(t, i + 1, k - 1, K, pKnotCount) -
                   BasisFunction(t, i + 1, k - 1, K, pKnotCount)) /
                  lRight;
    }
    return lValue;
}

void KFBXNURBSurfaceEvaluator::SetUKnotCount(unsigned pCount)
{
    mUKnotCount = pCount;
    // Zeroing the cached count makes NurbsPointCount recount with the new length.
    mU.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXNURBSurfaceEvaluator::SetVKnotCount(unsigned pCount)
{
    mVKnotCount = pCount;
    mV.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXNURBSurfaceEvaluator::SetNurbsArray(int pKind, void* pArray)
{
    switch (pKind)
    {
    // Setting weights or weighted points does not flag the setup as changed; only new knot arrays
    // do.
    case eWEIGHTS: mWeights = static_cast<double*>(pArray); break;
    case eU_KNOTS:
        mUKnots = static_cast<double*>(pArray);
        mSetupChanged = true;
        break;
    case eV_KNOTS:
        mVKnots = static_cast<double*>(pArray);
        mSetupChanged = true;
        break;
    case eWEIGHTED_POINTS: mWeightedPoints = static_cast<double*>(pArray); break;
    default: break;
    }
    // Every kind, unknown ones included, drops both cached counts.
    mU.mCachedCount = 0;
    mV.mCachedCount = 0;
}

bool KFBXNURBSurfaceEvaluator::HasBases() const
{
    // Weights are not needed; EvaluatePoints takes 1 for each missing weight.
    return mUKnots && mVKnots;
}

unsigned KFBXNURBSurfaceEvaluator::KnotCount(const Direction& pDirection, unsigned pGiven) const
{
    // Zero means the length is derived: 5 points of order 4 give 9 knots, or 10 when closed.
    if (pGiven)
    {
        return pGiven;
    }
    return pDirection.mControlCount + pDirection.mOrder + (pDirection.IsClosed() ? 1 : 0);
}

std::vector<unsigned> KFBXNURBSurfaceEvaluator::Spans(const Direction& pDirection, const double* K,
                                                      unsigned pKnotCount) const
{
    std::vector<unsigned> lSpans;
    const uint64_t O = pDirection.mOrder;
    // The closed length here is count + 2 order - 1, which is not what KnotCount gives for a
    // closed direction.
    const uint64_t lLength =
        pDirection.IsClosed() ? pDirection.mControlCount + 2 * O - 1 : pDirection.mControlCount + O;
    // Candidates j = O - 1 .. L - O - 1, each reading K(j + 1).
    for (uint64_t j = O - 1; j + O < lLength && j + 1 < pKnotCount; ++j)
    {
        // Spans of 1e-8 or less, as between repeated knots, give no samples.
        if (K[j + 1] - K[j] > kKnotTolerance)
        {
            lSpans.push_back(unsigned(j));
        }
    }
    return lSpans;
}

unsigned KFBXNURBSurfaceEvaluator::NurbsPointCount(Direction& pDirection, const double* pKnots, unsigned pKnotCount)
{
    // A zero count is never taken as cached, so a setup that cannot be sampled is checked again on
    // each call.
    if (pDirection.mCachedCount)
    {
        return pDirection.mCachedCount;
    }
    // Null knots, an order outside 1 .. kMaxOrder, or fewer control points than the order give no
    // samples.
    if (!pKnots || pDirection.mOrder < 1 || pDirection.mOrder > kMaxOrder ||
        pDirection.mControlCount < pDirection.mOrder)
    {
        return 0;
    }
    // Step samples per span, plus the end sample when the direction is not closed: 2 spans of step
    // 4, open, give 9.
    uint64_t lCount = uint64_t(Spans(pDirection, pKnots, pKnotCount).size()) * pDirection.Step();
    if (!pDirection.IsClosed())
    {
        ++lCount;
    }
    // A count above the cap gives 0 rather than a clipped count.
    pDirection.mCachedCount = lCount > kMaxSamplesPerDirection ? 0 : unsigned(lCount);
    return pDirection.mCachedCount;
}

unsigned KFBXNURBSurfaceEvaluator::GetUPointCount()
{
    return NurbsPointCount(mU, mUKnots, KnotCount(mU, mUKnotCount));
}

unsigned KFBXNURBSurfaceEvaluator::GetVPointCount()
{
    return NurbsPointCount(mV, mVKnots, KnotCount(mV, mVKnotCount));
}

void KFBXNURBSurfaceEvaluator::PrepareKnotBasis(Direction& pDirection, const double* K, unsigned pKnotCount)
{
    const unsigned lCount = NurbsPointCount(pDirection, K, pKnotCount);
    const std::vector<unsigned> lSpans = lCount ? Spans(pDirection, K, pKnotCount) : std::vector<unsigned>();
    const unsigned N = pDirection.Step();
    const int O = int(pDirection.mOrder);
    // Clamped to fit the int length that BasisFunction and BasisDerivative take.
    const int lKnotCount = int(std::min<unsigned>(pKnotCount, INT32_MAX));
    // Four slots per sample hold the functions lFirst to lFirst + 3 and their derivatives.
    pDirection.mBasis.assign(4 * size_t(lCount), 0.0);
    pDirection.mDerivative.assign(4 * size_t(lCount), 0.0);
    pDirection.mRow.resize(lCount);
    pDirection.mFirst.resize(lCount);
    pDirection.mDerivativeScale = 1.0;
    unsigned m = 0;
    for (size_t s = 0; s < lSpans.size(); ++s)
    {
        const unsigned j = lSpans[s];
        const double t0 = K[j];
        // The divisor keeps the last sample of a span just below its end,
        // where the span's basis functions are still defined.
        const double dt = (K[j + 1] - t0) / (N + kKnotTolerance);
        const bool lLast = s + 1 == lSpans.size() && !pDirection.IsClosed();
        const unsigned lSamples = lLast ? N + 1 : N;
        // The first function whose support covers span j is j - (O - 1).
        const int lFirst = int(j) - (O - 1);
        double t = t0;
        // m < lCount keeps the writes inside the tables sized above.
        for (unsigned k = 0; k < lSamples && m < lCount; ++k, ++m)
        {
            for (int f = 0; f < 4; ++f)
            {
                pDirection.mBasis[size_t(m) * 4 + f] = BasisFunction(t, lFirst + f, O, K, lKnotCount);
                pDirection.mDerivative[size_t(m) * 4 + f] = BasisDerivative(t, lFirst + f, O, K, lKnotCount);
            }
            pDirection.mRow[m] = m;
            pDirection.mFirst[m] = unsigned(lFirst);
            t += dt;
        }
    }
}

void KFBXNURBSurfaceEvaluator::PrepareUBasis()
{
    PrepareKnotBasis(mU, mUKnots, KnotCount(mU, mUKnotCount));
}

void KFBXNURBSurfaceEvaluator::PrepareVBasis()
{
    PrepareKnotBasis(mV, mVKnots, KnotCount(mV, mVKnotCount));
}

void KFBXNURBSurfaceEvaluator::EvaluatePoints()
{
    const size_t lControls = size_t(mU.mControlCount) * mV.mControlCount;
    if (mWeightedPoints)
    {
        for (size_t i = 0; i < lControls; ++i)
        {
            // A missing weight array counts as weight 1, so the buffer then holds the plain
            // points.
            const double w = mWeights ? mWeights[i] : 1.0;
            for (int c = 0; c < 3; ++c)
            {
                // The weighted points are packed three doubles per control point: x, y and z each
                // times the weight.
                mWeightedPoints[i * 3 + c] = w * mControlPoints[i][c];
            }
        }
    }
    // The weights are passed to the plain evaluator's sample walk along with the weighted points
    // computed above.
    EvaluateSamples(mWeights);
}

void KFBXNURBSurfaceEvaluator::ComputeWeightedMapping(KWeightedMapping* pMapping)
{
    // The mapping uses the same weights as the sampling.
    MapSamples(pMapping, mWeights);
}
