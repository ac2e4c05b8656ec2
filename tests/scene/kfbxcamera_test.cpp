// Tests of the camera attribute: defaults, optics, aperture and image formats,
// clipping planes, channels in its node's take nodes, copies and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"
#include "tests/scene/taketesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

using CameraTest = objtest::ManagerTest;

// 0.612 inch by 25.4 over tan(20 degrees), halved.
const double kTvFocalLength = 0.612 * 25.4 / std::tan(20.0 * M_PI / 180.0) * 0.5;

// Looks a property up by its public name and reads it as a double. An invalid handle is reported
// as a non-fatal failure that names the property, so one bad name does not stop a table loop. The
// value starts at 0.0, and that is what comes back if Get leaves it untouched.
double PropertyDouble(const KFbxCamera* pCamera, const char* pName)
{
    KFbxProperty lProperty = pCamera->FindProperty(pName);
    EXPECT_TRUE(lProperty.IsValid()) << pName;
    double lValue = 0.0;
    lProperty.Get(&lValue, eFbxDouble);
    return lValue;
}

// Checks the camera's type identity, then its defaults: most through public properties by name,
// the rest through their getters.
TEST_F(CameraTest, NewCameraHasTheDefaultsOfItsTable)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    EXPECT_EQ(KFbxNodeAttribute::eCAMERA, lCamera->GetAttributeType());
    EXPECT_STREQ("Camera", lCamera->GetTypeName().Buffer());
    KStringList lFlags;
    lCamera->GetTypeFlags(lFlags);
    // Asserted so that GetStringAt(0) is reached only when exactly one flag is present.
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Camera", lFlags.GetStringAt(0));

    // Expected default of each property, by its public name. FilmAspectRatio is the film width
    // over its height: 0.816 / 0.612 ≈ 1.3333.
    const struct
    {
        const char* mName;
        double mValue;
    } kDefaults[] = {{"Roll", 0.0},
                     {"FieldOfView", 40.0},
                     {"FieldOfViewX", 1.0},
                     {"Motion Blur Intensity", 1.0},
                     {"ResolutionMode", 0.0},
                     {"ApertureMode", 2.0},
                     {"AspectW", 320.0},
                     {"AspectH", 200.0},
                     {"PixelAspectRatio", 1.0},
                     {"NearPlane", 10.0},
                     {"FarPlane", 4000.0},
                     {"FilmWidth", 0.816},
                     {"FilmHeight", 0.612},
                     {"FilmAspectRatio", 0.816 / 0.612},
                     {"FilmFormatIndex", 4.0},
                     {"ViewFrustumBackPlaneMode", 2.0},
                     {"SafeAreaDisplayStyle", 1.0},
                     {"SafeAreaAspectRatio", 1.33333333333333},
                     {"2D Magnifier Zoom", 100.0},
                     {"FocusDistance", 200.0},
                     {"AntialiasingIntensity", 0.77777},
                     {"FrameSamplingCount", 7.0}};
    // Each row is read through PropertyDouble, and its name is attached to any failure, so a table
    // miss names the property.
    for (const auto& lCase : kDefaults)
    {
        EXPECT_DOUBLE_EQ(lCase.mValue, PropertyDouble(lCamera, lCase.mName)) << lCase.mName;
    }
    // The focal length is computed after the aperture is set, so it agrees
    // with the field of view from the start.
    EXPECT_NEAR(kTvFocalLength, lCamera->GetDefaultFocalLength(), 1e-9);
    // Round trip: the field of view computed back from the default focal length must be 40 again.
    // Traced: 0.612 × 25.4 = 15.5448, tan(20°) ≈ 0.36397, 15.5448 / 0.36397 ≈ 42.709, halved ≈
    // 21.354.
    EXPECT_NEAR(40.0, lCamera->ComputeFieldOfView(lCamera->GetDefaultFocalLength()), 1e-9);

    // The colours are read through their getters, and only the components named here are checked.
    const KFbxColor lBackground = lCamera->GetDefaultBackgroundColor();
    EXPECT_DOUBLE_EQ(0.63, lBackground.mRed);
    EXPECT_DOUBLE_EQ(0.63, lBackground.mBlue);
    const KFbxColor lFrame = lCamera->GetFrameColor();
    EXPECT_DOUBLE_EQ(0.3, lFrame.mGreen);
    EXPECT_DOUBLE_EQ(1.0, lFrame.mAlpha);
    EXPECT_EQ(6, lCamera->GetBackgroundPlacementOptions());
    EXPECT_EQ(1, lCamera->GetUseRealTimeDOFAndAA());
    // The background file and media names start as null pointers.
    EXPECT_EQ(nullptr, lCamera->GetBackgroundFileName());
    EXPECT_EQ(nullptr, lCamera->GetBackgroundMediaName());
    const KFbxColor lAudio = lCamera->GetAudioColor();
    EXPECT_EQ(0.0, lAudio.mRed);
    EXPECT_EQ(1.0, lAudio.mGreen);
    EXPECT_EQ(1.0, lCamera->GetUpVector()[1]);
    EXPECT_EQ(1, lCamera->GetFrameSamplingType());
}

// The name lookups are static. Indexes past a table's end, or into a gap, give null: gate fit 6,
// format 9, 11 and -1. Gate fits 0 and 2 both give "Horizontal Fit".
TEST_F(CameraTest, EnumPropertiesNameTheirValues)
{
    EXPECT_STREQ("Horizontal Fit", KFbxCamera::GetGateFitName(0));
    EXPECT_STREQ("Horizontal Fit", KFbxCamera::GetGateFitName(2));
    EXPECT_EQ(nullptr, KFbxCamera::GetGateFitName(6));
    EXPECT_EQ(nullptr, KFbxCamera::GetFormatName(9));
    EXPECT_EQ(nullptr, KFbxCamera::GetFormatName(11));
    EXPECT_EQ(nullptr, KFbxCamera::GetFormatName(-1));
    EXPECT_STREQ("Full Screen", KFbxCamera::GetFormatName(10));
    EXPECT_STREQ("Imax", KFbxCamera::GetApertureFormatName(11));
    EXPECT_STREQ("Background & Forground", KFbxCamera::GetBackgroundDrawingModeName(2));

    // The property system names an enum value through the property's tag.
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // The same enum seen from below: FilmFormatIndex's underlying KProperty must be of enum type.
    // Its text for 4, the default index, must be "35mm TV Projection".
    KFbxProperty lFormat = lCamera->FindProperty("FilmFormatIndex");
    ASSERT_TRUE(lFormat.IsValid());
    // GetKProperty gives the low-level property behind the handle. It is asserted non-null before
    // it is used.
    KProperty* lLow = lFormat.GetKProperty();
    ASSERT_NE(nullptr, lLow);
    EXPECT_EQ(eKPropertyEnum, lLow->GetValueType());
    EXPECT_STREQ("35mm TV Projection", lLow->GetEnumText(4));
}

