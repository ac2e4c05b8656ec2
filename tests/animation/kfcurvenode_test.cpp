// Tests of KFCurveNode trees: children and their parents, path search, layer types
// and layer chains, copies, time-warp sharing, key counts, intervals and key times,
// key appending with unrolling, span replacement and cache invalidation on edits.
#include "fbxfilesdk/animation/kfcurvenode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvebackup.h"
#include "fbxfilesdk/object/kdatatype.h"
#include "tests/animation/kfcurvenodetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

typedef std::unique_ptr<KFCurveNode> NodePtr;

// Defaults / Transform / {T, R, S} / {X, Y, Z}, and Defaults / Visibility.
NodePtr MakeTakeTree()
{
    NodePtr lRoot(KFCurveNode::Create("Defaults", nullptr));
    KFCurveNode* lTransform = KFCurveNode::Create("Transform", nullptr);
    lRoot->Add(lTransform);
    lTransform->Add(Vector("T", KFCL_ADD));
    lTransform->Add(Vector("R", KFCL_EULER_XYZ));
    lTransform->Add(Vector("S", KFCL_MULT));
    lRoot->Add(Leaf("Visibility"));
    return lRoot;
}

TEST(KFCurveNodeTest, FindByPathWalksComponentsAndSearchesBelowEachOne)
{
    NodePtr lRoot = MakeTakeTree();
    KFCurveNode* lTransform = lRoot->Get(0);
    KFCurveNode* lT = lTransform->Get(0);
    KFCurveNode* lR = lTransform->Get(1);
    struct Case
    {
        const char* mPath;
        KFCurveNode* mExpected;
    };
    // Names are compared without case. A component not among the current node's children is
    // searched for further down, depth first, as the "R" and "X" cases show. "Transform/T/X/Y"
    // fails because the leaf X has no children.
    const Case lCases[] = {
        {"Transform/T/X", lT->Get(0)},
        {"transform/r/z", lR->Get(2)},
        {"R", lR},         // found below "Transform"
        {"X", lT->Get(0)}, // the first X in depth-first order
        {"Transform/S/Y", lTransform->Get(2)->Get(1)},
        {"/Transform//T/X/", lT->Get(0)}, // empty components are skipped
        {"Visibility", lRoot->Get(1)},
        {"Transform/Q", nullptr},
        {"Transform/T/X/Y", nullptr},
        // A component matches whole names only, not a name it begins or ends short of.
        {"Trans/T", nullptr},
        {"TransformX/T", nullptr},
        {"Transform/XY", nullptr},
        {"", nullptr},
        {"/", nullptr},
    };
    for (const Case& lCase : lCases)
    {
        // FindByPath gets a writable copy of the path, and that copy is then checked for changes.
        // 64 bytes hold the longest path, which is 16 characters.
        char lBuffer[64];
        std::strcpy(lBuffer, lCase.mPath);
        EXPECT_EQ(lRoot->FindByPath(lBuffer), lCase.mExpected) << lCase.mPath;
        EXPECT_STREQ(lBuffer, lCase.mPath) << "the caller's path text is left alone";
    }
    // A null path finds nothing.
    EXPECT_EQ(lRoot->FindByPath(nullptr), nullptr);
}

TEST(KFCurveNodeTest, FindByPathComparesWholeNamesOfAnyCharacters)
{
    // Root / {"Lcl Translation" / X, "_Pivot", "[Lens]" / "Shift Y", "\xC9tat",
    // "@Aim", "Lens" / "Shift"}: names that begin with blanks, signs, bytes outside
    // ASCII and letters whose case differs only outside ASCII's letters.
    NodePtr lRoot(KFCurveNode::Create("Root", nullptr));
    KFCurveNode* lTranslation = KFCurveNode::Create("Lcl Translation", nullptr);
    lRoot->Add(lTranslation);
    lTranslation->Add(Leaf("X"));
    KFCurveNode* lPivot = Leaf("_Pivot");
    lRoot->Add(lPivot);
    KFCurveNode* lBracket = KFCurveNode::Create("[Lens]", nullptr);
    lRoot->Add(lBracket);
    KFCurveNode* lShiftY = Leaf("Shift Y");
    lBracket->Add(lShiftY);
    KFCurveNode* lAccented = Leaf("\xC9tat");
    lRoot->Add(lAccented);
    KFCurveNode* lAim = Leaf("@Aim");
    lRoot->Add(lAim);
    KFCurveNode* lLens = KFCurveNode::Create("Lens", nullptr);
    lRoot->Add(lLens);
    KFCurveNode* lShift = Leaf("Shift");
    lLens->Add(lShift);
    struct Case
    {
        const char* mPath;
        KFCurveNode* mExpected;
    };
    // Case folding covers the ASCII letters only. Each refused pair differs only in the 0x20 bit,
    // which maps upper to lower case for letters but not for "_", "[", "@" or bytes above 127.
    const Case lCases[] = {
        {"lcl translation/x", lTranslation->Get(0)},
        {"LCL TRANSLATION", lTranslation},
        {"_pivot", lPivot},
        {"\x7FPivot", nullptr}, // "_" and DEL are no case pair
        {"{Lens}", nullptr},      // nor "[" and "{"
        {"[LENS]/shift y", lShiftY},
        {"\xC9tat", lAccented},
        {"\xE9tat", nullptr}, // bytes outside ASCII compare as they are here
        {"`Aim", nullptr},     // nor "@" and "`"
        {"@aim", lAim},
        // A name with the separator cannot be asked for: its parts are two components.
        {"Lens/Shift", lShift},
        {"lens/SHIFT", lShift},
        {"Lens/Shift Y", nullptr},
        {"Shift", lShift}, // "Shift Y", met first, is not "Shift"
        {"Lens/Shift/", lShift},
        {"Lens/Missing", nullptr},
        {"Missing/Shift", nullptr},
    };
    // For "Shift" the depth-first search meets "[Lens]/Shift Y" first. Whole-name comparison lets
    // the search pass on to "Lens/Shift".
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(lRoot->FindByPath(lCase.mPath), lCase.mExpected) << lCase.mPath;
    }
}

