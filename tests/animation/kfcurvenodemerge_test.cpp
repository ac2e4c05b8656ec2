// Tests of layer merging over a span: sampled merges of additive, scaling and
// warped layers, neutralising and removing merged layers, target-layer writes,
// key-aware merging and extraction towards an evaluation target.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvelayer.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenodetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

// Owns a root node made by the helpers, so each test and each loop pass releases its tree when the
// pointer leaves scope, also when an ASSERT returns early.
typedef std::unique_ptr<KFCurveNode> NodePtr;

// With the span [0 s, 1 s] used throughout, this step gives samples at 0 to 30 steps plus one past
// the stop, which is where the key counts of 32 below come from.
const KTime kStep(1539538600); // 1/30 s

// Keys of the same three values at every listed time, on the channels of a layer.
void KeyLayer(KFCurveNode* pLayer, const std::vector<double>& pSeconds, const float (&pValues)[3],
              uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR)
{
    // Only the first three children are keyed, matching the X, Y and Z leaves that Vector adds.
    for (int c = 0; c < 3; c++)
    {
        for (double lSeconds : pSeconds)
        {
            // Every key of a channel has the same value, so with linear keys the layer is flat
            // between its first and last key time.
            AddKey(pLayer->Get(c)->FCurveGet(), Seconds(lSeconds), pValues[c], pInterpolation);
        }
    }
}

// A base node over [0 s, 1 s] with one layer of id 1.
KFCurveNode* TwoLayerVector(int pLayerType, const float (&pBase)[3], const float (&pLayer)[3])
{
    // The layer is added before it is keyed, since GetLayerNode(1) is read only after AddLayer(1).
    KFCurveNode* lNode = Vector("T", pLayerType);
    lNode->AddLayer(1);
    // Two equal keys per channel keep both layers constant over the span, so every sample of a
    // merge is the same combined value.
    KeyLayer(lNode, {0.0, 1.0}, pBase);
    KeyLayer(lNode->GetLayerNode(1), {0.0, 1.0}, pLayer);
    return lNode;
}

// An ASSERT inside this void helper returns only from the helper, and an empty curve passes
// without a check, so callers assert the key count first.
void ExpectEveryKey(KFCurve* pCurve, float pValue, const char* pName)
{
    for (int i = 0; i < pCurve->KeyGetCount(); i++)
    {
        ASSERT_FLOAT_EQ(pCurve->KeyGetValue(i), pValue) << pName << " key " << i;
    }
}

// Counts the base and every layer reached through GetNextLayer; a null node gives 0.
int ChainLength(const KFCurveNode* pNode)
{
    int lCount = 0;
    for (; pNode; pNode = pNode->GetNextLayer())
    {
        lCount++;
    }
    return lCount;
}

TEST(KFCurveNodeMergeTest, SampledMergeReplacesTheBaseCurvesByTheCombinedValues)
{
    struct Case
    {
        const char* mName;
        int mLayerType;
        float mBase[3];
        float mLayer[3];
        float mExpected[3];
    };
    // Worked values: additive 1 + 10 = 11, scaling 1 × 2 = 2, and the Z rotations 10 + 20 = 30.
    const Case lCases[] = {
        {"additive", KFCL_ADD, {1, 2, 3}, {10, 20, 30}, {11, 22, 33}},
        {"scaling", KFCL_MULT, {1, 2, 3}, {2, 2, 2}, {2, 4, 6}},
        {"rotation", KFCL_EULER_XYZ, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}},
    };
    for (const Case& lCase : lCases)
    {
        // A fresh node per case, since the merge rewrites the base curves.
        NodePtr lNode(TwoLayerVector(lCase.mLayerType, lCase.mBase, lCase.mLayer));
        KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr,
                                         nullptr, true, nullptr);
        for (int c = 0; c < 3; c++)
        {
            KFCurve* lCurve = lNode->Get(c)->FCurveGet();
            // 0 to 31/30 s: the last sample is the first one beyond the stop.
            ASSERT_EQ(lCurve->KeyGetCount(), 32) << lCase.mName;
            // The last key sits at 31 steps, one step beyond the stop at 30 steps.
            EXPECT_EQ(lCurve->KeyGetTime(31), kStep * 31) << lCase.mName;
            for (int i = 0; i < lCurve->KeyGetCount(); i++)
            {
                ASSERT_NEAR(lCurve->KeyGetValue(i), lCase.mExpected[c], 1e-4) << lCase.mName << " key " << i;
            }
        }
        // With flags 16 alone, layer 1 stays in the chain after its values were merged into the
        // base.
        EXPECT_EQ(ChainLength(lNode.get()), 2) << lCase.mName;
    }
}

