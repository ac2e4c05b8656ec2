// Tests of the character's solver properties: defaults read from the store,
// setters that clamp and write back, getter-only and animatable properties,
// enumeration names, the object lists and the channels of a take node.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/character/kfbxcharacter_internal.h"
#include "fbxfilesdk/character/kfbxcharacterpropertyinfo.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

// Each test gets a fresh character named "rig" from the manager fixture, along with its private
// part and its property value store. Tests can then compare what a public property handle reads
// with what the store entry holds.
class CharacterSolverTest : public objtest::ManagerTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because mManager must exist before
        // KFbxCharacter::Create uses it; if creation fails, the ASSERT ends SetUp and the test
        // body sees a null character.
        objtest::ManagerTest::SetUp();
        mCharacter = KFbxCharacter::Create(mManager, "rig");
        ASSERT_NE(nullptr, mCharacter);
        // The cast assumes the character's internal object is a KFbxCharacter_Internal, and
        // nothing here checks it; the private getters and setters in later tests go through this
        // pointer.
        mInternal = static_cast<KFbxCharacter_Internal*>(mCharacter->GetInternal());
        mStore = mCharacter->GetPropertyValues();
    }

    // Reads a property by name through the public handle as a double. The local starts as NaN, so
    // a read that writes nothing fails any EXPECT_DOUBLE_EQ. An invalid name is reported but does
    // not stop the test.
    double Get(const char* pName)
    {
        KFbxProperty lProperty = mCharacter->FindProperty(pName);
        EXPECT_TRUE(lProperty.IsValid()) << pName;
        double lValue = std::numeric_limits<double>::quiet_NaN();
        lProperty.Get(&lValue, eFbxDouble);
        return lValue;
    }

    // Writes through the public handle, so the property's own setter (clamp, store write) runs. An
    // ASSERT failure here returns only from this helper, and the calling loop carries on with its
    // next row.
    void Set(const char* pName, double pValue)
    {
        KFbxProperty lProperty = mCharacter->FindProperty(pName);
        ASSERT_TRUE(lProperty.IsValid()) << pName;
        ASSERT_TRUE(lProperty.Set(&pValue, eFbxDouble)) << pName;
    }

    KFbxCharacter* mCharacter = nullptr;
    KFbxCharacter_Internal* mInternal = nullptr;
    KFbxCharacterPropertyValues* mStore = nullptr;
};

// These defaults come from the store when the character is built; the enumeration and boolean
// properties read back as their numeric values.
TEST_F(CharacterSolverTest, NewCharacterHasTheDefaults)
{
    const struct
    {
        const char* mName;
        double mValue;
    } kCases[] = {{"PullIterationCount", 10.0},
                  {"ScaleCompensation", 100.0},
                  {"ScaleCompensationMode", 1.0},
                  {"LeftUpLegRoll", 60.0},
                  {"LeftUpLegRollMode", 0.0},
                  {"FootBottomToAnkle", 7.5},
                  {"ReachActorLeftAnkleRotation", 100.0},
                  {"CtrlResistLeftKnee", 50.0},
                  {"CtrlEnforceGravity", 60.0},
                  {"CtrlPullLeftFoot", 100.0},
                  {"FingerSolving", 1.0},
                  {"SyncMode", 1.0},
                  {"Weight", 100.0},
                  {"Active", 1.0},
                  {"Lock", 0.0},
                  {"MassCenterCompensation", 80.0},
                  {"OrientationDampingMode", 1.0},
                  {"DisplacementMemoryMode", 0.0},
                  {"AnkleStabilizationAngularPerimeterMode", 1.0},
                  {"FootFingerContactMode", 1.0},
                  {"LeftHandThumbTip", 0.5},
                  {"HandContactSize", 100.0}};
    for (const auto& lCase : kCases)
    {
        EXPECT_DOUBLE_EQ(lCase.mValue, Get(lCase.mName)) << lCase.mName;
    }
    // HipsTOffset defaults to a point with zero translation and a fourth component of 1.
    const KVector4 lHips = mInternal->GetHipsTOffset();
    EXPECT_DOUBLE_EQ(0.0, lHips[0]);
    EXPECT_DOUBLE_EQ(1.0, lHips[3]);
}

