// Tests of the curve filters: the constant-key reducer on curves and channel
// trees, the key synchroniser, the time shift and scale, and the filters' class
// identity and status records.
#include "fbxfilesdk/animation/kfcurvefilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvefilterunroll.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

// Owns a test's node tree and deletes it when the test ends, including on a failed ASSERT.
typedef std::unique_ptr<KFCurveNode> NodePtr;

// Pointer form of the helper. It uses one slope for both tangents of the key.
void AddKey(KFCurve* pCurve, KTime pTime, float pValue, uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR,
            uint32_t pMode = KFCURVE_TANGEANT_AUTO, float pSlope = 0.0f)
{
    pCurve->KeyAdd(pTime, MakeKeyAt(pTime, pValue, pInterpolation, pMode, pSlope, pSlope));
}

// One key a second, from 0 s.
void AddKeys(KFCurve* pCurve, const std::vector<float>& pValues)
{
    // Key i goes at i seconds. For example, {1, 1, 1} puts keys at 0, 1 and 2 s.
    for (size_t i = 0; i < pValues.size(); i++)
    {
        AddKey(pCurve, Seconds(double(i)), pValues[i]);
    }
}

// Collects the key times in index order, so comparing them also checks the key count.
std::vector<KTime> KeyTimes(const KFCurve* pCurve)
{
    std::vector<KTime> lTimes;
    for (int i = 0; i < pCurve->KeyGetCount(); i++)
    {
        lTimes.push_back(pCurve->KeyGetTime(i));
    }
    return lTimes;
}

// Builds a parent node with pChildren children and no curve of its own. Each child gets a new
// curve. Children are named X, Y and Z, then C3, C4 and so on.
KFCurveNode* Channel(const char* pName, int pChildren)
{
    KFCurveNode* lNode = KFCurveNode::Create(pName, nullptr);
    for (int i = 0; i < pChildren; i++)
    {
        // For example, i = 1 gives "Y" and i = 3 gives "C3".
        std::string lName = i < 3 ? std::string(1, char('X' + i)) : "C" + std::to_string(i);
        KFCurveNode* lChild = KFCurveNode::Create(lName.c_str(), nullptr);
        lChild->FCurveSet(KFCurve::Create());
        lNode->Add(lChild);
    }
    return lNode;
}

TEST(KFCurveFilterTest, ReducerRemovesKeysWhoseNeighbourhoodStaysInTheBand)
{
    struct Case
    {
        const char* mName;
        std::vector<float> mValues;
        int mCubicKey;
        bool mKeepFirstAndLast;
        bool mKeepOneKey;
        std::vector<double> mRemaining;
    };
    // Worked rows: an all-flat curve loses every key unless one of the keep flags holds it. The
    // peak at 3 s keeps keys 1 s to 5 s, its neighbours included, while the far flat ends at 0 s
    // and 6 s go. A cubic key with slope 1 keeps the same span. Wobbles of 1.005 and 0.996 go, but
    // a 0.02 step keeps both keys.
    const Case lCases[] = {
        {"flat", {1, 1, 1, 1, 1}, -1, false, false, {}},
        {"flat, keep one key", {1, 1, 1, 1, 1}, -1, false, true, {0}},
        {"flat, keep first and last", {1, 1, 1, 1, 1}, -1, true, false, {0, 4}},
        {"a peak", {0, 0, 0, 5, 0, 0, 0}, -1, false, false, {1, 2, 3, 4, 5}},
        {"a shaped cubic key", {1, 1, 1, 1, 1, 1, 1}, 3, false, false, {1, 2, 3, 4, 5}},
        {"within the tolerance", {1.0f, 1.005f, 0.996f, 1.0f}, -1, false, false, {}},
        {"beyond the tolerance", {1.0f, 1.02f}, -1, false, false, {0, 1}},
    };
    for (const Case& lCase : lCases)
    {
        KFCurve lCurve;
        AddKeys(&lCurve, lCase.mValues);
        if (lCase.mCubicKey >= 0)
        {
            // Replaces key mCubicKey with a cubic key whose user slopes are 1, keeping the flat
            // value 1.
            lCurve.KeySet(lCase.mCubicKey, Seconds(lCase.mCubicKey), 1.0f, KFCURVE_INTERPOLATION_CUBIC,
                          KFCURVE_TANGEANT_USER, 1.0f, 1.0f);
        }
        KFCurveFilterConstantKeyReducer lReducer;
        lReducer.SetKeepFirstAndLast(lCase.mKeepFirstAndLast);
        lReducer.SetKeepOneKey(lCase.mKeepOneKey);

        EXPECT_TRUE(lReducer.ApplyToCurve(&lCurve)) << lCase.mName;

        std::vector<KTime> lExpected;
        for (double lSeconds : lCase.mRemaining)
        {
            lExpected.push_back(Seconds(lSeconds));
        }
        EXPECT_EQ(KeyTimes(&lCurve), lExpected) << lCase.mName;
        // When every key goes, the curve's value must equal the first key's value. It is 1 in each
        // such row.
        if (lCase.mRemaining.empty())
        {
            EXPECT_EQ(lCurve.GetValue(), lCase.mValues[0]) << lCase.mName;
        }
    }
}