// Reaching properties by name before they are enumerated must neither reorder nor duplicate the
// list. Values set by the camera's setters must also be there when the list is read.
TEST_F(CameraTest, PropertiesReachedOutOfOrderKeepTheListAndReadTheSettings)
{
    // One camera's names read without making anything; another's properties
    // reached first by name, late in the list, then all by index.
    KFbxCamera* lUntouched = KFbxCamera::Create(mManager, "");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    // GetInternal gives the KObject that holds the camera's property list. The untouched camera is
    // only read, by name and by index, and serves as the reference order.
    KObject* lNames = lUntouched->GetInternal();
    KObject* lList = lCamera->GetInternal();
    // Set before any property is looked up, so these values must already be in the list when it is
    // first reached.
    lCamera->SetNearPlane(25.0);
    lCamera->SetFocusAngle(7.5);
    // FocusAngle lies late in the list and is the first property reached by name.
    KProperty* lFocusAngle = lList->FindProperty("FocusAngle");
    ASSERT_NE(nullptr, lFocusAngle);
    EXPECT_DOUBLE_EQ(7.5, lFocusAngle->GetDouble());
    // A write through the low-level property shows through the camera's getter, so both read the
    // same value.
    lFocusAngle->SetDouble(9.0);
    EXPECT_DOUBLE_EQ(9.0, lCamera->GetFocusAngle());

    // Both lists must be the same length. Each index of the touched camera must then hold the
    // property of the same name as in the untouched one.
    ASSERT_EQ(lNames->GetPropertyCount(), lList->GetPropertyCount());
    EXPECT_STREQ("Color", lNames->GetPropertyNameAt(0));
    EXPECT_STREQ("Roll", lNames->GetPropertyNameAt(1));
    // The list runs from Color, then Roll, down to FrameSamplingCount as its last entry.
    EXPECT_STREQ("FrameSamplingCount", lNames->GetPropertyNameAt(lNames->GetPropertyCount() - 1));
    for (int i = 0; i < lList->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = lList->GetProperty(i);
        ASSERT_NE(nullptr, lProperty) << i;
        EXPECT_STREQ(lNames->GetPropertyNameAt(i), lProperty->GetName()) << i;
    }
    // A second lookup must give back the same pointer, not a new property.
    EXPECT_EQ(lFocusAngle, lList->FindProperty("FocusAngle"));
    // NearPlane keeps the 25 that was set before any lookup.
    EXPECT_DOUBLE_EQ(25.0, lList->FindProperty("NearPlane")->GetDouble());

    // Animated ones are animatable with flag 8, the typed ones neither.
    const struct
    {
        const char* mName;
        bool mAnimated;
    } kKinds[] = {
        {"Color", true},      {"Roll", true},          {"BackgroundColor", true}, {"2D Magnifier Y", true},
        {"NearPlane", false}, {"CameraFormat", false}, {"FrameColor", false},     {"FrameSamplingCount", false}};
    for (const auto& lCase : kKinds)
    {
        KProperty* lProperty = lList->FindProperty(lCase.mName);
        ASSERT_NE(nullptr, lProperty) << lCase.mName;
        EXPECT_EQ(lCase.mAnimated, lProperty->IsAnimatable()) << lCase.mName;
        // For Color only animatability is checked; its flag 8 is left out.
        if (std::strcmp(lCase.mName, "Color") != 0)
        {
            EXPECT_EQ(lCase.mAnimated, lProperty->GetFlag(eKFbxPropertyFlag8)) << lCase.mName;
        }
    }
    lUntouched->Destroy();
    lCamera->Destroy();
}

namespace {

// Two requests in a row refused, from the numbered one on: a retry right
// after a refusal is refused too.
uint64_t gRequests = 0;
// Number of the first refused request. With the value 3, requests 3 and 4 are refused and all the
// others are served.
uint64_t gFirstRefused = 0;
// Set once any request in a run is refused. A run with no refusal shows that gFirstRefused lies
// past the last request the run made.
bool gRefusedAny = false;

// Counts every request, counting first and comparing after. gRequests therefore starts at 0 and
// the first request is number 1.
bool RefuseThisRequest()
{
    ++gRequests;
    const bool lRefuse = gRequests == gFirstRefused || gRequests == gFirstRefused + 1;
    gRefusedAny = gRefusedAny || lRefuse;
    return lRefuse;
}

// Returns null on a refused request without calling malloc, so nothing is allocated.
void* RefuseTwoAlloc(size_t pSize)
{
    return RefuseThisRequest() ? nullptr : std::malloc(pSize);
}

// On a refused request, realloc is never called, so the caller's block stays valid and owned by
// the caller.
void* RefuseTwoRealloc(void* pBlock, size_t pSize)
{
    return RefuseThisRequest() ? nullptr : std::realloc(pBlock, pSize);
}

} // namespace

// Runs Create once for each position of the two refused requests, from requests 1 and 2 upward.
// Whatever step was refused, a camera that comes back must read its frame colour.
TEST_F(CameraTest, CameraMadeAsMemoryIsRefusedSetsItsFrameColourThroughItsProperty)
{
    // The reset sets the frame colour through its property: made, or left
    // unmade when the list's room was refused, the property still reaches
    // the camera's setting.
    for (gFirstRefused = 1;; ++gFirstRefused)
    {
        // Counters are reset per run so request numbers count from the start of this Create.
        KFbxCamera* lCamera = nullptr;
        gRequests = 0;
        gRefusedAny = false;
        {
            // The block closes the scope before the camera is checked or destroyed.
            const ScopedMemoryFunctions lScope(&RefuseTwoAlloc, &RefuseTwoRealloc);
            lCamera = KFbxCamera::Create(mManager, "cam");
        }
        // Create may return null under refusal; only a camera that came back is checked.
        if (lCamera)
        {
            EXPECT_DOUBLE_EQ(0.3, lCamera->GetFrameColor().mGreen) << "request " << gFirstRefused;
            lCamera->Destroy();
        }
        // Stops at the first run with no refusal, which is after every request Create makes has
        // been refused once.
        if (!gRefusedAny)
        {
            break;
        }
    }
}

// Each request number in turn is refused during Create. A camera that still comes back must have
// the full property list and the values the reset writes.
TEST_F(CameraTest, CameraMadeAsARequestIsRefusedIsRefusedOrReadsItsResetValues)
{
    // The reset sets these by name: one whose making was refused would be
    // made later with the class's value, so such a camera is refused whole.
    const struct
    {
        const char* mName;
        double mValue;
    } kSet[] = {{"FieldOfView", 40.0},         {"FieldOfViewX", 1.0},        {"Motion Blur Intensity", 1.0},
                {"2D Magnifier Zoom", 100.0}, {"2D Magnifier X", 50.0},    {"2D Magnifier Y", 50.0}};
    // The full-length list, taken from a camera made with all its memory, is the count every
    // surviving camera must match.
    KFbxCamera* lWhole = KFbxCamera::Create(mManager, "whole");
    const int lCount = lWhole->GetInternal()->GetPropertyCount();
    lWhole->Destroy();
    // The loop ends at the first request number where the meter refused nothing during Create, or
    // at a fatal failure.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        SCOPED_TRACE(lRequest);
        KFbxCamera* lCamera = nullptr;
        bool lRefused = false;
        {
            // The meter is told the number of the request to refuse. Failed() reports whether a
            // refusal happened while the camera was made.
            const AllocationMeter lMeter(lRequest);
            lCamera = KFbxCamera::Create(mManager, "cam");
            lRefused = lMeter.Failed();
        }
        if (lCamera)
        {
            KObject* lList = lCamera->GetInternal();
            // The count is checked before the lookups and again after them, so finding these names
            // must not add properties.
            EXPECT_EQ(lCount, lList->GetPropertyCount());
            for (const auto& lCase : kSet)
            {
                KProperty* lProperty = lList->FindProperty(lCase.mName);
                ASSERT_NE(nullptr, lProperty) << lCase.mName;
                EXPECT_DOUBLE_EQ(lCase.mValue, lProperty->GetDouble()) << lCase.mName;
            }
            EXPECT_EQ(lCount, lList->GetPropertyCount());
            lCamera->Destroy();
        }
        // Breaking on a fatal failure keeps one ASSERT from repeating for every later request
        // number.
        if (!lRefused || HasFatalFailure())
        {
            break;
        }
    }
}

// A camera's Roll property takes whatever data type the registry gives the name "Roll" when the
// camera is made.
TEST_F(CameraTest, AnimatablePropertiesTakeTheDataTypeRegisteredWhenTheyAreMade)
{
    // Cameras made before, while and after another type holds the name
    // "Roll" each take the type the registry answers then.
    const auto lRollType = [this] {
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
        KProperty* lRoll = lCamera->GetInternal()->FindProperty("Roll");
        const KDataType* lType = lRoll ? lRoll->GetDataType() : nullptr;
        lCamera->Destroy();
        return lType;
    };
    EXPECT_EQ(KDataTypeRoll, lRollType());
    {
        // A local number type under the same name. Adding it must return the type that held the
        // name before, KDataTypeRoll, and lookups then answer the new one.
        KDataTypeNumber lMine("Roll", gDataTypeNumber);
        ASSERT_EQ(KDataTypeRoll, KDataTypeRegistryAdd(&lMine));
        ASSERT_EQ(&lMine, KDataTypeFindByName("Roll"));
        EXPECT_EQ(&lMine, lRollType());
    }
    // Once lMine's scope has ended, a new camera takes KDataTypeRoll again.
    EXPECT_EQ(KDataTypeRoll, lRollType());
}

