// Trimmed NURBS surfaces and their boundaries. A KFbxBoundary is a closed
// trimming loop made of the NURBS curves connected to it; a
// KFbxTrimNurbsSurface cuts the KFbxNurbsSurface connected to it by its
// boundaries, grouped into regions of one outer boundary followed by its
// inner ones, and forwards its shape and control-point operations to it.
#ifndef FBXFILESDK_GEOMETRY_KFBXTRIMNURBSSURFACE_H
#define FBXFILESDK_GEOMETRY_KFBXTRIMNURBSSURFACE_H

#include <vector>

#include "fbxfilesdk/geometry/kfbxgeometry.h"

class KFbxBoundary;
class KFbxNurbsCurve;
class KFbxNurbsSurface;
class KFbxTrimNurbsSurface;

class KFbxTrimNurbsSurface_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxTrimNurbsSurface_internal(KFbxTrimNurbsSurface* pOwner);
    ~KFbxTrimNurbsSurface_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxBoundary_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxBoundary_internal(KFbxBoundary* pOwner);
    ~KFbxBoundary_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxTrimNurbsSurface : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxTrimNurbsSurface, KFbxGeometry)

public:
    // Replaces the trimmed surface (none for null).
    void SetNurbsSurface(KFbxNurbsSurface* pSurface);
    KFbxNurbsSurface* GetNurbsSurface() const;

    // Connects the boundary; the first one after construction or a copy
    // opens a region (and is marked outer), later ones join it (inner).
    // False for null, a boundary without "OuterBoundary" or a refused
    // connection.
    bool AddBoundary(KFbxBoundary* pBoundary);
    int GetRegionCount() const { return int(mRegions.size()); }
    // -1 for a region out of range.
    int GetBoundaryCount(int pRegion = 0) const;
    // Null for a region out of range or no boundary at that position.
    KFbxBoundary* GetBoundary(int pIndex, int pRegion = 0);
    const KFbxBoundary* GetBoundary(int pIndex, int pRegion = 0) const;
    // Regions again from the connected boundaries' "OuterBoundary" flags;
    // the first boundary always opens one.
    void RebuildBoundaryRegions();
    // Destroys every boundary, from the last to the first, and empties the
    // regions.
    void ClearBoundaries();
    // Adds a clone of every boundary of pOther, region by region.
    bool CopyBoundaries(const KFbxTrimNurbsSurface& pOther);

    void SetFlipNormals(bool pFlag) { mFlipNormals = pFlag; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // Boundaries cloned, the surface shared, the flag and regions copied,
    // then the geometry copy.
    bool CopyFrom(const KFbxTrimNurbsSurface& pOther);

    // Shapes and control points are the trimmed surface's: without one the
    // shape operations set error 10 and give 0, null or -1, and the
    // control-point reads give 0 (count) or null with error 10 (points).
    int AddShape(KFbxShape* pShape, const char* pShapeName) override;
    void ClearShape() override;
    int GetShapeCount() const override;
    KFbxShape* GetShape(int pIndex) override;
    const KFbxShape* GetShape(int pIndex) const override;
    const char* GetShapeName(int pIndex) const override;
    KFCurve* GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex) override;
    int GetControlPointsCount() const override;
    void SetControlPointAt(const KVector4& pPoint, const KVector4& pNormal, int pIndex) override;
    KVector4* GetControlPoints() const override;

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;

private:
    KFbxNurbsSurface* SurfaceOrError() const;
    // Position among the boundaries of the first boundary of the region;
    // -1 out of range.
    int RegionStart(int pRegion) const;

    bool mFlipNormals;
    // Entry r: position, among the boundaries, of region r's last boundary.
    std::vector<int> mRegions;
    bool mNewRegion;
};

class KFbxBoundary : public KFbxGeometry
{
    KFBXOBJECT_DECLARE(KFbxBoundary, KFbxGeometry)

public:
    // Whether the boundary opens a region.
    static const char* const sOuterFlag;

    bool AddCurve(KFbxNurbsCurve* pCurve);
    int GetCurveCount() const;
    KFbxNurbsCurve* GetCurve(int pIndex) const;
    // Destroys every curve, from the last to the first.
    void ClearCurves();
    // Connects a clone of every curve of pOther, in order.
    bool CopyCurves(const KFbxBoundary& pOther);
    // Curves cloned, then the geometry copy.
    bool CopyFrom(const KFbxBoundary& pOther);

    bool IsOuter() const;
    void SetOuter(bool pOuter);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
};

// Connects pSource to pDestination; false when either is null or the
// connection is refused.
bool ConnectSrc(KFbxObject* pDestination, KFbxObject* pSource);

#endif
