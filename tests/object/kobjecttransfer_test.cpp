// Tests of object copy, merge and connection transfer: values between
// matching properties, user properties, sources and destinations moved in
// order with their exclusions and refusals, and a merge that takes names.
#include "fbxfilesdk/object/kobject.h"

#include <gtest/gtest.h>

#include <vector>

#include "fbxfilesdk/object/kobjectlist.h"
#include "tests/object/kobjecttesting.h"
#include "tests/object/kplugtesting.h"

using objtest::Destinations;
using objtest::NewObject;
using objtest::Objects;
using objtest::PlugSystemScope;
using objtest::Recorder;
using objtest::Release;
using objtest::Sources;

namespace {
KProperty* AddDouble(KObject* pObject, const char* pName, double pValue, bool pAnimatable = false, bool pUser = false)
{
    KProperty* lProperty =
        pObject->CreateProperty(pName, eKPropertyDouble, nullptr, pAnimatable, pUser, nullptr, false);
    lProperty->SetDouble(pValue);
    return lProperty;
}

// An object that keeps its sources or refuses to take new ones.
class Picky : public KObject
{
public:
    bool AllowTransferSource(KPlug*) override { return mTakesSources; }
    bool AllowTransferDestination(KPlug* pPlug) override { return pPlug != mKept; }
    bool mTakesSources = true;
    KPlug* mKept = nullptr;
};

// Destroys what a merge hands it and remembers how many it got.
class Destroyer : public KObjectListDestroyer
{
public:
    void DestroyObjects(KObjectList* pList, int, int) override
    {
        mCount = pList->GetCount();
        pList->Clear(true);
    }
    int mCount = -1;
};
} // namespace

TEST(KObjectTransferTest, CopiedValuesSkipAnimatablePropertiesAndUnrelatedClasses)
{
    Objects lObjects;
    KObject* lFrom = lObjects.Make("From");
    KObject* lTo = lObjects.Make("To");
    AddDouble(lFrom, "Size", 5.0);
    AddDouble(lFrom, "Speed", 7.0, true);
    AddDouble(lFrom, "Width", 3.0);
    AddDouble(lFrom, "Depth", 4.0);
    AddDouble(lFrom, "Height", 6.0);
    // Same slot and name; same slot, animatable on one side; other names in
    // the slots, found by name; found by name but animatable.
    KProperty* lSize = AddDouble(lTo, "Size", 0.0);
    KProperty* lSpeed = AddDouble(lTo, "Speed", 0.0);
    KProperty* lDepth = AddDouble(lTo, "Depth", 0.0);
    KProperty* lWidth = AddDouble(lTo, "Width", 0.0);
    AddDouble(lTo, "Tall", 0.0);
    KProperty* lHeight = AddDouble(lTo, "Height", 0.0, true);
    lTo->CopyFrom(lFrom, eKObjectCopyPropertyValues);
    EXPECT_EQ(lSize->GetDouble(), 5.0);
    EXPECT_EQ(lSpeed->GetDouble(), 0.0);
    EXPECT_EQ(lWidth->GetDouble(), 3.0);
    EXPECT_EQ(lDepth->GetDouble(), 4.0);
    EXPECT_EQ(lHeight->GetDouble(), 0.0);

    // A plain object is not of a list's class: nothing passes that way.
    KObjectList* lList = lObjects.Add(new KObjectList);
    KProperty* lListSize = AddDouble(lList, "Size", 9.0);
    lFrom->CopyPropertyValuesFrom(lList);
    EXPECT_EQ(lFrom->GetProperty(0)->GetDouble(), 5.0);
    lList->CopyPropertyValuesFrom(lFrom);
    EXPECT_EQ(lListSize->GetDouble(), 5.0);
}

TEST(KObjectTransferTest, UserPropertiesAreClonedThenGetTheirValues)
{
    Objects lObjects;
    KObject* lFrom = lObjects.Make("From");
    KObject* lTo = lObjects.Make("To");
    AddDouble(lFrom, "Plain", 1.0);
    AddDouble(lFrom, "Gain", 2.5, false, true);
    KProperty* lExisting = AddDouble(lTo, "Gain", 0.0, false, true);
    KProperty* lNotUser = AddDouble(lTo, "Plain", 0.0);

    lTo->CopyFrom(lFrom, eKObjectCopyUserPropertyValues);
    EXPECT_EQ(lExisting->GetDouble(), 2.5);
    EXPECT_EQ(lNotUser->GetDouble(), 0.0);

    lTo->CopyFrom(lFrom, eKObjectCopyUserProperties | eKObjectCopyUserPropertyValues);
    KProperty* lClone = lTo->FindProperty("Gain 0");
    ASSERT_NE(lClone, nullptr);
    EXPECT_TRUE(lClone->IsInfoFlag64());
    EXPECT_EQ(lTo->GetPropertyCount(), 3);
}