TEST_F(CameraTest, PlacementWordAndRealTimeModeAndFrameColour)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // 15 | 16 is 31, which reads back as 15; a plain 1 reads back unchanged.
    lCamera->SetBackgroundPlacementOptions(15 | 16);
    EXPECT_EQ(15, lCamera->GetBackgroundPlacementOptions());
    lCamera->SetBackgroundPlacementOptions(1);
    EXPECT_EQ(1, lCamera->GetBackgroundPlacementOptions());

    // Any non-zero value reads back as 1, and 0 reads back as 0.
    lCamera->SetUseRealTimeDOFAndAA(5);
    EXPECT_EQ(1, lCamera->GetUseRealTimeDOFAndAA());
    lCamera->SetUseRealTimeDOFAndAA(0);
    EXPECT_EQ(0, lCamera->GetUseRealTimeDOFAndAA());

    KFbxColor lColor(0.1, 0.2, 0.3, 0.4);
    // All four components are kept, alpha 0.4 included.
    lCamera->SetFrameColor(lColor);
    const KFbxColor lBack = lCamera->GetFrameColor();
    EXPECT_EQ(0.4, lBack.mAlpha);
    EXPECT_EQ(0.2, lBack.mGreen);
}

// For each aperture mode and squeeze, the focal length for an angle is checked, and that angle
// must come back from it.
TEST_F(CameraTest, FieldOfViewAndFocalLengthFollowTheApertureMode)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // Expected focal lengths in mm. Horizontal at 40° uses the width: 0.816 × 25.4 / tan 20° × 0.5
    // ≈ 28.47. At 90° tan 45° = 1, so width × squeeze 2 gives 20.7264. Vertical at 1° gives ≈
    // 890.6.
    const struct
    {
        KFbxCamera::ECameraApertureMode mMode;
        double mSqueeze;
        double mAngle;
        double mFocal;
    } kCases[] = {
        {KFbxCamera::eVERTICAL, 1.0, 40.0, 21.354},
        {KFbxCamera::eVERTICAL, 2.0, 40.0, 21.354}, // the squeeze only widens the width
        {KFbxCamera::eHORIZONTAL, 1.0, 40.0, 0.816 * 25.4 / std::tan(20.0 * M_PI / 180.0) * 0.5},
        {KFbxCamera::eHORIZONTAL_AND_VERTICAL, 2.0, 90.0, 0.816 * 25.4 * 2.0 * 0.5},
        {KFbxCamera::eVERTICAL, 1.0, 1.0, 0.612 * 25.4 / std::tan(0.5 * M_PI / 180.0) * 0.5},
    };
    for (const auto& lCase : kCases)
    {
        // Mode and squeeze persist across iterations; each row sets both, so rows do not depend on
        // each other.
        lCamera->SetApertureMode(lCase.mMode);
        lCamera->SetSqueezeRatio(lCase.mSqueeze);
        const double lFocal = lCamera->ComputeFocalLength(lCase.mAngle);
        EXPECT_NEAR(lCase.mFocal, lFocal, 1e-3) << lCase.mMode << " " << lCase.mAngle;
        // ComputeFieldOfView inverts ComputeFocalLength, to 1e-9, for the same mode and squeeze.
        EXPECT_NEAR(lCase.mAngle, lCamera->ComputeFieldOfView(lFocal), 1e-9);
    }
    // Zero maps to zero both ways, and the angle is odd in the focal length: −35 mm gives the
    // negated angle of 35 mm.
    EXPECT_EQ(0.0, lCamera->ComputeFieldOfView(0.0));
    EXPECT_EQ(0.0, lCamera->ComputeFocalLength(0.0));
    EXPECT_EQ(-lCamera->ComputeFieldOfView(35.0), lCamera->ComputeFieldOfView(-35.0));
    // A full turn has a zero tangent in exact arithmetic: no infinity comes out.
    EXPECT_TRUE(std::isfinite(lCamera->ComputeFocalLength(360.0)));
}

// Each aperture format must set the film width, height and squeeze, and make the film aspect ratio
// their quotient.
TEST_F(CameraTest, ApertureFormatsSetTheFilm)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // Format 7 is the only row with a squeeze of 2. For format 11, 2.772 / 2.072 ≈ 1.338.
    const struct
    {
        int mFormat;
        double mWidth;
        double mHeight;
        double mSqueeze;
    } kFormats[] = {{1, 0.404, 0.295, 1.0}, {2, 0.493, 0.292, 1.0}, {3, 0.864, 0.63, 1.0},  {4, 0.816, 0.612, 1.0},
                    {5, 0.98, 0.735, 1.0},  {6, 0.825, 0.446, 1.0}, {7, 0.864, 0.732, 2.0}, {8, 2.066, 0.906, 1.0},
                    {9, 1.485, 0.991, 1.0}, {10, 2.08, 1.48, 1.0},  {11, 2.772, 2.072, 1.0}};
    for (const auto& lCase : kFormats)
    {
        lCamera->SetApertureFormat(static_cast<KFbxCamera::ECameraApertureFormat>(lCase.mFormat));
        // Exact equality: the formats store these constants as given.
        EXPECT_EQ(lCase.mFormat, lCamera->GetApertureFormat());
        EXPECT_EQ(lCase.mWidth, lCamera->GetApertureWidth()) << lCase.mFormat;
        EXPECT_EQ(lCase.mHeight, lCamera->GetApertureHeight()) << lCase.mFormat;
        EXPECT_EQ(lCase.mSqueeze, lCamera->GetSqueezeRatio()) << lCase.mFormat;
        EXPECT_DOUBLE_EQ(lCase.mWidth / lCase.mHeight, PropertyDouble(lCamera, "FilmAspectRatio"));
    }
    // Unknown formats become custom and keep the film.
    for (int lFormat : {12, -1, 0})
    {
        // Anamorphic is set first so the film kept by the unknown format is known: width 0.864,
        // squeeze 2.
        lCamera->SetApertureFormat(KFbxCamera::e35MM_ANAMORPHIC);
        lCamera->SetApertureFormat(static_cast<KFbxCamera::ECameraApertureFormat>(lFormat));
        EXPECT_EQ(KFbxCamera::eCUSTOM_APERTURE_FORMAT, lCamera->GetApertureFormat());
        EXPECT_EQ(0.864, lCamera->GetApertureWidth());
        EXPECT_EQ(2.0, lCamera->GetSqueezeRatio());
    }
}

// Film setters switch the format to custom only when a value changes. Values too small are raised
// to a floor.
TEST_F(CameraTest, FilmSettersMakeTheFormatCustomUnlessNothingChanges)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // 0.816 is already the width, so the TV projection format stays.
    lCamera->SetApertureWidth(0.816);
    EXPECT_EQ(KFbxCamera::e35MM_TV_PROJECTION, lCamera->GetApertureFormat());
    // A new height makes the format custom and resets the ratio to 0.816 / 0.7 ≈ 1.1657.
    lCamera->SetApertureHeight(0.7);
    EXPECT_EQ(KFbxCamera::eCUSTOM_APERTURE_FORMAT, lCamera->GetApertureFormat());
    EXPECT_DOUBLE_EQ(0.816 / 0.7, PropertyDouble(lCamera, "FilmAspectRatio"));
    // A zero width, and a negative squeeze, are raised to 0.0001.
    lCamera->SetApertureWidth(0.0);
    EXPECT_EQ(0.0001, lCamera->GetApertureWidth());
    lCamera->SetSqueezeRatio(-3.0);
    EXPECT_EQ(0.0001, lCamera->GetSqueezeRatio());

    // A zero height stored through the property has no ratio: the last one stays.
    const double lRatio = PropertyDouble(lCamera, "FilmAspectRatio");
    // Written through the public property, so the setters' floor is bypassed and the height really
    // is 0.
    const double lZero = 0.0;
    ASSERT_TRUE(lCamera->FindProperty("FilmHeight").Set(&lZero, eFbxDouble));
    // Setting the custom format again leaves the ratio as it was. The field of view for 35 mm is 0
    // with no height.
    lCamera->SetApertureFormat(KFbxCamera::eCUSTOM_APERTURE_FORMAT);
    EXPECT_EQ(lRatio, PropertyDouble(lCamera, "FilmAspectRatio"));
    EXPECT_EQ(0.0, lCamera->ComputeFieldOfView(35.0));
}