TEST(KFCurveNodeTest, DataTypesNameTransformChannels)
{
    // Defaults / Transform / {Translation, Rotation}, then Defaults / Other / R.
    NodePtr lRoot(KFCurveNode::Create("Defaults", nullptr));
    KFCurveNode* lTransform = KFCurveNode::Create("Transform", nullptr);
    lRoot->Add(lTransform);
    // Create takes a name, a data type and, optionally, a layer type.
    KFCurveNode* lTranslation = KFCurveNode::Create("Translation", KDataTypeLclTranslation);
    KFCurveNode* lRotation = KFCurveNode::Create("Rotation", KDataTypeLclRotation, KFCL_EULER_XYZ);
    lTransform->Add(lTranslation);
    lTransform->Add(lRotation);
    lTranslation->Add(Leaf("X"));
    KFCurveNode* lOther = KFCurveNode::Create("Other", nullptr);
    lRoot->Add(lOther);
    KFCurveNode* lNamedR = KFCurveNode::Create("R", nullptr);
    lOther->Add(lNamedR);

    // "R" finds the node of rotation type before the child literally named "R", and
    // "Transform/T/X" reaches the translation node's X.
    EXPECT_EQ(lRoot->FindByPath("R"), lRotation) << "the first in depth-first order";
    EXPECT_EQ(lRoot->FindByPath("Transform/T/X"), lTranslation->Get(0));
    EXPECT_EQ(lRoot->FindByPath("r"), lNamedR) << "only \"R\" itself stands for the data type";
    EXPECT_EQ(lRoot->FindByPath("Other/R"), lNamedR);
    // No child of Transform is of scaling type or named "S".
    EXPECT_EQ(lRoot->FindByPath("Transform/S"), nullptr);

    // FindByDataType looks at direct children only; the recursive form searches the whole tree.
    EXPECT_EQ(lTransform->FindByDataType(KDataTypeLclRotation), lRotation);
    EXPECT_EQ(lRoot->FindByDataType(KDataTypeLclRotation), nullptr);
    EXPECT_EQ(lRoot->FindByDataTypeRecursive(KDataTypeLclRotation), lRotation);
    EXPECT_EQ(lRoot->FindByDataTypeRecursive(KDataTypeTimeWarp), nullptr);

    NodePtr lWarp(KFCurveNode::Create("Warp", KDataTypeTimeWarp));
    // A node of time-warp type keeps its name but reports an empty user name.
    EXPECT_STREQ(lWarp->GetName(), "Warp");
    EXPECT_STREQ(lWarp->GetUserName(), "");
    EXPECT_STREQ(lRotation->GetUserName(), "Rotation");

    NodePtr lQuaternion(Vector("Q", KFCL_EULER_XYZ));
    lQuaternion->SetLayerType(KFCL_QUAT);
    // The W channel added by switching to a quaternion is of number type.
    EXPECT_EQ(lQuaternion->Get(3)->GetDataType(), gDataTypeNumber);
}

