// KFbxShape, one morph target of a geometry: a second set of control points
// (and, through its own layers, normals) blended in with the weight of the
// shape's channel. A shape belongs to the geometries that list it; it is not
// connected to them and does not know them.
#ifndef FBXFILESDK_GEOMETRY_KFBXSHAPE_H
#define FBXFILESDK_GEOMETRY_KFBXSHAPE_H

#include "fbxfilesdk/geometry/kfbxgeometrybase.h"

class KFbxShape;

class KFbxShape_internal : public KFbxNodeAttribute_internal
{
public:
    explicit KFbxShape_internal(KFbxShape* pOwner);
    ~KFbxShape_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxShape : public KFbxGeometryBase
{
    KFBXOBJECT_DECLARE(KFbxShape, KFbxGeometryBase)

public:
    // The layers (made anew) and the control points of the other; false
    // when memory runs out.
    bool Assign(const KFbxShape& pOther);

    // Kind 2 gives a copy with an empty name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    KFbxShape_internal* mInternal;
};

#endif
