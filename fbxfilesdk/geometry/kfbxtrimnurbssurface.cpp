// Trimmed NURBS surfaces and their boundaries: regions of boundaries, curve
// lists, copies, and the trimmed surface's forwarding of shapes and control
// points to the surface it trims.
#include "fbxfilesdk/geometry/kfbxtrimnurbssurface.h"

#include <new>

#include "fbxfilesdk/geometry/kfbxnurbscurve.h"
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

// Name of the bool property that marks a boundary as outer. Construct creates it, and AddBoundary
// and RebuildBoundaryRegions skip boundaries that lack it.
const char* const KFbxBoundary::sOuterFlag = "OuterBoundary";

// False when either object is null, otherwise whatever ConnectSrcObject reports.
bool ConnectSrc(KFbxObject* pDestination, KFbxObject* pSource)
{
    return pDestination && pSource && pDestination->ConnectSrcObject(pSource);
}

// ---------------------------------------------------------------------------
// Trimmed surface

KFbxTrimNurbsSurface_internal::KFbxTrimNurbsSurface_internal(KFbxTrimNurbsSurface* pOwner)
    : KFbxGeometry_internal(pOwner)
{
}

KFbxTrimNurbsSurface_internal::~KFbxTrimNurbsSurface_internal() = default;

KPlugClassInfo* KFbxTrimNurbsSurface_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxTrimNurbsSurface_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxTrimNurbsSurface)

KFbxTrimNurbsSurface::KFbxTrimNurbsSurface(KFbxSdkManager* pManager, const char* pName)
    : KFbxGeometry(pManager, pName), mFlipNormals(false), mNewRegion(true)
{
}

KFbxTrimNurbsSurface::~KFbxTrimNurbsSurface() = default;

