// Tests of the null attribute: defaults, the size-set flag and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "tests/foundation/memorytesting.h"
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
    // A new null has size 100, but IsSizeSet stays false until SetSize is called.
    EXPECT_EQ(100.0, lNull->GetSize());
    EXPECT_EQ(KFbxNull::eCROSS, lNull->GetLook());
    EXPECT_STREQ("Cross", KFbxNull::GetLookName(lNull->GetLook()));
    EXPECT_STREQ("None", KFbxNull::GetLookName(0));
    // Look 0 is named "None" and look 2 has no name, so GetLookName returns null.
    EXPECT_EQ(nullptr, KFbxNull::GetLookName(2));
    EXPECT_FALSE(lNull->IsSizeSet());

    // Giving the default size explicitly still counts as given.
    lNull->SetSize(100.0);
    EXPECT_TRUE(lNull->IsSizeSet());
    // Reset clears the size-set flag again.
    lNull->Reset();
    EXPECT_FALSE(lNull->IsSizeSet());

    double lSize = 0.0;
    lNull->FindProperty("Size").Get(&lSize, eFbxDouble);
    EXPECT_EQ(100.0, lSize);
    int lLook = -1;
    lNull->FindProperty("Look").Get(&lLook, eFbxInt);
    // The Look property reads 1, the value paired with eCROSS here.
    EXPECT_EQ(1, lLook);
}

TEST_F(NullTest, CloneKeepsTheNameAndWhetherTheSizeWasGiven)
{
    KFbxNull* lNull = KFbxNull::Create(mManager, "null");
    lNull->SetLook(KFbxNull::eNONE);
    // The clone copies the name, the look and the unset size flag.
    KFbxNull* lCopy = static_cast<KFbxNull*>(lNull->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("null", lCopy->GetName());
    EXPECT_EQ(KFbxNull::eNONE, lCopy->GetLook());
    EXPECT_FALSE(lCopy->IsSizeSet());

    lNull->SetSize(5.0);
    lCopy = static_cast<KFbxNull*>(lNull->Clone(2));
    EXPECT_EQ(5.0, lCopy->GetSize());
    EXPECT_TRUE(lCopy->IsSizeSet());
    // Clone(0) gives no object.
    EXPECT_EQ(nullptr, lNull->Clone(0));
}

// The private list's names, then the public list's, made as they are walked.
std::vector<std::string> PropertyNames(KFbxNull* pNull)
{
    std::vector<std::string> lList;
    for (int i = 0; i < pNull->GetInternal()->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = pNull->GetInternal()->GetProperty(i);
        // A null slot is recorded as "none", which the refused-memory test looks for.
        lList.push_back(lProperty ? lProperty->GetName() : "none");
    }
    lList.push_back("|");
    for (int i = 0; i < pNull->GetPropertyCount(); ++i)
    {
        lList.push_back(pNull->GetProperty(i).GetName().Buffer());
    }
    return lList;
}

// "Size" and "Look" are made when first reached, alone, by name or by index:
// whatever is reached first and whatever was added before, each stands where
// it would have stood, holds the null's value, and nobody listening hears it made.
TEST_F(NullTest, PropertiesMadeOnFirstUseStandWhereTheyWouldHaveStood)
{
    // Walking the lists makes Size and Look, so even a bare null shows Color, Size, Look in both
    // lists.
    const std::vector<std::string> lBare = PropertyNames(KFbxNull::Create(mManager, "bare"));
    ASSERT_EQ((std::vector<std::string>{"Color", "Size", "Look", "|", "Color", "Size", "Look"}), lBare);

    KFbxNull* lLookFirst = KFbxNull::Create(mManager, "look");
    lLookFirst->SetSize(3.0);
    // Both handlers fail the test if called, so reaching Look, or Size by index, must not notify
    // anyone.
    KPlugListener* lListener = lLookFirst->GetInternal()->AddListener(
        &lLookFirst, [](void*, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*) { FAIL(); },
        [](void*, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*) { FAIL(); }, nullptr);
    KProperty* lLook = lLookFirst->GetInternal()->FindProperty("Look");
    ASSERT_NE(nullptr, lLook);
    EXPECT_STREQ("None", lLook->GetEnumText(0));
    // Size, reached by index 1 after Look, still holds the 3 set before either was made.
    EXPECT_EQ(3.0, lLookFirst->GetInternal()->GetProperty(1)->GetDouble());
    KPlug::DeactivateListener(lListener);
    // Although Look was made first, the final order is the same as for the bare null.
    EXPECT_EQ(lBare, PropertyNames(lLookFirst));

    // Joining a node, whose take 0 it leaves promised, makes neither.
    KFbxNull* lAttached = KFbxNull::Create(mManager, "attached");
    KFbxNode* lNode = KFbxNode::Create(mManager, "node");
    // After attaching, the node's default take and the null's properties are both still deferred.
    // Only the later walk makes the properties.
    ASSERT_EQ(nullptr, lNode->SetNodeAttribute(lAttached));
    EXPECT_TRUE(lNode->IsDefaultTakeNodeDeferred());
    EXPECT_TRUE(lAttached->GetInternal()->HasDeferredProperties());
    EXPECT_EQ(lBare, PropertyNames(lAttached));

    KFbxNull* lUserFirst = KFbxNull::Create(mManager, "user");
    ASSERT_NE(nullptr, lUserFirst->GetInternal()->CreateProperty("Extra", eKPropertyDouble, nullptr, false, true));
    // Size and Look still come before the user's Extra in the private list, and Extra does not
    // appear in the public list.
    EXPECT_EQ((std::vector<std::string>{"Color", "Size", "Look", "Extra", "|", "Color", "Size", "Look"}),
              PropertyNames(lUserFirst));
}

// One property refused its memory leaves the list; the other stays whole.
TEST_F(NullTest, APromisedPropertyRefusedItsMemoryLeavesTheOtherWhole)
{
    KFbxNull* lNull = KFbxNull::Create(mManager, "null");
    // The first lambda looks up Look. The second checks each outcome, with pFail labelling which
    // refused request a failure belongs to.
    ForEachRefusedRequest([&] { return lNull->GetInternal()->FindProperty("Look"); },
                          [&](KProperty* pLook, bool pRefused, uint64_t pFail) {
                              const std::vector<std::string> lNames = PropertyNames(lNull);
                              if (!pRefused)
                              {
                                  EXPECT_NE(nullptr, pLook);
                              }
                              for (const std::string& lName : lNames)
                              {
                                  // Neither list may hold an empty slot, whichever request was
                                  // refused.
                                  EXPECT_NE("none", lName) << pFail;
                              }
                              if (pLook)
                              {
                                  // If Look was made at all, it holds the default cross.
                                  EXPECT_EQ(KFbxNull::eCROSS, KFbxNull::ELook(pLook->GetInt())) << pFail;
                              }
                              // A fresh null is made for the next run so that no property made in
                              // this run carries over.
                              lNull->Destroy();
                              lNull = KFbxNull::Create(mManager, "null");
                          });
}

} // namespace