// Each camera format on a fresh camera. It must switch to fixed resolution and set the width,
// height and pixel ratio, the last to 1e-12.
TEST_F(CameraTest, CameraFormatsSetResolutionAndPixelRatio)
{
    const struct
    {
        int mFormat;
        double mWidth;
        double mHeight;
        double mPixelRatio;
    } kFormats[] = {{1, 720, 486, 0.8999999999775}, {2, 640, 480, 0.999999999975},     {3, 570, 486, 1.1368421052347},
                    {4, 720, 576, 1.06666666664},   {5, 1920, 1080, 0.99999999995625}, {6, 640, 480, 0.999999999975},
                    {7, 320, 200, 0.8333333333125}, {8, 320, 240, 0.999999999975},     {10, 1280, 1024, 1.06666666664}};
    // A new camera per row, so no row inherits the previous row's mode.
    for (const auto& lCase : kFormats)
    {
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
        lCamera->SetFormat(static_cast<KFbxCamera::ECameraFormat>(lCase.mFormat));
        EXPECT_EQ(lCase.mFormat, lCamera->GetFormat());
        EXPECT_EQ(KFbxCamera::eFIXED_RESOLUTION, lCamera->GetAspectRatioMode());
        EXPECT_EQ(lCase.mWidth, lCamera->GetAspectWidth());
        EXPECT_EQ(lCase.mHeight, lCamera->GetAspectHeight());
        EXPECT_NEAR(lCase.mPixelRatio, lCamera->GetPixelRatio(), 1e-12) << lCase.mFormat;
        lCamera->Destroy();
    }
}

TEST_F(CameraTest, CameraFormatConvertsBackToTheFormerAspectMode)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // Under fixed ratio the height is normalised to 1: the pair 2 by 5 reads a height of 1.
    lCamera->SetAspect(KFbxCamera::eFIXED_RATIO, 2.0, 5.0);
    EXPECT_EQ(1.0, lCamera->GetAspectHeight());
    // The mode set before is kept. The width becomes 640 / 480 times the format's pixel ratio,
    // over a height of 1.
    lCamera->SetFormat(KFbxCamera::eNTSC);
    EXPECT_EQ(KFbxCamera::eFIXED_RATIO, lCamera->GetAspectRatioMode());
    EXPECT_DOUBLE_EQ(640.0 / 480.0 * 0.999999999975, lCamera->GetAspectWidth());
    EXPECT_EQ(1.0, lCamera->GetAspectHeight());
    EXPECT_EQ(KFbxCamera::eNTSC, lCamera->GetFormat());

    // Zero sizes under fixed width give a width of 1 and a height floored to 0.001.
    lCamera->SetAspect(KFbxCamera::eFIXED_WIDTH, 0.0, 0.0);
    EXPECT_EQ(1.0, lCamera->GetAspectWidth());
    EXPECT_EQ(0.001, lCamera->GetAspectHeight());
    // Under fixed width, PAL gives a height of 486 / 570 ≈ 0.853.
    lCamera->SetFormat(KFbxCamera::ePAL);
    EXPECT_EQ(KFbxCamera::eFIXED_WIDTH, lCamera->GetAspectRatioMode());
    EXPECT_DOUBLE_EQ(486.0 / 570.0, lCamera->GetAspectHeight());

    // Format 9 and unknown modes change no size; both make the format custom.
    lCamera->SetFormat(static_cast<KFbxCamera::ECameraFormat>(9));
    EXPECT_EQ(KFbxCamera::eCUSTOM_FORMAT, lCamera->GetFormat());
    EXPECT_EQ(570.0, lCamera->GetAspectWidth());
    lCamera->SetFormat(KFbxCamera::eHD);
    // An unknown mode is stored as given, the format turns custom, and HD's 1920 width stays.
    lCamera->SetAspect(static_cast<KFbxCamera::ECameraAspectRatioMode>(7), 10.0, 10.0);
    EXPECT_EQ(KFbxCamera::eCUSTOM_FORMAT, lCamera->GetFormat());
    EXPECT_EQ(7, lCamera->GetAspectRatioMode());
    EXPECT_EQ(1920.0, lCamera->GetAspectWidth());
}

TEST_F(CameraTest, PixelRatioIsLimitedAndSameValueChangesNothing)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    lCamera->SetFormat(KFbxCamera::eHD);
    // Setting the ratio it already has leaves the HD format in place.
    lCamera->SetPixelRatio(lCamera->GetPixelRatio());
    EXPECT_EQ(KFbxCamera::eHD, lCamera->GetFormat());
    // The ratio is held within 0.05 and 20: 100 becomes 20 and 0 becomes 0.05. A real change makes
    // the format custom.
    lCamera->SetPixelRatio(100.0);
    EXPECT_EQ(20.0, lCamera->GetPixelRatio());
    EXPECT_EQ(KFbxCamera::eCUSTOM_FORMAT, lCamera->GetFormat());
    lCamera->SetPixelRatio(0.0);
    EXPECT_EQ(0.05, lCamera->GetPixelRatio());
}

// A NaN would slip past every limit and poison the projection: the limited
// setters keep the value they had, and a custom format is not forced.
TEST_F(CameraTest, LimitedSettersKeepTheirValueOnNaN)
{
    // A quiet NaN. EXPECT_EQ fails on any NaN read back, since a NaN never equals itself.
    const double kNaN = std::nan("");
    const struct
    {
        const char* mWhat;
        // Member-function pointers, so one loop covers all nine limited setters and their getters.
        void (KFbxCamera::*mSet)(double);
        double (KFbxCamera::*mGet)() const;
    } kCases[] = {
        {"near", &KFbxCamera::SetNearPlane, &KFbxCamera::GetNearPlane},
        {"far", &KFbxCamera::SetFarPlane, &KFbxCamera::GetFarPlane},
        {"pixel ratio", &KFbxCamera::SetPixelRatio, &KFbxCamera::GetPixelRatio},
        {"film width", &KFbxCamera::SetApertureWidth, &KFbxCamera::GetApertureWidth},
        {"film height", &KFbxCamera::SetApertureHeight, &KFbxCamera::GetApertureHeight},
        {"squeeze", &KFbxCamera::SetSqueezeRatio, &KFbxCamera::GetSqueezeRatio},
        {"field of view", &KFbxCamera::SetDefaultFieldOfView, &KFbxCamera::GetDefaultFieldOfView},
        {"field of view x", &KFbxCamera::SetDefaultFieldOfViewX, &KFbxCamera::GetDefaultFieldOfViewX},
        {"field of view y", &KFbxCamera::SetDefaultFieldOfViewY, &KFbxCamera::GetDefaultFieldOfViewY},
    };
    // HD format and the default TV projection aperture are the formats that must survive the NaN
    // writes.
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    lCamera->SetFormat(KFbxCamera::eHD);
    // Each setter is tried detached and then attached, where values go through the node's take as
    // well.
    for (int lAttached = 0; lAttached < 2; ++lAttached)
    {
        if (lAttached)
        {
            lNode->SetNodeAttribute(lCamera);
        }
        for (const auto& lCase : kCases)
        {
            // Read just before the write, so the check holds whatever earlier rows left.
            const double lBefore = (lCamera->*lCase.mGet)();
            (lCamera->*lCase.mSet)(kNaN);
            EXPECT_EQ(lBefore, (lCamera->*lCase.mGet)()) << lCase.mWhat << " attached " << lAttached;
        }
        // No NaN write may turn either format custom.
        EXPECT_EQ(KFbxCamera::eHD, lCamera->GetFormat());
        EXPECT_EQ(KFbxCamera::e35MM_TV_PROJECTION, lCamera->GetApertureFormat());
    }
}