TEST(KFCurveFilterTest, ReducerUsesTheToleranceOfEachChannelKind)
{
    struct Case
    {
        const char* mName;
        int mExpectedKeys;
    };
    // Neighbouring keys differ by 0.001: beyond the translation tolerance only.
    const Case lCases[] = {{"T", 5}, {"Lcl Translation", 5}, {"R", 0}, {"Lcl Rotation", 0}, {"Other", 0}};
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Channel(lCase.mName, 3));
        // Only channel X gets keys. Y and Z stay keyless.
        KFCurve* lX = lNode->Get(0)->FCurveGet();
        AddKeys(lX, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f});
        KFCurveFilterConstantKeyReducer lReducer;
        EXPECT_TRUE(lReducer.ApplyToNode(lNode.get(), true)) << lCase.mName;
        EXPECT_EQ(lX->KeyGetCount(), lCase.mExpectedKeys) << lCase.mName;

        // Afterwards the curve-level tolerance is the general one again.
        lReducer.ApplyToCurve(lX);
        EXPECT_EQ(lX->KeyGetCount(), 0) << lCase.mName;
    }
}

TEST(KFCurveFilterTest, ReducerLeavesSteppedTreesAndKeylessCurvesAlone)
{
    NodePtr lNode(Channel("T", 3));
    AddKey(lNode->Get(0)->FCurveGet(), Seconds(0.0), 1.0f, KFCURVE_INTERPOLATION_CONSTANT);
    AddKey(lNode->Get(0)->FCurveGet(), Seconds(1.0), 1.0f, KFCURVE_INTERPOLATION_CONSTANT);
    KFCurveFilterConstantKeyReducer lReducer;
    // Equal constant-interpolation keys are not removed, and the node call returns false.
    EXPECT_FALSE(lReducer.ApplyToNode(lNode.get(), true));
    EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 2);

    KFCurve lEmpty;
    EXPECT_FALSE(lReducer.ApplyToCurve(&lEmpty));
    // A keyless curve returns false with error ID 0 and the message checked below.
    EXPECT_EQ(lReducer.GetLastErrorID(), 0);
    EXPECT_STREQ(lReducer.GetLastErrorString(), "ConstantKeyReducer, No key to be filtered.");
}

