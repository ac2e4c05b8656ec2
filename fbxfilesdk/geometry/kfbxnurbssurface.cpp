// KFbxNurbsSurface: the flip-normals flag, source nodes, private part and
// copies of the version-6 NURBS surface attribute; the grid is KFbxNurbsBase's.
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

KFbxNurbsSurface_internal::KFbxNurbsSurface_internal(KFbxNurbsSurface* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxNurbsSurface_internal::~KFbxNurbsSurface_internal() = default;

KPlugClassInfo* KFbxNurbsSurface_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNurbsSurface_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxNurbsSurface)

KFbxNurbsSurface::KFbxNurbsSurface(KFbxSdkManager* pManager, const char* pName)
    : KFbxNurbsBase(pManager, pName), mFlipNormals(false)
{
    // Also clears the flip-normals flag, matching the state the base constructor left.
    Reset();
}

KFbxNurbsSurface::~KFbxNurbsSurface() = default;

void KFbxNurbsSurface::Construct()
{
    // When the private part cannot be set up, the geometry's own Construct is skipped.
    if (!MakeOwnPartInSharedSlot<KFbxNurbsSurface_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
}

void KFbxNurbsSurface::DestroyDependents(bool pRecursive, bool pDependents)
{
    // The knot vectors and grid fields are reset before the geometry teardown.
    Reset();
    KFbxGeometry::DestroyDependents(pRecursive, pDependents);
}

KFbxNodeAttribute::EAttributeType KFbxNurbsSurface::GetAttributeType() const
{
    return eNURBS_SURFACE;
}

KString KFbxNurbsSurface::GetTypeName() const
{
    return KString("NurbsSurface");
}

void KFbxNurbsSurface::InitControlPoints(int pUCount, int pUType, int pVCount, int pVType)
{
    // This kind has no multiplicities, so the base grid is all there is to build.
    InitGrid(pUCount, pUType, pVCount, pVType);
}

bool KFbxNurbsSurface::ConnectSrcOnce(KFbxObject* pObject)
{
    if (!pObject)
    {
        return false;
    }
    // An object already connected returns true without being connected a second time.
    return IsConnectedSrcObject(pObject) || ConnectSrcObject(pObject);
}

bool KFbxNurbsSurface::DisconnectSrc(KFbxObject* pObject)
{
    return pObject && DisconnectSrcObject(pObject);
}

void KFbxNurbsSurface::Reset()
{
    ResetGrid();
    mFlipNormals = false;
}

bool KFbxNurbsSurface::CopyFrom(const KFbxNurbsSurface& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    Reset();
    // The grid result is kept, but the flag, the sources and the geometry are copied whether or
    // not it succeeded.
    bool lComplete = CopyGridFrom(pOther);
    mFlipNormals = pOther.mFlipNormals;

    // Walking from the last index down means a removal can only move sources already visited.
    for (int i = GetSrcNodeCount(this) - 1; i >= 0; --i)
    {
        // The old sources are disconnected, not destroyed.
        DisconnectSrc(GetSrcNode(this, i));
    }
    const int lNodeCount = GetSrcNodeCount(&pOther);
    for (int i = 0; i < lNodeCount; ++i)
    {
        KFbxObject* lClone = GetSrcNode(&pOther, i)->Clone(2);
        // A clone that cannot be connected is destroyed; it and a clone that came back null both
        // mark the copy incomplete.
        if (lClone && !ConnectSrcOnce(lClone))
        {
            lClone->Destroy();
            lClone = nullptr;
        }
        lComplete = lComplete && lClone;
    }
    // The geometry copy is placed first in the conjunction, so it runs even after an earlier
    // failure; the result is true only when every step succeeded.
    return KFbxGeometry::CopyFrom(pOther) && lComplete;
}

KFbxObject* KFbxNurbsSurface::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxNurbsSurface* lCopy = KFbxNurbsSurface::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

int GetSrcNodeCount(const KFbxObject* pObject)
{
    // Only sources of the node class are counted.
    return pObject ? pObject->GetSrcObjectCount(KFbxNode::ClassId) : 0;
}

KFbxNode* GetSrcNode(const KFbxObject* pObject, int pIndex)
{
    // The cast rests on the class-id filter returning nodes only.
    return pObject ? static_cast<KFbxNode*>(pObject->GetSrcObject(KFbxNode::ClassId, pIndex)) : nullptr;
}
