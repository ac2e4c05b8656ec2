// Tests of the light attribute: defaults, the dynamic properties, its channels
// in the node's take nodes, the defaults they hold, copies and clones.
#include <gtest/gtest.h>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using LightTest = objtest::ManagerTest;

// Records a failure when the property is missing, but still returns -1 so the caller's comparison
// also fails.
double PropertyDouble(const KFbxLight* pLight, const char* pName)
{
    KFbxProperty lProperty = pLight->FindProperty(pName);
    EXPECT_TRUE(lProperty.IsValid()) << pName;
    double lValue = -1.0;
    lProperty.Get(&lValue, eFbxDouble);
    return lValue;
}

TEST_F(LightTest, NewLightHasItsDefaults)
{
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    EXPECT_EQ(KFbxNodeAttribute::eLIGHT, lLight->GetAttributeType());
    EXPECT_STREQ("Light", lLight->GetTypeName().Buffer());
    KStringList lFlags;
    // A light reports exactly one type flag, "Light".
    lLight->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Light", lFlags.GetStringAt(0));

    EXPECT_EQ(KFbxLight::ePOINT, lLight->GetLightType());
    EXPECT_TRUE(lLight->GetCastLightOnObject());
    EXPECT_TRUE(lLight->GetDrawGroundProjection());
    EXPECT_TRUE(lLight->GetDrawVolumetricLight());
    EXPECT_FALSE(lLight->GetDrawFrontFacingVolumetricLight());
    // With no gobo set, the file name is null rather than an empty string.
    EXPECT_EQ(nullptr, lLight->GetGoboFileName());
    const fbxDouble3 lColor = lLight->GetDefaultColor();
    EXPECT_EQ(1.0, lColor[0]);
    EXPECT_EQ(1.0, lColor[1]);
    EXPECT_EQ(1.0, lColor[2]);
    EXPECT_EQ(100.0, lLight->GetDefaultIntensity());
    EXPECT_EQ(45.0, lLight->GetDefaultConeAngle());
    EXPECT_EQ(50.0, lLight->GetDefaultFog());

    // The public handles mirror the private values and the dynamic ones.
    EXPECT_EQ(100.0, PropertyDouble(lLight, "Intensity"));
    EXPECT_EQ(45.0, PropertyDouble(lLight, "Cone angle"));
    EXPECT_EQ(1.0, PropertyDouble(lLight, "DecayStart"));
    EXPECT_EQ(0.0, PropertyDouble(lLight, "FarAttenuationEnd"));
    // The shadow colour defaults to black with an alpha of 1.
    const fbxDouble4 lShadow = lLight->FindProperty("ShadowColor").GetDouble4();
    EXPECT_EQ(0.0, lShadow[0]);
    EXPECT_EQ(1.0, lShadow[3]);
    bool lCast = true;
    lLight->FindProperty("CastShadows").Get(&lCast, eFbxBool);
    EXPECT_FALSE(lCast);
    // Intensity is marked animatable.
    EXPECT_TRUE(lLight->FindProperty("Intensity").GetFlag(eKFbxPropertyAnimatable));
}

TEST_F(LightTest, TypeNamesAndTheirEnumProperty)
{
    // Only indexes 0 to 2 have names; out-of-range indexes on either side return null.
    EXPECT_STREQ("Point Light", KFbxLight::GetLightTypeName(0));
    EXPECT_STREQ("Infinite Light", KFbxLight::GetLightTypeName(1));
    EXPECT_STREQ("Spot Light", KFbxLight::GetLightTypeName(2));
    EXPECT_EQ(nullptr, KFbxLight::GetLightTypeName(3));
    EXPECT_EQ(nullptr, KFbxLight::GetLightTypeName(-1));

    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    // LightType is an enum in the internal property, with the same text as GetLightTypeName.
    // Setting the spot type stores 2 there.
    KProperty* lType = lLight->GetInternal()->FindProperty("LightType");
    ASSERT_NE(nullptr, lType);
    EXPECT_EQ(eKPropertyEnum, lType->GetValueType());
    EXPECT_STREQ("Spot Light", lType->GetEnumText(2));
    lLight->SetLightType(KFbxLight::eSPOT);
    EXPECT_EQ(2, lType->GetInt());
}

