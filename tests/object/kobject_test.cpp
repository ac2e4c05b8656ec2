// Tests of objects: destruction order and its events, container
// notifications, state flags, pending replacements, connection records on the
// event list, names, the unused test, and property removal, reference
// properties and clones.
#include "fbxfilesdk/object/kobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/keventcallbacklist.h"
#include "tests/foundation/memorytesting.h"
#include "tests/object/kobjecttesting.h"
#include "tests/object/kplugtesting.h"

using objtest::Event;
using objtest::PlugSystemScope;
using objtest::Recorder;
using objtest::Release;
using objtest::TestPlug;

namespace {
KObject* NewObject(const char* pName)
{
    KObject* lObject = new KObject;
    lObject->Construct(nullptr);
    lObject->SetName(pName);
    return lObject;
}

// A container that logs the notifications and plug events of its members.
class Container : public KObject
{
public:
    bool OnMemberNotify(KObject*, int pKind, KObject*, const void*, int) override
    {
        mNotifications.push_back(pKind);
        return true;
    }
    bool OnMemberPlugEvent(KObject*, const KPlugRoute*, int pKind, KPlug*, const void*, const void*,
                           const void*) override
    {
        mPlugEvents.push_back(pKind);
        return true;
    }
    bool OnMemberConnectionEvent(KObject*, const KPlugRoute*, int pKind, KPlug*, int, KPlug*, uint8_t, KPlug*) override
    {
        return pKind != mRefusedKind;
    }

    std::vector<int> mNotifications;
    std::vector<int> mPlugEvents;
    int mRefusedKind = -1;
};
} // namespace

TEST(KObjectTest, DestructionDropsPropertiesAndConnectionsWithItsEvents)
{
    PlugSystemScope lSystem;
    Recorder lLog;
    Container* lContainer = new Container;
    KObject* lObject = NewObject("Obj");
    KObject* lSource = NewObject("Src");
    KObject* lDestination = NewObject("Dst");
    lObject->SetContainer(lContainer);
    KProperty* lProperty = lObject->CreateProperty("P", eKPropertyInt, nullptr, false, false, nullptr, false);
    TestPlug lPropertySource;
    ASSERT_TRUE(lProperty->ConnectSrc(&lPropertySource));
    ASSERT_TRUE(lObject->ConnectSrc(lSource));
    ASSERT_TRUE(lObject->ConnectDst(lDestination));
    lLog.Watch(lObject);
    lContainer->mNotifications.clear();
    const HdlKObject lHandle = HdlKObject::Of(lObject);

    lObject->Destruct();
    EXPECT_EQ(lObject->GetPropertyCount(), 0);
    EXPECT_EQ(lObject->GetSrcCount(), 0);
    EXPECT_EQ(lObject->GetDstCount(), 0);
    EXPECT_EQ(lSource->GetDstCount(), 0);
    EXPECT_EQ(lDestination->GetSrcCount(), 0);
    EXPECT_EQ(lPropertySource.GetDstCount(), 0);
    EXPECT_TRUE(lObject->HasLifeFlag(kKObjectLifeDestroying));
    // Once through the container notification, once from the plug's destruct
    // step; the property's own climbs from it.
    int lObjectDestroyed = 0;
    for (const Event& lEvent : lLog.mEvents)
    {
        lObjectDestroyed += lEvent.mKind == eKPlugDestroyed && lEvent.mSender == lObject ? 1 : 0;
    }
    EXPECT_EQ(lObjectDestroyed, 2);
    EXPECT_EQ(lLog.Count(eKPlugDestroyed), 3);
    ASSERT_FALSE(lContainer->mNotifications.empty());
    EXPECT_EQ(lContainer->mNotifications.front(), eKObjectNotifyDestroyed);
    // The property's disconnection was told before the object's own.
    const std::vector<int> lKinds = lLog.Kinds();
    ASSERT_GE(lKinds.size(), 2u);
    EXPECT_EQ(lLog.mEvents[1], (Event{eKPlugBeforeSrcDisconnect, lProperty, 0, &lPropertySource}));
    EXPECT_EQ(lKinds.back(), eKPlugDestroyed);

    lObject->Destroy(0);
    EXPECT_FALSE(lHandle.IsAlive());
    Release(lSource);
    Release(lDestination);
    Release(lContainer);
}

namespace {
// An object that puts the removal notices of its properties on a listener's log.
class NoticeLogger : public KObject
{
public:
    explicit NoticeLogger(Recorder* pLog) : mLog(pLog) {}
    bool PropertyNotify(int pKind, KProperty* pProperty, bool pOwned, int pWord) override
    {
        if (pKind == eKObjectPropertyRemoving || pKind == eKObjectPropertyRemoved)
        {
            mLog->mEvents.push_back({pKind, pProperty, GetPropertyCount(), nullptr});
        }
        return KObject::PropertyNotify(pKind, pProperty, pOwned, pWord);
    }
    Recorder* mLog;
};
} // namespace