// Each row gives the value written, the value the property then reads back, the store entry it
// maps to, and what that entry must hold. For example, PullIterationCount set to 45 reads 30 and
// entry 0 holds 30, while -2 gives 0 in both places. In the last four rows the property takes the
// new value but the store keeps its default (100, 60, 0, 100).
TEST_F(CharacterSolverTest, SettersClampAndWriteIntoTheStore)
{
    const struct
    {
        const char* mName;
        double mSet;
        double mProperty;
        int mEntry;
        double mStored;
    } kCases[] = {
        {"PullIterationCount", 45.0, 30.0, 0, 30.0},
        {"PullIterationCount", -2.0, 0.0, 0, 0.0},
        {"FootContactSize", 0.0, 0.01, 51, 0.01},
        {"LeftHandThumbTip", 5000.0, 1000.0, 141, 1000.0},
        {"HandInToWrist", 12.5, 12.5, 60, 12.5},
        {"Posture", 1.0, 1.0, 1, 1.0},
        {"ContactBehaviour", 2.0, 2.0, 174, 2.0},
        // Animatable and getter-only properties leave the store alone.
        {"ScaleCompensation", 50.0, 50.0, 3, 100.0},
        {"LeftUpLegRoll", 20.0, 20.0, 67, 60.0},
        {"ChestReduction", 30.0, 30.0, 9, 0.0},
        {"CtrlPullLeftFoot", 10.0, 10.0, 90, 100.0},
    };
    // Rows run in order on one character, so each row's store check sees every earlier write too.
    for (const auto& lCase : kCases)
    {
        Set(lCase.mName, lCase.mSet);
        EXPECT_DOUBLE_EQ(lCase.mProperty, Get(lCase.mName)) << lCase.mName;
        EXPECT_DOUBLE_EQ(lCase.mStored, mStore->GetValue(lCase.mEntry, 0)) << lCase.mName;
    }
}

// After a NaN is written, the private getter must still report NaN, so the clamp does not turn it
// into either bound.
TEST_F(CharacterSolverTest, NaNPassesTheClampUnchanged)
{
    Set("PullIterationCount", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(mInternal->GetPullIterationCount()));
}

// Entry 3 accepts mode 2 but not 7: after 7 is written, the store still holds 2 while the property
// itself reads 7. The other writes show the mode entries of LeftUpLegRollMode, SyncMode and
// DisplacementMemoryMode.
TEST_F(CharacterSolverTest, ModeSettersWriteOnlyModesTheEntryAccepts)
{
    Set("ScaleCompensationMode", 2.0);
    EXPECT_EQ(2u, mStore->GetMode(3));
    Set("ScaleCompensationMode", 7.0);
    EXPECT_EQ(2u, mStore->GetMode(3));
    EXPECT_DOUBLE_EQ(7.0, Get("ScaleCompensationMode"));

    Set("LeftUpLegRollMode", 1.0);
    EXPECT_EQ(1u, mStore->GetMode(67));
    Set("SyncMode", 0.0);
    EXPECT_EQ(0u, mStore->GetMode(176));
    Set("DisplacementMemoryMode", 1.0);
    EXPECT_EQ(1u, mStore->GetMode(78));
}

TEST_F(CharacterSolverTest, StoreIsReadOnceAtConstruction)
{
    // The store is changed after construction, so the property keeps its default 10 until the
    // store is read again.
    mStore->SetValue(0, 20.0, 0);
    EXPECT_DOUBLE_EQ(10.0, Get("PullIterationCount"));

    // A store already holding other values gives them to the properties,
    // truncated for an enumeration, and keeps them.
    mStore->SetValue(1, 1.9, 0);
    // Entry 1 holds 1.9, which becomes enumeration value 1 (quadruped) by truncation; entry 2's
    // mode 1 turns ForceActorSpace on; entry 39's value 4 becomes the second component of
    // HipsTOffset.
    mStore->SetMode(2, 1);
    mStore->SetValue(39, 4.0, 0);
    // Reading the store again updates the private getters and the public handle alike (checked
    // just below), and writes nothing back: entry 1 still holds 1.9, not the truncated 1.
    mInternal->ReadPropertyValues();
    EXPECT_EQ(eCharacterQuadruped, mInternal->GetPosture());
    EXPECT_TRUE(mInternal->GetForceActorSpace());
    EXPECT_DOUBLE_EQ(20.0, mInternal->GetPullIterationCount());
    EXPECT_DOUBLE_EQ(4.0, mInternal->GetHipsTOffset()[1]);
    EXPECT_DOUBLE_EQ(4.0, mCharacter->FindProperty("HipsTOffset").GetDouble3()[1]);
    EXPECT_DOUBLE_EQ(1.9, mStore->GetValue(1, 0));
}