TEST_F(LightTest, DynamicSettersSkipARemovedProperty)
{
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    // The dynamic setters write directly into their named properties.
    lLight->SetDecayStart(3.0);
    lLight->SetShadowColor(KFbxColor(0.2, 0.4, 0.6, 0.5));
    EXPECT_EQ(3.0, PropertyDouble(lLight, "DecayStart"));
    EXPECT_EQ(0.5, lLight->FindProperty("ShadowColor").GetDouble4()[3]);

    KFbxProperty lCast = lLight->FindProperty("CastShadows");
    lCast.Destroy();
    ASSERT_FALSE(lLight->FindProperty("CastShadows").IsValid());
    // With CastShadows destroyed, neither its setter nor SetDynamicPropertyDefaults recreates it.
    // The defaults still reset DecayStart from 3.0 back to 1.0.
    lLight->SetCastShadows(true);
    lLight->SetDynamicPropertyDefaults();
    EXPECT_FALSE(lLight->FindProperty("CastShadows").IsValid());
    EXPECT_EQ(1.0, PropertyDouble(lLight, "DecayStart"));
}

TEST_F(LightTest, AttachingAddsChannelsToEveryTakeAndLinksOnlyTheDefaultOne)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    // The node now has two take nodes, the default one at index 0 and "Take 001" at index 1, and
    // the loop below checks both.
    ASSERT_NE(nullptr, lNode->AddTakeNode("Take 001"));
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    // The readers set the values after attaching: attaching starts from the defaults.
    lLight->SetDefaultIntensity(10.0);
    // Attaching overwrites the intensity of 10 set before it, so every curve and the property
    // report 100.
    lNode->SetNodeAttribute(lLight);
    EXPECT_EQ(lNode, lLight->GetNode());
    EXPECT_EQ(0, lNode->GetMultiTakeMode());

    for (int i = 0; i < 2; ++i)
    {
        KFbxTakeNode* lTake = lNode->GetTakeNode(i);
        SCOPED_TRACE(lTake->GetName());
        ASSERT_NE(nullptr, lTake->GetColorR());
        ASSERT_NE(nullptr, lTake->GetColorB());
        ASSERT_NE(nullptr, lTake->GetLightIntensity());
        ASSERT_NE(nullptr, lTake->GetLightConeAngle());
        ASSERT_NE(nullptr, lTake->GetLightFog());
        EXPECT_EQ(1.0f, lTake->GetColorG()->GetValue());
        EXPECT_EQ(100.0f, lTake->GetLightIntensity()->GetValue());
        EXPECT_EQ(45.0f, lTake->GetLightConeAngle()->GetValue());
        EXPECT_EQ(50.0f, lTake->GetLightFog()->GetValue());
        EXPECT_EQ(0.38f, lTake->GetLightFog()->GetColor()[1]);
    }
    EXPECT_EQ(100.0, PropertyDouble(lLight, "Intensity"));

    // Changing a curve in the non-default take leaves the light's values alone.
    lNode->GetTakeNode(1)->GetLightConeAngle()->SetValue(20.0f);
    lNode->GetTakeNode(1)->GetColorR()->SetValue(0.5f);
    EXPECT_EQ(45.0, PropertyDouble(lLight, "Cone angle"));
    EXPECT_EQ(1.0, lLight->GetDefaultColor()[0]);
    // Changing the default take's curves updates the cone angle property, GetDefaultColor and the
    // Color property.
    lNode->GetDefaultTakeNode()->GetLightConeAngle()->SetValue(30.0f);
    lNode->GetDefaultTakeNode()->GetColorR()->SetValue(0.25f);
    EXPECT_EQ(30.0, PropertyDouble(lLight, "Cone angle"));
    EXPECT_EQ(0.25, lLight->GetDefaultColor()[0]);
    EXPECT_EQ(0.25, KFbxPropertyGetDouble3(lLight->FindProperty("Color"))[0]);
}

TEST_F(LightTest, AttachedDefaultsLiveInTheDefaultTakeInSinglePrecision)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    lNode->SetNodeAttribute(lLight);

    // The property keeps 0.1 as a double, but the curve holds a float. GetDefaultIntensity reads
    // that curve, so it returns 0.1f widened back to double.
    lLight->SetDefaultIntensity(0.1);
    EXPECT_EQ(0.1, PropertyDouble(lLight, "Intensity"));
    EXPECT_EQ(0.1f, lNode->GetDefaultTakeNode()->GetLightIntensity()->GetValue());
    EXPECT_EQ(static_cast<double>(0.1f), lLight->GetDefaultIntensity());

    lLight->SetDefaultColor(KFbxColor(0.1, 0.2, 0.3, 0.0));
    EXPECT_EQ(0.3f, lNode->GetDefaultTakeNode()->GetColorB()->GetValue());
    EXPECT_EQ(static_cast<double>(0.3f), lLight->GetDefaultColor()[2]);
    // The Color property keeps full double precision even though the curve rounds to float.
    EXPECT_EQ(0.3, KFbxPropertyGetDouble3(lLight->FindProperty("Color"))[2]);

    // A colour curve beyond 1 reads back as it is: lights may be overbright.
    lNode->GetDefaultTakeNode()->GetColorG()->SetValue(2.0f);
    EXPECT_EQ(2.0, lLight->GetDefaultColor()[1]);
}

