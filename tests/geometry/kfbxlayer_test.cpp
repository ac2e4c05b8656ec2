// Tests of layers: which slot each texture channel's UVs and textures use,
// the channel stamp on texture elements, the texture element's mapping reset
// and the copy of a layer through a manager.
#include "fbxfilesdk/geometry/kfbxlayer.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxsurfacematerial.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using LayerTest = objtest::ManagerTest;

// This reallocation hook refuses every request by returning null. Installed through
// KMemorySetFunctions, it makes array growth inside CopyFrom fail.
void* FailingRealloc(void*, size_t)
{
    return nullptr;
}

// Casts a plain integer to a layer element type, so tests can pass channel numbers and values that
// have no named enumerator.
KFbxLayerElementType Type(int pValue)
{
    return KFbxLayerElementType(pValue);
}

TEST(KFbxLayer, ChannelsUseTheirOwnSlotsAndStamps)
{
    // Channel, UV slot, texture slot, stamped data type.
    struct Case
    {
        int mChannel;
        int mUVSlot;
        int mTextureSlot;
        const KFbxDataType* mType;
    };
    // Example: channel 10 puts its UVs in slot 8 and its textures in slot 22, and the texture
    // element is stamped DTEmissive. Texture slots run from 22 to 36 in row order. The UV slots
    // follow the same row order except diffuse, which uses slot 3.
    const Case kCases[] = {{10, 8, 22, &DTEmissive},
                           {11, 9, 23, &DTEmissiveFactor},
                           {12, 10, 24, &DTAmbient},
                           {13, 11, 25, &DTAmbientFactor},
                           {3, 3, 26, &DTDiffuse},
                           {14, 12, 27, &DTDiffuseFactor},
                           {15, 13, 28, &DTSpecular},
                           {17, 14, 29, &DTSpecularFactor},
                           {18, 15, 30, &DTShininess},
                           {16, 16, 31, &DTNormalMap},
                           {19, 17, 32, &DTBump},
                           {20, 18, 33, &DTTransparent},
                           {21, 19, 34, &DTTransparencyFactor},
                           {22, 20, 35, &DTReflection},
                           {23, 21, 36, &DTReflectionFactor}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mChannel);
        // Each case gets a fresh layer, so the slot scan below sees only this case's two elements.
        KFbxLayer lLayer;
        KFbxLayerElementUV lUVs;
        KFbxLayerElementTexture lTextures;
        lLayer.SetUVs(&lUVs, Type(lCase.mChannel));
        lLayer.SetTextures(Type(lCase.mChannel), &lTextures);
        // Every slot other than the two expected ones must be null, which catches a channel that
        // writes into a neighbour's slot.
        for (int i = 0; i < KFbxLayer::eSLOT_COUNT; ++i)
        {
            const KFbxLayerElementTemplate* lExpected = nullptr;
            if (i == lCase.mUVSlot)
            {
                lExpected = &lUVs;
            }
            else if (i == lCase.mTextureSlot)
            {
                lExpected = &lTextures;
            }
            EXPECT_EQ(lExpected, lLayer.GetSlot(i)) << "slot " << i;
        }
        EXPECT_EQ(&lUVs, lLayer.GetUVs(Type(lCase.mChannel)));
        // The bool picks the element: true gives the channel's UV element, false its texture
        // element.
        EXPECT_EQ(&lUVs, lLayer.GetLayerElementOfType(Type(lCase.mChannel), true));
        EXPECT_EQ(&lTextures, lLayer.GetLayerElementOfType(Type(lCase.mChannel), false));
        ASSERT_NE(nullptr, lTextures.GetChannelDataType());
        // SetTextures stamped the texture element with the channel's data type. The names are
        // compared, not the pointers.
        EXPECT_STREQ(lCase.mType->GetName(), lTextures.GetChannelDataType()->GetName());
    }
}