TEST(KFCurveFilterTest, KeySyncGivesEveryCurveTheUnionOfTheKeyTimes)
{
    KFCurve lRamp;
    AddKey(&lRamp, Seconds(0.0), 0.0f);
    AddKey(&lRamp, Seconds(1.0), 2.0f);
    KFCurve lSingle;
    AddKey(&lSingle, Seconds(0.5), 7.0f);
    KFCurve lKeyless;
    lKeyless.SetValue(3.0f);
    KFCurve* lCurves[3] = {&lRamp, &lSingle, &lKeyless};

    KFCurveFilterKeySync lSync;
    // Before syncing, a sync is needed and the status is 2.
    EXPECT_TRUE(lSync.NeedApplyToCurves(lCurves, 3));
    EXPECT_EQ(lSync.GetLastErrorID(), 2);
    ASSERT_TRUE(lSync.ApplyToCurves(lCurves, 3));

    const std::vector<KTime> lTimes = {Seconds(0.0), Seconds(0.5), Seconds(1.0)};
    // New keys take the curve's own value at their time. The ramp gives 1 at 0.5 s, the lone key
    // holds 7 everywhere, and the keyless curve gets its value 3 at all three times.
    const float lValues[3][3] = {{0.0f, 1.0f, 2.0f}, {7.0f, 7.0f, 7.0f}, {3.0f, 3.0f, 3.0f}};
    for (int c = 0; c < 3; c++)
    {
        ASSERT_EQ(KeyTimes(lCurves[c]), lTimes) << c;
        for (int k = 0; k < 3; k++)
        {
            EXPECT_FLOAT_EQ(lCurves[c]->KeyGetValue(k), lValues[c][k]) << c << " " << k;
        }
    }
    EXPECT_FALSE(lSync.NeedApplyToCurves(lCurves, 3));

    // A key at the largest time is the last one: the search does not wrap past it.
    KFCurve lLast;
    AddKey(&lLast, Seconds(0.0), 1.0f);
    AddKey(&lLast, KTIME_INFINITE, 1.0f);
    KFCurve lFirst;
    AddKey(&lFirst, Seconds(0.0), 5.0f);
    KFCurve* lEnds[2] = {&lLast, &lFirst};
    ASSERT_TRUE(lSync.ApplyToCurves(lEnds, 2));
    // The new key sits exactly at KTIME_INFINITE in the second curve as well.
    EXPECT_EQ(KeyTimes(&lFirst), (std::vector<KTime>{Seconds(0.0), KTIME_INFINITE}));

    // Same counts but other times still need synchronising.
    KFCurve lLate;
    AddKey(&lLate, Seconds(0.0), 0.0f);
    AddKey(&lLate, Seconds(0.5), 0.0f);
    AddKey(&lLate, Seconds(2.0), 0.0f);
    KFCurve* lPair[2] = {&lRamp, &lLate};
    EXPECT_TRUE(lSync.NeedApplyToCurves(lPair, 2));
    EXPECT_EQ(lSync.GetLastErrorID(), 3);
}