TEST_F(CameraTest, FarPlaneStaysBeyondNearPlane)
{
    // Traced: near 50 then far 5 gives near 4.999 and far 5. A near of 1e9 gives far 600000 and
    // near 599999.999. Far 0 then near 0 gives 0.001 and 0.002.
    const struct
    {
        const char* mWhat;
        bool mNearFirst;
        double mFirst;
        double mSecond;
        double mNear;
        double mFar;
    } kCases[] = {
        {"ordered", true, 1.0, 100.0, 1.0, 100.0},
        {"near past far pushes far", true, 5000.0, 4000.0, 4000.0 - 0.001, 4000.0},
        {"far to zero", false, 0.0, 0.0, 0.001, 0.002},
        {"near at the top", true, 1e9, 1e9, 600000.0 - 0.001, 600000.0},
        {"far below near pulls near", true, 50.0, 5.0, 5.0 - 0.001, 5.0},
    };
    for (const auto& lCase : kCases)
    {
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
        if (lCase.mNearFirst)
        {
            lCamera->SetNearPlane(lCase.mFirst);
            // The order must already hold after the first setter, before the second runs.
            EXPECT_GT(lCamera->GetFarPlane(), lCamera->GetNearPlane()) << lCase.mWhat;
            lCamera->SetFarPlane(lCase.mSecond);
        }
        else
        {
            lCamera->SetFarPlane(lCase.mFirst);
            EXPECT_GT(lCamera->GetFarPlane(), lCamera->GetNearPlane()) << lCase.mWhat;
            lCamera->SetNearPlane(lCase.mSecond);
        }
        EXPECT_DOUBLE_EQ(lCase.mNear, lCamera->GetNearPlane()) << lCase.mWhat;
        EXPECT_DOUBLE_EQ(lCase.mFar, lCamera->GetFarPlane()) << lCase.mWhat;
        EXPECT_GT(lCamera->GetFarPlane(), lCamera->GetNearPlane()) << lCase.mWhat;
        lCamera->Destroy();
    }
}

// A camera with no node keeps its channel defaults in its own properties, with their limits
// applied.
TEST_F(CameraTest, DetachedCameraKeepsItsDefaultsInTheProperties)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    // The field of view is held within 1 and 179: 0.5 becomes 1 and 200 becomes 179. The x field
    // of view and the optical centre are stored as given.
    lCamera->SetDefaultFieldOfView(0.5);
    EXPECT_EQ(1.0, lCamera->GetDefaultFieldOfView());
    lCamera->SetDefaultFieldOfView(200.0);
    EXPECT_EQ(179.0, lCamera->GetDefaultFieldOfView());
    lCamera->SetDefaultFieldOfViewX(30.0);
    EXPECT_EQ(30.0, lCamera->GetDefaultFieldOfViewX());
    lCamera->SetDefaultOpticalCenterX(-3.0);
    EXPECT_EQ(-3.0, lCamera->GetDefaultOpticalCenterX());
    lCamera->SetDefaultBackgroundColor(KFbxColor(0.1, 0.2, 0.3));
    EXPECT_EQ(0.2, lCamera->GetDefaultBackgroundColor().mGreen);

    // With no node, the position is not stored: it still reads 0.
    lCamera->SetPosition(KVector4(1.0, 2.0, 3.0, 1.0));
    EXPECT_EQ(0.0, lCamera->GetPosition()[0]);
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    // Attaching does not give the camera a position either.
    lNode->SetNodeAttribute(lCamera);
    EXPECT_EQ(0.0, lCamera->GetPosition()[0]);
    // Attached, the position goes to the node's default translation, whose z becomes 3.
    lCamera->SetPosition(KVector4(1.0, 2.0, 3.0, 1.0));
    KVector4 lTranslation;
    lNode->GetDefaultTranslation(lTranslation);
    EXPECT_EQ(3.0, lTranslation[2]);
    EXPECT_EQ(0.0, lCamera->GetPosition()[3]);
}

// Attaching adds the camera's channels to every take of the node. Only the default take's curves
// write into the properties.
TEST_F(CameraTest, AttachingAddsChannelsToEveryTakeAndLinksOnlyTheDefaultOne)
{
    // The node's own default take plus the two added ones give takes 0 to 2, as looped below.
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    ASSERT_NE(nullptr, lNode->AddTakeNode("default"));
    ASSERT_NE(nullptr, lNode->AddTakeNode("Take 001"));
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    lCamera->SetDefaultBackgroundColor(KFbxColor(0.25, 0.5, 0.75));
    lNode->SetNodeAttribute(lCamera);

    // The attach sets the field of view to 25.115 in float precision. Both values go through
    // float, so exact comparisons with the float curves hold.
    const double lFieldOfView = 25.115f;
    const double lFocal = static_cast<float>(lCamera->ComputeFocalLength(lFieldOfView));
    EXPECT_EQ(lFieldOfView, PropertyDouble(lCamera, "FieldOfView"));
    EXPECT_EQ(lFocal, lCamera->GetDefaultFocalLength());
    EXPECT_EQ(lFocal, PropertyDouble(lCamera, "FocalLength"));
    // The background colour survives the attach, in every take.
    EXPECT_EQ(0.5, lCamera->GetDefaultBackgroundColor().mGreen);
    // Component 1 is green, read through the public Double3 property.
    EXPECT_EQ(0.5, KFbxPropertyGetDouble3(lCamera->FindProperty("BackgroundColor"))[1]);

    for (int i = 0; i < 3; ++i)
    {
        KFbxTakeNode* lTake = lNode->GetTakeNode(i);
        SCOPED_TRACE(lTake->GetName());
        ASSERT_NE(nullptr, lTake->GetCameraFieldOfView());
        EXPECT_EQ(lFieldOfView, lTake->GetCameraFieldOfView()->GetValue());
        EXPECT_EQ(40.0f, lTake->GetCameraFieldOfViewY()->GetValue());
        EXPECT_EQ(static_cast<float>(lFocal), lTake->GetCameraFocalLength()->GetValue());
        ASSERT_NE(nullptr, lTake->GetBackgroundColorB());
        EXPECT_EQ(0.75f, lTake->GetBackgroundColorB()->GetValue());
        // The turn-table channel is present in every take too.
        EXPECT_NE(nullptr, lTake->GetCameraTurnTable());
    }

    // Only the default take's curves drive the properties.
    lNode->GetTakeNode(1)->GetCameraFieldOfViewX()->SetValue(12.0f);
    lNode->GetTakeNode(2)->GetCameraFieldOfViewX()->SetValue(13.0f);
    EXPECT_EQ(40.0, PropertyDouble(lCamera, "FieldOfViewX"));
    lNode->GetDefaultTakeNode()->GetCameraFieldOfViewX()->SetValue(14.0f);
    EXPECT_EQ(14.0, PropertyDouble(lCamera, "FieldOfViewX"));
    EXPECT_EQ(lFieldOfView, PropertyDouble(lCamera, "FieldOfView"));

    // Attached, the curve answers even when the property was changed directly.
    lCamera->GetInternal()->FindProperty("FieldOfViewX")->SetDouble(50.0);
    EXPECT_EQ(14.0, lCamera->GetDefaultFieldOfViewX());
    // The setter writes the default take's curve. Take 1's curve keeps its 12.
    lCamera->SetDefaultFieldOfViewX(30.0);
    EXPECT_EQ(30.0f, lNode->GetDefaultTakeNode()->GetCameraFieldOfViewX()->GetValue());
    EXPECT_EQ(30.0f, lCamera->GetDefaultFieldOfViewX());
    EXPECT_EQ(12.0f, lNode->GetTakeNode(1)->GetCameraFieldOfViewX()->GetValue());
}

