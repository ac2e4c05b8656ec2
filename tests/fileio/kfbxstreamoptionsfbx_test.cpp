// The FBX reader's options: their values after construction and reset, exact
// names, bool-only setting by name, and clones that own their take infos.
#include "fbxfilesdk/fileio/kfbxstreamoptionsfbx.h"

#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/scene/kfbxsceneinfo.h"
#include "fbxfilesdk/scene/kfbxtakeinfo.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using ReaderOptionsTest = objtest::ManagerTest;

bool BoolOption(const KFbxStreamOptions& pOptions, const char* pName)
{
    bool lValue = false;
    EXPECT_TRUE(pOptions.GetOption(pName).Get(&lValue, eFbxBool)) << pName;
    return lValue;
}

int IntOption(const KFbxStreamOptions& pOptions, const char* pName)
{
    int lValue = -1;
    EXPECT_TRUE(pOptions.GetOption(pName).Get(&lValue, eFbxInt)) << pName;
    return lValue;
}

TEST_F(ReaderOptionsTest, ResetGivesTheReaderDefaults)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        EXPECT_EQ(GetPropertyString(lOptions->GetOption("PASSWORD")), "");
        EXPECT_TRUE(BoolOption(*lOptions, "PASSWORD ENABLE"));
        EXPECT_TRUE(BoolOption(*lOptions, "CONSTRAINT"));
        EXPECT_FALSE(BoolOption(*lOptions, "TEMPLATE"));
        EXPECT_FALSE(BoolOption(*lOptions, "MERGE LAYER AND TIMEWARP"));
        EXPECT_EQ(IntOption(*lOptions, "CONSTRAINT_COUNT"), 0);
        EXPECT_EQ(IntOption(*lOptions, "MEDIA COUNT"), 0);
        EXPECT_EQ(lOptions->mTakeInfo.GetCount(), 0);

        // Dirty every kind of option, then reset.
        const KString lPassword("secret");
        lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
        EXPECT_TRUE(lOptions->SetOptionValue("TEMPLATE", true));
        EXPECT_TRUE(lOptions->SetOptionValue("CONSTRAINT", false));
        const int lCount = 7;
        lOptions->GetOption("MEDIA COUNT").Set(&lCount, eFbxInt);
        lOptions->mTakeInfo.Add(new KFbxTakeInfo);
        lOptions->Reset();
    }
    lOptions->Destroy();
}

