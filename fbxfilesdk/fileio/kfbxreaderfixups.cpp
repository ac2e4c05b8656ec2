// The scene fix-ups the FBX readers run once the whole file is read: camera
// switcher indices, and for files before version 6 the background textures
// of cameras and the merge of duplicate textures and materials.
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/fileio/kfbxfileobject.h"
#include "fbxfilesdk/fileio/kfbxreaderfbx.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/geometry/kfbxgeometry.h"
#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/geometry/kfbxlayerelement.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxcameraswitcher.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {
// A merged object and the one that replaces it.
typedef std::vector<std::pair<KFbxObject*, KFbxObject*>> MergeList;

// The nodes a walk has reached, in open-addressed slots (a power of two of
// them, at most half taken): a walk over every node of a large scene then
// allocates a few times rather than once per node.
class ReachedNodes
{
public:
    // True when the node had not been reached before.
    bool Insert(const KFbxNode* pNode)
    {
        if (2 * (mCount + 1) > mSlots.size())
        {
            Grow();
        }
        const size_t lMask = mSlots.size() - 1;
        for (size_t i = Hash(pNode) & lMask;; i = (i + 1) & lMask)
        {
            if (mSlots[i] == pNode)
            {
                return false;
            }
            if (mSlots[i] == nullptr)
            {
                mSlots[i] = pNode;
                ++mCount;
                return true;
            }
        }
    }

private:
    static constexpr size_t kFirstSlots = 64;
    static size_t Hash(const KFbxNode* pNode)
    {
        uint64_t lBits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pNode));
        lBits ^= lBits >> 33;
        lBits *= 0xff51afd7ed558ccdULL;
        lBits ^= lBits >> 33;
        return static_cast<size_t>(lBits);
    }
    void Grow()
    {
        std::vector<const KFbxNode*> lOld(mSlots.empty() ? kFirstSlots : 2 * mSlots.size(), nullptr);
        lOld.swap(mSlots);
        mCount = 0;
        for (const KFbxNode* lNode : lOld)
        {
            if (lNode != nullptr)
            {
                Insert(lNode);
            }
        }
    }

    std::vector<const KFbxNode*> mSlots;
    size_t mCount = 0;
};

// In a file the switcher's indices count from 1 through its camera names; in
// the scene they count from 1 through the camera nodes.
float RemapCameraIndex(float pValue, const std::vector<int>& pTable)
{
    const int lIndex = KPropertyTruncateToInt(pValue);
    if (lIndex >= 1 && size_t(lIndex) <= pTable.size() && pTable[size_t(lIndex) - 1] != -1)
    {
        return float(pTable[size_t(lIndex) - 1]);
    }
    return pValue;
}

// Which objects of a list equal an earlier one that stays: each object from
// the first on is compared with the later ones still left, the last first.
template <class Object>
MergeList FindDuplicates(const std::vector<Object*>& pObjects)
{
    MergeList lMerged;
    std::vector<bool> lRemoved(pObjects.size(), false);
    for (size_t a = 0; a < pObjects.size(); ++a)
    {
        if (lRemoved[a])
        {
            continue;
        }
        for (size_t b = pObjects.size() - 1; b > a; --b)
        {
            if (!lRemoved[b] && pObjects[b]->IsEqual(*pObjects[a]))
            {
                lRemoved[b] = true;
                lMerged.emplace_back(pObjects[b], pObjects[a]);
            }
        }
    }
    return lMerged;
}

// Points every entry of the element's direct array that names a merged
// object at the object that replaces it.
void ReplaceInElement(KFbxLayerElementTemplate* pElement, const MergeList& pMerged)
{
    if (!pElement)
    {
        return;
    }
    KDynamicArray& lArray = pElement->GetDirectArray();
    for (int i = 0; i < lArray.GetCount(); ++i)
    {
        KFbxObject* lItem = nullptr;
        std::memcpy(&lItem, lArray.ItemAt(i), sizeof(lItem));
        for (const auto& lPair : pMerged)
        {
            if (lItem == lPair.first)
            {
                std::memcpy(lArray.ItemAt(i), &lPair.second, sizeof(lPair.second));
                break;
            }
        }
    }
}

template <class Pick>
void ReplaceInLayers(KFbxScene* pScene, const MergeList& pMerged, Pick pPick)
{
    for (int g = 0; g < pScene->GetGeometryCount(); ++g)
    {
        KFbxGeometry* lGeometry = pScene->GetGeometry(g);
        for (int l = 0; l < lGeometry->GetLayerCount(); ++l)
        {
            if (KFbxLayer* lLayer = lGeometry->GetLayer(l))
            {
                ReplaceInElement(pPick(lLayer), pMerged);
            }
        }
    }
}

// The file's names of a merged object lead to the one that replaces it, so
// that connections read later reach an object that still exists.
void RemoveMerged(KFbxScene* pScene, IFbxObject* pFileObject, const MergeList& pMerged)
{
    for (const auto& lPair : pMerged)
    {
        if (pFileObject)
        {
            pFileObject->ReplaceObjectNames(lPair.first->GetInternal(), lPair.second->GetInternal());
        }
        // False only when it was not connected: it goes either way.
        pScene->DisconnectSrcObject(lPair.first);
        lPair.first->Destroy();
    }
}
} // namespace

