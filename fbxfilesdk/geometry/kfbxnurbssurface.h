// KFbxNurbsSurface: the NURBS surface attribute of version-6 files, which the
// converter turns into a KFbxNurb before tessellating it. It keeps the grid of
// KFbxNurbsBase (no multiplicities) and a flip-normals flag; nodes may hang
// under it as sources.
#ifndef FBXFILESDK_GEOMETRY_KFBXNURBSSURFACE_H
#define FBXFILESDK_GEOMETRY_KFBXNURBSSURFACE_H

#include "fbxfilesdk/geometry/kfbxnurbsbase.h"

class KFbxNode;
class KFbxNurbsSurface;

class KFbxNurbsSurface_internal : public KFbxGeometry_internal
{
public:
    explicit KFbxNurbsSurface_internal(KFbxNurbsSurface* pOwner);
    ~KFbxNurbsSurface_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxNurbsSurface : public KFbxNurbsBase
{
    KFBXOBJECT_DECLARE(KFbxNurbsSurface, KFbxGeometry)

public:
    // U count x V count zero control points and zero knots of the rule's
    // lengths. Negative counts are taken as 0.
    using KFbxGeometryBase::InitControlPoints;
    void InitControlPoints(int pUCount, int pUType, int pVCount, int pVType);

    void SetFlipNormals(bool pFlag) { mFlipNormals = pFlag; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // Connects the object as a source unless it is one already; whether it
    // is connected afterwards.
    bool ConnectSrcOnce(KFbxObject* pObject);
    bool DisconnectSrc(KFbxObject* pObject);

    // Frees the knot vectors; orders, counts and steps 0, types open, flags
    // false, display mode 4. The control points stay.
    void Reset();
    // Fields and knots; the source nodes replaced by clones of the other's;
    // then the geometry copy.
    bool CopyFrom(const KFbxNurbsSurface& pOther);

    EAttributeType GetAttributeType() const override;
    KString GetTypeName() const override;
    // Kind 2 gives a copy under the same name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    bool mFlipNormals;
};

// Source nodes of an object, in connection order; 0 and null for a null
// object or an index out of range.
int GetSrcNodeCount(const KFbxObject* pObject);
KFbxNode* GetSrcNode(const KFbxObject* pObject, int pIndex);

#endif