// Destroying the whole object tells each property's removal and its end, last
// first, with the list shrinking between them; only the connected one tells
// of a disconnection, and before any property leaves.
TEST(KObjectTest, DestructionTellsEachPropertyGoLastFirst)
{
    PlugSystemScope lSystem;
    Recorder lLog;
    NoticeLogger* lObject = new NoticeLogger(&lLog);
    lObject->Construct(nullptr);
    KProperty* lProperties[3] = {};
    const char* const lNames[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
    {
        lProperties[i] = lObject->CreateProperty(lNames[i], eKPropertyInt, nullptr, false, false, nullptr, false);
        ASSERT_NE(lProperties[i], nullptr);
    }
    TestPlug lSource;
    ASSERT_TRUE(lProperties[1]->ConnectSrc(&lSource));
    lLog.Watch(lObject);

    lObject->Destruct();
    std::vector<Event> lSeen;
    for (const Event& lEvent : lLog.mEvents)
    {
        if (lEvent.mSender != lObject)
        {
            lSeen.push_back(lEvent);
        }
    }
    const std::vector<Event> lExpected = {
        {eKPlugBeforeSrcDisconnect, lProperties[1], 0, &lSource},
        {eKPlugAfterSrcDisconnect, lProperties[1], 0, &lSource},
        {eKObjectPropertyRemoving, lProperties[2], 3, nullptr},
        {eKObjectPropertyRemoved, lProperties[2], 2, nullptr},
        {eKPlugDestroyed, lProperties[2], -1, nullptr},
        {eKObjectPropertyRemoving, lProperties[1], 2, nullptr},
        {eKObjectPropertyRemoved, lProperties[1], 1, nullptr},
        {eKPlugDestroyed, lProperties[1], -1, nullptr},
        {eKObjectPropertyRemoving, lProperties[0], 1, nullptr},
        {eKObjectPropertyRemoved, lProperties[0], 0, nullptr},
        {eKPlugDestroyed, lProperties[0], -1, nullptr},
    };
    EXPECT_EQ(lSeen, lExpected);
    EXPECT_EQ(lSource.GetDstCount(), 0);
    lObject->Destroy(0);
}

TEST(KObjectTest, ObjectDeletedWithoutDestructStepStillReleasesItsProperties)
{
    KObject* lObject = NewObject("Obj");
    KObject* lSource = NewObject("Src");
    lObject->CreateProperty("P", eKPropertyString, nullptr, false, false, nullptr, false);
    ASSERT_TRUE(lObject->ConnectSrc(lSource));
    const int lLive = KPlugGetLiveCount();
    lObject->Destroy(0);
    EXPECT_EQ(KPlugGetLiveCount(), lLive - 2);
    EXPECT_EQ(lSource->GetDstCount(), 0);
    Release(lSource);
}

TEST(KObjectTest, SetStateFlagsNotifiesChangesAndRenewals)
{
    PlugSystemScope lSystem;
    Container* lContainer = new Container;
    KObject* lObject = NewObject("Obj");
    lObject->SetContainer(lContainer);
    Recorder lLog;
    lLog.Watch(lObject);

    struct Step
    {
        uint32_t mFlags;
        bool mResult;
        std::vector<int> mNotifications;
        std::vector<int> mPlugEvents;
        bool mNewStamp;
    };
    const Step kSteps[] = {
        {0, false, {}, {}, false},
        {1, true, {eKObjectNotifyStateSet}, {eKPlugStateSet}, true},
        {1, false, {eKObjectNotifyStateRenewed}, {eKPlugStateRenewed}, false},
        {3, true, {eKObjectNotifyStateRenewed, eKObjectNotifySecondStateSet}, {eKPlugStateRenewed}, true},
        {0, true, {eKObjectNotifyStateCleared, eKObjectNotifySecondStateCleared}, {eKPlugStateCleared}, false},
    };
    for (const Step& lStep : kSteps)
    {
        lContainer->mNotifications.clear();
        lLog.mEvents.clear();
        const uint32_t lStamp = lObject->GetStateStamp();
        EXPECT_EQ(lObject->SetStateFlags(lStep.mFlags), lStep.mResult) << lStep.mFlags;
        EXPECT_EQ(lContainer->mNotifications, lStep.mNotifications) << lStep.mFlags;
        EXPECT_EQ(lLog.Kinds(), lStep.mPlugEvents) << lStep.mFlags;
        EXPECT_EQ(lObject->GetStateStamp() != lStamp, lStep.mNewStamp) << lStep.mFlags;
    }
    Release(lObject);
    Release(lContainer);
}

TEST(KObjectTest, ContainerSeesSourceConnectionsAndCanRefuseThem)
{
    PlugSystemScope lSystem;
    Container* lContainer = new Container;
    KObject* lObject = NewObject("Obj");
    KObject* lSource = NewObject("Src");
    lObject->SetContainer(lContainer);
    ASSERT_TRUE(lObject->ConnectSrc(lSource));
    EXPECT_EQ(
        lContainer->mNotifications,
        (std::vector<int>{eKObjectNotifySourceConnecting, eKObjectNotifySourceConnected, eKObjectNotifySourceChanged}));
    lContainer->mNotifications.clear();
    ASSERT_TRUE(lObject->DisconnectSrc(lSource));
    EXPECT_EQ(lContainer->mNotifications,
              (std::vector<int>{eKObjectNotifySourceDisconnecting, eKObjectNotifySourceDisconnected,
                                eKObjectNotifySourceChanged}));

    lContainer->mRefusedKind = eKPlugAskSource;
    EXPECT_FALSE(lObject->ConnectSrc(lSource));
    EXPECT_EQ(lObject->GetSrcCount(), 0);
    Release(lSource);
    Release(lObject);
    Release(lContainer);
}

TEST(KObjectTest, ReplacementAtAnObjectLeavesNoPendingRecord)
{
    KObject* lDestination = NewObject("Dst");
    KObject* lOld = NewObject("Old");
    KObject* lNew = NewObject("New");
    ASSERT_TRUE(lDestination->ConnectSrc(lOld));
    ASSERT_TRUE(lDestination->ReplaceSrc(lOld, lNew, -1));
    EXPECT_EQ(lDestination->GetSrc(0), lNew);
    EXPECT_FALSE(lDestination->IsConnectionPending(lDestination, lOld));
    EXPECT_FALSE(lOld->IsConnectionPending(lOld, lDestination));
    Release(lNew);
    Release(lOld);
    Release(lDestination);
}

TEST(KObjectTest, OwnConnectionsAreRecordedOnTheEventList)
{
    PlugSystemScope lSystem;
    KObject* lObject = NewObject("Obj");
    KObject* lSource = NewObject("Src");
    struct Log
    {
        std::vector<int> mKinds;
        HdlKObject mOther;
    } lRecords;
    lObject->GetEventCallbackList(true)->Add(
        &lRecords,
        [](void* pData, void*, KEventRecord* pEvent) {
            ASSERT_EQ(pEvent->mType, kKObjectConnectionEventType);
            const KObjectConnectionEvent* lEvent = static_cast<const KObjectConnectionEvent*>(pEvent);
            static_cast<Log*>(pData)->mKinds.push_back(lEvent->mKind);
            static_cast<Log*>(pData)->mOther = lEvent->mOther;
        },
        0);
    ASSERT_TRUE(lObject->ConnectSrc(lSource));
    ASSERT_TRUE(lObject->DisconnectSrc(lSource));
    lObject->BeginChange();
    EXPECT_EQ(lRecords.mKinds, (std::vector<int>{1, 4, 2, 5, 6}));
    EXPECT_EQ(lRecords.mOther.Get(), nullptr);

    // Connecting the object as a source elsewhere records nothing here.
    KObject* lTarget = NewObject("Target");
    lRecords.mKinds.clear();
    ASSERT_TRUE(lTarget->ConnectSrc(lObject));
    EXPECT_TRUE(lRecords.mKinds.empty());
    Release(lTarget);
    Release(lSource);
    Release(lObject);
}

TEST(KObjectTest, IsUnusedUntilSomethingConnects)
{
    KObject* lObject = NewObject("Obj");
    KObject* lSource = NewObject("Src");
    EXPECT_TRUE(lObject->IsUnused(0));
    EXPECT_FALSE(lObject->IsUnused(1));
    ASSERT_TRUE(lObject->ConnectSrc(lSource));
    EXPECT_FALSE(lObject->IsUnused(0));
    lObject->DisconnectSrc(lSource);
    KProperty* lProperty = lObject->CreateProperty("P", eKPropertyInt, nullptr, false, false, nullptr, false);
    ASSERT_TRUE(lProperty->ConnectSrc(lSource));
    EXPECT_FALSE(lObject->IsUnused(0));
    Release(lSource);
    Release(lObject);
}

TEST(KObjectTest, NamesSendTheirEventsAndRebuildTheFullName)
{
    KObject* lObject = NewObject("");
    Recorder lLog;
    lLog.Watch(lObject);
    lObject->SetInitialName("   ");
    EXPECT_STREQ(lObject->GetName(), "1");
    lObject->SetInitialName(" Lead");
    EXPECT_STREQ(lObject->GetName(), " Lead");
    EXPECT_STREQ(lObject->GetFullNameCached(), " Lead");
    lLog.mEvents.clear();
    lObject->SetName(" Lead");
    EXPECT_TRUE(lLog.mEvents.empty());
    lObject->SetName("Cube");
    EXPECT_EQ(lLog.Kinds(), (std::vector<int>{eKPlugNameChanging, eKPlugNameChanged}));
    EXPECT_STREQ(lObject->GetFullNameCached(), "Cube");
    EXPECT_STREQ(KObjectComposeName(nullptr, "Model", "Rig", "Hips").Buffer(), "Model::Rig:Hips");

    KObject* lUnnamed = new KObject;
    Recorder lUnnamedLog;
    lUnnamedLog.Watch(lUnnamed);
    lUnnamed->SetName("");
    EXPECT_EQ(lUnnamedLog.Count(eKPlugNameChanged), 1);
    Release(lUnnamed);
    Release(lObject);
}

TEST(KObjectTest, FilteredAccessSeesOnlyObjectsOfTheClass)
{
    KObject* lObject = NewObject("Obj");
    KObject* lFirst = NewObject("First");
    KObject* lSecond = NewObject("Second");
    TestPlug lPlain(&gPlugClassInfo_KPlug);
    ASSERT_TRUE(lObject->ConnectSrc(lFirst));
    ASSERT_TRUE(lObject->ConnectSrc(&lPlain));
    ASSERT_TRUE(lObject->ConnectSrc(lSecond));
    EXPECT_EQ(lObject->GetSrcCountFiltered(gPlugClassIndex_KObject), 2);
    EXPECT_EQ(lObject->GetSrcObjectFiltered(1, gPlugClassIndex_KObject), lSecond);
    EXPECT_EQ(lObject->GetSrcObjectFiltered(1, -1), nullptr);
    EXPECT_EQ(lFirst->GetDstObjectFiltered(0, gPlugClassIndex_KObject), lObject);
    // Indexes outside the lists read as no object.
    EXPECT_EQ(lObject->GetSrcObjectFiltered(2, gPlugClassIndex_KObject), nullptr);
    EXPECT_EQ(lObject->GetSrcObjectFiltered(-1, -1), nullptr);
    EXPECT_EQ(lObject->GetSrcObjectFiltered(3, -1), nullptr);
    EXPECT_EQ(lFirst->GetDstObjectFiltered(1, gPlugClassIndex_KObject), nullptr);

    // The view follows later changes and goes with its object.
    lObject->DisconnectSrc(lFirst);
    EXPECT_EQ(lObject->GetSrcObjectFiltered(0, gPlugClassIndex_KObject), lSecond);
    Release(lObject);
    EXPECT_EQ(lSecond->GetDstCount(), 0);
    EXPECT_EQ(lPlain.GetDstCount(), 0);
    Release(lFirst);
    Release(lSecond);
}

TEST(KObjectTest, RemovingAPropertyFindsItAgainAfterItsReferencesGo)
{
    KObject* lObject = NewObject("Obj");
    // The reference stands before what it refers to: destroying it moves the
    // referenced property down by one.
    KProperty* lReference = lObject->CreateProperty("R", eKPropertyReference, nullptr, false, true, nullptr, false);
    KProperty* lTarget = lObject->CreateProperty("P", eKPropertyDouble, nullptr, false, false, nullptr, false);
    KProperty* lAfter = lObject->CreateProperty("Q", eKPropertyDouble, nullptr, false, false, nullptr, false);
    ASSERT_TRUE(lReference->ConnectSrc(lTarget));
    ASSERT_TRUE(lObject->DestroyPropertyAt(1));
    ASSERT_EQ(lObject->GetPropertyCount(), 1);
    EXPECT_EQ(lObject->GetProperty(0), lAfter);

    KPropertyTemplate<int> lEmbedded;
    lEmbedded.InitCallbackProperty("Embedded", lObject, nullptr, nullptr);
    EXPECT_EQ(lObject->AddProperty(&lEmbedded), 1);
    ASSERT_TRUE(lObject->DestroyProperty(&lEmbedded));
    lObject->RemoveChild(&lEmbedded);
    Release(lObject);
}

TEST(KObjectTest, TheReadersFormOfCreatePropertyGivesBackTheExistingProperty)
{
    KObject* lObject = NewObject("Obj");
    KProperty* lSize = lObject->CreateProperty("Size", eKPropertyDouble, nullptr, false, false);
    ASSERT_NE(lSize, nullptr);
    // Whatever kind the second call names, the property of that name answers.
    EXPECT_EQ(lObject->CreateProperty("Size", eKPropertyInt, nullptr, true, true), lSize);
    EXPECT_EQ(lObject->GetPropertyCount(), 1);
    EXPECT_EQ(lSize->GetValueType(), eKPropertyDouble);
    // The full form still numbers a second property of a taken name.
    KProperty* lSecond = lObject->CreateProperty("Size", eKPropertyInt, nullptr, false, false, nullptr, false);
    ASSERT_NE(lSecond, nullptr);
    EXPECT_STREQ(lSecond->GetName(), "Size 0");
    Release(lObject);
}

TEST(KObjectTest, APropertyRefusedAnyRequestIsNotMadeOrIsMadeWhole)
{
    for (uint64_t lFail = 1;; ++lFail)
    {
        SCOPED_TRACE(lFail);
        KObject* lObject = NewObject("Obj");
        KProperty* lProperty = nullptr;
        bool lFailed = false;
        {
            AllocationMeter lMeter(lFail);
            lProperty = lObject->CreateProperty("Size", eKPropertyDouble, nullptr, true, false, nullptr, false);
            lFailed = lMeter.Failed();
        }
        if (lProperty)
        {
            EXPECT_STREQ(lProperty->GetName(), "Size");
            EXPECT_TRUE(lProperty->HasInfoFlag(eKPropertyInfoAnimatable));
            EXPECT_EQ(lObject->GetProperty(0), lProperty);
        }
        else
        {
            EXPECT_EQ(lObject->GetPropertyCount(), 0);
        }
        Release(lObject);
        if (!lFailed)
        {
            EXPECT_NE(lProperty, nullptr);
            break;
        }
    }
}

TEST(KObjectTest, ReferencePropertiesTakeTheirNameAndLimitsOrAreRefused)
{
    KObject* lLight = NewObject("Light");
    KObject* lRig = NewObject("Rig");
    KProperty* lIntensity = lLight->CreateProperty("Intensity", eKPropertyDouble, nullptr, true, false, nullptr, false);
    lIntensity->SetMinMax(-1.0, 5.0);

    KProperty* lDefault = lRig->CreateReferenceProperty(lIntensity, nullptr);
    ASSERT_NE(lDefault, nullptr);
    EXPECT_STREQ(lDefault->GetName(), "Light.Intensity");
    EXPECT_TRUE(lDefault->IsInfoFlag64());
    EXPECT_TRUE(lDefault->IsAnimatable());
    EXPECT_FALSE(lDefault->HasInfoFlag(eKPropertyInfoNamedReference));
    EXPECT_EQ(lDefault->GetMin(), -1.0);
    EXPECT_EQ(lDefault->GetMax(), 5.0);
    EXPECT_EQ(lDefault->GetReferencedProperty(), lIntensity);

    KProperty* lNamed = lRig->CreateReferenceProperty(lIntensity, "Gain");
    ASSERT_NE(lNamed, nullptr);
    EXPECT_STREQ(lNamed->GetName(), "Gain");
    EXPECT_TRUE(lNamed->HasInfoFlag(eKPropertyInfoNamedReference));

    KProperty* lObjectProperty =
        lLight->CreateProperty("Target", eKPropertyObject, nullptr, false, false, nullptr, false);
    EXPECT_EQ(lRig->CreateReferenceProperty(lObjectProperty, nullptr), nullptr);
    EXPECT_EQ(lRig->CreateReferenceProperty(nullptr, nullptr), nullptr);
    // A referent that takes no destinations: the half-made reference goes.
    KProperty* lClosed = lLight->CreateProperty("Closed", eKPropertyInt, nullptr, false, false, nullptr, false);
    lClosed->SetStateFlag(eKPlugAcceptsDestinations, false);
    EXPECT_EQ(lRig->CreateReferenceProperty(lClosed, nullptr), nullptr);
    EXPECT_EQ(lRig->GetPropertyCount(), 2);
    Release(lLight);
    EXPECT_EQ(lRig->GetPropertyCount(), 0);
    Release(lRig);
}

// An object that promises three properties, made one at a time when reached.
class Promising : public KObject
{
public:
    Promising() { DeferProperties(kPromised, 3); }

protected:
    void MakePromisedProperty(int pSlot) override
    {
        // Null only when memory is refused; the slot then stays empty.
        (void)MakeNamedProperty(kPromised[pSlot].mName, eKPropertyDouble, nullptr, false, false, nullptr);
    }

private:
    static const KPromisedProperty kPromised[3];
};
const KPromisedProperty Promising::kPromised[3] = {{"Alpha", false}, {"Beta", false}, {"Gamma", false}};

// A renamed property is found by its new name as the first of that name,
// whether the object's properties were all made first or are still
// promised, and whether the renamed one took a promised slot or came after.
TEST(KObjectTest, ARenamedPropertyIsFoundByItsNewNameWhateverWasPromised)
{
    const struct
    {
        const char* mRenamed;
        const char* mNewName;
    } kCases[] = {
        {"Alpha", "Gamma"},
        {"Gamma", "Alpha"},
        {"Extra", "Beta"},
        {"Beta", "Fresh"},
    };
    for (const auto& lCase : kCases)
    {
        for (bool lAllMade : {false, true})
        {
            SCOPED_TRACE(std::string(lCase.mRenamed) + " to " + lCase.mNewName + (lAllMade ? ", all made" : ""));
            Promising* lObject = new Promising;
            lObject->Construct(nullptr);
            if (lAllMade)
            {
                lObject->KeepPropertyPromise();
            }
            ASSERT_NE(nullptr, lObject->CreateProperty("Extra", eKPropertyDouble, nullptr, false, false));
            KProperty* lRenamed = lObject->FindProperty(lCase.mRenamed);
            ASSERT_NE(nullptr, lRenamed);
            ASSERT_TRUE(lRenamed->SetName(lCase.mNewName, false));
            const int lFoundIndex = lObject->FindPropertyIndexByName(lCase.mNewName);
            KProperty* lFound = lObject->FindProperty(lCase.mNewName);
            // The first of the name by index, every property made to read its name.
            int lFirst = -1;
            for (int i = 0; i < lObject->GetPropertyCount() && lFirst < 0; ++i)
            {
                if (std::string(lObject->GetProperty(i)->GetName()) == lCase.mNewName)
                {
                    lFirst = i;
                }
            }
            ASSERT_GE(lFirst, 0);
            EXPECT_EQ(lFirst, lFoundIndex);
            EXPECT_EQ(lObject->GetProperty(lFirst), lFound);
            Release(lObject);
        }
    }
}

namespace {
// The index of the first property of that name, read by a walk that makes nothing.
int FirstNamed(const KObject* pObject, const char* pName)
{
    for (int i = 0; i < pObject->GetPropertyCount(); ++i)
    {
        const char* lName = pObject->GetPropertyNameAt(i);
        if (lName && std::string(lName) == pName)
        {
            return i;
        }
    }
    return -1;
}

// Both look-ups by name agree with the walk for each name.
void ExpectFoundAsByWalk(const KObject* pObject, const std::vector<std::string>& pNames)
{
    for (const std::string& lName : pNames)
    {
        SCOPED_TRACE(lName);
        const int lFirst = FirstNamed(pObject, lName.c_str());
        EXPECT_EQ(lFirst, pObject->FindPropertyIndexByName(lName.c_str()));
        EXPECT_EQ(lFirst < 0 ? nullptr : pObject->GetMadeProperty(lFirst), pObject->FindProperty(lName.c_str()));
    }
}

// 3 promised, then P0 onwards: with 100, the names are indexed while the
// promises stand; with 300, every promised property is made first.
Promising* NewManyPropertied(int pCount)
{
    Promising* lObject = new Promising;
    lObject->Construct(nullptr);
    for (int i = 0; i < pCount; ++i)
    {
        const std::string lName = "P" + std::to_string(i);
        EXPECT_NE(nullptr, lObject->CreateProperty(lName.c_str(), eKPropertyDouble, nullptr, false, true, nullptr, false));
    }
    return lObject;
}
} // namespace

// An object of many properties answers look-ups by name as the walk would,
// the first of a name in the current order, through renames (to a name
// another holds, before or after it, or of a promised property), the making
// of a promised property, removals that move the properties after them, and
// properties added after the last look-up, renamed before the next.
TEST(KObjectTest, ManyPropertiesAreFoundByNameAsAWalkFindsThemThroughEveryChange)
{
    for (int lCount : {100, 300})
    {
        SCOPED_TRACE(lCount);
        Promising* lObject = NewManyPropertied(lCount);
        const std::vector<std::string> kNames = {"Alpha", "Beta", "Gamma", "P0", "P5",   "P10",
                                                 "P60",   "P90",  "Late",  "Gone", "Missing"};
        const auto lRename = [lObject](const char* pFrom, const char* pTo) {
            KProperty* lProperty = lObject->GetProperty(FirstNamed(lObject, pFrom));
            ASSERT_NE(nullptr, lProperty);
            ASSERT_TRUE(lProperty->SetName(pTo, false));
        };
        ExpectFoundAsByWalk(lObject, kNames);
        // An earlier property takes a later one's name, and a later one a promised property's.
        lRename("P10", "P60");
        lRename("P90", "Beta");
        ExpectFoundAsByWalk(lObject, kNames);
        // A promised property made, then renamed (which ends the promises).
        ASSERT_NE(nullptr, lObject->GetProperty(2));
        ExpectFoundAsByWalk(lObject, kNames);
        lRename("Gamma", "P5");
        ExpectFoundAsByWalk(lObject, kNames);
        // Added without a look-up since, then renamed: to a new name, and to an earlier one's.
        KProperty* lLate = lObject->CreateProperty("Late", eKPropertyInt, nullptr, false, true, nullptr, false);
        KProperty* lLater = lObject->CreateProperty("Later", eKPropertyInt, nullptr, false, true, nullptr, false);
        ASSERT_NE(nullptr, lLate);
        ASSERT_NE(nullptr, lLater);
        ASSERT_TRUE(lLater->SetName("P0", false));
        ExpectFoundAsByWalk(lObject, kNames);
        // The first of a doubled name leaves: the second answers, one place down.
        ASSERT_TRUE(lObject->DestroyPropertyAt(FirstNamed(lObject, "P60")));
        ExpectFoundAsByWalk(lObject, kNames);
        ASSERT_TRUE(lObject->DestroyPropertyAt(FirstNamed(lObject, "Beta")));
        ExpectFoundAsByWalk(lObject, kNames);
        // The first P0 goes by renaming: the late one answers for it.
        lRename("P0", "Gone");
        EXPECT_EQ(lObject->GetMadeProperty(lObject->FindPropertyIndexByName("P0")), lLater);
        ExpectFoundAsByWalk(lObject, kNames);
        // The full form of CreateProperty numbers a name taken.
        KProperty* lNumbered = lObject->CreateProperty("P5", eKPropertyInt, nullptr, false, true, nullptr, false);
        ASSERT_NE(nullptr, lNumbered);
        EXPECT_STREQ("P5 0", lNumbered->GetName());
        Release(lObject);
    }
}

// Whichever request a look-up or an addition is refused (the index's own
// included), no property is lost and every look-up gives the walk's answer.
TEST(KObjectTest, ManyPropertiesAreFoundByNameWhateverRequestIsRefused)
{
    const std::vector<std::string> kNames = {"Alpha", "P7", "P99", "Late", "Missing"};
    for (int lCount : {100, 300})
    {
        for (uint64_t lFail = 1;; ++lFail)
        {
            SCOPED_TRACE(std::to_string(lCount) + " properties, request " + std::to_string(lFail) + " refused");
            Promising* lObject = NewManyPropertied(lCount);
            // A rename of an indexed property drops the index: the next look-up makes it again.
            ASSERT_TRUE(lObject->GetProperty(FirstNamed(lObject, "P8"))->SetName("P7", false));
            const int lPropertyCount = lObject->GetPropertyCount();
            bool lFailed = false;
            int lFound = -2;
            KProperty* lLate = nullptr;
            {
                AllocationMeter lMeter(lFail);
                lFound = lObject->FindPropertyIndexByName("P99");
                lLate = lObject->CreateProperty("Late", eKPropertyInt, nullptr, false, true, nullptr, false);
                lFailed = lMeter.Failed();
            }
            EXPECT_EQ(FirstNamed(lObject, "P99"), lFound);
            EXPECT_EQ(lPropertyCount + (lLate ? 1 : 0), lObject->GetPropertyCount());
            ExpectFoundAsByWalk(lObject, kNames);
            Release(lObject);
            if (!lFailed)
            {
                EXPECT_NE(nullptr, lLate);
                break;
            }
        }
    }
}

namespace {
// Promises its table when told, after the properties it was given by then.
// Making Delta also adds two properties at the end, one under a name listed
// before; a slot set to be refused is left empty, as memory refused leaves it.
class LatePromising : public KObject
{
public:
    void Promise() { DeferProperties(kPromised, 5); }
    int mRefusedSlot = -1;

protected:
    void MakePromisedProperty(int pSlot) override
    {
        if (pSlot == mRefusedSlot)
        {
            return;
        }
        (void)MakeNamedProperty(kPromised[pSlot].mName, eKPropertyDouble, nullptr, false, false, nullptr);
        if (pSlot == 3)
        {
            (void)MakeNamedProperty("DeltaPart", eKPropertyInt, nullptr, false, false, nullptr);
            (void)MakeNamedProperty("Q3", eKPropertyInt, nullptr, false, false, nullptr);
        }
    }

private:
    static const KPromisedProperty kPromised[5];
};
const KPromisedProperty LatePromising::kPromised[5] = {
    {"Alpha", false}, {"Beta", false}, {"Gamma", false}, {"Delta", false}, {"Epsilon", false}};

// FindPropertyIndexByName, which makes nothing, answers as the walk.
void ExpectIndexAsByWalk(const KObject* pObject, const std::vector<std::string>& pNames)
{
    for (const std::string& lName : pNames)
    {
        SCOPED_TRACE(lName);
        EXPECT_EQ(FirstNamed(pObject, lName.c_str()), pObject->FindPropertyIndexByName(lName.c_str()));
    }
}

const std::vector<std::string> kLateNames = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "DeltaPart", "Q0",
                                             "Q3",    "Q39",  "R0",    "R39",   "Omega",   "Missing"};

// 40 properties (Beta at 5, Gamma at 30), the 5 promised at 40 to 44, then
// 40 more (Alpha at 52, Delta at 53, DeltaPart at 54), each added under a
// name of its own and then given its name, taken or not; looked up on the way,
// so that the names are indexed while the promised slots are counted only.
LatePromising* NewLatePromising()
{
    LatePromising* lObject = new LatePromising;
    lObject->Construct(nullptr);
    const auto lAdd = [lObject](const std::string& pName) {
        KProperty* lProperty = lObject->CreateProperty("Added", eKPropertyDouble, nullptr, false, true, nullptr, false);
        EXPECT_NE(nullptr, lProperty);
        EXPECT_TRUE(lProperty && lProperty->SetName(pName.c_str(), false));
    };
    for (int i = 0; i < 40; ++i)
    {
        lAdd(i == 5 ? "Beta" : i == 30 ? "Gamma" : "Q" + std::to_string(i));
    }
    lObject->Promise();
    ExpectIndexAsByWalk(lObject, kLateNames);
    for (int i = 0; i < 40; ++i)
    {
        lAdd(i == 7 ? "Alpha" : i == 8 ? "Delta" : i == 9 ? "DeltaPart" : "R" + std::to_string(i));
        if (i % 13 == 0)
        {
            ExpectIndexAsByWalk(lObject, kLateNames);
        }
    }
    return lObject;
}
} // namespace