// Callers enumerate the options: a new object lists every one in this order,
// with its label, type and value, and a reset brings back exactly the same.
TEST_F(ReaderOptionsTest, NewOptionsListEveryOptionInOrderAsAResetLeavesThem)
{
    struct Expected
    {
        const char* mName;
        EFbxType mType;
        const char* mLabel;
        bool mOn;
    };
    const Expected kExpected[] = {
        {"PASSWORD", eFbxString, "FBX Reader Password Option", false},
        {"PASSWORD ENABLE", eFbxBool, "FBX Reader Password Enable Option", true},
        {"MODEL", eFbxBool, "FBX Reader Model Option", true},
        {"TEXTURE", eFbxBool, "FBX Reader Texture Option", true},
        {"MATERIAL", eFbxBool, "FBX Reader Material Option", true},
        {"MEDIA", eFbxBool, "FBX Reader Media Option", true},
        {"LINK", eFbxBool, "FBX Reader Link Option", true},
        {"SHAPE", eFbxBool, "FBX Reader Shape Option", true},
        {"GOBO", eFbxBool, "FBX Reader Gobo Option", true},
        {"ANIMATION", eFbxBool, "FBX Reader Animation Option", true},
        {"CHARACTER", eFbxBool, "FBX Reader Character Option", true},
        {"GLOBAL SETTINGS", eFbxBool, "FBX Reader Global Settings Option", true},
        {"PIVOT", eFbxBool, "FBX Reader Pivot Option", true},
        {"TEMPLATE", eFbxBool, "FBX Reader Template Option", false},
        {"MERGE LAYER AND TIMEWARP", eFbxBool, "FBX Reader Merge Layer and Timewarp Option", false},
        {"CONSTRAINT", eFbxBool, "FBX Reader Constraint Option", true},
        {"MODEL COUNT", eFbxInt, "FBX Reader Model Count", false},
        {"DEVICE COUNT", eFbxInt, "FBX Reader Device Count", false},
        {"CHARACTER COUNT", eFbxInt, "FBX Reader Character Count", false},
        {"ACTOR COUNT", eFbxInt, "FBX Reader Actor Count", false},
        {"CONSTRAINT_COUNT", eFbxInt, "FBX Reader Constraint Count", false},
        {"MEDIA COUNT", eFbxInt, "FBX Reader Media Count", false},
        {"CURRENT TAKE NAME", eFbxString, "FBX Reader Current Take Name", false},
    };
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    for (const char* lState : {"new", "reset"})
    {
        ASSERT_EQ(lOptions->GetPropertyCount(), int(sizeof(kExpected) / sizeof(kExpected[0]))) << lState;
        for (int i = 0; i < lOptions->GetPropertyCount(); ++i)
        {
            const Expected& lWant = kExpected[i];
            const KFbxProperty lOption = lOptions->GetProperty(i);
            EXPECT_EQ(lOption.GetName(), lWant.mName) << lState;
            EXPECT_EQ(lOption.GetLabel(), lWant.mLabel) << lState;
            ASSERT_EQ(lOption.GetPropertyDataType().GetType(), lWant.mType) << lState << " " << lWant.mName;
            ASSERT_NE(lOption.GetKProperty(), nullptr) << lState << " " << lWant.mName;
            switch (lWant.mType)
            {
            case eFbxBool:
                EXPECT_EQ(BoolOption(*lOptions, lWant.mName), lWant.mOn) << lState << " " << lWant.mName;
                break;
            case eFbxInt: EXPECT_EQ(IntOption(*lOptions, lWant.mName), 0) << lState << " " << lWant.mName; break;
            default: EXPECT_EQ(GetPropertyString(lOption), "") << lState << " " << lWant.mName; break;
            }
        }
        // Dirty every option before the reset.
        for (int i = 0; i < lOptions->GetPropertyCount(); ++i)
        {
            KFbxProperty lOption = lOptions->GetProperty(i);
            const bool lOn = !kExpected[i].mOn;
            const int lCount = 5;
            const KString lText("x");
            EXPECT_TRUE(kExpected[i].mType == eFbxBool  ? lOption.Set(&lOn, eFbxBool)
                        : kExpected[i].mType == eFbxInt ? lOption.Set(&lCount, eFbxInt)
                                                        : lOption.Set(&lText, eFbxString));
        }
        lOptions->Reset();
    }
    lOptions->Destroy();
}

TEST_F(ReaderOptionsTest, NamesAreExactAndOnlyBoolsAreSetByName)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    EXPECT_FALSE(lOptions->GetOption("password").IsValid());
    EXPECT_FALSE(lOptions->SetOptionValue("password enable", false));
    EXPECT_FALSE(lOptions->SetOptionValue("MODEL COUNT", true));
    EXPECT_EQ(IntOption(*lOptions, "MODEL COUNT"), 0);
    // Take infos left in the options are deleted with them.
    lOptions->mTakeInfo.Add(new KFbxTakeInfo);
    lOptions->Destroy();
}
// A read without options, or with options that lack the one asked for,
// reads everything.
TEST_F(ReaderOptionsTest, OptionIsOnUnlessSetOff)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    EXPECT_TRUE(KFbxStreamOptionsFbxReader::IsOptionOn(nullptr, "LINK"));
    EXPECT_TRUE(KFbxStreamOptionsFbxReader::IsOptionOn(lOptions, "NO SUCH OPTION"));
    EXPECT_TRUE(KFbxStreamOptionsFbxReader::IsOptionOn(lOptions, "LINK"));
    EXPECT_FALSE(KFbxStreamOptionsFbxReader::IsOptionOn(lOptions, "TEMPLATE"));
    ASSERT_TRUE(lOptions->SetOptionValue("LINK", false));
    EXPECT_FALSE(KFbxStreamOptionsFbxReader::IsOptionOn(lOptions, "LINK"));
    lOptions->Destroy();
}

