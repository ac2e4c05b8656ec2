// Tests of the scene node: hierarchy, attributes, targets, copies, pivots,
// channels and takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfbxtakenode.h"
#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/foundation/kstringlist.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxproperty.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/scene/kfbxcamera.h"
#include "fbxfilesdk/scene/kfbxlight.h"
#include "fbxfilesdk/scene/kfbxlimits.h"
#include "fbxfilesdk/scene/kfbxmarker.h"
#include "fbxfilesdk/scene/kfbxnode.h"
#include "fbxfilesdk/scene/kfbxnodeattribute.h"
#include "fbxfilesdk/scene/kfbxnull.h"
#include "fbxfilesdk/scene/kfbxopticalreference.h"
#include "fbxfilesdk/scene/kfbxskeleton.h"
#include "tests/foundation/memorytesting.h"
#include "tests/scene/taketesting.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {

class NodeTest : public objtest::ManagerTest
{
protected:
    KFbxNode* Node(const char* pName) { return KFbxNode::Create(mManager, pName); }
    KFbxNodeAttribute* Attribute(const char* pName) { return KFbxNodeAttribute::Create(mManager, pName); }
    bool IsAlive(const KFbxObject* pObject)
    {
        for (int i = 0; i < mManager->GetSrcObjectCount(); ++i)
        {
            if (mManager->GetSrcObject(KFbxClassId(), i) == pObject)
            {
                return true;
            }
        }
        return false;
    }
};

// The names by which a property reaches the channels a node's take 0 starts
// with: the transform properties exactly, the channel names without regard to
// case, and any path. Names of the same lengths that differ are refused.
TEST(NodeChannels, NamesReachTheStartingChannelsExactlyOrByPath)
{
    const std::string lLong(70, 'a');
    const struct
    {
        std::string mName;
        bool mReaches;
    } kCases[] = {{"Lcl Translation", true},
                  {"Lcl Rotation", true},
                  {"Lcl Scaling", true},
                  {"lcl scaling", false},
                  {"Lcl Scalinx", false},
                  {"Transform", true},
                  {"tRANSFORM", true},
                  {"Transforn", false},
                  {"T", true},
                  {"s", true},
                  {"z", true},
                  {"Q", false},
                  {"", false},
                  {"VISIBILITY", true},
                  {"Visibilitx", false},
                  {"Color", false},
                  {"Size", false},
                  {"a/b", true},
                  {"/", true},
                  {lLong, false},
                  {lLong + "/", true}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        EXPECT_EQ(KFbxNode::NameReachesStartingChannels(lCase.mName.c_str()), lCase.mReaches);
    }
}

TEST_F(NodeTest, NewNodeHasItsDefaults)
{
    KFbxNode* lNode = Node("n");
    EXPECT_EQ(nullptr, lNode->GetParent());
    EXPECT_EQ(0, lNode->GetChildCount());
    EXPECT_EQ(0, lNode->GetNodeAttributeCount());
    EXPECT_EQ(-1, lNode->GetDefaultNodeAttributeIndex());
    EXPECT_EQ(nullptr, lNode->GetNodeAttribute());
    EXPECT_EQ(3, lNode->GetShadingMode());
    EXPECT_FALSE(lNode->GetMultiLayer());
    EXPECT_EQ(1, lNode->GetMultiTakeMode());
    EXPECT_TRUE(lNode->GetVisibility());
    EXPECT_EQ(0, lNode->GetCullingMode());
    ASSERT_EQ(1, lNode->GetTakeNodeCount());
    EXPECT_STREQ("Default", lNode->GetTakeNodeName(0));
    EXPECT_STREQ("Null", lNode->GetTypeName().Buffer());
    KStringList lFlags;
    lNode->GetTypeFlags(lFlags);
    ASSERT_EQ(1, lFlags.GetCount());
    EXPECT_STREQ("Null", lFlags.GetStringAt(0));

    KVector4 lScaling;
    lNode->GetDefaultScaling(lScaling);
    EXPECT_EQ(1.0, lScaling[0]);
    EXPECT_EQ(1.0, lScaling[2]);
    KFbxProperty lAxisLen = lNode->FindProperty("AxisLen");
    ASSERT_TRUE(lAxisLen.IsValid());
    double lValue = 0.0;
    lAxisLen.Get(&lValue, eFbxDouble);
    EXPECT_EQ(10.0, lValue);
    KFbxNodeActivePivots& lActive = lNode->GetActivePivots();
    EXPECT_EQ(0u, lActive.mFlags);
    EXPECT_EQ(1.0, lActive.mScalingLimits.mMin[1]);
    EXPECT_EQ(1, lNode->GetPivotState(0));
    EXPECT_EQ(1, lNode->GetPivotState(1));
}

// A node's own properties are made when its property list is first used; a
// property added before then, privately or publicly, still comes after them,
// and whoever listens to the private part hears nothing of their making.
TEST_F(NodeTest, PropertiesMadeOnFirstUseStandWhereTheyWouldHaveStood)
{
    const auto lNames = [](KFbxNode* pNode) {
        std::vector<std::string> lList;
        for (int i = 0; i < pNode->GetInternal()->GetPropertyCount(); ++i)
        {
            lList.push_back(pNode->GetInternal()->GetProperty(i)->GetName());
        }
        lList.push_back("|");
        for (int i = 0; i < pNode->GetPropertyCount(); ++i)
        {
            lList.push_back(pNode->GetProperty(i).GetName().Buffer());
        }
        return lList;
    };
    const std::vector<std::string> lBare = lNames(Node("bare"));

    KFbxNode* lPrivateFirst = Node("private");
    ASSERT_TRUE(lPrivateFirst->GetInternal()->HasDeferredProperties());
    ASSERT_NE(nullptr, lPrivateFirst->GetInternal()->CreateProperty("Extra", eKPropertyDouble, nullptr, false, true));
    KFbxNode* lPublicFirst = Node("public");
    KFbxProperty lUser = KFbxProperty::Create(lPublicFirst, "Extra", DTNumber);
    ASSERT_TRUE(lUser.IsValid());
    KFbxNode* lListedFirst = Node("listed");
    lListedFirst->GetInternal()->GetPropertyCount();
    ASSERT_NE(nullptr, lListedFirst->GetInternal()->CreateProperty("Extra", eKPropertyDouble, nullptr, false, true));

    // A private property added after the node was made gets no public handle.
    const std::vector<std::string> lListed = lNames(lListedFirst);
    const size_t lSeparator = std::find(lListed.begin(), lListed.end(), "|") - lListed.begin();
    ASSERT_EQ(lBare.size() + 1, lListed.size());
    EXPECT_EQ("QuaternionInterpolate", lListed[0]);
    EXPECT_EQ("Visibility", lListed[1]);
    EXPECT_EQ("Extra", lListed[lSeparator - 1]);
    EXPECT_EQ(lListed, lNames(lPrivateFirst));
    const std::vector<std::string> lPublic = lNames(lPublicFirst);
    ASSERT_LT(lBare.size(), lPublic.size());
    EXPECT_EQ("Extra", lPublic.back());
    EXPECT_TRUE(std::equal(lBare.begin(), lBare.begin() + lSeparator - 1, lPublic.begin()));

    KFbxNode* lHeard = Node("heard");
    struct Counts
    {
        int mValue = 0;
        int mPlug = 0;
    } lCounts;
    KPlugListener* lListener = lHeard->GetInternal()->AddListener(
        &lCounts,
        [](void* pReceiver, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*) {
            ++static_cast<Counts*>(pReceiver)->mValue;
        },
        [](void* pReceiver, const KPlugRoute*, int, KPlug*, const void*, const void*, const void*) {
            ++static_cast<Counts*>(pReceiver)->mPlug;
        },
        nullptr);
    KProperty* lScaling = lHeard->GetInternal()->FindProperty("Lcl Scaling");
    ASSERT_NE(nullptr, lScaling);
    EXPECT_EQ(0, lCounts.mValue);
    EXPECT_EQ(0, lCounts.mPlug);
    double lValues[4] = {};
    lScaling->GetDoubles(lValues);
    EXPECT_EQ(1.0, lValues[0]);
    EXPECT_EQ(1.0, lValues[2]);
    EXPECT_TRUE(lScaling->IsAnimatable());
    EXPECT_EQ(1.0, lHeard->GetInternal()->FindProperty("Visibility")->GetDouble());
    EXPECT_STREQ("Euler XZY", lHeard->GetInternal()->FindProperty("RotationOrder")->GetEnumText(1));
    lScaling->SetDoubles(lValues);
    EXPECT_EQ(2, lCounts.mValue);
    KPlug::DeactivateListener(lListener);
}

// Everything a caller sees of each private property, in list order.
std::vector<std::string> DescribePrivateProperties(KFbxNode* pNode)
{
    KObject* lInternal = pNode->GetInternal();
    std::vector<std::string> lList;
    for (int i = 0; i < lInternal->GetPropertyCount(); ++i)
    {
        KProperty* lProperty = lInternal->GetProperty(i);
        if (!lProperty)
        {
            lList.push_back("none");
            continue;
        }
        std::string lText = std::to_string(i) + " " + lProperty->GetName() + " kind " +
                            std::to_string(int(lProperty->GetValueType())) + " type " +
                            (lProperty->GetDataType() ? lProperty->GetDataType()->GetName() : "-") + " info " +
                            std::to_string(lProperty->GetInfo().mFlags) + " flags";
        for (int b = 0; b < 32; ++b)
        {
            if (lProperty->GetFlag(1u << b))
            {
                lText += " " + std::to_string(b);
            }
        }
        lText += std::string(" value ") + lProperty->ToString().Buffer() + " limits " +
                 std::to_string(lProperty->GetMin()) + " " + std::to_string(lProperty->GetMax()) + " enum " +
                 (lProperty->GetEnumText(1) ? lProperty->GetEnumText(1) : "-") + " src " +
                 std::to_string(lProperty->GetSrcCount()) + " dst " + std::to_string(lProperty->GetDstCount()) +
                 (lInternal->FindProperty(lProperty->GetName()) == lProperty ? " first" : "");
        lList.push_back(lText);
    }
    return lList;
}