TEST(KFCurveNodeTest, ChildrenKnowTheirParentAndLeaveItWhenDestroyed)
{
    NodePtr lParent(KFCurveNode::Create("P", nullptr));
    KFCurveNode* lX = KFCurveNode::Create("X", nullptr);
    KFCurveNode* lZ = KFCurveNode::Create("Z", nullptr);
    lParent->Add(lX);
    lParent->Add(lZ);

    KFCurveNode* lY1 = KFCurveNode::Create("Y", nullptr);
    KFCurveNode* lY2 = KFCurveNode::Create("y", nullptr);
    // X and Z are already children, so "Y" sorts in at index 1. "y" compares equal without case
    // and goes before it, giving X, y, Y, Z.
    EXPECT_EQ(lParent->AddSortedByName(lY1), 1);
    EXPECT_EQ(lParent->AddSortedByName(lY2), 1) << "equal names go before";
    EXPECT_EQ(lY1->GetParent(), lParent.get());
    EXPECT_EQ(lY2->GetParent(), lParent.get());
    // FindIndexByName ignores case and returns the first match, here "y" at 1, while lY1 sits at
    // 2.
    EXPECT_EQ(lParent->FindIndexByName("Y"), 1);
    EXPECT_EQ(lParent->FindIndex(lY1), 2);

    // A sorted-in child leaves the array when it is destroyed, like any other.
    delete lY2;
    ASSERT_EQ(lParent->GetCount(), 3);
    EXPECT_EQ(lParent->Get(1), lY1);

    // Remove detaches the child without destroying it, so X is deleted by hand below.
    lParent->Remove(0);
    EXPECT_EQ(lX->GetParent(), nullptr);
    EXPECT_EQ(lParent->GetCount(), 2);
    EXPECT_FALSE(lParent->IsChild(lX));
    delete lX;

    // Delete destroys the child at index 0, which is Y. Out-of-range indices read as null and
    // delete nothing.
    lParent->Delete(0);
    EXPECT_EQ(lParent->GetCount(), 1);
    EXPECT_EQ(lParent->Get(0), lZ);
    EXPECT_EQ(lParent->Get(1), nullptr);
    EXPECT_EQ(lParent->Get(-1), nullptr);
    lParent->Delete(5);
    EXPECT_EQ(lParent->GetCount(), 1);

    // DeleteChild on a node owned elsewhere takes it out of its real parent.
    NodePtr lOther(KFCurveNode::Create("Other", nullptr));
    lOther->DeleteChild(lZ);
    // lZ was the last child of lParent.
    EXPECT_EQ(lParent->GetCount(), 0);
}

TEST(KFCurveNodeTest, IsChildAndFindOrCreate)
{
    NodePtr lRoot = MakeTakeTree();
    KFCurveNode* lLeaf = lRoot->FindByPath("Transform/T/X");
    // Without its second argument IsChild looks at direct children only, and X sits two levels
    // below the root.
    EXPECT_FALSE(lRoot->IsChild(lLeaf));
    EXPECT_TRUE(lRoot->IsChild(lLeaf, true));

    // With the last argument false, the new child gets no curve; the root then has Transform,
    // Visibility and Intensity.
    KFCurveNode* lCreated = lRoot->FindOrCreate("Intensity", false);
    EXPECT_EQ(lRoot->GetCount(), 3);
    EXPECT_STREQ(lCreated->GetUserName(), "Intensity");
    EXPECT_EQ(lCreated->FCurveGet(), nullptr);
    // The child is found again without regard to case and, since the last argument is true, gets a
    // curve now; no second child is made.
    EXPECT_EQ(lRoot->FindOrCreate("INTENSITY", true), lCreated);
    EXPECT_NE(lCreated->FCurveGet(), nullptr);
    EXPECT_EQ(lRoot->GetCount(), 3);

    KFCurveNode* lBare = lRoot->FindOrCreate("Bare", false);
    // CreateMissingFCurves fills in the leaves, not nodes that have children.
    lRoot->CreateMissingFCurves();
    EXPECT_NE(lBare->FCurveGet(), nullptr);
    EXPECT_EQ(lRoot->Get(0)->FCurveGet(), nullptr) << "inner nodes stay without a curve";
}

TEST(KFCurveNodeTest, LayerTypeFourAddsAndRemovesTheWChannel)
{
    NodePtr lNode(Vector("R", KFCL_EULER_XYZ));
    // Switching to a quaternion adds a fourth channel named W, with a curve.
    lNode->SetLayerType(KFCL_QUAT);
    ASSERT_EQ(lNode->GetCount(), 4);
    EXPECT_STREQ(lNode->Get(3)->GetName(), "W");
    EXPECT_NE(lNode->Get(3)->FCurveGet(), nullptr);
    lNode->SetLayerType(KFCL_EULER_XYZ);
    EXPECT_EQ(lNode->GetCount(), 3);

    // Here W is added by hand to a node without a layer type. Switching to Euler then removes
    // nothing, since the node was not a quaternion.
    NodePtr lFour(Vector("V", KFCL_NOLAYER));
    lFour->Add(Leaf("W"));
    lFour->SetLayerType(KFCL_EULER_XYZ);
    EXPECT_EQ(lFour->GetCount(), 4) << "only a four-component rotation loses its W";
    EXPECT_EQ(lFour->GetLayerType(), KFCL_EULER_XYZ);
}

