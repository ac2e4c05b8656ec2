// KFbxNodeFinderDuplicateName: the name checks of nodes and of the materials,
// textures and videos that their geometry's layers hold.
#include "fbxfilesdk/scene/kfbxnodefinderduplicatename.h"

#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"
#include "fbxfilesdk/scene/kfbxvideo.h"

// One kind of checked object: the option that enables its check, the ids of its visited and
// duplicate lists, and two functions that give the scene's count of such objects and the object at
// an index. Through it, materials, textures and videos share CheckObject() and IsNamedInScene().
struct KFbxNodeFinderDuplicateName::ObjectKind
{
    EOption mOption;
    EList mVisited;
    EList mDuplicates;
    int (*mSceneCount)(const KFbxScene* pScene);
    KFbxObject* (*mSceneObject)(const KFbxScene* pScene, int pIndex);
};

namespace {

// The texture channels checked, in order; the normal map is not among them.
const KFbxLayerElementType kCheckedTextureChannels[] = {
    KFbxLayerElement::eEMISSIVE_TEXTURES,    KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES,
    KFbxLayerElement::eAMBIENT_TEXTURES,     KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES,
    KFbxLayerElement::eDIFFUSE_TEXTURES,     KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES,
    KFbxLayerElement::eSPECULAR_TEXTURES,    KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES,
    KFbxLayerElement::eSHININESS_TEXTURES,   KFbxLayerElement::eBUMP_TEXTURES,
    KFbxLayerElement::eTRANSPARENT_TEXTURES, KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES,
    KFbxLayerElement::eREFLECTION_TEXTURES,  KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES};

bool SameName(const KFbxObject* pA, const KFbxObject* pB)
{
    return pA->GetNameAsString() == pB->GetNameAsString();
}

// A node below the search root, the root itself left out, that bears the
// name of a given node without being that node.
class NamesakeFinder : public KFbxNodeFinder
{
public:
    explicit NamesakeFinder(const KFbxNode* pNode) : mNode(pNode) {}
    // Reset only clears the nodes found; mNode stays.
    void Reset() override { ClearResult(); }

protected:
    // Leaves out the search root and the node itself, so only another node with an equal name
    // matches.
    bool CheckNode(KFbxNode* pNode) override
    {
        return pNode != GetSearchRoot() && pNode != mNode && SameName(pNode, mNode);
    }

private:
    const KFbxNode* mNode;
};

// Whether an object of the list other than pObject bears pObject's name.
bool HasNamesake(const KPointerArray& pList, const KFbxObject* pObject)
{
    for (int i = 0; i < pList.GetCount(); ++i)
    {
        const KFbxObject* lOther = static_cast<const KFbxObject*>(pList[i]);
        if (lOther != pObject && SameName(lOther, pObject))
        {
            return true;
        }
    }
    return false;
}

// Compares pointers, not names, in a linear scan.
bool Contains(const KPointerArray& pList, const void* pItem)
{
    for (int i = 0; i < pList.GetCount(); ++i)
    {
        if (pList[i] == pItem)
        {
            return true;
        }
    }
    return false;
}

KFbxObject* DirectObject(const KFbxLayerElementTemplate* pElement, int pIndex)
{
    // There is no bounds check here; callers loop below the direct array's count.
    return static_cast<KFbxObject* const*>(pElement->GetDirectArray().GetData())[pIndex];
}

// An element of reference mode "Index" holds nothing in its direct array.
bool HoldsDirectObjects(const KFbxLayerElementTemplate* pElement)
{
    // A null element counts as holding nothing, so layers without the element are skipped.
    return pElement && pElement->GetReferenceMode() != KFbxLayerElement::eINDEX;
}

} // namespace

// At construction only the first option is on, and the lists start empty.
KFbxNodeFinderDuplicateName::KFbxNodeFinderDuplicateName(KFbxScene* pScene)
    : mOptions{true, false, false, false}, mScene(pScene)
{
}

KFbxNodeFinderDuplicateName::~KFbxNodeFinderDuplicateName() = default;

void KFbxNodeFinderDuplicateName::SetOption(int pIndex, bool pValue)
{
    // An option index out of range is ignored.
    if (pIndex >= 0 && pIndex < eOPTION_COUNT)
    {
        mOptions[pIndex] = pValue;
    }
}

void KFbxNodeFinderDuplicateName::Reset()
{
    // Every visited and duplicate list is emptied along with the result, so a new search starts
    // from nothing.
    for (KPointerArray& lList : mLists)
    {
        lList.Clear();
    }
    ClearResult();
}

bool KFbxNodeFinderDuplicateName::CheckNode(KFbxNode* pNode)
{
    // The node's name is checked first. Layer contents are checked only when the node has
    // geometry.
    bool lFound = CheckNodeName(pNode);
    if (KFbxGeometry* lGeometry = pNode->GetGeometry())
    {
        // Every check runs: each records what it visits.
        lFound = CheckMaterials(lGeometry) || lFound;
        lFound = CheckTextures(lGeometry) || lFound;
        lFound = CheckVideos(lGeometry) || lFound;
    }
    return lFound;
}