// The time and value of every key of every channel of every layer, layer by
// layer: what a merge changes.
std::vector<std::vector<std::pair<int64_t, float>>> ChainKeys(const KFCurveNode* pNode)
{
    // One entry per channel of each layer, in chain order, so two results compare position by
    // position.
    std::vector<std::vector<std::pair<int64_t, float>>> lChannels;
    for (const KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer())
    {
        for (int c = 0; c < lLayer->GetCount(); c++)
        {
            std::vector<std::pair<int64_t, float>> lKeys;
            // A channel without a curve still pushes an empty list, keeping the positions of the
            // other channels aligned.
            if (const KFCurve* lCurve = lLayer->Get(c)->FCurveGet())
            {
                for (int i = 0; i < lCurve->KeyGetCount(); i++)
                {
                    lKeys.emplace_back(lCurve->KeyGetTime(i).Get(), lCurve->KeyGetValue(i));
                }
            }
            lChannels.push_back(lKeys);
        }
    }
    return lChannels;
}

// Refused at any request, a merge either leaves every layer as it was or is
// whole: it never works on a copy it could not make, never neutralises the
// merged layers for a result it then drops, and never leaves behind an empty
// target layer it added for a write that was then refused. The base has keys
// outside the span, so that a write over the span puts keys in among stored
// ones.
TEST(KFCurveNodeMergeTest, AMergeRefusedItsMemoryIsWholeOrChangesNothing)
{
    // The base gets keys at -1 s, 0 s, 1 s and 2 s, so a write over [0 s, 1 s] has stored keys on
    // both sides.
    const auto lMakeNode = [] {
        NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
        KeyLayer(lNode.get(), {-1.0, 2.0}, {1, 2, 3});
        return lNode;
    };
    const struct
    {
        int mFlags;
        int mTarget;
    } lCases[] = {{16, 0}, {8, 0}, {4 | 16, 0}, {4 | 8, 0}, {8, 5}, {4 | 8, 5}, {16, 5}};
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << lCase.mFlags << ", target " << lCase.mTarget);
        const auto lMerge = [&](KFCurveNode* pNode) {
            KFCurveNode::MergeLayersOverSpan(pNode, nullptr, lCase.mTarget, lCase.mFlags, Seconds(0.0), Seconds(1.0),
                                             kStep, nullptr, nullptr, true, nullptr);
        };
        // The node built for this snapshot is a temporary and is deleted at the end of the
        // statement.
        const auto lBefore = ChainKeys(lMakeNode().get());
        NodePtr lReference(lMakeNode());
        lMerge(lReference.get());
        const auto lWhole = ChainKeys(lReference.get());
        // An unchanged result would make the all-or-nothing check below hold trivially, so each
        // case must change the chain.
        ASSERT_NE(lWhole, lBefore);
        // There is no upper bound: the loop ends only at the first pass whose meter reports no
        // failure.
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            NodePtr lNode(lMakeNode());
            bool lFailed = false;
            {
                // The meter lives only in this block, so building the node and reading its keys
                // run outside it.
                AllocationMeter lMeter(lRequest);
                lMerge(lNode.get());
                lFailed = lMeter.Failed();
            }
            const auto lAfter = ChainKeys(lNode.get());
            // Any refused pass must match either the untouched chain or the full result, never a
            // state in between.
            EXPECT_TRUE(lAfter == lBefore || lAfter == lWhole) << "request " << lRequest;
            if (!lFailed)
            {
                // A pass with no failure must give the same chain as the unmetered reference.
                EXPECT_EQ(lAfter, lWhole);
                break;
            }
        }
    }
}

