// Tests of the global light settings: defaults, the fog and shadow limits,
// colour clamping and the shadow planes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fbxfilesdk/scene/kfbxgloballightsettings.h"

namespace {

// Compares all four channels with exact equality and reports each one on its own, so every
// expected value has to match the stored double exactly.
void ExpectColor(const KFbxColor& pColor, double pRed, double pGreen, double pBlue, double pAlpha)
{
    EXPECT_EQ(pRed, pColor.mRed);
    EXPECT_EQ(pGreen, pColor.mGreen);
    EXPECT_EQ(pBlue, pColor.mBlue);
    EXPECT_EQ(pAlpha, pColor.mAlpha);
}

TEST(GlobalLightSettingsTest, DefaultsAndRestore)
{
    KFbxGlobalLightSettings lSettings;
    // The first pass checks a newly constructed object. The second pass checks the same defaults
    // after RestoreDefaultSettings has undone every change made at the end of the first pass.
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        ExpectColor(lSettings.GetAmbientColor(), 0.4, 0.4, 0.4, 0.0);
        EXPECT_FALSE(lSettings.GetFogEnable());
        ExpectColor(lSettings.GetFogColor(), 1.0, 1.0, 1.0, 0.0);
        EXPECT_EQ(0, lSettings.GetFogMode());
        EXPECT_EQ(0.3, lSettings.GetFogStart());
        EXPECT_EQ(1000.0, lSettings.GetFogEnd());
        EXPECT_EQ(0.002, lSettings.GetFogDensity());
        EXPECT_FALSE(lSettings.GetCastShadows());
        EXPECT_EQ(0.0, lSettings.GetShadowIntensity());
        EXPECT_EQ(0, lSettings.GetShadowPlaneCount());

        // Every value away from its default, then back.
        lSettings.SetAmbientColor(KFbxColor(0.1, 0.2, 0.3, 1.0));
        lSettings.SetFogEnable(true);
        lSettings.SetFogColor(KFbxColor(0.5, 0.5, 0.5, 0.5));
        lSettings.SetFogMode(2);
        // The end is set before the start, so the start of 40 already lies under the new end and
        // neither setter has to pull the other value into range.
        lSettings.SetFogEnd(50.0);
        lSettings.SetFogStart(40.0);
        // A negative density is accepted as it is, as the last test below confirms, so restoring
        // has to bring it back to 0.002.
        lSettings.SetFogDensity(-7.0);
        lSettings.SetCastShadows(true);
        lSettings.SetShadowIntensity(12.0);
        lSettings.AddShadowPlane(KFbxShadowPlane());
        lSettings.RestoreDefaultSettings();
    }
}

// Each fog case uses a new object, so the start and end begin at their defaults of 0.3 and 1000.
// For example, "end below the start" sets the end to 0.1 under the default start of 0.3; the end
// is raised to 0.3, and the start of 0.3 then fits that range.
TEST(GlobalLightSettingsTest, FogRangeAndShadowIntensityAreLimited)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* mWhat;
        double mEnd;   // set first
        double mStart; // then
        double mExpectedStart;
        double mExpectedEnd;
    } kFog[] = {
        {"start above the end", 1000.0, 2000.0, 1000.0, 1000.0},
        {"negative start", 1000.0, -5.0, 0.0, 1000.0},
        {"NaN start", 1000.0, kNaN, 0.0, 1000.0},
        {"end below the start", 0.1, 0.3, 0.3, 0.3},
        {"NaN end", kNaN, 0.3, 0.3, 0.3},
        {"infinite end", kInf, 1e300, 1e300, kInf},
        {"start within the range", 500.0, 20.0, 20.0, 500.0},
    };
    for (const auto& lCase : kFog)
    {
        KFbxGlobalLightSettings lSettings;
        lSettings.SetFogEnd(lCase.mEnd);
        lSettings.SetFogStart(lCase.mStart);
        EXPECT_EQ(lCase.mExpectedStart, lSettings.GetFogStart()) << lCase.mWhat;
        EXPECT_EQ(lCase.mExpectedEnd, lSettings.GetFogEnd()) << lCase.mWhat;
    }

    // The shadow intensity is held in the range 0 to 300. NaN becomes 0 and infinity becomes 300.
    // One object is reused because each set replaces the previous value.
    const struct
    {
        double mValue;
        double mExpected;
    } kIntensity[] = {{450.0, 300.0}, {-1.0, 0.0}, {300.0, 300.0}, {42.5, 42.5}, {kNaN, 0.0}, {kInf, 300.0}};
    KFbxGlobalLightSettings lSettings;
    for (const auto& lCase : kIntensity)
    {
        lSettings.SetShadowIntensity(lCase.mValue);
        EXPECT_EQ(lCase.mExpected, lSettings.GetShadowIntensity()) << lCase.mValue;
    }

    // The density is stored as given.
    lSettings.SetFogDensity(-3.5);
    EXPECT_EQ(-3.5, lSettings.GetFogDensity());
}

