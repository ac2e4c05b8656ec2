// KFbxLayerContainer: the layer list, the material and texture slots of the
// layers and how a container brings them into its scene.
#include "fbxfilesdk/geometry/kfbxlayercontainer.h"

#include <new>
#include <set>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxscene.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "fbxfilesdk/scene/kfbxtexture.h"

namespace {
// The material element, told apart from the texture channels.
const int kMaterialChannel = 0;

// The fifteen channels whose texture elements a layer holds.
const KFbxLayerElementType kTextureChannels[] = {KFbxLayerElement::eDIFFUSE_TEXTURES,
                                                 KFbxLayerElement::eEMISSIVE_TEXTURES,
                                                 KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES,
                                                 KFbxLayerElement::eAMBIENT_TEXTURES,
                                                 KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES,
                                                 KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES,
                                                 KFbxLayerElement::eSPECULAR_TEXTURES,
                                                 KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES,
                                                 KFbxLayerElement::eSHININESS_TEXTURES,
                                                 KFbxLayerElement::eNORMALMAP_TEXTURES,
                                                 KFbxLayerElement::eBUMP_TEXTURES,
                                                 KFbxLayerElement::eTRANSPARENT_TEXTURES,
                                                 KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES,
                                                 KFbxLayerElement::eREFLECTION_TEXTURES,
                                                 KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES};

// Reads slot pIndex of a material or texture element's direct array as an object pointer; an index
// outside 0 .. count - 1 gives null instead of reading past the array.
KFbxObject* DirectObject(const KFbxLayerElementTemplate* pElement, int pIndex)
{
    const KDynamicArray& lDirect = pElement->GetDirectArray();
    if (pIndex < 0 || pIndex >= lDirect.GetCount())
    {
        return nullptr;
    }
    // The direct array of a material or texture element stores object pointers, one per item, so
    // its raw storage is read as an array of them.
    return static_cast<KFbxObject* const*>(lDirect.GetData())[pIndex];
}

// Every object held in the element's direct array gets the scene; an element
// referring by "Index" holds none there.
void PassSceneToDirectObjects(const KFbxLayerElementTemplate* pElement, KFbxScene* pScene)
{
    if (!pElement || pElement->GetReferenceMode() == KFbxLayerElement::eINDEX)
    {
        return;
    }
    for (int i = 0; i < pElement->GetDirectArray().GetCount(); ++i)
    {
        // Slots nulled by ForgetDirectObject are skipped, so a forgotten object is never handed
        // the scene.
        if (KFbxObject* lObject = DirectObject(pElement, i))
        {
            lObject->SetScene(pScene);
        }
    }
}
// Clears, rather than removes, every slot of the direct array that holds pObject, so later slots
// keep their positions; a null element is ignored.
void ForgetDirectObject(KFbxLayerElementTemplate* pElement, const KFbxObject* pObject)
{
    if (!pElement)
    {
        return;
    }
    KDynamicArray& lDirect = pElement->GetDirectArray();
    KFbxObject** lObjects = static_cast<KFbxObject**>(lDirect.GetData());
    for (int i = 0; i < lDirect.GetCount(); ++i)
    {
        // The whole array is scanned, so a pointer stored more than once is cleared at each place.
        if (lObjects[i] == pObject)
        {
            lObjects[i] = nullptr;
        }
    }
}
} // namespace

KFBXOBJECT_IMPLEMENT(KFbxLayerContainer)

void KFbxLayerContainer::ForgetObjectInAll(KFbxSdkManager* pManager, const KFbxObject* pObject)
{
    // A null manager gives a count of 0, so the loop is skipped and nothing is touched.
    const int lCount = pManager ? pManager->GetSrcObjectCount(KFbxLayerContainer::ClassId) : 0;
    for (int i = 0; i < lCount; ++i)
    {
        KFbxObject* lObject = pManager->GetSrcObject(KFbxLayerContainer::ClassId, i);
        // Sources that are null or not containers are skipped before the static cast below.
        if (!lObject || !lObject->Is(KFbxLayerContainer::ClassId))
        {
            continue;
        }
        KFbxLayerContainer* lContainer = static_cast<KFbxLayerContainer*>(lObject);
        // Each layer's material element and all fifteen texture elements are cleared; an element
        // the layer lacks comes back null and ForgetDirectObject returns at once.
        for (int j = 0; j < lContainer->GetLayerCount(); ++j)
        {
            const KFbxLayer* lLayer = lContainer->GetLayer(j);
            ForgetDirectObject(lLayer->GetMaterials(), pObject);
            for (const KFbxLayerElementType lChannel : kTextureChannels)
            {
                ForgetDirectObject(lLayer->GetTextures(lChannel), pObject);
            }
        }
    }
}