// Keys already at a time keep their records and take the value; new keys are
// cubic auto keys. Each curve's listeners get one notice at the end that counts
// an addition and a value change for every new key and a value change for every
// old one.
TEST(KFCurveFilterTest, KeySyncKeepsOldKeysAndAnnouncesEveryChangeOnce)
{
    KFCurve lA;
    AddKey(&lA, Seconds(0.0), 0.0f);
    AddKey(&lA, Seconds(2.0), 2.0f);
    KFCurve lB;
    AddKey(&lB, Seconds(1.0), 5.0f, KFCURVE_INTERPOLATION_CUBIC);
    AddKey(&lB, Seconds(3.0), 5.0f, KFCURVE_INTERPOLATION_CUBIC);
    Recorder lRecorders[2];
    KFCurve* lCurves[2] = {&lA, &lB};
    for (int c = 0; c < 2; c++)
    {
        lCurves[c]->CallbackRegister(Recorder::Callback, &lRecorders[c]);
    }
    KFCurveFilterKeySync lSync;
    ASSERT_TRUE(lSync.ApplyToCurves(lCurves, 2));

    const std::vector<KTime> lTimes = {Seconds(0.0), Seconds(1.0), Seconds(2.0), Seconds(3.0)};
    // lA's new key at 1 s takes its linear value 1. Its key at 3 s holds the end value 2. lB keeps
    // 5 everywhere.
    const float lValues[2][4] = {{0.0f, 1.0f, 2.0f, 2.0f}, {5.0f, 5.0f, 5.0f, 5.0f}};
    const uint32_t lInterpolations[2][4] = {{KFCURVE_INTERPOLATION_LINEAR, KFCURVE_INTERPOLATION_CUBIC,
                                             KFCURVE_INTERPOLATION_LINEAR, KFCURVE_INTERPOLATION_CUBIC},
                                            {KFCURVE_INTERPOLATION_CUBIC, KFCURVE_INTERPOLATION_CUBIC,
                                             KFCURVE_INTERPOLATION_CUBIC, KFCURVE_INTERPOLATION_CUBIC}};
    for (int c = 0; c < 2; c++)
    {
        ASSERT_EQ(KeyTimes(lCurves[c]), lTimes) << c;
        for (int k = 0; k < 4; k++)
        {
            EXPECT_FLOAT_EQ(lCurves[c]->KeyGetValue(k), lValues[c][k]) << c << " " << k;
            EXPECT_EQ(lCurves[c]->KeyGetInterpolation(k), lInterpolations[c][k]) << c << " " << k;
        }
        ASSERT_EQ(lRecorders[c].mEvents.size(), 1u) << c;
        const KFCurveEvent& lEvent = lRecorders[c].mEvents[0];
        EXPECT_EQ(lEvent.mType, 0x2810u) << c;
        EXPECT_EQ(lEvent.mKeyIndexStart, 0) << c;
        EXPECT_EQ(lEvent.mKeyIndexStop, 3) << c;
        // Each curve has 2 new keys counted twice and 2 old keys counted once: 2 × 2 + 2 = 6.
        EXPECT_EQ(lEvent.mEventCount, 6) << c;
        lCurves[c]->CallbackUnregister(Recorder::Callback, &lRecorders[c]);
    }
}

// Each request of a synchronisation refused in turn: it answers false and
// every curve keeps its keys, or it answers true and every curve is
// synchronised, never some curves synchronised and others not. The keys
// that synchronising adds fall among stored ones.
TEST(KFCurveFilterTest, KeySyncRefusedAnyRequestIsWholeOrChangesNothing)
{
    using Keys = std::vector<std::vector<std::pair<int64_t, float>>>;
    const auto lMake = [](KFCurve(&pCurves)[3]) {
        for (int c = 0; c < 3; c++)
        {
            for (int k = 0; k < 12; k++)
            {
                // Curve c's keys sit at k + c/3 seconds, so the three curves' times never
                // coincide. Syncing adds 24 keys to each curve, all among existing ones.
                AddKey(&pCurves[c], Seconds(k + c / 3.0), float(k * (c + 1)));
            }
        }
    };
    const auto lKeysOf = [](KFCurve(&pCurves)[3]) {
        Keys lKeys(3);
        for (int c = 0; c < 3; c++)
        {
            for (int k = 0; k < pCurves[c].KeyGetCount(); k++)
            {
                lKeys[size_t(c)].emplace_back(pCurves[c].KeyGetTime(k).Get(), pCurves[c].KeyGetValue(k));
            }
        }
        return lKeys;
    };
    KFCurve lReference[3];
    lMake(lReference);
    const Keys lBefore = lKeysOf(lReference);
    KFCurve* lReferencePointers[3] = {&lReference[0], &lReference[1], &lReference[2]};
    ASSERT_TRUE(KFCurveFilterKeySync().ApplyToCurves(lReferencePointers, 3));
    const Keys lWhole = lKeysOf(lReference);
    // The full sync must change the keys. Otherwise matching lBefore on refusal would prove
    // nothing.
    ASSERT_NE(lWhole, lBefore);
    uint64_t lRefusals = 0;
    // Request n refuses the nth allocation. The loop ends at the first run with no refusal, after
    // every allocation site has been refused once.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        KFCurve lCurves[3];
        lMake(lCurves);
        KFCurve* lPointers[3] = {&lCurves[0], &lCurves[1], &lCurves[2]};
        KFCurveFilterKeySync lSync;
        bool lSynced = false;
        bool lRefused = false;
        {
            const AllocationMeter lMeter(lRequest);
            lSynced = lSync.ApplyToCurves(lPointers, 3);
            lRefused = lMeter.Failed();
        }
        // A run that succeeds must match the full reference sync exactly. A run that fails must
        // match the untouched keys.
        EXPECT_EQ(lKeysOf(lCurves), lSynced ? lWhole : lBefore) << "request " << lRequest;
        EXPECT_EQ(lSynced, !lRefused) << "request " << lRequest;
        if (!lRefused)
        {
            break;
        }
        ++lRefusals;
    }
    // At least one refused run proves the allocation path was really exercised.
    EXPECT_GT(lRefusals, 0u);
}