TEST(KFCurveNodeMergeTest, SpanStartingAfterItsStopEmptiesTheTargetCurves)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    // Start and stop are swapped here: 1 s to 0 s.
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(1.0), Seconds(0.0), kStep, nullptr, nullptr,
                                     true, nullptr);
    // All three base curves are expected to lose every key.
    for (int c = 0; c < 3; c++)
    {
        EXPECT_EQ(lNode->Get(c)->FCurveGet()->KeyGetCount(), 0);
    }
}

TEST(KFCurveNodeMergeTest, WarpedMergeSamplesAtTheWarpedTime)
{
    NodePtr lNode(Vector("T", KFCL_ADD));
    lNode->AddLayer(1);
    KFCurveNode* lX = lNode->Get(0);
    // Linear base from 0 at 0 s to 4 at 4 s, so the base reads 2 at 2 s.
    AddKey(lX->FCurveGet(), Seconds(0.0), 0.0f);
    AddKey(lX->FCurveGet(), Seconds(4.0), 4.0f);
    // A single key keeps the layer at 10 everywhere.
    AddKey(lNode->GetLayerNode(1)->Get(0)->FCurveGet(), Seconds(0.0), 10.0f);
    KFCurveNode* lWarp = Leaf("TimeWarp");
    // Both warp keys hold 2, so every time in the span maps to 2 s.
    AddKey(lWarp->FCurveGet(), Seconds(0.0), 2.0f);
    AddKey(lWarp->FCurveGet(), Seconds(1.0), 2.0f);
    lNode->SetTimeWarp(lWarp);

    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr, nullptr,
                                     true, nullptr);

    ASSERT_EQ(lX->FCurveGet()->KeyGetCount(), 32);
    // Each sample is base 2 at the warped time 2 s plus layer 10, giving 12.
    ExpectEveryKey(lX->FCurveGet(), 12.0f, "warped");
    // The warp node stays attached to the node after the merge.
    EXPECT_EQ(lNode->GetTimeWarp(), lWarp);
}

TEST(KFCurveNodeMergeTest, NeutralisedLayersAreFlatOverTheSpanAndKeepTheirKeysOutside)
{
    NodePtr lNode(Vector("T", KFCL_ADD));
    lNode->AddLayer(1);
    KFCurveNode* lLayer = lNode->GetLayerNode(1);
    KFCurve* lLayerX = lLayer->Get(0)->FCurveGet();
    // Keys before, inside and after the span; the base X has no keys and a default of 0.
    AddKey(lLayerX, Seconds(-1.0), 5.0f);
    AddKey(lLayerX, Seconds(0.5), 7.0f);
    AddKey(lLayerX, Seconds(2.0), 9.0f);

    // Flags 20 are 4 | 16.
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 20, Seconds(0.0), Seconds(1.0), kStep, nullptr, nullptr,
                                     true, nullptr);

    // The layer keys one tick outside each end of the span bracket it, so the curve outside keeps
    // its old course; the key at 0.5 s is gone.
    const KTime lExpected[] = {Seconds(-1.0), Seconds(0.0) - KTime(1), Seconds(0.0),
                               Seconds(1.0),  Seconds(1.0) + KTime(1), Seconds(2.0)};
    ASSERT_EQ(lLayerX->KeyGetCount(), 6);
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(lLayerX->KeyGetTime(i), lExpected[i]) << i;
    }
    EXPECT_EQ(lLayerX->KeyGetValue(0), 5.0f);
    // Inside the span the additive layer is expected to read 0, adding nothing.
    EXPECT_EQ(lLayerX->KeyGetValue(2), 0.0f);
    EXPECT_EQ(lLayerX->KeyGetValue(3), 0.0f);
    EXPECT_EQ(lLayerX->KeyGetValue(5), 9.0f);
    // The base took the merged values, the layer's included.
    EXPECT_FLOAT_EQ(lNode->Get(0)->FCurveGet()->Evaluate(Seconds(0.5)), 7.0f);
}

