// KFbxLayer: the element slots, the channel-to-slot tables (the normal-map
// channel, 16, sits between specular factor and shininess in the UV slots and
// after shininess in the texture slots) and the copy of a layer.
#include "fbxfilesdk/geometry/kfbxlayer.h"

#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {
// The channel range, 10 to 23 per the header. Both tables below are indexed by pChannel -
// kFirstChannel and have 14 entries.
const int kFirstChannel = KFbxLayerElement::eEMISSIVE_TEXTURES;
const int kLastChannel = KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES;

// Offsets from the first channel UV slot, for channels 10 to 23.
const int kUVSlotOffsets[] = {0, 1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11, 12, 13};

// Offsets from the first channel texture slot and the data type stamped on a
// texture element stored there, for channels 10 to 23.
struct TextureSlot
{
    // Offset from eSLOT_FIRST_CHANNEL_TEXTURES. Offset 4 is absent here because it belongs to the
    // diffuse textures, so the offsets 0 to 14 fill slots 22 to 36, just below eSLOT_COUNT.
    int mOffset;
    // Stamped by SetTextures on any non-null element stored for that channel.
    const KFbxDataType* mDataType;
};
// Example: channel 16 is entry 6, so its textures sit at 22 + 9 = 31 and its UVs at 8 + 8 = 16.
// The UV offsets 0 to 13 fill slots 8 to 21 and end where the texture slots begin.
const TextureSlot kTextureSlots[] = {{0, &DTEmissive},      {1, &DTEmissiveFactor},   {2, &DTAmbient},
                                     {3, &DTAmbientFactor}, {5, &DTDiffuseFactor},    {6, &DTSpecular},
                                     {9, &DTNormalMap},     {7, &DTSpecularFactor},   {8, &DTShininess},
                                     {10, &DTBump},         {11, &DTTransparent},     {12, &DTTransparencyFactor},
                                     {13, &DTReflection},   {14, &DTReflectionFactor}};
// Channel 3 lies below the range, so its texture slot, 22 + 4 = 26, is kept apart from the table.
const int kDiffuseTextureOffset = 4;

bool IsChannel(int pChannel)
{
    return pChannel >= kFirstChannel && pChannel <= kLastChannel;
}

// A new element of the kind a slot holds, made through the manager with an
// empty name, holding a copy of pSource.
KFbxLayerElementTemplate* CopyElement(int pSlot, const KFbxLayerElementTemplate& pSource, KFbxSdkManager* pManager)
{
    KFbxLayerElementTemplate* lCopy = nullptr;
    // User data is duplicated by the manager. The mapping mode, reference mode and name are then
    // set on the copy from the source.
    if (pSlot == KFbxLayer::eSLOT_USER_DATA)
    {
        const KFbxLayerElementUserData& lSource = static_cast<const KFbxLayerElementUserData&>(pSource);
        KFbxLayerElementUserData* lUserData = pManager->CopyLayerElementUserData("", &lSource);
        if (lUserData)
        {
            lUserData->SetMappingMode(lSource.GetMappingMode());
            lUserData->SetReferenceMode(lSource.GetReferenceMode());
            lUserData->SetName(lSource.GetName());
        }
        return lUserData;
    }
    // Every slot from 22 up to eSLOT_COUNT holds textures.
    if (pSlot >= KFbxLayer::eSLOT_FIRST_CHANNEL_TEXTURES)
    {
        // The element stays in the manager's pool if its items cannot be had.
        KFbxLayerElementTexture* lTexture = pManager->CreateLayerElementTexture("");
        return lTexture && lTexture->CopyTextureFrom(static_cast<const KFbxLayerElementTexture&>(pSource)) ? lTexture
                                                                                                           : nullptr;
    }
    // Any slot not listed here, that is slot 3 and slots 8 to 21, holds UVs.
    switch (pSlot)
    {
    case KFbxLayer::eSLOT_NORMALS: lCopy = pManager->CreateLayerElementNormal(""); break;
    case KFbxLayer::eSLOT_MATERIALS: lCopy = pManager->CreateLayerElementMaterial(""); break;
    case KFbxLayer::eSLOT_POLYGON_GROUPS: lCopy = pManager->CreateLayerElementPolygonGroup(""); break;
    case KFbxLayer::eSLOT_VERTEX_COLORS: lCopy = pManager->CreateLayerElementVertexColor(""); break;
    case KFbxLayer::eSLOT_SMOOTHING: lCopy = pManager->CreateLayerElementSmoothing(""); break;
    case KFbxLayer::eSLOT_VISIBILITY: lCopy = pManager->CreateLayerElementVisibility(""); break;
    default: lCopy = pManager->CreateLayerElementUV(""); break;
    }
    // When CopyFrom fails, null is returned and the element just made is not freed here.
    return lCopy && lCopy->CopyFrom(pSource) ? lCopy : nullptr;
}
} // namespace

KFbxLayer::KFbxLayer()
{
    // The slot array has no initializer of its own, so every slot starts null through Clear.
    Clear();
}

KFbxLayer::~KFbxLayer()
{
    Clear();
}

void KFbxLayer::Clear()
{
    for (KFbxLayerElementTemplate*& lSlot : mSlots)
    {
        lSlot = nullptr;
    }
}