// A node's private properties are made one at a time, each when first reached
// by name or by index: in whatever order that happens, and whatever was added
// before, the list is then the one a node that made them all at once has.
// What the node promises of each (its name, whether it is animatable) is what
// the property made is.
TEST_F(NodeTest, PropertiesMadeOneAtATimeInAnyOrderAreThoseMadeAllAtOnce)
{
    const auto lWalkForward = [](KFbxNode* pNode) {
        for (int i = 0; i < pNode->GetInternal()->GetPropertyCount(); ++i)
        {
            pNode->GetInternal()->GetProperty(i);
        }
    };
    const auto lNamesOf = [](KFbxNode* pNode) {
        std::vector<std::string> lNames;
        for (int i = 0; i < pNode->GetInternal()->GetPropertyCount(); ++i)
        {
            lNames.push_back(pNode->GetInternal()->GetPropertyNameAt(i));
        }
        return lNames;
    };
    const std::vector<std::pair<const char*, std::function<void(KFbxNode*)>>> lCases = {
        {"forward", lWalkForward},
        {"backward",
         [](KFbxNode* pNode) {
             for (int i = pNode->GetInternal()->GetPropertyCount() - 1; i >= 0; --i)
             {
                 pNode->GetInternal()->GetProperty(i);
             }
         }},
        {"by name, out of order",
         [lNamesOf](KFbxNode* pNode) {
             const std::vector<std::string> lNames = lNamesOf(pNode);
             for (size_t i = 0; i < lNames.size(); ++i)
             {
                 EXPECT_NE(nullptr, pNode->GetInternal()->FindProperty(lNames[(i * 17 + 5) % lNames.size()].c_str()));
             }
         }},
        {"the target lists, then a local transform, then the public handles",
         [](KFbxNode* pNode) {
             EXPECT_NE(nullptr, pNode->GetNodeInternal()->GetUpVectorProperty());
             EXPECT_NE(nullptr, pNode->GetNodeInternal()->GetLookAtProperty());
             const double lRotation[4] = {1, 2, 3, 0};
             pNode->GetInternal()->FindProperty("Lcl Rotation")->SetDoubles(lRotation);
             pNode->GetPropertyCount();
         }},
        {"written through the node, then a target connected",
         [this](KFbxNode* pNode) {
             pNode->SetDefaultTranslation(KVector4(1, 2, 3, 0));
             pNode->SetRotationOrder(0, eEULER_ZXY);
             pNode->UpdatePropertiesFromPivotsAndLimits();
             pNode->SetLookAtTarget(Node("target"));
         }},
        // Those added to a node whose slots are not laid yet stand after them.
        {"properties of its own added, then a promised one reached, then another added",
         [](KFbxNode* pNode) {
             KObject* lInternal = pNode->GetInternal();
             lInternal->CreateProperty("Extra", eKPropertyDouble, nullptr, false, true)->SetDouble(2.0);
             ASSERT_NE(nullptr, lInternal->CreateProperty("More", eKPropertyInt, nullptr, false, true));
             EXPECT_EQ(lInternal->GetPropertyCount() - 1, lInternal->FindPropertyIndexByName("More"));
             EXPECT_STREQ("Extra", lInternal->GetProperty(lInternal->GetPropertyCount() - 2)->GetName());
             const double lValue[4] = {4, 5, 6, 0};
             lInternal->FindProperty("Lcl Scaling")->SetDoubles(lValue);
             ASSERT_NE(nullptr, lInternal->CreateProperty("Last", eKPropertyBool, nullptr, false, true));
         }},
        {"a property of its own added, then taken away",
         [](KFbxNode* pNode) {
             KProperty* lExtra = pNode->GetInternal()->CreateProperty("Extra", eKPropertyDouble, nullptr, false, true);
             EXPECT_TRUE(pNode->GetInternal()->DestroyProperty(lExtra));
         }},
        {"one renamed to a later one's name, then written by that name",
         [](KFbxNode* pNode) {
             ASSERT_TRUE(pNode->GetInternal()->FindProperty("Lcl Rotation")->SetName("Lcl Scaling", false));
             const double lValue[4] = {4, 5, 6, 0};
             pNode->GetInternal()->FindProperty("Lcl Scaling")->SetDoubles(lValue);
         }},
        {"one renamed",
         [](KFbxNode* pNode) {
             ASSERT_TRUE(pNode->GetInternal()->FindProperty("AxisLen")->SetName("Axis Length", false));
         }},
        {"one written through its public handle",
         [](KFbxNode* pNode) {
             KFbxProperty lAxis = pNode->FindProperty("AxisLen");
             ASSERT_TRUE(lAxis.IsValid());
             const double lLength = 5.0;
             EXPECT_TRUE(lAxis.Set(&lLength, eFbxDouble));
         }},
    };
    // What a listener on the private part hears, in order: made on first use,
    // a property is made as silently as at construction.
    const auto lListen = [](KFbxNode* pNode, std::vector<int>& pHeard) {
        const auto lRecord = [](void* pReceiver, const KPlugRoute*, int pKind, KPlug*, const void*, const void*,
                                const void*) { static_cast<std::vector<int>*>(pReceiver)->push_back(pKind); };
        return pNode->GetInternal()->AddListener(&pHeard, lRecord, lRecord, nullptr);
    };
    KFbxNode* lAtOnce = Node("n");
    lWalkForward(lAtOnce);
    for (const auto& [lName, lMake] : lCases)
    {
        SCOPED_TRACE(lName);
        KFbxNode* lPromised = Node("n");
        ASSERT_EQ(lAtOnce->GetInternal()->GetPropertyCount(), lPromised->GetInternal()->GetPropertyCount());
        for (int i = 0; i < lPromised->GetInternal()->GetPropertyCount(); ++i)
        {
            const KPromisedProperty* lPromise = lPromised->GetInternal()->GetPromisedProperty(i);
            ASSERT_NE(nullptr, lPromise) << i;
            KProperty* lMade = lAtOnce->GetInternal()->GetProperty(i);
            EXPECT_STREQ(lMade->GetName(), lPromise->mName);
            EXPECT_EQ(lMade->IsAnimatable(), lPromise->mAnimatable) << lPromise->mName;
        }
        // The same changes on a node whose properties are all made first, and
        // on one whose public handles are made too, before anyone listens.
        KFbxNode* lReference = Node("n");
        lWalkForward(lReference);
        KFbxNode* lHeardReference = Node("n");
        lWalkForward(lHeardReference);
        lHeardReference->GetPropertyCount();
        std::vector<int> lReferenceHeard;
        std::vector<int> lPromisedHeard;
        KPlugListener* lReferenceListener = lListen(lHeardReference, lReferenceHeard);
        KPlugListener* lPromisedListener = lListen(lPromised, lPromisedHeard);
        lMake(lReference);
        lMake(lHeardReference);
        lMake(lPromised);
        KPlug::DeactivateListener(lReferenceListener);
        KPlug::DeactivateListener(lPromisedListener);
        EXPECT_EQ(DescribePrivateProperties(lReference), DescribePrivateProperties(lPromised));
        EXPECT_EQ(lReferenceHeard, lPromisedHeard);
    }

    // A property reached alone leaves the others promised.
    KFbxNode* lOne = Node("one");
    ASSERT_NE(nullptr, lOne->GetInternal()->FindProperty("Lcl Scaling"));
    EXPECT_TRUE(lOne->GetInternal()->HasDeferredProperties());
    EXPECT_EQ(nullptr, lOne->GetInternal()->GetMadeProperty(0));
    EXPECT_NE(nullptr, lOne->GetInternal()->GetPromisedProperty(0));
}

// A promised property refused its memory when reached alone: the others are
// made while their indices hold, the refused one leaves the list, and what is
// left stands in the order it would have had, with no empty slot.
TEST_F(NodeTest, APromisedPropertyRefusedItsMemoryLeavesTheListWhole)
{
    std::vector<std::string> lAll;
    KFbxNode* lMade = Node("made");
    for (int i = 0; i < lMade->GetInternal()->GetPropertyCount(); ++i)
    {
        lAll.push_back(lMade->GetInternal()->GetProperty(i)->GetName());
    }
    const std::vector<std::pair<const char*, std::function<KProperty*(KFbxNode*)>>> lReaches = {
        {"an animated property by name",
         [](KFbxNode* pNode) { return pNode->GetInternal()->FindProperty("Lcl Scaling"); }},
        {"a bound property by index", [](KFbxNode* pNode) { return pNode->GetInternal()->GetProperty(20); }},
        {"a target list", [](KFbxNode* pNode) -> KProperty* { return pNode->GetNodeInternal()->GetLookAtProperty(); }},
    };
    for (const auto& [lName, lReach] : lReaches)
    {
        SCOPED_TRACE(lName);
        // Each run reaches into a fresh node, made outside the refusal.
        KFbxNode* lNode = Node("n");
        ForEachRefusedRequest([&] { return lReach(lNode); },
                              [&](KProperty* pReached, bool pRefused, uint64_t pFail) {
                                  if (!pRefused)
                                  {
                                      EXPECT_NE(nullptr, pReached);
                                      return;
                                  }
                                  std::vector<std::string> lLeft;
                                  for (int i = 0; i < lNode->GetInternal()->GetPropertyCount(); ++i)
                                  {
                                      KProperty* lProperty = lNode->GetInternal()->GetProperty(i);
                                      ASSERT_NE(nullptr, lProperty) << pFail << " at " << i;
                                      lLeft.push_back(lProperty->GetName());
                                  }
                                  // What is left is the full list with some taken out.
                                  size_t lAt = 0;
                                  for (const std::string& lLeftName : lLeft)
                                  {
                                      while (lAt < lAll.size() && lAll[lAt] != lLeftName)
                                      {
                                          ++lAt;
                                      }
                                      ASSERT_LT(lAt++, lAll.size()) << pFail << " " << lLeftName;
                                  }
                                  if (pReached)
                                  {
                                      EXPECT_EQ(pReached->GetObject(), lNode->GetInternal()) << pFail;
                                  }
                                  lNode->Destroy();
                                  lNode = Node("n");
                              });
    }
}

// A handle refused its memory while a caller first reaches a node's or a
// camera's properties stays promised at its index: the list, next used, has a
// handle for every private property, in order, and a property added then,
// or in the reach itself, comes after them all. A promised property refused
// its making, or all of them when there is no room for them, stay promised
// too: the private part, next walked, lacks none.
TEST_F(NodeTest, AHandleRefusedItsMemoryOnFirstReachIsMadeLaterAtItsIndex)
{
    const struct
    {
        const char* mWhat;
        KFbxObject* (*mMake)(KFbxSdkManager*);
        bool mAdd;
    } kCases[] = {
        {"node counted", [](KFbxSdkManager* pManager) -> KFbxObject* { return KFbxNode::Create(pManager, "n"); },
         false},
        {"camera counted", [](KFbxSdkManager* pManager) -> KFbxObject* { return KFbxCamera::Create(pManager, "c"); },
         false},
        {"node given a property",
         [](KFbxSdkManager* pManager) -> KFbxObject* { return KFbxNode::Create(pManager, "n"); }, true},
    };
    // One name a line, for a readable difference.
    const auto lPublicNames = [](KFbxObject* pObject) {
        std::string lNames;
        for (int i = 0; i < pObject->GetPropertyCount(); ++i)
        {
            lNames += pObject->GetProperty(i).GetName().Buffer() + std::string("\n");
        }
        return lNames;
    };
    const auto lPrivateNames = [](KFbxObject* pObject) {
        std::vector<std::string> lNames;
        for (int i = 0; i < pObject->GetInternal()->GetPropertyCount(); ++i)
        {
            lNames.push_back(pObject->GetInternal()->GetProperty(i)->GetName());
        }
        return lNames;
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        KFbxObject* lUnrefused = lCase.mMake(mManager);
        ASSERT_NE(nullptr, lUnrefused);
        const std::vector<std::string> lClassNames = lPrivateNames(lUnrefused);
        lUnrefused->Destroy();
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            SCOPED_TRACE(lRequest);
            KFbxObject* lObject = lCase.mMake(mManager);
            ASSERT_NE(nullptr, lObject);
            bool lRefused = false;
            {
                const AllocationMeter lMeter(lRequest);
                if (lCase.mAdd)
                {
                    KFbxProperty::Create(lObject, "added", DTNumber);
                }
                else
                {
                    (void)lObject->GetPropertyCount();
                }
                lRefused = lMeter.Failed();
            }
            std::vector<std::string> lKept = lPrivateNames(lObject);
            lKept.erase(std::remove(lKept.begin(), lKept.end(), "added"), lKept.end());
            // Every one of the class's names, in order: one refused its
            // making stayed promised and is made now.
            EXPECT_EQ(lClassNames, lKept);
            std::string lExpected;
            for (const std::string& lName : lKept)
            {
                lExpected += lName + "\n";
            }
            if (lObject->FindProperty("added").IsValid())
            {
                lExpected += "added\n";
            }
            EXPECT_EQ(lExpected, lPublicNames(lObject));
            KFbxProperty::Create(lObject, "later", DTNumber);
            ASSERT_LT(0, lObject->GetPropertyCount());
            EXPECT_STREQ("later", lObject->GetProperty(lObject->GetPropertyCount() - 1).GetName().Buffer());
            lObject->Destroy();
            if (!lRefused || HasFatalFailure())
            {
                break;
            }
        }
    }
}