// Promised properties among many others, names doubled between the groups:
// each look-up answers as the walk while the slots are counted only, once
// they are laid, as they are made after the index passed them (one adding
// more at the end), after a rename, once the last is made (the class's names
// then no longer answer for the slots), and after a removal.
TEST(KObjectTest, PropertiesPromisedAmongManyAreFoundByNameAsAWalkFindsThem)
{
    LatePromising* lObject = NewLatePromising();
    ExpectIndexAsByWalk(lObject, kLateNames);
    ASSERT_NE(nullptr, lObject->GetProperty(43));
    ASSERT_STREQ("Q3", lObject->GetProperty(lObject->GetPropertyCount() - 1)->GetName());
    ExpectIndexAsByWalk(lObject, kLateNames);
    ASSERT_TRUE(lObject->GetProperty(FirstNamed(lObject, "R39"))->SetName("Q3", false));
    ExpectIndexAsByWalk(lObject, kLateNames);
    ASSERT_NE(nullptr, lObject->GetProperty(40));
    ASSERT_NE(nullptr, lObject->GetProperty(44));
    EXPECT_TRUE(lObject->HasDeferredProperties());
    ExpectIndexAsByWalk(lObject, kLateNames);
    ASSERT_NE(nullptr, lObject->GetProperty(41));
    ASSERT_NE(nullptr, lObject->GetProperty(42));
    EXPECT_FALSE(lObject->HasDeferredProperties());
    ExpectIndexAsByWalk(lObject, kLateNames);
    ASSERT_NE(nullptr, lObject->CreateProperty("Omega", eKPropertyInt, nullptr, false, true, nullptr, false));
    ASSERT_TRUE(lObject->DestroyPropertyAt(FirstNamed(lObject, "Q0")));
    ExpectFoundAsByWalk(lObject, kLateNames);
    Release(lObject);
}

