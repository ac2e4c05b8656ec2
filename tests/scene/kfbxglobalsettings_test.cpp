// Tests of the global settings: the axis-system and unit properties and the
// axis system read back from them.
#include <gtest/gtest.h>

#include "fbxfilesdk/scene/kfbxglobalsettings.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using GlobalSettingsTest = objtest::ManagerTest;

// Starts from -99 so that a property that is missing or was not written shows up as a value no
// axis setting uses.
int IntProperty(const KFbxObject* pObject, const char* pName)
{
    int lValue = -99;
    pObject->FindProperty(pName, true).Get(&lValue, eFbxInt);
    return lValue;
}

TEST_F(GlobalSettingsTest, NewSettingsAreYUpRightHandedInCentimetres)
{
    KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(mManager, "GlobalSettings");
    ASSERT_NE(nullptr, lSettings);
    EXPECT_STREQ("GlobalSettings", lSettings->GetNameWithPrefix().Buffer());

    // Properties are compared by position, so this order is part of the contract. The first six
    // are integers with the values in kValues; the seventh, the scale factor, is a Number.
    const char* const kNames[] = {"UpAxis",    "UpAxisSign",    "FrontAxis",      "FrontAxisSign",
                                  "CoordAxis", "CoordAxisSign", "UnitScaleFactor"};
    const int kValues[] = {1, 1, 2, 1, 0, 1};
    ASSERT_EQ(7, lSettings->GetPropertyCount());
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_STREQ(kNames[i], lSettings->GetProperty(i).GetName().Buffer()) << i;
    }
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ("Integer", lSettings->GetProperty(i).GetPropertyDataType().GetName()) << i;
        EXPECT_EQ(kValues[i], IntProperty(lSettings, kNames[i])) << kNames[i];
    }
    EXPECT_STREQ("Number", lSettings->GetProperty(6).GetPropertyDataType().GetName());
    // A new object reports a scale factor of 1.0 and handedness 0.
    EXPECT_EQ(1.0, lSettings->GetSystemUnit().GetScaleFactor());
    EXPECT_EQ(0, lSettings->GetAxisSystem().ComputeHandedness());
}

TEST_F(GlobalSettingsTest, PropertiesAreTheAuthorityForTheAxisSystem)
{
    KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(mManager, "g");
    // Changing only the UpAxis property alters what GetAxisSystem returns, so the axis system is
    // read from the properties. Every other field keeps its default, which leaves the up and front
    // axes both at 2.
    KFbxTypedProperty<int> lUpAxis = lSettings->FindProperty("UpAxis", true);
    lUpAxis.Set(2);
    const KFbxAxisSystem lRead = lSettings->GetAxisSystem();
    EXPECT_EQ(2, lRead.mUpAxis);
    EXPECT_EQ(1, lRead.mUpSign);
    EXPECT_EQ(2, lRead.mFrontAxis);
    EXPECT_EQ(1, lRead.mFrontSign);
    EXPECT_EQ(0, lRead.mCoorAxis);
    EXPECT_EQ(1, lRead.mCoorSign);

    // SetAxisSystem writes back through the same properties, as the integer reads that follow
    // show.
    lSettings->SetAxisSystem(gAxisSystemMayaZUp);
    EXPECT_EQ(2, IntProperty(lSettings, "UpAxis"));
    EXPECT_EQ(1, IntProperty(lSettings, "FrontAxis"));
    EXPECT_EQ(-1, IntProperty(lSettings, "FrontAxisSign"));
    int lSign = 0;
    EXPECT_EQ(3, lSettings->GetAxisSystem().GetUpVector(lSign));

    // DirectX sets the coordinate sign to -1, and GetAxisSystem then reports handedness 1.
    lSettings->SetAxisSystem(gAxisSystemDirectX);
    EXPECT_EQ(-1, IntProperty(lSettings, "CoordAxisSign"));
    EXPECT_EQ(1, lSettings->GetAxisSystem().ComputeHandedness());

    // A missing property leaves its integer as the member last had it.
    KFbxProperty lCoordSign = lSettings->FindProperty("CoordAxisSign", true);
    lCoordSign.Destroy();
    // Lightwave is applied with CoordAxisSign gone, and UpAxis is then overwritten through the old
    // handle. This shows that the remaining properties are still read while the coordinate sign
    // stays at -1 from DirectX.
    lSettings->SetAxisSystem(gAxisSystemLightwave);
    lUpAxis.Set(0);
    const KFbxAxisSystem lPartial = lSettings->GetAxisSystem();
    EXPECT_EQ(0, lPartial.mUpAxis);
    EXPECT_EQ(-1, lPartial.mCoorSign);
}

TEST_F(GlobalSettingsTest, SystemUnitGoesThroughTheScaleFactor)
{
    KFbxGlobalSettings* lSettings = KFbxGlobalSettings::Create(mManager, "g");
    lSettings->SetSystemUnit(gSystemUnitInch);
    // Inches are stored as the factor 2.54 relative to the base of 1.0.
    EXPECT_EQ(2.54, lSettings->GetSystemUnit().GetScaleFactor());

    KFbxTypedProperty<double> lScale = lSettings->FindProperty("UnitScaleFactor", true);
    // Writing 100 straight into the property is enough for GetSystemUnit to return the metre's
    // factor.
    lScale.Set(100.0);
    EXPECT_EQ(gSystemUnitMeter.GetScaleFactor(), lSettings->GetSystemUnit().GetScaleFactor());

    // Without the property the unit falls back to centimetres.
    lScale.Destroy();
    EXPECT_FALSE(lSettings->FindProperty("UnitScaleFactor", true).IsValid());
    EXPECT_EQ(1.0, lSettings->GetSystemUnit().GetScaleFactor());
    // With no property to store into, setting miles has no effect and the unit stays at 1.0.
    lSettings->SetSystemUnit(gSystemUnitMile);
    EXPECT_EQ(1.0, lSettings->GetSystemUnit().GetScaleFactor());
}

} // namespace
