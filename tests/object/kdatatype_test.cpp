// Tests of the low-level data types: every instance found by name with its
// family, registration and removal, member names, and the text forms in both
// directions, with short and empty buffers.
#include "fbxfilesdk/object/kdatatype.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fbxfilesdk/foundation/ktime.h"

namespace {
// The KTime count of one frame at 30 frames a second, as the time text uses it: reading "12" gives
// 12 × kFrame30.
const int64_t kFrame30 = 1539538600;

// The text of a value written into a buffer of pSize bytes that sits between
// guard bytes; a write outside the buffer fails the test.
std::string ToText(const KDataType* pType, const void* pValue, int pSize, bool* pResult = nullptr)
{
    // The 600 bytes hold 8 guard bytes in front and up to 592 from the start of the buffer on;
    // every byte is first set to '#'.
    char lArea[600];
    std::memset(lArea, '#', sizeof(lArea));
    char* lBuffer = lArea + 8;
    // The result goes back through pResult only when the caller asks for it; the guard checks run
    // either way.
    const bool lResult = pType->ValueToString(lBuffer, pSize, pValue);
    if (pResult)
    {
        *pResult = lResult;
    }
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(lArea[i], '#') << pType->GetName() << " wrote before its buffer";
    }
    // Every byte from lBuffer + pSize to the end must still be '#', so writing exactly pSize bytes
    // passes and one byte more fails.
    for (char* lAfter = lBuffer + pSize; lAfter < lArea + sizeof(lArea); ++lAfter)
    {
        EXPECT_EQ(*lAfter, '#') << pType->GetName() << " wrote past " << pSize << " bytes";
    }
    // A zero-sized buffer returns a marker instead of being read, since the guard loops already
    // showed that no byte changed.
    if (pSize == 0)
    {
        return "(untouched)";
    }
    // strnlen stops at pSize, so an unterminated buffer is not read into the guard bytes. A 1-byte
    // buffer holding only the terminator gives "".
    return std::string(lBuffer, strnlen(lBuffer, static_cast<size_t>(pSize)));
}
} // namespace

