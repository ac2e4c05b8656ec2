// Tests of the object manager: registration for its one event, the records
// its callbacks receive, its interfaces, and what follows its destruction.
#include "fbxfilesdk/object/kfbxobjectmanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Collects what Record sees. mTrace grows by one "object:kind " entry per event, while mSender and
// mType keep only the values from the latest event.
struct Received
{
    std::string mTrace;
    void* mSender = nullptr;
    uint32_t mType = 0;
};

// Casts the user data back to Received and the record to KFbxObjectManagerEvent, so it must be
// registered with a Received* and receive only manager events. The object pointer is printed as a
// decimal number, so Obj(7) with kind 16 appends "7:16 ".
void Record(void* pUserData, void* pSender, KEventRecord* pEvent)
{
    Received* lReceived = static_cast<Received*>(pUserData);
    const KFbxObjectManagerEvent* lEvent = static_cast<KFbxObjectManagerEvent*>(pEvent);
    lReceived->mTrace +=
        std::to_string(reinterpret_cast<uintptr_t>(lEvent->mObject)) + ":" + std::to_string(lEvent->mKind) + " ";
    lReceived->mSender = pSender;
    lReceived->mType = pEvent->mType;
}

// Writes "second " before doing Record's work, so the trace shows which of the two callbacks ran
// and in what order.
void RecordSecond(void* pUserData, void* pSender, KEventRecord* pEvent)
{
    static_cast<Received*>(pUserData)->mTrace += "second ";
    Record(pUserData, pSender, pEvent);
}

// Turns a small number into a pointer that serves only as a label in the trace; it is never
// dereferenced.
void* Obj(uintptr_t pValue)
{
    return reinterpret_cast<void*>(pValue);
}
} // namespace

TEST(KFbxObjectManager, RegisteredCallbacksReceiveEachPostedEvent)
{
    Received lReceived;
    // Posting with no callback registered leaves the trace empty.
    KFbxObjectManagerNotify(Obj(1), 16);
    EXPECT_EQ(lReceived.mTrace, "");

    ASSERT_TRUE(KFbxObjectManagerRegister(&lReceived, &Record));
    ASSERT_TRUE(KFbxObjectManagerRegister(&lReceived, &RecordSecond));
    KFbxObjectManagerNotify(Obj(7), 16);
    // Callbacks run in the order they were registered.
    EXPECT_EQ(lReceived.mTrace, "7:16 second 7:16 ");
    EXPECT_EQ(lReceived.mType, kFbxObjectManagerEventId);
    KFbxObjectManager* lManager = KFbxObjectManager::GetInstance();
    // The sender is the manager's IRegister base, so the expected value is cast through IRegister*
    // first to apply any base-pointer adjustment before comparing as void*.
    EXPECT_EQ(lReceived.mSender, static_cast<void*>(static_cast<IRegister*>(lManager)));

    EXPECT_TRUE(KFbxObjectManagerUnregister(&lReceived, &Record));
    // A pair that is no longer registered is unregistered all the same.
    EXPECT_TRUE(KFbxObjectManagerUnregister(&lReceived, &Record));
    lReceived.mTrace.clear();
    // With Record removed, only RecordSecond runs: its "second " comes first, then Record's own
    // "8:15 ".
    KFbxObjectManagerNotify(Obj(8), 15);
    EXPECT_EQ(lReceived.mTrace, "second 8:15 ");
    EXPECT_TRUE(KFbxObjectManagerUnregister(&lReceived, &RecordSecond));

    lReceived.mTrace.clear();
    KFbxObjectManagerNotify(Obj(9), 15);
    EXPECT_EQ(lReceived.mTrace, "");
    // Unregistering every callback does not replace or drop the instance.
    EXPECT_EQ(KFbxObjectManager::GetInstance(), lManager);
}

TEST(KFbxObjectManager, OnlyItsOwnEventIdIsAccepted)
{
    Received lReceived;
    IRegister* lRegister = KFbxObjectManager::GetInstance();
    ASSERT_NE(lRegister, nullptr);
    // A registration for any event id other than kFbxObjectManagerEventId is refused, and the
    // callback then hears nothing.
    EXPECT_FALSE(lRegister->Register(kFbxObjectManagerEventId + 1, &lReceived, &Record, 0));
    KFbxObjectManagerNotify(Obj(1), 1);
    EXPECT_EQ(lReceived.mTrace, "");

    // A last argument of -5 does not stop the registration.
    EXPECT_TRUE(lRegister->Register(kFbxObjectManagerEventId, &lReceived, &Record, -5));
    // Unregistering under id 0 is refused and leaves the callback registered, as the next post
    // shows.
    EXPECT_FALSE(lRegister->Unregister(0, &lReceived, &Record));
    KFbxObjectManagerNotify(Obj(2), 3);
    EXPECT_EQ(lReceived.mTrace, "2:3 ");
    EXPECT_TRUE(lRegister->Unregister(kFbxObjectManagerEventId, &lReceived, &Record));
}

TEST(KFbxObjectManager, InterfacesByNumber)
{
    KFbxObjectManager* lManager = KFbxObjectManager::GetInstance();
    // The two base-part addresses must differ, or the table below could not tell the ICallback
    // answers from the IRegister answers.
    void* lCallback = static_cast<ICallback*>(lManager);
    void* lRegister = static_cast<IRegister*>(lManager);
    ASSERT_NE(lCallback, lRegister);
    struct Case
    {
        uint32_t mId;
        void* mPart;
    } lCases[] = {{0, lCallback}, {1, nullptr}, {2, lCallback}, {3, lRegister}, {12, nullptr}};
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(lManager->GetInterface(lCase.mId, 0), lCase.mPart) << lCase.mId;
        // The IRegister part answers for the whole object.
        EXPECT_EQ(static_cast<IRegister*>(lManager)->GetInterface(lCase.mId, 0), lCase.mPart) << lCase.mId;
    }
}

// Passes only if all three hold after Destroy(0) through IRegister: GetInstance gives null, a post
// reaches no callback, and registering fails.
TEST(KFbxObjectManagerDeathTest, DestroyedManagerIsNeverHandedOutAgain)
{
    // In a child process, so that the other tests keep their manager.
    EXPECT_EXIT(
        {
            Received lReceived;
            KFbxObjectManagerRegister(&lReceived, &Record);
            static_cast<IRegister*>(KFbxObjectManager::GetInstance())->Destroy(0);
            KFbxObjectManagerNotify(Obj(1), 1);
            const bool lClean = KFbxObjectManager::GetInstance() == nullptr && lReceived.mTrace.empty() &&
                                !KFbxObjectManagerRegister(&lReceived, &Record);
            exit(lClean ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