// A walk of the private list that meets promised properties refused their
// memory goes on over the list left, which may end before the index reached.
TEST_F(NodeTest, WalksOfThePrivateListSurviveAPromisedPropertyRefusedItsMemory)
{
    const std::vector<std::pair<const char*, std::function<void(KFbxNode*, KFbxNode*)>>> lWalks = {
        {"is unused", [](KFbxNode* pNode, KFbxNode*) { pNode->GetInternal()->IsUnused(0); }},
        {"flagged count", [](KFbxNode* pNode, KFbxNode*) { pNode->GetInternal()->GetFlaggedPropertyCount(); }},
        {"flagged at", [](KFbxNode* pNode, KFbxNode*) { pNode->GetInternal()->GetFlaggedPropertyAt(0); }},
        {"flagged copied from",
         [](KFbxNode* pNode, KFbxNode* pOther) {
             pOther->GetInternal()->CopyFlaggedPropertiesFrom(pNode->GetInternal());
         }},
        {"connections transferred",
         [](KFbxNode* pNode, KFbxNode* pOther) {
             pNode->GetInternal()->TransferConnectionsTo(eKObjectTransferSources, 0, pOther->GetInternal(), nullptr);
         }},
        {"all disconnected", [](KFbxNode* pNode, KFbxNode*) { pNode->GetInternal()->DisconnectAll(); }},
        {"a name made unique",
         [](KFbxNode* pNode, KFbxNode*) {
             KProperty* lFirst = pNode->GetInternal()->GetProperty(0);
             KString lName("Visibility");
             lFirst->MakeNameUnique(lName);
         }},
    };
    for (const auto& [lName, lWalk] : lWalks)
    {
        SCOPED_TRACE(lName);
        KFbxNode* lNode = Node("n");
        KFbxNode* lOther = Node("other");
        lOther->GetInternal()->GetPropertyCount();
        ASSERT_NE(nullptr, lNode->GetInternal()->GetProperty(0));
        {
            ScopedMemoryFunctions lNoMemory(&FailingAlloc, &FailingRealloc);
            lWalk(lNode, lOther);
        }
        for (int i = 0; i < lNode->GetInternal()->GetPropertyCount(); ++i)
        {
            ASSERT_NE(nullptr, lNode->GetInternal()->GetProperty(i)) << i;
        }
        lNode->Destroy();
        lOther->Destroy();
    }
}

// A listener on the private part hears each of the node's properties go when
// the node is destroyed, whether or not anything had used the list before.
TEST_F(NodeTest, ListenerHearsThePropertiesGoWhenTheNodeIsDestroyed)
{
    int lHeard[2] = {};
    for (int lUsed = 0; lUsed < 2; ++lUsed)
    {
        KFbxNode* lNode = Node("n");
        if (lUsed)
        {
            lNode->GetInternal()->GetPropertyCount();
        }
        lNode->GetInternal()->AddListener(
            &lHeard[lUsed], nullptr,
            [](void* pReceiver, const KPlugRoute*, int pKind, KPlug*, const void*, const void*, const void*) {
                *static_cast<int*>(pReceiver) += pKind == eKPlugDestroyed ? 1 : 0;
            },
            nullptr);
        lNode->Destroy();
    }
    EXPECT_LT(60, lHeard[1]);
    EXPECT_EQ(lHeard[1], lHeard[0]);
}

TEST_F(NodeTest, HierarchyMovesCountsFindsAndRefusesCycles)
{
    KFbxNode* lRoot = Node("root");
    KFbxNode* lOther = Node("other");
    KFbxNode* lA = Node("a");
    KFbxNode* lB = Node("b");
    ASSERT_TRUE(lRoot->AddChild(lA));
    ASSERT_TRUE(lRoot->AddChild(lB));
    const char* const lNames[] = {"a1", "a2", "shared", "b1", "b2", "b3"};
    for (int i = 0; i < 6; ++i)
    {
        (i < 3 ? lA : lB)->AddChild(Node(lNames[i]));
    }
    EXPECT_EQ(8, lRoot->GetChildCount(true));
    EXPECT_EQ(2, lRoot->GetChildCount(false));

    // Depth first: a's subtree is searched before the later sibling of that name;
    // without recursion the direct child is found. Case matters.
    KFbxNode* lDirect = Node("shared");
    lRoot->AddChild(lDirect);
    EXPECT_EQ(lA->GetChild(2), lRoot->FindChild("shared", true, false));
    EXPECT_EQ(lDirect, lRoot->FindChild("shared", false, false));
    EXPECT_EQ(lB->GetChild(2), lRoot->FindChild("b3", true, false));
    EXPECT_EQ(nullptr, lRoot->FindChild("b3", false, false));
    EXPECT_EQ(nullptr, lRoot->FindChild("B3", true, false));

    // Moving a child takes it from its old parent.
    ASSERT_TRUE(lOther->AddChild(lA));
    EXPECT_EQ(lOther, lA->GetParent());
    EXPECT_EQ(2, lRoot->GetChildCount());

    // Self and ancestors are refused with error 5.
    KFbxNode* lGrandchild = lA->GetChild(0);
    EXPECT_FALSE(lGrandchild->AddChild(lOther));
    EXPECT_EQ(KFbxNode::eCYCLIC_GRAPH, lGrandchild->GetLastErrorID());
    EXPECT_STREQ("Operation with a target of the entity would generate a cyclic graph", lGrandchild->GetError());
    EXPECT_FALSE(lA->AddChild(lA));
    EXPECT_EQ(lOther, lA->GetParent());
    EXPECT_EQ(nullptr, KFbxNode::GetSrcNode(nullptr, 0));
}

// A node's parent is its first destination that is a node, whatever stands
// before it, with or without a view of its node destinations. Adding a node
// again under its parent takes it out and puts it back last, on both sides,
// so that a node destination made directly comes first afterwards.
TEST_F(NodeTest, TheParentIsTheFirstDestinationThatIsANode)
{
    for (const bool lView : {false, true})
    {
        SCOPED_TRACE(lView);
        KFbxNode* lParent = Node("parent");
        KFbxNode* lOther = Node("other");
        KFbxNode* lChild = Node("child");
        KFbxNode* lSibling = Node("sibling");
        if (lView)
        {
            ASSERT_NE(nullptr, lChild->GetInternalPlug()->GetFilteredView(KFbxNode::ClassId.GetFilter()));
        }
        EXPECT_EQ(nullptr, lChild->GetParent());
        ASSERT_TRUE(KFbxObject::Create(mManager, "holder")->ConnectSrcObject(lChild));
        EXPECT_EQ(nullptr, lChild->GetParent());

        ASSERT_TRUE(lParent->AddChild(lChild));
        ASSERT_TRUE(lParent->AddChild(lSibling));
        ASSERT_TRUE(lOther->ConnectSrcObject(lChild));
        EXPECT_EQ(lParent, lChild->GetParent());

        ASSERT_TRUE(lParent->AddChild(lChild));
        EXPECT_EQ(lOther, lChild->GetParent());
        ASSERT_EQ(2, lParent->GetChildCount());
        EXPECT_EQ(lSibling, lParent->GetChild(0));
        EXPECT_EQ(lChild, lParent->GetChild(1));
        EXPECT_EQ(lChild, lOther->GetChild(0));

        // Added again under that node, it stands after the first one.
        ASSERT_TRUE(lOther->AddChild(lChild));
        EXPECT_EQ(lParent, lChild->GetParent());
        EXPECT_EQ(2, lParent->GetChildCount());
        EXPECT_EQ(1, lOther->GetChildCount());
    }
}

// A node's parent is what its node destinations answer first, also once the
// classes of its destinations change: a view of them, once made, keeps the
// entries it took when each came, whether made on purpose or by asking over
// a long list.
TEST_F(NodeTest, TheParentAnswersAsTheNodeDestinationsAfterClassesChange)
{
    struct Case
    {
        bool mView;
        int mBefore;
        bool mParentLeavesTheClass;
    };
    const Case kCases[] = {{false, 0, true}, {true, 0, true}, {false, 9, true}, {true, 0, false}, {false, 9, false}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << "view " << lCase.mView << ", " << lCase.mBefore << " before, parent leaves "
                                        << lCase.mParentLeavesTheClass);
        KFbxNode* lChild = Node("child");
        KFbxNode* lParent = Node("parent");
        KFbxObject* lHolder = KFbxObject::Create(mManager, "holder");
        if (lCase.mView)
        {
            ASSERT_NE(nullptr, lChild->GetInternalPlug()->GetFilteredView(KFbxNode::ClassId.GetFilter()));
        }
        for (int i = 0; i < lCase.mBefore; ++i)
        {
            ASSERT_TRUE(KFbxObject::Create(mManager, "before")->ConnectSrcObject(lChild));
        }
        ASSERT_TRUE(lHolder->ConnectSrcObject(lChild));
        ASSERT_TRUE(lParent->AddChild(lChild));
        EXPECT_EQ(lParent, lChild->GetParent());
        if (lCase.mParentLeavesTheClass)
        {
            ASSERT_TRUE(lParent->SetRuntimeClassId(KFbxObject::ClassId));
        }
        else
        {
            // Only cases where a view keeps the holder out: a plain object
            // claiming the node class is no node to hand back.
            ASSERT_TRUE(lHolder->SetRuntimeClassId(KFbxNode::ClassId));
        }
        KFbxObject* lExpected = lChild->GetDstObject(KFbxNode::ClassId, 0);
        EXPECT_EQ(lExpected, static_cast<KFbxObject*>(lChild->GetParent()));
        if (lCase.mView || lCase.mBefore > 0)
        {
            EXPECT_EQ(lParent, lExpected);
        }
        mManager->DestroyAllObjects();
    }
}

// The search of "is one node above another" takes its lists through the
// library's counted memory. Refused any of it, it cannot rule a path out and
// answers true, with the failure counted, so that no child is joined on a
// guess; unrefused it answers what the hierarchy says.
TEST_F(NodeTest, AnAncestorSearchRefusedItsMemoryAnswersThatItMayBeAbove)
{
    // Two branches of 40 nodes each under one root, every node with two
    // children so that each side of the search keeps a list.
    KFbxNode* lRoot = Node("root");
    KFbxNode* lEnds[2] = {};
    for (int b = 0; b < 2; ++b)
    {
        KFbxNode* lAt = lRoot;
        for (int i = 0; i < 40; ++i)
        {
            KFbxNode* lNext = Node("n");
            ASSERT_TRUE(lAt->AddChild(lNext));
            ASSERT_TRUE(lAt->AddChild(Node("leaf")));
            lAt = lNext;
        }
        lEnds[b] = lAt;
    }
    ASSERT_TRUE(lEnds[0]->AddChild(Node("below")));
    const struct
    {
        const char* mName;
        KFbxNode* mUpper;
        KFbxNode* mLower;
        bool mAbove;
    } lCases[] = {
        {"root over a deep node", lRoot, lEnds[1], true},
        {"across the branches", lEnds[0]->GetParent()->GetParent(), lEnds[1], false},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        uint64_t lRefusals = 0;
        ForEachRefusedRequest(
            [&] {
                const size_t lFailures = KMemoryGetFailureCount();
                const bool lAbove = KFbxNode::IsAboveOrSelf(lCase.mUpper, lCase.mLower);
                return std::make_pair(lAbove, KMemoryGetFailureCount() != lFailures);
            },
            [&](std::pair<bool, bool> pAnswer, bool pRefused, uint64_t pRequest) {
                EXPECT_EQ(pRefused, pAnswer.second) << pRequest;
                EXPECT_EQ(pRefused || lCase.mAbove, pAnswer.first) << pRequest;
                lRefusals += pRefused ? 1 : 0;
            });
        EXPECT_GT(lRefusals, 0u);
    }
}