// A promised property that cannot be made leaves the list, and those after
// it move down: the properties made in slots the index had passed (Epsilon
// named nowhere else, Delta also later) are found where they now stand.
TEST(KObjectTest, PropertiesPromisedAmongManyAreFoundByNameWhenOneCannotBeMade)
{
    LatePromising* lObject = NewLatePromising();
    ASSERT_NE(nullptr, lObject->GetProperty(44));
    ASSERT_NE(nullptr, lObject->GetProperty(43));
    ExpectIndexAsByWalk(lObject, kLateNames);
    // Refused, Beta stays promised at its index; the next reach makes it.
    lObject->mRefusedSlot = 1;
    EXPECT_EQ(nullptr, lObject->GetMadeProperty(41));
    EXPECT_EQ(nullptr, lObject->GetProperty(41));
    EXPECT_TRUE(lObject->HasDeferredProperties());
    EXPECT_EQ(43, FirstNamed(lObject, "Delta"));
    EXPECT_EQ(44, FirstNamed(lObject, "Epsilon"));
    ExpectFoundAsByWalk(lObject, kLateNames);
    lObject->mRefusedSlot = -1;
    ASSERT_NE(nullptr, lObject->GetProperty(41));
    EXPECT_STREQ("Beta", lObject->GetProperty(41)->GetName());
    EXPECT_EQ(43, FirstNamed(lObject, "Delta"));
    ExpectFoundAsByWalk(lObject, kLateNames);
    Release(lObject);
}

