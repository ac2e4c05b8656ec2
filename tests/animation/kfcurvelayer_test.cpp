// Tests of layer accumulation, the interpolation scan, the exact merge of stepped
// layers, layer collection and extraction around a target, and the key cursors.
#include "fbxfilesdk/animation/kfcurvelayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenodetesting.h"

namespace {

// Deletes the node it holds when a test returns, including after a failed ASSERT.
typedef std::unique_ptr<KFCurveNode> NodePtr;

// The gap between the pair of keys the stepped merge writes for a next-value key. The expected
// keys below place the second key this far after the first.
const int64_t kEpsilon = 384884650; // 1/120 s

// A leaf channel with layers of the given ids after its base, each holding a
// constant default value.
KFCurveNode* LayeredLeaf(int pLayerType, const std::vector<std::pair<int, float>>& pLayers)
{
    // pLayers must not be empty. Its first entry gives the base's value and its id is not used;
    // each later entry adds a layer with that id and value.
    KFCurveNode* lBase = LayerLeaf("X", pLayerType);
    lBase->FCurveGet()->SetValue(pLayers[0].second);
    for (size_t i = 1; i < pLayers.size(); i++)
    {
        lBase->AddLayer(pLayers[i].first);
        lBase->GetLayerNode(pLayers[i].first)->FCurveGet()->SetValue(pLayers[i].second);
    }
    return lBase;
}

TEST(KFCurveLayerTest, AccumulationCombinesTheListedLayersOnly)
{
    // Three additive layers of constant 1, 10 and 100 make each sum show which layers took part;
    // for example, 101 comes from ids 0 and 2.
    NodePtr lBase(LayeredLeaf(KFCL_ADD, {{0, 1.0f}, {1, 10.0f}, {2, 100.0f}}));
    struct Case
    {
        const char* mName;
        std::vector<int32_t> mIds;
        bool mWithList;
        double mExpected;
    };
    const Case lCases[] = {
        {"no list", {}, false, 111.0},
        {"ids 0 and 2", {0, 2}, true, 101.0},
        {"id 1", {1}, true, 10.0},
        {"an id no layer has", {5}, true, 0.0},
        {"ids around a missing one", {0, 1, 2}, true, 111.0},
    };
    for (const Case& lCase : lCases)
    {
        KDynamicArray lIds = IdList(lCase.mIds);
        // The sums start from 0, so an id that matches no layer leaves 0.
        double lValues[4] = {0.0, 0.0, 0.0, 0.0};
        int lKeyIndex = 0;
        // A null id list accumulates every layer of the chain.
        KFCurveNode::AccumulateLayers(lBase.get(), lValues, Seconds(0.0), lCase.mWithList ? &lIds : nullptr, 0,
                                      &lKeyIndex);
        EXPECT_DOUBLE_EQ(lValues[0], lCase.mExpected) << lCase.mName;
    }
}

TEST(KFCurveLayerTest, InterpolationScanNeedsAKeyAndLooksIntoLayersWhenAsked)
{
    NodePtr lBase(Vector("T", KFCL_ADD));
    // The vector has no keys yet, so the scan reports false even though no key has another
    // interpolation.
    EXPECT_FALSE(KFCurveNode::AllKeysHaveInterpolation(lBase.get(), KFCURVE_INTERPOLATION_CONSTANT, true));
    // One constant key on Y is enough; X and Z stay without keys.
    AddKey(lBase->Get(1)->FCurveGet(), Seconds(0.0), 1.0f, KFCURVE_INTERPOLATION_CONSTANT);
    EXPECT_TRUE(KFCurveNode::AllKeysHaveInterpolation(lBase.get(), KFCURVE_INTERPOLATION_CONSTANT, true));
    lBase->AddLayer(1);
    AddKey(lBase->GetLayerNode(1)->Get(2)->FCurveGet(), Seconds(1.0), 1.0f, KFCURVE_INTERPOLATION_LINEAR);
    // The linear key on layer 1's Z counts only when the last argument asks for layers.
    EXPECT_FALSE(KFCurveNode::AllKeysHaveInterpolation(lBase.get(), KFCURVE_INTERPOLATION_CONSTANT, true));
    EXPECT_TRUE(KFCurveNode::AllKeysHaveInterpolation(lBase.get(), KFCURVE_INTERPOLATION_CONSTANT, false));
}

// One key to place: the layer id, its time in seconds, its value and its constant mode, where 0
// stands for standard.
struct SteppedKey
{
    int mLayer;
    double mSeconds;
    float mValue;
    uint32_t mConstantMode;
};

// One key the merge must write, with its exact time.
struct MergedKey
{
    KTime mTime;
    float mValue;
    uint32_t mConstantMode;
};

TEST(KFCurveLayerTest, SteppedLayersMergeIntoKeysExactlyWhereTheLayersStep)
{
    const KTime lHalf = Seconds(0.5);
    struct Case
    {
        const char* mName;
        std::vector<SteppedKey> mKeys;
        std::vector<MergedKey> mExpected;
    };
    // In the first case both layers step at 0 s and 1 s, so the sums 1 + 10 and 2 + 20 land at
    // those times. In the second, the layer's single key holds 10 throughout, so each sum adds 10,
    // and its next-value step at 0.5 s still yields a key there and another kEpsilon later. In the
    // third, every curve steps with next value at 0 s, so a single key keeps that mode.
    const Case lCases[] = {
        {"standard keys on both layers",
         {{0, 0.0, 1.0f, 0}, {0, 1.0, 2.0f, 0}, {1, 0.0, 10.0f, 0}, {1, 1.0, 20.0f, 0}},
         {{Seconds(0.0), 11.0f, 0}, {Seconds(1.0), 22.0f, 0}}},
        {"a next-value key where the base has none",
         {{0, 0.0, 1.0f, 0}, {0, 1.0, 2.0f, 0}, {1, 0.5, 10.0f, KFCURVE_CONSTANT_NEXT}},
         {{Seconds(0.0), 11.0f, 0}, {lHalf, 11.0f, 0}, {lHalf + KTime(kEpsilon), 11.0f, 0}, {Seconds(1.0), 12.0f, 0}}},
        {"next-value keys on every curve",
         {{0, 0.0, 1.0f, KFCURVE_CONSTANT_NEXT},
          {0, 1.0, 2.0f, 0},
          {1, 0.0, 10.0f, KFCURVE_CONSTANT_NEXT},
          {1, 1.0, 20.0f, 0}},
         {{Seconds(0.0), 11.0f, KFCURVE_CONSTANT_NEXT}, {Seconds(1.0), 22.0f, 0}}},
    };
    for (const Case& lCase : lCases)
    {
        // The base and layer 1 both start at 0, so only the keys placed below feed the sums.
        NodePtr lBase(LayeredLeaf(KFCL_ADD, {{0, 0.0f}, {1, 0.0f}}));
        for (const SteppedKey& lKey : lCase.mKeys)
        {
            // Layer id 0 is the base itself.
            AddKey(lBase->GetLayerNode(lKey.mLayer)->FCurveGet(), Seconds(lKey.mSeconds), lKey.mValue,
                   KFCURVE_INTERPOLATION_CONSTANT, lKey.mConstantMode);
        }
        // The clone takes none of the base's keys. Its missing curves are created so the merge has
        // a curve to write into.
        NodePtr lClone(lBase->CloneTree(false, false, false, -1));
        lClone->CreateMissingFCurves();

        // Merges the layers of lBase over 0 s to 1 s into the clone's base curve.
        KFCurveNode::MergeConstantLayers(lClone.get(), lBase.get(), Seconds(0.0), Seconds(1.0));

        KFCurve* lCurve = lClone->FCurveGet();
        ASSERT_EQ(lCurve->KeyGetCount(), int(lCase.mExpected.size())) << lCase.mName;
        for (int i = 0; i < lCurve->KeyGetCount(); i++)
        {
            const MergedKey& lExpected = lCase.mExpected[size_t(i)];
            EXPECT_EQ(lCurve->KeyGetTime(i), lExpected.mTime) << lCase.mName << " key " << i;
            EXPECT_FLOAT_EQ(lCurve->KeyGetValue(i), lExpected.mValue) << lCase.mName << " key " << i;
            EXPECT_EQ(lCurve->KeyGetInterpolation(i), KFCURVE_INTERPOLATION_CONSTANT) << lCase.mName;
            EXPECT_EQ(lCurve->KeyGetConstantMode(i), lExpected.mConstantMode) << lCase.mName << " key " << i;
        }
    }
}

TEST(KFCurveLayerTest, SteppedMergeWithoutKeysInTheSpanWritesNothing)
{
    NodePtr lBase(LayeredLeaf(KFCL_ADD, {{0, 0.0f}, {1, 0.0f}}));
    // The only key lies at -1 s, before the span.
    AddKey(lBase->FCurveGet(), Seconds(-1.0), 3.0f, KFCURVE_INTERPOLATION_CONSTANT);
    NodePtr lClone(lBase->CloneTree(false, false, false, -1));
    lClone->CreateMissingFCurves();
    KFCurveNode::MergeConstantLayers(lClone.get(), lBase.get(), Seconds(0.0), Seconds(1.0));
    EXPECT_EQ(lClone->FCurveGet()->KeyGetCount(), 0);
}

TEST(KFCurveLayerTest, SteppedMergeEndsAtAKeyNextToTheLargestTime)
{
    // The second-key offset after the last key would pass the largest time; a
    // next-value key there would want a second key that has no room.
    const KTime lLate = KTIME_INFINITE - KTime(10);
    for (uint32_t lMode : {KFCURVE_CONSTANT_STANDARD, KFCURVE_CONSTANT_NEXT})
    {
        NodePtr lBase(LayeredLeaf(KFCL_ADD, {{0, 0.0f}, {1, 0.0f}}));
        AddKey(lBase->FCurveGet(), Seconds(0.0), 1.0f, KFCURVE_INTERPOLATION_CONSTANT);
        // The last base key lies ten ticks before KTIME_INFINITE.
        AddKey(lBase->FCurveGet(), lLate, 2.0f, KFCURVE_INTERPOLATION_CONSTANT, lMode);
        AddKey(lBase->GetNextLayer()->FCurveGet(), Seconds(0.0), 0.0f, KFCURVE_INTERPOLATION_CONSTANT);
        NodePtr lClone(lBase->CloneTree(false, false, false, -1));
        lClone->CreateMissingFCurves();
        KFCurveNode::MergeConstantLayers(lClone.get(), lBase.get(), Seconds(0.0), KTIME_INFINITE);
        KFCurve* lCurve = lClone->FCurveGet();
        // Even in next-value mode the merge ends with the key at lLate and adds no second key
        // after it.
        ASSERT_EQ(lCurve->KeyGetCount(), 2) << lMode;
        EXPECT_EQ(lCurve->KeyGetTime(1), lLate) << lMode;
        EXPECT_EQ(lCurve->KeyGetValue(1), 2.0f) << lMode;
    }
}

TEST(KFCurveLayerTest, LayersAreCollectedBelowAndAboveTheTarget)
{
    // The chain holds layer ids 0, 1 and 2, and most cases target layer 1.
    NodePtr lBase(LayeredLeaf(KFCL_ADD, {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}}));
    KFCurveNode* lLayer2 = lBase->GetLayerNode(2);
    struct Case
    {
        const char* mName;
        std::vector<int32_t> mIds;
        bool mWithList;
        int mTarget;
        std::vector<KFCurveNode*> mBelow;
        std::vector<KFCurveNode*> mAbove;
    };
    // The target layer goes into neither list. Ids missing from a list are skipped, so listing 3
    // and 2 leaves nothing below and only layer 2 above. A target above every id puts the whole
    // chain below.
    const Case lCases[] = {
        {"whole chain", {}, false, 1, {lBase.get()}, {lLayer2}},
        {"target above every layer", {}, false, 5, {lBase.get(), lBase->GetLayerNode(1), lLayer2}, {}},
        {"listed ids", {0, 2}, true, 1, {lBase.get()}, {lLayer2}},
        {"listed id missing", {3, 2}, true, 1, {}, {lLayer2}},
    };
    for (const Case& lCase : lCases)
    {
        KDynamicArray lIds = IdList(lCase.mIds);
        KPointerArray lBelow(16);
        KPointerArray lAbove(16);
        KFCurveNode::CollectLayersAroundTarget(lBase.get(), lCase.mWithList ? &lIds : nullptr, lCase.mTarget, lBelow,
                                               lAbove);
        ASSERT_EQ(lBelow.GetCount(), int(lCase.mBelow.size())) << lCase.mName;
        ASSERT_EQ(lAbove.GetCount(), int(lCase.mAbove.size())) << lCase.mName;
        for (int i = 0; i < lBelow.GetCount(); i++)
        {
            EXPECT_EQ(lBelow.GetAt(i), lCase.mBelow[size_t(i)]) << lCase.mName;
        }
        for (int i = 0; i < lAbove.GetCount(); i++)
        {
            EXPECT_EQ(lAbove.GetAt(i), lCase.mAbove[size_t(i)]) << lCase.mName;
        }
    }
}

