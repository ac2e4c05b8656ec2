// KFbxPatch: the patch surface attribute, a grid of control points joined by
// one spline kind per direction (Bezier, quadratic Bezier, cardinal,
// B-spline or linear), with display steps, closed and capped flags. The
// geometry converter tessellates it with the plain surface evaluator.
#ifndef FBXFILESDK_GEOMETRY_KFBXPATCH_H
#define FBXFILESDK_GEOMETRY_KFBXPATCH_H

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxPatch;

class KFbxPatch_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxPatch_internal(KFbxPatch* pOwner);
    ~KFbxPatch_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxPatch : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxPatch, KFbxGeometry)

public:
    enum EType
    {
        eBEZIER = 0,
        eBEZIER_QUADRIC = 1,
        eCARDINAL = 2,
        eBSPLINE = 3,
        eLINEAR = 4
    };

    // The file word of a type ("Bezier", "BezierQuadric", "Cardinal",
    // "BSpline"); any other word is linear.
    static EType TypeFromName(const char* pName);

    // Stores counts and types and makes U count x V count zero control
    // points; nothing else is reset. Negative counts are taken as 0.
    using KFbxGeometryBase::InitControlPoints;
    void InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType);
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    EType GetPatchUType() const { return mUType; }
    EType GetPatchVType() const { return mVType; }

    void SetStep(int pUStep, int pVStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    void SetClosed(bool pU, bool pV);
    bool GetUClosed() const { return mUClosed; }
    bool GetVClosed() const { return mVClosed; }
    void SetUCapped(bool pBottom, bool pTop);
    bool GetUCappedBottom() const { return mUCappedBottom; }
    bool GetUCappedTop() const { return mUCappedTop; }
    void SetVCapped(bool pBottom, bool pTop);
    bool GetVCappedBottom() const { return mVCappedBottom; }
    bool GetVCappedTop() const { return mVCappedTop; }
    void SetSurfaceDisplayMode(int pMode) { mSurfaceDisplayMode = pMode; }
    int GetSurfaceDisplayMode() const { return mSurfaceDisplayMode; }

    // Types linear, counts and steps 0, flags false, display mode 4; the
    // control points stay.
    void Reset();
    // Fields, then the geometry copy.
    bool CopyFrom(const KFbxPatch& pOther);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    EType mUType;
    EType mVType;
    int mUCount;
    int mVCount;
    int mUStep;
    int mVStep;
    bool mUClosed;
    bool mVClosed;
    bool mUCappedBottom;
    bool mUCappedTop;
    bool mVCappedBottom;
    bool mVCappedTop;
    int mSurfaceDisplayMode;
};

#endif
