// Tests of the constraints: the kinds made by type code with their names,
// channels, defaults and offsets; the object lists and the one weight; the
// parent's per-source offsets; clones; and destruction with connected nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/character/kfbxconstraint.h"
#include "fbxfilesdk/character/kfbxconstraintaim.h"
#include "fbxfilesdk/character/kfbxconstraintparent.h"
#include "fbxfilesdk/character/kfbxconstraintposition.h"
#include "fbxfilesdk/character/kfbxconstraintrotation.h"
#include "fbxfilesdk/character/kfbxconstraintscale.h"
#include "fbxfilesdk/character/kfbxconstraintsinglechainik.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

using ConstraintTest = objtest::ManagerTest;

// One object-list property of a constraint kind: its name, whether it takes sources (otherwise
// destinations), and the count limit its class filter reports.
struct ListCase
{
    const char* mName;
    bool mHoldsSources;
    int mLimit;
};

// One value read as three doubles; scalars and flags fill only the first.
struct ValueCase
{
    const char* mName;
    double mValue[3];
};

// Every expectation for one constraint type code: class, type name, channel names in take-node
// order, the property SetOffset writes (null for kinds that have none), the object lists and the
// default values.
struct KindCase
{
    int mType;
    const KFbxClassId* mClassId;
    const char* mTypeName;
    std::vector<const char*> mChannels;
    const char* mOffset;
    std::vector<ListCase> mLists;
    std::vector<ValueCase> mDefaults;
};

// Position, rotation and scale share these defaults; only the offset property changes, and it
// carries the same name as the kind's vector channel.
std::vector<ValueCase> kTransferDefaults(const char* pOffset)
{
    return {{"Active", {1}},  {"Lock", {0}},        {"AffectX", {1}},   {"AffectY", {1}},
            {"AffectZ", {1}}, {pOffset, {0, 0, 0}}, {"Weight", {100.0}}};
}

// The list layout shared by the position, rotation and scale kinds: one constrained object, any
// number of sources.
const std::vector<ListCase> kTransferLists = {{"Constrained Object", false, 1}, {"Source", true, -1}};

const std::vector<KindCase>& Kinds()
{
    // Built on the first call and reused by every later test; the order of entries is the type
    // codes 1 to 6.
    static const std::vector<KindCase> kKinds = {
        {1,
         &KFbxConstraintPosition::ClassId,
         "Position From Positions",
         {"Translation", "Weight"},
         "Translation",
         kTransferLists,
         kTransferDefaults("Translation")},
        {2,
         &KFbxConstraintRotation::ClassId,
         "Rotation From Rotations",
         {"Rotation", "Weight"},
         "Rotation",
         kTransferLists,
         kTransferDefaults("Rotation")},
        {3,
         &KFbxConstraintScale::ClassId,
         "Scale From Scales",
         {"Scaling", "Weight"},
         "Scaling",
         kTransferLists,
         kTransferDefaults("Scaling")},
        {4,
         &KFbxConstraintParent::ClassId,
         "Parent-Child",
         {"Weight"},
         nullptr,
         {{"Constrained object (Child)", false, 1}, {"Source (Parent)", true, -1}},
         {{"Active", {1}},
          {"Lock", {0}},
          {"AffectTranslationX", {1}},
          {"AffectTranslationY", {1}},
          {"AffectTranslationZ", {1}},
          {"AffectRotationX", {1}},
          {"AffectRotationY", {1}},
          {"AffectRotationZ", {1}},
          {"AffectScalingX", {0}},
          {"AffectScalingY", {0}},
          {"AffectScalingZ", {0}},
          {"Weight", {100.0}}}},
        {5,
         &KFbxConstraintSingleChainIK::ClassId,
         "Single Chain IK",
         {"PoleVector", "Twist", "Weight"},
         nullptr,
         {{"First Joint", false, 1}, {"End Joint", false, 1}, {"Effector", true, 1}, {"Pole Vector Object", true, -1}},
         {{"Active", {1}},
          {"Lock", {0}},
          {"SolverType", {1}},
          {"PoleVectorType", {0}},
          {"EvaluateTSAnim", {0}},
          {"PoleVector", {0, 1, 0}},
          {"Twist", {0.0}},
          {"Weight", {100.0}}}},
        {6,
         &KFbxConstraintAim::ClassId,
         "Aim",
         {},
         "RotationOffset",
         {{"Constrained Object", false, 1}, {"Aim At Object", true, -1}, {"World Up Object", true, 1}},
         {{"Active", {1}},
          {"Lock", {0}},
          {"Weight", {100.0}},
          {"RotationOffset", {0, 0, 0}},
          {"WorldUpType", {0}},
          {"WorldUpVector", {0, 1, 0}},
          {"UpVector", {0, 1, 0}},
          {"AimVector", {1, 0, 0}},
          {"AffectX", {1}},
          {"AffectY", {1}},
          {"AffectZ", {1}}}},
    };
    return kKinds;
}

