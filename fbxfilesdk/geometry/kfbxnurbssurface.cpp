// KFbxNurbsSurface: orders, counts, types, knot vectors, steps, flags, source
// nodes and copies of the version-6 NURBS surface attribute.
#include "fbxfilesdk/geometry/kfbxnurbssurface.h"

#include <new>

#include "fbxfilesdk/geometry/kfbxnurb.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kworld.h"
#include "fbxfilesdk/scene/kfbxnode.h"

namespace {
const int kDefaultDisplayMode = 4;
} // namespace

KFbxNurbsSurface_internal::KFbxNurbsSurface_internal(KFbxNurbsSurface* pOwner) : KFbxGeometry_internal(pOwner) {}

KFbxNurbsSurface_internal::~KFbxNurbsSurface_internal() = default;

KPlugClassInfo* KFbxNurbsSurface_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxNurbsSurface_internal;
}

KFBXOBJECT_IMPLEMENT(KFbxNurbsSurface)

KFbxNurbsSurface::KFbxNurbsSurface(KFbxSdkManager* pManager, const char* pName) : KFbxGeometry(pManager, pName)
{
    Reset();
}

KFbxNurbsSurface::~KFbxNurbsSurface() = default;

void KFbxNurbsSurface::Construct()
{
    if (!mInternal)
    {
        KFbxNurbsSurface_internal* lInternal = new (std::nothrow) KFbxNurbsSurface_internal(this);
        if (lInternal)
        {
            lInternal->Construct(KWorldGetCurrent());
        }
        mInternal = lInternal;
    }
    KFbxGeometry::Construct();
}

void KFbxNurbsSurface::DestroyDependents(bool pRecursive, bool pDependents)
{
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

void KFbxNurbsSurface::SetOrder(int pUOrder, int pVOrder)
{
    mUOrder = pUOrder;
    mVOrder = pVOrder;
    if (!mUKnots.empty() || !mVKnots.empty())
    {
        InitKnotVectors();
    }
}

void KFbxNurbsSurface::SetStep(int pUStep, int pVStep)
{
    mUStep = pUStep;
    mVStep = pVStep;
}

void KFbxNurbsSurface::InitKnotVectors()
{
    // Refused memory leaves no knots rather than a part of them.
    if (!KMemoryTry([this] {
            mUKnots.assign(size_t(GetUKnotCount()), 0.0);
            mVKnots.assign(size_t(GetVKnotCount()), 0.0);
        }))
    {
        ClearKnots();
    }
}

void KFbxNurbsSurface::ClearKnots()
{
    KMemoryVector<double>().swap(mUKnots);
    KMemoryVector<double>().swap(mVKnots);
}

void KFbxNurbsSurface::InitControlPoints(int pUCount, int pUType, int pVCount, int pVType)
{
    mUCount = pUCount;
    mVCount = pVCount;
    mUType = pUType;
    mVType = pVType;
    InitControlPointGrid(*this, mUCount, mVCount);
    InitKnotVectors();
}

int KFbxNurbsSurface::GetUKnotCount() const
{
    return KFbxNurb::GetKnotCount(mUCount, mUOrder, mUType);
}

int KFbxNurbsSurface::GetVKnotCount() const
{
    return KFbxNurb::GetKnotCount(mVCount, mVOrder, mVType);
}

double* KFbxNurbsSurface::GetUKnotVector() const
{
    return mUKnots.empty() ? nullptr : const_cast<double*>(mUKnots.data());
}

double* KFbxNurbsSurface::GetVKnotVector() const
{
    return mVKnots.empty() ? nullptr : const_cast<double*>(mVKnots.data());
}

bool KFbxNurbsSurface::ConnectSrcOnce(KFbxObject* pObject)
{
    if (!pObject)
    {
        return false;
    }
    return IsConnectedSrcObject(pObject) || ConnectSrcObject(pObject);
}

bool KFbxNurbsSurface::DisconnectSrc(KFbxObject* pObject)
{
    return pObject && DisconnectSrcObject(pObject);
}

void KFbxNurbsSurface::Reset()
{
    ClearKnots();
    mUOrder = 0;
    mVOrder = 0;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUType = KFbxNurb::eOPEN;
    mVType = KFbxNurb::eOPEN;
    mSurfaceDisplayMode = kDefaultDisplayMode;
    mUVSwap = false;
    mLinkSwap = false;
    mFlipNormals = false;
}

bool KFbxNurbsSurface::CopyFrom(const KFbxNurbsSurface& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    Reset();
    mUVSwap = pOther.mUVSwap;
    mLinkSwap = pOther.mLinkSwap;
    mSurfaceDisplayMode = pOther.mSurfaceDisplayMode;
    mUOrder = pOther.mUOrder;
    mVOrder = pOther.mVOrder;
    mUStep = pOther.mUStep;
    mVStep = pOther.mVStep;
    mUCount = pOther.mUCount;
    mVCount = pOther.mVCount;
    mUType = pOther.mUType;
    mVType = pOther.mVType;
    bool lComplete = KMemoryTry([this, &pOther] {
        mUKnots = pOther.mUKnots;
        mVKnots = pOther.mVKnots;
    });
    if (!lComplete)
    {
        ClearKnots();
    }
    mFlipNormals = pOther.mFlipNormals;

    for (int i = GetSrcNodeCount(this) - 1; i >= 0; --i)
    {
        DisconnectSrc(GetSrcNode(this, i));
    }
    const int lNodeCount = GetSrcNodeCount(&pOther);
    for (int i = 0; i < lNodeCount; ++i)
    {
        KFbxObject* lClone = GetSrcNode(&pOther, i)->Clone(2);
        if (lClone && !ConnectSrcOnce(lClone))
        {
            lClone->Destroy();
            lClone = nullptr;
        }
        lComplete = lComplete && lClone;
    }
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
    return pObject ? pObject->GetSrcObjectCount(KFbxNode::ClassId) : 0;
}

KFbxNode* GetSrcNode(const KFbxObject* pObject, int pIndex)
{
    return pObject ? static_cast<KFbxNode*>(pObject->GetSrcObject(KFbxNode::ClassId, pIndex)) : nullptr;
}
