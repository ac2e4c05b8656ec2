// KFbxLayerContainer: a node attribute that owns an ordered list of layers
// (KFbxLayer) and reaches the materials and textures they refer to, either
// in the layer elements' direct arrays or among the owning node's sources.
// Geometries and shapes derive from it through KFbxGeometryBase.
#ifndef FBXFILESDK_GEOMETRY_KFBXLAYERCONTAINER_H
#define FBXFILESDK_GEOMETRY_KFBXLAYERCONTAINER_H

#include "fbxfilesdk/geometry/kfbxlayer.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"

class KFbxSurfaceMaterial;
class KFbxTexture;

class KFbxLayerContainer : public KFbxNodeAttribute
{
    KFBXOBJECT_DECLARE(KFbxLayerContainer, KFbxNodeAttribute)

public:
    // Appends an empty layer; its index, or -1 when memory runs out.
    int CreateLayer();
    int GetLayerCount() const { return mLayers.GetCount(); }
    // Null outside 0 .. count - 1.
    KFbxLayer* GetLayer(int pIndex) const;
    // The layers holding an element of the type: with pUVSet the type names
    // a texture channel and the channel's UVs are looked for.
    int GetLayerCountOfType(KFbxLayerElementType pType, bool pUVSet = false) const;
    // The index of the n-th such layer (from 0, in list order), -1 when fewer.
    int GetLayerIndexOfType(int pN, KFbxLayerElementType pType, bool pUVSet = false) const;
    KFbxLayer* GetLayerOfType(int pN, KFbxLayerElementType pType, bool pUVSet = false) const;
    // Deletes the layers, last first; their elements stay with the manager.
    void ClearLayers();
    // Replaces the layers by copies of pOther's, every element made anew
    // through this container's manager. False when memory runs out; the
    // layers copied so far stay.
    bool CopyLayers(const KFbxLayerContainer& pOther);

    // Puts the texture into the channel's texture element of the layer,
    // creating the layers up to it and the element as needed; the texture's
    // position in the element's direct array (its existing one when it is
    // there already), -1 when a layer or the element cannot be had.
    int AddTextureToLayer(KFbxTexture* pTexture, int pLayerIndex,
                          KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES);
    // The same with the material element, except that a material already
    // there gives -1 and is not added again.
    int AddMaterialToLayer(KFbxSurfaceMaterial* pMaterial, int pLayerIndex);

    // The textures or materials of a layer's element: its direct array, or
    // for reference mode "Index" the ones connected to the owning node.
    int GetTextureCount(int pLayerIndex, KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    KFbxTexture* GetTexture(int pIndex, int pLayerIndex,
                            KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    // The first position in the direct array whose object's current name is
    // pName, byte for byte; -1 when none (or no layer, element or name).
    int GetTextureIndex(const char* pName, int pLayerIndex,
                        KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    int GetMaterialCount(int pLayerIndex) const;
    KFbxSurfaceMaterial* GetMaterial(int pIndex, int pLayerIndex) const;
    int GetMaterialIndex(const char* pName, int pLayerIndex) const;

    // Layer 0 (made when missing) gets a diffuse texture element (made when
    // missing) reset to the mapping mode (KFbxLayerElementTexture::ResetMapping).
    void InitDiffuseTextureElement(KFbxLayerElement::EMappingMode pMode);

    // A container joins a scene only from none; when it joins, the materials
    // and textures its layers hold directly join too.
    void SetScene(KFbxScene* pScene) override;

    // Every container of the manager stops listing the material or texture,
    // which is going: its places in the layers' direct arrays become null,
    // so that the indices into those arrays keep their meaning.
    static void ForgetObjectInAll(KFbxSdkManager* pManager, const KFbxObject* pObject);

protected:
    // Layer 0, made when the container has none; null when memory runs out.
    KFbxLayer* GetOrCreateLayer0();

private:
    // The layer's element of the channel (0 for the material element),
    // made when missing; null when a layer or the element cannot be had.
    KFbxLayerElementTemplate* GetOrCreateObjectElement(int pLayerIndex, int pChannel);
    int AddObjectToLayer(KFbxObject* pObject, int pLayerIndex, int pChannel);
    int GetObjectCount(const KFbxLayerElementTemplate* pElement, const KFbxClassId& pClassId) const;
    KFbxObject* GetObject(const KFbxLayerElementTemplate* pElement, const KFbxClassId& pClassId, int pIndex) const;

    KPointerArray mLayers;
};

#endif