void KFbxTrimNurbsSurface::Construct()
{
    // The geometry set-up runs only when MakeOwnPartInSharedSlot succeeded.
    if (!MakeOwnPartInSharedSlot<KFbxTrimNurbsSurface_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
}

KFbxNodeAttribute::EAttributeType KFbxTrimNurbsSurface::GetAttributeType() const
{
    return eTRIM_NURBS_SURFACE;
}

KString KFbxTrimNurbsSurface::GetTypeName() const
{
    return KString("TrimNurbsSurface");
}

void KFbxTrimNurbsSurface::SetNurbsSurface(KFbxNurbsSurface* pSurface)
{
    // Disconnecting first keeps at most one source surface, the one GetNurbsSurface reads at index
    // 0; a null surface simply clears it.
    DisconnectAllSrcObjects(KFbxNurbsSurface::ClassId);
    if (pSurface)
    {
        // A refused surface leaves none, as a null surface does.
        (void)ConnectSrcObject(pSurface);
    }
}

KFbxNurbsSurface* KFbxTrimNurbsSurface::GetNurbsSurface() const
{
    return static_cast<KFbxNurbsSurface*>(GetSrcObject(KFbxNurbsSurface::ClassId, 0));
}

// Records eUNKNOWN_ERROR on this object when no surface is connected; the const_cast lets the
// const forwarders record it too.
KFbxNurbsSurface* KFbxTrimNurbsSurface::SurfaceOrError() const
{
    KFbxNurbsSurface* lSurface = GetNurbsSurface();
    if (!lSurface)
    {
        const_cast<KFbxTrimNurbsSurface*>(this)->GetError().SetLastErrorId(eUNKNOWN_ERROR);
    }
    return lSurface;
}

// mRegions holds, per region, the index of the region's last boundary. Starting empty, the first
// add pushes -1 and raises it to {0} and a second gives {1}. Once mNewRegion is set again, the
// next add gives {1, 2}.
bool KFbxTrimNurbsSurface::AddBoundary(KFbxBoundary* pBoundary)
{
    if (!pBoundary || !pBoundary->FindProperty(KFbxBoundary::sOuterFlag).IsValid())
    {
        return false;
    }
    if (!ConnectSrcObject(pBoundary))
    {
        return false;
    }
    // Only the first boundary added while mNewRegion is set becomes outer; later ones are inner
    // boundaries of that region.
    pBoundary->SetOuter(mNewRegion);
    if (mNewRegion)
    {
        mRegions.push_back(mRegions.empty() ? -1 : mRegions.back());
        mNewRegion = false;
    }
    ++mRegions.back();
    return true;
}

int KFbxTrimNurbsSurface::RegionStart(int pRegion) const
{
    // Gives -1 for an unknown region, otherwise one past the previous region's last index, so with
    // {1, 2} region 1 starts at 2.
    if (pRegion < 0 || pRegion >= int(mRegions.size()))
    {
        return -1;
    }
    return pRegion == 0 ? 0 : mRegions[size_t(pRegion) - 1] + 1;
}

int KFbxTrimNurbsSurface::GetBoundaryCount(int pRegion) const
{
    const int lStart = RegionStart(pRegion);
    // The last index minus the first, plus one; -1 for an unknown region.
    return lStart < 0 ? -1 : mRegions[size_t(pRegion)] - lStart + 1;
}

KFbxBoundary* KFbxTrimNurbsSurface::GetBoundary(int pIndex, int pRegion)
{
    const int lStart = RegionStart(pRegion);
    if (lStart < 0 || pIndex < 0 || pIndex >= GetBoundaryCount(pRegion))
    {
        return nullptr;
    }
    // Region positions serve as indices into this object's connected boundaries, in connection
    // order.
    return static_cast<KFbxBoundary*>(GetSrcObject(KFbxBoundary::ClassId, lStart + pIndex));
}

const KFbxBoundary* KFbxTrimNurbsSurface::GetBoundary(int pIndex, int pRegion) const
{
    return const_cast<KFbxTrimNurbsSurface*>(this)->GetBoundary(pIndex, pRegion);
}

void KFbxTrimNurbsSurface::RebuildBoundaryRegions()
{
    mRegions.clear();
    const int lCount = GetSrcObjectCount(KFbxBoundary::ClassId);
    int lPosition = 0;
    for (int i = 0; i < lCount; ++i)
    {
        KFbxBoundary* lBoundary = static_cast<KFbxBoundary*>(GetSrcObject(KFbxBoundary::ClassId, i));
        // Boundaries without the outer property are skipped and take no position.
        if (!lBoundary || !lBoundary->FindProperty(KFbxBoundary::sOuterFlag).IsValid())
        {
            continue;
        }
        // The first counted boundary always opens a region. Later outer ones open new regions, and
        // inner ones move the current region's last index, so flags outer, inner, inner, outer
        // give {2, 3}.
        if (mRegions.empty())
        {
            // A region always starts with an outer boundary.
            lBoundary->SetOuter(true);
            mRegions.push_back(lPosition);
        }
        else if (lBoundary->IsOuter())
        {
            mRegions.push_back(lPosition);
        }
        else
        {
            mRegions.back() = lPosition;
        }
        ++lPosition;
    }
}

void KFbxTrimNurbsSurface::ClearBoundaries()
{
    // Destroys from the last index down, so the indices still to visit stay valid as boundaries
    // go. Setting mNewRegion makes the next AddBoundary open a region.
    for (int i = GetSrcObjectCount(KFbxBoundary::ClassId) - 1; i >= 0; --i)
    {
        GetSrcObject(KFbxBoundary::ClassId, i)->Destroy();
    }
    mRegions.clear();
    mNewRegion = true;
}

bool KFbxTrimNurbsSurface::CopyBoundaries(const KFbxTrimNurbsSurface& pOther)
{
    bool lComplete = true;
    const int lCount = pOther.GetSrcObjectCount(KFbxBoundary::ClassId);
    for (int i = 0; i < lCount; ++i)
    {
        const KFbxBoundary* lBoundary = static_cast<KFbxBoundary*>(pOther.GetSrcObject(KFbxBoundary::ClassId, i));
        // Clone type 2 is the only type the Clone methods here accept.
        KFbxBoundary* lClone = static_cast<KFbxBoundary*>(lBoundary->Clone(2));
        // A clone that cannot be connected is destroyed. Any failed boundary makes the result
        // false, but the rest are still copied.
        if (lClone && !ConnectSrcObject(lClone))
        {
            lClone->Destroy();
            lClone = nullptr;
        }
        if (!lClone)
        {
            lComplete = false;
            continue;
        }
        // The outer flag is copied explicitly because RebuildBoundaryRegions reads it.
        lClone->SetOuter(lBoundary->IsOuter());
    }
    // Every region's boundaries were cloned with their flags, so the regions
    // follow from them.
    RebuildBoundaryRegions();
    return lComplete;
}

bool KFbxTrimNurbsSurface::CopyFrom(const KFbxTrimNurbsSurface& pOther)
{
    // Without this check, ClearBoundaries would destroy the very boundaries about to be copied.
    if (this == &pOther)
    {
        return true;
    }
    ClearBoundaries();
    const bool lBoundaries = CopyBoundaries(pOther);
    // The surface is connected, not cloned, so both trimmed surfaces refer to the same one.
    SetNurbsSurface(pOther.GetNurbsSurface());
    mFlipNormals = pOther.mFlipNormals;
    mNewRegion = true;
    // True only when the base copy and every boundary copy succeeded.
    return KFbxGeometry::CopyFrom(pOther) && lBoundaries;
}

KFbxObject* KFbxTrimNurbsSurface::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    // Uses the same manager and name; the copy is returned even when CopyFrom reports an
    // incomplete copy.
    KFbxTrimNurbsSurface* lCopy = KFbxTrimNurbsSurface::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}