TEST_F(NodeTest, AttributesKeepTheirDefaultIndex)
{
    KFbxNode* lNode = Node("n");
    KFbxNodeAttribute* lFirst = Attribute("first");
    KFbxNodeAttribute* lSecond = Attribute("second");
    ASSERT_TRUE(lNode->AddNodeAttribute(lFirst));
    EXPECT_EQ(0, lNode->GetDefaultNodeAttributeIndex());
    EXPECT_FALSE(lNode->AddNodeAttribute(lFirst));
    ASSERT_TRUE(lNode->AddNodeAttribute(lSecond));
    EXPECT_EQ(lNode, lSecond->GetNode());

    EXPECT_FALSE(lNode->SetDefaultNodeAttributeIndex(2));
    EXPECT_EQ(KFbxNode::eINDEX_OUT_OF_RANGE, lNode->GetLastErrorID());
    EXPECT_STREQ("Index out of range", lNode->GetError());

    // An attribute already attached only becomes the default.
    EXPECT_EQ(nullptr, lNode->SetNodeAttribute(lSecond));
    EXPECT_EQ(1, lNode->GetDefaultNodeAttributeIndex());

    KFbxNode* lOtherNode = Node("other");
    EXPECT_EQ(-1, lOtherNode->GetNodeAttributeIndex(lFirst));
    EXPECT_STREQ("Attribute not connected", lOtherNode->GetError());

    // The others are destroyed, the former default handed back detached.
    KFbxNodeAttribute* lMesh = Attribute("mesh");
    EXPECT_EQ(lSecond, lNode->SetNodeAttribute(lMesh));
    // The search that did not find the new attribute leaves its error.
    EXPECT_EQ(KFbxNode::eATTRIBUTE_NOT_CONNECTED, lNode->GetLastErrorID());
    EXPECT_FALSE(IsAlive(lFirst));
    EXPECT_TRUE(IsAlive(lSecond));
    EXPECT_EQ(nullptr, lSecond->GetNode());
    EXPECT_EQ(1, lNode->GetNodeAttributeCount());
    EXPECT_EQ(lMesh, lNode->GetNodeAttribute());
    EXPECT_EQ(0, lNode->GetDefaultNodeAttributeIndex());

    // Removing the last attribute leaves no default behind.
    EXPECT_EQ(lMesh, lNode->SetNodeAttribute(nullptr));
    EXPECT_EQ(KFbxNode::eINDEX_OUT_OF_RANGE, lNode->GetLastErrorID());
    EXPECT_EQ(0, lNode->GetNodeAttributeCount());
    EXPECT_EQ(-1, lNode->GetDefaultNodeAttributeIndex());
    lSecond->Destroy();
    lMesh->Destroy();
}

// A new attribute becomes the default and answers the take mode of its kind,
// and one that refuses to become a node's source leaves the node without
// one: the former default is still handed back detached, the default index
// cannot move to the missing attribute, and the node answers none. The same
// with a node's sources short enough to be read in place and too many for it.
TEST_F(NodeTest, AnAttributeTheNodeCannotTakeLeavesItWithoutOne)
{
    class RefusingNull : public KFbxNull
    {
    public:
        explicit RefusingNull(KFbxSdkManager* pManager) : KFbxNull(pManager, "refusing") {}
        bool ConnectNotify(const KFbxConnectEvent& pEvent) override
        {
            return pEvent.mType != eKFbxConnectAskSrc && KFbxNull::ConnectNotify(pEvent);
        }
    };
    for (const int lChildCount : {0, KFbxPlug::kReadInPlaceUpTo + 1})
    {
        SCOPED_TRACE(lChildCount);
        KFbxNode* lNode = Node("n");
        for (int i = 0; i < lChildCount; ++i)
        {
            ASSERT_TRUE(lNode->AddChild(Node("child")));
        }
        KFbxNodeAttribute* lFormer = Attribute("former");
        ASSERT_EQ(nullptr, lNode->SetNodeAttribute(lFormer));
        KFbxLight* lLight = KFbxLight::Create(mManager, "light");
        EXPECT_EQ(lFormer, lNode->SetNodeAttribute(lLight));
        EXPECT_EQ(KFbxNode::eATTRIBUTE_NOT_CONNECTED, lNode->GetLastErrorID());
        EXPECT_EQ(lLight, lNode->GetNodeAttribute());
        EXPECT_EQ(0, lNode->GetDefaultNodeAttributeIndex());
        EXPECT_EQ(0, lNode->GetMultiTakeMode());

        RefusingNull* lRefusing = new RefusingNull(mManager);
        lRefusing->Construct();
        ASSERT_TRUE(mManager->AddObject(lRefusing));
        EXPECT_EQ(lLight, lNode->SetNodeAttribute(lRefusing));
        EXPECT_EQ(KFbxNode::eINDEX_OUT_OF_RANGE, lNode->GetLastErrorID());
        EXPECT_EQ(0, lNode->GetNodeAttributeCount());
        EXPECT_EQ(nullptr, lNode->GetNodeAttribute());
        EXPECT_EQ(nullptr, lRefusing->GetNode());
        EXPECT_EQ(1, lNode->GetMultiTakeMode());
        EXPECT_EQ(lChildCount, lNode->GetChildCount());
    }
}

// Each kind answers its own code and only its own typed getter; markers of
// the effector types make the node layered, lights, cameras and optical
// markers keep it to a single take.
TEST_F(NodeTest, TypedGettersAndTakeModesFollowTheAttributeKind)
{
    enum Kind
    {
        kNull,
        kSkeleton,
        kLight,
        kOptical,
        kMarker,
        kCamera
    };
    const struct
    {
        Kind mKind;
        int mMarkerType;
        KFbxNodeAttribute::EAttributeType mCode;
        bool mMultiLayer;
        int mMultiTake;
    } kCases[] = {{kNull, 0, KFbxNodeAttribute::eNULL, false, 1},
                  {kSkeleton, 0, KFbxNodeAttribute::eSKELETON, false, 1},
                  {kLight, 0, KFbxNodeAttribute::eLIGHT, false, 0},
                  {kOptical, 0, KFbxNodeAttribute::eOPTICAL_REFERENCE, false, 1},
                  {kMarker, KFbxMarker::eSTANDARD, KFbxNodeAttribute::eMARKER, false, 1},
                  {kMarker, KFbxMarker::eOPTICAL, KFbxNodeAttribute::eMARKER, false, 0},
                  {kMarker, KFbxMarker::eIK_EFFECTOR, KFbxNodeAttribute::eMARKER, true, 1},
                  {kMarker, KFbxMarker::eFK_EFFECTOR, KFbxNodeAttribute::eMARKER, true, 1},
                  {kCamera, 0, KFbxNodeAttribute::eCAMERA, false, 0}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(testing::Message() << lCase.mCode << "/" << lCase.mMarkerType);
        KFbxNode* lNode = Node("n");
        KFbxNodeAttribute* lAttribute = nullptr;
        switch (lCase.mKind)
        {
        case kNull: lAttribute = KFbxNull::Create(mManager, "a"); break;
        case kSkeleton: lAttribute = KFbxSkeleton::Create(mManager, "a"); break;
        case kLight: lAttribute = KFbxLight::Create(mManager, "a"); break;
        case kOptical: lAttribute = KFbxOpticalReference::Create(mManager, "a"); break;
        case kCamera: lAttribute = KFbxCamera::Create(mManager, "a"); break;
        case kMarker:
        {
            KFbxMarker* lMarker = KFbxMarker::Create(mManager, "a");
            lMarker->SetType(static_cast<KFbxMarker::EType>(lCase.mMarkerType));
            lAttribute = lMarker;
            break;
        }
        }
        ASSERT_NE(nullptr, lAttribute);
        lNode->SetNodeAttribute(lAttribute);
        EXPECT_EQ(lCase.mCode, lNode->GetNodeAttribute()->GetAttributeType());
        EXPECT_EQ(lCase.mCode == KFbxNodeAttribute::eNULL, lNode->GetNull() == lAttribute);
        EXPECT_EQ(lCase.mCode == KFbxNodeAttribute::eMARKER, lNode->GetMarker() == lAttribute);
        EXPECT_EQ(lCase.mCode == KFbxNodeAttribute::eSKELETON, lNode->GetSkeleton() == lAttribute);
        EXPECT_EQ(lCase.mCode == KFbxNodeAttribute::eLIGHT, lNode->GetLight() == lAttribute);
        EXPECT_EQ(lCase.mCode == KFbxNodeAttribute::eCAMERA, lNode->GetCamera() == lAttribute);
        EXPECT_EQ(lCase.mMultiLayer, lNode->GetMultiLayer());
        EXPECT_EQ(lCase.mMultiTake, lNode->GetMultiTakeMode());

        // A copy of the node carries a copy of the attribute of the same kind.
        KFbxNode* lCopy = static_cast<KFbxNode*>(lNode->Clone(2));
        ASSERT_NE(nullptr, lCopy);
        ASSERT_NE(nullptr, lCopy->GetNodeAttribute());
        EXPECT_NE(lAttribute, lCopy->GetNodeAttribute());
        EXPECT_EQ(lCase.mCode, lCopy->GetNodeAttribute()->GetAttributeType());

        // Replacing the attribute works the modes out again.
        lNode->SetNodeAttribute(Attribute("plain"));
        EXPECT_FALSE(lNode->GetMultiLayer());
        EXPECT_EQ(1, lNode->GetMultiTakeMode());
    }
}

TEST_F(NodeTest, SharedAttributeLivesWhileANodeHoldsIt)
{
    KFbxNode* lA = Node("a");
    KFbxNode* lB = Node("b");
    KFbxNodeAttribute* lShared = Attribute("shared");
    lA->AddNodeAttribute(lShared);
    lB->AddNodeAttribute(lShared);
    lA->Destroy();
    ASSERT_TRUE(IsAlive(lShared));
    EXPECT_EQ(lB, lShared->GetNode());
    EXPECT_EQ(lShared, lB->GetNodeAttribute());
    lB->Destroy();
    EXPECT_FALSE(IsAlive(lShared));
}

TEST_F(NodeTest, RecursiveDestroyTakesADeepTreeWithoutRecursion)
{
    KFbxNode* lRoot = Node("root");
    KFbxNode* lParent = lRoot;
    const int kDepth = 3000;
    for (int i = 0; i < kDepth; ++i)
    {
        KFbxNode* lChild = Node("c");
        lParent->AddChild(lChild);
        lParent = lChild;
    }
    EXPECT_EQ(kDepth, lRoot->GetChildCount(true));
    EXPECT_EQ(nullptr, lRoot->FindChild("missing"));
    EXPECT_TRUE(lParent->GetGlobalFromCurrentTake(KTime(0)).mData[15] == 1.0);
    const int lBefore = mManager->GetSrcObjectCount();
    lRoot->Destroy(true, false);
    EXPECT_EQ(lBefore - kDepth - 1, mManager->GetSrcObjectCount());
}

