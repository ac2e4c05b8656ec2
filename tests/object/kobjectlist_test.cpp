// Tests of object lists: the object-list property with its class filter,
// direction and change count, and the handle lists with their notifier,
// removal order, lookups by full name and clearing.
#include "fbxfilesdk/object/kobjectlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/object/kobjecttesting.h"
#include "tests/object/kplugtesting.h"

using objtest::NewObject;
using objtest::Objects;
using objtest::PlugSystemScope;
using objtest::Release;

namespace {
// Logs what the lists ask and tell it, and refuses the asks it is told to.
class Notifier : public KObject
{
public:
    // One logged notice. Comparing all three fields lets a whole log be matched against an
    // expected vector with a single EXPECT_EQ.
    struct Call
    {
        int mKind;
        KObject* mObject;
        int mIndex;
        bool operator==(const Call& pOther) const
        {
            return mKind == pOther.mKind && mObject == pOther.mObject && mIndex == pOther.mIndex;
        }
    };

    // Logs every notice before answering. It returns false only when the object is the one in
    // mRefused, so a notice with a null object, such as a clear, is always accepted.
    bool ObjectListNotify(KObject*, int pKind, KObject* pObject, int pIndex) override
    {
        mCalls.push_back({pKind, pObject, pIndex});
        return pObject == nullptr || pObject != mRefused;
    }

    std::vector<Call> mCalls;
    // Left null, no object is refused.
    KObject* mRefused = nullptr;
};
} // namespace

// Traces the change count through the adds. Adding First takes it from 0 to 2 and inserting Second
// takes it to 4. The refused Third takes it only to 5, and the accepted group takes it to 7. A
// success counts two and a refusal counts one.
TEST(KPropertyObjectListTest, ChangeCountsCountCallsAndConnectionsAndSurviveRefusals)
{
    Objects lObjects;
    KObject* lOwner = lObjects.Add(NewObject("Owner"));
    KPropertyObjectList* lList = new KPropertyObjectList;
    // Only the owner and the name "Members" are given; the remaining arguments stay null, false or
    // zero.
    lList->Init(lOwner, "Members", nullptr, false, nullptr, 0);
    lOwner->AddProperty(lList);
    EXPECT_TRUE(lList->HasInfoFlag(eKPropertyInfoList | eKPropertyInfoObjectList));
    EXPECT_TRUE(lList->Is(gPlugClassIndex_KPropertyObjectList));

    KObject* lFirst = lObjects.Add(NewObject("First"));
    KObject* lSecond = lObjects.Add(NewObject("Second"));
    EXPECT_TRUE(lList->Add(lFirst));
    EXPECT_EQ(lList->GetChangeCount(), 2);
    EXPECT_TRUE(lList->InsertAt(0, lSecond));
    EXPECT_EQ(lList->GetChangeCount(), 4);
    EXPECT_EQ(lList->GetCount(), 2);
    // InsertAt(0) put Second in front, so First moved to index 1. Reads at 2 and -1 are out of
    // range and give null rather than failing.
    EXPECT_EQ(lList->GetAt(0), lSecond);
    EXPECT_EQ(lList->GetAt(2), nullptr);
    EXPECT_EQ(lList->GetAt(-1), nullptr);
    EXPECT_EQ(lList->IndexOf(lFirst), 1);
    EXPECT_EQ(lList->IndexOf(lOwner), -1);
    // IndexOf gives -1 both for an object that is not in the list and for null.
    EXPECT_EQ(lList->IndexOf(nullptr), -1);

    // A class filter that the object fails refuses it, yet the call counts.
    lList->SetClassFilter(1, gPlugClassIndex_KGenericObjectList);
    // The filter is read back through the two out parameters.
    int lValue = 0;
    int lIndex = 0;
    lList->GetClassFilter(lValue, lIndex);
    EXPECT_EQ(lValue, 1);
    EXPECT_EQ(lIndex, gPlugClassIndex_KGenericObjectList);
    KObject* lThird = lObjects.Add(NewObject("Third"));
    // Third is a plain object, not of the filter's class, so the add fails yet still raises the
    // count from 4 to 5.
    EXPECT_FALSE(lList->Add(lThird));
    EXPECT_EQ(lList->GetChangeCount(), 5);
    KObject* lGroup = lObjects.Add(new KObjectList);
    EXPECT_TRUE(lList->Add(lGroup));
    EXPECT_EQ(lList->GetChangeCount(), 7);

    // With the filter set to -1, -1, SetAt below accepts the plain Third.
    lList->SetClassFilter(-1, -1);
    EXPECT_TRUE(lList->SetAt(0, lThird));
    EXPECT_EQ(lList->GetAt(0), lThird);
    EXPECT_TRUE(lList->Remove(lFirst));
    // Index 5 is past the end, so RemoveAt fails.
    EXPECT_FALSE(lList->RemoveAt(5));
    lList->Clear();
    EXPECT_EQ(lList->GetCount(), 0);
    // After Clear, Second has no destinations left: the list's connection to it goes with its
    // entry.
    EXPECT_EQ(lSecond->GetDstCount(), 0);
}