TEST_F(LightTest, MissingChannelFallsBackToTheProperty)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    lNode->SetNodeAttribute(lLight);
    // Removing the Fog and Color curve nodes makes the getters and setters fall back to the
    // properties. That is why 0.2 then reads back exactly.
    KFCurveNode* lRoot = lNode->GetDefaultTakeNode()->GetKFCurveNode();
    lRoot->Delete(lRoot->FindIndexByName("Fog"));
    lRoot->Delete(lRoot->FindIndexByName("Color"));

    lLight->SetDefaultFog(12.0);
    EXPECT_EQ(12.0, lLight->GetDefaultFog());
    lLight->SetDefaultColor(KFbxColor(0.1, 0.2, 0.3));
    EXPECT_EQ(0.2, lLight->GetDefaultColor()[1]);
}

TEST_F(LightTest, DetachingOrDestroyingRemovesTheChannelsAndTheLinks)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    lNode->AddTakeNode("Take 001");
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    lNode->SetNodeAttribute(lLight);
    lLight->SetDefaultFog(7.0);
    // Disconnecting detaches the light and removes its channels from both take nodes.
    lNode->DisconnectSrcObject(lLight);
    EXPECT_EQ(nullptr, lLight->GetNode());
    for (int i = 0; i < 2; ++i)
    {
        KFbxTakeNode* lTake = lNode->GetTakeNode(i);
        EXPECT_EQ(nullptr, lTake->GetColorR());
        EXPECT_EQ(nullptr, lTake->GetLightIntensity());
        EXPECT_EQ(nullptr, lTake->GetLightConeAngle());
        EXPECT_EQ(nullptr, lTake->GetLightFog());
    }
    // Detached, the property holds the last value.
    EXPECT_EQ(7.0, lLight->GetDefaultFog());
    lLight->SetDefaultFog(8.0);
    EXPECT_EQ(8.0, lLight->GetDefaultFog());

    // The node's own links stay; none into the light outlives it.
    const int lNodeLinks = lNode->GetPropertyCurveLinkCount();
    lNode->SetNodeAttribute(lLight);
    EXPECT_EQ(lNodeLinks + 6, lNode->GetPropertyCurveLinkCount());
    lLight->Destroy();
    EXPECT_EQ(nullptr, lNode->GetDefaultTakeNode()->GetLightFog());
    EXPECT_EQ(lNodeLinks, lNode->GetPropertyCurveLinkCount());
}

TEST_F(LightTest, CloneCopiesSettingsButNotTheAnimatedValues)
{
    KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
    lLight->SetLightType(KFbxLight::eSPOT);
    lLight->SetDefaultIntensity(10.0);
    lLight->SetGoboFileName("gobo.tga");
    lLight->SetDrawVolumetricLight(false);
    lLight->SetDrawFrontFacingVolumetricLight(true);
    lLight->SetCastLightOnObject(false);

    // Clone(2) copies the type, gobo and drawing flags. The intensity reads 100 rather than 10,
    // and the name comes back empty.
    KFbxLight* lCopy = static_cast<KFbxLight*>(lLight->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("", lCopy->GetName());
    EXPECT_EQ(KFbxLight::eSPOT, lCopy->GetLightType());
    EXPECT_EQ(100.0, lCopy->GetDefaultIntensity());
    EXPECT_STREQ("gobo.tga", lCopy->GetGoboFileName());
    EXPECT_FALSE(lCopy->GetDrawVolumetricLight());
    EXPECT_TRUE(lCopy->GetDrawFrontFacingVolumetricLight());
    EXPECT_FALSE(lCopy->GetCastLightOnObject());
    // Clone(1) returns null for a light.
    EXPECT_EQ(nullptr, lLight->Clone(1));
}

} // namespace