// Once an option is removed the others move down the list: each name still
// finds the first option of that name, not the one now at its old place nor
// a later option of the same name.
TEST_F(ReaderOptionsTest, NamesFindTheFirstOptionAfterOneIsRemoved)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    const int lCount = lOptions->GetPropertyCount();
    KFbxProperty lPassword = lOptions->GetOption("PASSWORD");
    lPassword.Destroy();
    ASSERT_EQ(lOptions->GetPropertyCount(), lCount - 1);
    ASSERT_TRUE(KFbxProperty::Create(lOptions, "CURRENT TAKE NAME", KFbxGetDataTypeFromEnum(eFbxString), "", true)
                    .IsValid());
    ASSERT_EQ(lOptions->GetPropertyCount(), lCount);

    const KString lFirst("First");
    const KString lSecond("Second");
    KFbxProperty lTableTake = lOptions->GetProperty(lCount - 2);
    KFbxProperty lAddedTake = lOptions->GetProperty(lCount - 1);
    ASSERT_EQ(lTableTake.GetName(), "CURRENT TAKE NAME");
    lTableTake.Set(&lFirst, eFbxString);
    lAddedTake.Set(&lSecond, eFbxString);
    EXPECT_EQ(GetPropertyString(lOptions->GetOption("CURRENT TAKE NAME")), "First");

    KFbxProperty lModel = lOptions->GetProperty(1);
    ASSERT_EQ(lModel.GetName(), "MODEL");
    const bool lOff = false;
    lModel.Set(&lOff, eFbxBool);
    EXPECT_FALSE(KFbxStreamOptionsFbxReader::IsOptionOn(lOptions, "MODEL"));
    EXPECT_TRUE(KFbxStreamOptionsFbxReader::IsOptionOn(lOptions, "TEXTURE"));
    EXPECT_FALSE(lOptions->GetOption("PASSWORD").IsValid());
    lOptions->Destroy();
}

// The reader's options are asked for by name through the reader class and
// through the base class: both find the same option (the first of the name)
// whatever befell the list since the options were made.
void ExpectBothLookUpsAgree(const KFbxStreamOptionsFbxReader& pOptions, const std::string& pState)
{
    const KFbxStreamOptions& lBase = pOptions;
    for (const char* lName :
         {"PASSWORD", "PASSWORD ENABLE", "MODEL", "TEXTURE", "MATERIAL", "MEDIA", "LINK", "SHAPE", "GOBO", "ANIMATION",
          "CHARACTER", "GLOBAL SETTINGS", "PIVOT", "TEMPLATE", "MERGE LAYER AND TIMEWARP", "CONSTRAINT", "MODEL COUNT",
          "DEVICE COUNT", "CHARACTER COUNT", "ACTOR COUNT", "CONSTRAINT_COUNT", "MEDIA COUNT", "CURRENT TAKE NAME",
          "EXTRA", "model", "MODEL ", "", static_cast<const char*>(nullptr)})
    {
        const KFbxProperty lFound = pOptions.GetOption(lName);
        EXPECT_TRUE(lFound == lBase.GetOption(lName)) << pState << ": " << (lName ? lName : "(null)");
        EXPECT_TRUE(lFound == lBase.FindProperty(lName, true)) << pState << ": " << (lName ? lName : "(null)");
    }
}

