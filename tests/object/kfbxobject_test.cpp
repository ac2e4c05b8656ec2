// Public objects of the object layer: their memory, the connection protocol
// and its events, names with their name-space prefixes, and property lookups.
// Objects of the classes above are tested in tests/registry.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/foundation/memorytesting.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxobjectwatch.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kobject.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using objtest::KFbxObjectTest;
using objtest::LoggingObject;
// An object and its private part come through the library's entry points, so
// an import's limit counts them; when either is refused there is no object.
TEST_F(KFbxObjectTest, ObjectsAreCountedAndARefusedOneIsNone)
{
    {
        AllocationMeter lMeter;
        KFbxObject* lObject = KFbxObject::Create(mManager, "counted");
        ASSERT_NE(lObject, nullptr);
        EXPECT_GE(size_t(lMeter.PeakBytes()), sizeof(KFbxObject) + sizeof(KFbxObject_internal));
        lObject->Destroy();
    }
    const int lObjects = mManager->GetSrcObjectCount();
    ForEachRefusedRequest([&] { return KFbxObject::Create(mManager, "refused"); },
                          [&](KFbxObject* pObject, bool pRefused, uint64_t pRequest) {
                              if (!pObject)
                              {
                                  EXPECT_TRUE(pRefused) << "request " << pRequest;
                                  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects) << "request " << pRequest;
                                  return;
                              }
                              EXPECT_NE(pObject->GetInternal(), nullptr) << "request " << pRequest;
                              pObject->Destroy();
                          });
}

TEST_F(KFbxObjectTest, ConnectingAsksAndTellsBothEndsInOrder)
{
    std::vector<std::pair<const KFbxObject*, int>> lLog;
    LoggingObject* lDst = LoggingObject::Make(mManager, "dst", &lLog);
    LoggingObject* lSrc = LoggingObject::Make(mManager, "src", &lLog);

    ASSERT_TRUE(lDst->ConnectSrcObject(lSrc));
    const std::vector<std::pair<const KFbxObject*, int>> kConnect = {{lDst, 0}, {lSrc, 3}, {lDst, 1},
                                                                     {lSrc, 4}, {lDst, 2}, {lSrc, 5}};
    EXPECT_EQ(lLog, kConnect);
    EXPECT_TRUE(lDst->IsConnectedSrcObject(lSrc));
    EXPECT_TRUE(lSrc->IsConnectedDstObject(lDst));
    EXPECT_EQ(lSrc->GetDstObject(KFbxClassId(), 0), lDst);

    lLog.clear();
    ASSERT_TRUE(lSrc->DisconnectDstObject(lDst));
    const std::vector<std::pair<const KFbxObject*, int>> kDisconnect = {{lDst, 6},  {lSrc, 9}, {lDst, 7},
                                                                        {lSrc, 10}, {lDst, 8}, {lSrc, 11}};
    EXPECT_EQ(lLog, kDisconnect);
    EXPECT_FALSE(lDst->IsConnectedSrcObject(lSrc));
}

// Both ends are asked and told before, as for any connection, but the plugs
// refuse to join an object to itself: nothing is told after and nothing is
// listed.
TEST_F(KFbxObjectTest, AnObjectConnectedToItselfIsRefused)
{
    std::vector<std::pair<const KFbxObject*, int>> lLog;
    LoggingObject* lObject = LoggingObject::Make(mManager, "self", &lLog);
    EXPECT_FALSE(lObject->ConnectSrcObject(lObject));
    const std::vector<std::pair<const KFbxObject*, int>> kAskedAndToldBefore = {
        {lObject, 0}, {lObject, 3}, {lObject, 1}, {lObject, 4}};
    EXPECT_EQ(lLog, kAskedAndToldBefore);
    EXPECT_FALSE(lObject->IsConnectedSrcObject(lObject));
    EXPECT_EQ(lObject->GetSrcObjectCount(KFbxClassId()), 0);
    EXPECT_EQ(lObject->GetDstObjectCount(KFbxClassId()), 0);
}