// With a channel's curve deleted from the default take, the setter and getter use the property
// instead.
TEST_F(CameraTest, MissingDefaultChannelFallsBackToTheProperty)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    lNode->SetNodeAttribute(lCamera);
    KFCurveNode* lRoot = lNode->GetDefaultTakeNode()->GetKFCurveNode();
    // FindIndexByName gives the child's index among the root curve node's children, and Delete
    // removes it.
    lRoot->Delete(lRoot->FindIndexByName("FieldOfView"));
    lRoot->Delete(lRoot->FindIndexByName("BackgroundColor"));

    lCamera->SetDefaultFieldOfView(33.0);
    EXPECT_EQ(33.0, lCamera->GetDefaultFieldOfView());
    lCamera->SetDefaultBackgroundColor(KFbxColor(0.1, 0.2, 0.3));
    EXPECT_EQ(0.3, lCamera->GetDefaultBackgroundColor().mBlue);
}

// Detaching removes the camera channels from every take. The background colour group stays,
// holding 0.63, but no longer linked.
TEST_F(CameraTest, DetachingLeavesOnlyTheUnlinkedBackgroundGroup)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    lNode->AddTakeNode("Take 001");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    lNode->SetNodeAttribute(lCamera);
    // Disconnecting the camera as a source detaches it, and GetNode then answers null.
    lNode->DisconnectSrcObject(lCamera);
    EXPECT_EQ(nullptr, lCamera->GetNode());
    for (int i = 0; i < 2; ++i)
    {
        KFbxTakeNode* lTake = lNode->GetTakeNode(i);
        EXPECT_EQ(nullptr, lTake->GetCameraFieldOfView());
        EXPECT_EQ(nullptr, lTake->GetCameraTurnTable());
        ASSERT_NE(nullptr, lTake->GetBackgroundColorR());
        EXPECT_EQ(0.63f, lTake->GetBackgroundColorR()->GetValue());
    }
    // The kept curves no longer write into the camera, even once it is gone.
    const double lRed = lCamera->GetDefaultBackgroundColor().mRed;
    EXPECT_FLOAT_EQ(0.63f, lRed);
    // Writing the kept curve leaves the detached camera's colour as it was.
    lNode->GetDefaultTakeNode()->GetBackgroundColorR()->SetValue(0.9f);
    EXPECT_EQ(lRed, lCamera->GetDefaultBackgroundColor().mRed);
    lCamera->Destroy();
    // Written after the camera is destroyed; the kept curve must take the write.
    lNode->GetDefaultTakeNode()->GetBackgroundColorG()->SetValue(0.1f);

    // Attaching again reuses the group and links it once more.
    KFbxCamera* lOther = KFbxCamera::Create(mManager, "other");
    lNode->SetNodeAttribute(lOther);
    lNode->GetDefaultTakeNode()->GetBackgroundColorR()->SetValue(0.2f);
    EXPECT_DOUBLE_EQ(0.2f, lOther->GetDefaultBackgroundColor().mRed);
    EXPECT_DOUBLE_EQ(0.2f, KFbxPropertyGetDouble3(lOther->FindProperty("BackgroundColor"))[0]);
}

// Destroying an attached camera clears the node's attribute and the camera channels. The
// background curve stays and can still be written.
TEST_F(CameraTest, DestroyingAnAttachedCameraLeavesNoLinkBehind)
{
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    lNode->SetNodeAttribute(lCamera);
    lCamera->Destroy();
    EXPECT_EQ(nullptr, lNode->GetNodeAttribute());
    EXPECT_EQ(nullptr, lNode->GetDefaultTakeNode()->GetCameraFieldOfView());
    ASSERT_NE(nullptr, lNode->GetDefaultTakeNode()->GetBackgroundColorR());
    lNode->GetDefaultTakeNode()->GetBackgroundColorR()->SetValue(0.5f);
}

// One camera held by two nodes: detaching it from either node, then
// destroying it, must leave no curve of either node writing into it.
TEST_F(CameraTest, CameraSharedByTwoNodesLeavesNeitherLinkedWhenGone)
{
    // Run twice, detaching from the first node and then from the second. Each time the camera is
    // destroyed while the other node still holds it.
    for (int lDetachOwner = 0; lDetachOwner < 2; ++lDetachOwner)
    {
        KFbxNode* lFirst = KFbxNode::Create(mManager, "first");
        KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
        EXPECT_TRUE(lFirst->ConnectSrcObject(lCamera));
        EXPECT_TRUE(lSecond->ConnectSrcObject(lCamera));
        // With two nodes holding the camera, GetNode answers the last one connected.
        ASSERT_EQ(lSecond, lCamera->GetNode());
        (lDetachOwner ? lSecond : lFirst)->DisconnectSrcObject(lCamera);
        // The node that still holds the camera. Its GetNode and its default take's channels must
        // follow it.
        KFbxNode* lHolder = lDetachOwner ? lFirst : lSecond;
        EXPECT_EQ(lHolder, lCamera->GetNode()) << lDetachOwner;
        ASSERT_NE(nullptr, lHolder->GetDefaultTakeNode()->GetCameraFieldOfViewX());
        lCamera->SetDefaultFieldOfViewX(30.0);
        EXPECT_EQ(30.0f, lHolder->GetDefaultTakeNode()->GetCameraFieldOfViewX()->GetValue());

        lCamera->Destroy();
        // After destruction no take of either node keeps the x field of view. The background curve
        // of each must still take a write.
        for (KFbxNode* lNode : {lFirst, lSecond})
        {
            KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
            EXPECT_EQ(nullptr, lTake->GetCameraFieldOfViewX()) << lNode->GetName();
            ASSERT_NE(nullptr, lTake->GetBackgroundColorR()) << lNode->GetName();
            lTake->GetBackgroundColorR()->SetValue(0.5f);
        }
        lFirst->Destroy();
        lSecond->Destroy();
    }
}

// Copies and clones take the camera's settings, but the field of view returns to 40.
TEST_F(CameraTest, CopyAndCloneTakeTheSettingsButNotTheOptics)
{
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
    lCamera->SetDefaultFieldOfView(70.0);
    lCamera->SetFarPlane(9000.0);
    lCamera->SetApertureFormat(KFbxCamera::eIMAX);
    lCamera->SetBackgroundFileName("back.png");
    lCamera->SetDefaultBackgroundColor(KFbxColor(0.1, 0.2, 0.3));
    lCamera->SetRoll(12.0);
    lCamera->SetFrameColor(KFbxColor(0.5, 0.5, 0.5, 0.25));

    // Clone(1) gives null here; Clone(2) gives a camera.
    EXPECT_EQ(nullptr, lCamera->Clone(1));
    KFbxCamera* lClone = static_cast<KFbxCamera*>(lCamera->Clone(2));
    ASSERT_NE(nullptr, lClone);
    // The clone's name is empty, not "cam".
    EXPECT_STREQ("", lClone->GetName());
    EXPECT_EQ(40.0, lClone->GetDefaultFieldOfView());
    EXPECT_EQ(9000.0, lClone->GetFarPlane());
    EXPECT_EQ(KFbxCamera::eIMAX, lClone->GetApertureFormat());
    EXPECT_EQ(2.772, lClone->GetApertureWidth());
    EXPECT_EQ(2.772 / 2.072, PropertyDouble(lClone, "FilmAspectRatio"));
    EXPECT_STREQ("back.png", lClone->GetBackgroundFileName());
    EXPECT_EQ(0.2, lClone->GetDefaultBackgroundColor().mGreen);
    EXPECT_EQ(12.0, lClone->GetDefaultRoll());
    EXPECT_EQ(0.5, lClone->GetFrameColor().mRed);
    // The frame colour's red is copied, but its alpha reads 1.0 rather than the 0.25 set.
    EXPECT_EQ(1.0, lClone->GetFrameColor().mAlpha);

    // Copying into an attached camera goes through its default take.
    KFbxNode* lNode = KFbxNode::Create(mManager, "n");
    KFbxCamera* lAttached = KFbxCamera::Create(mManager, "attached");
    lNode->SetNodeAttribute(lAttached);
    // CopyFrom into an attached camera writes the default take's curves, as the float values there
    // show.
    lAttached->CopyFrom(*lCamera);
    EXPECT_EQ(0.3f, lNode->GetDefaultTakeNode()->GetBackgroundColorB()->GetValue());
    EXPECT_EQ(12.0f, lNode->GetDefaultTakeNode()->GetCameraRoll()->GetValue());
}

} // namespace