bool KFbxNodeFinderDuplicateName::CheckNodeName(KFbxNode* pNode)
{
    KPointerArray& lVisited = mLists[eVISITED_NODES];
    // With the check off, the node is still recorded as visited, but without the presence check
    // used below.
    if (!mOptions[eCHECK_NODE_NAME])
    {
        lVisited.Add(pNode);
        return false;
    }
    bool lDuplicate = false;
    // A namesake anywhere under the scene root counts. Without a scene or root, only the visited
    // nodes are compared.
    if (KFbxNode* lRoot = mScene ? mScene->GetRootNode() : nullptr)
    {
        NamesakeFinder lNamesakes(pNode);
        lDuplicate = lNamesakes.Find(lRoot).GetCount() > 0;
    }
    if (!lDuplicate)
    {
        // The visited list is searched only when the scene search found no namesake.
        lDuplicate = HasNamesake(lVisited, pNode);
    }
    if (lDuplicate)
    {
        // A node is added to the duplicates each time it is found to be a duplicate, so checking
        // it twice lists it twice.
        mLists[eDUPLICATE_NODES].Add(pNode);
    }
    // Recording the node after the test keeps it from matching itself, and Contains() keeps it
    // from being recorded twice.
    if (!Contains(lVisited, pNode))
    {
        lVisited.Add(pNode);
    }
    return lDuplicate;
}

bool KFbxNodeFinderDuplicateName::IsNamedInScene(const KFbxObject* pObject, const ObjectKind& pKind) const
{
    if (!mScene)
    {
        return false;
    }
    // The count is asked for again on each pass, and a null object from the scene is skipped.
    for (int i = 0; i < pKind.mSceneCount(mScene); ++i)
    {
        const KFbxObject* lOther = pKind.mSceneObject(mScene, i);
        if (lOther && lOther != pObject && SameName(lOther, pObject))
        {
            return true;
        }
    }
    return false;
}

bool KFbxNodeFinderDuplicateName::CheckObject(KFbxObject* pObject, const ObjectKind& pKind)
{
    KPointerArray& lVisited = mLists[pKind.mVisited];
    if (!mOptions[pKind.mOption])
    {
        lVisited.Add(pObject);
        return false;
    }
    // The scene is searched first; the visited list is searched only when no scene object matched.
    const bool lDuplicate = IsNamedInScene(pObject, pKind) || HasNamesake(lVisited, pObject);
    if (lDuplicate)
    {
        mLists[pKind.mDuplicates].Add(pObject);
    }
    if (!Contains(lVisited, pObject))
    {
        lVisited.Add(pObject);
    }
    return lDuplicate;
}

template <class Pick>
bool KFbxNodeFinderDuplicateName::CheckElement(const KFbxLayerElementTemplate* pElement, const ObjectKind& pKind,
                                               Pick pPick)
{
    // An element that is null or has reference mode eINDEX has no objects to check.
    if (!HoldsDirectObjects(pElement))
    {
        return false;
    }
    bool lFound = false;
    for (int i = 0; i < pElement->GetDirectArray().GetCount(); ++i)
    {
        KFbxObject* lItem = DirectObject(pElement, i);
        // Null items are skipped, and so is any item for which pPick gives null.
        if (KFbxObject* lObject = lItem ? pPick(lItem) : nullptr)
        {
            // The check is placed before the ||, so every item is checked and recorded even after
            // a duplicate is found.
            lFound = CheckObject(lObject, pKind) || lFound;
        }
    }
    return lFound;
}

template <class Pick>
bool KFbxNodeFinderDuplicateName::CheckTextureChannels(KFbxGeometry* pGeometry, const ObjectKind& pKind, Pick pPick)
{
    bool lFound = false;
    // Each layer is searched in all fourteen channels of kCheckedTextureChannels, in their order.
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
    {
        for (KFbxLayerElementType lChannel : kCheckedTextureChannels)
        {
            lFound = CheckElement(pGeometry->GetLayer(l)->GetTextures(lChannel), pKind, pPick) || lFound;
        }
    }
    return lFound;
}

bool KFbxNodeFinderDuplicateName::CheckMaterials(KFbxGeometry* pGeometry)
{
    // Built once, on the first call; its scene functions count and fetch materials.
    static const ObjectKind kMaterials = {
        eCHECK_MATERIAL_NAME, eVISITED_MATERIALS, eDUPLICATE_MATERIALS,
        [](const KFbxScene* pScene) { return pScene->GetMaterialCount(); },
        [](const KFbxScene* pScene, int pIndex) -> KFbxObject* { return pScene->GetMaterial(pIndex); }};
    bool lFound = false;
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l)
    {
        // Materials come straight from the direct array, so the pick passes each item on
        // unchanged.
        lFound = CheckElement(pGeometry->GetLayer(l)->GetMaterials(), kMaterials,
                              [](KFbxObject* pMaterial) { return pMaterial; }) ||
                 lFound;
    }
    return lFound;
}

bool KFbxNodeFinderDuplicateName::CheckTextures(KFbxGeometry* pGeometry)
{
    static const ObjectKind kTextures = {
        eCHECK_TEXTURE_NAME, eVISITED_TEXTURES, eDUPLICATE_TEXTURES,
        [](const KFbxScene* pScene) { return pScene->GetTextureCount(); },
        [](const KFbxScene* pScene, int pIndex) -> KFbxObject* { return pScene->GetTexture(pIndex); }};
    // The textures checked are the direct items of each checked texture channel.
    return CheckTextureChannels(pGeometry, kTextures, [](KFbxObject* pTexture) { return pTexture; });
}

bool KFbxNodeFinderDuplicateName::CheckVideos(KFbxGeometry* pGeometry)
{
    // Videos are reached through the textures of the same channels. Whatever GetSrcObject()
    // returns for a texture is checked as a video, and a null return is skipped.
    static const ObjectKind kVideos = {
        eCHECK_VIDEO_NAME, eVISITED_VIDEOS, eDUPLICATE_VIDEOS,
        [](const KFbxScene* pScene) { return pScene->GetVideoCount(); },
        [](const KFbxScene* pScene, int pIndex) -> KFbxObject* { return pScene->GetVideo(pIndex); }};
    // A texture's first video stands for it.
    return CheckTextureChannels(pGeometry, kVideos,
                                [](KFbxObject* pTexture) { return pTexture->GetSrcObject(KFbxVideo::ClassId, 0); });
}