bool IsVector(const KFbxProperty& pProperty)
{
    // Only three-double properties are treated as vectors; ValueOf reads every other property as a
    // single double.
    return pProperty.GetPropertyDataType().GetType() == eFbxDouble3;
}

// The value as three doubles; a scalar in the first.
std::vector<double> ValueOf(const KFbxProperty& pProperty)
{
    if (IsVector(pProperty))
    {
        const fbxDouble3 lValue = pProperty.GetDouble3();
        return {lValue[0], lValue[1], lValue[2]};
    }
    double lValue = -1.0;
    pProperty.Get(&lValue, eFbxDouble);
    return {lValue};
}

std::vector<std::string> ChannelNames(KFbxTakeNode* pTakeNode)
{
    // The direct children of the take node's root curve node, in order; tests compare whole
    // vectors, so both order and count must match.
    std::vector<std::string> lNames;
    KFCurveNode* lRoot = pTakeNode->GetKFCurveNode();
    for (int i = 0; i < lRoot->GetCount(); ++i)
    {
        lNames.push_back(lRoot->Get(i)->GetName());
    }
    return lNames;
}

KPropertyObjectList* ListOf(KFbxConstraint* pConstraint, const char* pName)
{
    // Looks in the private part for a property by name; the result is null when the name is absent
    // or the property is not an object list, which callers assert against.
    return dynamic_cast<KPropertyObjectList*>(pConstraint->GetInternal()->FindProperty(pName));
}