KFbxLayerContainer::KFbxLayerContainer(KFbxSdkManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mLayers(16)
{
}

// ClearLayers deletes every layer this container allocated in CreateLayer.
KFbxLayerContainer::~KFbxLayerContainer()
{
    ClearLayers();
}

int KFbxLayerContainer::CreateLayer()
{
    // The nothrow form makes an allocation failure come back as null, reported as -1, instead of
    // throwing.
    KFbxLayer* lLayer = new (std::nothrow) KFbxLayer;
    if (!lLayer)
    {
        return -1;
    }
    const int lIndex = mLayers.Add(lLayer);
    // When the list refuses the pointer, the new layer is deleted so it does not leak, and the
    // negative result is passed on.
    if (lIndex < 0)
    {
        delete lLayer;
    }
    return lIndex;
}

KFbxLayer* KFbxLayerContainer::GetLayer(int pIndex) const
{
    return static_cast<KFbxLayer*>(mLayers.GetAt(pIndex));
}

int KFbxLayerContainer::GetLayerCountOfType(KFbxLayerElementType pType, bool pUVSet) const
{
    int lCount = 0;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        const KFbxLayer* lLayer = GetLayer(i);
        // With pUVSet the channel's UV element decides, otherwise any element of the type; each
        // layer counts once.
        if (pUVSet ? lLayer->GetUVs(pType) != nullptr : lLayer->GetLayerElementOfType(pType, false) != nullptr)
        {
            ++lCount;
        }
    }
    return lCount;
}

int KFbxLayerContainer::GetLayerIndexOfType(int pN, KFbxLayerElementType pType, bool pUVSet) const
{
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        // pN counts down on each matching layer only, thanks to the short-circuit; with pN 1 and
        // matches at layers 0 and 2, layer 0 turns pN to 0 and layer 2 is returned. A negative pN
        // never reaches 0, so -1 comes back.
        if (GetLayer(i)->GetLayerElementOfType(pType, pUVSet) && pN-- == 0)
        {
            return i;
        }
    }
    return -1;
}

KFbxLayer* KFbxLayerContainer::GetLayerOfType(int pN, KFbxLayerElementType pType, bool pUVSet) const
{
    // When no such layer exists, the index is -1 and GetLayer turns it into null.
    return GetLayer(GetLayerIndexOfType(pN, pType, pUVSet));
}

void KFbxLayerContainer::ClearLayers()
{
    // Each layer is cleared, then deleted, from the last index down to 0.
    for (int i = GetLayerCount() - 1; i >= 0; --i)
    {
        KFbxLayer* lLayer = GetLayer(i);
        lLayer->Clear();
        delete lLayer;
    }
    // The list is emptied afterwards so it holds no pointers to the deleted layers.
    mLayers.Clear();
}

bool KFbxLayerContainer::CopyLayers(const KFbxLayerContainer& pOther)
{
    // Without this check, ClearLayers would delete the very layers about to be copied.
    if (this == &pOther)
    {
        return true;
    }
    ClearLayers();
    for (int i = 0; i < pOther.GetLayerCount(); ++i)
    {
        const int lIndex = CreateLayer();
        // Each new layer copies the source layer through this container's manager; a failed
        // creation or copy stops the loop at once.
        if (lIndex < 0 || !GetLayer(lIndex)->CopyFrom(*pOther.GetLayer(i), GetFbxSdkManager()))
        {
            return false;
        }
    }
    return true;
}

KFbxLayer* KFbxLayerContainer::GetOrCreateLayer0()
{
    // A layer is made only when the list is empty; an existing layer 0 is returned untouched.
    if (GetLayerCount() == 0 && CreateLayer() < 0)
    {
        return nullptr;
    }
    return GetLayer(0);
}

