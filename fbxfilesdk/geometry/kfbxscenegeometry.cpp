// The scene's geometry look-ups and the fix-ups of the geometry's material and
// texture layer elements after a read: defined with the geometry layer, so
// that the scene itself links without it.
#include <algorithm>

#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxscenesources.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {

// The texture channels in the order the readers resolve them.
const int kResolvedTextureTypes[] = {KFbxLayerElement::eEMISSIVE_TEXTURES,
                                     KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES,
                                     KFbxLayerElement::eAMBIENT_TEXTURES,
                                     KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES,
                                     KFbxLayerElement::eDIFFUSE_TEXTURES,
                                     KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES,
                                     KFbxLayerElement::eSPECULAR_TEXTURES,
                                     KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES,
                                     KFbxLayerElement::eSHININESS_TEXTURES,
                                     KFbxLayerElement::eBUMP_TEXTURES,
                                     KFbxLayerElement::eNORMALMAP_TEXTURES,
                                     KFbxLayerElement::eTRANSPARENT_TEXTURES,
                                     KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES,
                                     KFbxLayerElement::eREFLECTION_TEXTURES,
                                     KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES};

KFbxObject* DirectItem(const KDynamicArray& pDirect, int pIndex)
{
    return static_cast<KFbxObject* const*>(pDirect.GetData())[pIndex];
}

// Where the object sits in the element's direct array, appending it when it
// is not there; -1 when memory runs out.
int DirectIndexOf(KDynamicArray& pDirect, KFbxObject* pObject)
{
    for (int i = 0; i < pDirect.GetCount(); ++i)
    {
        if (DirectItem(pDirect, i) == pObject)
        {
            return i;
        }
    }
    return pDirect.InsertAt(pDirect.GetCount(), &pObject);
}

// A reader fills the element with indices into the node's own objects of the
// class; afterwards it refers through its direct array, and an index that
// names no object of the node becomes -1. A direct element gets the node's
// objects beyond those it holds, when pFillDirect.
void ResolveElement(KFbxLayerElementTemplate* pElement, const KFbxNode* pNode, const KFbxClassId& pClassId,
                    bool pFillDirect)
{
    if (!pElement)
    {
        return;
    }
    KDynamicArray& lDirect = pElement->GetDirectArray();
    if (pElement->GetReferenceMode() == KFbxLayerElement::eDIRECT)
    {
        const int lCount = pFillDirect && pNode ? pNode->GetSrcObjectCount(pClassId) : 0;
        for (int i = lDirect.GetCount(); i < lCount; ++i)
        {
            KFbxObject* lObject = pNode->GetSrcObject(pClassId, i);
            if (lDirect.InsertAt(i, &lObject) < 0)
            {
                return;
            }
        }
        return;
    }
    if (pElement->GetReferenceMode() != KFbxLayerElement::eINDEX &&
        pElement->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT)
    {
        return;
    }
    pElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KDynamicArray& lIndices = pElement->GetIndexArray();
    int* lItems = static_cast<int*>(lIndices.GetData());
    // A mesh repeats a handful of indices once per polygon: the first few
    // hundred are each looked up once.
    constexpr int kRemembered = 256;
    int lResolved[kRemembered];
    std::fill(lResolved, lResolved + kRemembered, -1);
    for (int i = 0; i < lIndices.GetCount(); ++i)
    {
        const int lIndex = lItems[i];
        if (lIndex >= 0 && lIndex < kRemembered && lResolved[lIndex] >= 0)
        {
            lItems[i] = lResolved[lIndex];
            continue;
        }
        KFbxObject* lObject = pNode ? pNode->GetSrcObject(pClassId, lIndex) : nullptr;
        lItems[i] = lObject ? DirectIndexOf(lDirect, lObject) : -1;
        if (lIndex >= 0 && lIndex < kRemembered)
        {
            lResolved[lIndex] = lItems[i];
        }
    }
}

} // namespace

int KFbxScene::GetGeometryCount() const
{
    return GetSrcObjectCount(KFbxGeometry::ClassId);
}

KFbxGeometry* KFbxScene::GetGeometry(int pIndex) const
{
    return KFbxSourceOf<KFbxGeometry>(this, pIndex);
}

void KFbxScene::ResolveMaterialLayerElements()
{
    for (int g = 0; g < GetGeometryCount(); ++g)
    {
        KFbxGeometry* lGeometry = GetGeometry(g);
        const KFbxNode* lNode = lGeometry ? lGeometry->GetNode() : nullptr;
        if (!lNode)
        {
            continue;
        }
        for (int l = 0; l < lGeometry->GetLayerCountOfType(KFbxLayerElement::eMATERIAL); ++l)
        {
            const KFbxLayer* lLayer = lGeometry->GetLayerOfType(l, KFbxLayerElement::eMATERIAL);
            ResolveElement(lLayer ? lLayer->GetMaterials() : nullptr, lNode, KFbxSurfaceMaterial::ClassId, true);
        }
    }
}

void KFbxScene::ResolveTextureLayerElements()
{
    for (int g = 0; g < GetGeometryCount(); ++g)
    {
        KFbxGeometry* lGeometry = GetGeometry(g);
        if (!lGeometry || !lGeometry->GetNode())
        {
            continue;
        }
        for (int lType : kResolvedTextureTypes)
        {
            ResolveTextureLayerElement(lGeometry, lType);
        }
    }
}

void KFbxScene::ResolveTextureLayerElement(KFbxGeometry* pGeometry, int pType)
{
    if (!pGeometry)
    {
        return;
    }
    const KFbxLayerElementType lType = KFbxLayerElementType(pType);
    const KFbxNode* lNode = pGeometry->GetNode();
    for (int l = 0; l < pGeometry->GetLayerCountOfType(lType); ++l)
    {
        const KFbxLayer* lLayer = pGeometry->GetLayerOfType(l, lType);
        // Only the diffuse channel's direct elements take the node's textures.
        ResolveElement(lLayer ? lLayer->GetTextures(lType) : nullptr, lNode, KFbxTexture::ClassId,
                       lType == KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
}