int KFbxTrimNurbsSurface::AddShape(KFbxShape* pShape, const char* pShapeName)
{
    KFbxNurbsSurface* lSurface = SurfaceOrError();
    if (!lSurface)
    {
        return -1;
    }
    // Returns the surface's index, or -1. Only a shape the surface accepted, on a trimmed surface
    // attached to a node, gets a shape property named by the surface and a channel in each of the
    // node's take nodes.
    const int lIndex = lSurface->AddShape(pShape, pShapeName);
    KFbxNode* lNode = GetNode();
    if (lIndex >= 0 && lNode)
    {
        AddShapeProperty(lSurface->GetShapeName(lIndex));
        for (int i = 0; i < lNode->GetTakeNodeCount(); ++i)
        {
            AddShapeChannel(lNode->GetTakeNode(i), lIndex);
        }
    }
    return lIndex;
}

void KFbxTrimNurbsSurface::ClearShape()
{
    if (KFbxNurbsSurface* lSurface = SurfaceOrError())
    {
        lSurface->ClearShape();
    }
}

int KFbxTrimNurbsSurface::GetShapeCount() const
{
    // Gives 0 when there is no surface, after recording the error.
    const KFbxNurbsSurface* lSurface = SurfaceOrError();
    return lSurface ? lSurface->GetShapeCount() : 0;
}

KFbxShape* KFbxTrimNurbsSurface::GetShape(int pIndex)
{
    KFbxNurbsSurface* lSurface = SurfaceOrError();
    return lSurface ? lSurface->GetShape(pIndex) : nullptr;
}

const KFbxShape* KFbxTrimNurbsSurface::GetShape(int pIndex) const
{
    const KFbxNurbsSurface* lSurface = SurfaceOrError();
    return lSurface ? lSurface->GetShape(pIndex) : nullptr;
}

const char* KFbxTrimNurbsSurface::GetShapeName(int pIndex) const
{
    const KFbxNurbsSurface* lSurface = SurfaceOrError();
    return lSurface ? lSurface->GetShapeName(pIndex) : nullptr;
}

KFCurve* KFbxTrimNurbsSurface::GetShapeChannel(KFbxTakeNode* pTakeNode, int pIndex)
{
    KFbxNurbsSurface* lSurface = SurfaceOrError();
    return lSurface ? lSurface->GetShapeChannel(pTakeNode, pIndex) : nullptr;
}

int KFbxTrimNurbsSurface::GetControlPointsCount() const
{
    // Uses GetNurbsSurface rather than SurfaceOrError, so a missing surface yields 0 with no error
    // recorded; SetControlPointAt likewise does nothing silently.
    const KFbxNurbsSurface* lSurface = GetNurbsSurface();
    return lSurface ? lSurface->GetControlPointsCount() : 0;
}

void KFbxTrimNurbsSurface::SetControlPointAt(const KVector4& pPoint, const KVector4& pNormal, int pIndex)
{
    if (KFbxNurbsSurface* lSurface = GetNurbsSurface())
    {
        lSurface->SetControlPointAt(pPoint, pNormal, pIndex);
    }
}