// A destroy reads a long source list from its front while the sources go;
// sources it keeps push it further along, past the part read in place (no
// class question is asked before, which would make a view). A plain destroy
// keeps the children listed first and still takes the attributes listed
// after them; a recursive one takes everything. Refused memory, so that no
// view can be made, changes nothing.
TEST_F(NodeTest, DestroyPassesKeptSourcesToReachTheOnesItTakes)
{
    for (const bool lRefused : {false, true})
    {
        for (const bool lRecursive : {false, true})
        {
            SCOPED_TRACE(std::string(lRecursive ? "recursive" : "plain") + (lRefused ? ", refused" : ""));
            KFbxNode* lNode = Node("n");
            std::vector<KFbxNode*> lChildren;
            for (int i = 0; i < 12; ++i)
            {
                lChildren.push_back(Node("child"));
                ASSERT_TRUE(lNode->AddChild(lChildren.back()));
            }
            std::vector<KFbxNodeAttribute*> lAttributes;
            for (int i = 0; i < 3; ++i)
            {
                lAttributes.push_back(Attribute("attribute"));
                ASSERT_TRUE(lNode->AddNodeAttribute(lAttributes.back()));
            }
            {
                ScopedMemoryFunctions lMemory(lRefused ? &FailingAlloc : nullptr,
                                              lRefused ? &FailingRealloc : nullptr);
                lNode->Destroy(lRecursive, false);
            }
            for (KFbxNode* lChild : lChildren)
            {
                EXPECT_EQ(!lRecursive, IsAlive(lChild));
            }
            for (KFbxNodeAttribute* lAttribute : lAttributes)
            {
                EXPECT_FALSE(IsAlive(lAttribute));
            }
            for (KFbxNode* lChild : lChildren)
            {
                if (!lRecursive)
                {
                    EXPECT_EQ(nullptr, lChild->GetParent());
                    lChild->Destroy();
                }
            }
        }
    }
}

TEST_F(NodeTest, WalksEndOnACycleMadeByDirectConnections)
{
    KFbxNode* lA = Node("a");
    KFbxNode* lB = Node("b");
    KFbxNode* lC = Node("c");
    ASSERT_TRUE(lA->ConnectSrcObject(lB));
    ASSERT_TRUE(lB->ConnectSrcObject(lC));
    ASSERT_TRUE(lC->ConnectSrcObject(lA));
    EXPECT_EQ(2, lA->GetChildCount(true));
    EXPECT_EQ(nullptr, lA->FindChild("missing"));
    EXPECT_EQ(lC, lA->FindChild("c"));
    EXPECT_FALSE(lA->IsAnyDescendantFlagSet(true));
    KTime lStart, lStop;
    EXPECT_FALSE(lA->GetAnimationInterval(lStart, lStop));
    lA->ResetPivotSetRecursive(1);
    EXPECT_EQ(1.0, lA->GetGlobalFromCurrentTake(KTime(0)).mData[15]);
    EXPECT_FALSE(lB->AddChild(lA));
    lA->Destroy(true, false);
    EXPECT_FALSE(IsAlive(lB));
    EXPECT_FALSE(IsAlive(lC));
}

TEST_F(NodeTest, TargetsAcceptOneNodeAndClearWithNull)
{
    KFbxNode* lNode = Node("n");
    KFbxNode* lFirst = Node("first");
    KFbxNode* lSecond = Node("second");
    lNode->SetLookAtTarget(lFirst);
    lNode->SetLookAtTarget(lSecond);
    EXPECT_EQ(lSecond, lNode->GetLookAtTarget());
    lNode->SetUpVectorTarget(lFirst);
    EXPECT_EQ(lFirst, lNode->GetUpVectorTarget());
    // The private list sees the target, and refuses anything but a node.
    KPropertyObjectList& lList = *lNode->GetNodeInternal()->GetLookAtProperty();
    ASSERT_EQ(1, lList.GetCount());
    EXPECT_EQ(lSecond->GetInternal(), lList.GetAt(0));
    KFbxNodeAttribute* lAttribute = KFbxNodeAttribute::Create(mManager, "a");
    EXPECT_FALSE(lNode->FindProperty("LookAtProperty").ConnectSrcObject(lAttribute));
    EXPECT_EQ(1, lList.GetCount());

    lNode->SetLookAtTarget(nullptr);
    EXPECT_EQ(nullptr, lNode->GetLookAtTarget());
    EXPECT_EQ(0, lList.GetCount());
    EXPECT_EQ(lFirst, lNode->GetUpVectorTarget());
}

TEST_F(NodeTest, CharacterLinksAreFoundAndRemovedByAllFourWords)
{
    KFbxNode* lNode = Node("n");
    KFbxObject* lCharacter = Node("character");
    EXPECT_EQ(0, lNode->AddCharacterLink(lCharacter, 0, 5, 0));
    EXPECT_EQ(1, lNode->AddCharacterLink(lCharacter, 3, 5, 2));
    EXPECT_EQ(1, lNode->FindCharacterLink(lCharacter, 3, 5, 2));
    EXPECT_EQ(-1, lNode->FindCharacterLink(lCharacter, 3, 5, 1));
    EXPECT_EQ(-1, lNode->FindCharacterLink(nullptr, 0, 5, 0));
    EXPECT_EQ(-1, lNode->RemoveCharacterLink(lCharacter, 1, 5, 0));
    EXPECT_EQ(2, lNode->GetCharacterLinkCount());
    EXPECT_EQ(0, lNode->RemoveCharacterLink(lCharacter, 0, 5, 0));
    EXPECT_EQ(1, lNode->GetCharacterLinkCount());
}

int gReleased = 0;
void CountRelease(KFbxNode*, const KFbxNodeCharacterLink&)
{
    ++gReleased;
}

TEST_F(NodeTest, DestructionTellsOnlyLiveCharacters)
{
    KFbxNode* lNode = Node("n");
    KFbxNode* lLive = Node("live");
    KFbxNode* lGone = Node("gone");
    lNode->AddCharacterLink(lLive, 0, 1, 0);
    lNode->AddCharacterLink(lGone, 0, 2, 0);
    lGone->Destroy();
    gReleased = 0;
    KFbxNode::SetCharacterLinkReleaser(&CountRelease);
    lNode->Destroy();
    KFbxNode::SetCharacterLinkReleaser(nullptr);
    EXPECT_EQ(1, gReleased);
}

// The defaults every node reads are the class's: a value written to one node
// stays that node's, down to its last bit (a negative zero over a default
// zero is a change), and the nodes made before and after still read the defaults.
TEST_F(NodeTest, TypedValuesWrittenStayTheNodesOwnBitForBit)
{
    const struct
    {
        const char* mName;
        EFbxType mType;
        double mWritten[3];
        double mDefault[3];
    } kCases[] = {
        {"AxisLen", eFbxDouble, {-0.0}, {10.0}},
        {"RotationStiffnessX", eFbxDouble, {-0.0}, {0.0}},
        {"PreferedAngleZ", eFbxDouble, {2.5}, {0.0}},
        {"GeometricScaling", eFbxDouble3, {1.0, -0.0, 1.0}, {1.0, 1.0, 1.0}},
        {"RotationPivot", eFbxDouble3, {0.0, 0.0, 3.0}, {0.0, 0.0, 0.0}},
    };
    const auto lBits = [](const double* pValues, int pCount) {
        return std::vector<uint64_t>(reinterpret_cast<const uint64_t*>(pValues),
                                     reinterpret_cast<const uint64_t*>(pValues) + pCount);
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        const int lCount = lCase.mType == eFbxDouble3 ? 3 : 1;
        KFbxNode* lBefore = Node("before");
        KFbxNode* lNode = Node("n");
        ASSERT_TRUE(lNode->FindProperty(lCase.mName).Set(lCase.mWritten, lCase.mType));
        KFbxNode* lAfter = Node("after");
        double lRead[3] = {};
        ASSERT_TRUE(lNode->FindProperty(lCase.mName).Get(lRead, lCase.mType));
        EXPECT_EQ(lBits(lCase.mWritten, lCount), lBits(lRead, lCount));
        for (KFbxNode* lOther : {lBefore, lAfter})
        {
            ASSERT_TRUE(lOther->FindProperty(lCase.mName).Get(lRead, lCase.mType));
            EXPECT_EQ(lBits(lCase.mDefault, lCount), lBits(lRead, lCount));
        }
    }
}

// A node's own value block and active-pivot record come from the library's
// counted memory: refused, the write is lost and counted, the node reads the
// defaults, and no other node sees what went to the scratch.
TEST_F(NodeTest, OwnValuesAndRecordRefusedTheirMemoryAreCountedAndLost)
{
    KFbxNode* lNode = Node("n");
    KFbxNode* lOther = Node("other");
    KFbxProperty lAxis = lNode->FindProperty("AxisLen");
    ASSERT_TRUE(lAxis.IsValid());
    const size_t lFailures = KMemoryGetFailureCount();
    {
        const ScopedMemoryFunctions lRefused(&FailingAlloc, &FailingRealloc);
        const double lLength = 2.5;
        (void)lAxis.Set(&lLength, eFbxDouble);
        lNode->SetRotationPivot(0, KVector4(1.0, 2.0, 3.0, 0.0));
        EXPECT_EQ(0.0, lOther->GetActivePivots().mRotationPivot[1]);
    }
    EXPECT_LT(lFailures, KMemoryGetFailureCount());
    double lRead = 0.0;
    ASSERT_TRUE(lAxis.Get(&lRead, eFbxDouble));
    EXPECT_EQ(10.0, lRead);
    for (KFbxNode* lOne : {lNode, lOther, Node("fresh")})
    {
        EXPECT_EQ(0.0, lOne->GetActivePivots().mRotationPivot[1]) << lOne->GetName();
    }
}

TEST_F(NodeTest, CloneCopiesAttributesAndKeepsLimitsApart)
{
    KFbxNode* lParent = Node("parent");
    KFbxNode* lNode = Node("n");
    lParent->AddChild(lNode);
    lNode->SetShadingMode(1);
    lNode->SetCullingMode(2);
    lNode->SetRotationPivot(0, KVector4(0, 1, 0, 1));
    lNode->GetLimits()->mRotationLimits.SetLimitActive(true);
    lNode->GetLimits()->mRotationLimits.SetLimitMinActive(true, false, false);
    lNode->SetVisibility(false);

    EXPECT_EQ(nullptr, lNode->Clone(1));
    KFbxNode* lCopy = static_cast<KFbxNode*>(lNode->Clone(2));
    ASSERT_NE(nullptr, lCopy);
    EXPECT_STREQ("n", lCopy->GetName());
    EXPECT_EQ(nullptr, lCopy->GetParent());
    EXPECT_EQ(1, lCopy->GetShadingMode());
    EXPECT_EQ(2, lCopy->GetCullingMode());
    EXPECT_FALSE(lCopy->GetVisibility());
    EXPECT_EQ(1.0, lCopy->GetRotationPivot(0)[1]);
    EXPECT_EQ(3u, lCopy->GetActivePivots().mRotation.mLimits.mFlags);
    EXPECT_EQ(lCopy, lCopy->GetLimits()->GetLimitedNode());
    lCopy->GetLimits()->mRotationLimits.SetLimitMinActive(false, false, false);
    EXPECT_EQ(1u, lCopy->GetActivePivots().mRotation.mLimits.mFlags);
    EXPECT_EQ(3u, lNode->GetActivePivots().mRotation.mLimits.mFlags);

    // The copy's default curves drive the copy's properties, not the original's.
    lCopy->GetDefaultTakeNode()->GetTranslationX()->SetValue(7.0f);
    KVector4 lOriginal, lCopied;
    lNode->GetDefaultTranslation(lOriginal);
    lCopy->GetDefaultTranslation(lCopied);
    EXPECT_EQ(0.0, lOriginal[0]);
    EXPECT_EQ(7.0, lCopied[0]);
}