// Each name resolves to its instance. Each derived instance reports its family as base type and
// shares that family's size and component count.
TEST(KDataType, EveryInstanceIsFoundByNameWithItsFamily)
{
    struct Case
    {
        const char* mName;
        const KDataType* mInstance;
        const KDataType* mFamily;
    } const kCases[] = {
        {"Number", gDataTypeNumber, gDataTypeNumber},
        {"Time", gDataTypeTime, gDataTypeTime},
        {"Vector", gDataTypeVector, gDataTypeVector},
        {"Vector4", gDataTypeVector4, gDataTypeVector4},
        {"Matrix", gDataTypeMatrix, gDataTypeMatrix},
        {"Real", KDataTypeReal, gDataTypeNumber},
        {"Integer", KDataTypeInteger, gDataTypeNumber},
        {"Float", KDataTypeFloat, gDataTypeNumber},
        {"Action", KDataTypeAction, gDataTypeNumber},
        {"Intensity", KDataTypeIntensity, gDataTypeNumber},
        {"Cone angle", KDataTypeConeAngle, gDataTypeNumber},
        {"Fog", KDataTypeFog, gDataTypeNumber},
        {"Shape", KDataTypeShape, gDataTypeNumber},
        {"FieldOfView", KDataTypeFieldOfView, gDataTypeNumber},
        {"FieldOfViewX", KDataTypeFieldOfViewX, gDataTypeNumber},
        {"FieldOfViewY", KDataTypeFieldOfViewY, gDataTypeNumber},
        {"OpticalCenterX", KDataTypeOpticalCenterX, gDataTypeNumber},
        {"OpticalCenterY", KDataTypeOpticalCenterY, gDataTypeNumber},
        {"Roll", KDataTypeRoll, gDataTypeNumber},
        {"Camera Index", KDataTypeCameraIndex, gDataTypeNumber},
        {"TimeWarp", KDataTypeTimeWarp, gDataTypeNumber},
        {"Visibility", KDataTypeVisibility, gDataTypeNumber},
        {"Bool", KDataTypeBool, gDataTypeNumber},
        {"Enum", KDataTypeEnum, gDataTypeNumber},
        {"Occlusion", KDataTypeOcclusion, gDataTypeNumber},
        {"Weight", KDataTypeWeight, gDataTypeNumber},
        {"IK Reach Translation", KDataTypeIKReachTranslation, gDataTypeNumber},
        {"IK Reach Rotation", KDataTypeIKReachRotation, gDataTypeNumber},
        {"Color", KDataTypeColor, gDataTypeVector},
        {"Translation UV", KDataTypeTranslationUV, gDataTypeVector},
        {"Scaling UV", KDataTypeScalingUV, gDataTypeVector},
        {"HSB", KDataTypeColorHSB, gDataTypeVector},
        {"Translation", KDataTypeTranslation, gDataTypeVector},
        {"Scaling", KDataTypeScaling, gDataTypeVector},
        {"Rotation", KDataTypeRotation, gDataTypeVector},
        {"Lcl Translation", KDataTypeLclTranslation, gDataTypeVector},
        {"Lcl Scaling", KDataTypeLclScaling, gDataTypeVector},
        {"Lcl Rotation", KDataTypeLclRotation, gDataTypeVector},
        {"Orientation", KDataTypeOrientation, gDataTypeVector},
        {"Look at", KDataTypeLookAt, gDataTypeVector},
        {"ColorAndAlpha", KDataTypeColorAndAlpha, gDataTypeVector4},
        {"Quaternion", KDataTypeQuaternion, gDataTypeVector4},
        {"Lcl Quaternion", KDataTypeLclQuaternion, gDataTypeVector4},
        {"Matrix Translation", KDataTypeMatrixTranslation, gDataTypeMatrix},
        {"Matrix Scaling", KDataTypeMatrixScaling, gDataTypeMatrix},
        {"Matrix Rotation", KDataTypeMatrixRotation, gDataTypeMatrix},
        {"Matrix Transformation", KDataTypeMatrixTransformation, gDataTypeMatrix},
    };
    // The list must name all 47 instances; the full-registry test counts on the library filling
    // exactly that many places.
    ASSERT_EQ(sizeof(kCases) / sizeof(kCases[0]), 47u);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(KDataTypeFindByName(c.mName), c.mInstance);
        EXPECT_STREQ(c.mInstance->GetName(), c.mName);
        EXPECT_EQ(c.mInstance->GetBaseType(), c.mFamily);
        EXPECT_EQ(c.mInstance->GetSize(), c.mFamily->GetSize());
        EXPECT_EQ(c.mInstance->GetComponentCount(), c.mFamily->GetComponentCount());
    }

    // Number is one double (8 bytes), vector three (24), vector4 four (32) and matrix sixteen
    // (128); time is 8 bytes with no components.
    struct Family
    {
        const KDataType* mType;
        int mSize;
        int mComponents;
    } const kFamilies[] = {
        {gDataTypeNumber, 8, 1},   {gDataTypeTime, 8, 0},      {gDataTypeVector, 24, 3},
        {gDataTypeVector4, 32, 4}, {gDataTypeMatrix, 128, 16},
    };
    for (const Family& f : kFamilies)
    {
        EXPECT_EQ(f.mType->GetSize(), f.mSize) << f.mType->GetName();
        EXPECT_EQ(f.mType->GetComponentCount(), f.mComponents) << f.mType->GetName();
    }
}