TEST(KFbxObjectNames, MakePrefixedNameDropsOnlyTheFirstPrefix)
{
    struct Row
    {
        const char* mPrefix;
        const char* mName;
        const char* mResult;
    };
    const Row kRows[] = {
        {"Model::", "plain", "Model::plain"},  {"Model::", "Texture::wood", "Model::wood"},
        {"Model::", "a::b::c", "Model::b::c"}, {"Model::", "", ""},
        {"Model::", "Texture::", ""},          {"", "Texture::wood", "wood"},
        {nullptr, "Texture::wood", "wood"},    {"Geometry::", "a:b", "Geometry::a:b"},
    };
    for (const Row& lRow : kRows)
    {
        EXPECT_STREQ(KFbxMakePrefixedName(lRow.mPrefix, KString(lRow.mName)).Buffer(), lRow.mResult)
            << (lRow.mPrefix ? lRow.mPrefix : "(null)") << " + " << lRow.mName;
    }
    EXPECT_STREQ(KFbxObject::StripPrefixFromName("Scene::Model::x").Buffer(), "Model::x");
    EXPECT_STREQ(KFbxObject::StripPrefixFromName(nullptr).Buffer(), "");
}

TEST_F(KFbxObjectTest, SetNameWithPrefixUsesTheObjectsOwnPrefix)
{
    LoggingObject* lModel = LoggingObject::Make(mManager, "m", nullptr, 1);
    LoggingObject* lUnprefixed = LoggingObject::Make(mManager, "u", nullptr, 10);

    lModel->SetName("Texture::wood", true);
    EXPECT_STREQ(lModel->GetName(), "Model::wood");
    EXPECT_STREQ(lModel->GetInitialName(), "m");
    lModel->SetName("wood", true);
    EXPECT_STREQ(lModel->GetName(), "Model::wood");
    lModel->SetName("", true);
    EXPECT_STREQ(lModel->GetName(), "");
    lModel->SetName("Texture::wood", false);
    EXPECT_STREQ(lModel->GetName(), "Texture::wood");
    lModel->SetName(nullptr, false);
    EXPECT_STREQ(lModel->GetName(), "");

    lUnprefixed->SetName("Texture::wood", true);
    EXPECT_STREQ(lUnprefixed->GetName(), "wood");
    EXPECT_STREQ(lUnprefixed->GetNameWithPrefix().Buffer(), "wood");
    lModel->SetInitialName("x");
    EXPECT_STREQ(lModel->GetNameWithPrefix().Buffer(), "Model::x");

    const int kCodes[] = {0, 4, 5, 6, 8, 13, 15, 17, 20, 21, 22, -1};
    const char* const kPrefixes[] = {
        "", "Video::", "Video::", "Constraint::", "Constraint::", "Constraint::", "", "Scene::", "", "Cache::", "", ""};
    for (size_t i = 0; i < sizeof(kCodes) / sizeof(kCodes[0]); ++i)
    {
        EXPECT_STREQ(KFbxObject::GetNameSpacePrefix(kCodes[i]).Buffer(), kPrefixes[i]) << kCodes[i];
    }
}

TEST_F(KFbxObjectTest, CopyNameOnlyBetweenObjectsOfOneNameSpaceType)
{
    LoggingObject* lSource = LoggingObject::Make(mManager, "source", nullptr, 1);
    LoggingObject* lSame = LoggingObject::Make(mManager, "same", nullptr, 1);
    LoggingObject* lOther = LoggingObject::Make(mManager, "other", nullptr, 2);
    lSource->SetName("Model::renamed");
    lSource->SetNameSpace(KString("ns"));

    lSame->CopyName(lSource);
    EXPECT_STREQ(lSame->GetName(), "Model::renamed");
    EXPECT_STREQ(lSame->GetInitialName(), "source");
    EXPECT_STREQ(lSame->GetNameSpace().Buffer(), "");
    lOther->CopyName(lSource);
    EXPECT_STREQ(lOther->GetName(), "other");
}

TEST_F(KFbxObjectTest, NameSpaceIsKeptUntilClearedAndNeverCopied)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "a");
    KFbxObject* lOther = KFbxObject::Create(mManager, "b");
    EXPECT_STREQ(lObject->GetNameSpace().Buffer(), "");
    lObject->SetNameSpace(KString("first"));
    lObject->SetNameSpace(KString("second"));
    lOther->SetNameSpace(KString("own"));
    lOther->CopyName(lObject);
    EXPECT_STREQ(lObject->GetNameSpace().Buffer(), "second");
    EXPECT_STREQ(lOther->GetNameSpace().Buffer(), "own");
    lObject->SetNameSpace(KString(""));
    EXPECT_STREQ(lObject->GetNameSpace().Buffer(), "");
    lObject->SetNameSpace(KString("again"));
    EXPECT_STREQ(lObject->GetNameSpace().Buffer(), "again");
}

