// Tests of object names: the name text functions, name spaces, full names
// through a name hierarchy and the events of renames.
#include "fbxfilesdk/object/kobjectname.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/object/keventcallbacklist.h"
#include "fbxfilesdk/object/kobject.h"
#include "tests/object/kobjecttesting.h"
#include "tests/object/kplugtesting.h"

using objtest::Recorder;
using objtest::Release;

namespace {
// An object placed in a name hierarchy below its first object destination.
class Model : public KObject
{
public:
    // Naming KObject as the hierarchy class lets an object's first object destination count as its
    // parent in names. The type name is what appears as "Model::" in the cached full names.
    int GetNameHierarchyClassId() const override { return gPlugClassIndex_KObject; }
    const char* GetTypeName() const override { return "Model"; }
};

// Logs the container notifications that reach it as a destination.
class Watcher : public KObject
{
public:
    // Records each notice kind it gets as a destination and accepts all of them.
    bool OnSourceNotify(int pKind, KObject*, KObject*, const void*) override
    {
        mKinds.push_back(pKind);
        return true;
    }
    std::vector<int> mKinds;
};

// Counts the notices of the objects it contains.
class Holder : public KObject
{
public:
    bool OnMemberNotify(KObject*, int, KObject*, const void*, int) override
    {
        ++*mHeard;
        return true;
    }
    // Points at the counter of the test case under way.
    int* mHeard = nullptr;
};

// The name space is set before the name, and both are set before any connection is made.
template <class T>
T* Make(const char* pNameSpace, const char* pName)
{
    T* lObject = new T;
    lObject->SetNameSpace(pNameSpace);
    lObject->SetName(pName);
    return lObject;
}
} // namespace

TEST(KObjectNameTest, SplitTakesEachSeparatorsLastHit)
{
    struct Case
    {
        const char* mText;
        const char* mOuter;
        const char* mClass;
        const char* mNameSpace;
        const char* mName;
    };
    // The last "::" ends the class, so "A::B::C" keeps "A::B" as the class. The last single ":"
    // ends the name space, so "Scene:Rig" stays whole. A ":::" marks off the outer part, as in
    // "P:::Q::R:S".
    const Case kCases[] = {
        {"P:::Q::R:S", "P", "Q", "R", "S"},
        {"Hips", "", "", "", "Hips"},
        {"Model::Rig:Hips", "", "Model", "Rig", "Hips"},
        {"Model::Scene:Rig:Hips", "", "Model", "Scene:Rig", "Hips"},
        {"A::B::C", "", "A::B", "", "C"},
        {":Hips", "", "", "", "Hips"},
        // The search steps two characters past a hit, so a run of four colons
        // is cut at its start.
        {"a::::b", "a", "", "", "b"},
        {"", "", "", "", ""},
    };
    for (const Case& lCase : kCases)
    {
        KString lOuter, lClass, lNameSpace, lName;
        // Fresh strings on each pass keep one case's output from leaking into the next.
        KObjectSplitName(lCase.mText, lOuter, lClass, lNameSpace, lName);
        EXPECT_STREQ(lOuter.Buffer(), lCase.mOuter) << lCase.mText;
        EXPECT_STREQ(lClass.Buffer(), lCase.mClass) << lCase.mText;
        EXPECT_STREQ(lNameSpace.Buffer(), lCase.mNameSpace) << lCase.mText;
        EXPECT_STREQ(lName.Buffer(), lCase.mName) << lCase.mText;
    }
}

TEST(KObjectNameTest, AppendPlacesAPartBelowAPrefixOnce)
{
    struct Case
    {
        const char* mPrefix;
        const char* mPart;
        const char* mResult;
    };
    // The part is placed after the prefix with a single ":" between them; its own leading and
    // trailing colons are dropped, so "Rig" + ":Arm" and "Rig" + "Arm:" both give "Rig:Arm". A
    // part that already holds the prefix as a piece, as "Rig:Arm" or "X:A:B", comes back
    // unchanged. A prefix ending in ":" still gets one more, giving "Rig::Arm".
    const Case kCases[] = {
        {"Rig", "Rig:Arm", "Rig:Arm"}, {"Rig", "Arm", "Rig:Arm"},  {"", ":Arm", "Arm"}, {"Rig", "", "Rig"},
        {"Rig", ":Arm", "Rig:Arm"},    {"Rig", "Arm:", "Rig:Arm"}, {"", "", ""},        {"Rig:", "Arm", "Rig::Arm"},
        {"A", "X:A:B", "X:A:B"},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_STREQ(KObjectAppendNamePart(lCase.mPrefix, lCase.mPart).Buffer(), lCase.mResult)
            << lCase.mPrefix << " + " << lCase.mPart;
    }
}