// Counts over the private part's non-object properties: 191 of them, 100 animatable and 75 with
// flag 32. The per-property check ties flag 32 to the property info having no setter. Object-kind
// properties, the lists, are skipped.
TEST_F(CharacterSolverTest, PropertiesCarryTheirKindsAndFlags)
{
    int lBound = 0;
    int lAnimatable = 0;
    int lGetterOnly = 0;
    for (int i = 0; i < mInternal->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = mInternal->GetProperty(i);
        if (lProperty->GetValueType() == eKPropertyObject)
        {
            continue;
        }
        ++lBound;
        lAnimatable += lProperty->IsAnimatable() ? 1 : 0;
        lGetterOnly += lProperty->GetFlag(32) ? 1 : 0;
        EXPECT_EQ(lProperty->GetFlag(32), lProperty->GetInfo().mSetter == nullptr) << lProperty->GetName();
    }
    EXPECT_EQ(191, lBound);
    EXPECT_EQ(100, lAnimatable);
    EXPECT_EQ(75, lGetterOnly);
    EXPECT_TRUE(mInternal->SyncMode.GetFlag(1));
    EXPECT_EQ(eKPropertyEnum, mInternal->Posture.GetValueType());
    // Enumeration texts are indexed from 0, and an index past the last value, such as 3 for
    // ContactBehaviour, gives null.
    EXPECT_STREQ("Quadruped", mInternal->Posture.GetEnumText(1));
    EXPECT_STREQ("Toes", mInternal->FootFloorPivot.GetEnumText(2));
    EXPECT_STREQ("Fingers", mInternal->HandFloorPivot.GetEnumText(2));
    EXPECT_EQ(nullptr, mInternal->ContactBehaviour.GetEnumText(3));
}

// Each name function maps 0 to count-1 onto names. The loop checks the last valid index, then one
// past it and -1, which must both give null. For posture, count 2 gives "Quadruped" at 1 and null
// at 2 and -1.
TEST(CharacterEnumNamesTest, NameFunctionsAnswerNullOutsideTheirValues)
{
    const struct
    {
        const char* (*mNames)(int);
        int mCount;
        const char* mLast;
    } kCases[] = {{&KFbxCharacter::GetPostureName, 2, "Quadruped"},
                  {&KFbxCharacter::GetOffAutoUserName, 3, "User"},
                  {&KFbxCharacter::GetAutoUserName, 2, "User"},
                  {&KFbxCharacter::GetRollExtractionModeName, 2, "Absolute"},
                  {&KFbxCharacter::GetFootFloorPivotName, 3, "Toes"},
                  {&KFbxCharacter::GetHandFloorPivotName, 3, "Fingers"},
                  {&KFbxCharacter::GetFootContactTypeName, 4, "Hoof"},
                  {&KFbxCharacter::GetHandContactTypeName, 4, "Hoof"},
                  {&KFbxCharacter::GetFingerContactModeName, 3, "Sticky & Spread"},
                  {&KFbxCharacter::GetHipsTranslationModeName, 2, "Body Rigid"},
                  {&KFbxCharacter::GetContactBehaviourName, 3, "Always Sync"}};
    for (const auto& lCase : kCases)
    {
        EXPECT_STREQ(lCase.mLast, lCase.mNames(lCase.mCount - 1));
        EXPECT_EQ(nullptr, lCase.mNames(lCase.mCount));
        EXPECT_EQ(nullptr, lCase.mNames(-1));
    }
}

// The default take holds one channel per animatable property, 100 as counted above, starting with
// Weight and then ScaleCompensation. A take added later, "walk" at index 1, gets the same 100.
TEST_F(CharacterSolverTest, TakeNodesGetAChannelPerAnimatableProperty)
{
    KFbxTakeNode* lTake = mCharacter->GetDefaultTakeNode();
    ASSERT_NE(nullptr, lTake);
    KFCurveNode* lRoot = lTake->GetKFCurveNode();
    ASSERT_EQ(100, lRoot->GetCount());
    EXPECT_STREQ("Weight", lRoot->Get(0)->GetName());
    EXPECT_STREQ("ScaleCompensation", lRoot->Get(1)->GetName());
    ASSERT_NE(nullptr, mCharacter->AddTakeNode("walk"));
    EXPECT_EQ(100, mCharacter->GetTakeNode(1)->GetKFCurveNode()->GetCount());
}

