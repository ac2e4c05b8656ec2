// KFBXSurfaceEvaluator: samples a tensor-product spline surface, given as a
// grid of control points, on a regular grid of parameters. It writes a point
// and an unnormalised normal per sample into caller buffers, repairs normals
// along edges whose control lines collapsed to a point, and can record how
// much each control point weighs in each sample. The geometry converter
// tessellates patches with it; the NURBS evaluator derives from it.
#ifndef FBXFILESDK_GEOMETRY_KFBXSURFACEEVALUATOR_H
#define FBXFILESDK_GEOMETRY_KFBXSURFACEEVALUATOR_H

#include <vector>

#include "fbxfilesdk/foundation/kvector.h"

class KWeightedMapping;

class KFBXSurfaceEvaluator
{
public:
    // Direction types: 1 closed (wraps to its first control points), any
    // other value open.
    enum
    {
        eOPEN = 0,
        eCLOSED = 1
    };
    // The array kinds of SetNurbsArray.
    enum ENurbsArray
    {
        eWEIGHTS = 0,
        eU_KNOTS = 1,
        eV_KNOTS = 2,
        eU_UNUSED = 3,
        eV_UNUSED = 4,
        eWEIGHTED_POINTS = 5
    };

    KFBXSurfaceEvaluator();
    virtual ~KFBXSurfaceEvaluator();
    KFBXSurfaceEvaluator(const KFBXSurfaceEvaluator&) = delete;
    KFBXSurfaceEvaluator& operator=(const KFBXSurfaceEvaluator&) = delete;

    // A new evaluator with the bases of the two patch kinds (KFbxPatch::EType).
    static KFBXSurfaceEvaluator* CreatePlain(int pUKind, int pVKind);
    // Basis matrix, order and stride of kinds 0 to 4, and step 4; any other
    // kind changes nothing.
    static void SetUBasisKind(KFBXSurfaceEvaluator* pEvaluator, int pKind);
    static void SetVBasisKind(KFBXSurfaceEvaluator* pEvaluator, int pKind);

    // Rows are the basis functions of a span's control points 0 to 3, each
    // as the coefficients of t^3, t^2, t and 1.
    void SetUBasisMatrix(const double pMatrix[16]);
    void SetVBasisMatrix(const double pMatrix[16]);
    void SetUOrder(unsigned pOrder);
    void SetVOrder(unsigned pOrder);
    void SetUStride(unsigned pStride);
    void SetVStride(unsigned pStride);

    // Samples the surface. False, with nothing written, when the set-up
    // cannot be evaluated: no basis for a direction, an order outside 1 to
    // 4, fewer control points than the order, fewer than two samples in a
    // direction, or a missing buffer or grid.
    virtual bool Evaluate(KWeightedMapping* pMapping);
    virtual void SetUType(int pType);
    virtual void SetVType(int pType);
    // Samples per control-point interval; 0 is taken as 1.
    virtual void SetUStep(unsigned pStep);
    virtual void SetVStep(unsigned pStep);
    virtual bool IsUStartCollapsed();
    virtual bool IsUEndCollapsed();
    virtual bool IsVStartCollapsed();
    virtual bool IsVEndCollapsed();
    // Room for U point count x V point count items, x, y and z written.
    virtual void SetPointBuffer(KVector4* pBuffer);
    virtual void SetNormalBuffer(KVector4* pBuffer);
    // Samples per direction; 0 for a set-up that cannot be evaluated.
    virtual unsigned GetUPointCount();
    virtual unsigned GetVPointCount();
    // Cardinal basis of that tension (1 gives Catmull-Rom), order 4, stride 1.
    virtual void SetUTension(double pTension);
    virtual void SetVTension(double pTension);
    // U count x V count points, row after row: item v x U count + u is
    // column u of row v. Kept, not copied.
    virtual void SetControlPoints(KVector4* pPoints, unsigned pUCount, unsigned pVCount);
    virtual void SetNurbsArray(int pKind, void* pArray);

protected:
    // Bounds on the sampling, far above any display step, that keep the
    // caller's buffers and the tangent buffers of a reasonable size.
    static const unsigned kMaxSamplesPerDirection = 1u << 16;
    static const unsigned kMaxSamples = 1u << 22;
    // The largest order the four-function tables hold.
    static const unsigned kMaxOrder = 4;

    // One parametric direction: its basis, its sampling and the table rows
    // and first control points of its samples.
    struct Direction
    {
        int mType = eOPEN;
        unsigned mOrder = 4;
        unsigned mStep = 4;
        unsigned mStride = 1;
        unsigned mCachedCount = 0;
        unsigned mControlCount = 0;
        double mTension = 0.0;
        bool mHasBasis = false;
        double mMatrix[16] = {};
        double mDerivativeMatrix[12] = {};
        // Table rows of four values per sample position, derivatives beside.
        std::vector<double> mBasis;
        std::vector<double> mDerivative;
        // Per sample: its table row and the (unwrapped) control point of
        // basis function 0.
        std::vector<unsigned> mRow;
        std::vector<unsigned> mFirst;
        double mDerivativeScale = 1.0;

        bool IsClosed() const { return mType == eCLOSED; }
        unsigned Step() const { return mStep ? mStep : 1; }
    };

    // Basis and derivative tables of a direction, and where each of its
    // samples reads them.
    virtual void PrepareUBasis();
    virtual void PrepareVBasis();
    virtual void EvaluatePoints();
    virtual void ComputeWeightedMapping(KWeightedMapping* pMapping);
    // Whether the directions' own data (bases, knots) allow evaluation.
    virtual bool HasBases() const;

    // The 16 control indices and weights of one sample (weights multiplied
    // by the control points' weights when given).
    void ComputeGridIndices(unsigned pSample, const double* pControlWeights, int pIndices[16],
                            double pWeights[16]) const;
    void AddPatchRelations(KWeightedMapping* pMapping, const double pWeights[16], const int pIndices[16],
                           unsigned pSample) const;
    // Points, tangents and normals of every sample; rational when weights
    // are given.
    void EvaluateSamples(const double* pControlWeights);
    void MapSamples(KWeightedMapping* pMapping, const double* pControlWeights);
    void AnalyseGrid();
    void FixCollapsedNormals();

    Direction mU;
    Direction mV;
    KVector4* mPoints;
    KVector4* mNormals;
    KVector4* mControlPoints;
    std::vector<KVector4> mUTangents;
    std::vector<KVector4> mVTangents;
    bool mSetupChanged;
    bool mGridChanged;
    bool mUStartCollapsed;
    bool mUEndCollapsed;
    bool mVStartCollapsed;
    bool mVEndCollapsed;

private:
    bool EvaluateTables(KWeightedMapping* pMapping);
    void PrepareMatrixBasis(Direction& pDirection);
    unsigned MatrixPointCount(Direction& pDirection) const;
    unsigned MatrixSpanCount(const Direction& pDirection) const;
    static void SetBasisMatrix(Direction& pDirection, const double pMatrix[16]);
    static void SetTension(Direction& pDirection, double pTension);
    bool IsCollapsedLine(unsigned pStart, unsigned pStep, unsigned pCount) const;
};

#endif