TEST(KObjectNameTest, StripRemovesTheLongestSharedLeadingPiece)
{
    struct Case
    {
        const char* mReference;
        const char* mName;
        const char* mResult;
    };
    // The pieces at the end of the reference that match the pieces at the start of the name are
    // removed. For "Scene:Rig:Arm" against "Rig:Arm:Hand", the shared "Rig:Arm" goes and "Hand" is
    // left. With no shared piece, or an empty reference, the name is unchanged.
    const Case kCases[] = {
        {"Scene:Rig", "Rig:Arm", "Arm"},
        {"Rig", "Rig", ""},
        {"Rig", "Arm:Hand", "Arm:Hand"},
        {"Scene:Rig:Arm", "Rig:Arm:Hand", "Hand"},
        {"", "Rig:Arm", "Rig:Arm"},
        {"Rig", "", ""},
        // A leading ":" is never a cut.
        {"X", ":X", ":X"},
    };
    for (const Case& lCase : kCases)
    {
        EXPECT_STREQ(KObjectStripNamePrefix(lCase.mReference, lCase.mName).Buffer(), lCase.mResult)
            << lCase.mReference << " / " << lCase.mName;
    }
}

TEST(KObjectNameTest, HierarchicalFullNameFollowsANameSpaceChangeAbove)
{
    Model* lRoot = Make<Model>("Rig", "Root");
    Model* lHand = Make<Model>("Arm", "Hand");
    // Alone, the cached full name is the type prefix, then the name space, then the name.
    EXPECT_STREQ(lHand->GetFullNameCached(), "Model::Arm:Hand");
    // Hand becomes a source of Root, which makes Root its parent. Only Root's name space "Rig" is
    // added to Hand's name, not Root's own name.
    ASSERT_TRUE(lRoot->ConnectSrc(lHand));
    EXPECT_STREQ(lHand->GetFullNameCached(), "Model::Rig:Arm:Hand");
    KString lName;
    // The false form gives only the object's own name space and name; the true form adds the
    // parents. Neither form carries the "Model::" prefix.
    lHand->GetFullName(lName, false);
    EXPECT_STREQ(lName.Buffer(), "Arm:Hand");
    lHand->GetFullName(lName, true);
    EXPECT_STREQ(lName.Buffer(), "Rig:Arm:Hand");
    EXPECT_STREQ(lHand->GetFullName(true).Buffer(), "Rig:Arm:Hand");
    EXPECT_STREQ(lHand->GetFullName(false).Buffer(), "Arm:Hand");

    Recorder lLog;
    lLog.Watch(lHand);
    // The child's cached name follows the parent's new name space without any call on the child.
    lRoot->SetNameSpace("Scene");
    EXPECT_STREQ(lHand->GetFullNameCached(), "Model::Scene:Arm:Hand");
    // The child hears the change with the new name space of the object above.
    ASSERT_EQ(lLog.Count(eKPlugNameSpaceChanged), 1);

    lHand->SetName("Fist");
    EXPECT_STREQ(lHand->GetFullNameCached(), "Model::Scene:Arm:Fist");
    // Once disconnected, the parent's name space drops out of the child's name again.
    ASSERT_TRUE(lRoot->DisconnectSrc(lHand));
    EXPECT_STREQ(lHand->GetFullNameCached(), "Model::Arm:Fist");
    // The child is released before its parent.
    Release(lHand);
    EXPECT_STREQ(lRoot->GetFullNameCached(), "Model::Scene:Root");
    Release(lRoot);
}

// The length is told without composing the name when no parent adds to it:
// it must agree with the composed name, empty parts and a parent included.
TEST(KObjectNameTest, FullNameLengthIsThatOfTheHierarchicalFullName)
{
    // Each shape of name is covered: both name and name space set, both empty, only a name space,
    // only a name, and an object with a parent.
    Model* lRoot = Make<Model>("Rig", "Root");
    Model* lBare = Make<Model>("", "");
    Model* lUnnamed = Make<Model>("Arm", "");
    Model* lPlain = Make<Model>("", "Hand");
    Model* lChild = Make<Model>("", "Finger");
    ASSERT_TRUE(lRoot->ConnectSrc(lChild));
    for (Model* lObject : {lRoot, lBare, lUnnamed, lPlain, lChild})
    {
        const KString lFullName = lObject->GetFullName(true);
        EXPECT_EQ(lObject->GetFullNameLength(), size_t(lFullName.GetLen())) << lFullName.Buffer();
    }
    // The child's empty name space adds no colon, so "Rig" and "Finger" give 10 characters.
    EXPECT_EQ(lChild->GetFullNameLength(), std::strlen("Rig:Finger"));
    for (Model* lObject : {lChild, lRoot, lBare, lUnnamed, lPlain})
    {
        Release(lObject);
    }
}