TEST(KObjectTest, ClonesOfUserPropertiesKeepKindLimitsAndReferent)
{
    KObject* lSource = NewObject("Src");
    KObject* lTarget = NewObject("Dst");
    KProperty* lReferent = lTarget->CreateProperty("Referent", eKPropertyDouble, nullptr, false, false, nullptr, false);
    lSource->CreateProperty("Plain", eKPropertyInt, nullptr, false, false, nullptr, false);
    KProperty* lEnum = lSource->CreateProperty("Mode", eKPropertyEnum, nullptr, false, true, nullptr, false);
    lEnum->SetMinMax(0.0, 3.0);
    // Animatable ones take the kind of their data type.
    lSource->CreateProperty("Weight", eKPropertyInt, gDataTypeNumber, true, true, nullptr, false);
    lSource->CreateProperty("Link", eKPropertyReference, nullptr, false, true, lReferent, false);
    ASSERT_EQ(lSource->GetFlaggedPropertyCount(), 3);
    EXPECT_EQ(lSource->GetFlaggedPropertyAt(0), lEnum);
    EXPECT_EQ(lSource->GetFlaggedPropertyAt(3), nullptr);

    lTarget->CloneUserPropertiesFrom(lSource);
    lTarget->CloneUserPropertiesFrom(nullptr);
    ASSERT_EQ(lTarget->GetPropertyCount(), 4);
    KProperty* lMode = lTarget->FindProperty("Mode");
    ASSERT_NE(lMode, nullptr);
    EXPECT_EQ(lMode->GetValueType(), eKPropertyEnum);
    EXPECT_EQ(lMode->GetMax(), 3.0);
    EXPECT_TRUE(lMode->IsInfoFlag64());
    KProperty* lWeight = lTarget->FindProperty("Weight");
    ASSERT_NE(lWeight, nullptr);
    EXPECT_EQ(lWeight->GetValueType(), eKPropertyDouble);
    EXPECT_TRUE(lWeight->IsAnimatable());
    KProperty* lLink = lTarget->FindProperty("Link");
    ASSERT_NE(lLink, nullptr);
    EXPECT_EQ(lLink->GetReferencedProperty(), lReferent);
    EXPECT_EQ(lTarget->FindProperty("Plain"), nullptr);

    // Cloning from itself copies each user property once, under a new name.
    lTarget->CloneUserPropertiesFrom(lTarget);
    EXPECT_EQ(lTarget->GetFlaggedPropertyCount(), 6);
    EXPECT_NE(lTarget->FindProperty("Mode 0"), nullptr);
    Release(lSource);
    Release(lTarget);
}