TEST(KFbxLayer, KindsAndUnknownTypes)
{
    KFbxLayer lLayer;
    KFbxLayerElementUV lDiffuseUVs;
    KFbxLayerElementTexture lDiffuse;
    KFbxLayerElementNormal lNormals;
    // These setters take no channel. The UVs land where GetUVs(Type(0)) and the diffuse-texture UV
    // lookup both find them.
    lLayer.SetUVs(&lDiffuseUVs);
    lLayer.SetDiffuseTextures(&lDiffuse);
    lLayer.SetNormals(&lNormals);
    EXPECT_EQ(&lDiffuseUVs, lLayer.GetUVs(Type(0)));
    EXPECT_EQ(&lDiffuseUVs, lLayer.GetLayerElementOfType(KFbxLayerElement::eUV));
    EXPECT_EQ(&lDiffuse, lLayer.GetLayerElementOfType(KFbxLayerElement::eDIFFUSE_TEXTURES, false));
    EXPECT_EQ(&lDiffuseUVs, lLayer.GetLayerElementOfType(KFbxLayerElement::eDIFFUSE_TEXTURES, true));
    EXPECT_EQ(&lNormals, lLayer.GetLayerElementOfType(KFbxLayerElement::eNORMAL, true));
    // For all of these values both lookups give null, including 0, which GetUVs above accepts as
    // the diffuse channel.
    for (int lType : {-1, 0, 24, 1000})
    {
        EXPECT_EQ(nullptr, lLayer.GetLayerElementOfType(Type(lType))) << lType;
        EXPECT_EQ(nullptr, lLayer.GetTextures(Type(lType))) << lType;
    }
    // Channel 5 has no UV slot, so GetUVs gives null.
    EXPECT_EQ(nullptr, lLayer.GetUVs(Type(5)));
    EXPECT_EQ(nullptr, lLayer.GetTextures(Type(0)));

    // Unknown channels store nothing; a null element is stored unstamped.
    KFbxLayerElementUV lStray;
    // SetUVs with Type(0) stores nothing, even though GetUVs with Type(0) reads the diffuse UVs.
    // The slot scan below confirms that neither call placed lStray anywhere.
    lLayer.SetUVs(&lStray, Type(0));
    lLayer.SetUVs(&lStray, Type(9));
    lLayer.SetTextures(Type(24), &lDiffuse);
    lLayer.SetTextures(KFbxLayerElement::eNORMALMAP_TEXTURES, nullptr);
    for (int i = 0; i < KFbxLayer::eSLOT_COUNT; ++i)
    {
        EXPECT_NE(static_cast<KFbxLayerElementTemplate*>(&lStray), lLayer.GetSlot(i));
    }
    // The refused SetTextures with type 24 did not restamp lDiffuse; it keeps the DTDiffuse stamp
    // from SetDiffuseTextures.
    EXPECT_EQ(&DTDiffuse, lDiffuse.GetChannelDataType());

    // Clear empties every slot. The elements are stack objects, so the layer must not own them.
    lLayer.Clear();
    for (int i = 0; i < KFbxLayer::eSLOT_COUNT; ++i)
    {
        EXPECT_EQ(nullptr, lLayer.GetSlot(i));
    }
}

TEST(KFbxLayerElementTexture, ResetMappingKeepsTheDirectArray)
{
    struct Case
    {
        KFbxLayerElement::EMappingMode mAsked;
        KFbxLayerElement::EMappingMode mMapping;
        int mIndexCount;
    };
    // By-polygon is kept and ends with an empty index array. By-control-point and all-same both
    // end as all-same with one index 0, which points at the single direct entry.
    const Case kCases[] = {{KFbxLayerElement::eBY_POLYGON, KFbxLayerElement::eBY_POLYGON, 0},
                           {KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eALL_SAME, 1},
                           {KFbxLayerElement::eALL_SAME, KFbxLayerElement::eALL_SAME, 1}};
    for (const Case& lCase : kCases)
    {
        KFbxLayerElementTexture lElement;
        // The element starts in eDIRECT with two stale indices of 7 and one direct entry, so the
        // reset has to switch to index-to-direct and rebuild the indices while leaving the direct
        // array at one entry.
        lElement.SetReferenceMode(KFbxLayerElement::eDIRECT);
        const int lSeven = 7;
        lElement.GetIndexArray().AddPointer(&lSeven);
        lElement.GetIndexArray().AddPointer(&lSeven);
        // The element's own address is stored as the single direct entry, and its value is never
        // read.
        void* lTexture = &lElement;
        lElement.GetDirectArray().AddPointer(&lTexture);

        lElement.ResetMapping(lCase.mAsked);
        EXPECT_EQ(lCase.mMapping, lElement.GetMappingMode());
        EXPECT_EQ(KFbxLayerElement::eINDEX_TO_DIRECT, lElement.GetReferenceMode());
        ASSERT_EQ(lCase.mIndexCount, lElement.GetIndexArray().GetCount());
        if (lCase.mIndexCount == 1)
        {
            // GetIndices reads here because the reset left the element in eINDEX_TO_DIRECT.
            EXPECT_EQ(0, KFbxLayerElement::GetIndices(&lElement)[0]);
        }
        EXPECT_EQ(1, lElement.GetDirectArray().GetCount());
    }
}