TEST(KObjectNameTest, InitialNameSpaceDropsWhatTheHierarchyGives)
{
    Model* lRoot = Make<Model>("", "Root");
    // The results below show that SetInitialNameSpace also sets the name space, so Root's name
    // space becomes "Rig".
    lRoot->SetInitialNameSpace("Rig");
    Model* lArm = Make<Model>("", "Arm");
    lArm->SetInitialNameSpace("Rig:Arm");
    // Connecting the child strips the chain of initial name spaces above it.
    ASSERT_TRUE(lRoot->ConnectSrc(lArm));
    EXPECT_STREQ(lArm->GetInitialNameSpace(), "Arm");
    EXPECT_STREQ(lArm->GetNameSpace(), "Arm");
    EXPECT_STREQ(lArm->GetFullNameCached(), "Model::Rig:Arm:Arm");

    struct Case
    {
        const char* mText;
        const char* mNameSpace;
    };
    // Only whole leading pieces that equal the parent's name space are stripped. "Rig::Hand" also
    // loses its extra colon, while "Rigid" and "Other:Hand" stay whole.
    const Case kCases[] = {
        {"Rig:Hand", "Hand"}, {"Rig", ""}, {"Rig::Hand", "Hand"}, {"Rigid", "Rigid"}, {"Other:Hand", "Other:Hand"}};
    for (const Case& lCase : kCases)
    {
        // Each set while connected strips again and updates both the initial name space and the
        // name space.
        lArm->SetInitialNameSpace(lCase.mText);
        EXPECT_STREQ(lArm->GetNameSpace(), lCase.mNameSpace) << lCase.mText;
        EXPECT_STREQ(lArm->GetInitialNameSpace(), lCase.mNameSpace) << lCase.mText;
    }
    Release(lArm);
    Release(lRoot);
}

TEST(KObjectNameTest, InitialFullNameKeepsNameSpaceAndName)
{
    KObject* lObject = new KObject;
    // The class part "Model" is dropped; only the name space and the name are kept.
    lObject->SetInitialFullName("Model::Rig:Hips");
    EXPECT_STREQ(lObject->GetNameSpace(), "Rig");
    EXPECT_STREQ(lObject->GetInitialNameSpace(), "Rig");
    EXPECT_STREQ(lObject->GetName(), "Hips");
    // A plain KObject's cached name shows no type prefix here, unlike Model's.
    EXPECT_STREQ(lObject->GetFullNameCached(), "Rig:Hips");
    Release(lObject);
}

TEST(KObjectNameTest, NameSpaceChangesAreAnnouncedOnce)
{
    KObject* lObject = new KObject;
    Watcher* lWatcher = new Watcher;
    ASSERT_TRUE(lWatcher->ConnectSrc(lObject));
    // The watcher's log is cleared so that it holds only the name-space notices, not those of its
    // own connection.
    lWatcher->mKinds.clear();
    Recorder lLog;
    lLog.Watch(lObject);

    lObject->SetNameSpace("Rig");
    EXPECT_EQ(lWatcher->mKinds, (std::vector<int>{eKObjectNotifyBeforeSetNameSpace, eKObjectNotifyAfterSetNameSpace}));
    EXPECT_EQ(lLog.Kinds(), (std::vector<int>{eKPlugNameSpaceChanging, eKPlugNameSpaceChanged}));
    lWatcher->mKinds.clear();
    lLog.mEvents.clear();
    // Setting the same name space again sends nothing, either to the destination or to a listener.
    lObject->SetNameSpace("Rig");
    EXPECT_TRUE(lWatcher->mKinds.empty());
    EXPECT_TRUE(lLog.mEvents.empty());

    // The name space is already "Rig", yet setting the initial name space is announced as its own
    // change.
    lObject->SetInitialNameSpace("Rig");
    EXPECT_EQ(lWatcher->mKinds,
              (std::vector<int>{eKObjectNotifyBeforeSetInitialNameSpace, eKObjectNotifyAfterSetInitialNameSpace}));
    lWatcher->mKinds.clear();
    lObject->SetInitialNameSpace("Rig");
    EXPECT_TRUE(lWatcher->mKinds.empty());
    Release(lObject);
    Release(lWatcher);
}