TEST_F(NodeTest, PivotSetZeroDrivesTheActiveRecord)
{
    KFbxNode* lNode = Node("n");
    KFbxNodeActivePivots& lActive = lNode->GetActivePivots();
    lNode->SetRotationPivot(1, KVector4(0, 0, 5, 1));
    EXPECT_EQ(0u, lActive.mFlags);
    lNode->SetRotationPivot(0, KVector4(0, 0, 5, 1));
    EXPECT_EQ(uint32_t(KFbxNodeActivePivots::eRotationPivot), lActive.mFlags);
    lNode->SetRotationPivot(0, KVector4(0, 0, 0, 1));
    EXPECT_EQ(0u, lActive.mFlags);
    lNode->SetRotationOrder(0, eEULER_ZXY);
    EXPECT_EQ(8, lActive.mRotation.mRotationOrder);
    lNode->SetPreRotation(0, KVector4(0, 0, 0, 1));
    EXPECT_EQ(0u, lActive.mRotation.mFlags);
    EXPECT_EQ(1.0, lActive.mRotation.mPreRotation.mData[0]);
    EXPECT_EQ(nullptr, KFbxNode::GetRotationOrderName(7));
    EXPECT_EQ(nullptr, KFbxNode::GetTransformInheritTypeName(3));
    EXPECT_STREQ("RSrs", KFbxNode::GetTransformInheritTypeName(1));
}

// The limit handles, first asked for after the properties reached the active
// record, show the limits the record holds and drive that same record.
TEST_F(NodeTest, LimitHandlesAskedForLateShowTheLimitsAlreadySet)
{
    KFbxNode* lNode = Node("n");
    const bool lOn = true;
    ASSERT_TRUE(lNode->FindProperty("RotationActive").Set(&lOn, eFbxBool));
    ASSERT_TRUE(lNode->FindProperty("RotationMinY").Set(&lOn, eFbxBool));
    const double lMin[3] = {-1.0, -2.0, -3.0};
    ASSERT_TRUE(lNode->FindProperty("RotationMin").Set(lMin, eFbxDouble3));
    lNode->UpdatePivotsAndLimitsFromProperties();

    KFbxNodeLimits* lLimits = lNode->GetLimits();
    ASSERT_NE(nullptr, lLimits);
    EXPECT_EQ(lLimits, lNode->GetLimits());
    EXPECT_TRUE(lLimits->GetRotationLimitActive());
    bool lX = true, lY = false, lZ = true;
    lLimits->mRotationLimits.GetLimitMinActive(lX, lY, lZ);
    EXPECT_FALSE(lX);
    EXPECT_TRUE(lY);
    EXPECT_FALSE(lZ);
    EXPECT_EQ(-2.0, lLimits->mRotationLimits.GetLimitMin()[1]);
    lLimits->SetTranslationLimitActive(true);
    EXPECT_EQ(uint32_t(KFbxLimitRecord::eActive), lNode->GetActivePivots().mTranslationLimits.mFlags);
    // Each node's record is its own, whoever wrote first.
    KFbxNode* lOther = Node("other");
    EXPECT_EQ(0u, lOther->GetActivePivots().mTranslationLimits.mFlags);
    lOther->GetActivePivots().mScalingLimits.mFlags = KFbxLimitRecord::eMinX;
    EXPECT_EQ(0u, Node("third")->GetActivePivots().mScalingLimits.mFlags);
    EXPECT_EQ(0u, lNode->GetActivePivots().mScalingLimits.mFlags);

    // Nodes whose default properties reached their records read the limits
    // those give, and still each writes only its own.
    KFbxNode* lSettled[2] = {Node("s0"), Node("s1")};
    for (KFbxNode* lOne : lSettled)
    {
        lOne->UpdatePivotsAndLimitsFromProperties();
    }
    lSettled[0]->GetActivePivots().mScalingLimits.mMin[1] = 5.0;
    EXPECT_EQ(0.0, lSettled[1]->GetActivePivots().mScalingLimits.mMin[1]);
    EXPECT_EQ(1.0, lSettled[1]->GetActivePivots().mScalingLimits.mMin[3]);
    EXPECT_EQ(1.0, Node("fresh")->GetActivePivots().mScalingLimits.mMin[1]);
}

// The pivot sets read as their defaults until one is written; a write
// through a handed-out pivot reference lasts, and copies carry it.
TEST_F(NodeTest, PivotSetsHoldTheirDefaultsUntilWritten)
{
    KFbxNode* lNode = Node("n");
    EXPECT_EQ(1.0, lNode->GetGeometricScaling(1)[2]);
    EXPECT_EQ(0.0, lNode->GetGeometricTranslation(0)[0]);
    ERotationOrder lOrder = eEULER_ZYX;
    lNode->GetRotationOrder(1, lOrder);
    EXPECT_EQ(eEULER_XYZ, lOrder);
    EXPECT_FALSE(lNode->GetQuaternionInterpolate(0));

    lNode->GetScalingPivot(1)[1] = 4.0;
    lNode->SetQuaternionInterpolate(0, true);
    EXPECT_EQ(4.0, lNode->GetScalingPivot(1)[1]);
    EXPECT_EQ(1.0, lNode->GetGeometricScaling(1)[2]);
    EXPECT_TRUE(lNode->GetQuaternionInterpolate(0));

    KFbxNode* lCopy = Node("copy");
    lCopy->Assign(*lNode);
    EXPECT_EQ(4.0, lCopy->GetScalingPivot(1)[1]);
    EXPECT_TRUE(lCopy->GetQuaternionInterpolate(0));
    KFbxNode* lPlain = Node("plain");
    lNode->Assign(*lPlain);
    EXPECT_EQ(0.0, lNode->GetScalingPivot(1)[1]);
    EXPECT_FALSE(lNode->GetQuaternionInterpolate(0));
}

TEST_F(NodeTest, PropertiesReachThePivotsOnlyThroughTheUpdate)
{
    struct Case
    {
        double mZ;
        bool mTaken;
    };
    const Case kCases[] = {{1e-7, false}, {1e-5, true}};
    for (const Case& lCase : kCases)
    {
        KFbxNode* lNode = Node("n");
        lNode->SetRotationPivot(1, KVector4(3, 0, 0, 1));
        KFbxProperty lPivot = lNode->FindProperty("RotationPivot");
        fbxDouble3 lValue = {{0.0, 0.0, lCase.mZ}};
        ASSERT_TRUE(lPivot.Set(&lValue, eFbxDouble3));
        EXPECT_EQ(0.0, lNode->GetRotationPivot(0)[2]);
        lNode->UpdatePivotsAndLimitsFromProperties();
        EXPECT_EQ(lCase.mTaken ? lCase.mZ : 0.0, lNode->GetRotationPivot(0)[2]) << lCase.mZ;
        EXPECT_EQ(lCase.mTaken ? 0 : 1, lNode->GetPivotState(0));
        EXPECT_EQ(lCase.mTaken ? 0.0 : 3.0, lNode->GetRotationPivot(1)[0]);
        // The properties' scaling limits (0, 0, 0) replace the record's (1, 1, 1).
        EXPECT_EQ(0.0, lNode->GetActivePivots().mScalingLimits.mMin[0]);
    }
}

// A node that keeps every default and the shared record takes, from the
// update, the limits a node with a record of its own takes, and its
// transforms read the same.
TEST_F(NodeTest, UpdateOfANodeAtItsDefaultsLeavesWhatItLeavesOnOneWithItsOwnRecord)
{
    KFbxNode* lShared = Node("shared");
    KFbxNode* lOwn = Node("own");
    lOwn->GetActivePivots();
    lShared->SetDefaultTranslation(KVector4(1, 2, 3, 1));
    EXPECT_EQ(1.0, lShared->GetLocalSFromDefaultTake(true)[0]);
    for (int lPass = 0; lPass < 2; ++lPass)
    {
        SCOPED_TRACE(lPass);
        lShared->UpdatePivotsAndLimitsFromProperties();
        lOwn->UpdatePivotsAndLimitsFromProperties();
        const KFbxNodeActivePivots& lA = lShared->GetNodeInternal()->ReadActivePivots();
        const KFbxNodeActivePivots& lB = lOwn->GetNodeInternal()->ReadActivePivots();
        for (const auto lRecord : {&KFbxNodeActivePivots::mTranslationLimits, &KFbxNodeActivePivots::mScalingLimits})
        {
            EXPECT_EQ((lB.*lRecord).mFlags, (lA.*lRecord).mFlags);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ((lB.*lRecord).mMin[i], (lA.*lRecord).mMin[i]);
                EXPECT_EQ((lB.*lRecord).mMax[i], (lA.*lRecord).mMax[i]);
            }
        }
        EXPECT_EQ(lB.mRotation.mLimits.mFlags, lA.mRotation.mLimits.mFlags);
        EXPECT_EQ(lB.mRotation.mLimits.mMax[1], lA.mRotation.mLimits.mMax[1]);
        EXPECT_EQ(1, lShared->GetPivotState(0));
        EXPECT_FALSE(lShared->GetNodeInternal()->HasOwnActivePivots());
    }
    EXPECT_EQ(lOwn->GetLocalSFromDefaultTake(true)[0], lShared->GetLocalSFromDefaultTake(true)[0]);
    EXPECT_EQ(2.0, lShared->GetLocalTFromDefaultTake(true)[1]);
}

TEST_F(NodeTest, ResetPivotSetReachesEveryDescendant)
{
    KFbxNode* lRoot = Node("root");
    KFbxNode* lChild = Node("child");
    KFbxNode* lGrandchild = Node("grandchild");
    lRoot->AddChild(lChild);
    lChild->AddChild(lGrandchild);
    lGrandchild->SetRotationOffset(1, KVector4(1, 2, 3, 1));
    lGrandchild->SetRotationOffset(0, KVector4(4, 5, 6, 1));
    lGrandchild->SetPivotState(1, 0);
    lRoot->ResetPivotSetRecursive(1);
    EXPECT_EQ(0.0, lGrandchild->GetRotationOffset(1)[0]);
    EXPECT_EQ(4.0, lGrandchild->GetRotationOffset(0)[0]);
    EXPECT_EQ(0, lGrandchild->GetPivotState(1));
}

// ---------------------------------------------------------------------------
// Channels and takes

TEST_F(NodeTest, EveryTakeNodeHoldsTheTransformAndVisibilityChannels)
{
    KFbxNode* lNode = Node("n");
    KFbxTakeNode* lTake = lNode->AddTakeNode("walk");
    ASSERT_NE(nullptr, lTake);
    for (KFbxTakeNode* lTakeNode : {lNode->GetDefaultTakeNode(), lTake})
    {
        KFCurveNode* lRoot = lTakeNode->GetKFCurveNode();
        ASSERT_EQ(2, lRoot->GetCount());
        EXPECT_STREQ("Transform", lRoot->Get(0)->GetName());
        EXPECT_STREQ("Visibility", lRoot->Get(1)->GetName());
        KFCurveNode* lTransform = lRoot->Get(0);
        ASSERT_EQ(3, lTransform->GetCount());
        const char* const lChannels[] = {"T", "R", "S"};
        for (int c = 0; c < 3; ++c)
        {
            KFCurveNode* lChannel = lTransform->Get(c);
            EXPECT_STREQ(lChannels[c], lChannel->GetName());
            ASSERT_EQ(3, lChannel->GetCount());
            EXPECT_EQ(c == 2 ? 1.0f : 0.0f, lChannel->Get(1)->FCurveGet()->GetValue());
        }
        EXPECT_EQ(1.0f, lTakeNode->GetVisibility()->GetValue());
    }
    // Only the default take's curves write into the properties.
    lTake->GetTranslationX()->SetValue(3.0f);
    KVector4 lTranslation;
    lNode->GetDefaultTranslation(lTranslation);
    EXPECT_EQ(0.0, lTranslation[0]);
    lNode->GetDefaultTakeNode()->GetTranslationX()->SetValue(5.0f);
    lNode->GetDefaultTranslation(lTranslation);
    EXPECT_EQ(5.0, lTranslation[0]);

    ASSERT_TRUE(lNode->SetDefaultRotation(KVector4(0, 90, 0, 0)));
    KVector4 lRotation;
    lNode->GetDefaultRotation(lRotation);
    EXPECT_EQ(90.0, lRotation[1]);
}

