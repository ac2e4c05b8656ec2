// Tests of the null attribute: defaults, the size-set flag and copies.
#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using NullTest = objtest::ManagerTest;

TEST_F(NullTest, NewNullIsACrossOfUnsetSize)
{
    KFbxNull* lNull = KFbxNull::Create(mManager, "null");
    EXPECT_EQ(KFbxNodeAttribute::eNULL, lNull->GetAttributeType());
    EXPECT_STREQ("Null", lNull->GetTypeName().Buffer());
    KStringList lFlags;
    lNull->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Null", lFlags.GetStringAt(0));
    EXPECT_EQ(100.0, lNull->GetSize());
    EXPECT_EQ(KFbxNull::eCROSS, lNull->GetLook());
    EXPECT_STREQ("Cross", KFbxNull::GetLookName(lNull->GetLook()));
    EXPECT_STREQ("None", KFbxNull::GetLookName(0));
    EXPECT_EQ(nullptr, KFbxNull::GetLookName(2));
    EXPECT_FALSE(lNull->IsSizeSet());

    // Giving the default size explicitly still counts as given.
    lNull->SetSize(100.0);
    EXPECT_TRUE(lNull->IsSizeSet());
    lNull->Reset();
    EXPECT_FALSE(lNull->IsSizeSet());

    double lSize = 0.0;
    lNull->FindProperty("Size").Get(&lSize, eFbxDouble);
    EXPECT_EQ(100.0, lSize);
    int lLook = -1;
    lNull->FindProperty("Look").Get(&lLook, eFbxInt);
    EXPECT_EQ(1, lLook);
}

TEST_F(NullTest, CloneKeepsTheNameAndWhetherTheSizeWasGiven)
{
    KFbxNull* lNull = KFbxNull::Create(mManager, "null");
    lNull->SetLook(KFbxNull::eNONE);
    KFbxNull* lCopy = static_cast<KFbxNull*>(lNull->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("null", lCopy->GetName());
    EXPECT_EQ(KFbxNull::eNONE, lCopy->GetLook());
    EXPECT_FALSE(lCopy->IsSizeSet());

    lNull->SetSize(5.0);
    lCopy = static_cast<KFbxNull*>(lNull->Clone(2));
    EXPECT_EQ(5.0, lCopy->GetSize());
    EXPECT_TRUE(lCopy->IsSizeSet());
    EXPECT_EQ(nullptr, lNull->Clone(0));
}

} // namespace