TEST_F(ConstraintTest, EachTypeCodeMakesItsKindWithNamesChannelsListsAndDefaults)
{
    // For each kind, creation by type code is checked for class, type code, type name, one
    // "Default" take node and its channels, the object lists and the default values.
    for (const KindCase& lKind : Kinds())
    {
        SCOPED_TRACE(lKind.mTypeName);
        KFbxConstraint* lConstraint = mManager->CreateConstraint("c", lKind.mType);
        ASSERT_NE(nullptr, lConstraint);
        EXPECT_TRUE(lConstraint->Is(*lKind.mClassId));
        EXPECT_EQ(lKind.mType, lConstraint->GetConstraintType());
        EXPECT_STREQ(lKind.mTypeName, lConstraint->GetTypeName().Buffer());
        EXPECT_EQ(13, lConstraint->GetNameSpaceType());
        KStringList lFlags;
        lConstraint->GetTypeFlags(lFlags);
        // Constraints report a single empty type flag.
        ASSERT_EQ(1, lFlags.GetCount());
        EXPECT_STREQ("", lFlags.GetStringAt(0));

        ASSERT_EQ(1, lConstraint->GetTakeNodeCount());
        EXPECT_EQ(0, lConstraint->GetCurrentTakeNodeIndex());
        EXPECT_STREQ("Default", lConstraint->GetTakeNodeName(0));
        const std::vector<std::string> lExpected(lKind.mChannels.begin(), lKind.mChannels.end());
        EXPECT_EQ(lExpected, ChannelNames(lConstraint->GetDefaultTakeNode()));
        // A take filled later gets the same channels, whatever the public
        // object has gained since.
        KFbxTakeNode lFresh("Take 002");
        // Filling a new take node must give exactly the channel list of the default take.
        lConstraint->AddChannels(&lFresh);
        EXPECT_EQ(lExpected, ChannelNames(&lFresh));

        for (const ListCase& lList : lKind.mLists)
        {
            SCOPED_TRACE(lList.mName);
            KPropertyObjectList* lProperty = ListOf(lConstraint, lList.mName);
            ASSERT_NE(nullptr, lProperty);
            EXPECT_EQ(0, lProperty->GetCount());
            // A list takes either sources or destinations and never both, so the second flag is
            // checked as the opposite of the first.
            EXPECT_EQ(lList.mHoldsSources, lProperty->HasStateFlag(eKPlugAcceptsSources));
            EXPECT_NE(lList.mHoldsSources, lProperty->HasStateFlag(eKPlugAcceptsDestinations));
            int lLimit = 0;
            int lClass = 0;
            lProperty->GetClassFilter(lLimit, lClass);
            EXPECT_EQ(lList.mLimit, lLimit);
            // Every list reports -1 as its class in the filter, whatever its limit.
            EXPECT_EQ(-1, lClass);
            KFbxProperty lHandle = lConstraint->FindProperty(lList.mName);
            ASSERT_TRUE(lHandle.IsValid());
            EXPECT_TRUE(lHandle.GetPropertyDataType() == DTObject);
        }

        for (const ValueCase& lDefault : lKind.mDefaults)
        {
            SCOPED_TRACE(lDefault.mName);
            KFbxProperty lProperty = lConstraint->FindProperty(lDefault.mName);
            ASSERT_TRUE(lProperty.IsValid());
            const std::vector<double> lValue = ValueOf(lProperty);
            // The loop runs over the size read, so a scalar compares only mValue[0] and the two
            // other slots go unchecked.
            for (size_t i = 0; i < lValue.size(); ++i)
            {
                EXPECT_EQ(lDefault.mValue[i], lValue[i]) << i;
            }
            const KFbxDataType lType = lProperty.GetPropertyDataType();
            // Only weight, vector and number properties are expected to be animatable; flags and
            // enum properties are not.
            const bool lAnimatable = lType == DTWeight || lType == DTVector || lType == DTNumber;
            EXPECT_EQ(lAnimatable, lProperty.GetFlag(eKFbxPropertyAnimatable));
        }
    }
}

TEST_F(ConstraintTest, UnknownTypeCodesMakeNothing)
{
    // Codes outside 1..6 return null, and the check below expects that no constraint object is
    // left behind in the manager.
    for (int lType : {-1, 0, 7, 8, 1000})
    {
        EXPECT_EQ(nullptr, mManager->CreateConstraint("c", lType)) << lType;
    }
    EXPECT_EQ(0, mManager->GetSrcObjectCount(KFbxConstraint::ClassId));
}

TEST_F(ConstraintTest, SetOffsetWritesTheKindsOffsetAndItsDefaultCurves)
{
    // The offset's fourth component is 1.0, and only the first three are expected to be written
    // into a three-double property.
    const KVector4 lOffset(10.0, 20.0, 30.0, 1.0);
    for (const KindCase& lKind : Kinds())
    {
        SCOPED_TRACE(lKind.mTypeName);
        KFbxConstraint* lConstraint = mManager->CreateConstraint("c", lKind.mType);
        ASSERT_NE(nullptr, lConstraint);
        const int lPropertyCount = lConstraint->GetPropertyCount();
        std::vector<std::vector<double>> lBefore;
        // Snapshot of every property value, so that any change outside the kind's offset property
        // shows up after SetOffset.
        for (int i = 0; i < lPropertyCount; ++i)
        {
            lBefore.push_back(ValueOf(lConstraint->GetProperty(i)));
        }
        lConstraint->SetOffset(lOffset);
        // SetOffset must not add or remove properties.
        ASSERT_EQ(lPropertyCount, lConstraint->GetPropertyCount());
        for (int i = 0; i < lPropertyCount; ++i)
        {
            KFbxProperty lProperty = lConstraint->GetProperty(i);
            // Parent and IK have a null mOffset, so for them every property must keep its value.
            const bool lIsOffset = lKind.mOffset && lProperty.GetName() == lKind.mOffset;
            const std::vector<double> lExpected = lIsOffset ? std::vector<double>{10.0, 20.0, 30.0} : lBefore[i];
            EXPECT_EQ(lExpected, ValueOf(lProperty)) << lProperty.GetName().Buffer();
        }
        // The offset channel is looked up in the default take; when no channel is found, the curve
        // check is skipped (Aim lists no channels at all).
        KFCurveNode* lChannel =
            lKind.mOffset ? lConstraint->GetDefaultTakeNode()->GetKFCurveNode()->FindByPath(lKind.mOffset) : nullptr;
        if (lChannel)
        {
            ASSERT_EQ(3, lChannel->GetCount());
            // The third curve of the channel carries the offset's z value, 30.
            EXPECT_EQ(30.0f, lChannel->Get(2)->FCurveGet()->GetValue());
        }
    }
}