// Reset must find the properties it sets by name even after an earlier one has been removed from
// the list.
TEST_F(CameraTest, ResetFindsItsNamedPropertiesWhereverTheyLie)
{
    // A camera whose list lost a property before the ones the reset sets by
    // name, reset between cameras whose lists are whole.
    KFbxCamera* lWhole = KFbxCamera::Create(mManager, "");
    KFbxCamera* lShort = KFbxCamera::Create(mManager, "");
    KObject* lList = lShort->GetInternal();
    // Roll's index in the short camera's list; removing it shifts every later property down by
    // one.
    const int lRoll = lList->FindPropertyIndexByName("Roll");
    ASSERT_GE(lRoll, 0);
    ASSERT_TRUE(lList->DestroyPropertyAt(lRoll));
    // Whole and short alternate twice, so what one reset leaves cannot carry into the next
    // camera's check.
    for (KFbxCamera* lCamera : {lWhole, lShort, lWhole, lShort})
    {
        lCamera->SetDefaultFieldOfView(70.0);
        lCamera->SetDefaultFieldOfViewX(5.0);
        lCamera->SetDefaultOpticalCenterY(3.0);
        lCamera->Reset();
        EXPECT_DOUBLE_EQ(40.0, lCamera->GetDefaultFieldOfView());
        EXPECT_DOUBLE_EQ(1.0, lCamera->GetDefaultFieldOfViewX());
        EXPECT_DOUBLE_EQ(0.0, lCamera->GetDefaultOpticalCenterY());
    }
    // Reset does not make Roll again.
    EXPECT_EQ(nullptr, lList->FindProperty("Roll"));
    lWhole->Destroy();
    lShort->Destroy();
}

namespace {

// Each private property of the camera in list order: its name and value.
std::string DescribeCameraProperties(KFbxCamera* pCamera)
{
    // One line per list slot, name then value as text. An empty slot prints "none", keeping the
    // line count equal to the property count.
    std::string lText;
    KObject* lInternal = pCamera->GetInternal();
    for (int i = 0; i < lInternal->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = lInternal->GetProperty(i);
        lText += lProperty ? std::string(lProperty->GetName()) + " " + lProperty->ToString().Buffer() + "\n" : "none\n";
    }
    return lText;
}

// The channels' defaults as the camera answers them, to the last bit.
std::string DescribeChannelDefaults(const KFbxCamera* pCamera)
{
    // Twelve values read through the getters, so they come from the curves when the camera is
    // attached and from the properties otherwise.
    const KFbxColor lBackground = pCamera->GetDefaultBackgroundColor();
    const double lValues[] = {pCamera->GetDefaultFieldOfView(),   pCamera->GetDefaultFieldOfViewX(),
                              pCamera->GetDefaultFieldOfViewY(),  pCamera->GetDefaultFocalLength(),
                              pCamera->GetDefaultOpticalCenterX(), pCamera->GetDefaultOpticalCenterY(),
                              pCamera->GetDefaultRoll(),          pCamera->GetDefaultTurnTable(),
                              lBackground.mRed,                   lBackground.mGreen,
                              lBackground.mBlue,                  lBackground.mAlpha};
    std::string lText;
    for (double lValue : lValues)
    {
        char lBuffer[40];
        // %.17g prints enough digits to tell any two doubles apart, so equal strings mean equal
        // values. A 40-byte buffer is ample for one such number and its space.
        std::snprintf(lBuffer, sizeof(lBuffer), "%.17g ", lValue);
        lText += lBuffer;
    }
    return lText;
}

} // namespace

// Each case runs on a camera whose channels are made at the attach, and on one where they are only
// promised. Events heard, channel defaults, property text and takes of both nodes must then match.
TEST_F(CameraTest, ChannelsPromisedToTheNodesTakeReadAndAreMadeAsChannelsAddedAtTheAttach)
{
    // A camera, the node it is attached to, and a second node used when a case moves the camera.
    struct Pair
    {
        KFbxNode* mNode;
        KFbxCamera* mCamera;
        KFbxNode* mOther;
    };
    struct Case
    {
        const char* mName;
        // Captureless lambdas, so they convert to plain function pointers.
        void (*mSteps)(Pair& pPair);
    };
    const Case lCases[] = {
        {"nothing more", [](Pair&) {}},
        {"the channels' setters",
         [](Pair& pPair) {
             // Values with no exact float form, so any float rounding on one path alone shows in
             // the %.17g text.
             pPair.mCamera->SetDefaultFieldOfView(33.3333333);
             pPair.mCamera->SetDefaultFieldOfViewX(500.0);
             pPair.mCamera->SetDefaultFocalLength(12.3456789);
             pPair.mCamera->SetDefaultOpticalCenterY(0.1);
             pPair.mCamera->SetRoll(1.1);
             pPair.mCamera->SetTurnTable(2.2);
             pPair.mCamera->SetDefaultBackgroundColor(KFbxColor(0.1, 0.2, 0.3333333, 0.5));
         }},
        {"a reset, which writes most of those properties alone",
         [](Pair& pPair) {
             pPair.mCamera->SetDefaultOpticalCenterX(3.75);
             pPair.mCamera->Reset();
             // After the reset, the focal length is set to the one for 40°.
             pPair.mCamera->SetDefaultFocalLength(pPair.mCamera->ComputeFocalLength(40.0));
         }},
        {"properties written through their handles",
         [](Pair& pPair) {
             const double lAngle = 51.23456789;
             EXPECT_TRUE(pPair.mCamera->FindProperty("FieldOfView").Set(&lAngle, eFbxDouble));
             // Double braces: the outer ones for the struct, the inner ones for its array.
             const fbxDouble3 lColor = {{0.25, 0.5, 0.7777777}};
             EXPECT_TRUE(pPair.mCamera->FindProperty("BackgroundColor").Set(&lColor, eFbxDouble3));
         }},
        {"its position and the node's visibility",
         [](Pair& pPair) {
             pPair.mCamera->SetPosition(KVector4(1.5, 2.5, 3.5, 1.0));
             pPair.mNode->SetVisibility(false);
         }},
        {"a channel's property renamed, which the channel stays linked to",
         [](Pair& pPair) {
             KProperty* lRoll = pPair.mCamera->GetInternal()->FindProperty("Roll");
             ASSERT_NE(lRoll, nullptr);
             // Roll is renamed after the attach, and SetRoll must still reach the channel.
             EXPECT_TRUE(lRoll->SetName("Rolled", false));
             pPair.mCamera->SetRoll(5.0);
         }},
        {"detached", [](Pair& pPair) { EXPECT_TRUE(pPair.mNode->DisconnectSrcObject(pPair.mCamera)); }},
        {"moved to another node",
         [](Pair& pPair) {
             // The y field of view is set before and after the move, so both nodes' takes record
             // the switch.
             pPair.mCamera->SetDefaultFieldOfViewY(66.6666666);
             pPair.mOther->SetNodeAttribute(pPair.mCamera);
             pPair.mCamera->SetDefaultFieldOfViewY(77.7777777);
         }},
        {"destroyed",
         [](Pair& pPair) {
             pPair.mCamera->SetDefaultBackgroundColor(KFbxColor(0.6, 0.6, 0.6));
             // The pointer is nulled so the checks below skip the camera.
             pPair.mCamera->Destroy();
             pPair.mCamera = nullptr;
         }},
    };
    // Registers a recorder for two callback slots, each pushing the event kind into the given
    // vector, and returns the listener.
    const auto lListen = [](KFbxCamera* pCamera, std::vector<int>& pHeard) {
        const auto lRecord = [](void* pReceiver, const KPlugRoute*, int pKind, KPlug*, const void*, const void*,
                                const void*) { static_cast<std::vector<int>*>(pReceiver)->push_back(pKind); };
        return pCamera->GetInternal()->AddListener(&pHeard, lRecord, lRecord, nullptr);
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        // The same camera attached with its handles made, which adds its
        // channels at once, and with them promised, which promises them.
        Pair lPairs[2];
        std::vector<int> lHeard[2];
        for (int lPromised = 0; lPromised < 2; ++lPromised)
        {
            Pair& lPair = lPairs[lPromised];
            lPair.mCamera = KFbxCamera::Create(mManager, "cam");
            lPair.mNode = KFbxNode::Create(mManager, "node");
            lPair.mOther = KFbxNode::Create(mManager, "other");
            if (!lPromised)
            {
                // Reading the public property count makes the handles, so this camera's attach
                // adds the channels at once. The other camera skips this, and its node's default
                // take is only promised.
                EXPECT_GT(lPair.mCamera->GetPropertyCount(), 0);
            }
            lPair.mNode->SetNodeAttribute(lPair.mCamera);
            // Only the second camera's node reports its default take as deferred.
            EXPECT_EQ(lPromised == 1, lPair.mNode->IsDefaultTakeNodeDeferred());
            // Heard from the promise on (a camera listened to adds its
            // channels at once).
            KPlugListener* lListener = lListen(lPair.mCamera, lHeard[lPromised]);
            lCase.mSteps(lPair);
            // A destroyed camera took its listeners with it.
            if (lPair.mCamera)
            {
                // Deactivated before the next run so no later events land in the vectors.
                KPlug::DeactivateListener(lListener);
            }
        }
        // Both paths must have given the same event kinds in the same order.
        EXPECT_EQ(lHeard[0], lHeard[1]);
        // A destroyed camera has nothing left to describe, so only the takes are compared then.
        if (lPairs[0].mCamera)
        {
            EXPECT_EQ(DescribeChannelDefaults(lPairs[0].mCamera), DescribeChannelDefaults(lPairs[1].mCamera));
            EXPECT_EQ(DescribeCameraProperties(lPairs[0].mCamera), DescribeCameraProperties(lPairs[1].mCamera));
        }
        EXPECT_EQ(scenetest::DescribeTakes(lPairs[0].mNode), scenetest::DescribeTakes(lPairs[1].mNode));
        EXPECT_EQ(scenetest::DescribeTakes(lPairs[0].mOther), scenetest::DescribeTakes(lPairs[1].mOther));
        // Once made, the channels and their links work as the others do.
        if (lPairs[0].mCamera)
        {
            // The same setters on both cameras after the case. Promised and made channels must go
            // on to give equal results.
            for (Pair& lPair : lPairs)
            {
                lPair.mCamera->SetDefaultFieldOfView(12.5);
                lPair.mCamera->SetDefaultBackgroundColor(KFbxColor(0.9, 0.8, 0.7));
            }
            EXPECT_EQ(DescribeChannelDefaults(lPairs[0].mCamera), DescribeChannelDefaults(lPairs[1].mCamera));
            EXPECT_EQ(DescribeCameraProperties(lPairs[0].mCamera), DescribeCameraProperties(lPairs[1].mCamera));
            EXPECT_EQ(scenetest::DescribeTakes(lPairs[0].mNode), scenetest::DescribeTakes(lPairs[1].mNode));
            EXPECT_EQ(scenetest::DescribeTakes(lPairs[0].mOther), scenetest::DescribeTakes(lPairs[1].mOther));
        }
    }
}