TEST(KDataType, LookupOfNamesOutsideTheRegistry)
{
    // "Trigger" is also accepted and gives the Action instance.
    EXPECT_EQ(KDataTypeFindByName("Trigger"), KDataTypeAction);
    // Lookup is exact and case-sensitive: a longer or shorter name, other case, the empty string
    // and a stray byte all give null.
    const char* const kAbsent[] = {"Triggers", "Trigge", "number", "Lcl translation", "KString", "", "\xff"};
    for (const char* lName : kAbsent)
    {
        EXPECT_EQ(KDataTypeFindByName(lName), nullptr) << lName;
    }
    // A null name gives null rather than failing.
    EXPECT_EQ(KDataTypeFindByName(nullptr), nullptr);
}

TEST(KDataType, RegisteredTypesAreFoundUntilDestroyed)
{
    {
        // Built with true, a type registers itself, is its own base type and has size 0. Built
        // with false, as lUnlisted below, it is never found.
        KDataType lMine("Zebra stripes", true);
        EXPECT_EQ(KDataTypeFindByName("Zebra stripes"), &lMine);
        EXPECT_EQ(lMine.GetBaseType(), &lMine);
        EXPECT_EQ(lMine.GetSize(), 0);
        // Added twice, it still leaves the registry whole when destroyed.
        EXPECT_EQ(KDataTypeRegistryAdd(&lMine), &lMine);
        // Names that sort before and around the library's still resolve.
        EXPECT_EQ(KDataTypeFindByName("Action"), KDataTypeAction);
        EXPECT_EQ(KDataTypeFindByName("Weight"), KDataTypeWeight);

        KDataType lUnlisted("Unlisted", false);
        EXPECT_EQ(KDataTypeFindByName("Unlisted"), nullptr);
    }
    // Leaving the scope destroys lMine, and its name is no longer found.
    EXPECT_EQ(KDataTypeFindByName("Zebra stripes"), nullptr);

    // A second type of an existing name reports the one it shadows.
    KDataType lSecondReal("Real", false);
    // Adding a second type named "Real" returns the one already registered under that name.
    EXPECT_EQ(KDataTypeRegistryAdd(&lSecondReal), KDataTypeReal);
    EXPECT_NE(KDataTypeFindByName("Real"), nullptr);
    // Adding null returns null.
    EXPECT_EQ(KDataTypeRegistryAdd(nullptr), nullptr);
}

// The 47 library types plus Extra A, B and C fill all 50 places, so Extra D is built but never
// registered. Freeing Extra A leaves room for Extra E.
TEST(KDataType, FullRegistryRefusesMoreTypes)
{
    // The library fills 47 of the 50 places.
    std::unique_ptr<KDataType> lTypes[4];
    const char* const kNames[] = {"Extra A", "Extra B", "Extra C", "Extra D"};
    for (int i = 0; i < 4; ++i)
    {
        lTypes[i].reset(new KDataType(kNames[i], true));
    }
    EXPECT_EQ(KDataTypeFindByName("Extra C"), lTypes[2].get());
    EXPECT_EQ(KDataTypeFindByName("Extra D"), nullptr);
    // Library types are still found while the registry is full.
    EXPECT_EQ(KDataTypeFindByName("Vector4"), gDataTypeVector4);

    // Destroying one makes room again.
    lTypes[0].reset();
    KDataType lLate("Extra E", true);
    EXPECT_EQ(KDataTypeFindByName("Extra E"), &lLate);
}