TEST(KObjectTransferTest, MovedSourcesFollowTheTargetsOwnInTheirFormerOrder)
{
    Objects lObjects;
    KObject* lFrom = lObjects.Make("From");
    KObject* lTarget = lObjects.Make("Target");
    KObject* lOwn[] = {lObjects.Make("T1"), lObjects.Make("T2")};
    KObject* lMoved[] = {lObjects.Make("S1"), lObjects.Make("S2"), lObjects.Make("S3")};
    KObject* lShared = lObjects.Make("Shared");
    KObject* lOther = lObjects.Make("Other");
    for (KObject* lSource : lOwn)
    {
        ASSERT_TRUE(lTarget->ConnectSrc(lSource));
    }
    // S2 feeds another object first: the target takes the moved-from
    // object's place in its destinations.
    ASSERT_TRUE(lOther->ConnectSrc(lMoved[1]));
    for (KObject* lSource : lMoved)
    {
        ASSERT_TRUE(lFrom->ConnectSrc(lSource));
    }
    ASSERT_TRUE(lFrom->ConnectSrc(lShared));
    ASSERT_TRUE(lTarget->ConnectSrc(lShared));
    KPlug* lFromProperty = AddDouble(lFrom, "P", 0.0);
    KPlug* lTargetProperty = AddDouble(lTarget, "P", 0.0);
    KObject* lFeed = lObjects.Make("Feed");
    ASSERT_TRUE(lFromProperty->ConnectSrc(lFeed));
    // A reference property that hands its referent over is left with nothing
    // to refer to, and goes once its walk is done.
    KProperty* lReferent = AddDouble(lObjects.Make("Light"), "Intensity", 1.0);
    lFrom->CreateProperty("Link", eKPropertyReference, nullptr, false, true, lReferent, false);
    KProperty* lTargetLink = lTarget->CreateProperty("Link", eKPropertyReference, nullptr, false, true, nullptr, false);
    AddDouble(lFrom, "After", 0.0);

    EXPECT_TRUE(lFrom->TransferConnectionsTo(eKObjectTransferSources, 0, lTarget, nullptr));
    EXPECT_EQ(Sources(*lTarget), (std::vector<KPlug*>{lOwn[0], lOwn[1], lShared, lMoved[0], lMoved[1], lMoved[2]}));
    EXPECT_EQ(lFrom->GetSrcCount(), 0);
    EXPECT_EQ(Destinations(*lMoved[1]), (std::vector<KPlug*>{lOther, lTarget}));
    EXPECT_EQ(Destinations(*lShared), (std::vector<KPlug*>{lTarget}));
    EXPECT_EQ(Sources(*lTargetProperty), (std::vector<KPlug*>{lFeed}));
    EXPECT_EQ(lFromProperty->GetSrcCount(), 0);
    EXPECT_EQ(lTargetLink->GetReferencedProperty(), lReferent);
    EXPECT_EQ(lFrom->FindProperty("Link"), nullptr);
    EXPECT_EQ(lFrom->GetPropertyCount(), 2);
}

