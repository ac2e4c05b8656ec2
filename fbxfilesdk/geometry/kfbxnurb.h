// KFbxNurb: the NURBS surface attribute that the geometry converter
// tessellates into a mesh. Besides the grid of KFbxNurbsBase (orders, counts,
// types, knot vectors and display steps over weighted control points) it keeps
// a multiplicity vector per direction.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURB_H
#define FBXFILESDK_GEOMETRY_KFBXNURB_H

#include "fbxfilesdk/geometry/kfbxnurbsbase.h"

class KFbxNurb;

class KFbxNurb_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxNurb_internal(KFbxNurb* pOwner);
    ~KFbxNurb_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxNurb : public KFbxNurbsBase
{
    KFBXOBJECT_DECLARE(KFbxNurb, KFbxGeometry)

public:
    // U count x V count zero control points; zero knots of the rule's
    // lengths and multiplicities of 1. Negative counts are taken as 0.
    using KFbxGeometryBase::InitControlPoints;
    void InitControlPoints(int pUCount, int pUType, int pVCount, int pVType);
    // Null before the control points are initialised.
    int* GetUMultiplicityVector() const;
    int* GetVMultiplicityVector() const;

    // Frees the vectors; orders, counts and steps 0, types open, flags
    // false, display mode 4. The control points stay.
    void Reset();
    // Fields, knots and multiplicities, then the geometry copy.
    bool CopyFrom(const KFbxNurb& pOther);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

protected:
    void ClearVectors() override;

private:
    KMemoryVector<int> mUMultiplicity;
    KMemoryVector<int> mVMultiplicity;
};

#endif