TEST(KObjectTest, ReferenceThatDisconnectsItselfGoesWhenItsWalkEnds)
{
    KObject* lLight = NewObject("Light");
    KObject* lRig = NewObject("Rig");
    KProperty* lIntensity =
        lLight->CreateProperty("Intensity", eKPropertyDouble, nullptr, false, false, nullptr, false);
    KProperty* lColor = lLight->CreateProperty("Color", eKPropertyDouble, nullptr, false, false, nullptr, false);

    // The reference loses its only referent inside its own walk.
    KProperty* lReference = lRig->CreateReferenceProperty(lIntensity, nullptr);
    ASSERT_NE(lReference, nullptr);
    ASSERT_TRUE(lReference->ConnectSrc(lColor));
    lReference->DisconnectAllSrc();
    EXPECT_EQ(lRig->GetPropertyCount(), 0);
    EXPECT_EQ(lIntensity->GetDstCount(), 0);

    // A reference with destinations of its own outlives the source walk
    // until its destination walk is done too.
    lReference = lRig->CreateReferenceProperty(lIntensity, nullptr);
    KProperty* lFollower = lLight->CreateProperty("Follower", eKPropertyDouble, nullptr, false, false, nullptr, false);
    ASSERT_TRUE(lFollower->ConnectSrc(lReference));
    lRig->DisconnectAll();
    EXPECT_EQ(lRig->GetPropertyCount(), 0);
    EXPECT_EQ(lFollower->GetSrcCount(), 0);

    // A replacement by a plug that is no property leaves nothing to refer to.
    lReference = lRig->CreateReferenceProperty(lIntensity, nullptr);
    TestPlug lPlain;
    EXPECT_TRUE(lReference->ReplaceSrc(lIntensity, &lPlain, -1));
    EXPECT_EQ(lRig->GetPropertyCount(), 0);
    EXPECT_EQ(lPlain.GetDstCount(), 0);
    Release(lRig);
    Release(lLight);
}