TEST(KFCurveNodeMergeTest, SpanWriteReplacesTheTargetKeysInsideTheSpanOnly)
{
    // A write over the span: flags 8, target 0.
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    KFCurve* lBaseX = lNode->Get(0)->FCurveGet();
    AddKey(lBaseX, Seconds(-1.0), 1.0f);
    AddKey(lBaseX, Seconds(2.0), 1.0f);
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 8, Seconds(0.0), Seconds(1.0), kStep, nullptr, nullptr,
                                     true, nullptr);
    // Keys outside [0 s, 1 s] stay; inside it the merged samples replace the old
    // keys, and the sample beyond the stop is not written.
    ASSERT_EQ(lBaseX->KeyGetCount(), 33);
    EXPECT_EQ(lBaseX->KeyGetTime(0), Seconds(-1.0));
    EXPECT_EQ(lBaseX->KeyGetValue(0), 1.0f);
    EXPECT_EQ(lBaseX->KeyGetTime(32), Seconds(2.0));
    for (int i = 1; i < 32; i++)
    {
        // Index i holds sample i - 1, since index 0 is the key at -1 s.
        EXPECT_EQ(lBaseX->KeyGetTime(i), kStep * (i - 1)) << i;
        // Worked value: base 1 plus layer 10.
        EXPECT_FLOAT_EQ(lBaseX->KeyGetValue(i), 11.0f) << i;
    }
    EXPECT_EQ(ChainLength(lNode.get()), 2);
}

TEST(KFCurveNodeMergeTest, ListedLayersAreRemovedFromTheChain)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    // Layer 2 is added without keys; it becomes the target below.
    lNode->AddLayer(2);
    // The list holds the base id 0 as well as layer 1.
    KDynamicArray lIds = IdList({0, 1});
    KFCurveNode::MergeLayersOverSpan(lNode.get(), &lIds, 2, 2 | 16, Seconds(0.0), Seconds(1.0), kStep, nullptr, nullptr,
                                     true, nullptr);
    // The base keeps its node with keyless curves; layer 1 is gone; layer 2 holds the merge.
    ASSERT_EQ(ChainLength(lNode.get()), 2);
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 0);
    // The node right after the base is the target, which shows layer 1 was unlinked.
    KFCurveNode* lTarget = lNode->GetNextLayer();
    EXPECT_EQ(lTarget->GetLayerID(), 2);
    // Worked value for Y: base 2 plus layer 20.
    ExpectEveryKey(lTarget->Get(1)->FCurveGet(), 22.0f, "target");
}

TEST(KFCurveNodeMergeTest, TargetAboveEveryLayerIsAppendedAndOwnsTheResult)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    // Target 5 is above every layer in the chain, which holds only ids 0 and 1.
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 5, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr, nullptr,
                                     true, nullptr);
    KFCurveNode* lTarget = lNode->GetLayerNode(5);
    ASSERT_NE(lTarget, nullptr);
    // Base, layer 1 and the appended layer 5.
    EXPECT_EQ(ChainLength(lNode.get()), 3);
    EXPECT_EQ(lTarget->Get(2)->FCurveGet()->KeyGetCount(), 32);
    // Worked value for Z: 3 + 30.
    ExpectEveryKey(lTarget->Get(2)->FCurveGet(), 33.0f, "appended");
}