KVector4* KFbxTrimNurbsSurface::GetControlPoints() const
{
    const KFbxNurbsSurface* lSurface = SurfaceOrError();
    return lSurface ? lSurface->GetControlPoints() : nullptr;
}

// ---------------------------------------------------------------------------
// Boundary

KFbxBoundary_internal::KFbxBoundary_internal(KFbxBoundary* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxBoundary_internal::~KFbxBoundary_internal() = default;

KPlugClassInfo* KFbxBoundary_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxBoundary_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxBoundary)

KFbxBoundary::KFbxBoundary(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName) {}

KFbxBoundary::~KFbxBoundary() = default;

void KFbxBoundary::Construct()
{
    if (!MakeOwnPartInSharedSlot<KFbxBoundary_internal>(mInternal, this))
    {
        return;
    }
    KFbxGeometry::Construct();
    // Every boundary starts with the outer property set to false; AddBoundary and
    // RebuildBoundaryRegions decide its value later.
    KFbxProperty lOuter = KFbxProperty::Create(this, sOuterFlag, DTBool);
    const bool lFalse = false;
    lOuter.Set(&lFalse, eFbxBool);
}

KFbxNodeAttribute::EAttributeType KFbxBoundary::GetAttributeType() const
{
    return eBOUNDARY;
}

KString KFbxBoundary::GetTypeName() const
{
    return KString("Boundary");
}

bool KFbxBoundary::IsOuter() const
{
    bool lOuter = false;
    const KFbxProperty lProperty = FindProperty(sOuterFlag);
    // False when the property is missing, cannot be read, or holds false.
    return lProperty.IsValid() && lProperty.Get(&lOuter, eFbxBool) && lOuter;
}

void KFbxBoundary::SetOuter(bool pOuter)
{
    KFbxProperty lProperty = FindProperty(sOuterFlag);
    // Without the property nothing is stored.
    if (lProperty.IsValid())
    {
        lProperty.Set(&pOuter, eFbxBool);
    }
}

bool KFbxBoundary::AddCurve(KFbxNurbsCurve* pCurve)
{
    // False for a null curve, otherwise the result of connecting it as a source.
    return ConnectSrc(this, pCurve);
}

int KFbxBoundary::GetCurveCount() const
{
    return GetSrcObjectCount(KFbxNurbsCurve::ClassId);
}

KFbxNurbsCurve* KFbxBoundary::GetCurve(int pIndex) const
{
    return static_cast<KFbxNurbsCurve*>(GetSrcObject(KFbxNurbsCurve::ClassId, pIndex));
}

void KFbxBoundary::ClearCurves()
{
    // Goes backwards as ClearBoundaries does, so destroying a curve never shifts the indices still
    // to visit.
    for (int i = GetCurveCount() - 1; i >= 0; --i)
    {
        GetCurve(i)->Destroy();
    }
}

bool KFbxBoundary::CopyCurves(const KFbxBoundary& pOther)
{
    bool lComplete = true;
    for (int i = 0; i < pOther.GetCurveCount(); ++i)
    {
        KFbxObject* lClone = pOther.GetCurve(i)->Clone(2);
        if (lClone && !ConnectSrcObject(lClone))
        {
            lClone->Destroy();
            lClone = nullptr;
        }
        // Copying continues after a failed curve, and the result is false once any clone failed or
        // could not be connected.
        lComplete = lComplete && lClone;
    }
    return lComplete;
}

bool KFbxBoundary::CopyFrom(const KFbxBoundary& pOther)
{
    if (this == &pOther)
    {
        // A self-copy would otherwise destroy its own curves in ClearCurves before copying them.
        return true;
    }
    ClearCurves();
    const bool lCurves = CopyCurves(pOther);
    // True only when the base copy and all curve copies succeeded.
    return KFbxGeometry::CopyFrom(pOther) && lCurves;
}

KFbxObject* KFbxBoundary::Clone(int pCloneType) const
{
    if (pCloneType != 2)
    {
        return nullptr;
    }
    KFbxBoundary* lCopy = KFbxBoundary::Create(GetFbxSdkManager(), GetName());
    if (lCopy)
    {
        lCopy->CopyFrom(*this);
    }
    return lCopy;
}
