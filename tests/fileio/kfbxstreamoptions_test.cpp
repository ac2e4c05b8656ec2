// Options in general: copying a value between options of one type, cloning
// options of any set, and reading text and time options.
#include "fbxfilesdk/fileio/kfbxstreamoptions.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/object/kfbxdatatype.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using StreamOptionsTest = objtest::ManagerTest;

// One option of every kind, in this order.
const EFbxType kKinds[] = {eFbxBool, eFbxInt, eFbxDouble, eFbxFloat, eFbxString, eFbxTime, eFbxDouble3};

KFbxStreamOptions* MakeOptions(KFbxSdkManager* pManager, const char* pName)
{
    KFbxStreamOptions* lOptions = KFbxStreamOptions::Create(pManager, pName);
    for (EFbxType lKind : kKinds)
    {
        KString lName("option ");
        lName += static_cast<int>(lKind);
        KFbxProperty::Create(lOptions, lName.Buffer(), KFbxGetDataTypeFromEnum(lKind), "label");
    }
    return lOptions;
}

void SetAll(KFbxStreamOptions& pOptions, bool pBool, int pInt, double pDouble, float pFloat, const char* pText,
            KTime pTime)
{
    const KString lText(pText);
    pOptions.GetProperty(0).Set(&pBool, eFbxBool);
    pOptions.GetProperty(1).Set(&pInt, eFbxInt);
    pOptions.GetProperty(2).Set(&pDouble, eFbxDouble);
    pOptions.GetProperty(3).Set(&pFloat, eFbxFloat);
    pOptions.GetProperty(4).Set(&lText, eFbxString);
    pOptions.GetProperty(5).Set(&pTime, eFbxTime);
}

void ExpectAll(const KFbxStreamOptions& pOptions, bool pBool, int pInt, double pDouble, float pFloat, const char* pText,
               KTime pTime)
{
    bool lBool = !pBool;
    int lInt = 0;
    double lDouble = 0.0;
    float lFloat = 0.0f;
    EXPECT_TRUE(pOptions.GetProperty(0).Get(&lBool, eFbxBool));
    EXPECT_TRUE(pOptions.GetProperty(1).Get(&lInt, eFbxInt));
    EXPECT_TRUE(pOptions.GetProperty(2).Get(&lDouble, eFbxDouble));
    EXPECT_TRUE(pOptions.GetProperty(3).Get(&lFloat, eFbxFloat));
    EXPECT_EQ(lBool, pBool);
    EXPECT_EQ(lInt, pInt);
    EXPECT_EQ(lDouble, pDouble);
    EXPECT_EQ(lFloat, pFloat);
    EXPECT_EQ(GetPropertyString(pOptions.GetProperty(4)), pText);
    EXPECT_EQ(GetPropertyTime(pOptions.GetProperty(5)), pTime);
}

TEST_F(StreamOptionsTest, CopyOptionValueTakesOnlyTheSameKind)
{
    KFbxStreamOptions* lSource = MakeOptions(mManager, "source");
    KFbxStreamOptions* lTarget = MakeOptions(mManager, "target");
    SetAll(*lSource, true, -7, 2.5, 0.25f, "text", KTime(123456789));

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(lTarget->CopyOptionValue(i, lSource->GetProperty(i))) << i;
    }
    ExpectAll(*lTarget, true, -7, 2.5, 0.25f, "text", KTime(123456789));

    // Another kind, a kind outside the six, an index outside the options or an
    // invalid source: refused, the target unchanged.
    EXPECT_FALSE(lTarget->CopyOptionValue(0, lSource->GetProperty(4)));
    EXPECT_FALSE(lTarget->CopyOptionValue(1, lSource->GetProperty(2)));
    EXPECT_FALSE(lTarget->CopyOptionValue(6, lSource->GetProperty(6)));
    EXPECT_FALSE(lTarget->CopyOptionValue(7, lSource->GetProperty(0)));
    EXPECT_FALSE(lTarget->CopyOptionValue(-1, lSource->GetProperty(0)));
    EXPECT_FALSE(lTarget->CopyOptionValue(0, KFbxProperty()));
    ExpectAll(*lTarget, true, -7, 2.5, 0.25f, "text", KTime(123456789));
    lSource->Destroy();
    lTarget->Destroy();
}

TEST_F(StreamOptionsTest, CloneCopiesEveryOptionIntoIndependentOptions)
{
    KFbxStreamOptions* lSource = MakeOptions(mManager, "writer settings");
    SetAll(*lSource, true, 3, -1.5, 8.0f, "abc", KTime(-42));

    for (int lType : {0, 1, 3})
    {
        EXPECT_EQ(lSource->Clone(lType), nullptr) << lType;
    }
    KFbxObject* lObject = lSource->Clone(KFbxStreamOptions::eDeepClone);
    ASSERT_NE(lObject, nullptr);
    ASSERT_EQ(lObject->GetClassId(), KFbxStreamOptions::ClassId);
    KFbxStreamOptions* lClone = static_cast<KFbxStreamOptions*>(lObject);
    EXPECT_STREQ(lClone->GetName(), "writer settings");
    ASSERT_EQ(lClone->GetPropertyCount(), lSource->GetPropertyCount());
    for (int i = 0; i < lSource->GetPropertyCount(); ++i)
    {
        EXPECT_EQ(lClone->GetProperty(i).GetName(), lSource->GetProperty(i).GetName());
        EXPECT_EQ(lClone->GetProperty(i).GetPropertyDataType().GetType(), kKinds[i]);
    }
    ExpectAll(*lClone, true, 3, -1.5, 8.0f, "abc", KTime(-42));

    lSource->Reset();
    ExpectAll(*lClone, true, 3, -1.5, 8.0f, "abc", KTime(-42));
    lSource->Destroy();
    lClone->Destroy();
}

TEST_F(StreamOptionsTest, TextAndTimeOfMissingOrForeignValuesAreEmpty)
{
    KFbxStreamOptions* lOptions = MakeOptions(mManager, "");
    SetAll(*lOptions, true, 1, 1.0, 1.0f, "x", KTime(5));
    EXPECT_EQ(GetPropertyString(KFbxProperty()), "");
    EXPECT_EQ(GetPropertyTime(KFbxProperty()), KTime(0));
    EXPECT_EQ(GetPropertyTime(lOptions->GetProperty(6)), KTime(0));
    EXPECT_EQ(GetPropertyString(lOptions->GetProperty(6)), "");
    lOptions->Destroy();
}
} // namespace