TEST(KFCurveFilterTest, KeySyncRefusesSingleCurvesAndTooManyChildren)
{
    KFCurveFilterKeySync lSync;
    KFCurve lCurve;
    AddKey(&lCurve, Seconds(0.0), 1.0f);
    KFCurve* lOne[1] = {&lCurve};
    // One curve on its own is refused with status 1, both alone and as a one-element array.
    EXPECT_FALSE(lSync.ApplyToCurve(&lCurve));
    EXPECT_EQ(lSync.GetLastErrorID(), 1);
    EXPECT_FALSE(lSync.ApplyToCurves(lOne, 1));
    EXPECT_STREQ(lSync.GetLastErrorString(), "KeySyncFilter, No key were changed by filter.");

    NodePtr lWide(Channel("Wide", 25));
    for (int i = 0; i < 25; i++)
    {
        AddKey(lWide->Get(i)->FCurveGet(), Seconds(double(i)), 1.0f);
    }
    // 25 children are too many. Both calls refuse with status 4, and no key is added.
    EXPECT_FALSE(lSync.NeedApplyToNode(lWide.get(), true));
    EXPECT_FALSE(lSync.ApplyToNode(lWide.get(), true));
    EXPECT_EQ(lSync.GetLastErrorID(), 4);
    EXPECT_EQ(lWide->Get(0)->FCurveGet()->KeyGetCount(), 1);

    NodePtr lTree(Channel("T", 3));
    AddKey(lTree->Get(0)->FCurveGet(), Seconds(0.0), 1.0f);
    AddKey(lTree->Get(2)->FCurveGet(), Seconds(1.0), 1.0f);
    // Even with the flag false, the children are synchronised, so keyless Y gains both times 0 s
    // and 1 s.
    EXPECT_TRUE(lSync.ApplyToNode(lTree.get(), false));
    EXPECT_EQ(lTree->Get(1)->FCurveGet()->KeyGetCount(), 2);
}

