// KFbxGeometryBase: control points, and normals kept in layer 0.
#include "fbxfilesdk/geometry/kfbxgeometrybase.h"

#include <climits>
#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {
// Small blocks: most geometries of a big scene hold a handful of points, and
// the array grows by half its size anyway, so a large step only costs memory.
const int kControlPointStep = 16;

// Grows the array with zero items so that pIndex is inside it.
bool Reach(KDynamicArray& pArray, int pIndex)
{
    return pIndex < pArray.GetCount() || (pIndex < INT_MAX && pArray.SetCount(pIndex + 1));
}
} // namespace

KFBXOBJECT_IMPLEMENT(KFbxGeometryBase)

KFbxGeometryBase::KFbxGeometryBase(KFbxSdkManager* pManager, const char* pName) : KFbxLayerContainer(pManager, pName)
{
    mControlPoints.Init(kControlPointStep, int(sizeof(KVector4)));
}

KFbxGeometryBase::~KFbxGeometryBase() = default;

void KFbxGeometryBase::InitControlPoints(int pCount)
{
    mControlPoints.Clear();
    if (pCount > 0)
    {
        mControlPoints.SetCount(pCount);
    }
}

void KFbxGeometryBase::SetControlPointAt(const KVector4& pPoint, const KVector4& pNormal, int pIndex)
{
    const KFbxLayer* lLayer = GetLayer(0);
    KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals || pIndex < 0)
    {
        return;
    }
    KDynamicArray& lDirect = lNormals->GetDirectArray();
    const int lPointCount = mControlPoints.GetCount();
    if (!Reach(mControlPoints, pIndex) || !Reach(lDirect, pIndex))
    {
        // The normals found no room: the points give back what they grew,
        // so that each point keeps its normal.
        mControlPoints.SetCount(lPointCount);
        return;
    }
    static_cast<KVector4*>(mControlPoints.GetData())[pIndex] = pPoint;
    static_cast<KVector4*>(lDirect.GetData())[pIndex] = pNormal;
}

int KFbxGeometryBase::GetControlPointsCount() const
{
    return mControlPoints.GetCount();
}

KVector4* KFbxGeometryBase::GetControlPoints() const
{
    return static_cast<KVector4*>(const_cast<void*>(mControlPoints.GetData()));
}

void KFbxGeometryBase::InitNormals(int pCount)
{
    KFbxLayer* lLayer = GetOrCreateLayer0();
    if (!lLayer)
    {
        return;
    }
    if (!lLayer->GetNormals() && GetFbxSdkManager())
    {
        lLayer->SetNormals(GetFbxSdkManager()->CreateLayerElementNormal(""));
    }
    KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
    if (!lNormals)
    {
        return;
    }
    lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
    int lCount = GetControlPointsCount();
    if (pCount >= 1 && pCount != lCount)
    {
        lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lCount = pCount;
    }
    KDynamicArray& lDirect = lNormals->GetDirectArray();
    lDirect.Clear();
    lDirect.SetCount(lCount);
}

KVector4* KFbxGeometryBase::GetNormals() const
{
    const KFbxLayer* lLayer = GetLayer(0);
    const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    return lNormals ? static_cast<KVector4*>(const_cast<void*>(lNormals->GetDirectArray().GetData())) : nullptr;
}

bool KFbxGeometryBase::CopyFrom(const KFbxGeometryBase& pOther)
{
    if (this == &pOther)
    {
        return true;
    }
    return CopyLayers(pOther) && mControlPoints.CopyFrom4ByteItems(pOther.mControlPoints);
}