// Number-family and matrix types have no member names at all (null). Time, and any index outside a
// type's components, give "?". Vectors use x, y, z, w and colors r, g, b, a. Scaling UV gives "?"
// at index 2, though its family has three components.
TEST(KDataType, MemberNames)
{
    struct Case
    {
        const KDataType* mType;
        int mIndex;
        const char* mName; // null: no name at all
    } const kCases[] = {
        {gDataTypeNumber, 0, nullptr},    {KDataTypeReal, 0, nullptr},  {gDataTypeMatrix, 3, nullptr},
        {gDataTypeTime, 0, "?"},          {gDataTypeVector, 0, "x"},    {gDataTypeVector, 2, "z"},
        {gDataTypeVector, 3, "?"},        {gDataTypeVector, -1, "?"},   {KDataTypeLclRotation, 1, "y"},
        {gDataTypeVector4, 3, "w"},       {gDataTypeVector4, 4, "?"},   {KDataTypeColor, 0, "r"},
        {KDataTypeColor, 2, "b"},         {KDataTypeColor, 3, "?"},     {KDataTypeColorAndAlpha, 3, "a"},
        {KDataTypeTranslationUV, 1, "V"}, {KDataTypeScalingUV, 2, "?"}, {KDataTypeColorHSB, 1, "S"},
        {KDataTypeQuaternion, 3, "w"},
    };
    for (const Case& c : kCases)
    {
        const char* lName = c.mType->GetMemberName(c.mIndex);
        // A null in the table means GetMemberName must return null, not "?".
        if (c.mName)
        {
            EXPECT_STREQ(lName, c.mName) << c.mType->GetName() << " " << c.mIndex;
        }
        else
        {
            EXPECT_EQ(lName, nullptr) << c.mType->GetName() << " " << c.mIndex;
        }
    }
}

TEST(KDataType, DefaultValuesAreZero)
{
    // The 17 slots hold the 16 values of a matrix plus the sentinel at index count.
    double lValues[17];
    const KDataType* const kTypes[] = {gDataTypeNumber,        KDataTypeBool,   gDataTypeVector,
                                       KDataTypeColorAndAlpha, gDataTypeMatrix, KDataTypeMatrixRotation};
    for (const KDataType* lType : kTypes)
    {
        for (double& lValue : lValues)
        {
            lValue = 7.0;
        }
        EXPECT_TRUE(lType->SetDefaultValue(lValues)) << lType->GetName();
        const int lCount = lType->GetComponentCount();
        for (int i = 0; i < lCount; ++i)
        {
            EXPECT_EQ(lValues[i], 0.0) << lType->GetName() << " " << i;
        }
        // The slot just past the count keeps its 7.0, so SetDefaultValue writes exactly
        // GetComponentCount doubles.
        EXPECT_EQ(lValues[lCount], 7.0) << lType->GetName() << " wrote past its value";
        EXPECT_FALSE(lType->SetDefaultValue(nullptr));
    }

    KTime lTime(99);
    EXPECT_TRUE(gDataTypeTime->SetDefaultValue(&lTime));
    // The time default is 0 ticks.
    EXPECT_EQ(lTime.Get(), 0);

    // A bare type has no value to work on.
    KDataType lBare("Bare", false);
    // A type constructed directly, not one of the library's, has no value handling: the default,
    // text in both directions and member names all fail.
    char lText[8] = "";
    EXPECT_FALSE(lBare.SetDefaultValue(lValues));
    EXPECT_FALSE(lBare.ValueToString(lText, sizeof(lText), lValues));
    EXPECT_FALSE(lBare.ValueFromString("1", lValues));
    EXPECT_EQ(lBare.GetMemberName(0), nullptr);
}