TEST(KFCurveFilterTest, TimeShiftAndScaleMovesEveryKeyOrRefusesToBreakTheirOrder)
{
    struct Case
    {
        const char* mName;
        std::vector<KTime> mKeys;
        KTime mShift;
        double mScale;
        bool mApplied;
        int mStatus;
        std::vector<KTime> mExpected;
    };
    // Worked: shift 1 s then scale 0.5 maps 0 to 0.5 and 2 to 1.5, so the shift comes first. Keys
    // on ticks 0 and 1 scaled by 0.5 would share a tick, so they are refused with status 1, as are
    // a negative scale and a shift past the largest time. Success leaves status -1.
    const Case lCases[] = {
        {"shift", {Seconds(0.0), Seconds(2.0)}, Seconds(1.0), 1.0, true, -1, {Seconds(1.0), Seconds(3.0)}},
        {"scale", {Seconds(0.0), Seconds(2.0)}, KTime(0), 2.0, true, -1, {Seconds(0.0), Seconds(4.0)}},
        {"shift then scale", {Seconds(0.0), Seconds(2.0)}, Seconds(1.0), 0.5, true, -1, {Seconds(0.5), Seconds(1.5)}},
        {"negative scale", {Seconds(0.0), Seconds(2.0)}, KTime(0), -1.0, false, 1, {Seconds(0.0), Seconds(2.0)}},
        {"two keys on one tick", {KTime(0), KTime(1)}, KTime(0), 0.5, false, 1, {KTime(0), KTime(1)}},
        {"past the largest time",
         {KTime(0), KTIME_INFINITE - KTime(5)},
         KTime(10),
         1.0,
         false,
         1,
         {KTime(0), KTIME_INFINITE - KTime(5)}},
        {"no key", {}, Seconds(1.0), 1.0, false, 0, {}},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Channel("T", 1));
        // The curve belongs to the single child X, so the node tree owns it.
        KFCurve* lCurve = lNode->Get(0)->FCurveGet();
        for (KTime lTime : lCase.mKeys)
        {
            AddKey(lCurve, lTime, 1.0f);
        }
        KFCurveFilterTimeShiftAndScale lFilter;
        lFilter.SetShift(lCase.mShift);
        lFilter.SetScale(lCase.mScale);
        EXPECT_EQ(lFilter.ApplyToCurve(lCurve), lCase.mApplied) << lCase.mName;
        EXPECT_EQ(lFilter.GetLastErrorID(), lCase.mStatus) << lCase.mName;
        EXPECT_EQ(KeyTimes(lCurve), lCase.mExpected) << lCase.mName;
    }

    NodePtr lTree(Channel("T", 3));
    for (int c = 0; c < 3; c++)
    {
        AddKey(lTree->Get(c)->FCurveGet(), Seconds(0.0), 1.0f);
    }
    KFCurveFilterTimeShiftAndScale lShift;
    lShift.SetShift(Seconds(1.0));
    // Applied to the node, the shift moves the curve of every child.
    EXPECT_TRUE(lShift.ApplyToNode(lTree.get(), true));
    for (int c = 0; c < 3; c++)
    {
        EXPECT_EQ(lTree->Get(c)->FCurveGet()->KeyGetTime(0), Seconds(1.0)) << c;
    }
}

TEST(KFCurveFilterTest, FilteredNodesDoNotServeTheirFormerCachedValues)
{
    // X runs from 0 at 0 s to 2 at 2 s; shifting it by 1 s gives 0 at 1 s.
    struct Case
    {
        const char* mName;
        bool mWholeTree;
    };
    const Case lCases[] = {{"the node", true}, {"one channel below it", false}};
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Channel("T", 3));
        KFCurve* lX = lNode->Get(0)->FCurveGet();
        AddKey(lX, Seconds(0.0), 0.0f);
        AddKey(lX, Seconds(2.0), 2.0f);
        double lValues[3];
        // The first evaluation fills the node's cache, with X at 1 s equal to 1.
        lNode->Evaluate(lValues, Seconds(1.0));
        ASSERT_DOUBLE_EQ(lValues[0], 1.0) << lCase.mName;

        KFCurveFilterTimeShiftAndScale lShift;
        lShift.SetShift(Seconds(1.0));
        // Filtering only the child X must still invalidate its parent's cache.
        ASSERT_TRUE(lShift.ApplyToNode(lCase.mWholeTree ? lNode.get() : lNode->Get(0), true)) << lCase.mName;
        EXPECT_FALSE(lNode->IsCacheValid()) << lCase.mName;
        lNode->Evaluate(lValues, Seconds(1.0));
        EXPECT_DOUBLE_EQ(lValues[0], 0.0) << lCase.mName;
    }

    // The key synchroniser writes keys into the children's curves.
    NodePtr lNode(Channel("T", 3));
    AddKey(lNode->Get(0)->FCurveGet(), Seconds(0.0), 1.0f);
    AddKey(lNode->Get(1)->FCurveGet(), Seconds(1.0), 1.0f);
    double lValues[3];
    // Fills the cache before syncing, so the check after has a valid cache to see dropped.
    lNode->Evaluate(lValues, Seconds(1.0));
    KFCurveFilterKeySync lSync;
    ASSERT_TRUE(lSync.ApplyToNode(lNode.get(), true));
    EXPECT_FALSE(lNode->IsCacheValid());
}