// Take 0 as a list of channel names and curve defaults, one level down.
std::vector<std::pair<std::string, std::vector<float>>> DescribeTakeZero(KFbxCharacter* pCharacter)
{
    std::vector<std::pair<std::string, std::vector<float>>> lChannels;
    KFbxTakeNode* lTake = pCharacter->GetDefaultTakeNode();
    // A character with no take 0 gives an empty list instead of a crash.
    KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
    for (int i = 0; lRoot && i < lRoot->GetCount(); ++i)
    {
        KFCurveNode* lChannel = lRoot->Get(i);
        std::vector<float> lDefaults;
        // The channel's own curve value comes first, then each child channel's curve value. A
        // channel with no curves still appears by name with an empty value list.
        if (lChannel->FCurveGet())
        {
            lDefaults.push_back(lChannel->FCurveGet()->GetValue());
        }
        for (int c = 0; c < lChannel->GetCount(); ++c)
        {
            if (KFCurve* lCurve = lChannel->Get(c)->FCurveGet())
            {
                lDefaults.push_back(lCurve->GetValue());
            }
        }
        lChannels.emplace_back(lChannel->GetName(), lDefaults);
    }
    return lChannels;
}

// "Early" builds take 0 before the change; "late" builds it only when DescribeTakeZero first asks
// for it. Equal channel lists, curve link counts and Weight values show that building take 0 late
// loses none of the change.
TEST_F(CharacterSolverTest, TakeZeroAskedForLateHoldsWhatItWouldHaveHeldFromTheStart)
{
    // Each change is made once to a character whose take 0 was asked for at
    // once and once to a character that had not been asked for it yet.
    const struct
    {
        const char* mWhat;
        void (*mChange)(KFbxCharacter* pCharacter);
    } kCases[] = {
        {"nothing", [](KFbxCharacter*) {}},
        {"handle of an animatable property",
         [](KFbxCharacter* pCharacter) {
             double lValue = 42.0;
             pCharacter->FindProperty("Weight").Set(&lValue, eFbxDouble);
         }},
        {"private getter-only property",
         [](KFbxCharacter* pCharacter) {
             double lValue = 3.5;
             // Writes the private property's value directly, without going through a setter.
             static_cast<KFbxCharacter_Internal*>(pCharacter->GetInternal())->ChestReduction.SetValue(&lValue);
         }},
        {"private setter called directly",
         [](KFbxCharacter* pCharacter) {
             static_cast<KFbxCharacter_Internal*>(pCharacter->GetInternal())->SetHipsHeightCompensation(7.0);
         }},
        {"store read again",
         [](KFbxCharacter* pCharacter) {
             // FindPropertyInfo gives the store entry that belongs to LeftUpLegRoll, and
             // ReadPropertyValues then carries the value 12 into the property.
             pCharacter->GetPropertyValues()->SetValue(KFbxCharacter::FindPropertyInfo("LeftUpLegRoll"), 12.0, 0);
             static_cast<KFbxCharacter_Internal*>(pCharacter->GetInternal())->ReadPropertyValues();
         }},
        {"animatable property added to the private part",
         [](KFbxCharacter* pCharacter) {
             // Adds a property named Extra to the private part after construction; the case
             // requires take 0 to reflect it the same way for both characters.
             static_cast<KFbxCharacter_Internal*>(pCharacter->GetInternal())
                 ->CreateProperty("Extra", eKPropertyDouble, nullptr, true, false, nullptr, false);
         }},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxCharacter* lEarly = KFbxCharacter::Create(mManager, "early");
        KFbxCharacter* lLate = KFbxCharacter::Create(mManager, "late");
        ASSERT_NE(nullptr, lEarly->GetDefaultTakeNode());
        lCase.mChange(lEarly);
        lCase.mChange(lLate);
        EXPECT_EQ(DescribeTakeZero(lEarly), DescribeTakeZero(lLate));
        EXPECT_EQ(lEarly->GetPropertyCurveLinkCount(), lLate->GetPropertyCurveLinkCount());
        // The two reads start from different values, so a Get that writes nothing cannot make them
        // match.
        double lEarlyWeight = 0.0;
        double lLateWeight = 1.0;
        lEarly->FindProperty("Weight").Get(&lEarlyWeight, eFbxDouble);
        lLate->FindProperty("Weight").Get(&lLateWeight, eFbxDouble);
        EXPECT_EQ(lEarlyWeight, lLateWeight);
    }
}