TEST(KFCurveLayerTest, ExtractionUndoesTheLayersBelowAndAbove)
{
    struct Case
    {
        const char* mName;
        int mLayerType;
        float mBelow;
        float mAbove;
        double mTarget;
        double mExpected;
    };
    // The base lies below with mBelow, the target layer 1 holds 0, and layer 2 lies above with
    // mAbove. Additive: 5 - 2 - 0 = 3 and 5 - 2 - 4 = -1. Scaling: 6 / 2 / 1 = 3 and 16 / 2 / 4 =
    // 2.
    const Case lCases[] = {
        {"additive below", KFCL_ADD, 2.0f, 0.0f, 5.0, 3.0},
        {"scaling below", KFCL_MULT, 2.0f, 1.0f, 6.0, 3.0},
        {"additive below and above", KFCL_ADD, 2.0f, 4.0f, 5.0, -1.0},
        {"scaling below and above", KFCL_MULT, 2.0f, 4.0f, 16.0, 2.0},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lBase(LayeredLeaf(lCase.mLayerType, {{0, lCase.mBelow}, {1, 0.0f}, {2, lCase.mAbove}}));
        KPointerArray lBelow(16);
        KPointerArray lAbove(16);
        // Targets layer 1 with no id list, so the base lands below and layer 2 above.
        KFCurveNode::CollectLayersAroundTarget(lBase.get(), nullptr, 1, lBelow, lAbove);
        double lValues[4] = {0.0, 0.0, 0.0, 0.0};
        double lTarget[4] = {lCase.mTarget, 0.0, 0.0, 0.0};
        double lPrevious[4] = {0.0, 0.0, 0.0, 1.0};
        int lKeyIndex = 0;
        KFCurveNode::ExtractLayerValues(lBase.get(), lValues, lTarget, Seconds(0.0), lBelow, lAbove, &lKeyIndex,
                                        lPrevious);
        EXPECT_DOUBLE_EQ(lValues[0], lCase.mExpected) << lCase.mName;
    }
}

