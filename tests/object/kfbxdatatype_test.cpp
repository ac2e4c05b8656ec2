// Tests of the public data types: registration of the library's types, lookups
// by name and by value code, the file type names in both directions, the
// property type codes, re-registration under a taken name and the look-ups
// kept by address.
#include "fbxfilesdk/object/kfbxdatatype.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fbxfilesdk/foundation/kstring.h"

namespace {
// Shares one registration of the library's data types among all tests of the suite; each test
// reads the registered globals and the name and code lookups that the registration fills.
class KFbxDataTypeTest : public ::testing::Test
{
protected:
    // The SDK manager registers once per process; so do these tests.
    static void SetUpTestSuite()
    {
        // The function-local static makes the registration call run only on first entry; the
        // assertion checks the stored result on every entry.
        static const bool sRegistered = KFbxRegisterDataTypes(nullptr);
        ASSERT_TRUE(sRegistered);
    }
};
} // namespace

TEST_F(KFbxDataTypeTest, LibraryTypesAreRegisteredByName)
{
    struct Case
    {
        const KFbxDataType* mGlobal;
        const char* mName;
        EFbxType mType;
    } const kCases[] = {
        {&DTBool, "Bool", eFbxBool},
        {&DTInteger, "Integer", eFbxInt},
        {&DTFloat, "Float", eFbxFloat},
        {&DTNumber, "Number", eFbxDouble},
        {&DTVector, "Vector", eFbxDouble3},
        {&DTVector4, "Vector4", eFbxDouble4},
        {&DTMatrix, "Matrix", eFbxDouble44},
        {&DTEnum, "Enum", eFbxEnum},
        {&DTStringList, "stringlist", eFbxEnum},
        {&DTTime, "Time", eFbxTime},
        {&DTRef, "Ref", eFbxReference},
        {&DTStream, "Stream", eFbxStream},
        {&DTKString, "KString", eFbxString},
        {&DTCharPtr, "charptr", eFbxString},
        {&DTAction, "Action", eFbxUndefined},
        {&DTEvent, "event", eFbxUndefined},
        {&DTColor, "Color", eFbxDouble3},
        {&DTColorAndAlpha, "ColorAndAlpha", eFbxDouble4},
        {&DTObject, "object", eFbxReference},
        {&DTReference, "Reference", eFbxReference},
        {&DTReal, "Real", eFbxDouble},
        {&DTVector3D, "Vector3D", eFbxDouble3},
        {&DTVector4D, "Vector4D", eFbxDouble4},
        {&DTTranslation, "Translation", eFbxDouble3},
        {&DTRotation, "Rotation", eFbxDouble3},
        {&DTScaling, "Scaling", eFbxDouble3},
        {&DTQuaternion, "Quaternion", eFbxDouble4},
        {&DTLclTranslation, "Lcl Translation", eFbxDouble3},
        {&DTLclRotation, "Lcl Rotation", eFbxDouble3},
        {&DTLclScaling, "Lcl Scaling", eFbxDouble3},
        {&DTLclQuaternion, "Lcl Quaternion", eFbxDouble4},
        {&DTMatrixTransformation, "Matrix Transformation", eFbxDouble44},
        {&DTMatrixTranslation, "Matrix Translation", eFbxDouble44},
        {&DTMatrixRotation, "Matrix Rotation", eFbxDouble44},
        {&DTMatrixScaling, "Matrix Scaling", eFbxDouble44},
        {&DTEmissive, "Emissive", eFbxDouble3},
        {&DTEmissiveFactor, "EmissiveFactor", eFbxDouble},
        {&DTAmbient, "Ambient", eFbxDouble3},
        {&DTAmbientFactor, "AmbientFactor", eFbxDouble},
        {&DTDiffuse, "Diffuse", eFbxDouble3},
        {&DTDiffuseFactor, "DiffuseFactor", eFbxDouble},
        {&DTNormalMap, "NormalMap", eFbxDouble3},
        {&DTBump, "Bump", eFbxDouble},
        {&DTTransparent, "Transparent", eFbxDouble3},
        {&DTTransparencyFactor, "TransparencyFactor", eFbxDouble},
        {&DTSpecular, "Specular", eFbxDouble3},
        {&DTSpecularFactor, "SpecularFactor", eFbxDouble},
        {&DTShininess, "Shininess", eFbxDouble},
        {&DTReflection, "Reflection", eFbxDouble3},
        {&DTReflectionFactor, "ReflectionFactor", eFbxDouble},
        {&DTIntensity, "Intensity", eFbxDouble},
        {&DTConeAngle, "Cone angle", eFbxDouble},
        {&DTFog, "Fog", eFbxDouble},
        {&DTShape, "Shape", eFbxDouble},
        {&DTFieldOfView, "FieldOfView", eFbxDouble},
        {&DTFieldOfViewX, "FieldOfViewX", eFbxDouble},
        {&DTFieldOfViewY, "FieldOfViewY", eFbxDouble},
        {&DTOpticalCenterX, "OpticalCenterX", eFbxDouble},
        {&DTOpticalCenterY, "OpticalCenterY", eFbxDouble},
        {&DTRoll, "Roll", eFbxDouble},
        {&DTCameraIndex, "Camera Index", eFbxInt},
        {&DTTimeWarp, "TimeWarp", eFbxDouble},
        {&DTVisibility, "Visibility", eFbxDouble},
        {&DTTranslationUV, "Translation UV", eFbxDouble3},
        {&DTScalingUV, "Scaling UV", eFbxDouble3},
        {&DTHSB, "HSB", eFbxDouble3},
        {&DTOrientation, "Orientation", eFbxDouble3},
        {&DTLookAt, "Look at", eFbxDouble3},
        {&DTOcclusion, "Occlusion", eFbxDouble},
        {&DTWeight, "Weight", eFbxDouble},
        {&DTIKReachTranslation, "IK Reach Translation", eFbxDouble},
        {&DTIKReachRotation, "IK Reach Rotation", eFbxDouble},
    };
    // The count keeps the table below in step with the full set of library globals.
    ASSERT_EQ(sizeof(kCases) / sizeof(kCases[0]), 72u);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(c.mGlobal->IsValid());
        EXPECT_STREQ(c.mGlobal->GetName(), c.mName);
        EXPECT_EQ(c.mGlobal->GetType(), c.mType);
        // Looking up a name must give back the very type held by the global, not just one with the
        // same value code.
        EXPECT_EQ(KFbxGetDataType(c.mName), *c.mGlobal);
    }
    // Every global is a type of its own, even where two share a value code.
    for (const Case& a : kCases)
    {
        for (const Case& b : kCases)
        {
            // Equality must follow identity: DTVector and DTColor share eFbxDouble3, yet they must
            // compare unequal.
            EXPECT_EQ(a.mGlobal == b.mGlobal, *a.mGlobal == *b.mGlobal) << a.mName << " " << b.mName;
        }
    }
}

