// KFbxGeometryBase: a layer container with control points, and the
// layer-0 normals that go with them. Geometries and shapes derive from it;
// the readers fill it and the game's mesh drawing reads it.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYBASE_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYBASE_H

#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/geometry/kfbxlayercontainer.h"

class KFbxGeometryBase : public KFbxLayerContainer
{
    KFBXOBJECT_DECLARE(KFbxGeometryBase, KFbxLayerContainer)

public:
    // Empties the control points and makes pCount zero points (none for a
    // negative count, or when memory runs out).
    virtual void InitControlPoints(int pCount);
    // Stores the point and the layer-0 normal at pIndex, growing both arrays
    // (with zero items) to reach it. Nothing without layer 0's normal element
    // or for a negative index.
    virtual void SetControlPointAt(const KVector4& pPoint, const KVector4& pNormal, int pIndex);
    virtual int GetControlPointsCount() const;
    // The points' storage; null when the array has never held one.
    virtual KVector4* GetControlPoints() const;

    // Layer 0 (made when missing) gets a normal element (made when missing),
    // emptied and refilled with zero normals mapped "ByVertice", one per
    // control point, or "ByPolygonVertex" with pCount of them when pCount is
    // at least 1 and differs from the control-point count.
    void InitNormals(int pCount = 0);
    // The storage of layer 0's normals, null without them.
    KVector4* GetNormals() const;

    // The layers (made anew) and the control points of pOther; false when
    // memory runs out.
    bool CopyFrom(const KFbxGeometryBase& pOther);

private:
    KVector4Array mControlPoints;
};

#endif
