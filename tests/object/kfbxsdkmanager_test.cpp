// The SDK manager with the object layer's classes: the object list, shut-down
// of objects of classes outside the object classes, and the user
// notification; with every class, see tests/registry. Run under the leak
// checker, the shut-downs show that nothing is left.
#include <gtest/gtest.h>

#include "tests/object/kfbxsdkmanagertesting.h"

#include "fbxfilesdk/object/kconnectionlist.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kfbxusernotification.h"
#include "fbxfilesdk/object/kplug.h"
#include "fbxfilesdk/object/kplugclass.h"
#include "fbxfilesdk/object/kworld.h"

namespace {
using KFbxSdkManagerTest = objtest::ManagerTest;

TEST_F(KFbxSdkManagerTest, RemovingAnUnlistedObjectIsRecorded)
{
    KFbxObject* lObject = KFbxObject::Create(mManager, "o");
    EXPECT_FALSE(mManager->AddObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 1);
    EXPECT_TRUE(mManager->RemoveObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
    EXPECT_FALSE(mManager->RemoveObject(lObject));
    EXPECT_EQ(mManager->GetError().GetLastErrorID(), int(eKFbxSdkManagerObjectNotFound));
    EXPECT_STREQ(mManager->GetError().GetLastErrorString(), "Object not found");
    EXPECT_FALSE(mManager->RemoveObject(nullptr));
    EXPECT_FALSE(mManager->AddObject(nullptr));
    EXPECT_TRUE(mManager->AddObject(lObject));
    EXPECT_TRUE(mManager->DestroyObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 0);
}

// Connections elsewhere neither list an object nor keep it from being listed.
TEST_F(KFbxSdkManagerTest, AnObjectHeldElsewhereIsListedOnce)
{
    KFbxObject* lHolder = KFbxObject::Create(mManager, "holder");
    KFbxObject* lObject = KFbxObject::Create(mManager, "o");
    ASSERT_TRUE(lHolder->ConnectSrcObject(lObject));
    ASSERT_TRUE(mManager->RemoveObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 1);
    EXPECT_TRUE(mManager->AddObject(lObject));
    EXPECT_FALSE(mManager->AddObject(lObject));
    EXPECT_EQ(mManager->GetSrcObjectCount(), 2);
    EXPECT_EQ(mManager->GetSrcObject(KFbxClassId(), 1), lObject);
    EXPECT_TRUE(lHolder->IsConnectedSrcObject(lObject));
}

TEST(KFbxSdkManagerShutDownTest, DestroysObjectsOfClassesOutsideTheObjectClasses)
{
    const int lLiveBefore = KPlugGetLiveCount();
    KFbxSdkManager* lManager = KFbxSdkManager::Create();
    ASSERT_NE(lManager, nullptr);
    // Registered under the root class: no view of the object classes holds
    // its objects, yet the manager lists them.
    const KFbxClassId lLoose =
        lManager->RegisterClass("LoosePlugKind", KFbxPlug::ClassId, &KFbxObject::Allocate, nullptr, nullptr);
    ASSERT_NE(lManager->CreateObject(lLoose, "loose"), nullptr);
    KFbxObject::Create(lManager, "plain");
    EXPECT_EQ(lManager->GetSrcObjectCount(), 1);

    lManager->Destroy();
    EXPECT_EQ(KPlugGetLiveCount(), lLiveBefore);
}

// A class registered on a manager is that manager's: one made beside it
// knows it by no name, and when its manager goes, after the objects of the
// class, the record goes and its index among the named classes serves the
// next record.
TEST_F(KFbxSdkManagerTest, AManagersClassesGoWithIt)
{
    const uint32_t lNamedBefore = KPlugNamedPublicClassCount();
    KFbxSdkManager* lOwner = KFbxSdkManager::Create();
    const KFbxClassId lKind = lOwner->RegisterClass("OwnKind", KFbxObject::ClassId, nullptr, "Own", "Kind");
    ASSERT_TRUE(lKind.IsValid());
    ASSERT_NE(lOwner->CreateObject(lKind, "o"), nullptr);
    const uint32_t lIndex = lKind.GetClassIdInfo()->mIndex;
    EXPECT_EQ(KPlugNamedPublicClassCount(), lNamedBefore + 1);

    KFbxSdkManager* lBeside = KFbxSdkManager::Create();
    EXPECT_FALSE(lBeside->FindClassIdByName("OwnKind").IsValid());
    EXPECT_FALSE(lBeside->FindClassIdByTypeNames("Own", "Kind").IsValid());
    lOwner->Destroy();
    EXPECT_EQ(KPlugNamedPublicClassCount(), lNamedBefore);

    const KFbxClassId lNext = lBeside->RegisterClass("NextKind", KFbxObject::ClassId, nullptr, nullptr, nullptr);
    ASSERT_TRUE(lNext.IsValid());
    EXPECT_EQ(lNext.GetClassIdInfo()->mIndex, lIndex);
    ASSERT_NE(lBeside->CreateObject(lNext, "n"), nullptr);
    EXPECT_EQ(lBeside->GetSrcObjectCount(lNext), 1);
    lBeside->Destroy();
    EXPECT_EQ(KPlugNamedPublicClassCount(), lNamedBefore);
}

// Another manager's object asked about a manager's class keeps nothing of
// it: when that manager goes, the object is asked about classes, connected
// and destroyed as before. The list is long, where a class question would
// make a view that keeps the class's filter.
TEST_F(KFbxSdkManagerTest, AnObjectAskedAboutAnotherManagersClassKeepsNothingOfIt)
{
    KFbxSdkManager* lOwner = KFbxSdkManager::Create();
    const KFbxClassId lKind = lOwner->RegisterClass("OwnKind", KFbxObject::ClassId, nullptr, "Own", "Kind");
    ASSERT_TRUE(lKind.IsValid());
    KFbxObject* lHolder = KFbxObject::Create(mManager, "holder");
    const int kPlain = 2 * KFbxPlug::kReadInPlaceUpTo;
    for (int i = 0; i < kPlain; ++i)
    {
        ASSERT_TRUE(lHolder->ConnectSrcObject(KFbxObject::Create(mManager, "plain")));
        if (i == 3 || i == kPlain - 1)
        {
            ASSERT_TRUE(lHolder->ConnectSrcObject(static_cast<KFbxObject*>(lOwner->CreateObject(lKind, "kind"))));
        }
    }
    KFbxObject* lLastKind = lHolder->GetSrcObject(KFbxObject::ClassId, kPlain + 1);
    ASSERT_TRUE(lLastKind && lLastKind->GetRuntimeClassId() == lKind);
    const int lViews = lHolder->GetInternalPlug()->GetViewCount();
    EXPECT_EQ(lHolder->GetSrcObjectCount(lKind), 2);
    EXPECT_EQ(lHolder->GetSrcObject(lKind, 1), lLastKind);
    EXPECT_EQ(lHolder->GetSrcObject(lKind, 2), nullptr);
    EXPECT_EQ(lHolder->GetInternalPlug()->GetViewCount(), lViews);

    lOwner->Destroy();
    EXPECT_EQ(lHolder->GetSrcObjectCount(KFbxObject::ClassId), kPlain);
    EXPECT_TRUE(lHolder->ConnectSrcObject(KFbxObject::Create(mManager, "later")));
    EXPECT_EQ(lHolder->GetSrcObjectCount(KFbxObject::ClassId), kPlain + 1);
}

TEST_F(KFbxSdkManagerTest, TheManagerKeepsAtMostOneUserNotification)
{
    EXPECT_EQ(mManager->GetUserNotification(), nullptr);
    EXPECT_TRUE(mManager->DestroyUserNotification());
    KFbxUserNotification* lFirst = mManager->CreateUserNotification(KString("a.log"), KString("import"));
    ASSERT_NE(lFirst, nullptr);
    EXPECT_STREQ(lFirst->GetLogFileName().Buffer(), "a.log");
    EXPECT_EQ(mManager->CreateUserNotification(KString("b.log"), KString("again")), nullptr);
    EXPECT_EQ(mManager->GetUserNotification(), lFirst);
    EXPECT_TRUE(mManager->DestroyUserNotification());
    EXPECT_EQ(mManager->GetUserNotification(), nullptr);
    ASSERT_NE(mManager->CreateUserNotification(KString("b.log"), KString("again")), nullptr);
    // Destroying every object ends with the notification.
    mManager->DestroyAllObjects();
    EXPECT_EQ(mManager->GetUserNotification(), nullptr);
}

// An object that, on its way out, asks to be listed again and shuts the
// manager down: it is not listed again, and the shut-down ends.
TEST_F(KFbxSdkManagerTest, AnObjectOnItsWayOutIsNotListedAgain)
{
    class Relisting : public KFbxObject
    {
    public:
        explicit Relisting(KFbxSdkManager* pManager) : KFbxObject(pManager, "relisting") {}
        void DestroyDependents(bool pRecursive, bool pDependents) override
        {
            mListed = GetFbxSdkManager()->AddObject(this);
            GetFbxSdkManager()->DestroyAllObjects();
            KFbxObject::DestroyDependents(pRecursive, pDependents);
        }
        bool* mListedOut = nullptr;
        bool mListed = false;
        ~Relisting() override { *mListedOut = mListed; }
    };
    Relisting* lObject = new Relisting(mManager);
    bool lListed = true;
    lObject->mListedOut = &lListed;
    lObject->Construct();
    ASSERT_TRUE(mManager->AddObject(lObject));
    KFbxObject::Create(mManager, "other");

    lObject->Destroy();
    EXPECT_FALSE(lListed);
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxClassId()), 0);
}
} // namespace