// Each channel, alpha included, is clamped on its own to 0..1. Here 2 becomes 1, -1 becomes 0,
// 0.25 is kept and 7 becomes 1. Ambient and fog colour follow the same rule.
TEST(GlobalLightSettingsTest, ColoursAreClampedToTheUnitRange)
{
    KFbxGlobalLightSettings lSettings;
    KFbxColor lBright;
    lBright.mRed = 2.0;
    lBright.mGreen = -1.0;
    lBright.mBlue = 0.25;
    lBright.mAlpha = 7.0;
    lSettings.SetAmbientColor(lBright);
    ExpectColor(lSettings.GetAmbientColor(), 1.0, 0.0, 0.25, 1.0);
    lSettings.SetFogColor(lBright);
    ExpectColor(lSettings.GetFogColor(), 1.0, 0.0, 0.25, 1.0);
}

TEST(GlobalLightSettingsTest, ShadowPlanesAreCopiedAndIndexesChecked)
{
    KFbxGlobalLightSettings lSettings;
    // A default plane is enabled, with its origin on y = 0 and a normal along y. The loop below
    // relies on that normal staying in every stored copy.
    const KFbxShadowPlane lDefault;
    EXPECT_TRUE(lDefault.mEnable);
    EXPECT_EQ(0.0, lDefault.mOrigin[1]);
    EXPECT_EQ(1.0, lDefault.mNormal[1]);

    // Asking for any index of an empty list returns null and records the out-of-range error ID and
    // message.
    EXPECT_EQ(nullptr, lSettings.GetShadowPlane(0));
    EXPECT_EQ(KFbxGlobalLightSettings::eINDEX_OUT_OF_RANGE, lSettings.GetLastErrorID());
    EXPECT_STREQ("Index out of range.", lSettings.GetLastErrorString());

    // More planes than one block of the array.
    for (int i = 0; i < 40; ++i)
    {
        KFbxShadowPlane lPlane;
        // Planes alternate between enabled and disabled, and the origin's x holds the loop index.
        // Checking indexes 0, 17 and 39 therefore confirms both the order and the contents after
        // the array grows.
        lPlane.mEnable = i % 2 == 0;
        lPlane.mOrigin.Set(i, 0.0, 0.0, 0.0);
        lSettings.AddShadowPlane(lPlane);
    }
    ASSERT_EQ(40, lSettings.GetShadowPlaneCount());
    for (int i : {0, 17, 39})
    {
        const KFbxShadowPlane* lPlane = lSettings.GetShadowPlane(i);
        ASSERT_NE(nullptr, lPlane) << i;
        EXPECT_EQ(double(i), lPlane->mOrigin[0]) << i;
        EXPECT_EQ(i % 2 == 0, lPlane->mEnable) << i;
        EXPECT_EQ(1.0, lPlane->mNormal[1]) << i;
    }
    // The pointer refers to the stored plane, so writing through it changes that plane. Plane 3
    // started out disabled because 3 is odd.
    lSettings.GetShadowPlane(3)->mEnable = true;
    EXPECT_TRUE(lSettings.GetShadowPlane(3)->mEnable);
    // Index 40 is one past the end and -1 is negative; both return null.
    EXPECT_EQ(nullptr, lSettings.GetShadowPlane(40));
    EXPECT_EQ(nullptr, lSettings.GetShadowPlane(-1));

    lSettings.RemoveAllShadowPlanes();
    EXPECT_EQ(0, lSettings.GetShadowPlaneCount());
    EXPECT_EQ(nullptr, lSettings.GetShadowPlane(0));
    // The list can be used again after it has been cleared.
    lSettings.AddShadowPlane(KFbxShadowPlane());
    EXPECT_EQ(1, lSettings.GetShadowPlaneCount());
}

} // namespace