// Several watches on one object, in any order of going: each empties as the
// object goes, one that goes first leaves the others' list whole, and one
// moved to another object follows it alone.
TEST_F(KFbxObjectTest, WatchesEmptyAsTheirObjectGoesWhicheverGoesFirst)
{
    KFbxObject* lFirst = KFbxObject::Create(mManager, "first");
    KFbxObject* lSecond = KFbxObject::Create(mManager, "second");
    ASSERT_TRUE(lFirst && lSecond);
    KFbxWatched<KFbxObject> lOldest(lFirst);
    KFbxWatched<KFbxObject> lMoved(lFirst);
    {
        KFbxWatched<KFbxObject> lShortLived[3];
        for (KFbxWatched<KFbxObject>& lWatch : lShortLived)
        {
            lWatch.Set(lFirst);
        }
        KFbxWatched<KFbxObject> lNewest(lFirst);
    }
    KFbxWatched<KFbxObject> lLast(lFirst);
    lMoved.Set(lSecond);
    lMoved.Set(lSecond);
    lFirst->Destroy();
    EXPECT_EQ(nullptr, lOldest.Get());
    EXPECT_EQ(nullptr, lLast.Get());
    EXPECT_EQ(lSecond, lMoved.Get());
    {
        KFbxWatched<KFbxObject> lOnSecond(lSecond);
        lMoved.Set(nullptr);
        EXPECT_EQ(nullptr, lMoved.GetObject());
        lMoved.Set(lSecond);
    }
    lSecond->Destroy();
    EXPECT_EQ(nullptr, lMoved.Get());
}
} // namespace

// An object with enough properties to be looked up through its name index:
// every name is found, the first of two alike wins, a property that leaves or
// takes a new name on the internal side is found by its new name only.
TEST_F(KFbxObjectTest, ManyPropertiesAreFoundByNameAsTheyChange)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "holder");
    const int lCount = 600;
    for (int i = 0; i < lCount; ++i)
    {
        ASSERT_TRUE(KFbxProperty::Create(lObject, ("p" + std::to_string(i)).c_str(), DTNumber).IsValid());
    }
    KFbxProperty lFirst = lObject->FindProperty("p10");
    KFbxProperty lTwin = KFbxProperty::Create(lObject, "p10", DTNumber, "", true);
    ASSERT_TRUE(lTwin.IsValid());
    EXPECT_TRUE(lObject->FindProperty("p10") == lFirst);
    EXPECT_TRUE(lObject->FindProperty("P599", false).IsValid());
    EXPECT_FALSE(lObject->FindProperty("P599").IsValid());

    lFirst.Destroy();
    EXPECT_TRUE(lObject->FindProperty("p10") == lTwin);
    lTwin.Destroy();
    EXPECT_FALSE(lObject->FindProperty("p10").IsValid());

    KObject* lInternal = lObject->GetInternalObject();
    KProperty* lMirror = lObject->FindProperty("p20").GetKProperty();
    ASSERT_NE(lMirror, nullptr);
    EXPECT_EQ(lInternal->FindProperty("p20"), lMirror);
    ASSERT_TRUE(lMirror->SetName("renamed", false));
    EXPECT_EQ(lInternal->FindProperty("p20"), nullptr);
    EXPECT_EQ(lInternal->FindProperty("renamed"), lMirror);
    EXPECT_EQ(lInternal->FindProperty("p599"), lObject->FindProperty("p599").GetKProperty());

    // An internal property that takes a name already there stays behind the
    // first of that name, and is found under the next name it takes, whether
    // the index covered it or not yet.
    KProperty* lLate = lInternal->CreateProperty("late", eKPropertyDouble, nullptr, false, false, nullptr, false);
    ASSERT_NE(lLate, nullptr);
    ASSERT_TRUE(lLate->SetName("p30", false));
    EXPECT_EQ(lInternal->FindProperty("p30"), lObject->FindProperty("p30").GetKProperty());
    ASSERT_TRUE(lLate->SetName("twin", false));
    EXPECT_EQ(lInternal->FindProperty("twin"), lLate);
    EXPECT_EQ(lInternal->FindProperty("late"), nullptr);
}