TEST(KDataType, ValuesToText)
{
    // With no settings file every number has two decimals.
    ASSERT_EQ(KDataTypeGetDecimalCount(), 2);
    const double kOneAndAHalf = 1.5;
    // Written with two decimals, -0.125 comes out as "-0.12" below.
    const double kNegative = -0.125;
    // The widest number there is keeps all its digits.
    const double kHuge = -DBL_MAX;
    char lHugeText[400];
    std::snprintf(lHugeText, sizeof(lHugeText), "%.2f", kHuge);
    // "%.2f" of -DBL_MAX is 313 characters, so the 400-byte buffer holds it with its terminator
    // and ValueToString must not cut it short.
    ASSERT_EQ(std::strlen(lHugeText), 313u);
    const double kVector[] = {1.0, 2.0, 3.0};
    const double kVector4[] = {0.5, -1.0, 2.25, 1.0};
    double lMatrix[16] = {};
    lMatrix[0] = lMatrix[5] = lMatrix[10] = lMatrix[15] = 1.0;
    // Ten and a half frames. The time text is "10*", and a 3-byte buffer keeps "10" plus its
    // terminator.
    const KTime kFrames(10 * kFrame30 + kFrame30 / 2);

    // Short buffers truncate and still report success: "1.50" in 4 bytes keeps "1.5" plus the
    // terminator, 1 byte keeps only the terminator, and 0 bytes leaves the buffer alone.
    struct Case
    {
        const KDataType* mType;
        const void* mValue;
        int mSize;
        std::string mText;
    } const kCases[] = {
        {gDataTypeNumber, &kOneAndAHalf, 64, "1.50"},
        {KDataTypeIntensity, &kNegative, 64, "-0.12"},
        {gDataTypeNumber, &kOneAndAHalf, 4, "1.5"},
        {gDataTypeNumber, &kOneAndAHalf, 1, ""},
        {gDataTypeNumber, &kOneAndAHalf, 0, "(untouched)"},
        {gDataTypeNumber, &kHuge, 400, lHugeText},
        {gDataTypeVector, kVector, 64, "{1.00,2.00,3.00}"},
        {KDataTypeColor, kVector, 4, "{1."},
        {KDataTypeLclTranslation, kVector, 0, "(untouched)"},
        {gDataTypeVector4, kVector4, 64, "{0.50,-1.00,2.25,1.00}"},
        {gDataTypeMatrix, lMatrix, 200,
         "{1.00,0.00,0.00,0.00,0.00,1.00,0.00,0.00,0.00,0.00,1.00,0.00,0.00,0.00,0.00,1.00}"},
        {gDataTypeMatrix, lMatrix, 4, "{1."},
        // The time form is the frame number at the global rate, 30 frames a second.
        {gDataTypeTime, &kFrames, 64, "10*"},
        {gDataTypeTime, &kFrames, 3, "10"},
        {gDataTypeTime, &kFrames, 0, "(untouched)"},
    };
    for (const Case& c : kCases)
    {
        bool lResult = false;
        EXPECT_EQ(ToText(c.mType, c.mValue, c.mSize, &lResult), c.mText) << c.mType->GetName() << " size " << c.mSize;
        // Every case, truncated or not, returns true.
        EXPECT_TRUE(lResult) << c.mType->GetName() << " size " << c.mSize;
    }

    char lBuffer[16];
    // A null value, a negative size and a null buffer each return false.
    EXPECT_FALSE(gDataTypeNumber->ValueToString(lBuffer, sizeof(lBuffer), nullptr));
    EXPECT_FALSE(gDataTypeVector->ValueToString(lBuffer, -1, kVector));
    EXPECT_FALSE(gDataTypeTime->ValueToString(nullptr, 8, &kFrames));
}