TEST(KObjectNameTest, HierarchyCycleEndsTheNameWalks)
{
    Model* lFirst = Make<Model>("A", "First");
    Model* lSecond = Make<Model>("B", "Second");
    // Each object becomes the other's parent, so the name walk would loop without a stop.
    ASSERT_TRUE(lFirst->ConnectSrc(lSecond));
    ASSERT_TRUE(lSecond->ConnectSrc(lFirst));
    // Read from the outside in: Second appears once more as an ancestor ("B"), then First ("A"),
    // then Second's own "B". The walk stops after that.
    EXPECT_STREQ(lSecond->GetFullNameCached(), "Model::B:A:B:Second");
    // Changing First's name space still reaches Second's name through the loop, giving
    // "B:C:B:Second".
    lFirst->SetNameSpace("C");
    EXPECT_STREQ(lSecond->GetFullNameCached(), "Model::B:C:B:Second");
    Release(lFirst);
    Release(lSecond);
}

TEST(KObjectNameTest, NameWalksReachTheBottomOfADeepHierarchy)
{
    std::vector<Model*> lChain = {Make<Model>("Top", "Root")};
    // Each new link becomes a source of the one before it, so the chain is 100000 levels deep.
    for (int i = 1; i < 100000; ++i)
    {
        lChain.push_back(Make<Model>("", "Link"));
        ASSERT_TRUE(lChain[size_t(i) - 1]->ConnectSrc(lChain.back()));
    }
    Model* lBottom = lChain.back();
    // The links have empty name spaces, so only the top's "Top" shows, with no extra colons.
    EXPECT_STREQ(lBottom->GetFullNameCached(), "Model::Top:Link");
    Recorder lLog;
    lLog.Watch(lBottom);

    lChain.front()->SetNameSpace("Moved");
    // The bottom object, 99999 levels down, hears the top's change exactly once.
    EXPECT_EQ(lLog.Count(eKPlugNameSpaceChanged), 1);
    EXPECT_STREQ(lBottom->GetFullNameCached(), "Model::Moved:Link");
    // Released from the bottom up, so each object goes before its parent.
    for (auto lIt = lChain.rbegin(); lIt != lChain.rend(); ++lIt)
    {
        Release(*lIt);
    }
}