TEST(KFbxLayerElement, IndicesOnlyWhenReferringThroughThem)
{
    KFbxLayerElementNormal lElement;
    const int lIndex = 3;
    lElement.GetIndexArray().AddPointer(&lIndex);
    // Before the mode is set to eINDEX, GetIndices returns null even though index 3 is stored.
    EXPECT_EQ(nullptr, KFbxLayerElement::GetIndices(&lElement));
    lElement.SetReferenceMode(KFbxLayerElement::eINDEX);
    ASSERT_NE(nullptr, KFbxLayerElement::GetIndices(&lElement));
    EXPECT_EQ(3, KFbxLayerElement::GetIndices(&lElement)[0]);
    EXPECT_EQ(nullptr, KFbxLayerElement::GetIndices(nullptr));
}

TEST_F(LayerTest, CopySharesObjectsButNotElements)
{
    KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, "m");
    KFbxLayer lSource;
    KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("mats");
    lMaterials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    // The direct array holds the material pointer itself, copied from the address passed in.
    lMaterials->GetDirectArray().AddPointer(&lMaterial);
    const int lZero = 0;
    lMaterials->GetIndexArray().AddPointer(&lZero);
    lSource.SetMaterials(lMaterials);
    KFbxLayerElementTexture* lBump = mManager->CreateLayerElementTexture("bump");
    lBump->SetBlendMode(KFbxLayerElementTexture::eMODULATE2);
    lBump->SetAlpha(0.25);
    lSource.SetBumpTextures(lBump);
    KFbxLayerElementUV* lShininessUVs = mManager->CreateLayerElementUV("shine");
    const KVector2 lUV(0.5, 1.0);
    lShininessUVs->GetDirectArray().AddPointer(&lUV);
    // The UVs go to the shininess channel, so the copy must carry UVs in a slot other than the
    // diffuse one.
    lSource.SetUVs(lShininessUVs, KFbxLayerElement::eSHININESS_TEXTURES);
    KTypedArray<KFbxDataType> lTypes;
    lTypes.Add(KFbxDataType("Number", eFbxDouble));
    KStringPointerArray lNames;
    KString lWeight("weight");
    lNames.Add(&lWeight);
    // The user data gets id 9 and one double column named "weight". The ASSERT guards the column
    // access below.
    KFbxLayerElementUserData* lUserData = mManager->CreateLayerElementUserData("user", 9, lTypes, lNames);
    ASSERT_NE(nullptr, lUserData);
    lUserData->SetMappingMode(KFbxLayerElement::eALL_SAME);
    const double lHalf = 0.5;
    lUserData->GetColumnData(0)->AddPointer(&lHalf);
    lSource.SetUserData(lUserData);

    KFbxLayer lCopy;
    // CopyFrom gets the manager, through which it creates the copy's own elements.
    ASSERT_TRUE(lCopy.CopyFrom(lSource, mManager));
    KFbxLayerElementMaterial* lCopied = lCopy.GetMaterials();
    ASSERT_NE(nullptr, lCopied);
    EXPECT_NE(lMaterials, lCopied);
    EXPECT_STREQ("mats", lCopied->GetName());
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON, lCopied->GetMappingMode());
    EXPECT_EQ(KFbxLayerElement::eINDEX_TO_DIRECT, lCopied->GetReferenceMode());
    ASSERT_EQ(1, lCopied->GetDirectArray().GetCount());
    // The copied direct entry points at the same material, so referenced objects are shared while
    // elements are not.
    EXPECT_EQ(lMaterial, *static_cast<KFbxSurfaceMaterial**>(lCopied->GetDirectArray().GetData()));
    EXPECT_EQ(1, lCopied->GetIndexArray().GetCount());

    KFbxLayerElementTexture* lCopiedBump = lCopy.GetBumpTextures();
    ASSERT_NE(nullptr, lCopiedBump);
    EXPECT_NE(lBump, lCopiedBump);
    EXPECT_EQ(KFbxLayerElementTexture::eMODULATE2, lCopiedBump->GetBlendMode());
    EXPECT_EQ(0.25, lCopiedBump->GetAlpha());
    // The channel stamp travels with the copied texture element.
    EXPECT_EQ(&DTBump, lCopiedBump->GetChannelDataType());
    ASSERT_NE(nullptr, lCopy.GetShininessUVs());
    EXPECT_EQ(1, lCopy.GetShininessUVs()->GetDirectArray().GetCount());
    // A slot that was empty in the source stays empty in the copy.
    EXPECT_EQ(nullptr, lCopy.GetNormals());
    KFbxLayerElementUserData* lCopiedUser = lCopy.GetUserData();
    ASSERT_NE(nullptr, lCopiedUser);
    EXPECT_NE(lUserData, lCopiedUser);
    EXPECT_EQ(9, lCopiedUser->GetId());
    EXPECT_STREQ("user", lCopiedUser->GetName());
    EXPECT_EQ(KFbxLayerElement::eALL_SAME, lCopiedUser->GetMappingMode());
    ASSERT_EQ(1, lCopiedUser->GetColumnData(0)->GetCount());
    EXPECT_EQ(0.5, *static_cast<const double*>(lCopiedUser->GetColumnData(0)->GetData()));

    // Changing the copy's mapping must leave the source element untouched.
    lCopied->SetMappingMode(KFbxLayerElement::eALL_SAME);
    EXPECT_EQ(KFbxLayerElement::eBY_POLYGON, lMaterials->GetMappingMode());
}
TEST_F(LayerTest, ACopyWhoseItemsFindNoRoomFails)
{
    // There are two sources, one with only a UV element and one with only a texture element. Each
    // has a direct entry, so copying either one needs array growth.
    KFbxLayer lWithUVs;
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("uv");
    const KVector2 lUV(0.5, 1.0);
    lUVs->GetDirectArray().AddPointer(&lUV);
    lWithUVs.SetUVs(lUVs, KFbxLayerElement::eDIFFUSE_TEXTURES);
    KFbxLayer lWithTextures;
    KFbxLayerElementTexture* lBump = mManager->CreateLayerElementTexture("bump");
    lBump->GetDirectArray().AddPointer(&lBump);
    lWithTextures.SetBumpTextures(lBump);

    for (const KFbxLayer* lSource : {&lWithUVs, &lWithTextures})
    {
        KFbxLayer lCopy;
        // Only realloc is swapped. The saved functions are restored right after CopyFrom and
        // before any check, so later allocations, including those of the test framework, behave
        // normally.
        const KMemoryFunctions lSaved = KMemoryGetFunctions();
        KMemoryFunctions lFailing = lSaved;
        lFailing.mRealloc = &FailingRealloc;
        KMemorySetFunctions(lFailing);
        const bool lCopied = lCopy.CopyFrom(*lSource, mManager);
        KMemorySetFunctions(lSaved);
        EXPECT_FALSE(lCopied);
        // A failed copy leaves both the UV slot and the bump slot empty.
        EXPECT_EQ(nullptr, lCopy.GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES));
        EXPECT_EQ(nullptr, lCopy.GetBumpTextures());
    }
}
} // namespace