KFbxNode* KFbxReaderFbx6::FindNodeOnce(KFbxNode* pRoot, const std::function<bool(KFbxNode*)>& pMatch)
{
    // Refused the memory for the walk, it finds nothing; the failure is
    // counted. The walk's own blocks stay with the runtime allocator: the
    // library's entry points would cost each node an accounted request.
    KFbxNode* lFound = nullptr;
    (void)KMemoryTry([&] {
        std::vector<KFbxNode*> lStack;
        ReachedNodes lSeen;
        if (pRoot)
        {
            lStack.push_back(pRoot);
            lSeen.Insert(pRoot);
        }
        while (!lStack.empty())
        {
            KFbxNode* lNode = lStack.back();
            lStack.pop_back();
            if (pMatch(lNode))
            {
                lFound = lNode;
                return;
            }
            // Pushed in reverse so that children come off the stack in index order.
            for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            {
                KFbxNode* lChild = lNode->GetChild(i);
                if (lChild && lSeen.Insert(lChild))
                {
                    lStack.push_back(lChild);
                }
            }
        }
    });
    return lFound;
}

void KFbxReaderFbx6::ResolveCameraSwitcherIndices(KFbxScene* pScene)
{
    KFbxNode* lNode = pScene ? pScene->GetCameraSwitcherNode() : nullptr;
    KFbxCameraSwitcher* lSwitcher = lNode ? lNode->GetCameraSwitcher() : nullptr;
    const int lNameCount = lSwitcher ? lSwitcher->GetCameraNameCount() : 0;
    if (lNameCount == 0)
    {
        return;
    }
    KPointerArray lCameras;
    pScene->FillNodeArrayByAttributeType(lCameras, KFbxNodeAttribute::eCAMERA, true);
    std::vector<int> lTable(size_t(lNameCount), -1);
    for (int i = 0; i < lNameCount; ++i)
    {
        for (int j = 0; j < lCameras.GetCount(); ++j)
        {
            if (static_cast<KFbxNode*>(lCameras.GetAt(j))->GetNameAsString() == lSwitcher->GetCameraName(i))
            {
                lTable[size_t(i)] = j + 1;
                break;
            }
        }
    }
    for (int t = 0; t < lNode->GetTakeNodeCount(); ++t)
    {
        // A promised take 0 is counted but may be refused memory as it is made.
        KFbxTakeNode* lTakeNode = lNode->GetTakeNode(t);
        KFCurve* lCurve = lTakeNode ? lTakeNode->GetCameraIndex() : nullptr;
        if (!lCurve)
        {
            continue;
        }
        lCurve->SetValue(RemapCameraIndex(lCurve->GetValue(), lTable));
        for (int k = 0; k < lCurve->KeyGetCount(); ++k)
        {
            lCurve->KeySetValue(k, RemapCameraIndex(lCurve->KeyGetValue(k), lTable));
        }
    }
}

bool KFbxReaderFbx::ConnectCameraBackgroundTextures(KFbxScene* pScene)
{
    for (int i = 0; i < mBackgroundTable.GetCount(); ++i)
    {
        const char* lName = nullptr;
        KFbxObject* lCamera = static_cast<KFbxObject*>(mBackgroundTable.GetAt(i, &lName));
        if (!lCamera)
        {
            continue;
        }
        for (int t = 0; t < pScene->GetTextureCount(); ++t)
        {
            KFbxTexture* lTexture = pScene->GetTexture(t);
            if (std::strcmp(lTexture->GetName(), lName) == 0 && !lCamera->IsConnectedSrcObject(lTexture))
            {
                // A texture the camera refuses stays only in the scene.
                (void)lCamera->ConnectSrcObject(lTexture);
            }
        }
    }
    return true;
}

void KFbxReaderFbx::MergeDuplicateTextures(KFbxScene* pScene)
{
    std::vector<KFbxTexture*> lTextures;
    for (int i = 0; i < pScene->GetTextureCount(); ++i)
    {
        lTextures.push_back(pScene->GetTexture(i));
    }
    const MergeList lMerged = FindDuplicates(lTextures);
    if (lMerged.empty())
    {
        return;
    }
    // The layers are repointed while the merged textures still exist.
    ReplaceInLayers(pScene, lMerged, [](KFbxLayer* pLayer) { return pLayer->GetDiffuseTextures(); });
    RemoveMerged(pScene, mFileObject, lMerged);
}

void KFbxReaderFbx::MergeDuplicateMaterials(KFbxScene* pScene)
{
    std::vector<KFbxSurfaceMaterial*> lMaterials;
    for (int i = 0; i < pScene->GetMaterialCount(); ++i)
    {
        lMaterials.push_back(pScene->GetMaterial(i));
    }
    const MergeList lMerged = FindDuplicates(lMaterials);
    if (lMerged.empty())
    {
        return;
    }
    ReplaceInLayers(pScene, lMerged, [](KFbxLayer* pLayer) { return pLayer->GetMaterials(); });
    RemoveMerged(pScene, mFileObject, lMerged);
}