TEST(KFCurveNodeMergeTest, DestinationReceivesTheResultAndIsRefusedWithATargetWrite)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    NodePtr lDestination(Vector("T", KFCL_ADD));
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), kStep, lDestination.get(),
                                     nullptr, true, nullptr);
    // With flags 16 and a destination, the destination gets no keys and the base keeps its 2 keys.
    EXPECT_EQ(lDestination->Get(0)->FCurveGet()->KeyGetCount(), 0);
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 2);

    // The same merge with flags 0 writes only into the destination.
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 0, Seconds(0.0), Seconds(1.0), kStep, lDestination.get(),
                                     nullptr, true, nullptr);
    ASSERT_EQ(lDestination->Get(0)->FCurveGet()->KeyGetCount(), 32);
    ExpectEveryKey(lDestination->Get(0)->FCurveGet(), 11.0f, "destination");
    // The base still holds its two original keys.
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 2);
}

TEST(KFCurveNodeMergeTest, ReplacingTheCurvesOfAKeylessTreeKeepsDefaultAndExtrapolation)
{
    NodePtr lNode(LayerLeaf("X", KFCL_ADD));
    lNode->AddLayer(1);
    // The result is read again from the node after the merge, not through lOld.
    KFCurve* lOld = lNode->FCurveGet();
    lOld->SetValue(4.0f);
    lOld->SetPostExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
    lOld->SetUserWord(77);
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(0.1), kStep, nullptr, nullptr,
                                     true, nullptr);
    KFCurve* lResult = lNode->FCurveGet();
    // The default value, post-extrapolation and user word carry over to the curve that is in place
    // after the merge.
    EXPECT_EQ(lResult->GetValue(), 4.0f);
    EXPECT_EQ(lResult->GetPostExtrapolation(), KFCURVE_EXTRAPOLATION_REPETITION);
    EXPECT_EQ(lResult->GetUserWord(), 77u);
    // With no keys on either layer, every sample is the base default 4.
    ExpectEveryKey(lResult, 4.0f, "keyless");
}

TEST(KFCurveNodeMergeTest, KeyAwareMergeKeepsKeysAtTheLayersKeyTimes)
{
    struct Case
    {
        const char* mName;
        bool mKeepDense;
        uint32_t mInterpolation;
        // The expected key times of Y: the base keys at 0 s and 1 s and the layer key at 0.5 s.
        std::vector<KTime> mTimes;
    };
    const Case lCases[] = {
        {"sparse", false, KFCURVE_INTERPOLATION_LINEAR, {Seconds(0.0), Seconds(0.5), Seconds(1.0)}},
        {"stepped", false, KFCURVE_INTERPOLATION_CONSTANT, {Seconds(0.0), Seconds(0.5), Seconds(1.0)}},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Vector("T", KFCL_ADD));
        lNode->AddLayer(1);
        // Y is keyed 3 at both ends, so it reads 3 at 0.5 s under linear or constant keys alike.
        KeyLayer(lNode.get(), {0.0, 1.0}, {0, 3, 6}, lCase.mInterpolation);
        KeyLayer(lNode->GetLayerNode(1), {0.5}, {10, 10, 10}, lCase.mInterpolation);
        KMergeLayersOptions lOptions;
        lOptions.keyAware = true;
        lOptions.keyMargin = kStep;
        // Both cases drop the dense samples and keep keys only at the layers' key times.
        lOptions.keepDenseResult = lCase.mKeepDense;

        KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr,
                                         nullptr, true, &lOptions);

        KFCurve* lY = lNode->Get(1)->FCurveGet();
        ASSERT_EQ(lY->KeyGetCount(), int(lCase.mTimes.size())) << lCase.mName;
        for (int i = 0; i < lY->KeyGetCount(); i++)
        {
            EXPECT_EQ(lY->KeyGetTime(i), lCase.mTimes[size_t(i)]) << lCase.mName << " key " << i;
        }
        // Worked value: base Y 3 plus layer 10 at 0.5 s.
        EXPECT_FLOAT_EQ(lY->KeyGetValue(1), 13.0f) << lCase.mName;
    }
}