namespace {
// Logs what its own connection hooks and its destination's notices tell it.
class HookedObject : public KObject
{
public:
    bool ConnectNotify(int pKind, KObject* pOther, int pWord) override
    {
        mLog.push_back(pKind);
        return KObject::ConnectNotify(pKind, pOther, pWord);
    }
    bool DstConnectNotify(int pKind, KObject* pOther, int pIndex) override
    {
        mLog.push_back(100 + pKind);
        return KObject::DstConnectNotify(pKind, pOther, pIndex);
    }
    bool OnSourceNotify(int pKind, KObject*, KObject*, const void*) override
    {
        mLog.push_back(1000 + pKind);
        return true;
    }
    std::vector<int> mLog;
};
} // namespace

// A class derived from KObject, with KObject's class record still, hears its
// own hooks in order, and a plain object tells a destination that watches
// its sources each of their notices.
TEST(KObjectTest, UnheardConnectionsStillReachOverriddenHooksAndWatchingDestinations)
{
    PlugSystemScope lSystem;
    objtest::Objects lObjects;
    KObject* lSource = lObjects.Make("Src");
    KObject* lOther = lObjects.Make("Other");
    HookedObject* lHooked = lObjects.Add(new HookedObject);
    ASSERT_TRUE(lHooked->ConnectSrc(lSource));
    ASSERT_TRUE(lHooked->ConnectDst(lOther));
    ASSERT_TRUE(lHooked->DisconnectSrc(lSource));
    EXPECT_EQ(lHooked->mLog, (std::vector<int>{1, 4, 101, 104, 2, 5}));

    KObject* lPlain = lObjects.Make("Plain");
    HookedObject* lWatcher = lObjects.Add(new HookedObject);
    ASSERT_TRUE(lPlain->ConnectDst(lWatcher));
    lWatcher->mLog.clear();
    ASSERT_TRUE(lPlain->ConnectSrc(lSource));
    ASSERT_TRUE(lPlain->DisconnectSrc(lSource));
    EXPECT_EQ(lWatcher->mLog,
              (std::vector<int>{1000 + eKObjectNotifySourceConnecting, 1000 + eKObjectNotifySourceConnected,
                                1000 + eKObjectNotifySourceChanged, 1000 + eKObjectNotifySourceDisconnecting,
                                1000 + eKObjectNotifySourceDisconnected, 1000 + eKObjectNotifySourceChanged}));
}

namespace {
// An object marked as the library marks the objects it makes with KObject's
// own hooks, so that connections between such objects may go quietly.
KObject* MakeKeeping(objtest::Objects& pObjects)
{
    return pObjects.Add(KObject::KeepingOwnHooks(new KObject));
}

void RecordConnectionKinds(KObject* pObject, std::vector<int>* pKinds)
{
    pObject->GetEventCallbackList(true)->Add(
        pKinds,
        [](void* pData, void*, KEventRecord* pEvent) {
            static_cast<std::vector<int>*>(pData)->push_back(static_cast<const KObjectConnectionEvent*>(pEvent)->mKind);
        },
        0);
}
} // namespace

// Between objects marked as keeping KObject's hooks, a connection nobody
// hears passes its events by; whoever could hear one still hears them all, in
// order: a class derived from a marked class, a destination watching its
// sources, a container, a plug listener and an event callback, at either end.
TEST(KObjectTest, QuietConnectionsStillReachHooksWatchersContainersAndListeners)
{
    PlugSystemScope lSystem;
    // Before the objects, which call them as they go.
    Recorder lSourceLog;
    Recorder lDestinationLog;
    std::vector<int> lSourceKinds;
    std::vector<int> lDestinationKinds;
    objtest::Objects lObjects;
    const std::vector<int> kSourceNotices = {eKObjectNotifySourceConnecting, eKObjectNotifySourceConnected,
                                             eKObjectNotifySourceChanged};

    // Marked as a KObject, a derived class stays unmarked: its hooks run.
    HookedObject* lHooked = new HookedObject;
    lObjects.Add(KObject::KeepingOwnHooks<KObject>(lHooked));
    ASSERT_TRUE(lHooked->ConnectSrc(MakeKeeping(lObjects)));
    ASSERT_TRUE(lHooked->ConnectDst(MakeKeeping(lObjects)));
    EXPECT_EQ(lHooked->mLog, (std::vector<int>{1, 4, 101, 104}));

    // A destination that watches its sources hears a marked source's new source.
    KObject* lWatched = MakeKeeping(lObjects);
    HookedObject* lWatcher = lObjects.Add(new HookedObject);
    ASSERT_TRUE(lWatched->ConnectDst(lWatcher));
    lWatcher->mLog.clear();
    ASSERT_TRUE(lWatched->ConnectSrc(MakeKeeping(lObjects)));
    std::vector<int> lExpected;
    for (int lNotice : kSourceNotices)
    {
        lExpected.push_back(1000 + lNotice);
    }
    EXPECT_EQ(lWatcher->mLog, lExpected);

    // A container hears its member's notices.
    Container* lContainer = lObjects.Add(new Container);
    KObject* lMember = MakeKeeping(lObjects);
    lMember->SetContainer(lContainer);
    lContainer->mNotifications.clear();
    ASSERT_TRUE(lMember->ConnectSrc(MakeKeeping(lObjects)));
    EXPECT_EQ(lContainer->mNotifications, kSourceNotices);

    // Plug listeners and event callbacks hear each end's events.
    KObject* lSource = MakeKeeping(lObjects);
    KObject* lDestination = MakeKeeping(lObjects);
    lSourceLog.Watch(lSource);
    lDestinationLog.Watch(lDestination);
    ASSERT_TRUE(lDestination->ConnectSrc(lSource));
    EXPECT_EQ(lDestinationLog.Kinds(), (std::vector<int>{eKPlugAskSource, eKPlugBeforeSrcConnect, eKPlugAfterSrcConnect}));
    EXPECT_EQ(lSourceLog.Kinds(),
              (std::vector<int>{eKPlugAskDestination, eKPlugBeforeDstConnect, eKPlugAfterDstConnect}));
    KObject* lCalledSource = MakeKeeping(lObjects);
    KObject* lCalledDestination = MakeKeeping(lObjects);
    RecordConnectionKinds(lCalledSource, &lSourceKinds);
    RecordConnectionKinds(lCalledDestination, &lDestinationKinds);
    ASSERT_TRUE(lCalledDestination->ConnectSrc(lCalledSource));
    EXPECT_EQ(lDestinationKinds, (std::vector<int>{1, 4}));
    EXPECT_EQ(lSourceKinds, (std::vector<int>{}));
    // The sender's own records only; its other end's callback hears its disconnection.
    ASSERT_TRUE(lCalledDestination->DisconnectSrc(lCalledSource));
    EXPECT_EQ(lDestinationKinds, (std::vector<int>{1, 4, 2, 5}));
}