TEST(KObjectTransferTest, ExcludedAndRefusedConnectionsAreDroppedOrKept)
{
    PlugSystemScope lSystem;
    Objects lObjects;
    Picky* lFrom = lObjects.Add(new Picky);
    KObject* lTarget = lObjects.Make("Target");
    KObject* lKeep = lObjects.Make("Keep");
    KObject* lDrop = lObjects.Make("Drop");
    KObject* lDropOwner = lObjects.Make("DropOwner");
    KProperty* lDropProperty = AddDouble(lDropOwner, "In", 0.0);
    ASSERT_TRUE(lFrom->ConnectDst(lKeep));
    ASSERT_TRUE(lFrom->ConnectDst(lDrop));
    ASSERT_TRUE(lFrom->ConnectDst(lDropProperty));
    KObjectList* lExcluded = lObjects.Add(new KObjectList);
    lExcluded->Add(HdlKObject::Of(lObjects.Make("Drop")));
    KObjectList* lAlsoExcluded = lObjects.Add(new KObjectList);
    lAlsoExcluded->Add(HdlKObject::Of(lDropOwner));
    const KObjectExclusions lExclusions = {lExcluded, lAlsoExcluded};

    // Listed by full name, or through the object a property belongs to.
    EXPECT_TRUE(lFrom->TransferConnectionsTo(eKObjectTransferDestinations, 0, lTarget, &lExclusions));
    EXPECT_EQ(Destinations(*lTarget), (std::vector<KPlug*>{lKeep}));
    EXPECT_EQ(lFrom->GetDstCount(), 0);
    EXPECT_EQ(lDrop->GetSrcCount(), 0);
    EXPECT_EQ(lDropProperty->GetSrcCount(), 0);

    // The moved-from object keeps what it refuses to let go; a target that
    // refuses sources has them dropped.
    KObject* lKept = lObjects.Make("Kept");
    KObject* lLost = lObjects.Make("Lost");
    ASSERT_TRUE(lFrom->ConnectSrc(lKept));
    ASSERT_TRUE(lFrom->ConnectSrc(lLost));
    lFrom->mKept = lKept;
    Picky* lRefusingTarget = lObjects.Add(new Picky);
    lRefusingTarget->mTakesSources = false;
    lFrom->TransferConnectionsTo(eKObjectTransferSources, 0, lRefusingTarget, nullptr);
    EXPECT_EQ(Sources(*lFrom), (std::vector<KPlug*>{lKept}));
    EXPECT_EQ(lRefusingTarget->GetSrcCount(), 0);
    EXPECT_EQ(lLost->GetDstCount(), 0);

    // An object reached through a destination, itself or as the owner of a
    // destination property, can block moving destinations.
    EXPECT_FALSE(lKept->CanTransferDestinations());
    lFrom->mKept = nullptr;
    EXPECT_TRUE(lKept->CanTransferDestinations());
    KProperty* lPickyProperty = AddDouble(lFrom, "In", 0.0);
    ASSERT_TRUE(lPickyProperty->ConnectSrc(lLost));
    lFrom->mKept = lLost;
    EXPECT_FALSE(lLost->CanTransferDestinations());
}

TEST(KObjectTransferTest, MergeMovesConnectionsAndTakesTheOthersNames)
{
    PlugSystemScope lSystem;
    Recorder lLog;
    Objects lObjects;
    KObject* lThis = lObjects.Make("Temp");
    KObject* lOther = NewObject("Hips");
    lOther->SetNameSpace("Rig");
    KProperty* lOwnValue = AddDouble(lThis, "Size", 4.0);
    KProperty* lOtherValue = AddDouble(lOther, "Size", 1.0);
    KObject* lSource = lObjects.Make("Source");
    ASSERT_TRUE(lThis->ConnectSrc(lSource));
    lThis->SetStateFlags(eKObjectStateSelected);
    lLog.Watch(lThis);

    EXPECT_FALSE(lThis->MergeInto(lOther, eKObjectMergeSources, nullptr, nullptr));
    EXPECT_EQ(lOther->GetSrc(0), lSource);
    EXPECT_EQ(lLog.Count(eKPlugStateCleared), 1);
    EXPECT_TRUE(lThis->MergeInto(lOther, eKObjectMergePropertyValues, nullptr, nullptr));
    EXPECT_EQ(lOtherValue->GetDouble(), 4.0);
    EXPECT_EQ(lOwnValue->GetDouble(), 4.0);

    const HdlKObject lOtherHandle = HdlKObject::Of(lOther);
    Destroyer lDestroyer;
    EXPECT_TRUE(lThis->MergeInto(lOther, eKObjectMergeNames, &lDestroyer, nullptr));
    EXPECT_EQ(lDestroyer.mCount, 1);
    EXPECT_FALSE(lOtherHandle.IsAlive());
    EXPECT_EQ(lSource->GetDstCount(), 0);
    EXPECT_STREQ(lThis->GetName(), "Hips");
    EXPECT_STREQ(lThis->GetNameSpace(), "Rig");
    EXPECT_STREQ(lThis->GetInitialNameSpace(), "Rig");
}
