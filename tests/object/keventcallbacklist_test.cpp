// Tests of callback lists: dispatch order, the consumed flag, and a dispatch
// that stays valid while its callbacks change or destroy the list; and the
// named registry.
#include "fbxfilesdk/object/keventcallbacklist.h"

#include <gtest/gtest.h>

#include <string>

#include "fbxfilesdk/object/kobject.h"

namespace {
// One callback's data: its name, what it does when called, and the shared log.
struct Actor
{
    const char* mName;
    std::string* mLog;
    KEventCallbackList** mList;
    int mAction;
    Actor* mTarget;
};

enum
{
    eNothing,
    eRemoveSelf,
    eRemoveTarget,
    eAddTarget,
    eConsume,
    eDestroyList,
    eClearList
};

// Logs this actor's name, then does its action on the list it reaches through mList; it reads the
// list anew on each call, so an actor always acts on whatever list the test holds at that moment.
void Act(void* pData, void*, KEventRecord* pEvent)
{
    Actor* lActor = static_cast<Actor*>(pData);
    *lActor->mLog += lActor->mName;
    // The list is reached through a pointer to the test's own pointer, so that eDestroyList can
    // set that pointer to null and the test sees the list is gone.
    KEventCallbackList* lList = *lActor->mList;
    switch (lActor->mAction)
    {
    case eRemoveSelf: lList->Remove(lActor, &Act); break;
    case eRemoveTarget: lList->Remove(lActor->mTarget, &Act); break;
    case eAddTarget: lList->Add(lActor->mTarget, &Act, 0); break;
    case eConsume: pEvent->mConsumed = 1; break;
    case eDestroyList:
        // Deletes the list while its Dispatch is still running; the shared pointer is then set to
        // null, so the test skips its second dispatch, and its final delete of a null pointer does
        // nothing.
        delete lList;
        *lActor->mList = nullptr;
        break;
    case eClearList: lList->Clear(); break;
    default: break;
    }
}
} // namespace

TEST(KEventCallbackListTest, DispatchSurvivesCallbacksThatChangeTheList)
{
    struct Case
    {
        const char* mName;
        int mSecondAction;
        const char* mFirstRun;
        const char* mSecondRun;
    };
    // a, b, c, d are added in that order and run in that order; b acts on c
    // (or, when adding, on a fresh callback x).
    const Case kCases[] = {
        {"nothing", eNothing, "abcd", "abcd"},
        {"removes itself", eRemoveSelf, "abcd", "acd"},
        {"removes a later one", eRemoveTarget, "abd", "abd"},
        {"adds one", eAddTarget, "abcd", "abcdx"},
        {"consumes", eConsume, "ab", "abcd"},
        {"clears the list", eClearList, "ab", ""},
        {"destroys the list", eDestroyList, "ab", ""},
    };
    for (const Case& lCase : kCases)
    {
        std::string lLog;
        KEventCallbackList* lList = new KEventCallbackList;
        Actor lX = {"x", &lLog, &lList, eNothing, nullptr};
        Actor lD = {"d", &lLog, &lList, eNothing, nullptr};
        Actor lC = {"c", &lLog, &lList, eNothing, nullptr};
        // Only b has an action: it adds x when adding, and otherwise acts on c.
        Actor lB = {"b", &lLog, &lList, lCase.mSecondAction, lCase.mSecondAction == eAddTarget ? &lX : &lC};
        Actor lA = {"a", &lLog, &lList, eNothing, nullptr};
        for (Actor* lActor : {&lA, &lB, &lC, &lD})
        {
            ASSERT_TRUE(lList->Add(lActor, &Act, 0));
        }
        KEventRecord lEvent = {1, 0};
        // Dispatch must return true in every case, even when a callback has cleared or deleted the
        // list under it.
        EXPECT_TRUE(lList->Dispatch(nullptr, &lEvent));
        EXPECT_EQ(lLog, lCase.mFirstRun) << lCase.mName;
        lLog.clear();
        // After "destroys the list", lList is null, so no second dispatch runs and the log stays
        // empty, which matches that case's expected "".
        if (lList)
        {
            // On the second run b does nothing, so the log shows only what b's first action left
            // behind; for example, "adds one" gives "abcd" and then "abcdx", because x joins the
            // list but is not called in the dispatch that added it.
            lB.mAction = eNothing;
            KEventRecord lAgain = {1, 0};
            lList->Dispatch(nullptr, &lAgain);
        }
        EXPECT_EQ(lLog, lCase.mSecondRun) << lCase.mName;
        delete lList;
    }
}

TEST(KEventCallbackListTest, NestedDispatchAndRemovalOfTheRunningCallback)
{
    std::string lLog;
    KEventCallbackList* lList = new KEventCallbackList;
    struct Nester
    {
        KEventCallbackList* mList;
        std::string* mLog;
        int mDepth;
    } lNester = {lList, &lLog, 0};
    Actor lLast = {"z", &lLog, &lList, eNothing, nullptr};
    ASSERT_TRUE(lList->Add(
        &lNester,
        [](void* pData, void*, KEventRecord* pEvent) {
            Nester* lThis = static_cast<Nester*>(pData);
            *lThis->mLog += "n";
            // The post-increment lets only the outer call dispatch again: the outer "n" starts an
            // inner run that logs "n" and "z", and then the outer run logs its own "z", which
            // gives "nnzz".
            if (lThis->mDepth++ == 0)
            {
                lThis->mList->Dispatch(nullptr, pEvent);
            }
        },
        0));
    ASSERT_TRUE(lList->Add(&lLast, &Act, 0));
    KEventRecord lEvent = {1, 0};
    lList->Dispatch(nullptr, &lEvent);
    EXPECT_EQ(lLog, "nnzz");
    // No callback was added with &lLog as its data, so Remove finds nothing and returns false.
    EXPECT_FALSE(lList->Remove(&lLog, &Act));
    delete lList;
}

TEST(KEventRegistryTest, UnregisteringTheLastHandlerDeletesItsList)
{
    KEventRegistry& lRegistry = KEventRegistry::GetInstance();
    EXPECT_EQ(&KEventRegistry::GetInstance(), &lRegistry);
    std::string lLog;
    // With true, GetList creates the list for a name that has none.
    KEventCallbackList* lList = lRegistry.GetList("OnTest", true);
    ASSERT_NE(lList, nullptr);
    // Names are matched without regard to case, so "ontest" gives the list made for "OnTest".
    EXPECT_EQ(lRegistry.GetList("ontest", false), lList);
    Actor lActor = {"a", &lLog, &lList, eNothing, nullptr};
    lList->Add(&lActor, &Act, 0);

    KEventHandlerEntry lEntry = {KString("OnTest"), &lActor, &Act};
    // Unregistering removes the only callback on "OnTest", clears the entry's callback and deletes
    // the now-empty list, so the next lookup without creation returns null.
    EXPECT_TRUE(lEntry.Unregister());
    EXPECT_EQ(lEntry.mCallback, nullptr);
    EXPECT_EQ(lRegistry.GetList("OnTest", false), nullptr);
    // A second Unregister of the same entry fails, as does one for a name that has no list.
    EXPECT_FALSE(lEntry.Unregister());
    KEventHandlerEntry lMissing = {KString("Nowhere"), nullptr, &Act};
    EXPECT_FALSE(lMissing.Unregister());
}