// Numbers skip leading spaces and ignore trailing text. A vector must begin with '{' at once and
// hold exactly its component count of comma-separated values. Spaces are allowed after '{' or a
// comma but not before a comma, and it must end with '}', after which trailing text is ignored.
TEST(KDataType, TextToValues)
{
    struct Case
    {
        const KDataType* mType;
        const char* mText;
        bool mRead;
        double mValues[16];
    } const kCases[] = {
        {gDataTypeNumber, "1.5", true, {1.5}},
        {gDataTypeNumber, "  -2e3 apples", true, {-2000.0}},
        {gDataTypeNumber, "", false, {}},
        {gDataTypeNumber, "apples", false, {}},
        {gDataTypeVector, "{1,2,3}", true, {1.0, 2.0, 3.0}},
        {KDataTypeColor, "{ 0.5, 0.25,\t1}", true, {0.5, 0.25, 1.0}},
        {gDataTypeVector, "{1,2,3}tail", true, {1.0, 2.0, 3.0}},
        {gDataTypeVector, "{1,2}", false, {}},
        {gDataTypeVector, "{1;2;3}", false, {}},
        {gDataTypeVector, "{1,2,3", false, {}},
        {gDataTypeVector, "{1 ,2,3}", false, {}},
        {gDataTypeVector, "{1,2,3,4}", false, {}},
        {gDataTypeVector, "{1,,3}", false, {}},
        {gDataTypeVector, " {1,2,3}", false, {}},
        {gDataTypeVector, "1,2,3}", false, {}},
        {gDataTypeVector, "", false, {}},
        {gDataTypeVector4, "{1,2,3,4}", true, {1.0, 2.0, 3.0, 4.0}},
        {KDataTypeQuaternion, "{1,2,3}", false, {}},
        {gDataTypeMatrix,
         "{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16}",
         true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {gDataTypeMatrix, "{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}", false, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.mType->GetName()) + " \"" + c.mText + "\"");
        // Each case refills all 17 slots with -99, so a slot written by an earlier case cannot
        // hide a missing write.
        double lValues[17];
        for (double& lValue : lValues)
        {
            lValue = -99.0;
        }
        ASSERT_EQ(c.mType->ValueFromString(c.mText, lValues), c.mRead);
        const int lCount = c.mType->GetComponentCount();
        if (c.mRead)
        {
            for (int i = 0; i < lCount; ++i)
            {
                EXPECT_EQ(lValues[i], c.mValues[i]) << i;
            }
        }
        // This is checked for failed reads too: no parse writes past its component count, even one
        // holding too many values, such as "{1,2,3,4}".
        EXPECT_EQ(lValues[lCount], -99.0) << "wrote past the value";
    }
    double lValue = 0.0;
    // Null text or a null destination returns false.
    EXPECT_FALSE(gDataTypeNumber->ValueFromString(nullptr, &lValue));
    EXPECT_FALSE(gDataTypeVector->ValueFromString("{1,2,3}", nullptr));
}

TEST(KDataType, TimeTextsAndRoundTrips)
{
    KTime lTime(123);
    // The time text is a frame count: "12" becomes 12 × kFrame30.
    EXPECT_TRUE(gDataTypeTime->ValueFromString("12", &lTime));
    EXPECT_EQ(lTime.Get(), 12 * kFrame30);
    // Zero frames is read, though it may equal nothing new.
    EXPECT_TRUE(gDataTypeTime->ValueFromString("0", &lTime));
    EXPECT_EQ(lTime.Get(), 0);
    // Reset to 123 so the two failing reads below can show that they leave the time unchanged.
    lTime = KTime(123);
    EXPECT_FALSE(gDataTypeTime->ValueFromString("frames", &lTime));
    EXPECT_FALSE(gDataTypeTime->ValueFromString("", &lTime));
    EXPECT_EQ(lTime.Get(), 123);

    // What a type writes, it reads back.
    const double kVector4[] = {0.25, -3.5, 1e6, 0.0};
    char lText[128];
    // The four values written with two decimals ("0.25", "-3.50", "1000000.00", "0.00") are exact
    // in binary, so the read-back equals them exactly.
    ASSERT_TRUE(KDataTypeLclQuaternion->ValueToString(lText, sizeof(lText), kVector4));
    double lBack[4] = {};
    ASSERT_TRUE(KDataTypeLclQuaternion->ValueFromString(lText, lBack));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lBack[i], kVector4[i]) << lText;
    }
    // Whole frames survive the round trip to the same KTime.
    const KTime kFrames(42 * kFrame30);
    ASSERT_TRUE(gDataTypeTime->ValueToString(lText, sizeof(lText), &kFrames));
    ASSERT_TRUE(gDataTypeTime->ValueFromString(lText, &lTime));
    EXPECT_EQ(lTime, kFrames);
}