TEST(KFCurveFilterTest, FiltersAnswerForTheirClassAndItsBases)
{
    KFCurveFilterConstantKeyReducer lReducer;
    KFCurveFilterKeySync lSync;
    KFCurveFilterTimeShiftAndScale lShift;
    KFCurveFilterUnroll lUnroll;
    const KFCurveFilter* lFilters[4] = {&lReducer, &lSync, &lShift, &lUnroll};
    const int lOwn[4] = {gPlugClassIndex_KFCurveFilterConstantKeyReducer, gPlugClassIndex_KFCurveFilterKeySync,
                         gPlugClassIndex_KFCurveFilterTimeShiftAndScale, gPlugClassIndex_KFCurveFilterUnroll};
    for (int i = 0; i < 4; i++)
    {
        // Each filter is its own class, the filter base class and KObject. It is not the next
        // filter's class.
        EXPECT_TRUE(lFilters[i]->Is(lOwn[i])) << i;
        EXPECT_TRUE(lFilters[i]->Is(gPlugClassIndex_KFCurveFilter)) << i;
        EXPECT_TRUE(lFilters[i]->Is(gPlugClassIndex_KObject)) << i;
        EXPECT_FALSE(lFilters[i]->Is(lOwn[(i + 1) % 4])) << i;
    }
    EXPECT_STREQ(lReducer.GetFilterName(), "Constant Key Reducer");
    EXPECT_STREQ(lSync.GetFilterName(), "FCurve Key Synchronizer");
    // A fresh time-shift filter starts its span at 0. The reducer's span starts at minus infinity
    // and the sync's stops at infinity. A fresh status is -1.
    EXPECT_EQ(lShift.GetStartTime(), KTime(0));
    EXPECT_EQ(lReducer.GetStartTime(), KTIME_MINUS_INFINITE);
    EXPECT_EQ(lSync.GetStopTime(), KTIME_INFINITE);
    EXPECT_EQ(lReducer.GetLastErrorID(), -1);
}

TEST(KFCurveFilterTest, SpanBoundsGiveTheKeyIndicesInside)
{
    KFCurve lCurve;
    AddKeys(&lCurve, {0, 1, 2, 3, 4});
    KFCurveFilterConstantKeyReducer lFilter;
    lFilter.SetStartTime(Seconds(1.5));
    lFilter.SetStopTime(Seconds(3.0));
    // Start 1.5 s gives index 1, the key at 1 s just before the start. Stop 3 s gives index 3, the
    // key on the stop time.
    EXPECT_EQ(lFilter.GetFirstKeyIndexInSpan(&lCurve), 1);
    EXPECT_EQ(lFilter.GetLastKeyIndexInSpan(&lCurve), 3);
    // Reset restores the whole span, so all five keys count again.
    lFilter.Reset();
    EXPECT_EQ(lFilter.GetFirstKeyIndexInSpan(&lCurve), 0);
    EXPECT_EQ(lFilter.GetLastKeyIndexInSpan(&lCurve), 4);
    KFCurve lEmpty;
    // A keyless curve has no first key in any span and returns -1.
    EXPECT_EQ(lFilter.GetFirstKeyIndexInSpan(&lEmpty), -1);
}

} // namespace