int KFbxLayer::ChannelUVSlot(int pChannel)
{
    // Channel 3 is outside the range and gives -1; GetUVs and SetUVs map it to eSLOT_DIFFUSE_UVS
    // themselves.
    return IsChannel(pChannel) ? eSLOT_FIRST_CHANNEL_UVS + kUVSlotOffsets[pChannel - kFirstChannel] : -1;
}

int KFbxLayer::ChannelTextureSlot(int pChannel)
{
    // Tested before the range check, since channel 3 would otherwise give -1. Example: channel 10
    // gives 22 + 0 = 22.
    if (pChannel == KFbxLayerElement::eDIFFUSE_TEXTURES)
    {
        return eSLOT_FIRST_CHANNEL_TEXTURES + kDiffuseTextureOffset;
    }
    return IsChannel(pChannel) ? eSLOT_FIRST_CHANNEL_TEXTURES + kTextureSlots[pChannel - kFirstChannel].mOffset : -1;
}

KFbxLayerElementTemplate* KFbxLayer::GetSlot(int pSlot) const
{
    // The -1 returned by the channel lookups ends up here and yields null.
    return pSlot >= 0 && pSlot < eSLOT_COUNT ? mSlots[pSlot] : nullptr;
}

KFbxLayerElementUV* KFbxLayer::GetUVs(KFbxLayerElementType pChannel) const
{
    // Only this getter accepts eUNDEFINED; SetUVs turns it into -1 and stores nothing.
    if (pChannel == KFbxLayerElement::eUNDEFINED || pChannel == KFbxLayerElement::eDIFFUSE_TEXTURES)
    {
        return static_cast<KFbxLayerElementUV*>(mSlots[eSLOT_DIFFUSE_UVS]);
    }
    return static_cast<KFbxLayerElementUV*>(GetSlot(ChannelUVSlot(pChannel)));
}

void KFbxLayer::SetUVs(KFbxLayerElementUV* pElement, KFbxLayerElementType pChannel)
{
    const int lSlot =
        pChannel == KFbxLayerElement::eDIFFUSE_TEXTURES ? int(eSLOT_DIFFUSE_UVS) : ChannelUVSlot(pChannel);
    if (lSlot >= 0)
    {
        mSlots[lSlot] = pElement;
    }
}

KFbxLayerElementTexture* KFbxLayer::GetTextures(KFbxLayerElementType pChannel) const
{
    return static_cast<KFbxLayerElementTexture*>(GetSlot(ChannelTextureSlot(pChannel)));
}

void KFbxLayer::SetTextures(KFbxLayerElementType pChannel, KFbxLayerElementTexture* pElement)
{
    const int lSlot = ChannelTextureSlot(pChannel);
    if (lSlot < 0)
    {
        return;
    }
    mSlots[lSlot] = pElement;
    // A null element empties the slot without stamping. Reaching the table is in bounds because a
    // slot of at least 0 means channel 3 or a channel from 10 to 23.
    if (pElement)
    {
        pElement->SetChannelDataType(pChannel == KFbxLayerElement::eDIFFUSE_TEXTURES
                                         ? &DTDiffuse
                                         : kTextureSlots[pChannel - kFirstChannel].mDataType);
    }
}

KFbxLayerElementTemplate* KFbxLayer::GetLayerElementOfType(KFbxLayerElementType pType, bool pUVSet) const
{
    switch (pType)
    {
    case KFbxLayerElement::eNORMAL: return mSlots[eSLOT_NORMALS];
    case KFbxLayerElement::eMATERIAL: return mSlots[eSLOT_MATERIALS];
    case KFbxLayerElement::eDIFFUSE_TEXTURES: return pUVSet ? mSlots[eSLOT_DIFFUSE_UVS] : GetTextures(pType);
    case KFbxLayerElement::ePOLYGON_GROUP: return mSlots[eSLOT_POLYGON_GROUPS];
    case KFbxLayerElement::eUV: return mSlots[eSLOT_DIFFUSE_UVS];
    case KFbxLayerElement::eVERTEX_COLOR: return mSlots[eSLOT_VERTEX_COLORS];
    case KFbxLayerElement::eSMOOTHING: return mSlots[eSLOT_SMOOTHING];
    case KFbxLayerElement::eUSER_DATA: return mSlots[eSLOT_USER_DATA];
    case KFbxLayerElement::eVISIBILITY: return mSlots[eSLOT_VISIBILITY];
    default:
        // Values 1 to 9 are handled by the cases above, so only channels 10 to 23 get past this
        // test.
        if (!IsChannel(pType))
        {
            return nullptr;
        }
        return pUVSet ? static_cast<KFbxLayerElementTemplate*>(GetUVs(pType)) : GetTextures(pType);
    }
}

bool KFbxLayer::CopyFrom(const KFbxLayer& pOther, KFbxSdkManager* pManager)
{
    // A self-copy returns true without clearing, which would otherwise erase both layers at once.
    if (this == &pOther)
    {
        return true;
    }
    // Clearing comes before the manager test, so a null manager leaves the layer empty and returns
    // false.
    Clear();
    if (!pManager)
    {
        return false;
    }
    for (int i = 0; i < eSLOT_COUNT; ++i)
    {
        if (!pOther.mSlots[i])
        {
            continue;
        }
        mSlots[i] = CopyElement(i, *pOther.mSlots[i], pManager);
        if (!mSlots[i])
        {
            // The slots copied so far keep their new elements and the later slots stay null.
            return false;
        }
    }
    return true;
}