// Collects layer ids along the chain from pNode, following GetNextLayer to the end.
std::vector<int> ChainIds(KFCurveNode* pNode)
{
    std::vector<int> lIds;
    for (KFCurveNode* lNode = pNode; lNode; lNode = lNode->GetNextLayer())
    {
        lIds.push_back(lNode->GetLayerID());
    }
    return lIds;
}

TEST(KFCurveNodeTest, LayersStaySortedAndStartNeutral)
{
    struct Case
    {
        int mLayerType;
        float mNeutral;
    };
    const Case lCases[] = {{KFCL_ADD, 0.0f}, {KFCL_EULER_XYZ, 0.0f}, {KFCL_MULT, 1.0f}};
    for (const Case& lCase : lCases)
    {
        // Base defaults of 5, 6 and 7 show that new layers do not copy the base values.
        NodePtr lNode(Vector("V", lCase.mLayerType, 5.0, 6.0, 7.0));
        lNode->AddLayer(2);
        lNode->AddLayer(1);
        lNode->AddLayer(3);
        KFCurveNode* lTwo = lNode->GetLayerNode(2);
        // Adding an id that is already present changes nothing.
        lNode->AddLayer(2);
        EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(lNode->GetLayerNode(2), lTwo) << "an existing layer is kept";
        EXPECT_EQ(lNode->GetLayerNode(7), nullptr);
        for (int lId = 1; lId <= 3; ++lId)
        {
            KFCurveNode* lLayer = lNode->GetLayerNode(lId);
            ASSERT_EQ(lLayer->GetCount(), 3);
            EXPECT_EQ(lLayer->GetLayerType(), lCase.mLayerType);
            EXPECT_EQ(lLayer->GetLayerRoot(), lNode.get());
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(lLayer->Get(i)->GetLayerID(), lId);
                // The neutral value is 0 for additive and Euler layers and 1 for scaling ones.
                EXPECT_EQ(lLayer->Get(i)->FCurveGet()->GetValue(), lCase.mNeutral);
            }
        }
    }

    NodePtr lNode(Vector("T", KFCL_ADD));
    lNode->AddLayer(1);
    lNode->AddLayer(3);
    KFCurveNode* lOne = lNode->GetLayerNode(1);
    KFCurveNode* lThree = lNode->GetLayerNode(3);
    // Layer 2 goes between the existing 1 and 3 without replacing either node.
    lNode->AddLayer(2);
    EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(lNode->GetLayerNode(1), lOne);
    EXPECT_EQ(lNode->GetLayerNode(3), lThree);
    // Id 0 is the base itself, so adding it changes nothing.
    lNode->AddLayer(0);
    EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 1, 2, 3}));
}

// A layer put in place of the next one, refused any of its memory, leaves
// the chain as it was and says so; one made is whole: a curve wherever the
// base has one, neutral.
TEST(KFCurveNodeTest, ALayerRefusedMemoryIsNotAddedAndOneAddedIsWhole)
{
    for (const int lLayerType : {KFCL_ADD, KFCL_MULT})
    {
        NodePtr lNode(Vector("V", lLayerType, 5.0, 6.0, 7.0));
        // The starting chain is base 0 and layer 2.
        ASSERT_NE(lNode->InsertLayerNode(2), nullptr);
        KFCurveNode* lOld = lNode->GetNextLayer();
        uint64_t lRefusals = 0;
        // The first lambda inserts layer 1 in place of layer 2 and reports whether the memory
        // failure count moved. The second lambda checks each result against that report and the
        // chain.
        ForEachRefusedRequest(
            [&] {
                const size_t lFailures = KMemoryGetFailureCount();
                KFCurveNode* lLayer = lNode->InsertLayerNode(1, true);
                return std::make_pair(lLayer, KMemoryGetFailureCount() != lFailures);
            },
            [&](const std::pair<KFCurveNode*, bool>& pMade, bool, uint64_t pRequest) {
                SCOPED_TRACE(pRequest);
                if (!pMade.first)
                {
                    // A null result must come with a counted failure and leave the chain at 0, 2
                    // with the same layer-2 node.
                    EXPECT_TRUE(pMade.second);
                    EXPECT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 2}));
                    EXPECT_EQ(lNode->GetNextLayer(), lOld);
                    ++lRefusals;
                    return;
                }
                EXPECT_FALSE(pMade.second);
                // A made layer replaced layer 2, so the chain is 0, 1. Each of its three channels
                // has a neutral curve: 1 for scaling and 0 for additive.
                ASSERT_EQ(ChainIds(lNode.get()), (std::vector<int>{0, 1}));
                ASSERT_EQ(pMade.first->GetCount(), 3);
                for (int i = 0; i < 3; ++i)
                {
                    ASSERT_NE(pMade.first->Get(i)->FCurveGet(), nullptr);
                    EXPECT_EQ(pMade.first->Get(i)->FCurveGet()->GetValue(), lLayerType == KFCL_MULT ? 1.0f : 0.0f);
                }
                // Back to the chain the next refusal starts from.
                lNode->SetNextLayer(nullptr, true);
                lOld = lNode->InsertLayerNode(2);
                ASSERT_NE(lOld, nullptr);
            });
        // At least one pass must have been refused; otherwise the refusal branch was never
        // checked.
        EXPECT_GT(lRefusals, 0u);
    }
}

