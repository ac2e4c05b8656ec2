// Tests of axis systems built from codes (axes, signs, handedness, up vector,
// bad codes) and of the system units.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "fbxfilesdk/scene/kfbxaxissystem.h"
#include "fbxfilesdk/scene/kfbxsystemunit.h"

namespace {

// One code triple with its expected result: axis indexes 0 to 2 for X to Z, signs of plus or minus
// one, and handedness 0 for right-handed or 1 for left-handed.
struct AxisCase
{
    int mUp, mFront, mCoord;
    int mUpAxis, mUpSign, mFrontAxis, mFrontSign, mCoorAxis, mCoorSign;
    int mHandedness;
};

// Each row also fixes the basis by hand: (coordinate, up, front) with their
// signs is right-handed exactly when the handedness is 0.
const AxisCase kAxisCases[] = {
    {2, 2, 0, 1, 1, 2, 1, 0, 1, 0},      {3, -2, 0, 2, 1, 1, -1, 0, 1, 0},  {2, 2, 1, 1, 1, 2, 1, 0, -1, 1},
    {-1, 1, 0, 0, -1, 1, 1, 2, -1, 0},   {1, 2, 0, 0, 1, 2, 1, 1, -1, 0},   {3, 1, 0, 2, 1, 0, 1, 1, 1, 0},
    {-2, -1, 0, 1, -1, 0, -1, 2, -1, 0}, {-3, 2, 7, 2, -1, 1, 1, 0, -1, 1}, {1, -1, -1, 0, 1, 1, -1, 2, 1, 1},
};

// The determinant of the signed basis (coordinate, up, front): +1 right-handed.
int Determinant(const KFbxAxisSystem& pSystem)
{
    // Row 0 is the coordinate axis, row 1 up and row 2 front; each row has one entry, its sign, at
    // its axis. The axes must lie in 0 to 2 for the writes to stay inside lM.
    int lM[3][3] = {};
    lM[0][pSystem.mCoorAxis] = pSystem.mCoorSign;
    lM[1][pSystem.mUpAxis] = pSystem.mUpSign;
    lM[2][pSystem.mFrontAxis] = pSystem.mFrontSign;
    // Cofactor expansion along row 0. For {2,2,0}, coordinate +X, up +Y and front +Z form the
    // identity, giving +1. Flipping the coordinate sign, as in {2,2,1}, gives -1, and two rows on
    // one axis would give 0.
    return lM[0][0] * (lM[1][1] * lM[2][2] - lM[1][2] * lM[2][1]) -
           lM[0][1] * (lM[1][0] * lM[2][2] - lM[1][2] * lM[2][0]) +
           lM[0][2] * (lM[1][0] * lM[2][1] - lM[1][1] * lM[2][0]);
}

TEST(AxisSystemTest, CodesGiveAxesSignsAndHandedness)
{
    for (const AxisCase& lCase : kAxisCases)
    {
        // The up code's magnitude 1 to 3 picks X, Y or Z, and its sign is the up sign. The front
        // code 1 or 2 picks the first or second of the remaining axes in order, the coordinate
        // axis is the last one, and a coordCode of 0 gives right-handed while 1, 7 or -1 gives
        // left-handed.
        const KFbxAxisSystem lSystem(lCase.mUp, lCase.mFront, lCase.mCoord);
        const std::string lWhat =
            std::to_string(lCase.mUp) + "," + std::to_string(lCase.mFront) + "," + std::to_string(lCase.mCoord);
        EXPECT_EQ(lCase.mUpAxis, lSystem.mUpAxis) << lWhat;
        EXPECT_EQ(lCase.mUpSign, lSystem.mUpSign) << lWhat;
        EXPECT_EQ(lCase.mFrontAxis, lSystem.mFrontAxis) << lWhat;
        EXPECT_EQ(lCase.mFrontSign, lSystem.mFrontSign) << lWhat;
        EXPECT_EQ(lCase.mCoorAxis, lSystem.mCoorAxis) << lWhat;
        EXPECT_EQ(lCase.mCoorSign, lSystem.mCoorSign) << lWhat;
        EXPECT_EQ(lCase.mHandedness, lSystem.ComputeHandedness()) << lWhat;
        // The determinant checks ComputeHandedness against the basis itself rather than against
        // the table alone.
        EXPECT_EQ(lCase.mHandedness == 0 ? 1 : -1, Determinant(lSystem)) << lWhat;
        int lSign = 0;
        // GetUpVector returns the up axis index plus one, 1 to 3, and writes the up sign through
        // its argument.
        EXPECT_EQ(lCase.mUpAxis + 1, lSystem.GetUpVector(lSign)) << lWhat;
        EXPECT_EQ(lCase.mUpSign, lSign) << lWhat;
    }
}

// Every named system has up sign +1. The Z-up systems face -Y, and DirectX and Lightwave share
// OpenGL's axes but are left-handed.
TEST(AxisSystemTest, NamedSystems)
{
    const struct
    {
        const char* mName;
        const KFbxAxisSystem& mSystem;
        int mUpVector;
        int mFrontAxis, mFrontSign;
        int mHandedness;
    } kNamed[] = {{"MayaZUp", gAxisSystemMayaZUp, 3, 1, -1, 0},   {"MayaYUp", gAxisSystemMayaYUp, 2, 2, 1, 0},
                  {"Max", gAxisSystemMax, 3, 1, -1, 0},           {"YUp", gAxisSystemYUpRightHanded, 2, 2, 1, 0},
                  {"OpenGL", gAxisSystemOpenGL, 2, 2, 1, 0},      {"DirectX", gAxisSystemDirectX, 2, 2, 1, 1},
                  {"Lightwave", gAxisSystemLightwave, 2, 2, 1, 1}};
    for (const auto& lCase : kNamed)
    {
        int lSign = 0;
        EXPECT_EQ(lCase.mUpVector, lCase.mSystem.GetUpVector(lSign)) << lCase.mName;
        EXPECT_EQ(1, lSign) << lCase.mName;
        EXPECT_EQ(lCase.mFrontAxis, lCase.mSystem.mFrontAxis) << lCase.mName;
        EXPECT_EQ(lCase.mFrontSign, lCase.mSystem.mFrontSign) << lCase.mName;
        EXPECT_EQ(lCase.mHandedness, lCase.mSystem.ComputeHandedness()) << lCase.mName;
    }
}

// An up or front code out of range, a front code of 0 or plus or minus 3, or the integer extremes
// all give Y up, Z front and X coordinate, even when the other code was valid; only mCoord still
// chooses the handedness.
TEST(AxisSystemTest, BadCodesFallBackToYUpAndKeepTheHandedness)
{
    const struct
    {
        int mUp, mFront, mCoord;
    } kBad[] = {{0, 1, 0},      {4, 1, 0}, {-4, 2, 1}, {2, 0, 0}, {2, 3, 1}, {2, -3, 0}, {INT_MIN, INT_MIN, 0},
                {INT_MAX, 1, 1}};
    for (const auto& lCase : kBad)
    {
        const KFbxAxisSystem lSystem(lCase.mUp, lCase.mFront, lCase.mCoord);
        const std::string lWhat = std::to_string(lCase.mUp) + "," + std::to_string(lCase.mFront);
        EXPECT_EQ(1, lSystem.mUpAxis) << lWhat;
        EXPECT_EQ(2, lSystem.mFrontAxis) << lWhat;
        EXPECT_EQ(0, lSystem.mCoorAxis) << lWhat;
        EXPECT_EQ(lCase.mCoord == 0 ? 0 : 1, lSystem.ComputeHandedness()) << lWhat;
    }
}

// The fields are public, so any value can be stored. An up axis outside 0 to 2 reads as Y (2), and
// an unusable basis reports left-handed.
TEST(AxisSystemTest, StoredValuesOutsideTheirRangesAreAnsweredSafely)
{
    KFbxAxisSystem lSystem(gAxisSystemYUpRightHanded);
    lSystem.mUpAxis = 7;
    int lSign = 0;
    EXPECT_EQ(2, lSystem.GetUpVector(lSign));
    lSystem.mUpAxis = INT_MIN;
    lSystem.mFrontAxis = INT_MAX;
    EXPECT_EQ(2, lSystem.GetUpVector(lSign));
    EXPECT_EQ(1, lSystem.ComputeHandedness());

    // A sign other than +-1 never counts as right-handed.
    KFbxAxisSystem lScaled(gAxisSystemYUpRightHanded);
    lScaled.mCoorSign = 2;
    EXPECT_EQ(1, lScaled.ComputeHandedness());

    KFbxAxisSystem lAssigned(gAxisSystemDirectX);
    // Assignment copies the stored values as they are, out-of-range ones included.
    lAssigned = lSystem;
    EXPECT_EQ(INT_MIN, lAssigned.mUpAxis);
    EXPECT_EQ(INT_MAX, lAssigned.mFrontAxis);
}

// The table and the named units both give centimetres per unit in the order mm, cm, m, km, inch,
// foot, mile, yard; the loop indexes the eight-entry arrays up to kSystemUnitCount.
TEST(SystemUnitTest, TableHoldsTheEightUnitsInOrder)
{
    const double kCentimetres[] = {0.1, 1.0, 100.0, 100000.0, 2.54, 30.48, 160934.721869444, 91.44};
    const KFbxSystemUnit* const kNamed[] = {&gSystemUnitMillimeter, &gSystemUnitCentimeter, &gSystemUnitMeter,
                                            &gSystemUnitKilometer,  &gSystemUnitInch,       &gSystemUnitFoot,
                                            &gSystemUnitMile,       &gSystemUnitYard};
    for (int i = 0; i < kSystemUnitCount; ++i)
    {
        EXPECT_EQ(kCentimetres[i], gSystemUnitTable[i].GetScaleFactor()) << i;
        EXPECT_EQ(kCentimetres[i], kNamed[i]->GetScaleFactor()) << i;
    }
    // Conversions between units go through centimetres.
    EXPECT_DOUBLE_EQ(12.0, gSystemUnitFoot.GetScaleFactor() / gSystemUnitInch.GetScaleFactor());
    // Each ratio of two scale factors is the size of one unit in the other, for example 30.48 /
    // 2.54 = 12 inches to the foot.
    EXPECT_DOUBLE_EQ(3.0, gSystemUnitYard.GetScaleFactor() / gSystemUnitFoot.GetScaleFactor());
    // The mile is the survey mile, a little longer than 1760 yards.
    EXPECT_NEAR(1.6093472, gSystemUnitMile.GetScaleFactor() / gSystemUnitKilometer.GetScaleFactor(), 1e-7);
    EXPECT_DOUBLE_EQ(1000.0, gSystemUnitKilometer.GetScaleFactor() / gSystemUnitMeter.GetScaleFactor());
}

} // namespace