TEST_F(KFbxDataTypeTest, UnknownNamesGiveTheUndefinedType)
{
    // Name lookup is exact: a different case ("bool"), a trailing space ("Bool "), a data type
    // name that was never registered, and the empty string all fail.
    const char* const kNames[] = {"bool", "number", "Lcl translation", "Trigger", "", "Bool "};
    for (const char* lName : kNames)
    {
        EXPECT_EQ(KFbxGetDataType(lName), DTNone) << lName;
    }
    EXPECT_EQ(KFbxGetDataType(nullptr), DTNone);
    EXPECT_FALSE(DTNone.IsValid());
    EXPECT_EQ(DTNone.GetType(), eFbxUndefined);
    EXPECT_STREQ(DTNone.GetName(), "");
}

TEST_F(KFbxDataTypeTest, TypesByValueCode)
{
    // Indexed by value code in enum order: code 0 gives DTNone, and eFbxString (code 9) gives
    // DTKString, not DTCharPtr, which shares that code.
    const KFbxDataType* const kByCode[] = {&DTNone,   &DTBool, &DTInteger, &DTFloat, &DTNumber, &DTVector, &DTVector4,
                                           &DTMatrix, &DTEnum, &DTKString, &DTTime,  &DTRef,    &DTStream};
    for (int lCode = 0; lCode < eFbxTypeCount; ++lCode)
    {
        EXPECT_EQ(KFbxGetDataTypeFromEnum(static_cast<EFbxType>(lCode)), *kByCode[lCode]) << lCode;
    }
    // eFbxTypeCount is one past the last code, so it falls back to DTNone.
    EXPECT_EQ(KFbxGetDataTypeFromEnum(eFbxTypeCount), DTNone);

    struct Size
    {
        EFbxType mType;
        int mSize;
    } const kSizes[] = {
        {eFbxUndefined, 0},
        {eFbxBool, 1},
        {eFbxInt, 4},
        {eFbxFloat, 4},
        {eFbxDouble, 8},
        {eFbxDouble3, 24},
        {eFbxDouble4, 32},
        {eFbxDouble44, 128},
        {eFbxEnum, 4},
        {eFbxString, static_cast<int>(sizeof(KString))},
        {eFbxTime, 8},
        {eFbxReference, 1},
        {eFbxStream, static_cast<int>(sizeof(void*))},
        {eFbxTypeCount, 0},
    };
    for (const Size& s : kSizes)
    {
        // Sizes are byte counts of the stored value: eFbxDouble3 is 3 × 8 = 24 and eFbxDouble44 is
        // 16 × 8 = 128; a string takes the size of a KString and a stream the size of a pointer,
        // while a reference counts as 1 and out-of-range codes as 0.
        EXPECT_EQ(KFbxTypeSizeOf(s.mType), s.mSize) << s.mType;
    }
}