// With destinations accepted and sources refused, an added object becomes a destination of the
// list. So the target gets the list as its source, while the list gets no source.
TEST(KPropertyObjectListTest, ListThatTakesDestinationsHoldsThem)
{
    Objects lObjects;
    KObject* lOwner = lObjects.Add(NewObject("Owner"));
    KPropertyObjectList* lList = new KPropertyObjectList;
    lList->Init(lOwner, "Constrained", nullptr, false, nullptr, 0);
    lOwner->AddProperty(lList);
    lList->SetStateFlag(eKPlugAcceptsDestinations, true);
    lList->SetStateFlag(eKPlugAcceptsSources | eKPlugOneSidedTarget, false);

    KObject* lTarget = lObjects.Add(NewObject("Target"));
    EXPECT_TRUE(lList->Add(lTarget));
    EXPECT_EQ(lList->GetCount(), 1);
    EXPECT_EQ(lList->GetSrcCount(), 0);
    EXPECT_EQ(lTarget->GetSrc(0), lList);
    EXPECT_EQ(lList->GetAt(0), lTarget);
    EXPECT_EQ(lList->IndexOf(lTarget), 0);
    EXPECT_TRUE(lList->RemoveAt(0));
    // Removing the entry also breaks the connection, leaving the target with no source.
    EXPECT_EQ(lTarget->GetSrcCount(), 0);
}

TEST(KObjectListTest, NotifierIsAskedBeforeAndToldAfterEachChange)
{
    PlugSystemScope lSystem;
    Objects lObjects;
    Notifier* lNotifier = static_cast<Notifier*>(lObjects.Add(new Notifier));
    KObjectList* lList = static_cast<KObjectList*>(lObjects.Add(new KObjectList));
    // Until SetNotifier is called, the list is its own notifier.
    EXPECT_EQ(lList->GetNotifier(), lList);
    lList->SetNotifier(lNotifier);
    KObject* lFirst = lObjects.Add(NewObject("First"));
    KObject* lSecond = lObjects.Add(NewObject("Second"));
    const HdlKObject lFirstHandle = HdlKObject::Of(lFirst);
    const HdlKObject lSecondHandle = HdlKObject::Of(lSecond);

    EXPECT_EQ(lList->Add(lFirstHandle), 0);
    // Index 7 is past the end, yet the handle lands at index 1, the end of a one-entry list.
    EXPECT_EQ(lList->InsertAt(7, lSecondHandle), 1);
    EXPECT_EQ(lList->SetAt(0, lSecondHandle), 0);
    // Index 2 is out of range, so SetAt gives -1 and, as the log shows, sends no notice.
    EXPECT_EQ(lList->SetAt(2, lFirstHandle), -1);
    // The list went [First], then [First, Second], then [Second, Second] after SetAt(0). Removing
    // index 1 leaves [Second], so the second RemoveAt(1) fails without a notice.
    EXPECT_TRUE(lList->RemoveAt(1));
    EXPECT_FALSE(lList->RemoveAt(1));
    // The add notices carry index 0 even for InsertAt(7) and SetAt(0). SetAt is reported as an
    // add, with no remove notice for the entry it replaces.
    const std::vector<Notifier::Call> kExpected = {
        {eKObjectListBeforeAdd, lFirst, 0},     {eKObjectListAfterAdd, lFirst, 0},
        {eKObjectListBeforeAdd, lSecond, 0},    {eKObjectListAfterAdd, lSecond, 0},
        {eKObjectListBeforeAdd, lSecond, 0},    {eKObjectListAfterAdd, lSecond, 0},
        {eKObjectListBeforeRemove, lSecond, 1}, {eKObjectListAfterRemove, lSecond, 1},
    };
    EXPECT_EQ(lNotifier->mCalls, kExpected);

    // Refusals leave the list as it was.
    lNotifier->mRefused = lFirst;
    // A refused Add or SetAt returns -1 and leaves the list at [Second].
    EXPECT_EQ(lList->Add(lFirstHandle), -1);
    EXPECT_EQ(lList->SetAt(0, lFirstHandle), -1);
    EXPECT_EQ(lList->GetCount(), 1);
    // GetAt gives a pointer to the stored handle, so it is dereferenced to compare.
    EXPECT_EQ(*lList->GetAt(0), lSecondHandle);
    EXPECT_EQ(lList->GetAt(1), nullptr);
    EXPECT_EQ(lList->GetAt(-1), nullptr);
}