TEST(KFCurveLayerTest, InversesUndoEachLayerType)
{
    struct Case
    {
        int mLayerType;
        double mIn[4];
        double mOut[4];
    };
    // Additive layers negate, and scaling layers invert each value. An Euler rotation of 30 about
    // Z becomes -30. A quaternion keeps W at 0.9 and negates X, Y and Z.
    const Case lCases[] = {
        {KFCL_ADD, {1.0, -2.0, 3.0, 0.0}, {-1.0, 2.0, -3.0, 0.0}},
        {KFCL_MULT, {2.0, 4.0, 0.5, 0.0}, {0.5, 0.25, 2.0, 0.0}},
        {KFCL_EULER_XYZ, {0.0, 0.0, 30.0, 0.0}, {0.0, 0.0, -30.0, 0.0}},
        {KFCL_QUAT, {0.1, 0.2, 0.3, 0.9}, {-0.1, -0.2, -0.3, 0.9}},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Vector("V", lCase.mLayerType));
        // The quaternion case needs a fourth channel for W, which Vector does not add.
        if (lCase.mLayerType == KFCL_QUAT)
        {
            lNode->Add(Leaf("W"));
        }
        double lOut[4] = {0.0, 0.0, 0.0, 0.0};
        KFCurveNode::InvertLayerValues(lNode.get(), lOut, lCase.mIn);
        for (int i = 0; i < 4; i++)
        {
            EXPECT_NEAR(lOut[i], lCase.mOut[i], 1e-9) << "type " << lCase.mLayerType << " value " << i;
        }
    }
}