TEST_F(KFbxDataTypeTest, FileTypeNames)
{
    struct ToName
    {
        const KFbxDataType* mDataType;
        const char* mTypeName;
    } const kToNames[] = {
        {&DTNumber, "double"},
        // Not listed: the first entry of the same value code.
        {&DTReal, "double"},
        {&DTLclTranslation, "ColorRGB"},
        {&DTCameraIndex, "int"},
        {&DTRef, "Reference"},
        {&DTQuaternion, "ColorRGBA"},
        {&DTMatrixRotation, "matrix4x4"},
        {&DTStream, "unknown"},
    };
    for (const ToName& c : kToNames)
    {
        // A type is written under a file type name chosen per type: DTLclTranslation writes as
        // "ColorRGB" and DTQuaternion as "ColorRGBA", and DTStream has no name of its own, so it
        // writes as "unknown".
        EXPECT_STREQ(KFbxGetDataTypeName(*c.mDataType), c.mTypeName) << c.mDataType->GetName();
    }

    const char* const kTypeNames[] = {"Action", "bool",   "int",        "ColorRGB", "ColorRGBA", "KTime",
                                      "enum",   "double", "Vector3D",   "Vector4D", "Reference", "KString",
                                      "object", "event",  "stringlist", "float",    "charptr",   "matrix4x4"};
    // Each file type name must read back as a valid type and write out as the same text.
    for (const char* lTypeName : kTypeNames)
    {
        const KFbxDataType lDataType = KFbxGetDataTypeFromName(lTypeName);
        EXPECT_TRUE(lDataType.IsValid()) << lTypeName;
        EXPECT_STREQ(KFbxGetDataTypeName(lDataType), lTypeName);
    }
    // Reading is not the inverse of writing for every type: "ColorRGB" gives DTColor, even though
    // DTLclTranslation also writes "ColorRGB".
    EXPECT_EQ(KFbxGetDataTypeFromName("ColorRGB"), DTColor);
    EXPECT_EQ(KFbxGetDataTypeFromName("Vector3D"), DTVector);
    // File type names must match exactly; "Vector" is a data type name but not a file type name,
    // so it is not found.
    const char* const kAbsent[] = {"Color", "Double", "double ", "", "Vector"};
    for (const char* lTypeName : kAbsent)
    {
        EXPECT_EQ(KFbxGetDataTypeFromName(lTypeName), DTNone) << lTypeName;
    }
    EXPECT_EQ(KFbxGetDataTypeFromName(nullptr), DTNone);
}