KFbxLayerElementTemplate* KFbxLayerContainer::GetOrCreateObjectElement(int pLayerIndex, int pChannel)
{
    // A negative index is refused before any layer is created.
    if (pLayerIndex < 0)
    {
        return nullptr;
    }
    // Layers are appended until the index exists: with one layer and index 3, layers 1, 2 and 3
    // are made. A failure midway keeps the ones already added.
    while (GetLayerCount() <= pLayerIndex)
    {
        if (CreateLayer() < 0)
        {
            return nullptr;
        }
    }
    KFbxLayer* lLayer = GetLayer(pLayerIndex);
    KFbxSdkManager* lManager = GetFbxSdkManager();
    if (pChannel == kMaterialChannel)
    {
        // Without a manager no element can be made, so the getter below returns null.
        if (!lLayer->GetMaterials() && lManager)
        {
            lLayer->SetMaterials(lManager->CreateLayerElementMaterial(""));
        }
        return lLayer->GetMaterials();
    }
    // Any non-zero channel is taken as a texture channel; AddTextureToLayer has checked it has a
    // texture slot.
    const KFbxLayerElementType lChannel = KFbxLayerElementType(pChannel);
    if (!lLayer->GetTextures(lChannel) && lManager)
    {
        lLayer->SetTextures(lChannel, lManager->CreateLayerElementTexture(""));
    }
    return lLayer->GetTextures(lChannel);
}

int KFbxLayerContainer::AddObjectToLayer(KFbxObject* pObject, int pLayerIndex, int pChannel)
{
    if (!pObject)
    {
        return -1;
    }
    KFbxLayerElementTemplate* lElement = GetOrCreateObjectElement(pLayerIndex, pChannel);
    if (!lElement)
    {
        return -1;
    }
    KDynamicArray& lDirect = lElement->GetDirectArray();
    // A linear search by pointer keeps an object from entering the same element twice.
    for (int i = 0; i < lDirect.GetCount(); ++i)
    {
        if (DirectObject(lElement, i) == pObject)
        {
            // The readers ignore the answer; a material's -1 is kept as it is.
            return pChannel == kMaterialChannel ? -1 : i;
        }
    }
    // The object is connected as a source of the scene only when this container is already in one;
    // otherwise SetScene hands objects the scene later.
    if (KFbxScene* lScene = GetScene())
    {
        // The element stays usable outside the scene's list when the scene refuses it.
        (void)lScene->ConnectSrcObject(pObject);
    }
    // The pointer value is copied from pObject's address into a new slot, and that slot's index is
    // returned.
    return lDirect.AddPointer(&pObject);
}

int KFbxLayerContainer::AddTextureToLayer(KFbxTexture* pTexture, int pLayerIndex, KFbxLayerElementType pChannel)
{
    // A channel without a texture slot is refused before any layer or element is created.
    if (KFbxLayer::ChannelTextureSlot(pChannel) < 0)
    {
        return -1;
    }
    return AddObjectToLayer(pTexture, pLayerIndex, pChannel);
}

int KFbxLayerContainer::AddMaterialToLayer(KFbxSurfaceMaterial* pMaterial, int pLayerIndex)
{
    return AddObjectToLayer(pMaterial, pLayerIndex, kMaterialChannel);
}

int KFbxLayerContainer::GetObjectCount(const KFbxLayerElementTemplate* pElement, const KFbxClassId& pClassId) const
{
    if (!pElement)
    {
        return 0;
    }
    // "Direct" and "IndexToDirect" both count the direct array, including slots nulled by
    // ForgetObjectInAll.
    if (pElement->GetReferenceMode() != KFbxLayerElement::eINDEX)
    {
        return pElement->GetDirectArray().GetCount();
    }
    const KFbxNode* lNode = GetNode();
    if (!lNode)
    {
        return 0;
    }
    const KDynamicArray& lIndices = pElement->GetIndexArray();
    // In "Index" mode the count is the smaller of the number of distinct index values and the
    // node's sources of the class: indices 0, 0, 1, 1, 2 give 3 distinct, and with 2 textures
    // connected the result is 2. An empty index array gives 0.
    std::set<int> lDistinct;
    for (int i = 0; i < lIndices.GetCount(); ++i)
    {
        lDistinct.insert(static_cast<const int*>(lIndices.GetData())[i]);
    }
    const int lConnected = lNode->GetSrcObjectCount(pClassId);
    return int(lDistinct.size()) < lConnected ? int(lDistinct.size()) : lConnected;
}

KFbxObject* KFbxLayerContainer::GetObject(const KFbxLayerElementTemplate* pElement, const KFbxClassId& pClassId,
                                          int pIndex) const
{
    if (!pElement)
    {
        return nullptr;
    }
    if (pElement->GetReferenceMode() != KFbxLayerElement::eINDEX)
    {
        // The direct array slot is read, bounds-checked, and may be a null left by
        // ForgetObjectInAll.
        return DirectObject(pElement, pIndex);
    }
    // In "Index" mode pIndex is a position among the owning node's sources of that class; without
    // a node there is no object.
    const KFbxNode* lNode = GetNode();
    return lNode ? lNode->GetSrcObject(pClassId, pIndex) : nullptr;
}