TEST_F(ReaderOptionsTest, TheReaderAndTheBaseFindTheSameOptionInEveryState)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_NE(lOptions, nullptr);
    ExpectBothLookUpsAgree(*lOptions, "new");

    // A caller adds options, one of them with a table name, after the table.
    for (const char* lName : {"MODEL", "EXTRA", "CURRENT TAKE NAME"})
    {
        ASSERT_TRUE(KFbxProperty::Create(lOptions, lName, KFbxGetDataTypeFromEnum(eFbxBool), "", true).IsValid());
    }
    ExpectBothLookUpsAgree(*lOptions, "added");
    lOptions->Reset();
    ExpectBothLookUpsAgree(*lOptions, "reset");

    KFbxObject* lClone = lOptions->Clone(KFbxStreamOptions::eDeepClone);
    ASSERT_NE(lClone, nullptr);
    ExpectBothLookUpsAgree(*static_cast<KFbxStreamOptionsFbxReader*>(lClone), "clone");
    lClone->Destroy();

    // Options removed from the table and from those added.
    for (const char* lName : {"MEDIA", "EXTRA", "PASSWORD"})
    {
        lOptions->GetOption(lName).Destroy();
        ExpectBothLookUpsAgree(*lOptions, std::string("without ") + lName);
    }
    lClone = lOptions->Clone(KFbxStreamOptions::eDeepClone);
    ASSERT_NE(lClone, nullptr);
    ExpectBothLookUpsAgree(*static_cast<KFbxStreamOptionsFbxReader*>(lClone), "clone of the shortened");
    lClone->Destroy();
    lOptions->Destroy();

    // Options made while one request is refused may lack some of the table.
    ForEachRefusedRequest([&] { return KFbxStreamOptionsFbxReader::Create(mManager, ""); },
                          [&](KFbxStreamOptionsFbxReader* pMade, bool, uint64_t pRequest) {
                              if (pMade)
                              {
                                  ExpectBothLookUpsAgree(*pMade, "request " + std::to_string(pRequest));
                                  pMade->Destroy();
                              }
                          });
}

TEST_F(ReaderOptionsTest, CloneCopiesValuesAndOwnsCopiesOfTheTakesAndSceneInfo)
{
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "read");
    ASSERT_NE(lOptions, nullptr);
    EXPECT_EQ(lOptions->Clone(1), nullptr);

    const KString lTakeName("Take 001");
    lOptions->GetOption("CURRENT TAKE NAME").Set(&lTakeName, eFbxString);
    EXPECT_TRUE(lOptions->SetOptionValue("TEMPLATE", true));
    EXPECT_TRUE(lOptions->SetOptionValue("ANIMATION", false));
    const int lCount = 12;
    lOptions->GetOption("MODEL COUNT").Set(&lCount, eFbxInt);
    for (const char* lName : {"Take 001", "Take 002"})
    {
        KFbxTakeInfo* lTake = new KFbxTakeInfo;
        lTake->mName = lName;
        lTake->mLocalTimeSpanStop = KTime(1000);
        lOptions->mTakeInfo.Add(lTake);
    }
    KFbxSceneInfo* lSceneInfo = KFbxSceneInfo::Create(mManager, "");
    lSceneInfo->mAuthor = "Ada";
    lOptions->mSceneInfo = lSceneInfo;

    KFbxObject* lObject = lOptions->Clone(KFbxStreamOptions::eDeepClone);
    ASSERT_NE(lObject, nullptr);
    ASSERT_EQ(lObject->GetClassId(), KFbxStreamOptionsFbxReader::ClassId);
    KFbxStreamOptionsFbxReader* lClone = static_cast<KFbxStreamOptionsFbxReader*>(lObject);
    EXPECT_STREQ(lClone->GetName(), "read");
    EXPECT_EQ(lClone->GetPropertyCount(), lOptions->GetPropertyCount());
    EXPECT_EQ(GetPropertyString(lClone->GetOption("CURRENT TAKE NAME")), "Take 001");
    EXPECT_TRUE(BoolOption(*lClone, "TEMPLATE"));
    EXPECT_FALSE(BoolOption(*lClone, "ANIMATION"));
    EXPECT_EQ(IntOption(*lClone, "MODEL COUNT"), 12);
    ASSERT_NE(lClone->mSceneInfo, nullptr);
    EXPECT_NE(lClone->mSceneInfo, lSceneInfo);

    // Destroying the source deletes its takes and scene info; the clone's
    // copies live on.
    lOptions->Destroy();
    EXPECT_STREQ(lClone->mSceneInfo->mAuthor.Buffer(), "Ada");
    ASSERT_EQ(lClone->mTakeInfo.GetCount(), 2);
    EXPECT_EQ(static_cast<KFbxTakeInfo*>(lClone->mTakeInfo[1])->mName, "Take 002");
    EXPECT_EQ(static_cast<KFbxTakeInfo*>(lClone->mTakeInfo[1])->mLocalTimeSpanStop, KTime(1000));
    lClone->Destroy();
}
} // namespace
