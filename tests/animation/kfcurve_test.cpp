// Tests of KFCurve key records, block storage, adding and removing keys, copying
// and cloning, and the change events delivered to registered callbacks.
#include "fbxfilesdk/animation/kfcurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "tests/animation/kfcurvetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

TEST(KFCurveKeyTest, DataItemsAreScaledClampedAndTruncated)
{
    struct Case
    {
        int mItem;
        float mIn;
        int mStoredInteger;
    };
    // mStoredInteger is what the item holds; it reads back as that integer over 9999. Weights: 0.5
    // × 9999 = 4999.5 truncates to 4999, 1/3 gives 3333, and a weight is held between 1 and 9899,
    // so 1.0 gives 9899 and 0 or -3 give 1. Velocities: -0.5 gives -4999, truncated toward zero,
    // 2.0 gives 19998, and 4.0 gives 39996, past a signed 16-bit half, which reads back as 39996 -
    // 65536 = -25540.
    const Case lCases[] = {
        {KFCURVEKEY_RIGHT_WEIGHT, 0.5f, 4999},        {KFCURVEKEY_NEXT_LEFT_WEIGHT, 1.0f, 9899},
        {KFCURVEKEY_RIGHT_WEIGHT, 0.0f, 1},           {KFCURVEKEY_RIGHT_WEIGHT, -3.0f, 1},
        {KFCURVEKEY_RIGHT_WEIGHT, 1.0f / 3.0f, 3333}, {KFCURVEKEY_RIGHT_VELOCITY, -0.5f, -4999},
        {KFCURVEKEY_NEXT_LEFT_VELOCITY, 2.0f, 19998}, {KFCURVEKEY_NEXT_LEFT_VELOCITY, 4.0f, 39996 - 65536},
        {KFCURVEKEY_RIGHT_VELOCITY, 1e30f, 0},
    };
    for (const Case& lCase : lCases)
    {
        KFCurveKey lKey;
        // Init and a plain Set first, so only the item written differs between cases.
        lKey.Init();
        lKey.Set(KTime(0), 0.0f);
        lKey.SetDataFloat(lCase.mItem, lCase.mIn);
        // Computed in double and narrowed once, the exact float the key must return for EXPECT_EQ
        // to hold.
        float lExpected = static_cast<float>(lCase.mStoredInteger / 9999.0);
        EXPECT_EQ(lKey.GetDataFloat(lCase.mItem), lExpected) << "item " << lCase.mItem << " in " << lCase.mIn;
    }
}