// Each of the four source lists takes a connected character, returns it as its only source, and is
// empty again after the disconnect. DestinationObject is only checked to exist.
TEST_F(CharacterSolverTest, InputListsHoldWhatIsConnectedToThem)
{
    KFbxCharacter* lOther = KFbxCharacter::Create(mManager, "source");
    const char* const kSourceLists[] = {"SourceObject", "Actor", "Character", "ControlSet"};
    for (const char* lName : kSourceLists)
    {
        KFbxProperty lList = mCharacter->FindProperty(lName);
        ASSERT_TRUE(lList.IsValid()) << lName;
        ASSERT_TRUE(lList.ConnectSrcObject(lOther)) << lName;
        ASSERT_EQ(1, lList.GetSrcObjectCount()) << lName;
        EXPECT_EQ(lOther, lList.GetSrcObject(KFbxClassId(), 0)) << lName;
        ASSERT_TRUE(lList.DisconnectSrcObject(lOther)) << lName;
        EXPECT_EQ(0, lList.GetSrcObjectCount()) << lName;
    }
    EXPECT_TRUE(mCharacter->FindProperty("DestinationObject").IsValid());
}

// The first two lists show the character's own connections, also when read by
// class after they change.
TEST_F(CharacterSolverTest, SourceAndDestinationListsShowTheCharacterOwnConnections)
{
    // SourceObject is read through the public handle by node class, and DestinationObject through
    // the private list filtered by the node plug class index.
    KFbxProperty lSources = mCharacter->FindProperty("SourceObject");
    KPropertyObjectList& lDestinations = mInternal->DestinationObject;
    const int kNodeClass = gPlugClassIndex_KFbxNode_internal;
    EXPECT_EQ(0, lSources.GetSrcObjectCount(KFbxNode::ClassId));
    EXPECT_EQ(0, lDestinations.GetDstCountFiltered(kNodeClass));

    KFbxNode* lSource = KFbxNode::Create(mManager, "source");
    KFbxNode* lDestination = KFbxNode::Create(mManager, "destination");
    // The character's own connections appear in the lists: a node made a source of the character
    // shows in SourceObject, and a node the character is a source of shows in DestinationObject.
    ASSERT_TRUE(mCharacter->ConnectSrcObject(lSource));
    ASSERT_TRUE(lDestination->ConnectSrcObject(mCharacter));
    ASSERT_EQ(1, lSources.GetSrcObjectCount(KFbxNode::ClassId));
    EXPECT_EQ(lSource, lSources.GetSrcObject(KFbxNode::ClassId, 0));
    ASSERT_EQ(1, lDestinations.GetDstCountFiltered(kNodeClass));
    // The destination list yields the node's internal object, not the node itself.
    EXPECT_EQ(lDestination->GetInternal(), lDestinations.GetDstAtFiltered(0, kNodeClass));

    // Connected through the list: a source of the character itself.
    KFbxNode* lThird = KFbxNode::Create(mManager, "third");
    // Connecting through the list makes the node a source of the character itself, so the list now
    // shows two.
    ASSERT_TRUE(lSources.ConnectSrcObject(lThird));
    EXPECT_TRUE(mCharacter->IsConnectedSrcObject(lThird));
    EXPECT_EQ(2, lSources.GetSrcObjectCount(KFbxNode::ClassId));

    // Dropping the character's own connections leaves only the node connected through the list and
    // empties the destination list.
    ASSERT_TRUE(mCharacter->DisconnectSrcObject(lSource));
    ASSERT_TRUE(lDestination->DisconnectSrcObject(mCharacter));
    ASSERT_EQ(1, lSources.GetSrcObjectCount(KFbxNode::ClassId));
    EXPECT_EQ(lThird, lSources.GetSrcObject(KFbxNode::ClassId, 0));
    EXPECT_EQ(0, lDestinations.GetDstCountFiltered(kNodeClass));
}

} // namespace
