// Tests of the optical reference attribute: its identity and clones.
#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxopticalreference.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using OpticalReferenceTest = objtest::ManagerTest;

// Reads the attribute's type, type name, flags and Color property, then shows that a clone's
// result depends on the number passed to Clone.
TEST_F(OpticalReferenceTest, IsAMarkerKindWithoutDataAndClonesUnnamed)
{
    KFbxOpticalReference* lReference = KFbxOpticalReference::Create(mManager, "ref");
    EXPECT_EQ(KFbxNodeAttribute::eOPTICAL_REFERENCE, lReference->GetAttributeType());
    EXPECT_STREQ("Optical", lReference->GetTypeName().Buffer());
    KStringList lFlags;
    lReference->GetTypeFlags(lFlags);
    // Exactly one flag is required, and ASSERT stops the test before GetStringAt(0) could read
    // from an empty list.
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Marker", lFlags.GetStringAt(0));
    EXPECT_TRUE(lReference->FindProperty("Color").IsValid());

    // With argument 2 the clone keeps the class but not the name "ref"; argument 1 yields null.
    KFbxObject* lCopy = lReference->Clone(2);
    ASSERT_NE(nullptr, lCopy);
    EXPECT_TRUE(lCopy->Is(KFbxOpticalReference::ClassId));
    EXPECT_STREQ("", lCopy->GetName());
    EXPECT_EQ(nullptr, lReference->Clone(1));
}

} // namespace