TEST_F(KFbxDataTypeTest, PropertyTypeCodes)
{
    struct Case
    {
        const KFbxDataType* mDataType;
        int mCode;
        const char* mName;
    } const kCases[] = {
        {&DTColor, 3, "Color"},       {&DTColorAndAlpha, 3, "Color"}, {&DTHSB, 5, "Vector"},
        {&DTBool, 1, "Bool"},         {&DTInteger, 4, "Integer"},     {&DTCameraIndex, 4, "Integer"},
        {&DTFloat, 2, "Real"},        {&DTIntensity, 2, "Real"},      {&DTVector4, 5, "Vector"},
        {&DTMatrix, 7, nullptr},      {&DTStringList, 6, "Enum"},     {&DTKString, 0, "Unidentified"},
        {&DTTime, 0, "Unidentified"}, {&DTNone, 0, "Unidentified"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.mDataType->GetName());
        const int lCode = KFbxGetPropertyTypeFromDataType(*c.mDataType);
        EXPECT_EQ(lCode, c.mCode);
        const char* lName = KFbxGetPropertyTypeName(lCode);
        // Both sides are turned into strings so that a null name (code 7, DTMatrix) can be
        // compared and printed as "(null)".
        EXPECT_EQ(lName ? std::string(lName) : "(null)", c.mName ? std::string(c.mName) : "(null)");
    }
    // A negative property type code has no name.
    EXPECT_EQ(KFbxGetPropertyTypeName(-1), nullptr);
}

TEST_F(KFbxDataTypeTest, RegisteringATakenNameReplacesItInTheMap)
{
    const KFbxDataType lFirst = KFbxRegisterDataType("Twice registered", eFbxInt);
    // A second registration under the same name makes a new type and points the name map at it.
    const KFbxDataType lSecond = KFbxRegisterDataType("Twice registered", eFbxDouble);
    EXPECT_NE(lFirst, lSecond);
    EXPECT_EQ(KFbxGetDataType("Twice registered"), lSecond);
    // The earlier handle keeps its descriptor.
    EXPECT_STREQ(lFirst.GetName(), "Twice registered");
    // The first handle still reports its own name and eFbxInt after the map entry is replaced.
    EXPECT_EQ(lFirst.GetType(), eFbxInt);

    // An unregistered type is not found by name.
    const KFbxDataType lLoose("Loose type", eFbxBool);
    // Building a type directly does not register it, so its name does not find it.
    EXPECT_EQ(KFbxGetDataType("Loose type"), DTNone);
    EXPECT_EQ(lLoose.GetType(), eFbxBool);
    const KFbxDataType lNameless(nullptr, eFbxFloat);
    EXPECT_STREQ(lNameless.GetName(), "");
}

// The kept answers by address must follow a text rewritten at the same
// address and a re-registration of the name.
TEST_F(KFbxDataTypeTest, StableNameLookupsFollowChanges)
{
    const KFbxDataType lOnce = KFbxRegisterDataType("Kept once", eFbxInt);
    const KFbxDataType lTwice = KFbxRegisterDataType("Kept twice", eFbxBool);
    // The lookup keeps its answers keyed by the text's address, so this buffer is reused at a
    // fixed address; the second call with the same name must give the same type.
    char lName[16] = "Kept once";
    EXPECT_EQ(KFbxGetDataTypeOfStableName(lName), lOnce);
    EXPECT_EQ(KFbxGetDataTypeOfStableName(lName), lOnce);

    // Same address, new text: the kept answer for "Kept once" must not be returned.
    std::strcpy(lName, "Kept twice");
    EXPECT_EQ(KFbxGetDataTypeOfStableName(lName), lTwice);
    const KFbxDataType lAgain = KFbxRegisterDataType("Kept twice", eFbxDouble);
    // After the name is registered again, the lookup by the same address must give the newer type.
    EXPECT_EQ(KFbxGetDataTypeOfStableName(lName), lAgain);

    std::strcpy(lName, "Not kept");
    // Text that names no registered type gives DTNone, as does a null pointer.
    EXPECT_EQ(KFbxGetDataTypeOfStableName(lName), DTNone);
    EXPECT_EQ(KFbxGetDataTypeOfStableName(nullptr), DTNone);
    EXPECT_EQ(KFbxGetDataTypeOfStableName("Number"), DTNumber);
}