// Connection events that nobody hears are not sent, only read by the objects
// at both ends: name-space adoption, full names made dirty and container
// notices must come out the same as when a listener on any of the objects
// makes every event go through in full, or a callback list or a container of
// one of them hears the object's own reading. A container destroyed before
// the connections leaves its members heard by nobody.
TEST(KObjectNameTest, ConnectionsLeaveTheSameStateWhetherOrNotAnyoneListens)
{
    objtest::PlugSystemScope lSystem;
    enum Hearer
    {
        eNobody,
        eListener,
        eCallbackList,
        eContainer,
        eGoneContainer
    };
    struct Case
    {
        Hearer mHearer;
        int mObject;
    };
    // eNobody must come first, because its run fills lExpected, which every later case is compared
    // against. The object numbers index lObjects: Root, Arm, Hand and Watcher.
    const Case kCases[] = {{eNobody, 0},    {eListener, 0},     {eListener, 1},     {eListener, 2},
                           {eListener, 3},  {eCallbackList, 0}, {eCallbackList, 1}, {eCallbackList, 3},
                           {eContainer, 1}, {eContainer, 3},    {eGoneContainer, 1}};
    std::vector<std::string> lExpected;
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << "hearer " << lCase.mHearer << " on object " << lCase.mObject);
        Model* lRoot = Make<Model>("", "Root");
        lRoot->SetInitialNameSpace("Rig");
        Model* lArm = Make<Model>("", "Arm");
        lArm->SetInitialNameSpace("Rig:Arm");
        Model* lHand = Make<Model>("Hand", "Hand");
        Watcher* lWatcher = Make<Watcher>("", "Watcher");
        KObject* const lObjects[] = {lRoot, lArm, lHand, lWatcher};
        int lHeard = 0;
        if (lCase.mHearer == eListener)
        {
            lObjects[lCase.mObject]->AddListener(&lHeard, nullptr, nullptr,
                                                 [](void* pHeard, const KPlugRoute*, int, KPlug*, int, KPlug*, uint8_t,
                                                    KPlug*) { ++*static_cast<int*>(pHeard); });
        }
        else if (lCase.mHearer == eCallbackList)
        {
            lObjects[lCase.mObject]->GetEventCallbackList(true)->Add(
                &lHeard, [](void* pHeard, void*, KEventRecord*) { ++*static_cast<int*>(pHeard); }, 0);
        }
        Holder* lHolder = nullptr;
        if (lCase.mHearer == eContainer || lCase.mHearer == eGoneContainer)
        {
            lHolder = new Holder;
            lHolder->mHeard = &lHeard;
            lObjects[lCase.mObject]->SetContainer(lHolder);
        }
        // The container is destroyed before any connection is made, so its members have nobody to
        // hear them.
        if (lCase.mHearer == eGoneContainer)
        {
            Release(lHolder);
            lHolder = nullptr;
        }

        std::vector<std::string> lStates;
        // Each snapshot records, per object, the initial name space, the name space, the cached
        // full name and the source names. It ends with the notice kinds the watcher has logged.
        const auto lSnap = [&] {
            std::string lState;
            for (KObject* lObject : lObjects)
            {
                lState += std::string(lObject->GetInitialNameSpace()) + "|" + lObject->GetNameSpace() + "|" +
                          lObject->GetFullNameCached() + "|";
                for (int i = 0; i < lObject->GetSrcCount(); ++i)
                {
                    lState += std::string(KObject::Cast(lObject->GetSrc(i))->GetName()) + ",";
                }
                lState += ";";
            }
            for (int lKind : lWatcher->mKinds)
            {
                lState += std::to_string(lKind) + ",";
            }
            lStates.push_back(lState);
        };
        lSnap();
        // Watcher becomes Arm's first destination here, before Root.
        ASSERT_TRUE(lWatcher->ConnectSrc(lArm));
        lSnap();
        ASSERT_TRUE(lRoot->ConnectSrc(lArm));
        lSnap();
        ASSERT_TRUE(lArm->ConnectSrc(lHand));
        lSnap();
        ASSERT_TRUE(lRoot->DisconnectSrc(lArm));
        lSnap();
        ASSERT_TRUE(lArm->DisconnectSrc(lHand));
        lSnap();
        // Hand is put back at position 0 of Arm's sources, and Arm is connected to Root again.
        ASSERT_TRUE(lArm->ConnectSrcAt(0, lHand, 0));
        ASSERT_TRUE(lRoot->ConnectSrc(lArm));
        lSnap();
        ASSERT_TRUE(lWatcher->DisconnectSrc(lArm));
        lSnap();

        if (lCase.mHearer == eNobody)
        {
            lExpected = lStates;
            // The connections really did their work without anyone to hear them.
            EXPECT_STREQ(lArm->GetInitialNameSpace(), "Arm");
            // Arm's initial name space lost "Rig" to Root, and Hand ends up below Root and Arm.
            EXPECT_STREQ(lHand->GetFullNameCached(), "Model::Rig:Arm:Hand:Hand");
            EXPECT_FALSE(lWatcher->mKinds.empty());
        }
        else
        {
            // Every hearer counts at least one event, except the container released before the
            // connections.
            EXPECT_EQ(lHeard > 0, lCase.mHearer != eGoneContainer);
            EXPECT_EQ(lStates, lExpected);
        }
        for (KObject* lObject : lObjects)
        {
            Release(lObject);
        }
        // The holder goes after the objects it contained; it is null in the gone-container case.
        if (lHolder)
        {
            Release(lHolder);
        }
    }
}

// A listener that a connection's own callbacks put on an object hears the
// event that brought it and the rest of the connection's events.
TEST(KObjectNameTest, AListenerAddedWhileAConnectionIsReadHearsIt)
{
    objtest::PlugSystemScope lSystem;
    struct Ears
    {
        KObject* mHub;
        std::vector<int> mKinds;
    };
    Model* lHub = Make<Model>("", "Hub");
    Model* lPart = Make<Model>("", "Part");
    Ears lEars = {lHub, {}};
    // The first event on the hub adds a listener, then clears mHub so it is added only once.
    lHub->GetEventCallbackList(true)->Add(
        &lEars,
        [](void* pEars, void*, KEventRecord*) {
            Ears* lEars = static_cast<Ears*>(pEars);
            if (lEars->mHub)
            {
                lEars->mHub->AddListener(lEars, nullptr, nullptr,
                                         [](void* pHeard, const KPlugRoute*, int pKind, KPlug*, int, KPlug*, uint8_t,
                                            KPlug*) { static_cast<Ears*>(pHeard)->mKinds.push_back(pKind); });
                lEars->mHub = nullptr;
            }
        },
        0);
    ASSERT_TRUE(lHub->ConnectSrc(lPart));
    // The listener added during the before-connect event hears that very event as well as the
    // after-connect event.
    EXPECT_EQ(lEars.mKinds, (std::vector<int>{eKPlugBeforeSrcConnect, eKPlugAfterSrcConnect}));
    Release(lHub);
    Release(lPart);
}
