// KFbxLayer: one layer of a geometry, a bundle of pointers to the layer
// elements that attach normals, materials, groups, texture coordinates,
// colours, flags, user data and the textures of fifteen material channels.
// The layer never owns its elements: the SDK manager does.
#ifndef FBXFILESDK_GEOMETRY_KFBXLAYER_H
#define FBXFILESDK_GEOMETRY_KFBXLAYER_H

#include "fbxfilesdk/geometry/kfbxlayerelement.h"

class KFbxSdkManager;

class KFbxLayer
{
public:
    // Element slots, in the layer's order: the single elements, then the UVs
    // and the textures of the material channels.
    enum ESlot
    {
        eSLOT_NORMALS = 0,
        eSLOT_MATERIALS = 1,
        eSLOT_POLYGON_GROUPS = 2,
        eSLOT_DIFFUSE_UVS = 3,
        eSLOT_VERTEX_COLORS = 4,
        eSLOT_SMOOTHING = 5,
        eSLOT_USER_DATA = 6,
        eSLOT_VISIBILITY = 7,
        eSLOT_FIRST_CHANNEL_UVS = 8,
        eSLOT_FIRST_CHANNEL_TEXTURES = 22,
        eSLOT_COUNT = 37
    };

    KFbxLayer();
    virtual ~KFbxLayer();
    KFbxLayer(const KFbxLayer&) = delete;
    KFbxLayer& operator=(const KFbxLayer&) = delete;

    // Clears this layer, then gives it a new element, made through pManager,
    // for every element of pOther, with the same modes, name and items
    // (material and texture objects are shared, not duplicated). False when
    // an element cannot be made; the elements made so far stay.
    bool CopyFrom(const KFbxLayer& pOther, KFbxSdkManager* pManager);
    // Forgets every element; none is freed.
    void Clear();

    KFbxLayerElementNormal* GetNormals() const { return static_cast<KFbxLayerElementNormal*>(mSlots[eSLOT_NORMALS]); }
    void SetNormals(KFbxLayerElementNormal* pElement) { mSlots[eSLOT_NORMALS] = pElement; }
    KFbxLayerElementMaterial* GetMaterials() const
    {
        return static_cast<KFbxLayerElementMaterial*>(mSlots[eSLOT_MATERIALS]);
    }
    void SetMaterials(KFbxLayerElementMaterial* pElement) { mSlots[eSLOT_MATERIALS] = pElement; }
    KFbxLayerElementPolygonGroup* GetPolygonGroups() const
    {
        return static_cast<KFbxLayerElementPolygonGroup*>(mSlots[eSLOT_POLYGON_GROUPS]);
    }
    void SetPolygonGroups(KFbxLayerElementPolygonGroup* pElement) { mSlots[eSLOT_POLYGON_GROUPS] = pElement; }
    KFbxLayerElementVertexColor* GetVertexColors() const
    {
        return static_cast<KFbxLayerElementVertexColor*>(mSlots[eSLOT_VERTEX_COLORS]);
    }
    void SetVertexColors(KFbxLayerElementVertexColor* pElement) { mSlots[eSLOT_VERTEX_COLORS] = pElement; }
    KFbxLayerElementSmoothing* GetSmoothing() const
    {
        return static_cast<KFbxLayerElementSmoothing*>(mSlots[eSLOT_SMOOTHING]);
    }
    void SetSmoothing(KFbxLayerElementSmoothing* pElement) { mSlots[eSLOT_SMOOTHING] = pElement; }
    KFbxLayerElementUserData* GetUserData() const
    {
        return static_cast<KFbxLayerElementUserData*>(mSlots[eSLOT_USER_DATA]);
    }
    void SetUserData(KFbxLayerElementUserData* pElement) { mSlots[eSLOT_USER_DATA] = pElement; }
    KFbxLayerElementVisibility* GetVisibility() const
    {
        return static_cast<KFbxLayerElementVisibility*>(mSlots[eSLOT_VISIBILITY]);
    }
    void SetVisibility(KFbxLayerElementVisibility* pElement) { mSlots[eSLOT_VISIBILITY] = pElement; }