// A node's take 0 is made when first asked for; it must then hold what it
// would have held had it been made with the node: values written through the
// public properties reach its curves, values written below them do not, and
// a property whose name finds one of its channels writes into that one.
TEST_F(NodeTest, TakeZeroAskedForLateHoldsWhatItWouldHaveHeldFromTheStart)
{
    const double lRotation[4] = {4.0, 5.0, 6.0, 0.0};
    const double lSeven = 7.0;
    const std::vector<std::pair<const char*, std::function<void(KFbxNode*)>>> lCases = {
        {"translation", [](KFbxNode* pNode) { pNode->SetDefaultTranslation(KVector4(1, 2, 3, 0)); }},
        {"visibility", [](KFbxNode* pNode) { pNode->SetVisibility(false); }},
        {"below the property",
         [&](KFbxNode* pNode) { pNode->FindProperty("Lcl Rotation").GetKProperty()->SetDoubles(lRotation); }},
        {"below, then through it",
         [&](KFbxNode* pNode) {
             pNode->FindProperty("Lcl Rotation").GetKProperty()->SetDoubles(lRotation);
             pNode->SetDefaultScaling(KVector4(2, 2, 2, 0));
         }},
        {"a property named like a component",
         [&](KFbxNode* pNode) {
             KFbxProperty lX = KFbxProperty::Create(pNode, "X", DTNumber);
             lX.ModifyFlag(eKFbxPropertyAnimatable, true);
             lX.Set(&lSeven, eFbxDouble);
         }},
        // A second "Lcl Translation" holding one number still finds the "T" channel.
        {"a one-number property named like a local transform",
         [&](KFbxNode* pNode) {
             KFbxProperty lShadow = KFbxProperty::Create(pNode, "Lcl Translation", DTNumber, "", true);
             lShadow.ModifyFlag(eKFbxPropertyAnimatable, true);
             lShadow.Set(&lSeven, eFbxDouble);
         }},
        {"an animatable property",
         [&](KFbxNode* pNode) {
             KFbxProperty lWeight = KFbxProperty::Create(pNode, "Weight", DTNumber);
             lWeight.ModifyFlag(eKFbxPropertyAnimatable, true);
             lWeight.Set(&lSeven, eFbxDouble);
             KFbxProperty lAnimated = KFbxProperty::Create(pNode, "Animated", DTVector3D);
             lAnimated.ModifyFlag(eKFbxPropertyAnimatable, true);
             KFbxProperty::Create(pNode, "Late", DTNumber).ModifyFlag(eKFbxPropertyAnimatable, true);
         }},
        {"properties made animatable after they were added",
         [&](KFbxNode* pNode) {
             KFbxProperty lGlow = KFbxProperty::Create(pNode, "Glow", DTNumber);
             lGlow.Set(&lSeven, eFbxDouble);
             lGlow.ModifyFlag(eKFbxPropertyAnimatable, true);
             pNode->FindProperty("Lcl Translation").ModifyFlag(eKFbxPropertyAnimatable, false);
             pNode->FindProperty("Visibility").ModifyFlag(eKFbxPropertyAnimatable, false);
             pNode->GetInternal()->CreateProperty("Shine", eKPropertyDouble, nullptr, true, false)->SetDouble(7.0);
         }},
        {"an attribute", [&](KFbxNode* pNode) { pNode->SetNodeAttribute(KFbxLight::Create(mManager, "l")); }},
        // An attribute without channels leaves a promised take unmade; what
        // its properties' names find in the take must still reach it.
        {"a null, then its channel-named property",
         [&](KFbxNode* pNode) {
             KFbxNull* lNull = KFbxNull::Create(mManager, "n");
             pNode->SetNodeAttribute(lNull);
             lNull->SetSize(3.0);
             KFbxProperty lVisibility = KFbxProperty::Create(lNull, "Visibility", DTNumber);
             lVisibility.ModifyFlag(eKFbxPropertyAnimatable, true);
             lVisibility.Set(&lSeven, eFbxDouble);
         }},
        {"a null holding a channel-named property",
         [&](KFbxNode* pNode) {
             KFbxNull* lNull = KFbxNull::Create(mManager, "n");
             KFbxProperty lX = KFbxProperty::Create(lNull, "X", DTNumber);
             lX.Set(&lSeven, eFbxDouble);
             pNode->SetNodeAttribute(lNull);
         }},
        // Its handles still only promised, the attribute is read through
        // its private properties.
        {"a null whose promised handles include a channel-named property",
         [&](KFbxNode* pNode) {
             KFbxNull* lNull = KFbxNull::Create(mManager, "n");
             lNull->GetInternal()->CreateProperty("Visibility", eKPropertyDouble, nullptr, true, false)->SetDouble(7.0);
             lNull->MirrorInternalProperties();
             pNode->SetNodeAttribute(lNull);
         }},
        {"a null whose promised handles include a local transform",
         [&](KFbxNode* pNode) {
             KFbxNull* lNull = KFbxNull::Create(mManager, "n");
             lNull->GetInternal()
                 ->CreateProperty("Lcl Rotation", eKPropertyVector3D, nullptr, true, false)
                 ->SetDoubles(lRotation);
             lNull->MirrorInternalProperties();
             pNode->SetNodeAttribute(lNull);
         }},
        {"a null whose promised handles include a channel path",
         [&](KFbxNode* pNode) {
             KFbxNull* lNull = KFbxNull::Create(mManager, "n");
             lNull->GetInternal()->CreateProperty("R/Y", eKPropertyDouble, nullptr, true, false)->SetDouble(7.0);
             lNull->MirrorInternalProperties();
             pNode->SetNodeAttribute(lNull);
         }},
        {"a skeleton attached and detached, then a local transform",
         [&](KFbxNode* pNode) {
             pNode->SetNodeAttribute(KFbxSkeleton::Create(mManager, "s"));
             pNode->SetNodeAttribute(nullptr);
             KFbxNull* lNull = KFbxNull::Create(mManager, "n");
             pNode->SetNodeAttribute(lNull);
             KFbxProperty lShadow = KFbxProperty::Create(lNull, "Lcl Scaling", DTVector3D);
             lShadow.ModifyFlag(eKFbxPropertyAnimatable, true);
             const fbxDouble3 lValue = {{2.0, 3.0, 4.0}};
             lShadow.Set(&lValue, eFbxDouble3);
         }},
    };
    for (const auto& [lName, lChange] : lCases)
    {
        SCOPED_TRACE(lName);
        KFbxNode* lEarly = Node("early");
        ASSERT_NE(nullptr, lEarly->GetDefaultTakeNode());
        lChange(lEarly);
        KFbxNode* lLate = Node("late");
        lChange(lLate);
        EXPECT_EQ(scenetest::DescribeTakes(lEarly), scenetest::DescribeTakes(lLate));
    }
}

// Values a file gives the local transform and the visibility while those
// properties and take 0 are promised are kept without making anything, and
// read back, however the properties are reached, as on a node whose
// properties took the same values through their handles: values (a negative
// zero and the last kept value included), flags and take 0's channels.
TEST_F(NodeTest, ChannelValuesKeptWhilePromisedReadAsIfWritten)
{
    const struct
    {
        const char* mName;
        std::vector<double> mValue;
    } kLines[] = {{"Lcl Translation", {9.0, 9.0, 9.0}}, {"Lcl Translation", {1.0, -0.0, 3.0}},
                  {"Lcl Rotation", {0.0, 45.5, 0.0}},   {"Lcl Scaling", {2.0, 1.0000000001, 0.5}},
                  {"Visibility", {0.25}}};
    const std::vector<std::pair<const char*, std::function<void(KFbxNode*)>>> kReaches = {
        {"by index", [](KFbxNode* pNode) { pNode->GetPropertyCount(); }},
        {"by name", [](KFbxNode* pNode) { pNode->FindProperty("Lcl Scaling"); }},
        {"take 0 first", [](KFbxNode* pNode) { pNode->GetDefaultTakeNode(); }},
        {"the default translation",
         [](KFbxNode* pNode) {
             KVector4 lTranslation;
             pNode->GetDefaultTranslation(lTranslation);
         }},
    };
    for (const auto& [lReach, lFirst] : kReaches)
    {
        SCOPED_TRACE(lReach);
        KFbxNode* lKept = Node("kept");
        KFbxNode* lWritten = Node("written");
        lWritten->GetPropertyCount();
        for (const auto& lLine : kLines)
        {
            const int lIndex = lKept->GetInternal()->FindPropertyIndexByName(lLine.mName);
            EXPECT_TRUE(lKept->PromisedChannelKeeps(lIndex, lLine.mValue.data())) << lLine.mName;
            KFbxProperty lHandle = lWritten->FindProperty(lLine.mName);
            EXPECT_TRUE(lHandle.Set(lLine.mValue.data(), lLine.mValue.size() == 1 ? eFbxDouble : eFbxDouble3));
        }
        EXPECT_EQ(0, lKept->GetInternal()->GetMadePropertyCount());
        EXPECT_TRUE(lKept->IsDefaultTakeNodeDeferred());
        lFirst(lKept);
        ASSERT_EQ(lWritten->GetPropertyCount(), lKept->GetPropertyCount());
        for (int i = 0; i < lKept->GetPropertyCount(); ++i)
        {
            const KFbxProperty lA = lKept->GetProperty(i);
            const KFbxProperty lB = lWritten->GetProperty(i);
            SCOPED_TRACE(lB.GetName().Buffer());
            EXPECT_EQ(lB.GetName(), lA.GetName());
            for (int lFlag : {eKFbxPropertyAnimatable, eKFbxPropertyUser, eKFbxPropertyPublic, eKFbxPropertyFlag8})
            {
                EXPECT_EQ(lB.GetFlag(lFlag), lA.GetFlag(lFlag)) << lFlag;
            }
            EXPECT_EQ(lB.GetKProperty()->GetInfo().mFlags, lA.GetKProperty()->GetInfo().mFlags);
            const fbxDouble3 lValueA = KFbxPropertyGetDouble3(lA);
            const fbxDouble3 lValueB = KFbxPropertyGetDouble3(lB);
            EXPECT_EQ(0, std::memcmp(lValueA.mData, lValueB.mData, sizeof(lValueA.mData)));
        }
        EXPECT_EQ(scenetest::DescribeTakes(lWritten), scenetest::DescribeTakes(lKept));
        // With take 0 made, the properties are made and take the values themselves.
        const double lValue[3] = {1.0, 2.0, 3.0};
        EXPECT_FALSE(lKept->PromisedChannelKeeps(lKept->GetInternal()->FindPropertyIndexByName("Lcl Rotation"), lValue));
    }
}