TEST_F(ConstraintTest, ObjectListsAddAndRemoveObjectsAndShareOneWeight)
{
    KFbxConstraintParent* lConstraint = KFbxConstraintParent::Create(mManager, "parent");
    KFbxNode* lChild = KFbxNode::Create(mManager, "child");
    KFbxNode* lOther = KFbxNode::Create(mManager, "other");
    KFbxNode* lParents[3] = {KFbxNode::Create(mManager, "p0"), KFbxNode::Create(mManager, "p1"),
                             KFbxNode::Create(mManager, "p2")};
    const int lPropertyCount = lConstraint->GetPropertyCount();

    for (KFbxNode* lParent : lParents)
    {
        // Sources are kept in connection order, and GetSourceAt indexes that order, giving null
        // for 3 and -1.
        EXPECT_TRUE(lConstraint->ConstraintSources.ConnectSrcObject(lParent));
    }
    EXPECT_EQ(3, lConstraint->ConstraintSources.GetSrcObjectCount());
    EXPECT_EQ(lParents[1], lConstraint->GetSourceAt(1));
    EXPECT_EQ(nullptr, lConstraint->GetSourceAt(3));
    EXPECT_EQ(nullptr, lConstraint->GetSourceAt(-1));

    // Removing the middle source shifts p2 down to index 1 and leaves index 2 empty.
    EXPECT_TRUE(lConstraint->ConstraintSources.DisconnectSrcObject(lParents[1]));
    EXPECT_EQ(2, lConstraint->ConstraintSources.GetSrcObjectCount());
    EXPECT_EQ(lParents[2], lConstraint->GetSourceAt(1));
    EXPECT_EQ(nullptr, lConstraint->GetSourceAt(2));

    // The constrained-object list is the source of what it constrains: it
    // refuses sources, and its limit of one is reported, not enforced.
    EXPECT_FALSE(lConstraint->ConstrainedObject.ConnectSrcObject(lChild));
    // The private list takes both nodes and ends with a count of 2 although its limit is 1.
    KPropertyObjectList* lConstrained = ListOf(lConstraint, "Constrained object (Child)");
    ASSERT_NE(nullptr, lConstrained);
    EXPECT_TRUE(lConstrained->Add(lChild->GetInternal()));
    EXPECT_TRUE(lConstrained->Add(lOther->GetInternal()));
    EXPECT_EQ(2, lConstrained->GetCount());
    EXPECT_EQ(lOther->GetInternal(), lConstrained->GetAt(1));
    EXPECT_EQ(nullptr, lConstrained->GetAt(2));
    // Removing the first object moves the remaining one to index 0.
    EXPECT_TRUE(lConstrained->Remove(lChild->GetInternal()));
    EXPECT_EQ(1, lConstrained->GetCount());
    EXPECT_EQ(lOther->GetInternal(), lConstrained->GetAt(0));

    // Sources bring no weights of their own; the one weight drives its curve.
    EXPECT_EQ(lPropertyCount, lConstraint->GetPropertyCount());
    EXPECT_TRUE(lConstraint->Weight.Set(40.0));
    EXPECT_EQ(40.0, lConstraint->Weight.Get());
    // The Weight channel's curve follows the property both ways: Set shows up as the curve value,
    // and SetValue on the curve shows up in Get.
    KFCurve* lWeightCurve = lConstraint->GetDefaultTakeNode()->GetKFCurveNode()->FindByPath("Weight")->FCurveGet();
    EXPECT_EQ(40.0f, lWeightCurve->GetValue());
    lWeightCurve->SetValue(75.0f);
    EXPECT_EQ(75.0, lConstraint->Weight.Get());
}

