// KFBXSurfaceEvaluator: spline bases of the five patch kinds and of any
// cardinal tension, point counts, per-direction basis tables, sampling of
// points, tangents and normals, collapsed-edge repair and weighted mapping.
#include "fbxfilesdk/geometry/kfbxsurfaceevaluator.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <new>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kweightedmapping.h"

namespace {
// Sums of coordinate differences along a control line below this mean the
// line has collapsed to one point.
const double kCollapseTolerance = 1e-8;
// Samples per control-point interval set by SetUBasisKind and SetVBasisKind; a Bezier span of
// stride 3 thus gets 12 samples.
const unsigned kPlainStep = 4;

// Basis of one patch kind as SetUBasisKind copies it into a direction: the 4x4 matrix, the order,
// and the stride, which is how many control points each span's first point moves on by.
struct KindBasis
{
    double mMatrix[16];
    unsigned mOrder;
    unsigned mStride;
};

// Indexed by kind 0 to 4. Rows past a kind's order are zero, so of the four control points read
// per span the extra ones weigh nothing. The Bezier strides of 3 and 2 make neighbouring spans
// share their end point.
const KindBasis kKindBases[5] = {
    // Cubic Bezier.
    {{-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0}, 4, 3},
    // Quadratic Bezier.
    {{0, 1, -2, 1, 0, -2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 3, 2},
    // Cardinal (Catmull-Rom).
    {{-0.5, 1, -0.5, 0, 1.5, -2.5, 0, 1, -1.5, 2, 0.5, 0, 0.5, -0.5, 0, 0}, 4, 1},
    // Uniform cubic B-spline.
    {{-1.0 / 6.0, 0.5, -0.5, 1.0 / 6.0, 0.5, -1, 0, 2.0 / 3.0, -0.5, 0.5, 0.5, 1.0 / 6.0, 1.0 / 6.0, 0, 0, 0}, 4, 1},
    // Linear.
    {{0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1},
};

// Cross product of the x, y and z parts, with w set to 0; EvaluateSamples takes the v tangent
// crossed with the u tangent as the normal.
KVector4 Cross(const KVector4& pA, const KVector4& pB)
{
    return KVector4(pA[1] * pB[2] - pA[2] * pB[1], pA[2] * pB[0] - pA[0] * pB[2], pA[0] * pB[1] - pA[1] * pB[0], 0.0);
}

// Writes only x, y and z, so the target's w keeps whatever the caller's buffer held.
void WriteXYZ(KVector4& pTarget, const double pValue[3])
{
    pTarget[0] = pValue[0];
    pTarget[1] = pValue[1];
    pTarget[2] = pValue[2];
}
} // namespace

// Both change flags start true, so the first Evaluate builds the basis tables and analyses the
// grid.
KFBXSurfaceEvaluator::KFBXSurfaceEvaluator()
    : mPoints(nullptr), mNormals(nullptr), mControlPoints(nullptr), mSetupChanged(true), mGridChanged(true),
      mUStartCollapsed(false), mUEndCollapsed(false), mVStartCollapsed(false), mVEndCollapsed(false)
{
}

KFBXSurfaceEvaluator::~KFBXSurfaceEvaluator() = default;

// Returns null when allocation fails. A kind outside 0 to 4 leaves that direction without a basis,
// so Evaluate returns false until a basis is set.
KFBXSurfaceEvaluator* KFBXSurfaceEvaluator::CreatePlain(int pUKind, int pVKind)
{
    KFBXSurfaceEvaluator* lEvaluator = new (std::nothrow) KFBXSurfaceEvaluator();
    if (lEvaluator)
    {
        SetUBasisKind(lEvaluator, pUKind);
        SetVBasisKind(lEvaluator, pVKind);
    }
    return lEvaluator;
}

// Uses the public setters, so each value also clears the cached count and marks the set-up
// changed.
void KFBXSurfaceEvaluator::SetUBasisKind(KFBXSurfaceEvaluator* pEvaluator, int pKind)
{
    if (!pEvaluator || pKind < 0 || pKind > 4)
    {
        return;
    }
    pEvaluator->SetUBasisMatrix(kKindBases[pKind].mMatrix);
    pEvaluator->SetUOrder(kKindBases[pKind].mOrder);
    pEvaluator->SetUStride(kKindBases[pKind].mStride);
    pEvaluator->SetUStep(kPlainStep);
}

void KFBXSurfaceEvaluator::SetVBasisKind(KFBXSurfaceEvaluator* pEvaluator, int pKind)
{
    if (!pEvaluator || pKind < 0 || pKind > 4)
    {
        return;
    }
    pEvaluator->SetVBasisMatrix(kKindBases[pKind].mMatrix);
    pEvaluator->SetVOrder(kKindBases[pKind].mOrder);
    pEvaluator->SetVStride(kKindBases[pKind].mStride);
    pEvaluator->SetVStep(kPlainStep);
}

// ---------------------------------------------------------------------------
// Set-up

void KFBXSurfaceEvaluator::SetBasisMatrix(Direction& pDirection, const double pMatrix[16])
{
    // Each derivative row holds d/dt of the matching basis row, as coefficients of t^2, t and 1;
    // the cubic Bezier row {-1, 3, -3, 1} gives {-3, 6, -3}.
    memcpy(pDirection.mMatrix, pMatrix, sizeof(pDirection.mMatrix));
    for (int r = 0; r < 4; ++r)
    {
        pDirection.mDerivativeMatrix[r * 3] = 3.0 * pMatrix[r * 4];
        pDirection.mDerivativeMatrix[r * 3 + 1] = 2.0 * pMatrix[r * 4 + 1];
        pDirection.mDerivativeMatrix[r * 3 + 2] = pMatrix[r * 4 + 2];
    }
    pDirection.mHasBasis = true;
}

void KFBXSurfaceEvaluator::SetUBasisMatrix(const double pMatrix[16])
{
    SetBasisMatrix(mU, pMatrix);
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetVBasisMatrix(const double pMatrix[16])
{
    SetBasisMatrix(mV, pMatrix);
    mSetupChanged = true;
}

// Orders and types move the spans and the wrapping of the samples, so the
// tables follow them even where the point counts stay the same.
void KFBXSurfaceEvaluator::SetUOrder(unsigned pOrder)
{
    // Clearing the cached count makes MatrixPointCount recompute with the new value on its next
    // call.
    mU.mOrder = pOrder;
    mU.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetVOrder(unsigned pOrder)
{
    mV.mOrder = pOrder;
    mV.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetUStride(unsigned pStride)
{
    mU.mStride = pStride;
    mU.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetVStride(unsigned pStride)
{
    mV.mStride = pStride;
    mV.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetUType(int pType)
{
    mU.mType = pType;
    mU.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetVType(int pType)
{
    mV.mType = pType;
    mV.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetUStep(unsigned pStep)
{
    mU.mStep = pStep;
    mU.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetVStep(unsigned pStep)
{
    mV.mStep = pStep;
    mV.mCachedCount = 0;
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetTension(Direction& pDirection, double pTension)
{
    pDirection.mTension = pTension;
    // With tension 1, h is 0.5 and the rows come out as the Catmull-Rom matrix of kKindBases[2],
    // starting {-0.5, 1, -0.5, 0}.
    const double h = pTension / 2.0;
    const double lMatrix[16] = {-h,      2.0 * h,       -h, 0.0, 2.0 - h, h - 3.0, 0.0, 1.0,
                                h - 2.0, 3.0 - 2.0 * h, h,  0.0, h,       -h,      0.0, 0.0};
    SetBasisMatrix(pDirection, lMatrix);
    // Order and stride are fixed here, while mSetupChanged is left to the public callers.
    pDirection.mOrder = 4;
    pDirection.mStride = 1;
    pDirection.mCachedCount = 0;
}

void KFBXSurfaceEvaluator::SetUTension(double pTension)
{
    SetTension(mU, pTension);
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetVTension(double pTension)
{
    SetTension(mV, pTension);
    mSetupChanged = true;
}

void KFBXSurfaceEvaluator::SetPointBuffer(KVector4* pBuffer)
{
    mPoints = pBuffer;
}

void KFBXSurfaceEvaluator::SetNormalBuffer(KVector4* pBuffer)
{
    mNormals = pBuffer;
}

// Both cached counts are cleared because span counts follow the grid size, and the grid is marked
// for a new collapse analysis. EvaluateTables compares the table sizes with the new counts.
void KFBXSurfaceEvaluator::SetControlPoints(KVector4* pPoints, unsigned pUCount, unsigned pVCount)
{
    mControlPoints = pPoints;
    mU.mControlCount = pUCount;
    mV.mControlCount = pVCount;
    mU.mCachedCount = 0;
    mV.mCachedCount = 0;
    mGridChanged = true;
}

void KFBXSurfaceEvaluator::SetNurbsArray(int, void*) {}

// ---------------------------------------------------------------------------
// Counts and tables

unsigned KFBXSurfaceEvaluator::MatrixSpanCount(const Direction& pDirection) const
{
    // Open spans start every stride points while the order still fits: 7 cubic Bezier points give
    // (7 - 4) / 3 + 1 = 2 spans, and 6 Catmull-Rom points give 3. MatrixPointCount checks that the
    // count is at least the order before calling.
    const unsigned lCount = pDirection.mControlCount;
    const unsigned lStride = std::max(1u, pDirection.mStride);
    if (!pDirection.IsClosed())
    {
        return (lCount - pDirection.mOrder) / lStride + 1;
    }
    // A closed direction has one span per stride of control points, the
    // last ones wrapping to the first points.
    return std::max(1u, lCount / lStride);
}

// The result is cached in the direction. A 0 is never treated as a cached hit, so an unusable
// set-up is examined again on each call.
unsigned KFBXSurfaceEvaluator::MatrixPointCount(Direction& pDirection) const
{
    if (pDirection.mCachedCount)
    {
        return pDirection.mCachedCount;
    }
    if (!pDirection.mHasBasis || pDirection.mOrder < 1 || pDirection.mOrder > kMaxOrder ||
        pDirection.mControlCount < pDirection.mOrder)
    {
        return 0;
    }
    // A span covers stride control-point intervals of Step() samples each. The 64-bit products
    // keep large counts from wrapping before the limit check.
    const uint64_t lSpanSamples = uint64_t(pDirection.Step()) * std::max(1u, pDirection.mStride);
    uint64_t lCount = uint64_t(MatrixSpanCount(pDirection)) * lSpanSamples;
    if (!pDirection.IsClosed())
    {
        // An open direction adds the sample at t = 1 of its last span, so 2 Bezier spans of 12
        // samples give 25. A closed one takes no extra sample, because its last span wraps to the
        // first points.
        ++lCount;
    }
    pDirection.mCachedCount = lCount > kMaxSamplesPerDirection ? 0 : unsigned(lCount);
    return pDirection.mCachedCount;
}

unsigned KFBXSurfaceEvaluator::GetUPointCount()
{
    return MatrixPointCount(mU);
}

unsigned KFBXSurfaceEvaluator::GetVPointCount()
{
    return MatrixPointCount(mV);
}

bool KFBXSurfaceEvaluator::HasBases() const
{
    return mU.mHasBasis && mV.mHasBasis;
}

void KFBXSurfaceEvaluator::PrepareMatrixBasis(Direction& pDirection)
{
    const unsigned lStride = std::max(1u, pDirection.mStride);
    const unsigned lSamples = pDirection.Step() * lStride;
    // There is one row of four basis values for each of the lSamples + 1 parameter steps of a
    // span, t running from 0 to 1 inclusive; the derivative table has the same shape.
    pDirection.mBasis.assign(4 * size_t(lSamples) + 4, 0.0);
    pDirection.mDerivative.assign(4 * size_t(lSamples) + 4, 0.0);
    const double* M = pDirection.mMatrix;
    const double* D = pDirection.mDerivativeMatrix;
    // The parameter is a running sum, as the sampling of every span has it.
    double t = 0.0;
    for (unsigned k = 0; k <= lSamples; ++k)
    {
        for (int j = 0; j < 4; ++j)
        {
            pDirection.mBasis[k * 4 + j] = ((M[j * 4] * t + M[j * 4 + 1]) * t + M[j * 4 + 2]) * t + M[j * 4 + 3];
            pDirection.mDerivative[k * 4 + j] = (D[j * 3] * t + D[j * 3 + 1]) * t + D[j * 3 + 2];
        }
        t += 1.0 / lSamples;
    }
    // EvaluateSamples multiplies this into every tangent, so 12 samples per span scale tangents by
    // 1/24, and the unnormalised normals grow with the square of that.
    pDirection.mDerivativeScale = 0.5 / lSamples;

    const unsigned lCount = MatrixPointCount(pDirection);
    const unsigned lSpans = MatrixSpanCount(pDirection);
    pDirection.mRow.resize(lCount);
    pDirection.mFirst.resize(lCount);
    // Sample m reads row m % lSamples of span m / lSamples. With 12 samples per span and 2 spans,
    // m = 13 reads row 1 from control point 3, and m = 24, past the last span, reads row 12 of
    // span 1.
    for (unsigned m = 0; m < lCount; ++m)
    {
        unsigned lSpan = m / lSamples;
        unsigned lRow = m % lSamples;
        if (lSpan >= lSpans)
        {
            // The closing sample of an open direction: the end of its last span.
            lSpan = lSpans - 1;
            lRow = lSamples;
        }
        pDirection.mRow[m] = lRow;
        // Left unwrapped; the evaluation takes it modulo the control count, which lets a closed
        // direction's last spans reach its first points.
        pDirection.mFirst[m] = lSpan * lStride;
    }
}

void KFBXSurfaceEvaluator::PrepareUBasis()
{
    PrepareMatrixBasis(mU);
}

void KFBXSurfaceEvaluator::PrepareVBasis()
{
    PrepareMatrixBasis(mV);
}

// ---------------------------------------------------------------------------
// Evaluation

bool KFBXSurfaceEvaluator::Evaluate(KWeightedMapping* pMapping)
{
    // The tables grow with the sample counts: memory refused on the way is a
    // failed evaluation.
    bool lEvaluated = false;
    // True only when KMemoryTry reports that the wrapped call completed and EvaluateTables itself
    // succeeded.
    return KMemoryTry([&] { lEvaluated = EvaluateTables(pMapping); }) && lEvaluated;
}

bool KFBXSurfaceEvaluator::EvaluateTables(KWeightedMapping* pMapping)
{
    if (!HasBases() || !mControlPoints || !mPoints || !mNormals)
    {
        return false;
    }
    const unsigned lUCount = GetUPointCount();
    const unsigned lVCount = GetVPointCount();
    // Each direction needs at least two samples. The product is bounded by kMaxSamples because the
    // caller's buffers and the tangent buffers hold one item per sample.
    if (lUCount < 2 || lVCount < 2 || uint64_t(lUCount) * lVCount > kMaxSamples)
    {
        return false;
    }
    // The tables also follow the point counts, which new grids or types
    // may change without a new set-up.
    if (mSetupChanged || mU.mRow.size() != lUCount || mV.mRow.size() != lVCount)
    {
        PrepareUBasis();
        PrepareVBasis();
        mSetupChanged = false;
    }
    if (mU.mRow.size() != lUCount || mV.mRow.size() != lVCount)
    {
        return false;
    }
    // The tangents are zeroed at the current size on each call, and FixCollapsedNormals reads them
    // after the sampling.
    mUTangents.assign(size_t(lUCount) * lVCount, KVector4());
    mVTangents.assign(size_t(lUCount) * lVCount, KVector4());
    // The collapse flags must be current before EvaluatePoints, because its normal repair reads
    // them.
    if (mGridChanged)
    {
        AnalyseGrid();
    }
    EvaluatePoints();
    if (pMapping)
    {
        ComputeWeightedMapping(pMapping);
    }
    return true;
}

void KFBXSurfaceEvaluator::EvaluatePoints()
{
    // With no control weights this is the plain polynomial surface, each control point weighing 1.
    EvaluateSamples(nullptr);
}

void KFBXSurfaceEvaluator::ComputeWeightedMapping(KWeightedMapping* pMapping)
{
    MapSamples(pMapping, nullptr);
}

void KFBXSurfaceEvaluator::EvaluateSamples(const double* pControlWeights)
{
    const unsigned lUCount = unsigned(mU.mRow.size());
    const unsigned lVCount = unsigned(mV.mRow.size());
    const unsigned lUControls = mU.mControlCount;
    const unsigned lVControls = mV.mControlCount;
    for (unsigned mv = 0; mv < lVCount; ++mv)
    {
        const double* lBv = &mV.mBasis[size_t(mV.mRow[mv]) * 4];
        const double* lDv = &mV.mDerivative[size_t(mV.mRow[mv]) * 4];
        for (unsigned mu = 0; mu < lUCount; ++mu)
        {
            const double* lBu = &mU.mBasis[size_t(mU.mRow[mu]) * 4];
            const double* lDu = &mU.mDerivative[size_t(mU.mRow[mu]) * 4];
            double lA[3] = {0.0, 0.0, 0.0};
            double lAu[3] = {0.0, 0.0, 0.0};
            double lAv[3] = {0.0, 0.0, 0.0};
            double lW = 0.0;
            double lWu = 0.0;
            double lWv = 0.0;
            // Every sample sums 4 x 4 control points. In an open direction of order below 4,
            // indices past the grid wrap, so a linear direction of 2 points reads 0, 1, 0, 1, but
            // the zero basis rows give those extra terms no weight.
            for (unsigned a = 0; a < 4; ++a)
            {
                const size_t lRow = (mV.mFirst[mv] + a) % lVControls;
                for (unsigned b = 0; b < 4; ++b)
                {
                    const size_t lIndex = lRow * lUControls + (mU.mFirst[mu] + b) % lUControls;
                    const double lWeight = pControlWeights ? pControlWeights[lIndex] : 1.0;
                    const double g = lBv[a] * lBu[b] * lWeight;
                    const double gu = lBv[a] * lDu[b] * mU.mDerivativeScale * lWeight;
                    const double gv = lDv[a] * lBu[b] * mV.mDerivativeScale * lWeight;
                    const KVector4& P = mControlPoints[lIndex];
                    for (int c = 0; c < 3; ++c)
                    {
                        lA[c] += g * P[c];
                        lAu[c] += gu * P[c];
                        lAv[c] += gv * P[c];
                    }
                    lW += g;
                    lWu += gu;
                    lWv += gv;
                }
            }
            const size_t lSample = size_t(mv) * lUCount + mu;
            KVector4& lTu = mUTangents[lSample];
            KVector4& lTv = mVTangents[lSample];
            for (int c = 0; c < 3; ++c)
            {
                // By the quotient rule, the derivative of A / W is (A' - (A / W) W') / W, built
                // from the weighted sums of basis and derivative values collected above.
                if (pControlWeights)
                {
                    // The rational surface and its exact partial derivatives.
                    lA[c] /= lW;
                    lTu[c] = (lAu[c] - lA[c] * lWu) / lW;
                    lTv[c] = (lAv[c] - lA[c] * lWv) / lW;
                }
                else
                {
                    // Without weights the point is the plain sum lA, not divided, and the tangents
                    // are the scaled derivative sums.
                    lTu[c] = lAu[c];
                    lTv[c] = lAv[c];
                }
            }
            WriteXYZ(mPoints[lSample], lA);
            const KVector4 lNormal = Cross(lTv, lTu);
            const double lN[3] = {lNormal[0], lNormal[1], lNormal[2]};
            WriteXYZ(mNormals[lSample], lN);
        }
    }
    // This runs after the whole grid is sampled, since the repaired normals come from tangents of
    // neighbouring samples.
    FixCollapsedNormals();
}

void KFBXSurfaceEvaluator::ComputeGridIndices(unsigned pSample, const double* pControlWeights, int pIndices[16],
                                              double pWeights[16]) const
{
    const unsigned lUCount = unsigned(mU.mRow.size());
    // Samples are numbered row after row, so with 25 U samples, sample 53 has mu = 3 and mv = 2.
    const unsigned mu = pSample % lUCount;
    const unsigned mv = pSample / lUCount;
    const double* lBu = &mU.mBasis[size_t(mU.mRow[mu]) * 4];
    const double* lBv = &mV.mBasis[size_t(mV.mRow[mv]) * 4];
    for (unsigned a = 0; a < 4; ++a)
    {
        const unsigned lRow = (mV.mFirst[mv] + a) % mV.mControlCount;
        for (unsigned b = 0; b < 4; ++b)
        {
            const int lIndex = int(lRow * mU.mControlCount + (mU.mFirst[mu] + b) % mU.mControlCount);
            pIndices[a * 4 + b] = lIndex;
            // Only basis values are used, no derivatives, so this is how much control point lIndex
            // adds to the sample's point.
            pWeights[a * 4 + b] = lBv[a] * lBu[b] * (pControlWeights ? pControlWeights[lIndex] : 1.0);
        }
    }
}

void KFBXSurfaceEvaluator::AddPatchRelations(KWeightedMapping* pMapping, const double pWeights[16],
                                             const int pIndices[16], unsigned pSample) const
{
    for (int i = 0; i < 16; ++i)
    {
        // Zero weights, such as those of unused basis rows, add no relation. A wrapped index can
        // appear more than once among the 16.
        if (pWeights[i] != 0.0)
        {
            pMapping->AddRelation(pIndices[i], int(pSample), pWeights[i]);
        }
    }
}

void KFBXSurfaceEvaluator::MapSamples(KWeightedMapping* pMapping, const double* pControlWeights)
{
    const unsigned lSamples = unsigned(mU.mRow.size() * mV.mRow.size());
    int lIndices[16];
    double lWeights[16];
    for (unsigned s = 0; s < lSamples; ++s)
    {
        ComputeGridIndices(s, pControlWeights, lIndices, lWeights);
        AddPatchRelations(pMapping, lWeights, lIndices, s);
    }
}

// ---------------------------------------------------------------------------
// Collapsed edges

bool KFBXSurfaceEvaluator::IsCollapsedLine(unsigned pStart, unsigned pStep, unsigned pCount) const
{
    double lSums[3] = {0.0, 0.0, 0.0};
    // Sums, per coordinate, the absolute steps between consecutive points of the line. A line of 0
    // or 1 points has zero sums and counts as collapsed.
    for (unsigned i = 0; i + 1 < pCount; ++i)
    {
        const KVector4& P = mControlPoints[pStart + size_t(i) * pStep];
        const KVector4& Q = mControlPoints[pStart + size_t(i + 1) * pStep];
        for (int c = 0; c < 3; ++c)
        {
            lSums[c] += std::fabs(P[c] - Q[c]);
        }
    }
    // Every coordinate's sum must be below kCollapseTolerance; a column whose points all sit at
    // one position gives sums of 0.
    return lSums[0] < kCollapseTolerance && lSums[1] < kCollapseTolerance && lSums[2] < kCollapseTolerance;
}

void KFBXSurfaceEvaluator::AnalyseGrid()
{
    const unsigned lU = mU.mControlCount;
    const unsigned lV = mV.mControlCount;
    // Reset first, so a grid without points or with an empty direction reports no collapsed edge.
    mUStartCollapsed = mUEndCollapsed = mVStartCollapsed = mVEndCollapsed = false;
    if (mControlPoints && lU && lV)
    {
        // Columns run from row to row, rows along a row of the grid.
        auto lColumn = [&](unsigned u) { return IsCollapsedLine(std::min(u, lU - 1), lU, lV); };
        auto lRow = [&](unsigned v) { return IsCollapsedLine(std::min(v, lV - 1) * lU, 1, lU); };
        // An edge counts as collapsed when its first or second control line is; with lU = 5, the
        // end check reads columns 3 and 4.
        mUStartCollapsed = lColumn(0) || lColumn(1);
        mUEndCollapsed = lColumn(lU >= 2 ? lU - 2 : 0) || lColumn(lU - 1);
        mVStartCollapsed = lRow(0) || lRow(1);
        mVEndCollapsed = lRow(lV >= 2 ? lV - 2 : 0) || lRow(lV - 1);
    }
    // Cleared so that the collapse queries and EvaluateTables reuse the flags until
    // SetControlPoints marks the grid again.
    mGridChanged = false;
}

bool KFBXSurfaceEvaluator::IsUStartCollapsed()
{
    // The grid is analysed lazily, so the answer follows the latest control points even before any
    // Evaluate.
    if (mGridChanged)
    {
        AnalyseGrid();
    }
    return mUStartCollapsed;
}

bool KFBXSurfaceEvaluator::IsUEndCollapsed()
{
    if (mGridChanged)
    {
        AnalyseGrid();
    }
    return mUEndCollapsed;
}

bool KFBXSurfaceEvaluator::IsVStartCollapsed()
{
    if (mGridChanged)
    {
        AnalyseGrid();
    }
    return mVStartCollapsed;
}

bool KFBXSurfaceEvaluator::IsVEndCollapsed()
{
    if (mGridChanged)
    {
        AnalyseGrid();
    }
    return mVEndCollapsed;
}

void KFBXSurfaceEvaluator::FixCollapsedNormals()
{
    // Where a control line collapsed the tangent along it vanishes, so the
    // edge takes the normal of tangents one sample inside the surface.
    const size_t NU = mU.mRow.size();
    const size_t NV = mV.mRow.size();
    auto lSet = [&](size_t pIndex, const KVector4& pNormal) {
        const double lN[3] = {pNormal[0], pNormal[1], pNormal[2]};
        WriteXYZ(mNormals[pIndex], lN);
    };
    if (mUStartCollapsed)
    {
        // For the U start edge, the v tangent of sample 1 in row 0, one step inside along u, is
        // crossed with the u tangent of sample 0, and the result is used for all of column 0. NU
        // and NV are at least 2 by the checks in EvaluateTables.
        const KVector4 n = Cross(mVTangents[1], mUTangents[0]);
        for (size_t v = 0; v < NV; ++v)
        {
            lSet(v * NU, n);
        }
    }
    if (mUEndCollapsed)
    {
        // For the U end edge, the v tangent one sample before the end of row 0 is crossed with the
        // last sample's u tangent, and the result is used for the whole last column.
        const KVector4 n = Cross(mVTangents[NU - 2], mUTangents[NU - 1]);
        for (size_t v = 0; v < NV; ++v)
        {
            lSet(v * NU + NU - 1, n);
        }
    }
    // The V edges are written after the U edges, so a corner lying on both keeps the V edge's
    // normal.
    if (mVStartCollapsed)
    {
        // For the V start edge, the v tangent of sample 0 is crossed with the u tangent of row 1's
        // first sample, and the result is used for all of row 0.
        const KVector4 n = Cross(mVTangents[0], mUTangents[NU]);
        for (size_t u = 0; u < NU; ++u)
        {
            lSet(u, n);
        }
    }
    if (mVEndCollapsed)
    {
        // For the V end edge, the v tangent of the last row's first sample is crossed with the u
        // tangent of the row before it, and the result is used for all of the last row.
        const KVector4 n = Cross(mVTangents[(NV - 1) * NU], mUTangents[(NV - 2) * NU]);
        for (size_t u = 0; u < NU; ++u)
        {
            lSet((NV - 1) * NU + u, n);
        }
    }
}