TEST(KFCurveKeyTest, ItemsShareWordsByHalvesAndLeaveNeighboursAlone)
{
    KFCurveKey lKey;
    lKey.Init();
    // The two slope arguments come back as full floats in items 0 and 1; items 2 to 5, the weights
    // and velocities, are scaled and truncated from value × 9999: 0.25 gives 2499, 0.75 gives
    // 7499, -0.125 gives -1249 and 0.5 gives 4999.
    lKey.Set(KTime(0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 1.5f, -2.5f, KFCURVE_WEIGHTED_NONE,
             0.25f, 0.75f, -0.125f, 0.5f);
    EXPECT_EQ(lKey.GetDataFloat(0), 1.5f);
    EXPECT_EQ(lKey.GetDataFloat(1), -2.5f);
    EXPECT_EQ(lKey.GetDataFloat(2), static_cast<float>(2499 / 9999.0));
    EXPECT_EQ(lKey.GetDataFloat(3), static_cast<float>(7499 / 9999.0));
    EXPECT_EQ(lKey.GetDataFloat(4), static_cast<float>(-1249 / 9999.0));
    EXPECT_EQ(lKey.GetDataFloat(5), static_cast<float>(4999 / 9999.0));

    // SetTCB stores tension, continuity and bias as raw floats and switches the tangent mode to
    // TCB, while item 5 still reads the 4999 stored before.
    lKey.SetTCB(KTime(5), 1.0f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(lKey.GetRawDataFloat(KFCURVEKEY_TCB_TENSION), 0.1f);
    EXPECT_EQ(lKey.GetRawDataFloat(KFCURVEKEY_TCB_CONTINUITY), 0.2f);
    EXPECT_EQ(lKey.GetRawDataFloat(KFCURVEKEY_TCB_BIAS), 0.3f);
    EXPECT_EQ(lKey.GetTangentMode(), KFCURVE_TANGEANT_TCB);
    EXPECT_EQ(lKey.GetDataFloat(5), static_cast<float>(4999 / 9999.0));
}

TEST(KFCurveKeyTest, BecomingCubicResetsWeightsAndVelocitiesOnce)
{
    KFCurveKey lKey;
    lKey.Init();
    lKey.Set(KTime(0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_USER, 0.0f, 0.0f, KFCURVE_WEIGHTED_ALL, 0.5f,
             0.5f, 0.5f, 0.5f);
    // Weights and velocities are all in use before the interpolation calls below.
    lKey.SetTangentVelocityMode(KFCURVE_VELOCITY_ALL);

    // Already cubic, so nothing is reset: the weight mode stays all and item 2 keeps 4999.
    lKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(lKey.GetTangentWeightMode(), KFCURVE_WEIGHTED_ALL);
    EXPECT_EQ(lKey.GetDataFloat(2), static_cast<float>(4999 / 9999.0));

    // Only a change into cubic resets: after going linear and back, both modes are none, the
    // weights read 3333 (one third) and the velocities 0.
    lKey.SetInterpolation(KFCURVE_INTERPOLATION_LINEAR);
    lKey.SetInterpolation(KFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(lKey.GetTangentWeightMode(), KFCURVE_WEIGHTED_NONE);
    EXPECT_EQ(lKey.GetTangentVelocityMode(), KFCURVE_VELOCITY_NONE);
    EXPECT_EQ(lKey.GetDataFloat(2), static_cast<float>(3333 / 9999.0));
    EXPECT_EQ(lKey.GetDataFloat(3), static_cast<float>(3333 / 9999.0));
    EXPECT_EQ(lKey.GetDataFloat(4), 0.0f);
    EXPECT_EQ(lKey.GetDataFloat(5), 0.0f);
}

TEST(KFCurveKeyTest, FlagWordFields)
{
    KFCurveKey lKey;
    lKey.Init();
    lKey.Set(KTime(0), 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO | KFCURVE_GENERIC_CLAMP);
    // The generic clamp bit is hidden unless the full value is asked for with true.
    EXPECT_EQ(lKey.GetTangentMode(), KFCURVE_TANGEANT_AUTO);
    EXPECT_EQ(lKey.GetTangentMode(true), KFCURVE_TANGEANT_AUTO | KFCURVE_GENERIC_CLAMP);
    lKey.SetBreak(true);
    // Setting the break turns an auto tangent into auto-break.
    EXPECT_EQ(lKey.GetTangentMode(), KFCURVE_TANGEANT_AUTO_BREAK);
    // The second argument is a mask: of the all-weighted value, only the next-left weight bit is
    // applied.
    lKey.SetTangentWeightMode(KFCURVE_WEIGHTED_ALL, KFCURVE_WEIGHTED_NEXT_LEFT | KFCURVE_VELOCITY_ALL);
    EXPECT_EQ(lKey.GetTangentWeightMode(), KFCURVE_WEIGHTED_NEXT_LEFT);
    EXPECT_EQ(lKey.GetTangentVelocityMode(), KFCURVE_VELOCITY_NONE);
    lKey.SetSelected(true);
    EXPECT_TRUE(lKey.GetSelected());
    lKey.SetSelected(false);
    EXPECT_FALSE(lKey.GetSelected());
    // Clearing the selection leaves no selection bit in the flag word.
    EXPECT_EQ(lKey.GetFlags() & KFCURVE_SELECT_ALL, 0u);
}

TEST(KFCurveStorageTest, CapacityAndBlocksFollowTheKeyCount)
{
    struct Case
    {
        int mKeys;
        int mCapacity;
        int mLastBlock;
    };
    // Keys sit in blocks of 25 and the capacity grows in steps of 1600, so the last block is (keys
    // - 1) / 25: 26 keys need block 1, 1600 keys block 63, and 4000 keys block 159 with a capacity
    // of 3 × 1600 = 4800.
    const Case lCases[] = {{1, 1600, 0},     {25, 1600, 0},    {26, 1600, 1},
                           {1600, 1600, 63}, {1601, 3200, 64}, {4000, 4800, 159}};
    for (const Case& lCase : lCases)
    {
        KFCurve lCurve;
        EXPECT_TRUE(lCurve.ResizeKeyBuffer(lCase.mKeys));
        EXPECT_EQ(lCurve.GetKeyCapacity(), lCase.mCapacity) << lCase.mKeys;
        EXPECT_EQ(lCurve.GetLastBlockIndex(), lCase.mLastBlock) << lCase.mKeys;
    }
    KFCurve lCurve;
    lCurve.ResizeKeyBuffer(30);
    lCurve.ResizeKeyBuffer(10);
    EXPECT_EQ(lCurve.GetLastBlockIndex(), 1) << "the buffer never shrinks";
    // A request for INT_MAX keys is refused, and the capacity stays at the 1600 that the earlier
    // request for 30 gave.
    EXPECT_FALSE(lCurve.ResizeKeyBuffer(2147483647));
    EXPECT_EQ(lCurve.GetKeyCapacity(), 1600);
}

// The block table behind the capacity grows in larger steps than the capacity;
// neither the capacity a caller sees nor any key may show it.
TEST(KFCurveStorageTest, AppendingKeysGrowsTheCapacityBy1600)
{
    KFCurve lCurve;
    const int lCount = 20000;
    for (int lIndex = 0; lIndex < lCount; ++lIndex)
    {
        lCurve.KeyAppendFast(KTime(int64_t(lIndex) * 10), float(lIndex));
        // After appending key i the capacity is the next multiple of 1600 above i and the last
        // block is i / 25: key 1600 brings the capacity to 3200 and uses block 64.
        ASSERT_EQ(lCurve.GetKeyCapacity(), (lIndex / 1600 + 1) * 1600) << lIndex;
        ASSERT_EQ(lCurve.GetLastBlockIndex(), lIndex / 25) << lIndex;
    }
    for (int lIndex = 0; lIndex < lCount; ++lIndex)
    {
        // Every value reads back after all the growth steps, so no key was lost while the capacity
        // grew.
        ASSERT_EQ(lCurve.KeyGetValue(lIndex), float(lIndex)) << lIndex;
    }
}

// Keys added in any order land where a sorted list puts them: the index returned,
// remembered and announced is the list's, whatever reads, removals, appends and
// copies come between the additions.
TEST(KFCurveStorageTest, KeysAddedInAnyOrderKeepTheirIndices)
{
    std::mt19937 lRandom(5);
    KFCurve lCurve;
    Recorder lRecorder;
    lCurve.CallbackRegister(Recorder::Callback, &lRecorder);
    // A sorted list of (time, value) pairs modelling the curve; each step does the same to both.
    std::vector<std::pair<int64_t, float>> lModel;
    auto lExpectSame = [&](const KFCurve& pCurve) {
        ASSERT_EQ(pCurve.KeyGetCount(), int(lModel.size()));
        for (size_t lIndex = 0; lIndex < lModel.size(); ++lIndex)
        {
            ASSERT_EQ(pCurve.KeyGetTime(int(lIndex)).Get(), lModel[lIndex].first) << lIndex;
            ASSERT_EQ(pCurve.KeyGetValue(int(lIndex)), lModel[lIndex].second) << lIndex;
        }
    };
    for (int lStep = 0; lStep < 8000; ++lStep)
    {
        // Actions 0 to 14 add, 15 and 16 read a time, 17 removes, 18 appends and 19 copies, so
        // additions outnumber the rest three to one.
        const unsigned lAction = lRandom() % 20;
        // A first run of additions alone keeps many keys waiting at once.
        if (lAction < 15 || lStep < 3000)
        {
            // 20000 possible times, multiples of 1000, so over thousands of additions many fall on
            // a time already present and must replace that key.
            const int64_t lTime = int64_t(lRandom() % 20000) * 1000;
            const float lValue = float(lStep);
            int lSlot = -1;
            const int lIndex =
                lCurve.KeyAdd(KTime(lTime), MakeKeyAt(KTime(lTime), lValue), lStep % 2 ? &lSlot : nullptr);
            // -1e30 sorts before any value used here, so lower_bound finds the first pair at this
            // time or later: the key the addition replaces or comes before.
            auto lAt = std::lower_bound(lModel.begin(), lModel.end(), std::make_pair(lTime, -1e30f));
            const int lExpected = int(lAt - lModel.begin());
            const bool lReplaced = lAt != lModel.end() && lAt->first == lTime;
            if (lReplaced)
            {
                lAt->second = lValue;
            }
            else
            {
                lModel.insert(lAt, std::make_pair(lTime, lValue));
            }
            ASSERT_EQ(lIndex, lExpected) << lStep;
            if (lStep % 2)
            {
                ASSERT_EQ(lSlot, lExpected) << lStep;
            }
            ASSERT_EQ(lRecorder.mEvents.back().mKeyIndexStart, lExpected) << lStep;
            // A replacement and a fresh addition announce different event types, and both name the
            // key's sorted index.
            ASSERT_EQ(lRecorder.mEvents.back().mType, lReplaced ? 0xe010u : 0x810u) << lStep;
            ASSERT_EQ(lCurve.KeyGetCount(), int(lModel.size()));
        }
        else if (lAction < 17)
        {
            const int lIndex = int(lRandom() % lModel.size());
            ASSERT_EQ(lCurve.KeyGetTime(lIndex).Get(), lModel[size_t(lIndex)].first) << lStep;
        }
        else if (lAction < 18)
        {
            const int lIndex = int(lRandom() % lModel.size());
            ASSERT_TRUE(lCurve.KeyRemoveAt(lIndex));
            lModel.erase(lModel.begin() + lIndex);
        }
        else if (lAction < 19)
        {
            // 1000 ticks past the current last key, so the appended key's index is the old count.
            const int64_t lTime = lModel.back().first + 1000;
            ASSERT_EQ(lCurve.KeyAppendFast(KTime(lTime), -1.0f), int(lModel.size()));
            lModel.push_back(std::make_pair(lTime, -1.0f));
        }
        else
        {
            KFCurve lCopy;
            // true asks for the keys as well, so the copy must match the model key for key.
            lCopy.CopyFrom(lCurve, true);
            lExpectSame(lCopy);
        }
    }
    lExpectSame(lCurve);
    lCurve.CallbackUnregister(Recorder::Callback, &lRecorder);
}

// Enough keys added in random order to wait in several levels of nodes, each
// level splitting many times, and for the large tree's hints and node pages:
// every addition, one at the time of a waiting key (which replaces it), before
// all keys or after them still reports the rank a sorted list gives, and the keys
// come out in order with the last value given.
TEST(KFCurveStorageTest, ManyKeysWaitingInRandomOrderKeepTheirRanks)
{
    const int kTimes = 200000;
    std::vector<int> lTimes;
    for (int lTime = 1; lTime < kTimes - 1; ++lTime)
    {
        lTimes.push_back(lTime);
    }
    std::mt19937 lRandom(11);
    std::shuffle(lTimes.begin(), lTimes.end(), lRandom);
    // Every tenth addition repeats an earlier time; the extremes come last.
    for (size_t lIndex = 10; lIndex < lTimes.size(); lIndex += 10)
    {
        // Each insertion at a multiple of 10 repeats a time from before it, so it lands on a key
        // that may still be waiting and must replace it.
        lTimes.insert(lTimes.begin() + std::ptrdiff_t(lIndex), lTimes[lRandom() % lIndex]);
    }
    // Times 199999 and 0, never added before, go last: one after every added key and one before
    // all of them.
    lTimes.push_back(kTimes - 1);
    lTimes.push_back(0);

    // Counts the distinct times added so far below each time.
    std::vector<int> lFenwick(kTimes + 1, 0);
    // -1 marks a time not yet added; every value given is a step number, 0 or more.
    std::vector<float> lValues(kTimes, -1.0f);
    KFCurve lCurve;
    Recorder lRecorder;
    lCurve.CallbackRegister(Recorder::Callback, &lRecorder);
    // A key stored at 200000, past every added time, so each addition comes before a stored key
    // and its rank never counts it.
    lCurve.KeyAppendFast(KTime(kTimes), -2.0f);
    for (size_t lStep = 0; lStep < lTimes.size(); ++lStep)
    {
        const int lTime = lTimes[lStep];
        int lBefore = 0;
        for (int lNode = lTime; lNode > 0; lNode &= lNode - 1)
        {
            lBefore += lFenwick[size_t(lNode)];
        }
        const bool lRepeated = lValues[size_t(lTime)] >= 0.0f;
        lValues[size_t(lTime)] = float(lStep);
        // The expected index is the number of distinct times already present below this one.
        ASSERT_EQ(lCurve.KeyAdd(KTime(lTime), MakeKeyAt(KTime(lTime), float(lStep))), lBefore) << lStep;
        ASSERT_EQ(lRecorder.mEvents.back().mKeyIndexStart, lBefore) << lStep;
        ASSERT_EQ(lRecorder.mEvents.back().mType, lRepeated ? 0xe010u : 0x810u) << lStep;
        // Only a new time raises the counts of the times above it; a repeat replaces a key.
        if (!lRepeated)
        {
            for (int lNode = lTime + 1; lNode <= kTimes; lNode += lNode & -lNode)
            {
                lFenwick[size_t(lNode)]++;
            }
        }
    }
    lCurve.CallbackUnregister(Recorder::Callback, &lRecorder);
    // Times 0 to 199999 once each, plus the key stored first.
    ASSERT_EQ(lCurve.KeyGetCount(), kTimes + 1);
    for (int lIndex = 0; lIndex < kTimes; ++lIndex)
    {
        ASSERT_EQ(lCurve.KeyGetTime(lIndex).Get(), lIndex);
        ASSERT_EQ(lCurve.KeyGetValue(lIndex), lValues[size_t(lIndex)]) << lIndex;
    }
    EXPECT_EQ(lCurve.KeyGetValue(kTimes), -2.0f) << "the key stored before any waited stays last";
}

// Past 2 MiB of waiting-key nodes the chunks span huge pages, and they come
// from the library's allocator as the smaller ones do: a chunk refused refuses
// the key that needed it alone, as a counted failure, and the curve stays whole
// and goes on taking keys.
TEST(KFCurveStorageTest, HugeChunksOfWaitingKeysComeFromTheLibraryAllocator)
{
    const int kTimes = 300000;
    std::vector<int> lTimes(kTimes);
    std::iota(lTimes.begin(), lTimes.end(), 0);
    std::shuffle(lTimes.begin(), lTimes.end(), std::mt19937(41));
    KFCurve lCurve;
    // As above, a stored key past every added time.
    lCurve.KeyAppendFast(KTime(kTimes), -2.0f);
    size_t lAdded = 0;
    {
        ScopedMemoryFunctions lNoHugeBlocks(
            [](size_t pSize) { return pSize >= (size_t(2) << 20) ? nullptr : std::malloc(pSize); });
        const size_t lFailures = KMemoryGetFailureCount();
        for (; lAdded < lTimes.size(); ++lAdded)
        {
            const KTime lTime(lTimes[lAdded]);
            // A negative index marks the refused addition; the loop stops with lAdded still on it.
            if (lCurve.KeyAdd(lTime, MakeKeyAt(lTime, float(lTimes[lAdded]))) < 0)
            {
                break;
            }
        }
        ASSERT_LT(lAdded, lTimes.size()) << "no chunk of 2 MiB was asked for";
        // Exactly one refusal was counted: the chunk the stopped key needed.
        EXPECT_EQ(KMemoryGetFailureCount(), lFailures + 1);
    }
    // Starts again at the refused key itself, now with the usual allocator, and every remaining
    // addition must succeed.
    for (; lAdded < lTimes.size(); ++lAdded)
    {
        const KTime lTime(lTimes[lAdded]);
        ASSERT_GE(lCurve.KeyAdd(lTime, MakeKeyAt(lTime, float(lTimes[lAdded]))), 0) << lAdded;
    }
    ASSERT_EQ(lCurve.KeyGetCount(), kTimes + 1);
    for (int lIndex = 0; lIndex < kTimes; ++lIndex)
    {
        ASSERT_EQ(lCurve.KeyGetTime(lIndex).Get(), lIndex);
        ASSERT_EQ(lCurve.KeyGetValue(lIndex), float(lIndex));
    }
}

// A key that waits to join the blocks needs a record and, as keys arrive,
// tree nodes: each refused request, in turn, refuses that key alone (-1,
// counted as a failure) and leaves the curve whole, keys that waited before
// it included.
TEST(KFCurveStorageTest, AWaitingKeyRefusedItsMemoryLeavesTheCurveWhole)
{
    const int kStored = 100;
    const int kAdded = 80;
    bool lRefused = true;
    // Each run has the meter refuse request number lRequest; runs go on until one finishes without
    // reaching it.
    uint64_t lRequest = 1;
    for (; lRefused; ++lRequest)
    {
        SCOPED_TRACE(lRequest);
        KFCurve lCurve;
        for (int i = 0; i < kStored; ++i)
        {
            // Stored keys at 0, 20, ..., 1980.
            lCurve.KeyAppendFast(KTime(20 * i), float(i));
        }
        int lAdded = 0;
        const size_t lFailures = KMemoryGetFailureCount();
        {
            AllocationMeter lMeter(lRequest);
            // From the back, so that every key lands among waiting ones.
            for (; lAdded < kAdded; ++lAdded)
            {
                // Times 1590, 1570 and so on down to 10, each 10 ticks before a stored key and
                // before every key added earlier.
                const KTime lTime(20 * (kAdded - lAdded) - 10);
                if (lCurve.KeyAdd(lTime, MakeKeyAt(lTime, -1.0f)) < 0)
                {
                    break;
                }
            }
            lRefused = lMeter.Failed();
        }
        // A refusal stops the loop early, and nothing else stops it early.
        EXPECT_EQ(lRefused, lAdded < kAdded);
        EXPECT_EQ(KMemoryGetFailureCount() > lFailures, lRefused);
        ASSERT_EQ(lCurve.KeyGetCount(), kStored + lAdded);
        const KTime lLate(20 * kStored);
        // A key at 2000, after all others, is still accepted, at index 100 + lAdded.
        ASSERT_EQ(lCurve.KeyAdd(lLate, MakeKeyAt(lLate, 0.0f)), kStored + lAdded);
        // The added keys sit before stored keys lFirstAdded to 80: with 3 added, times 1590, 1570
        // and 1550 precede stored keys 80, 79 and 78, so lFirstAdded is 80 - 3 + 1 = 78.
        const int lFirstAdded = kAdded - lAdded + 1;
        int lIndex = 0;
        for (int i = 0; i < kStored; ++i)
        {
            // Stored key i is preceded by the key at 20 × i - 10 when that key was added.
            if (i >= lFirstAdded && i <= kAdded)
            {
                ASSERT_EQ(lCurve.KeyGetTime(lIndex).Get(), 20 * i - 10);
                ASSERT_EQ(lCurve.KeyGetValue(lIndex++), -1.0f);
            }
            ASSERT_EQ(lCurve.KeyGetTime(lIndex).Get(), 20 * i);
            ASSERT_EQ(lCurve.KeyGetValue(lIndex++), float(i));
        }
    }
    EXPECT_GT(lRequest, 5u) << "the record, leaf and inner chunks were each refused";
}

// Files hold curves with several keys at one time. Adding at such a time while
// other keys wait must do what an immediate addition does (which key it finds,
// that its equal neighbour refuses the replacement, which events follow), so
// each curve is compared with one read after every addition.
TEST(KFCurveStorageTest, KeysAddedAtARepeatedTimeWhileOthersWaitActAsImmediately)
{
    struct Case
    {
        std::vector<int64_t> mStored;
        std::vector<int64_t> mAdded;
    };
    // The stored lists hold two or three keys at time 10; the added times fall before, on and
    // after that run.
    const Case lCases[] = {
        {{0, 10, 10, 20}, {5, 10, 15, 10}},
        {{0, 10, 10, 10, 20}, {25, 5, 10, 15}},
    };
    for (const Case& lCase : lCases)
    {
        Recorder lWaitingEvents;
        Recorder lImmediateEvents;
        KFCurve lWaiting;
        KFCurve lImmediate;
        for (int64_t lTime : lCase.mStored)
        {
            lWaiting.KeyAppendFast(KTime(lTime), float(lTime));
            lImmediate.KeyAppendFast(KTime(lTime), float(lTime));
        }
        lWaiting.CallbackRegister(Recorder::Callback, &lWaitingEvents);
        lImmediate.CallbackRegister(Recorder::Callback, &lImmediateEvents);
        for (size_t lStep = 0; lStep < lCase.mAdded.size(); ++lStep)
        {
            const KTime lTime(lCase.mAdded[lStep]);
            const KFCurveKey lKey = MakeKeyAt(lTime, -1.0f - float(lStep));
            // Both curves get the same key, and their returned indices must agree step by step.
            EXPECT_EQ(lWaiting.KeyAdd(lTime, lKey), lImmediate.KeyAdd(lTime, lKey)) << lStep;
            // Reading a key brings waiting keys into the blocks, so this curve meets each addition
            // with nothing waiting.
            lImmediate.KeyGetValue(0);
        }
        ASSERT_EQ(lWaiting.KeyGetCount(), lImmediate.KeyGetCount());
        for (int lIndex = 0; lIndex < lWaiting.KeyGetCount(); ++lIndex)
        {
            EXPECT_EQ(lWaiting.KeyGetTime(lIndex).Get(), lImmediate.KeyGetTime(lIndex).Get()) << lIndex;
            EXPECT_EQ(lWaiting.KeyGetValue(lIndex), lImmediate.KeyGetValue(lIndex)) << lIndex;
        }
        // The notices must match one for one, in type and first index, in the same order.
        ASSERT_EQ(lWaitingEvents.mEvents.size(), lImmediateEvents.mEvents.size());
        for (size_t lEvent = 0; lEvent < lWaitingEvents.mEvents.size(); ++lEvent)
        {
            EXPECT_EQ(lWaitingEvents.mEvents[lEvent].mType, lImmediateEvents.mEvents[lEvent].mType) << lEvent;
            EXPECT_EQ(lWaitingEvents.mEvents[lEvent].mKeyIndexStart, lImmediateEvents.mEvents[lEvent].mKeyIndexStart)
                << lEvent;
        }
    }
}

TEST(KFCurveStorageTest, KeysCrossBlockBoundariesInOrder)
{
    KFCurve lCurve;
    for (int lIndex = 0; lIndex < 60; ++lIndex)
    {
        lCurve.KeyAppendFast(KTime(int64_t(lIndex) * 10), float(lIndex));
    }
    KFCurveKey lKey = MakeKey(0.0, -1.0f);
    // 235 lies between key 23 at 230 and key 24 at 240, so the new key takes index 24, the last
    // slot of block 0, and every later key moves up one.
    EXPECT_EQ(lCurve.KeyAdd(KTime(235), lKey), 24);
    EXPECT_EQ(lCurve.KeyGetCount(), 61);
    EXPECT_EQ(lCurve.KeyGetValue(24), -1.0f);
    EXPECT_EQ(lCurve.KeyGetValue(25), 24.0f) << "key 24 moved into block 1";
    // The key at 490 went from index 49 to 50, across the boundary between blocks 1 and 2.
    EXPECT_EQ(lCurve.KeyGetValue(50), 49.0f);
    EXPECT_EQ(lCurve.KeyGetValue(60), 59.0f);
    for (int lIndex = 1; lIndex < lCurve.KeyGetCount(); ++lIndex)
    {
        EXPECT_LT(lCurve.KeyGetTime(lIndex - 1).Get(), lCurve.KeyGetTime(lIndex).Get());
    }
}

TEST(KFCurveStorageTest, KeyAddPlacesReplacesAndReportsItsIndex)
{
    KFCurve lCurve;
    EXPECT_EQ(lCurve.KeyAdd(Seconds(1), MakeKey(0, 1.0f)), 0);
    EXPECT_EQ(lCurve.KeyAdd(Seconds(3), MakeKey(0, 3.0f)), 1);
    // A key before all others takes index 0, moving 1 s and 3 s to indices 1 and 2.
    EXPECT_EQ(lCurve.KeyAdd(Seconds(0), MakeKey(0, 0.0f)), 0);
    int lSlot = -1;
    // 2 s falls between 1 s and 3 s, now at indices 1 and 2, so it takes index 2, and the slot
    // output reports the same.
    EXPECT_EQ(lCurve.KeyAdd(Seconds(2), MakeKey(0, 2.0f), &lSlot), 2);
    EXPECT_EQ(lSlot, 2);
    EXPECT_EQ(lCurve.KeyAdd(Seconds(4), MakeKey(0, 4.0f)), 4) << "after all keys: the old count";
    EXPECT_EQ(lCurve.KeyAdd(Seconds(2), MakeKey(0, 20.0f)), 2) << "same time replaces";
    EXPECT_EQ(lCurve.KeyGetCount(), 5);
    EXPECT_EQ(lCurve.KeyGetValue(2), 20.0f);
    EXPECT_EQ(lCurve.KeyGetTime(2), Seconds(2));
}

// Keys added from the back wait outside the blocks until something reads them;
// every reading operation must see the same curve as one filled in order.
TEST(KFCurveStorageTest, EveryReaderSeesKeysThatAreStillWaiting)
{
    // Each reader returns what it saw as doubles, so one comparison covers values, indices and
    // derivatives alike.
    typedef std::vector<double> (*Reader)(KFCurve&);
    const Reader lReaders[] = {
        [](KFCurve& pCurve) {
            std::vector<double> lSeen;
            // Steps of 0.75 s from -0.5 s, before the first key, to 40.75 s, past the last at 40
            // s, so both extrapolated ends are read.
            for (double lSeconds = -0.5; lSeconds < 41.0; lSeconds += 0.75)
            {
                lSeen.push_back(pCurve.Evaluate(Seconds(lSeconds)));
                lSeen.push_back(pCurve.KeyFind(Seconds(lSeconds)));
                lSeen.push_back(pCurve.EvaluateLeftDerivative(Seconds(lSeconds)));
            }
            return lSeen;
        },
        [](KFCurve& pCurve) {
            std::vector<double> lSeen;
            KFCurve* lClone = pCurve.Clone(Seconds(10.5), Seconds(30));
            for (int lIndex = 0; lIndex < lClone->KeyGetCount(); ++lIndex)
            {
                lSeen.push_back(lClone->KeyGetValue(lIndex));
            }
            KFCurve::Destroy(lClone);
            return lSeen;
        },
        [](KFCurve& pCurve) {
            std::vector<double> lSeen;
            // Removes keys 3 to 28, then those strictly inside 34 s to 38 s, and reads what is
            // left.
            pCurve.KeyRemove(3, 28);
            pCurve.KeyRemoveInsideSpan(Seconds(34), Seconds(38));
            for (int lIndex = 0; lIndex < pCurve.KeyGetCount(); ++lIndex)
            {
                lSeen.push_back(pCurve.KeyGetValue(lIndex));
                lSeen.push_back(pCurve.KeyGetLeftDerivative(lIndex));
            }
            return lSeen;
        },
        [](KFCurve& pCurve) {
            std::vector<double> lSeen;
            // Adding a key that keeps the shape at 12.5 s needs the keys around it in place.
            lSeen.push_back(pCurve.KeyAddKeepingShape(Seconds(12.5)));
            lSeen.push_back(pCurve.Evaluate(Seconds(12.25)));
            pCurve.KeyClear();
            lSeen.push_back(pCurve.KeyGetCount());
            return lSeen;
        },
    };
    for (size_t lReader = 0; lReader < sizeof lReaders / sizeof lReaders[0]; ++lReader)
    {
        KFCurve lInOrder;
        KFCurve lFromTheBack;
        // Values k × k mod 7; the second curve is filled from 40 s down to 0 s, each addition
        // coming before every key already there.
        for (int lKey = 0; lKey <= 40; ++lKey)
        {
            AddKey(lInOrder, lKey, float(lKey * lKey % 7));
            AddKey(lFromTheBack, 40 - lKey, float((40 - lKey) * (40 - lKey) % 7));
        }
        ASSERT_EQ(lFromTheBack.KeyGetCount(), 41);
        // Each reader gets new curves, since the third and fourth change the curve they read.
        EXPECT_EQ(lReaders[lReader](lFromTheBack), lReaders[lReader](lInOrder)) << lReader;
    }
}

// In a long span a time one tick from a key has a fractional index that rounds
// to the key's whole index; the new key still goes beside that key instead of
// replacing it, whether or not other keys are waiting to join the blocks.
TEST(KFCurveStorageTest, KeyAddOneTickFromAKeyInALongSpanKeepsBothKeys)
{
    // A span of 2^60 ticks between keys 1 and 2. A double keeps about 16 significant digits, so an
    // index plus 1 / 2^60, about 8.7e-19, rounds to the whole index.
    const int64_t kLong = int64_t(1) << 60;
    struct Case
    {
        int64_t mTime;
        int mIndex;
    };
    // 1001 is one tick after key 1 and goes after it at index 2; 1000 + kLong - 1 is one tick
    // before key 2 and takes its index 2; 999 is one tick before key 1 and takes index 1.
    const Case lCases[] = {{1001, 2}, {1000 + kLong - 1, 2}, {999, 1}};
    for (const Case& lCase : lCases)
    {
        for (bool lWaiting : {false, true})
        {
            KFCurve lCurve;
            std::vector<int64_t> lTimes = {0, 1000, 1000 + kLong};
            for (int64_t lTime : lTimes)
            {
                lCurve.KeyAppendFast(KTime(lTime), float(lTime));
            }
            if (lWaiting)
            {
                // A key at 500, before key 1, is added so that another key is waiting when the
                // tested addition comes; it shifts every expected index by one.
                lCurve.KeyAdd(KTime(500), MakeKeyAt(KTime(500), 0.5f));
                lTimes.insert(lTimes.begin() + 1, 500);
            }
            const int lExpected = lCase.mIndex + (lWaiting ? 1 : 0);
            int lSlot = -1;
            EXPECT_EQ(lCurve.KeyAdd(KTime(lCase.mTime), MakeKeyAt(KTime(lCase.mTime), -1.0f), &lSlot), lExpected)
                << lCase.mTime << " " << lWaiting;
            EXPECT_EQ(lSlot, lExpected);
            lTimes.insert(lTimes.begin() + lExpected, lCase.mTime);
            ASSERT_EQ(lCurve.KeyGetCount(), int(lTimes.size())) << lCase.mTime << " " << lWaiting;
            for (size_t lIndex = 0; lIndex < lTimes.size(); ++lIndex)
            {
                EXPECT_EQ(lCurve.KeyGetTime(int(lIndex)).Get(), lTimes[lIndex]) << lCase.mTime << " " << lIndex;
            }
        }
    }
}

TEST(KFCurveStorageTest, KeyReplaceRefusesToBreakTheOrder)
{
    KFCurve lCurve;
    lCurve.KeyAdd(Seconds(0), MakeKey(0, 0.0f));
    lCurve.KeyAdd(Seconds(1), MakeKey(0, 1.0f));
    lCurve.KeyAdd(Seconds(2), MakeKey(0, 2.0f));
    // Key 1 may not take the time of either neighbour: order is kept strictly, equal times are
    // refused, and the key keeps its value 1.
    EXPECT_FALSE(lCurve.KeyReplace(1, MakeKey(0, 9.0f)));
    EXPECT_FALSE(lCurve.KeyReplace(1, MakeKey(2, 9.0f)));
    EXPECT_EQ(lCurve.KeyGetValue(1), 1.0f);
    // 1.5 s lies strictly between the neighbours, so the key takes both its new time and its
    // value.
    EXPECT_TRUE(lCurve.KeyReplace(1, MakeKey(1.5, 9.0f)));
    EXPECT_EQ(lCurve.KeyGetValue(1), 9.0f);
    EXPECT_EQ(lCurve.KeyGetTime(1), Seconds(1.5));
    // A negative index is refused.
    EXPECT_FALSE(lCurve.KeyReplace(-1, MakeKey(-1, 9.0f)));
}

TEST(KFCurveStorageTest, ReserveThenFillByIndex)
{
    KFCurve lCurve;
    // Room for 3 keys; KeySet fills them by index in order, each write at the count adding a key.
    lCurve.ResizeKeyBuffer(3);
    for (int lIndex = 0; lIndex < 3; ++lIndex)
    {
        lCurve.KeySet(lIndex, Seconds(lIndex), float(lIndex) * 2.0f, KFCURVE_INTERPOLATION_LINEAR);
    }
    EXPECT_EQ(lCurve.KeyGetCount(), 3);
    EXPECT_EQ(lCurve.KeyGetValue(2), 4.0f);
    // Asking for 3 keys gave a capacity of 1600, which slot 5000 lies past.
    lCurve.KeySet(5000, Seconds(9), 1.0f);
    EXPECT_EQ(lCurve.KeyGetCount(), 3) << "no room was made for key 5000";

    // Writing past the count adds every key up to the slot; an existing key is an edit.
    lCurve.ResizeKeyBuffer(5);
    Recorder lRecorder;
    lCurve.CallbackRegister(&Recorder::Callback, &lRecorder);
    // With count 3, a write at slot 4 adds keys 3 and 4, one notice each, before the edit of key 1
    // gives the third notice.
    lCurve.KeySetTCB(4, Seconds(4), 8.0f, 0.1f, 0.2f, 0.3f);
    lCurve.KeySetTCB(1, Seconds(1), 5.0f);
    lCurve.KeySetTCB(5000, Seconds(9), 1.0f);
    EXPECT_EQ(lCurve.KeyGetCount(), 5);
    EXPECT_EQ(lCurve.KeyGetValue(4), 8.0f);
    // The key skipped over is the fresh slot's zero record.
    EXPECT_EQ(lCurve.KeyGetValue(3), 0.0f);
    EXPECT_EQ(lCurve.KeyGetTime(3).Get(), 0);
    ASSERT_EQ(lRecorder.mEvents.size(), 3u) << "the refused write reports nothing";
    const uint32_t lAdded = KFCURVEEVENT_KEY | KFCURVEEVENT_KEYADD;
    const uint32_t lEdited = KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE | KFCURVEEVENT_EDITTIME | KFCURVEEVENT_EDITOTHER;
    EXPECT_EQ(lRecorder.mEvents[0].mType, lAdded);
    EXPECT_EQ(lRecorder.mEvents[0].mKeyIndexStart, 3) << "from the old count";
    EXPECT_EQ(lRecorder.mEvents[1].mType, lAdded);
    EXPECT_EQ(lRecorder.mEvents[1].mKeyIndexStart, 4);
    EXPECT_EQ(lRecorder.mEvents[2].mType, lEdited);
    EXPECT_EQ(lRecorder.mEvents[2].mKeyIndexStart, 1);
    lCurve.CallbackUnregister(&Recorder::Callback, &lRecorder);
}

// Key blocks are cleared only as far as keys reach them. Whatever wrote the
// slots before, a write past the count must leave the slots it skips as
// zero keys where nothing was written since their block was allocated, and
// keep every record written before.
TEST(KFCurveStorageTest, SlotsSkippedByAWritePastTheCountAreZeroWhateverCameBefore)
{
    struct Case
    {
        const char* mName;
        std::function<void(KFCurve&)> mBefore;
        // Keys 0 to mKept - 1 keep value index + 1; slots mZeroFrom to 69 are
        // zero keys once key 70 is written.
        int mKept;
        int mZeroFrom;
    };
    // Keys at one-second steps whose values are their index plus 1, so a slot that kept its record
    // can be told from a zero one.
    const auto lAppend = [](KFCurve& pCurve, int pCount) {
        for (int lIndex = 0; lIndex < pCount; ++lIndex)
        {
            pCurve.KeyAppendFast(Seconds(lIndex), float(lIndex) + 1.0f);
        }
    };
    // Blocks hold 25 keys. In the first case 30 keys fill block 0 and part of block 1 and the
    // write at 70 reaches block 2, so slots 30 to 69 must read as zero. In the case of a run after
    // single blocks, removing keys 20 to 149 leaves block 0 alone, so slots 20 to 24 keep their
    // records and 25 to 69 are zero.
    const Case lCases[] = {
        {"appended keys", [&](KFCurve& pCurve) { lAppend(pCurve, 30); }, 30, 30},
        {"keys added out of order wait, then join the blocks",
         [](KFCurve& pCurve) {
             for (int lIndex : {0, 2, 1, 4, 3})
             {
                 pCurve.KeyAdd(Seconds(lIndex), MakeKey(0, float(lIndex) + 1.0f));
             }
         },
         5, 5},
        {"a copy of another curve's keys",
         [&](KFCurve& pCurve) {
             KFCurve lSource;
             lAppend(lSource, 12);
             pCurve.CopyFrom(lSource);
         },
         12, 12},
        // The removal frees block 2 (slots 50 to 74); slots 30 to 49 keep
        // the removed keys' records, as they always did.
        {"blocks freed by a removal and allocated again",
         [&](KFCurve& pCurve) {
             lAppend(pCurve, 75);
             ASSERT_TRUE(pCurve.KeyRemove(30, 74));
             ASSERT_EQ(pCurve.GetLastBlockIndex(), 1);
         },
         50, 50},
        // Blocks made at once in a run are kept by a removal, their
        // records with them, and are used again when the keys grow.
        {"blocks of a run kept by a removal and used again",
         [&](KFCurve& pCurve) {
             ASSERT_TRUE(pCurve.ResizeKeyBuffer(75));
             lAppend(pCurve, 75);
             ASSERT_TRUE(pCurve.KeyRemove(30, 74));
             ASSERT_EQ(pCurve.GetLastBlockIndex(), 1);
         },
         50, 50},
        // Two blocks made one by one, a run of four after them; the removal
        // frees the second and keeps the run.
        {"a run after blocks made one by one",
         [&](KFCurve& pCurve) {
             lAppend(pCurve, 30);
             ASSERT_TRUE(pCurve.ResizeKeyBuffer(150));
             for (int lIndex = 30; lIndex < 150; ++lIndex)
             {
                 pCurve.KeyAppendFast(Seconds(lIndex), float(lIndex) + 1.0f);
             }
             ASSERT_TRUE(pCurve.KeyRemove(20, 149));
             ASSERT_EQ(pCurve.GetLastBlockIndex(), 0);
         },
         25, 25},
        {"every block given back",
         [&](KFCurve& pCurve) {
             lAppend(pCurve, 40);
             pCurve.KeyClear();
         },
         0, 0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFCurve lCurve;
        lCase.mBefore(lCurve);
        // 71 keys reach block 2 (70 / 25), the slot written below.
        ASSERT_TRUE(lCurve.ResizeKeyBuffer(71));
        lCurve.KeySet(70, Seconds(100), 7.0f);
        ASSERT_EQ(lCurve.KeyGetCount(), 71);
        for (int lIndex = 0; lIndex < lCase.mKept; ++lIndex)
        {
            EXPECT_EQ(lCurve.KeyGetValue(lIndex), float(lIndex) + 1.0f) << lIndex;
        }
        KFCurveKey lZero;
        // Compared byte by byte with a record of zero bytes, so every field of a skipped slot must
        // be zero, not only its value.
        std::memset(static_cast<void*>(&lZero), 0, sizeof lZero);
        for (int lIndex = lCase.mZeroFrom; lIndex < 70; ++lIndex)
        {
            EXPECT_EQ(std::memcmp(lCurve.KeyGetPtr(lIndex), &lZero, sizeof lZero), 0) << lIndex;
        }
        EXPECT_EQ(lCurve.KeyGetValue(70), 7.0f);
    }

    // A value written past the count stays when the keys reach it.
    KFCurve lCurve;
    lAppend(lCurve, 3);
    ASSERT_TRUE(lCurve.ResizeKeyBuffer(10));
    // A value written at slot 6 with count 3 adds no key.
    lCurve.KeySetValue(6, 5.0f);
    // Writing slot 8 adds keys 3 to 8: slot 6 keeps the 5 written before, with time 0, and slot 7
    // is zero.
    lCurve.KeySet(8, Seconds(9), 1.0f);
    EXPECT_EQ(lCurve.KeyGetValue(6), 5.0f);
    EXPECT_EQ(lCurve.KeyGetTime(6).Get(), 0);
    EXPECT_EQ(lCurve.KeyGetValue(7), 0.0f);
    // Keys below the old count are untouched.
    EXPECT_EQ(lCurve.KeyGetValue(2), 3.0f);
}

TEST(KFCurveStorageTest, NewKeysDoNotInheritFlagsOfRemovedOnes)
{
    typedef void (*Writer)(KFCurve&);
    const Writer lWriters[] = {
        [](KFCurve& pCurve) { pCurve.KeyAppendFast(Seconds(5), 1.0f); },
        [](KFCurve& pCurve) { pCurve.KeySet(2, Seconds(5), 1.0f); },
        [](KFCurve& pCurve) { pCurve.KeySetTCB(2, Seconds(5), 1.0f); },
    };
    for (Writer lWrite : lWriters)
    {
        KFCurve lCurve;
        for (int lIndex = 0; lIndex < 3; ++lIndex)
        {
            lCurve.KeyAppendFast(Seconds(lIndex), float(lIndex));
        }
        // Key 2 is selected and given every velocity before it is removed, so its slot still holds
        // those flags.
        lCurve.KeyGetPtr(2)->SetSelected(true);
        lCurve.KeySetTangentVelocityMode(2, KFCURVE_VELOCITY_ALL);
        lCurve.KeyRemoveAt(2);
        // Each writer puts a new key at index 2, which must start with fresh flags whichever way
        // it was written.
        lWrite(lCurve);
        ASSERT_EQ(lCurve.KeyGetCount(), 3);
        EXPECT_FALSE(lCurve.KeyGetSelected(2));
        EXPECT_EQ(lCurve.KeyGetTangentVelocityMode(2), KFCURVE_VELOCITY_NONE);
    }
}

TEST(KFCurveStorageTest, RemovingKeys)
{
    // Key i sits at i seconds with value i + 1.
    auto lBuild = [](KFCurve& pCurve, int pCount) {
        for (int lIndex = 0; lIndex < pCount; ++lIndex)
        {
            pCurve.KeyAdd(Seconds(lIndex), MakeKey(0, float(lIndex) + 1.0f));
        }
    };
    {
        KFCurve lCurve;
        lBuild(lCurve, 1);
        EXPECT_TRUE(lCurve.KeyRemoveAt(0));
        EXPECT_EQ(lCurve.KeyGetCount(), 0);
        EXPECT_EQ(lCurve.GetValue(), 1.0f) << "the only key's value becomes the default";
        // With no keys left, removing index 0 or the range 0 to 0 is refused.
        EXPECT_FALSE(lCurve.KeyRemoveAt(0));
        EXPECT_FALSE(lCurve.KeyRemove(0, 0));
    }
    {
        KFCurve lCurve;
        lBuild(lCurve, 8);
        // Both bounds are exclusive: of the keys at 0 to 7 s, those at 3 and 4 s go while those at
        // 2 and 5 s stay, leaving 6 keys.
        EXPECT_TRUE(lCurve.KeyRemoveInsideSpan(Seconds(2), Seconds(5)));
        ASSERT_EQ(lCurve.KeyGetCount(), 6);
        EXPECT_EQ(lCurve.KeyGetValue(2), 3.0f);
        EXPECT_EQ(lCurve.KeyGetValue(3), 6.0f) << "keys 3 and 4 only are removed";
    }
    {
        KFCurve lCurve;
        lBuild(lCurve, 100);
        // 100 keys in blocks of 25 use blocks 0 to 3.
        EXPECT_EQ(lCurve.GetLastBlockIndex(), 3);
        EXPECT_TRUE(lCurve.KeyRemove(10, 69));
        EXPECT_EQ(lCurve.GetLastBlockIndex(), 2) << "only block 1 lay wholly inside the range";
        EXPECT_EQ(lCurve.KeyGetValue(9), 10.0f);
        // Index 10 now holds the former key 70, value 71.
        EXPECT_EQ(lCurve.KeyGetValue(10), 71.0f);
        // Of the 40 keys left, indices 0 to 29 go, leaving the former keys 90 to 99 with values 91
        // to 100.
        EXPECT_TRUE(lCurve.KeyRemove(0, 29));
        EXPECT_EQ(lCurve.KeyGetCount(), 10);
        EXPECT_EQ(lCurve.GetLastBlockIndex(), 1) << "block 0 lay wholly inside the range";
        EXPECT_EQ(lCurve.KeyGetValue(0), 91.0f);
        EXPECT_EQ(lCurve.KeyGetValue(9), 100.0f);
        // Fills the evaluation cache so the next check can see it invalidated.
        lCurve.EvaluateCached(Seconds(95));
        EXPECT_TRUE(lCurve.KeyRemove(5, 4)) << "an empty range removes nothing";
        EXPECT_EQ(lCurve.KeyGetCount(), 10);
        EXPECT_FALSE(lCurve.IsEvaluationCacheValid()) << "but still invalidates the cache";
        // Index 10 is past the last key, 9, so the range is refused.
        EXPECT_FALSE(lCurve.KeyRemove(0, 10));
        lCurve.ResizeKeyBuffer(200);
        // 200 keys need blocks 0 to 7.
        EXPECT_EQ(lCurve.GetLastBlockIndex(), 7) << "freed blocks are allocated again on growth";
        EXPECT_TRUE(lCurve.KeyRemove(0, 9));
        EXPECT_EQ(lCurve.KeyGetCount(), 0);
        EXPECT_EQ(lCurve.GetValue(), 91.0f) << "the former key 0 gives the default";
    }
}

TEST(KFCurveStorageTest, KeysRemovedNearTheFrontLeaveEveryOtherKeyInPlace)
{
    // Removals near the front move the earlier keys instead of the later ones;
    // every reader, addition, copy and range removal after them must still
    // find each key at its index.
    KFCurve lCurve;
    for (int lIndex = 0; lIndex < 60; ++lIndex)
    {
        lCurve.KeyAdd(Seconds(lIndex), MakeKey(0, float(lIndex)));
    }
    for (int lIndex = 0; lIndex < 20; ++lIndex)
    {
        // Twenty removals at index 0 leave keys 20 to 59; removing index 3 then drops the key of
        // value 23.
        ASSERT_TRUE(lCurve.KeyRemoveAt(0));
    }
    ASSERT_TRUE(lCurve.KeyRemoveAt(3));
    std::vector<float> lExpected;
    for (int lIndex = 20; lIndex < 60; ++lIndex)
    {
        if (lIndex != 23)
        {
            lExpected.push_back(float(lIndex));
        }
    }
    auto lValues = [](const KFCurve& pCurve) {
        std::vector<float> lValues;
        for (int lIndex = 0; lIndex < pCurve.KeyGetCount(); ++lIndex)
        {
            lValues.push_back(pCurve.KeyGetValue(lIndex));
        }
        return lValues;
    };
    EXPECT_EQ(lValues(lCurve), lExpected);

    KFCurve lCopy;
    lCopy.CopyFrom(lCurve, true);
    EXPECT_EQ(lValues(lCopy), lExpected) << "a copy starts from the source's first key";

    // 23 s goes back between 22 s and 24 s at index 3, and 100 s after all keys.
    lCurve.KeyAdd(Seconds(23), MakeKey(0, 23.0f));
    lCurve.KeyAdd(Seconds(100), MakeKey(0, 100.0f));
    lExpected.insert(lExpected.begin() + 3, 23.0f);
    lExpected.push_back(100.0f);
    EXPECT_EQ(lValues(lCurve), lExpected);

    while (lCurve.KeyGetCount() > 3)
    {
        // Removing index 1 until three keys remain keeps the first key and the last two.
        ASSERT_TRUE(lCurve.KeyRemoveAt(1));
    }
    EXPECT_EQ(lValues(lCurve), (std::vector<float>{20.0f, 59.0f, 100.0f}));
    EXPECT_TRUE(lCurve.KeyRemove(0, 1));
    EXPECT_EQ(lValues(lCurve), std::vector<float>{100.0f});
}

TEST(KFCurveStorageTest, RemovingAKeyKeepsTheNextKeysLeftSlope)
{
    KFCurve lCurve;
    for (int lIndex = 0; lIndex < 4; ++lIndex)
    {
        KFCurveKey lKey;
        lKey.Init();
        // Cubic keys with broken tangents: key i gets i as its right slope argument and 10 + i as
        // its next-left one, so the left derivative of key 2 is the 11 given on key 1.
        lKey.Set(Seconds(lIndex), float(lIndex * lIndex), KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_BREAK,
                 float(lIndex), float(10 + lIndex));
        lCurve.KeyAdd(Seconds(lIndex), lKey);
    }
    float lLeftOfKey2 = lCurve.KeyGetLeftDerivative(2);
    EXPECT_EQ(lLeftOfKey2, 11.0f);
    EXPECT_TRUE(lCurve.KeyRemoveAt(1));
    // Key 2 becomes key 1 and must keep its left slope of 11, not take key 0's 10.
    EXPECT_EQ(lCurve.KeyGetLeftDerivative(1), lLeftOfKey2);
}

TEST(KFCurveStorageTest, CopyAndClone)
{
    KFCurve lSource;
    for (int lIndex = 0; lIndex < 30; ++lIndex)
    {
        lSource.KeyAdd(Seconds(lIndex), MakeKey(0, float(lIndex)));
    }
    const float lColor[3] = {0.1f, 0.2f, 0.3f};
    lSource.SetColor(lColor);
    lSource.SetUserWord(77);
    lSource.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
    // A post-extrapolation count of -1 must survive the copy as it is.
    lSource.SetPostExtrapolationCount(-1);

    KFCurve lCopy;
    // A key of the copy's own, which CopyFrom replaces with the source's 30.
    lCopy.KeyAdd(Seconds(100), MakeKey(0, 5.0f));
    lCopy.CopyFrom(lSource, true);
    ASSERT_EQ(lCopy.KeyGetCount(), 30);
    EXPECT_EQ(lCopy.KeyGetValue(29), 29.0f);
    EXPECT_EQ(lCopy.GetColor()[2], 0.3f);
    EXPECT_EQ(lCopy.GetUserWord(), 77u);
    EXPECT_EQ(lCopy.GetPostExtrapolation(), KFCURVE_EXTRAPOLATION_REPETITION);
    EXPECT_EQ(lCopy.GetPostExtrapolationCount(), -1);

    KFCurve lNoKeys;
    lNoKeys.KeyAdd(Seconds(1), MakeKey(0, 5.0f));
    lSource.SetValue(42.0f);
    // false copies the settings and default value but no keys, and the copy's own key is dropped.
    lNoKeys.CopyFrom(lSource, false);
    EXPECT_EQ(lNoKeys.KeyGetCount(), 0);
    EXPECT_EQ(lNoKeys.GetValue(), 42.0f);

    KFCurve* lWhole = lSource.Clone(KTIME_MINUS_INFINITE, KTIME_INFINITE);
    ASSERT_NE(lWhole, nullptr);
    EXPECT_EQ(lWhole->KeyGetCount(), 30);
    EXPECT_EQ(lWhole->GetColor()[0], 0.1f);
    KFCurve::Destroy(lWhole);

    // Both bounds are inclusive: the keys at 10, 11 and 12 s are cloned.
    KFCurve* lPart = lSource.Clone(Seconds(10), Seconds(12));
    ASSERT_NE(lPart, nullptr);
    ASSERT_EQ(lPart->KeyGetCount(), 3) << "a finite span clones the keys inside it";
    EXPECT_EQ(lPart->KeyGetValue(0), 10.0f);
    EXPECT_EQ(lPart->KeyGetValue(2), 12.0f);
    // The clone carries the source's default value, 42 since the SetValue above, and its user
    // word.
    EXPECT_EQ(lPart->GetValue(), 42.0f);
    EXPECT_EQ(lPart->GetUserWord(), 77u);
    KFCurve::Destroy(lPart);
    // Destroying null is accepted.
    KFCurve::Destroy(nullptr);
}

TEST(KFCurveEventTest, BracketedEditsDeliverOneCombinedNotice)
{
    KFCurve lCurve;
    for (int lIndex = 0; lIndex < 10; ++lIndex)
    {
        lCurve.KeyAppendFast(Seconds(lIndex), 0.0f);
    }
    Recorder lRecorder;
    lCurve.CallbackRegister(&Recorder::Callback, &lRecorder);

    // Nested brackets: nothing is delivered until the outer KeyModifyEnd.
    lCurve.KeyModifyBegin();
    lCurve.KeyModifyBegin();
    lCurve.KeySetValue(7, 1.0f);
    lCurve.KeySetValue(3, 1.0f);
    lCurve.KeyModifyEnd();
    EXPECT_TRUE(lRecorder.mEvents.empty()) << "only the outermost end delivers";
    lCurve.KeyModifyEnd();
    ASSERT_EQ(lRecorder.mEvents.size(), 1u);
    EXPECT_EQ(lRecorder.mEvents[0].mType, 0x2010u);
    // The combined notice spans the lowest to the highest edited index, 3 to 7, and counts the two
    // edits.
    EXPECT_EQ(lRecorder.mEvents[0].mKeyIndexStart, 3);
    EXPECT_EQ(lRecorder.mEvents[0].mKeyIndexStop, 7);
    EXPECT_EQ(lRecorder.mEvents[0].mEventCount, 2);
    // Once delivered, the curve's pending event is reset.
    EXPECT_EQ(lCurve.GetEvent().mEventCount, 0);

    lCurve.KeyModifyBegin();
    lCurve.KeySetTime(4, Seconds(4.5));
    // A change of the curve's default value inside the bracket makes the notice start at index -1.
    lCurve.SetValue(3.0f);
    lCurve.KeyModifyEnd();
    ASSERT_EQ(lRecorder.mEvents.size(), 2u);
    EXPECT_EQ(lRecorder.mEvents[1].mType, 0x4011u);
    EXPECT_EQ(lRecorder.mEvents[1].mKeyIndexStart, -1) << "a curve-level change is included";
    EXPECT_EQ(lRecorder.mEvents[1].mKeyIndexStop, 4);

    // Outside a bracket a removal delivers its own notice at once.
    lCurve.KeyRemoveAt(2);
    ASSERT_EQ(lRecorder.mEvents.size(), 3u);
    EXPECT_EQ(lRecorder.mEvents[2].mType & 0x1010u, 0x1010u);

    lCurve.KeyClear();
    ASSERT_EQ(lRecorder.mEvents.size(), 4u) << "clearing is one notice";
    EXPECT_EQ(lRecorder.mEvents[3].mType, 0x1010u);
    EXPECT_EQ(lRecorder.mEvents[3].mKeyIndexStart, 0);
    EXPECT_EQ(lRecorder.mEvents[3].mKeyIndexStop, 9);
    EXPECT_EQ(lRecorder.mEvents[3].mEventCount, 2);
    lCurve.CallbackUnregister(&Recorder::Callback, &lRecorder);
}

TEST(KFCurveEventTest, RegistrationsAreCountedAndRemovedFromTheEnd)
{
    Recorder lFirst;
    Recorder lSecond;
    KFCurve lCurve;
    lCurve.CallbackRegister(&Recorder::Callback, &lFirst);
    lCurve.CallbackRegister(&Recorder::Callback, &lSecond);
    // lFirst is registered twice and lSecond once; registrations are counted, not merged.
    lCurve.CallbackRegister(&Recorder::Callback, &lFirst);
    // One removal leaves one registration of lFirst, so each recorder hears the value change once.
    lCurve.CallbackUnregister(&Recorder::Callback, &lFirst);
    lCurve.SetValue(1.0f);
    EXPECT_EQ(lFirst.mEvents.size(), 1u);
    EXPECT_EQ(lSecond.mEvents.size(), 1u);
    lCurve.CallbackUnregister(&Recorder::Callback, &lFirst);
    // The second of these finds nothing left to remove and changes nothing.
    lCurve.CallbackUnregister(&Recorder::Callback, &lFirst);
    lCurve.SetPreExtrapolation(2);
    EXPECT_EQ(lFirst.mEvents.size(), 1u);
    // Only lSecond hears the extrapolation change.
    EXPECT_EQ(lSecond.mEvents.size(), 2u);
    EXPECT_EQ(lSecond.mEvents[1].mType, 0x8010u);
    lCurve.CallbackUnregister(&Recorder::Callback, &lSecond);
}

// On the destroy notice it unregisters itself and its partner.
struct Unregisterer
{
    // The listener whose registration this one also removes on the destroy notice.
    Unregisterer* mPartner = nullptr;
    std::vector<uint32_t> mTypes;

    // Records every notice type; on the destroy notice it removes its own registration and its
    // partner's, so a later listener may already have been removed when its turn comes.
    static void Callback(KFCurve* pCurve, KFCurveEvent* pEvent, void* pObject)
    {
        Unregisterer* lSelf = static_cast<Unregisterer*>(pObject);
        lSelf->mTypes.push_back(pEvent->mType);
        if (pEvent->mType & KFCURVEEVENT_DESTROY)
        {
            pCurve->CallbackUnregister(&Unregisterer::Callback, lSelf);
            pCurve->CallbackUnregister(&Unregisterer::Callback, lSelf->mPartner);
        }
    }
};

TEST(KFCurveEventTest, DestroyNoticeReachesEveryCallbackWhileTheyUnregister)
{
    Unregisterer lFirst;
    Unregisterer lSecond;
    Unregisterer lThird;
    lFirst.mPartner = &lSecond;
    lSecond.mPartner = &lThird;
    // A ring: the first removes the second before the second's turn, the second the third, yet
    // each of the three must still hear both notices.
    lThird.mPartner = &lFirst;
    KFCurve* lCurve = KFCurve::Create();
    // The one key gives the destruction a removal notice ahead of the destroy notice.
    lCurve->KeyAppendFast(Seconds(0), 1.0f);
    lCurve->CallbackRegister(&Unregisterer::Callback, &lFirst);
    lCurve->CallbackRegister(&Unregisterer::Callback, &lSecond);
    lCurve->CallbackRegister(&Unregisterer::Callback, &lThird);
    KFCurve::Destroy(lCurve);
    for (const Unregisterer* lOne : {&lFirst, &lSecond, &lThird})
    {
        ASSERT_EQ(lOne->mTypes.size(), 2u);
        EXPECT_EQ(lOne->mTypes[0], 0x1010u) << "the removal notice comes first, from its own bracket";
        EXPECT_EQ(lOne->mTypes[1], 0x200u);
    }
}

TEST(KFCurveEventTest, AppendFastOnlyCountsAPendingChange)
{
    KFCurve lCurve;
    Recorder lRecorder;
    lCurve.CallbackRegister(&Recorder::Callback, &lRecorder);
    lCurve.KeyAppendFast(Seconds(0), 1.0f);
    lCurve.KeyAppendFast(Seconds(1), 2.0f);
    // Instead of a notice, each append adds one to the pending-change count.
    EXPECT_TRUE(lRecorder.mEvents.empty());
    EXPECT_EQ(lCurve.GetPendingChanges(), 2);
    lCurve.CallbackUnregister(&Recorder::Callback, &lRecorder);
}

TEST(KFCurveEventTest, CountersOfALongLivedCurveDoNotOverflow)
{
    KFCurve lCurve;
    lCurve.AddPendingChanges(std::numeric_limits<int>::max());
    // INT_MAX pending changes plus one append wraps to INT_MIN, -2147483648.
    lCurve.KeyAppendFast(Seconds(0), 1.0f);
    EXPECT_EQ(lCurve.GetPendingChanges(), std::numeric_limits<int>::min()) << "the change counter wraps";
    // SetValue counts a pending change too, as INT_MIN + 1 shows.
    lCurve.SetValue(2.0f);
    EXPECT_EQ(lCurve.GetPendingChanges(), std::numeric_limits<int>::min() + 1);

    KFCurveEvent lEvent;
    lEvent.Add(KFCURVEEVENT_VALUE, -1);
    // An event count already at INT_MAX stays there when a further change is added.
    lEvent.mEventCount = std::numeric_limits<int>::max();
    lEvent.Add(KFCURVEEVENT_KEY | KFCURVEEVENT_EDITVALUE, 3);
    EXPECT_EQ(lEvent.mEventCount, std::numeric_limits<int>::max()) << "the event count stays pending";
}

} // namespace

// A callback that cannot be stored (any request its record makes refused)
// is refused as a whole: the caller learns it, and the curve calls nothing,
// whether the list was empty or had to grow past a full block. The
// listeners already there keep hearing each notice once.
TEST(KFCurveCallbackTest, RegistrationWithoutMemoryIsRefusedWhole)
{
    // The second pass lists eight listeners first, so the newcomer must grow the list.
    for (const int lBefore : {0, 8})
    {
        // Each run has the meter refuse request number lRequest; the loop ends on the first run
        // that never reached it.
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            // The recorders outlive the curve, which calls them as it goes.
            Recorder lRecorder;
            std::vector<Recorder> lListed(static_cast<size_t>(lBefore));
            KFCurve lCurve;
            for (Recorder& lOne : lListed)
            {
                ASSERT_TRUE(lCurve.CallbackRegister(Recorder::Callback, &lOne));
            }
            bool lRegistered = false;
            bool lRefused = false;
            {
                AllocationMeter lMeter(lRequest);
                lRegistered = lCurve.CallbackRegister(Recorder::Callback, &lRecorder);
                lRefused = lMeter.Failed();
            }
            // A run without a refusal must have registered, and since request 1 was refused on an
            // earlier run, registering does ask for memory.
            if (!lRefused)
            {
                ASSERT_TRUE(lRegistered) << lBefore << " " << lRequest;
                ASSERT_GT(lRequest, 1u) << lBefore << ": registering takes memory";
                break;
            }
            EXPECT_FALSE(lRegistered) << lBefore << " " << lRequest;
            // A value change after the refusal reaches each earlier listener once and the refused
            // one not at all.
            lCurve.SetValue(1.0f);
            EXPECT_TRUE(lRecorder.mEvents.empty()) << lBefore << " " << lRequest;
            for (const Recorder& lOne : lListed)
            {
                EXPECT_EQ(lOne.mEvents.size(), 1u) << lBefore << " " << lRequest;
            }
            // With memory available registering works, and the listener then hears a change once,
            // not twice.
            ASSERT_TRUE(lCurve.CallbackRegister(Recorder::Callback, &lRecorder));
            lCurve.SetValue(2.0f);
            EXPECT_EQ(lRecorder.mEvents.size(), 1u) << lBefore << " " << lRequest << ": listed once";
            for (Recorder& lOne : lListed)
            {
                lCurve.CallbackUnregister(Recorder::Callback, &lOne);
            }
            lCurve.CallbackUnregister(Recorder::Callback, &lRecorder);
        }
    }
}

// The listener list is copied before a notice goes out, in counted memory
// past a few listeners. Refused that copy, every listener still hears the
// notice once, and the failure is counted.
TEST(KFCurveCallbackTest, ANoticeRefusedItsCopyOfTheListenersStillReachesEachOnce)
{
    // Twelve listeners, past the few that the listener copy holds without counted memory.
    Recorder lRecorders[12];
    KFCurve lCurve;
    for (Recorder& lRecorder : lRecorders)
    {
        ASSERT_TRUE(lCurve.CallbackRegister(Recorder::Callback, &lRecorder));
    }
    uint64_t lRefusals = 0;
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        const size_t lFailures = KMemoryGetFailureCount();
        bool lRefused = false;
        {
            const AllocationMeter lMeter(lRequest);
            // Request lRequest is refused; the notice goes out all the same.
            lCurve.SetValue(float(lRequest));
            lRefused = lMeter.Failed();
        }
        // The failure counter rises exactly when the meter reports a refusal.
        EXPECT_EQ(KMemoryGetFailureCount() != lFailures, lRefused) << lRequest;
        for (Recorder& lRecorder : lRecorders)
        {
            // Each listener hears exactly one value notice per run, refused copy or not; its
            // events are cleared for the next run.
            ASSERT_EQ(lRecorder.mEvents.size(), 1u) << lRequest;
            EXPECT_EQ(lRecorder.mEvents[0].mType & KFCURVEEVENT_VALUE, uint32_t(KFCURVEEVENT_VALUE)) << lRequest;
            lRecorder.mEvents.clear();
        }
        if (!lRefused)
        {
            break;
        }
        ++lRefusals;
    }
    // At least one run was refused, so the copy did ask for counted memory.
    EXPECT_GT(lRefusals, 0u);
    for (Recorder& lRecorder : lRecorders)
    {
        lCurve.CallbackUnregister(Recorder::Callback, &lRecorder);
    }
}

// A listener that, on hearing a notice, unregisters itself or registers a
// newcomer. Those still listed when their turn comes hear the notice once,
// and a newcomer does not hear the notice it was registered during, whether
// or not the copy of the listener list was refused.
struct ChangingListener
{
    KFCurve* mCurve = nullptr;
    // true: the listener unregisters itself on hearing a notice; false: it registers its newcomer
    // instead.
    bool mLeaves = false;
    int mHeard = 0;
    Recorder mNewcomer;
    // Set only when the newcomer's registration succeeded, so a refused one is tried again on a
    // later notice.
    bool mNewcomerListed = false;

    static void Callback(KFCurve* pCurve, KFCurveEvent*, void* pObject)
    {
        ChangingListener& lSelf = *static_cast<ChangingListener*>(pObject);
        ++lSelf.mHeard;
        if (lSelf.mLeaves)
        {
            pCurve->CallbackUnregister(Callback, pObject);
        }
        else if (!lSelf.mNewcomerListed)
        {
            lSelf.mNewcomerListed = pCurve->CallbackRegister(Recorder::Callback, &lSelf.mNewcomer);
        }
    }
};

TEST(KFCurveCallbackTest, ListenersThatLeaveOrJoinDuringANoticeEachHearItOnce)
{
    for (const bool lLeaves : {true, false})
    {
        SCOPED_TRACE(lLeaves ? "leave" : "join");
        uint64_t lRefusals = 0;
        for (uint64_t lRequest = 1;; ++lRequest)
        {
            // New listeners and a new curve each run, so every run starts with twelve listed and
            // no newcomers.
            ChangingListener lListeners[12];
            KFCurve lCurve;
            for (ChangingListener& lListener : lListeners)
            {
                lListener.mCurve = &lCurve;
                lListener.mLeaves = lLeaves;
                ASSERT_TRUE(lCurve.CallbackRegister(ChangingListener::Callback, &lListener));
            }
            bool lRefused = false;
            {
                const AllocationMeter lMeter(lRequest);
                lCurve.SetValue(float(lRequest));
                lRefused = lMeter.Failed();
            }
            for (ChangingListener& lListener : lListeners)
            {
                // Each listener hears the notice once, whether it left during it or others joined
                // before its turn.
                EXPECT_EQ(lListener.mHeard, 1) << lRequest << " at " << (&lListener - lListeners);
                // A newcomer registered during the notice does not hear that notice.
                EXPECT_TRUE(lListener.mNewcomer.mEvents.empty()) << lRequest;
                lCurve.CallbackUnregister(ChangingListener::Callback, &lListener);
                lCurve.CallbackUnregister(Recorder::Callback, &lListener.mNewcomer);
            }
            if (!lRefused)
            {
                break;
            }
            ++lRefusals;
        }
        // In each mode at least one run had a request refused.
        EXPECT_GT(lRefusals, 0u);
    }
}