TEST_F(ConstraintTest, BoundFlagsWriteThroughToThePrivatePart)
{
    KFbxConstraintSingleChainIK* lConstraint = KFbxConstraintSingleChainIK::Create(mManager, "ik");
    KFbxObject_internal* lInternal = lConstraint->GetInternal();
    // The public Lock flag and the private Lock property hold one value: setting true reads back
    // as 1 privately.
    EXPECT_TRUE(lConstraint->Lock.Set(true));
    EXPECT_EQ(1, lInternal->FindProperty("Lock")->GetInt());
    // eRP_SOLVER is stored privately as 0, and a private write of 2 to EvaluateTSAnim reads back
    // through the public property.
    EXPECT_TRUE(lConstraint->SolverType.Set(KFbxConstraintSingleChainIK::eRP_SOLVER));
    EXPECT_EQ(0, lInternal->FindProperty("SolverType")->GetInt());
    lInternal->FindProperty("EvaluateTSAnim")->SetInt(2);
    EXPECT_EQ(2, lConstraint->EvaluateTSAnim.Get());
}

TEST_F(ConstraintTest, EnumNamesAnswerTheirValuesAndNullOutside)
{
    // A name function with one value and the text expected for it; a null mExpected means the
    // value has no name.
    struct NameCase
    {
        const char* (*mName)(int);
        int mValue;
        const char* mExpected;
    };
    const NameCase kNames[] = {
        {&KFbxConstraintAim::GetWorldUpTypeName, 0, "Scene Up"},
        {&KFbxConstraintAim::GetWorldUpTypeName, 2, "Object Rotation Up"},
        {&KFbxConstraintAim::GetWorldUpTypeName, 4, "None"},
        {&KFbxConstraintAim::GetWorldUpTypeName, 5, nullptr},
        {&KFbxConstraintAim::GetWorldUpTypeName, -1, nullptr},
        {&KFbxConstraintSingleChainIK::GetSolverTypeName, 1, "ikSCSolver"},
        {&KFbxConstraintSingleChainIK::GetSolverTypeName, -1, nullptr},
        {&KFbxConstraintSingleChainIK::GetPoleVectorTypeName, 1, "Object"},
        {&KFbxConstraintSingleChainIK::GetPoleVectorTypeName, 2, nullptr},
        {&KFbxConstraintSingleChainIK::GetEvaluateTSAnimName, 2, "Always"},
        {&KFbxConstraintSingleChainIK::GetEvaluateTSAnimName, 3, nullptr},
    };
    for (const NameCase& lCase : kNames)
    {
        const char* lName = lCase.mName(lCase.mValue);
        if (lCase.mExpected)
        {
            EXPECT_STREQ(lCase.mExpected, lName) << lCase.mValue;
        }
        else
        {
            EXPECT_EQ(nullptr, lName) << lCase.mValue;
        }
    }

    // The enum properties name their values through the same functions.
    KFbxConstraintAim* lAim = KFbxConstraintAim::Create(mManager, "aim");
    KFbxConstraintSingleChainIK* lIK = KFbxConstraintSingleChainIK::Create(mManager, "ik");
    // The private enum properties give the same texts as the name functions: WorldUpType 3 is
    // "Vector", and EvaluateTSAnim has no text for 3.
    EXPECT_STREQ("Vector", lAim->GetInternal()->FindProperty("WorldUpType")->GetEnumText(3));
    EXPECT_STREQ("ikRPSolver", lIK->GetInternal()->FindProperty("SolverType")->GetEnumText(0));
    EXPECT_STREQ("Object", lIK->GetInternal()->FindProperty("PoleVectorType")->GetEnumText(1));
    EXPECT_STREQ("Auto", lIK->GetInternal()->FindProperty("EvaluateTSAnim")->GetEnumText(1));
    EXPECT_EQ(nullptr, lIK->GetInternal()->FindProperty("EvaluateTSAnim")->GetEnumText(3));
}