int KFbxLayerContainer::GetTextureCount(int pLayerIndex, KFbxLayerElementType pChannel) const
{
    const KFbxLayer* lLayer = GetLayer(pLayerIndex);
    // A missing layer gives 0; a missing element gives 0 through GetObjectCount.
    return lLayer ? GetObjectCount(lLayer->GetTextures(pChannel), KFbxTexture::ClassId) : 0;
}

KFbxTexture* KFbxLayerContainer::GetTexture(int pIndex, int pLayerIndex, KFbxLayerElementType pChannel) const
{
    const KFbxLayer* lLayer = GetLayer(pLayerIndex);
    return lLayer ? static_cast<KFbxTexture*>(GetObject(lLayer->GetTextures(pChannel), KFbxTexture::ClassId, pIndex))
                  : nullptr;
}

int KFbxLayerContainer::GetMaterialCount(int pLayerIndex) const
{
    const KFbxLayer* lLayer = GetLayer(pLayerIndex);
    return lLayer ? GetObjectCount(lLayer->GetMaterials(), KFbxSurfaceMaterial::ClassId) : 0;
}

KFbxSurfaceMaterial* KFbxLayerContainer::GetMaterial(int pIndex, int pLayerIndex) const
{
    const KFbxLayer* lLayer = GetLayer(pLayerIndex);
    return lLayer ? static_cast<KFbxSurfaceMaterial*>(
                        GetObject(lLayer->GetMaterials(), KFbxSurfaceMaterial::ClassId, pIndex))
                  : nullptr;
}

namespace {
// Only the direct array is searched, whatever the element's reference mode.
int FindDirectObjectByName(const KFbxLayerElementTemplate* pElement, const char* pName)
{
    if (!pElement || !pName)
    {
        return -1;
    }
    for (int i = 0; i < pElement->GetDirectArray().GetCount(); ++i)
    {
        const KFbxObject* lObject = DirectObject(pElement, i);
        // Null slots are skipped; the name is compared through KString against pName.
        if (lObject && lObject->GetNameAsString() == pName)
        {
            return i;
        }
    }
    return -1;
}
} // namespace

int KFbxLayerContainer::GetTextureIndex(const char* pName, int pLayerIndex, KFbxLayerElementType pChannel) const
{
    const KFbxLayer* lLayer = GetLayer(pLayerIndex);
    return lLayer ? FindDirectObjectByName(lLayer->GetTextures(pChannel), pName) : -1;
}

int KFbxLayerContainer::GetMaterialIndex(const char* pName, int pLayerIndex) const
{
    const KFbxLayer* lLayer = GetLayer(pLayerIndex);
    return lLayer ? FindDirectObjectByName(lLayer->GetMaterials(), pName) : -1;
}

void KFbxLayerContainer::InitDiffuseTextureElement(KFbxLayerElement::EMappingMode pMode)
{
    KFbxLayer* lLayer = GetOrCreateLayer0();
    if (!lLayer)
    {
        return;
    }
    // The element is made only when missing and a manager exists.
    if (!lLayer->GetDiffuseTextures() && GetFbxSdkManager())
    {
        lLayer->SetDiffuseTextures(GetFbxSdkManager()->CreateLayerElementTexture(""));
    }
    // The getter is checked again because the creation above may not have happened.
    if (KFbxLayerElementTexture* lElement = lLayer->GetDiffuseTextures())
    {
        lElement->ResetMapping(pMode);
    }
}

void KFbxLayerContainer::SetScene(KFbxScene* pScene)
{
    KFbxScene* lCurrent = GetScene();
    // The call does nothing when the scene is unchanged or when it would move the container from
    // one scene to another.
    if (pScene == lCurrent || (pScene && lCurrent))
    {
        return;
    }
    // Leaving a scene (pScene null) passes nothing to the materials and textures; only the
    // container itself leaves.
    if (pScene)
    {
        for (int i = 0; i < GetLayerCount(); ++i)
        {
            const KFbxLayer* lLayer = GetLayer(i);
            PassSceneToDirectObjects(lLayer->GetMaterials(), pScene);
            for (KFbxLayerElementType lChannel : kTextureChannels)
            {
                PassSceneToDirectObjects(lLayer->GetTextures(lChannel), pScene);
            }
        }
    }
    // The container's own scene is set after its direct materials and textures have been given
    // theirs.
    KFbxNodeAttribute::SetScene(pScene);
}