TEST(KFCurveNodeMergeTest, KeyAwareRefinementAddsKeysWhereTheSparseResultStrays)
{
    // A hump between the only key times: the sparse result needs more keys.
    NodePtr lNode(LayerLeaf("X", KFCL_ADD));
    KFCurve* lBase = lNode->FCurveGet();
    KFCurveKey lKey;
    lKey.Init();
    // Both keys hold 0, so only the user slopes lift the curve between them.
    lKey.Set(Seconds(0.0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 8.0f, -8.0f);
    lBase->KeyAdd(Seconds(0.0), lKey);
    lKey.Set(Seconds(1.0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 0.0f, 0.0f);
    lBase->KeyAdd(Seconds(1.0), lKey);
    const float lPeak = lBase->Evaluate(Seconds(0.5));
    // The test needs a real hump; a peak at or below 1 would make the refinement check
    // meaningless.
    ASSERT_GT(lPeak, 1.0f);

    for (bool lRefine : {false, true})
    {
        // A fresh clone for each pass, so both runs start from the same base.
        NodePtr lCopy(lNode->Clone(false));
        lCopy->AddLayer(1);
        KMergeLayersOptions lOptions;
        lOptions.keyAware = true;
        lOptions.keyMargin = kStep;
        lOptions.refine = lRefine;
        lOptions.refineTolerance = 0.05;
        lOptions.refineSubdivisions = 2;
        KFCurveNode::MergeLayersOverSpan(lCopy.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr,
                                         nullptr, true, &lOptions);
        KFCurve* lResult = lCopy->FCurveGet();
        if (!lRefine)
        {
            // Without refinement only the two key times are kept.
            EXPECT_EQ(lResult->KeyGetCount(), 2);
            continue;
        }
        EXPECT_GT(lResult->KeyGetCount(), 2);
        // Refinement adds keys but stays below the 32 a dense merge writes.
        EXPECT_LT(lResult->KeyGetCount(), 32);
        // The refined curve must meet the peak within the refinement tolerance of 0.05.
        EXPECT_NEAR(lResult->Evaluate(Seconds(0.5)), lPeak, 0.05);
    }
}

TEST(KFCurveNodeMergeTest, KeyAwareMergeCanHandOverTheDenseResult)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    KMergeLayersOptions lOptions;
    lOptions.keyAware = true;
    lOptions.keyMargin = kStep;
    lOptions.keepDenseResult = true;
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr, nullptr,
                                     true, &lOptions);
    // With keepDenseResult the key-aware merge still leaves all 32 samples.
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 32);
}

TEST(KFCurveNodeMergeTest, EvaluationTargetGivesTheLayerThatReproducesIt)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    NodePtr lTarget(Vector("T", KFCL_ADD));
    // The evaluation target is constant 5 on every channel.
    KeyLayer(lTarget.get(), {0.0, 1.0}, {5, 5, 5});
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 1, 16, Seconds(0.0), Seconds(1.0), kStep, nullptr,
                                     lTarget.get(), true, nullptr);
    KFCurveNode* lLayer = lNode->GetLayerNode(1);
    // Each value is 5 minus the base (1, 2, 3), so base plus layer reproduces the target.
    const float lExpected[3] = {4.0f, 3.0f, 2.0f};
    for (int c = 0; c < 3; c++)
    {
        ASSERT_EQ(lLayer->Get(c)->FCurveGet()->KeyGetCount(), 32);
        ExpectEveryKey(lLayer->Get(c)->FCurveGet(), lExpected[c], "extracted");
    }
}

TEST(KFCurveNodeMergeTest, NonPositiveStepIsRefused)
{
    NodePtr lNode(TwoLayerVector(KFCL_ADD, {1, 2, 3}, {10, 20, 30}));
    // A step of 0 ticks.
    KFCurveNode::MergeLayersOverSpan(lNode.get(), nullptr, 0, 16, Seconds(0.0), Seconds(1.0), KTime(0), nullptr,
                                     nullptr, true, nullptr);
    // The base keeps its original two keys.
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 2);
}

} // namespace