TEST_F(ConstraintTest, RotationOffsetGoesOnlyIntoAnExistingPropertyNamedAfterTheSource)
{
    KFbxConstraintParent* lConstraint = KFbxConstraintParent::Create(mManager, "parent");
    KFbxNode* lHand = KFbxNode::Create(mManager, "Hand");
    const int lPropertyCount = lConstraint->GetPropertyCount();

    // With no matching property present, neither a named node nor a null source creates one.
    lConstraint->SetRotationOffset(lHand, KVector4(1.0, 2.0, 3.0, 4.0));
    lConstraint->SetRotationOffset(nullptr, KVector4(1.0, 2.0, 3.0, 4.0));
    EXPECT_EQ(lPropertyCount, lConstraint->GetPropertyCount());
    EXPECT_FALSE(lConstraint->FindProperty("Hand.Offset R").IsValid());

    // The target property must already exist and be named after the source node with ".Offset R";
    // the ".Offset T" one and the lower-case "hand" one must stay at zero.
    KFbxProperty lRotation = KFbxProperty::Create(lConstraint, "Hand.Offset R", DTVector);
    KFbxProperty lTranslation = KFbxProperty::Create(lConstraint, "Hand.Offset T", DTVector);
    // The lookup is case-sensitive.
    KFbxProperty lOtherCase = KFbxProperty::Create(lConstraint, "hand.Offset R", DTVector);
    lConstraint->SetRotationOffset(lHand, KVector4(1.0, 2.0, 3.0, 4.0));
    // Only the first three components of the offset are written; the fourth, 4.0, is not.
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), ValueOf(lRotation));
    EXPECT_EQ((std::vector<double>{0.0, 0.0, 0.0}), ValueOf(lTranslation));
    EXPECT_EQ((std::vector<double>{0.0, 0.0, 0.0}), ValueOf(lOtherCase));
}

TEST_F(ConstraintTest, CloneCopiesTakeNodesAndErrorStateIntoAnIndependentConstraint)
{
    KFbxConstraint* lBare = KFbxConstraint::Create(mManager, "bare");
    ASSERT_NE(nullptr, lBare);
    // A constraint made without a type code reports eUNIDENTIFIED and cannot be cloned.
    EXPECT_EQ(KFbxConstraint::eUNIDENTIFIED, lBare->GetConstraintType());
    EXPECT_EQ(nullptr, lBare->Clone(2));

    for (const KindCase& lKind : Kinds())
    {
        SCOPED_TRACE(lKind.mTypeName);
        KFbxConstraint* lSource = mManager->CreateConstraint("original", lKind.mType);
        ASSERT_NE(nullptr, lSource);
        // Clone types 0 and 1 give nothing; only type 2 copies a real kind.
        EXPECT_EQ(nullptr, lSource->Clone(0));
        EXPECT_EQ(nullptr, lSource->Clone(1));

        ASSERT_NE(nullptr, lSource->AddTakeNode("Take 001"));
        // The duplicate take name fails and sets the error "Take node already exists", which the
        // copy must carry over.
        EXPECT_EQ(nullptr, lSource->AddTakeNode("Take 001"));
        // Index 1 is the take just added; the copy must keep it as current.
        ASSERT_TRUE(lSource->SetCurrentTakeNodeByIndex(1));

        KFbxConstraint* lCopy = static_cast<KFbxConstraint*>(lSource->Clone(2));
        ASSERT_NE(nullptr, lCopy);
        EXPECT_EQ(lSource->GetClassId(), lCopy->GetClassId());
        EXPECT_STREQ(lSource->GetName(), lCopy->GetName());
        ASSERT_EQ(2, lCopy->GetTakeNodeCount());
        EXPECT_STREQ("Take 001", lCopy->GetTakeNodeName(1));
        EXPECT_EQ(1, lCopy->GetCurrentTakeNodeIndex());
        // Take nodes are copied, not shared, but the copy's channels match the source's.
        EXPECT_NE(lSource->GetTakeNode(1), lCopy->GetTakeNode(1));
        EXPECT_EQ(ChannelNames(lSource->GetTakeNode(1)), ChannelNames(lCopy->GetTakeNode(1)));
        EXPECT_EQ(lSource->GetErrorState().GetLastErrorID(), lCopy->GetErrorState().GetLastErrorID());
        EXPECT_STREQ("Take node already exists", lCopy->GetErrorState().GetLastErrorString());
        EXPECT_NE(lSource->GetInternal(), lCopy->GetInternal());

        // The source is destroyed before the copy is used, so the copy's properties and offset
        // write must not depend on it.
        lSource->Destroy();
        for (const ValueCase& lDefault : lKind.mDefaults)
        {
            EXPECT_TRUE(lCopy->FindProperty(lDefault.mName).IsValid()) << lDefault.mName;
        }
        lCopy->SetOffset(KVector4(1.0, 1.0, 1.0, 1.0));
        lCopy->Destroy();
    }
}