    // Channel 0 or 3 gives the diffuse UVs, 10 to 23 that channel's UVs; any
    // other value null.
    KFbxLayerElementUV* GetUVs(KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
    // Channel 3 stores the diffuse UVs, 10 to 23 that channel's; any other
    // value stores nothing.
    void SetUVs(KFbxLayerElementUV* pElement, KFbxLayerElementType pChannel = KFbxLayerElement::eDIFFUSE_TEXTURES);
    // Channel 3 or 10 to 23; null for any other value.
    KFbxLayerElementTexture* GetTextures(KFbxLayerElementType pChannel) const;
    // Channel 3 or 10 to 23; a non-null element is stamped with the channel's
    // data type. Any other value stores nothing.
    void SetTextures(KFbxLayerElementType pChannel, KFbxLayerElementTexture* pElement);
    // 1 to 9 give the element of that kind (3 the diffuse textures, or the
    // diffuse UVs when pUVSet); 10 to 23 the channel's textures, or its UVs
    // when pUVSet; null for any other value.
    KFbxLayerElementTemplate* GetLayerElementOfType(KFbxLayerElementType pType, bool pUVSet = false) const;

    KFbxLayerElementUV* GetEmissiveUVs() const { return GetUVs(KFbxLayerElement::eEMISSIVE_TEXTURES); }
    KFbxLayerElementUV* GetEmissiveFactorUVs() const { return GetUVs(KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES); }
    KFbxLayerElementUV* GetAmbientUVs() const { return GetUVs(KFbxLayerElement::eAMBIENT_TEXTURES); }
    KFbxLayerElementUV* GetAmbientFactorUVs() const { return GetUVs(KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES); }
    KFbxLayerElementUV* GetDiffuseFactorUVs() const { return GetUVs(KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES); }
    KFbxLayerElementUV* GetSpecularUVs() const { return GetUVs(KFbxLayerElement::eSPECULAR_TEXTURES); }
    KFbxLayerElementUV* GetSpecularFactorUVs() const { return GetUVs(KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES); }
    KFbxLayerElementUV* GetShininessUVs() const { return GetUVs(KFbxLayerElement::eSHININESS_TEXTURES); }
    KFbxLayerElementUV* GetNormalMapUVs() const { return GetUVs(KFbxLayerElement::eNORMALMAP_TEXTURES); }
    KFbxLayerElementUV* GetBumpUVs() const { return GetUVs(KFbxLayerElement::eBUMP_TEXTURES); }
    KFbxLayerElementUV* GetTransparentUVs() const { return GetUVs(KFbxLayerElement::eTRANSPARENT_TEXTURES); }
    KFbxLayerElementUV* GetTransparencyFactorUVs() const
    {
        return GetUVs(KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES);
    }
    KFbxLayerElementUV* GetReflectionUVs() const { return GetUVs(KFbxLayerElement::eREFLECTION_TEXTURES); }
    KFbxLayerElementUV* GetReflectionFactorUVs() const { return GetUVs(KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES); }

    KFbxLayerElementTexture* GetEmissiveTextures() const { return GetTextures(KFbxLayerElement::eEMISSIVE_TEXTURES); }
    KFbxLayerElementTexture* GetEmissiveFactorTextures() const
    {
        return GetTextures(KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES);
    }
    KFbxLayerElementTexture* GetAmbientTextures() const { return GetTextures(KFbxLayerElement::eAMBIENT_TEXTURES); }
    KFbxLayerElementTexture* GetAmbientFactorTextures() const
    {
        return GetTextures(KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES);
    }
    KFbxLayerElementTexture* GetDiffuseTextures() const { return GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES); }
    KFbxLayerElementTexture* GetDiffuseFactorTextures() const
    {
        return GetTextures(KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES);
    }
    KFbxLayerElementTexture* GetSpecularTextures() const { return GetTextures(KFbxLayerElement::eSPECULAR_TEXTURES); }
    KFbxLayerElementTexture* GetSpecularFactorTextures() const
    {
        return GetTextures(KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES);
    }
    KFbxLayerElementTexture* GetShininessTextures() const { return GetTextures(KFbxLayerElement::eSHININESS_TEXTURES); }
    KFbxLayerElementTexture* GetNormalMapTextures() const { return GetTextures(KFbxLayerElement::eNORMALMAP_TEXTURES); }
    KFbxLayerElementTexture* GetBumpTextures() const { return GetTextures(KFbxLayerElement::eBUMP_TEXTURES); }
    KFbxLayerElementTexture* GetTransparentTextures() const
    {
        return GetTextures(KFbxLayerElement::eTRANSPARENT_TEXTURES);
    }
    KFbxLayerElementTexture* GetTransparencyFactorTextures() const
    {
        return GetTextures(KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES);
    }
    KFbxLayerElementTexture* GetReflectionTextures() const
    {
        return GetTextures(KFbxLayerElement::eREFLECTION_TEXTURES);
    }
    KFbxLayerElementTexture* GetReflectionFactorTextures() const
    {
        return GetTextures(KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES);
    }

    void SetEmissiveTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eEMISSIVE_TEXTURES, pElement);
    }
    void SetEmissiveFactorTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES, pElement);
    }
    void SetAmbientTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eAMBIENT_TEXTURES, pElement);
    }
    void SetAmbientFactorTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES, pElement);
    }
    void SetDiffuseTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, pElement);
    }
    void SetDiffuseFactorTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES, pElement);
    }
    void SetSpecularTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eSPECULAR_TEXTURES, pElement);
    }
    void SetSpecularFactorTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES, pElement);
    }
    void SetShininessTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eSHININESS_TEXTURES, pElement);
    }
    void SetNormalMapTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eNORMALMAP_TEXTURES, pElement);
    }
    void SetBumpTextures(KFbxLayerElementTexture* pElement) { SetTextures(KFbxLayerElement::eBUMP_TEXTURES, pElement); }
    void SetTransparentTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eTRANSPARENT_TEXTURES, pElement);
    }
    void SetTransparencyFactorTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES, pElement);
    }
    void SetReflectionTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eREFLECTION_TEXTURES, pElement);
    }
    void SetReflectionFactorTextures(KFbxLayerElementTexture* pElement)
    {
        SetTextures(KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES, pElement);
    }

    // The slot of a channel's UVs or textures, -1 for a value that names no
    // channel (the diffuse channel has no UV slot of its own here).
    static int ChannelUVSlot(int pChannel);
    static int ChannelTextureSlot(int pChannel);
    // The element in a slot (eSLOT_COUNT slots); null outside them.
    KFbxLayerElementTemplate* GetSlot(int pSlot) const;

private:
    KFbxLayerElementTemplate* mSlots[eSLOT_COUNT];
};

#endif