TEST(KFCurveLayerTest, CursorsFindTheNextKeyTimeAndTheChannelsKeyedThere)
{
    KFCurve lFirst;
    AddKey(&lFirst, Seconds(1.0), 0.0f);
    AddKey(&lFirst, Seconds(2.0), 0.0f);
    KFCurve lSecond;
    AddKey(&lSecond, Seconds(2.0), 0.0f);
    AddKey(&lSecond, Seconds(3.0), 0.0f);
    // Four cursors for one layer, one per channel. Only the first two get curves, keyed at 1 and 2
    // s and at 2 and 3 s.
    KFCurveCursor lLayer[4];
    lLayer[0].mCurve = &lFirst;
    lLayer[1].mCurve = &lSecond;
    KFCurveCursor* lCursors[1] = {lLayer};
    KDynamicArray lChannels(16, int(sizeof(int32_t)));

    KTime lNext;
    // The next key after 1 s is at 2 s, where both curves have keys, so channels 0 and 1 are
    // listed.
    NextKeyTimeOfCursors(lNext, Seconds(1.0), lCursors, 1, lChannels);
    EXPECT_EQ(lNext, Seconds(2.0));
    ASSERT_EQ(lChannels.GetCount(), 2);
    EXPECT_EQ(*static_cast<int32_t*>(lChannels.ItemAt(0)), 0);
    EXPECT_EQ(*static_cast<int32_t*>(lChannels.ItemAt(1)), 1);

    // From 2 s the next key is at 3 s on the second curve only. The channel list is refilled, not
    // appended to.
    NextKeyTimeOfCursors(lNext, Seconds(2.0), lCursors, 1, lChannels);
    EXPECT_EQ(lNext, Seconds(3.0));
    ASSERT_EQ(lChannels.GetCount(), 1);
    EXPECT_EQ(*static_cast<int32_t*>(lChannels.ItemAt(0)), 1);

    // No key lies after 3 s.
    NextKeyTimeOfCursors(lNext, Seconds(3.0), lCursors, 1, lChannels);
    EXPECT_EQ(lNext, KTIME_INFINITE);
}

} // namespace