// Settling the promised handles keeps in take 0 the channel values held for
// it, whether or not the node made a property before.
TEST_F(NodeTest, SettlingPromisedHandlesKeepsHeldChannelValues)
{
    KFbxNode* lFresh = Node("fresh");
    KFbxNode* lMade = Node("made");
    ASSERT_NE(nullptr, lMade->GetInternal()->GetProperty(0));
    const double kTranslation[3] = {1.0, 2.0, 3.0};
    const double kVisibility[1] = {0.5};
    for (KFbxNode* lNode : {lFresh, lMade})
    {
        KFbxObject_internal* lInternal = lNode->GetInternal();
        EXPECT_TRUE(lNode->PromisedChannelKeeps(lInternal->FindPropertyIndexByName("Lcl Translation"), kTranslation));
        EXPECT_TRUE(lNode->PromisedChannelKeeps(lInternal->FindPropertyIndexByName("Visibility"), kVisibility));
        EXPECT_TRUE(lNode->SettlePromisedHandles());
        EXPECT_TRUE(lNode->AreHandlesOnlyPromised());
        EXPECT_TRUE(lNode->IsDefaultTakeNodeDeferred());
        EXPECT_EQ(lInternal->GetPropertyCount(), lNode->GetHandlesSettledUpTo());
    }
    KFbxNode* lWritten = Node("written");
    lWritten->FindProperty("Lcl Translation").Set(kTranslation, eFbxDouble3);
    lWritten->FindProperty("Visibility").Set(kVisibility, eFbxDouble);
    EXPECT_EQ(scenetest::DescribeTakes(lWritten), scenetest::DescribeTakes(lFresh));
    EXPECT_EQ(scenetest::DescribeTakes(lWritten), scenetest::DescribeTakes(lMade));
}

// Letting go of an attribute that added nothing to a promised take 0 has
// nothing to take out of it, so the take stays unmade and, once asked for,
// holds what a node that never had the attribute holds.
TEST_F(NodeTest, LettingGoOfAChannelLessAttributeLeavesAPromisedTakeUnmade)
{
    const std::vector<std::pair<const char*, std::function<KFbxNode*()>>> lCases = {
        {"the attribute destroyed",
         [&] {
             KFbxNode* lNode = Node("n");
             KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "s");
             lNode->SetNodeAttribute(lSkeleton);
             lSkeleton->Destroy();
             return lNode;
         }},
        {"detached from a node that is not its last holder",
         [&] {
             KFbxNode* lNode = Node("n");
             KFbxNull* lNull = KFbxNull::Create(mManager, "null");
             lNode->SetNodeAttribute(lNull);
             Node("other")->SetNodeAttribute(lNull);
             lNode->SetNodeAttribute(nullptr);
             return lNode;
         }},
    };
    const std::string lBare = scenetest::DescribeTakes(Node("bare"));
    for (const auto& [lName, lMake] : lCases)
    {
        SCOPED_TRACE(lName);
        KFbxNode* lNode = lMake();
        EXPECT_TRUE(lNode->IsDefaultTakeNodeDeferred());
        EXPECT_EQ(lBare, scenetest::DescribeTakes(lNode));
    }
}

TEST_F(NodeTest, AnUnknownTakeFallsBackToTheDefaultTake)
{
    KFbxNode* lNode = Node("n");
    lNode->AddTakeNode("walk");
    EXPECT_TRUE(lNode->SetCurrentTakeNode("walk"));
    EXPECT_FALSE(lNode->SetCurrentTakeNode("default"));
    EXPECT_EQ(0, lNode->GetCurrentTakeNodeIndex());
    EXPECT_EQ(KFbxNode::eTAKE_NODE_ERROR, lNode->GetLastErrorID());
    EXPECT_STREQ("Unknown take node name", lNode->GetError());
    EXPECT_FALSE(lNode->SetCurrentTakeNodeByIndex(5));
    EXPECT_STREQ("Index out of range", lNode->GetError());
}

// The take queries and selections a node answers while take 0 is only
// promised give what they give once it is made, errors included, and leave
// it unmade.
TEST_F(NodeTest, TakeQueriesAnswerForAPromisedTakeWithoutMakingIt)
{
    const auto lName = [](const char* pName) { return std::string(pName ? pName : "(null)"); };
    const std::vector<std::pair<const char*, std::function<std::string(KFbxNode*)>>> kCalls = {
        {"count", [](KFbxNode* pNode) { return std::to_string(pNode->GetTakeNodeCount()); }},
        {"name 0", [&](KFbxNode* pNode) { return lName(pNode->GetTakeNodeName(0)); }},
        {"name 1", [&](KFbxNode* pNode) { return lName(pNode->GetTakeNodeName(1)); }},
        {"name -1", [&](KFbxNode* pNode) { return lName(pNode->GetTakeNodeName(-1)); }},
        {"take 1", [](KFbxNode* pNode) { return std::to_string(pNode->GetTakeNode(1) == nullptr); }},
        {"select Default", [](KFbxNode* pNode) { return std::to_string(pNode->SetCurrentTakeNode("Default")); }},
        {"select walk", [](KFbxNode* pNode) { return std::to_string(pNode->SetCurrentTakeNode("walk")); }},
        {"select null", [](KFbxNode* pNode) { return std::to_string(pNode->SetCurrentTakeNode(nullptr)); }},
        {"select 0", [](KFbxNode* pNode) { return std::to_string(pNode->SetCurrentTakeNodeByIndex(0)); }},
        {"select 1", [](KFbxNode* pNode) { return std::to_string(pNode->SetCurrentTakeNodeByIndex(1)); }},
        {"select -1", [](KFbxNode* pNode) { return std::to_string(pNode->SetCurrentTakeNodeByIndex(-1)); }},
    };
    KFbxNode* lPromised = Node("promised");
    KFbxNode* lMade = Node("made");
    ASSERT_NE(lMade->GetDefaultTakeNode(), nullptr);
    ASSERT_TRUE(lPromised->IsDefaultTakeNodeDeferred());
    for (const auto& [lWhat, lCall] : kCalls)
    {
        SCOPED_TRACE(lWhat);
        lPromised->GetErrorState().Clear();
        lMade->GetErrorState().Clear();
        EXPECT_EQ(lCall(lMade), lCall(lPromised));
        EXPECT_EQ(lName(lMade->GetError()), lName(lPromised->GetError()));
        EXPECT_EQ(lMade->GetCurrentTakeNodeIndex(), lPromised->GetCurrentTakeNodeIndex());
        EXPECT_TRUE(lPromised->IsDefaultTakeNodeDeferred());
    }
    // Asked for, take 0 is made under the name it was listed by.
    ASSERT_NE(lPromised->GetCurrentTakeNode(), nullptr);
    EXPECT_FALSE(lPromised->IsDefaultTakeNodeDeferred());
    EXPECT_STREQ(lPromised->GetCurrentTakeNode()->GetName(), "Default");
    EXPECT_EQ(scenetest::DescribeTakes(lMade), scenetest::DescribeTakes(lPromised));
}

class CountingAttribute : public KFbxNodeAttribute
{
public:
    static CountingAttribute* Make(KFbxSdkManager* pManager)
    {
        CountingAttribute* lAttribute = new CountingAttribute(pManager);
        lAttribute->Construct();
        pManager->AddObject(lAttribute);
        return lAttribute;
    }
    void AddChannels(KFbxTakeNode* pTakeNode) override { mAdded.Add(pTakeNode->GetName(), 0); }
    void RemoveChannels(KFbxTakeNode* pTakeNode) override { mRemoved.Add(pTakeNode->GetName(), 0); }
    KStringList mAdded;
    KStringList mRemoved;

private:
    explicit CountingAttribute(KFbxSdkManager* pManager) : KFbxNodeAttribute(pManager, "counting") {}
};

TEST_F(NodeTest, AttachingAndDetachingVisitsEveryTakeNodeInOrder)
{
    KFbxNode* lNode = Node("n");
    lNode->AddTakeNode("walk");
    lNode->AddTakeNode("run");
    CountingAttribute* lAttribute = CountingAttribute::Make(mManager);
    ASSERT_TRUE(lNode->AddNodeAttribute(lAttribute));
    ASSERT_EQ(3, lAttribute->mAdded.GetCount());
    EXPECT_STREQ("Default", lAttribute->mAdded.GetStringAt(0));
    EXPECT_STREQ("run", lAttribute->mAdded.GetStringAt(2));
    EXPECT_EQ(lNode, lAttribute->GetNode());

    // Detaching from a second holder leaves the first node's channels alone.
    KFbxNode* lOther = Node("other");
    lOther->AddNodeAttribute(lAttribute);
    lOther->DisconnectSrcObject(lAttribute);
    EXPECT_EQ(1, lAttribute->mRemoved.GetCount());
    EXPECT_EQ(lNode, lAttribute->GetNode());

    lNode->DisconnectSrcObject(lAttribute);
    EXPECT_EQ(4, lAttribute->mRemoved.GetCount());
    EXPECT_EQ(nullptr, lAttribute->GetNode());
    lAttribute->ClearNode();
    EXPECT_EQ(4, lAttribute->mRemoved.GetCount());
    lAttribute->Destroy();
}

void AddKey(KFCurve* pCurve, double pSeconds, float pValue)
{
    KTime lTime;
    lTime.SetSecondDouble(pSeconds);
    pCurve->KeyAppendFast(lTime, pValue);
}

TEST_F(NodeTest, AnimationIntervalSpansTheWholeHierarchy)
{
    KFbxNode* lRoot = Node("root");
    KFbxNode* lChild = Node("child");
    KFbxNode* lGrandchild = Node("grandchild");
    lRoot->AddChild(lChild);
    lChild->AddChild(lGrandchild);
    KTime lStart, lStop;
    lStart.SetSecondDouble(15.0);
    lStop.SetSecondDouble(16.0);
    EXPECT_FALSE(lRoot->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(15.0, lStart.GetSecondDouble());

    KFCurve* lCurve = lGrandchild->GetDefaultTakeNode()->GetRotationY();
    AddKey(lCurve, 10.0, 0.0f);
    AddKey(lCurve, 20.0, 1.0f);
    ASSERT_TRUE(lRoot->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(10.0, lStart.GetSecondDouble());
    EXPECT_EQ(20.0, lStop.GetSecondDouble());
}

} // namespace

// A node made while one library allocation fails, for every allocation a node
// makes: the links from its properties to the default take's curves live only
// as long as that take, so a node left without it keeps no link, and none is
// read after its curve is freed, and nothing the node made half-way leaks.
TEST_F(NodeTest, NodeMadeWithARefusedAllocationKeepsNoLinkToCurvesItLost)
{
    ForEachRefusedRequest([&] { return KFbxNode::Create(mManager, "n"); },
                          [&](KFbxNode* pNode, bool pRefused, uint64_t pRequest) {
                              // A node whose own memory or whose place in the
                              // manager's list is refused is not made at all.
                              if (!pNode)
                              {
                                  ASSERT_TRUE(pRefused) << "request " << pRequest;
                                  return;
                              }
                              if (pNode->GetTakeNodeCount() == 0)
                              {
                                  EXPECT_EQ(pNode->GetPropertyCurveLinkCount(), 0) << "request " << pRequest;
                              }
                              pNode->Destroy();
                          });
}

// A node whose take 0 is still promised counts it; should memory for it be
// refused when it is first asked for, the work over every take skips it.
TEST_F(NodeTest, ATakeRefusedMemoryWhenFirstAskedForIsSkipped)
{
    KFbxNode* lNode = Node("n");
    KFbxProperty lProperty = lNode->FindProperty("QuaternionInterpolate");
    ASSERT_TRUE(lProperty.IsValid());
    const bool lOn = true;
    ASSERT_TRUE(lProperty.Set(&lOn, eFbxBool));
    ASSERT_TRUE(lNode->IsDefaultTakeNodeDeferred());
    {
        ScopedMemoryFunctions lFail(FailingAlloc, FailingRealloc);
        lNode->UpdatePivotsAndLimitsFromProperties();
    }
    EXPECT_EQ(lNode->GetTakeNodeCount(), 0);
}