namespace {
// A filter that takes every plug and, the first time it is asked, starts a
// recorder listening to the plug it belongs to.
class ListeningFilter : public KPlugFilter
{
public:
    ListeningFilter(KPlug* pWatched, Recorder* pRecorder) : KPlugFilter(nullptr), mWatched(pWatched), mRecorder(pRecorder) {}
    bool Accept(const KPlug*) const override
    {
        if (mWatched)
        {
            mRecorder->Watch(mWatched);
            mWatched = nullptr;
        }
        return true;
    }

private:
    mutable KPlug* mWatched;
    Recorder* mRecorder;
};
} // namespace

// A marked object goes quietly only while it would: as a view without a parent
// it refuses connections, and a filter that starts a listener while it is
// asked has that listener hear the whole connection, as for any object.
TEST(KObjectTest, QuietConnectionsKeepViewRefusalsAndListenersStartedByFilters)
{
    PlugSystemScope lSystem;
    Recorder lMarkedLog;
    Recorder lPlainLog;
    objtest::Objects lObjects;

    for (bool lMarked : {false, true})
    {
        KObject* lView = lMarked ? MakeKeeping(lObjects) : lObjects.Add(new KObject);
        lView->SetConnectionFilter(KPlugClassGetFilter(-1), eKPlugView);
        EXPECT_FALSE(lView->ConnectSrc(MakeKeeping(lObjects))) << lMarked;
        EXPECT_EQ(lView->GetSrcCount(), 0) << lMarked;
    }

    KObject* lMarkedDestination = MakeKeeping(lObjects);
    KObject* lPlainDestination = lObjects.Add(new KObject);
    ListeningFilter lMarkedFilter(lMarkedDestination, &lMarkedLog);
    ListeningFilter lPlainFilter(lPlainDestination, &lPlainLog);
    lMarkedDestination->SetConnectionFilter(&lMarkedFilter, 0);
    lPlainDestination->SetConnectionFilter(&lPlainFilter, 0);
    ASSERT_TRUE(lMarkedDestination->ConnectSrc(MakeKeeping(lObjects)));
    ASSERT_TRUE(lPlainDestination->ConnectSrc(MakeKeeping(lObjects)));
    EXPECT_EQ(lPlainLog.Kinds(), (std::vector<int>{eKPlugAskSource, eKPlugBeforeSrcConnect, eKPlugAfterSrcConnect}));
    EXPECT_EQ(lMarkedLog.Kinds(), lPlainLog.Kinds());
    lMarkedDestination->SetConnectionFilter(nullptr, 0);
    lPlainDestination->SetConnectionFilter(nullptr, 0);
}

namespace {
// Puts a recording callback on its source's event list when that source
// starts connecting a source of its own.
class ListenerAdder : public KObject
{
public:
    bool OnSourceNotify(int pKind, KObject* pSender, KObject*, const void*) override
    {
        if (pKind == eKObjectNotifySourceConnecting && !pSender->GetEventCallbackList(false))
        {
            pSender->GetEventCallbackList(true)->Add(
                &mKinds,
                [](void* pData, void*, KEventRecord* pEvent) {
                    static_cast<std::vector<int>*>(pData)->push_back(
                        static_cast<const KObjectConnectionEvent*>(pEvent)->mKind);
                },
                0);
        }
        return true;
    }
    std::vector<int> mKinds;
};
} // namespace

// A callback that a destination puts on a plain object in the middle of a
// connection hears the rest of that connection and everything after it.
TEST(KObjectTest, CallbackAddedDuringAConnectionHearsTheRestOfIt)
{
    PlugSystemScope lSystem;
    objtest::Objects lObjects;
    KObject* lPlain = lObjects.Make("Plain");
    KObject* lSource = lObjects.Make("Src");
    ListenerAdder* lAdder = lObjects.Add(new ListenerAdder);
    ASSERT_TRUE(lPlain->ConnectDst(lAdder));
    ASSERT_TRUE(lPlain->ConnectSrc(lSource));
    EXPECT_EQ(lAdder->mKinds, (std::vector<int>{4}));
    ASSERT_TRUE(lPlain->DisconnectSrc(lSource));
    EXPECT_EQ(lAdder->mKinds, (std::vector<int>{4, 2, 5}));
}

// An object goes quiet only when no listener, container or outer quiet
// setting could be told; otherwise its properties' events go on being heard,
// and the setting it replaced is answered to be put back.
TEST(KObjectTest, QuietWhileUnheardSparesOnlyEventsNobodyCouldHear)
{
    PlugSystemScope lSystem;
    // Before the objects, which call them as they go.
    Recorder lLog;
    Recorder lLoneLog;
    objtest::Objects lObjects;
    Container* lContainer = lObjects.Add(new Container);

    // Heard by a listener, or by a container: not made quiet.
    KObject* lListened = lObjects.Make("Listened");
    KProperty* lListenedProperty = lListened->CreateProperty("P", eKPropertyInt, nullptr, false, false, nullptr, false);
    lLog.Watch(lListened);
    KObject* lContained = lObjects.Make("Contained");
    KProperty* lContainedProperty = lContained->CreateProperty("P", eKPropertyInt, nullptr, false, false, nullptr, false);
    lContained->SetContainer(lContainer);
    for (KObject* lObject : {lListened, lContained})
    {
        EXPECT_FALSE(lObject->SetQuietWhileUnheard());
    }
    lListenedProperty->SetMax(5.0);
    lContainedProperty->SetMax(5.0);
    EXPECT_EQ(lLog.Kinds(), (std::vector<int>{eKPlugFlagsChanged}));
    EXPECT_EQ(lContainer->mPlugEvents, (std::vector<int>{eKPlugFlagsChanged}));

    // Heard by nobody: quiet until the answered setting is put back, which
    // shows as a listener that joins meanwhile hearing only what follows.
    KObject* lLone = lObjects.Make("Lone");
    KProperty* lLoneProperty = lLone->CreateProperty("P", eKPropertyInt, nullptr, false, false, nullptr, false);
    const bool lOuter = lLone->SetQuietWhileUnheard();
    EXPECT_FALSE(lOuter);
    lLoneLog.Watch(lLone);
    lLoneProperty->SetMax(5.0);
    EXPECT_TRUE(lLoneLog.Kinds().empty());
    // Already quiet: stays so, and says so.
    EXPECT_TRUE(lLone->SetQuietWhileUnheard());
    lLone->SetMakingQuietly(lOuter);
    lLoneProperty->SetMax(6.0);
    EXPECT_EQ(lLoneLog.Kinds(), (std::vector<int>{eKPlugFlagsChanged}));
}