TEST(KFCurveNodeTest, CopyLayersFromAlignsTheChainOnTheSource)
{
    NodePtr lTarget(Vector("T", KFCL_ADD));
    lTarget->AddLayer(1);
    lTarget->AddLayer(2);
    NodePtr lSource(Vector("T", KFCL_ADD, 1.0, 2.0, 3.0));
    lSource->AddLayer(2);
    lSource->AddLayer(3);
    lSource->GetLayerNode(3)->Get(0)->FCurveGet()->SetValue(9.0f);

    // The target's chain 0, 1, 2 becomes the source's 0, 2, 3: layer 1 goes and layer 3 comes,
    // with the values copied into curves of the target's own.
    lTarget->CopyFrom(lSource.get());
    EXPECT_EQ(ChainIds(lTarget.get()), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(lTarget->Get(1)->FCurveGet()->GetValue(), 2.0f);
    EXPECT_EQ(lTarget->GetLayerNode(3)->Get(0)->FCurveGet()->GetValue(), 9.0f);
    EXPECT_NE(lTarget->Get(1)->FCurveGet(), lSource->Get(1)->FCurveGet());

    NodePtr lBare(Vector("T", KFCL_ADD));
    // With the second argument true, copying a source that has no layers leaves the target with
    // none.
    lTarget->CopyFrom(lBare.get(), true);
    EXPECT_EQ(ChainIds(lTarget.get()), (std::vector<int>{0}));

    // Moving takes the source's curves.
    KFCurve* lMoved = lSource->Get(0)->FCurveGet();
    // Moving takes the curve pointers over and leaves the source channel without a curve.
    lTarget->CopyFromWithoutLayers(lSource.get(), true);
    EXPECT_EQ(lTarget->Get(0)->FCurveGet(), lMoved);
    EXPECT_EQ(lSource->Get(0)->FCurveGet(), nullptr);
}

TEST(KFCurveNodeTest, ClonesShareOrDuplicateTheRecord)
{
    NodePtr lNode(Vector("R", KFCL_EULER_XYZ, 1.0, 2.0, 3.0));
    lNode->SetRotationOrder(4);
    lNode->SetFlagOnAllLayers(1);
    AddKey(lNode->Get(0)->FCurveGet(), Seconds(1.0), 5.0f);

    // Clone(true) shares the node's info record, now counted twice, but copies the curves: the
    // keys are the same and the curve objects are distinct.
    NodePtr lShared(lNode->Clone(true));
    EXPECT_EQ(lShared->GetInfo(), lNode->GetInfo());
    EXPECT_EQ(lShared->GetInfo()->mReferenceCount, 2);
    EXPECT_EQ(lShared->Get(0)->FCurveGet()->KeyGetCount(), 1);
    EXPECT_NE(lShared->Get(0)->FCurveGet(), lNode->Get(0)->FCurveGet());
    EXPECT_EQ(lShared->GetRotationOrder(), 4);

    // This CloneTree call gives the clone its own record, sets layer id 5 on the node and its
    // children, and copies no keys.
    NodePtr lOwn(lNode->CloneTree(false, false, true, 5));
    EXPECT_NE(lOwn->GetInfo(), lNode->GetInfo());
    EXPECT_STREQ(lOwn->GetName(), "R");
    EXPECT_EQ(lOwn->GetLayerID(), 5);
    EXPECT_EQ(lOwn->Get(2)->GetLayerID(), 5);
    EXPECT_TRUE(lOwn->GetQuaternionInterpolation());
    EXPECT_EQ(lOwn->Get(0)->FCurveGet()->KeyGetCount(), 0);

    // Destroying the sharing clone returns the count to 1.
    lShared.reset();
    EXPECT_EQ(lNode->GetInfo()->mReferenceCount, 1);
}

TEST(KFCurveNodeTest, ATimeWarpLivesWhileANodeUsesIt)
{
    // The warp leaf is held only through the nodes that use it.
    KFCurveNode* lWarp = Leaf("Warp");
    NodePtr lA(Leaf("A"));
    NodePtr lB(Leaf("B"));
    lA->SetTimeWarp(lWarp);
    // Two users give a count of 2.
    lB->SetTimeWarp(lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 2);
    lA.reset();
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
    // Setting the warp a node already has does not count it twice.
    lB->SetTimeWarp(lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
    lB->SetTimeWarp(nullptr); // the last user frees it
    EXPECT_EQ(lB->GetTimeWarp(), nullptr);
}

TEST(KFCurveNodeTest, KeyCountsIntervalsAndNeighbourKeyTimes)
{
    NodePtr lNode(Vector("T", KFCL_ADD));
    KTime lStart = Seconds(3.0);
    KTime lStop = Seconds(3.0);
    // An empty node has no interval: the call returns false, and both times keep the 3 s they were
    // given.
    EXPECT_FALSE(lNode->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, Seconds(3.0));
    EXPECT_EQ(lStop, Seconds(3.0));

    // The base has X keys at 1 s and 4 s and a Z key at 2.5 s; layer 1's Y gets keys at 2 s and 6
    // s.
    AddKey(lNode->Get(0)->FCurveGet(), Seconds(1.0), 0.0f);
    AddKey(lNode->Get(0)->FCurveGet(), Seconds(4.0), 0.0f);
    AddKey(lNode->Get(2)->FCurveGet(), Seconds(2.5), 0.0f);
    lNode->AddLayer(1);
    KFCurve* lLayerCurve = lNode->GetLayerNode(1)->Get(1)->FCurveGet();
    AddKey(lLayerCurve, Seconds(2.0), 0.0f);
    AddKey(lLayerCurve, Seconds(6.0), 0.0f);

    // The interval covers the layer's keys, 1 to 6 s. The key counts are 3 on the base and 5 with
    // the layer.
    EXPECT_TRUE(lNode->GetAnimationInterval(lStart, lStop));
    EXPECT_EQ(lStart, Seconds(1.0));
    EXPECT_EQ(lStop, Seconds(6.0));
    EXPECT_EQ(lNode->KeyGetCount(false), 3);
    EXPECT_EQ(lNode->KeyGetCount(true), 5);

    struct Case
    {
        double mTime;
        const bool* mMask;
        bool mWithLayers;
        double mPrevious;
        double mNext;
    };
    static const bool kOnlyZ[] = {false, false, true};
    static const bool kOnlyX[] = {true, false, false};
    // Previous and next keys lie strictly before and after the time; when there is none, the time
    // itself comes back, as at 0.5 s. From 2 s the next key is 2.5 s, not the layer key at 2 s
    // itself. At 3 s the Z-only mask gives 2.5 and 3, and the X-only mask gives 1 and 4.
    const Case lCases[] = {
        {2.5, nullptr, false, 1.0, 4.0}, {2.0, nullptr, false, 1.0, 2.5}, {2.0, nullptr, true, 1.0, 2.5},
        {4.0, nullptr, true, 2.5, 6.0},  {4.0, nullptr, false, 2.5, 4.0}, // nothing after: the time itself
        {0.5, nullptr, false, 0.5, 1.0}, {3.0, kOnlyZ, false, 2.5, 3.0},  {3.0, kOnlyX, false, 1.0, 4.0},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(lNode->GetPreviousKeyTime(Seconds(lCase.mTime), lCase.mMask), Seconds(lCase.mPrevious))
            << lCase.mTime;
        EXPECT_EQ(lNode->GetNextKeyTime(Seconds(lCase.mTime), lCase.mMask, lCase.mWithLayers), Seconds(lCase.mNext))
            << lCase.mTime;
    }
}

TEST(KFCurveNodeTest, KeyAppendValuesFollowsTheValueLayoutAndUnrollsRotations)
{
    NodePtr lRoot(KFCurveNode::Create("Transform", nullptr));
    lRoot->Add(Vector("T", KFCL_ADD));
    lRoot->Add(Vector("R", KFCL_EULER_XYZ));
    double lFirst[] = {1.0, 2.0, 3.0, 170.0, 10.0, 0.0};
    // Six values fill T's X, Y and Z, then R's. The returned pointer points just past the values
    // consumed.
    EXPECT_EQ(lRoot->KeyAppendValues(Seconds(0.0), lFirst), lFirst + 6);

    KFCurveNode* lR = lRoot->Get(1);
    double lSecond[] = {-170.0, 20.0, 350.0};
    // With unrolling, each angle moves by whole turns to the value nearest the previous key. -170
    // after 170 becomes 190, 350 after 0 becomes -10, and 20 after 10 stays.
    EXPECT_EQ(lR->KeyAppendValues(Seconds(1.0), lSecond, true), lSecond + 3);
    EXPECT_FLOAT_EQ(lR->Get(0)->FCurveGet()->KeyGetValue(1), 190.0f);
    EXPECT_FLOAT_EQ(lR->Get(1)->FCurveGet()->KeyGetValue(1), 20.0f);
    EXPECT_FLOAT_EQ(lR->Get(2)->FCurveGet()->KeyGetValue(1), -10.0f);
    EXPECT_FLOAT_EQ(lRoot->Get(0)->Get(2)->FCurveGet()->KeyGetValue(0), 3.0f);
    EXPECT_EQ(lSecond[0], -170.0) << "the caller's values are read, not changed";
}

TEST(KFCurveNodeTest, SpanReplacementNeedsTheCurvesItReads)
{
    // On every channel the target has keys of value 0 at 0 s and 10 s, and the source has 30 at 4
    // s and 40 at 6 s.
    NodePtr lTarget(Vector("R", KFCL_EULER_XYZ));
    NodePtr lSource(Vector("R", KFCL_EULER_XYZ));
    for (int i = 0; i < 3; ++i)
    {
        AddKey(lTarget->Get(i)->FCurveGet(), Seconds(0.0), 0.0f);
        AddKey(lTarget->Get(i)->FCurveGet(), Seconds(10.0), 0.0f);
        AddKey(lSource->Get(i)->FCurveGet(), Seconds(4.0), 30.0f);
        AddKey(lSource->Get(i)->FCurveGet(), Seconds(6.0), 40.0f);
    }
    NodePtr lBroken(Vector("R", KFCL_EULER_XYZ));
    // lBroken's Z loses its curve. The replacement is refused whether the broken node is the
    // target or the source.
    lBroken->Get(2)->FCurveSet(nullptr, true);
    EXPECT_FALSE(lBroken->ReplaceKeysOverSpan(lSource.get(), Seconds(4.0), Seconds(6.0), true, true, KTime(0)));
    EXPECT_FALSE(lTarget->ReplaceKeysOverSpan(lBroken.get(), Seconds(4.0), Seconds(6.0), true, true, KTime(0)));
    EXPECT_EQ(lTarget->Get(0)->FCurveGet()->KeyGetCount(), 2);

    double lValues[3];
    // Evaluating before the replacement fills the node's cache with 0 at 5 s.
    lTarget->Evaluate(lValues, Seconds(5.0));
    EXPECT_DOUBLE_EQ(lValues[0], 0.0);
    EXPECT_TRUE(lTarget->ReplaceKeysOverSpan(lSource.get(), Seconds(4.0), Seconds(6.0), true, true, KTime(0)));
    EXPECT_GT(lTarget->Get(0)->FCurveGet()->KeyGetCount(), 2);
    lTarget->Evaluate(lValues, Seconds(5.0));
    // 35 lies halfway between the source keys 30 and 40.
    EXPECT_NEAR(lValues[0], 35.0, 1e-4) << "the node cache does not serve the old value";

    NodePtr lQuaternion(Vector("Q", KFCL_EULER_XYZ));
    lQuaternion->SetLayerType(KFCL_QUAT);
    NodePtr lThree(Vector("Q", KFCL_NOLAYER));
    // A four-channel quaternion node cannot take keys from a three-channel source.
    EXPECT_FALSE(lQuaternion->ReplaceKeysOverSpan(lThree.get(), Seconds(4.0), Seconds(6.0), true, true, KTime(0)));
}

// The time and value of every key of every channel.
std::vector<std::vector<std::pair<int64_t, float>>> ChannelKeys(const KFCurveNode* pNode)
{
    // Every channel must have a curve.
    std::vector<std::vector<std::pair<int64_t, float>>> lChannels(size_t(pNode->GetCount()));
    for (int c = 0; c < pNode->GetCount(); ++c)
    {
        const KFCurve* lCurve = pNode->Get(c)->FCurveGet();
        for (int k = 0; k < lCurve->KeyGetCount(); ++k)
        {
            lChannels[size_t(c)].emplace_back(lCurve->KeyGetTime(k).Get(), lCurve->KeyGetValue(k));
        }
    }
    return lChannels;
}

// A tree's span replacement keeps its curves aside once, in the tree's
// backup: the curves' own replacements make no second copy, so it holds
// little more than that backup at its peak. Refused any request, every
// channel is as it was or whole.
TEST(KFCurveNodeTest, ATreeSpanReplacementKeepsEachCurveAsideOnceAndIsWholeOrUnchanged)
{
    // Keys every 10 ms from 0 s; the span replaced lies at 5 s.
    const auto lMakeTarget = [](int pKeys) {
        // Channel c's key k has value k + c at k × 10 ms.
        NodePtr lTarget(Vector("T", KFCL_NOLAYER));
        for (int c = 0; c < 3; ++c)
        {
            for (int k = 0; k < pKeys; ++k)
            {
                AddKey(lTarget->Get(c)->FCurveGet(), Seconds(k * 0.01), float(k + c));
            }
        }
        return lTarget;
    };
    NodePtr lSource(Vector("T", KFCL_NOLAYER));
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < 5; ++k)
        {
            // The source has five keys per channel from 5 s, 5 ms apart, reaching 5.02 s, with
            // value -(k + c).
            AddKey(lSource->Get(c)->FCurveGet(), Seconds(5.0 + k * 0.005), -float(k + c));
        }
    }
    const auto lReplace = [&](KFCurveNode* pTarget) {
        return pTarget->ReplaceKeysOverSpan(lSource.get(), Seconds(5.0), Seconds(5.02), true, true, KTime(0));
    };

    // 2000 keys per channel reach 19.99 s.
    NodePtr lKept(lMakeTarget(2000));
    int64_t lBackupPeak = 0;
    {
        // The peak for keeping the three curves aside in a backup is the limit the replacement is
        // measured against.
        const AllocationMeter lMeter;
        KFCurveBackup lBackup;
        ASSERT_TRUE(lBackup.AddTree(lKept.get()));
        lBackupPeak = lMeter.PeakBytes();
    }
    int64_t lReplacePeak = 0;
    {
        const AllocationMeter lMeter;
        ASSERT_TRUE(lReplace(lKept.get()));
        lReplacePeak = lMeter.PeakBytes();
    }
    // A second copy of even one curve would add a third of the backup.
    EXPECT_LT(lReplacePeak, lBackupPeak + lBackupPeak / 3);

    // The refusals on a shorter tree, still with keys on both sides of the span.
    const auto lBefore = ChannelKeys(lMakeTarget(600).get());
    // 600 keys reach 5.99 s. The reference run gives the keys a whole replacement leaves.
    NodePtr lReference(lMakeTarget(600));
    ASSERT_TRUE(lReplace(lReference.get()));
    const auto lWhole = ChannelKeys(lReference.get());
    ASSERT_NE(lWhole, lBefore);
    uint64_t lRefusals = 0;
    // Each pass builds a fresh target and runs the replacement under a meter made for request
    // lRequest. The loop ends at the first pass whose meter reports Failed() false.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        NodePtr lTarget(lMakeTarget(600));
        bool lReplaced = false;
        bool lReached = false;
        bool lRefused = false;
        {
            // A refused request the curve makes up for by a slower path (its
            // key blocks one by one) is no failure: only a counted one is.
            const size_t lFailures = KMemoryGetFailureCount();
            const AllocationMeter lMeter(lRequest);
            lReplaced = lReplace(lTarget.get());
            lReached = lMeter.Failed();
            lRefused = KMemoryGetFailureCount() != lFailures;
        }
        // The keys are all or nothing: the whole result when the replacement succeeded, the
        // original keys otherwise.
        EXPECT_EQ(ChannelKeys(lTarget.get()), lReplaced ? lWhole : lBefore) << "request " << lRequest;
        // Only a counted failure may make the replacement report false.
        EXPECT_EQ(lReplaced, !lRefused) << "request " << lRequest;
        if (!lReached)
        {
            break;
        }
        // A pass is counted only when a failure was counted.
        lRefusals += lRefused ? 1 : 0;
    }
    EXPECT_GT(lRefusals, 0u);
}

TEST(KFCurveNodeTest, ReplacingACurveClearsTheCachedValues)
{
    NodePtr lNode(Vector("T", KFCL_ADD, 1.0, 2.0, 3.0));
    double lValues[3];
    // Evaluating fills the node cache.
    lNode->Evaluate(lValues, Seconds(1.0));
    EXPECT_TRUE(lNode->IsCacheValid());

    KFCurve* lCurve = KFCurve::Create();
    lCurve->SetValue(7.0f);
    // FCurveReplace swaps in the new curve and invalidates the cache, so the next evaluation reads
    // 7.
    lNode->Get(1)->FCurveReplace(lCurve);
    EXPECT_FALSE(lNode->IsCacheValid());
    lNode->Evaluate(lValues, Seconds(1.0));
    EXPECT_DOUBLE_EQ(lValues[1], 7.0);

    lNode->Get(1)->FCurveSet(lCurve); // the same curve changes nothing
    EXPECT_TRUE(lNode->IsCacheValid());
    // FCurveSet returns the curve it took out, which is then destroyed here.
    KFCurve* lOld = lNode->Get(1)->FCurveSet(KFCurve::Create());
    EXPECT_EQ(lOld, lCurve);
    KFCurve::Destroy(lOld);
}

} // namespace