TEST(KObjectListTest, AddListSkipsRefusedHandlesAndRemoveTakesTheLaterTwin)
{
    PlugSystemScope lSystem;
    Objects lObjects;
    Notifier* lNotifier = static_cast<Notifier*>(lObjects.Add(new Notifier));
    KObjectList* lSource = static_cast<KObjectList*>(lObjects.Add(new KObjectList));
    KObjectList* lTarget = static_cast<KObjectList*>(lObjects.Add(new KObjectList));
    KObject* lItems[] = {lObjects.Add(NewObject("A")), lObjects.Add(NewObject("B")), lObjects.Add(NewObject("C"))};
    for (KObject* lItem : lItems)
    {
        lSource->Add(HdlKObject::Of(lItem));
    }
    lTarget->SetNotifier(lNotifier);
    lNotifier->mRefused = lItems[1];
    // The source holds A, B, C. B is refused, so 2 entries are added and the target holds [A, C].
    EXPECT_EQ(lTarget->AddList(*lSource), 2);
    EXPECT_EQ(lTarget->GetCount(), 2);
    // Adding a list to itself adds each of its entries once.
    lNotifier->mRefused = nullptr;
    // Only the two entries present at the start are copied, not the ones appended during the call,
    // giving [A, C, A, C].
    EXPECT_EQ(lTarget->AddList(*lTarget), 2);
    ASSERT_EQ(lTarget->GetCount(), 4);

    // A, C, A, C: removing A takes the entry at index 2.
    lNotifier->mCalls.clear();
    // Removing A is expected to take the later twin, and the notice below shows index 2. That
    // leaves [A, C, C].
    EXPECT_TRUE(lTarget->Remove(HdlKObject::Of(lItems[0])));
    // A single removal gives exactly one before notice and one after notice.
    ASSERT_EQ(lNotifier->mCalls.size(), 2u);
    EXPECT_EQ(lNotifier->mCalls[0].mIndex, 2);
    EXPECT_EQ(*lTarget->GetAt(2), HdlKObject::Of(lItems[2]));
    // B was never added, so there is nothing to remove.
    EXPECT_FALSE(lTarget->Remove(HdlKObject::Of(lItems[1])));
    lNotifier->mRefused = lItems[2];
    // The notifier refuses C's removal, so Remove fails and the count stays 3.
    EXPECT_FALSE(lTarget->Remove(HdlKObject::Of(lItems[2])));
    EXPECT_EQ(lTarget->GetCount(), 3);
    lNotifier->mRefused = nullptr;
}

TEST(KObjectListTest, FindByNameSeesOnlyLiveObjectsFirstInListOrder)
{
    PlugSystemScope lSystem;
    Objects lObjects;
    KObjectList* lList = static_cast<KObjectList*>(lObjects.Add(new KObjectList));
    KObject* lGone = NewObject("Ghost");
    KObject* lFirst = lObjects.Add(NewObject("Twin"));
    KObject* lSecond = lObjects.Add(NewObject("Twin"));
    // The second Twin gets the full name "Rig:Twin", unlike the other two.
    lSecond->SetNameSpace("Rig");
    KObject* lThird = lObjects.Add(NewObject("Twin"));
    for (KObject* lItem : {lGone, lFirst, lSecond, lThird})
    {
        lList->Add(HdlKObject::Of(lItem));
    }
    Release(lGone);
    // The dead handle at index 0 is skipped, so no live object answers to "Ghost" and the null
    // handle comes back.
    EXPECT_EQ(lList->FindByName("Ghost"), gNullHdlKObject);
    // Both lFirst and lThird are plain "Twin"; the earlier one in list order wins.
    EXPECT_EQ(lList->FindByName("Twin").Get(), lFirst);
    EXPECT_EQ(lList->FindByName("Rig:Twin").Get(), lSecond);
    // A null name finds nothing.
    EXPECT_EQ(lList->FindByName(nullptr), gNullHdlKObject);
    // The dead handle stays until removed.
    EXPECT_EQ(lList->GetCount(), 4);
}

TEST(KObjectListTest, ClearAsksFirstAndDestroysOnlyWhenTold)
{
    PlugSystemScope lSystem;
    Objects lObjects;
    Notifier* lNotifier = static_cast<Notifier*>(lObjects.Add(new Notifier));
    KObjectList* lList = static_cast<KObjectList*>(lObjects.Add(new KObjectList));
    lList->SetNotifier(lNotifier);
    KObject* lKept = lObjects.Add(NewObject("Kept"));
    lList->Add(HdlKObject::Of(lKept));
    lNotifier->mCalls.clear();
    // Clear(false) sends a single before-clear notice with a null object and index 0, and no
    // remove notice per entry.
    lList->Clear(false);
    EXPECT_EQ(lNotifier->mCalls, (std::vector<Notifier::Call>{{eKObjectListBeforeClear, nullptr, 0}}));
    EXPECT_EQ(lList->GetCount(), 0);
    lNotifier->mCalls.clear();
    lList->Clear(true);
    // Clearing an empty list sends no notice at all.
    EXPECT_TRUE(lNotifier->mCalls.empty());

    // These objects are not in lObjects, because Clear(true) below destroys them.
    const HdlKObject lFirst = HdlKObject::Of(NewObject("First"));
    const HdlKObject lSecond = HdlKObject::Of(NewObject("Second"));
    lList->Add(lFirst);
    lList->Add(lSecond);
    // First is in the list twice; after Clear(true) both handles are dead and the list is empty.
    lList->Add(lFirst);
    lList->Clear(true);
    EXPECT_FALSE(lFirst.IsAlive());
    EXPECT_FALSE(lSecond.IsAlive());
    EXPECT_EQ(lList->GetCount(), 0);
    EXPECT_TRUE(lList->Is(gPlugClassIndex_KGenericObjectList));
}