TEST_F(ConstraintTest, DestroyingEitherSideOfAListLeavesTheOtherWhole)
{
    KFbxConstraintSingleChainIK* lConstraint = KFbxConstraintSingleChainIK::Create(mManager, "ik");
    KFbxNode* lPoles[2] = {KFbxNode::Create(mManager, "pole0"), KFbxNode::Create(mManager, "pole1")};
    KFbxNode* lJoints[2] = {KFbxNode::Create(mManager, "first"), KFbxNode::Create(mManager, "second")};
    KFbxNode* lEffector = KFbxNode::Create(mManager, "effector");

    for (KFbxNode* lPole : lPoles)
    {
        EXPECT_TRUE(lConstraint->PoleVectorObjects.ConnectSrcObject(lPole));
    }
    EXPECT_TRUE(lConstraint->EffectorObject.ConnectSrcObject(lEffector));
    // The second joint's destination count before it is listed, to check that destroying the
    // constraint restores it.
    const int lJointDestinations = lJoints[1]->GetInternal()->GetDstCount();
    KPropertyObjectList* lFirstJoint = ListOf(lConstraint, "First Joint");
    ASSERT_NE(nullptr, lFirstJoint);
    EXPECT_TRUE(lFirstJoint->Add(lJoints[0]->GetInternal()));
    EXPECT_TRUE(lFirstJoint->Add(lJoints[1]->GetInternal()));
    EXPECT_EQ(2, lFirstJoint->GetCount());
    EXPECT_EQ(2, lConstraint->PoleVectorObjects.GetSrcObjectCount());

    // Destroying a listed node drops it from the list, and the other node moves to index 0.
    lPoles[0]->Destroy();
    lJoints[0]->Destroy();
    EXPECT_EQ(1, lConstraint->PoleVectorObjects.GetSrcObjectCount());
    EXPECT_EQ(lPoles[1], lConstraint->PoleVectorObjects.GetSrcObject(KFbxClassId(), 0));
    EXPECT_EQ(1, lFirstJoint->GetCount());
    EXPECT_EQ(lJoints[1]->GetInternal(), lFirstJoint->GetAt(0));

    // Destroying the constraint leaves the remaining pole alive, the joint with its earlier
    // destination count and the effector with no destinations.
    lConstraint->Destroy();
    EXPECT_STREQ("pole1", lPoles[1]->GetName());
    EXPECT_EQ(lJointDestinations, lJoints[1]->GetInternal()->GetDstCount());
    EXPECT_EQ(0, lEffector->GetDstObjectCount());
}

} // namespace
