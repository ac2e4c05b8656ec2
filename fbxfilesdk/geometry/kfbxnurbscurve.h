// KFbxNurbsCurve: a NURBS curve attribute, the piece trimming boundaries are
// made of. It keeps an order, a dimension, a type and a knot vector over a
// row of weighted control points (x, y, z, weight).
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSCURVE_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSCURVE_H

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxNurbsCurve;

class KFbxNurbsCurve_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxNurbsCurve_internal(KFbxNurbsCurve* pOwner);
    ~KFbxNurbsCurve_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxNurbsCurve : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxNurbsCurve, KFbxGeometry)

public:
    // Numbered unlike the surfaces' types.
    enum EType
    {
        eOPEN = 0,
        eCLOSED = 1,
        ePERIODIC = 2
    };

    // Set before the control points. Changing the order after them
    // re-creates the knot vector (zero knots) at its new length.
    void SetOrder(int pOrder);
    int GetOrder() const { return mOrder; }
    void SetDimension(int pDimension) { mDimension = pDimension; }
    int GetDimension() const { return mDimension; }
    // The flag as the file gives it; IsRational looks at the weights.
    void SetRationalFlag(bool pRational) { mRational = pRational; }
    bool GetRationalFlag() const { return mRational; }

    // pCount zero control points (none for a negative count), the type, and
    // zero knots of the rule's length.
    void InitControlPoints(int pCount, int pType);
    // Keeps the type, so that the knots follow the new count.
    void InitControlPoints(int pCount) override;
    // A point set past the end grows the knot vector with zero knots, so
    // that it keeps GetKnotCount items.
    void SetControlPointAt(const KVector4& pPoint, const KVector4& pNormal, int pIndex) override;
    int GetType() const { return mType; }
    // Control points + order, plus order - 1 periodic or 1 closed; never
    // negative.
    int GetKnotCount() const;
    // Null before the control points are initialised.
    double* GetKnotVector() const;
    // Some weight differs from 1 by 0.000001 or more.
    bool IsRational() const;

    // Frees the knot vector and unsets the order (-1).
    void Reset();
    // Order, dimension, type, points' count and knots, then the geometry
    // copy; the rational flag stays.
    bool CopyFrom(const KFbxNurbsCurve& pOther);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    // The knot vector sized to the knot count: resized keeping its values, or
    // made anew of zeros.
    void AssignKnots(bool pKeep);

    bool mRational;
    KMemoryVector<double> mKnots;
    int mType;
    int mOrder;
    int mDimension;
};

#endif