// Channels are promised only when the list is exactly as the class made it. After any rename the
// take is made at the attach.
TEST_F(CameraTest, OnlyAListAsTheClassMadeItHasItsChannelsPromised)
{
    // A renamed property, whatever its new name, has the take made at the
    // attach: the channels are promised only over the class's own list.
    const struct
    {
        const char* mFrom;
        const char* mTo;
        bool mPromised;
    } kCases[] = {{nullptr, nullptr, true},
                  {"NearPlane", "Near Plane", false},
                  {"NearPlane", "Lcl Translation", false},
                  {"Roll", "roll", false}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mTo ? lCase.mTo : "as made");
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
        KFbxNode* lNode = KFbxNode::Create(mManager, "node");
        // The first row renames nothing and must be promised.
        if (lCase.mFrom)
        {
            KProperty* lProperty = lCamera->GetInternal()->FindProperty(lCase.mFrom);
            ASSERT_NE(nullptr, lProperty);
            ASSERT_TRUE(lProperty->SetName(lCase.mTo, false));
        }
        lNode->SetNodeAttribute(lCamera);
        EXPECT_EQ(lCase.mPromised, lNode->IsDefaultTakeNodeDeferred());
        lCamera->Destroy();
        lNode->Destroy();
    }
}

// Each request in the late make of the promised take is refused in turn. The camera must answer
// what it did before, and SetRoll must still take.
TEST_F(CameraTest, PromisedChannelsRefusedTheirMemoryAsTheTakeIsMadeLeaveTheDefaultsAsTheyWere)
{
    // Refused anywhere in the late make, the camera answers what it answered
    // before (from whatever curves were made, else from its properties), and
    // its setters still reach it.
    int lRefusals = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
        KFbxNode* lNode = KFbxNode::Create(mManager, "node");
        lNode->SetNodeAttribute(lCamera);
        // The attach must only promise the take, or nothing below would test the late make.
        ASSERT_TRUE(lNode->IsDefaultTakeNodeDeferred());
        lCamera->SetRoll(5.5);
        lCamera->SetDefaultFieldOfView(33.3);
        lCamera->SetDefaultBackgroundColor(KFbxColor(0.1, 0.2, 0.3));
        // Snapshot of every channel default before the make, compared to the last digit after it.
        const std::string lBefore = DescribeChannelDefaults(lCamera);
        bool lRefused = false;
        {
            const AllocationMeter lMeter(lRequest);
            // Asking for the default take makes the promised channels now.
            lNode->GetDefaultTakeNode();
            lRefused = lMeter.Failed();
        }
        EXPECT_EQ(lBefore, DescribeChannelDefaults(lCamera)) << "request " << lRequest;
        lCamera->SetRoll(6.5);
        EXPECT_EQ(6.5, lCamera->GetDefaultRoll()) << "request " << lRequest;
        lCamera->Destroy();
        lNode->Destroy();
        // The first run with no refusal has passed every request of the make, and ends the loop.
        if (!lRefused)
        {
            break;
        }
        ++lRefusals;
    }
    // At least one refused run shows that the late make asked for memory.
    EXPECT_GT(lRefusals, 0);
}

// Colour values above 1, written into the property before the attach, must read back unchanged
// through the curves.
TEST_F(CameraTest, DefaultBackgroundColourReadsTheCurvesUnclamped)
{
    // A property written past 1 before the attach gives its curves that
    // value; the default read back keeps it, promised or made.
    for (int lPromised = 0; lPromised < 2; ++lPromised)
    {
        SCOPED_TRACE(lPromised);
        KFbxCamera* lCamera = KFbxCamera::Create(mManager, "cam");
        KFbxNode* lNode = KFbxNode::Create(mManager, "node");
        KProperty* lProperty = lCamera->GetInternal()->FindProperty("BackgroundColor");
        ASSERT_NE(lProperty, nullptr);
        const double lColor[4] = {7.0, 0.5, 2.0, 1.0};
        // Written straight into the low-level property, so no setter limits the values.
        lProperty->SetDoubles(lColor);
        // Making the default take before the attach forces the made path. Otherwise the attach
        // only promises the channels.
        if (!lPromised)
        {
            lNode->GetDefaultTakeNode();
        }
        lNode->SetNodeAttribute(lCamera);
        EXPECT_EQ(lPromised == 1, lNode->IsDefaultTakeNodeDeferred());
        // Read once before the default take is asked for and once after, covering both promised
        // and made channels.
        for (int lMade = 0; lMade < 2; ++lMade)
        {
            const KFbxColor lRead = lCamera->GetDefaultBackgroundColor();
            EXPECT_EQ(7.0, lRead.mRed);
            EXPECT_EQ(0.5, lRead.mGreen);
            EXPECT_EQ(2.0, lRead.mBlue);
            EXPECT_EQ(1.0, lRead.mAlpha);
            lNode->GetDefaultTakeNode();
        }
        lCamera->Destroy();
        lNode->Destroy();
    }
}
