// Tests of the unroll filter: continuity of Euler sequences, the alternate Euler
// solution, gimbal lock, spans, refusals of non-rotation channels, key
// synchronisation of the three curves and the angular distance.
#include "fbxfilesdk/animation/kfcurvefilterunroll.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "fbxfilesdk/animation/kfcurve.h"
#include "fbxfilesdk/animation/kfcurvenode.h"
#include "tests/animation/kfcurvenodetesting.h"
#include "tests/foundation/memorytesting.h"

namespace {

// NodePtr owns the root returned by Rotation or KFCurveNode::Create, so each case releases its
// node even when an ASSERT inside ExpectKeys returns early.
typedef std::unique_ptr<KFCurveNode> NodePtr;
// One key's X, Y and Z angles in degrees; element c goes to child c of the channel Rotation
// builds.
typedef std::array<float, 3> Triple;

// A channel of layer type pLayerType with "X", "Y", "Z" keyed once a second.
KFCurveNode* Rotation(const std::vector<Triple>& pKeys, int pLayerType = KFCL_EULER_XYZ, int pOrder = 0)
{
    // Key k of every child is placed at k seconds, so a vector of n triples gives each of the
    // three curves n keys at 0, 1, ..., n-1 s.
    KFCurveNode* lNode = KFCurveNode::Create("R", nullptr);
    const char* lNames[3] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; c++)
    {
        KFCurveNode* lChild = Leaf(lNames[c]);
        for (size_t k = 0; k < pKeys.size(); k++)
        {
            AddKey(lChild->FCurveGet(), Seconds(double(k)), pKeys[k][size_t(c)]);
        }
        lNode->Add(lChild);
    }
    lNode->SetLayerType(pLayerType);
    lNode->SetRotationOrder(pOrder);
    return lNode;
}

// Checks that each of the three children holds exactly as many keys as pExpected, at whole seconds
// k, with values within 1e-4; the ASSERT on the count leaves the function before pExpected could
// be indexed past its end.
void ExpectKeys(KFCurveNode* pNode, const std::vector<Triple>& pExpected, const char* pName)
{
    for (int c = 0; c < 3; c++)
    {
        KFCurve* lCurve = pNode->Get(c)->FCurveGet();
        ASSERT_EQ(lCurve->KeyGetCount(), int(pExpected.size())) << pName << " channel " << c;
        for (int k = 0; k < lCurve->KeyGetCount(); k++)
        {
            EXPECT_EQ(lCurve->KeyGetTime(k), Seconds(double(k))) << pName << " key " << k;
            EXPECT_NEAR(lCurve->KeyGetValue(k), pExpected[size_t(k)][size_t(c)], 1e-4)
                << pName << " key " << k << " channel " << c;
        }
    }
}

TEST(KFCurveFilterUnrollTest, SequencesBecomeContinuous)
{
    struct Case
    {
        const char* mName;
        int mOrder;
        double mStart;
        std::vector<Triple> mKeys;
        std::vector<Triple> mExpected;
    };
    // "turning past 180": the jump from 170 to -170 is 340 degrees, and adding 360 turns it into a
    // 20 degree step to 190, after which -150 becomes 210. "first key against zero": with no start
    // time the first key is unrolled against zero, so 350 becomes -10. "span from the second key":
    // a start of 1 s leaves key 0 at 350, and keys 1 and 2 are unrolled against it, so they stay
    // at 350.
    const Case lCases[] = {
        {"turning past 180",
         0,
         -1.0,
         {{0, 0, 170}, {0, 0, -170}, {0, 0, -150}},
         {{0, 0, 170}, {0, 0, 190}, {0, 0, 210}}},
        {"first key against zero",
         0,
         -1.0,
         {{350, 0, 0}, {350, 0, 0}, {350, 0, 0}},
         {{-10, 0, 0}, {-10, 0, 0}, {-10, 0, 0}}},
        {"span from the second key",
         0,
         1.0,
         {{350, 0, 0}, {350, 0, 0}, {350, 0, 0}},
         {{350, 0, 0}, {350, 0, 0}, {350, 0, 0}}},
        {"alternate solution", 0, -1.0, {{0, 0, 0}, {180, 180, 180}}, {{0, 0, 0}, {0, 0, 0}}},
        {"gimbal lock at 90", 0, -1.0, {{0, 0, 0}, {10, 90, 30}}, {{0, 0, 0}, {-10, 90, 10}}},
        {"gimbal lock at 270", 0, -1.0, {{0, 0, 0}, {10, 270, 30}}, {{0, 0, 0}, {20, -90, 20}}},
        {"other axis order", 8, -1.0, {{0, 0, 170}, {0, 0, -170}}, {{0, 0, 170}, {0, 0, 190}}},
        {"spheric order", 12, -1.0, {{350, 0, 0}, {350, 0, 0}}, {{350, 0, 0}, {350, 0, 0}}},
        {"a single key", 0, -1.0, {{350, 0, 0}}, {{350, 0, 0}}},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Rotation(lCase.mKeys, KFCL_EULER_XYZ, lCase.mOrder));
        KFCurveFilterUnroll lFilter;
        // A negative mStart means no start time is set, so the filter keeps its default span.
        if (lCase.mStart >= 0.0)
        {
            lFilter.SetStartTime(Seconds(lCase.mStart));
        }
        EXPECT_TRUE(lFilter.ApplyToNode(lNode.get(), true)) << lCase.mName;
        ExpectKeys(lNode.get(), lCase.mExpected, lCase.mName);
    }
}

TEST(KFCurveFilterUnrollTest, ThreeLooseCurvesAreUnrolledAsXYZ)
{
    // The same keys as "turning past 180", here handed over as bare curves rather than as a node.
    NodePtr lSource(Rotation({{0, 0, 170}, {0, 0, -170}, {0, 0, -150}}));
    KFCurve* lCurves[3] = {lSource->Get(0)->FCurveGet(), lSource->Get(1)->FCurveGet(), lSource->Get(2)->FCurveGet()};
    KFCurveFilterUnroll lFilter;
    EXPECT_TRUE(lFilter.ApplyToCurves(lCurves, 3));
    ExpectKeys(lSource.get(), {{0, 0, 170}, {0, 0, 190}, {0, 0, 210}}, "loose curves");

    // With two curves, or with a single curve, ApplyToCurves fails; the first of these failures is
    // checked by its error ID and the second by its message.
    EXPECT_FALSE(lFilter.ApplyToCurves(lCurves, 2));
    EXPECT_EQ(lFilter.GetLastErrorID(), 2);
    EXPECT_FALSE(lFilter.ApplyToCurve(lCurves[0]));
    EXPECT_STREQ(lFilter.GetLastErrorString(), "Unroll Filter, Works only on rotation CurveNodes.");
}

TEST(KFCurveFilterUnrollTest, ChannelsThatAreNoRotationOfThreeCurvesAreRefused)
{
    struct Case
    {
        const char* mName;
        int mLayerType;
        bool mDropZ;
        bool mClearKeys;
        int mStatus;
    };
    // KFCL_ADD and a node that has lost its Z child both fail with error ID 2, while three curves
    // without keys fail with error ID 0.
    const Case lCases[] = {
        {"translation", KFCL_ADD, false, false, 2},
        {"rotation without Z", KFCL_EULER_XYZ, true, false, 2},
        {"rotation without keys", KFCL_EULER_XYZ, false, true, 0},
    };
    for (const Case& lCase : lCases)
    {
        NodePtr lNode(Rotation({{0, 0, 170}, {0, 0, -170}}, lCase.mLayerType));
        if (lCase.mDropZ)
        {
            // After removing Z, the node has only children 0 and 1, which is why the check below
            // reads child 1 in this case.
            lNode->Delete(2);
        }
        if (lCase.mClearKeys)
        {
            for (int c = 0; c < 3; c++)
            {
                lNode->Get(c)->FCurveGet()->KeyClear();
            }
        }
        KFCurveFilterUnroll lFilter;
        EXPECT_FALSE(lFilter.ApplyToNode(lNode.get(), true)) << lCase.mName;
        EXPECT_EQ(lFilter.GetLastErrorID(), lCase.mStatus) << lCase.mName;
        // A refused channel must keep its keys: X still has two, and the second key of Z (or of Y,
        // when Z is gone) keeps its original value.
        if (!lCase.mClearKeys)
        {
            EXPECT_EQ(lNode->Get(0)->FCurveGet()->KeyGetCount(), 2) << lCase.mName;
            EXPECT_EQ(lNode->Get(lCase.mDropZ ? 1 : 2)->FCurveGet()->KeyGetValue(1), lCase.mDropZ ? 0.0f : -170.0f)
                << lCase.mName;
        }
    }

    // The import's rotation filter leaves a translation alone.
    NodePtr lTranslation(Rotation({{0, 0, 170}, {0, 0, -170}}, KFCL_ADD));
    // Over an unbounded span, the KFCL_ADD node keeps -170, while the Euler node below gets 190,
    // the same result as a direct unroll.
    ApplyRotationFilter(lTranslation.get(), KTIME_MINUS_INFINITE, KTIME_INFINITE);
    EXPECT_EQ(lTranslation->Get(2)->FCurveGet()->KeyGetValue(1), -170.0f);
    NodePtr lRotation(Rotation({{0, 0, 170}, {0, 0, -170}}));
    ApplyRotationFilter(lRotation.get(), KTIME_MINUS_INFINITE, KTIME_INFINITE);
    EXPECT_NEAR(lRotation->Get(2)->FCurveGet()->KeyGetValue(1), 190.0f, 1e-4);
}

TEST(KFCurveFilterUnrollTest, CurvesKeyedAtDifferentTimesEndWithTheUnionOfTheirTimes)
{
    NodePtr lNode(KFCurveNode::Create("R", nullptr));
    const char* lNames[3] = {"X", "Y", "Z"};
    // X is keyed only at 0 s, Y only at 1 s and Z only at 2 s, each with the value 10.
    const double lTimes[3] = {0.0, 1.0, 2.0};
    for (int c = 0; c < 3; c++)
    {
        KFCurveNode* lChild = Leaf(lNames[c]);
        AddKey(lChild->FCurveGet(), Seconds(lTimes[c]), 10.0f);
        lNode->Add(lChild);
    }
    lNode->SetLayerType(KFCL_EULER_XYZ);
    KFCurveFilterUnroll lFilter;
    EXPECT_TRUE(lFilter.ApplyToNode(lNode.get(), true));
    // After unrolling, each curve carries keys at all three times, the union of the times of the
    // three curves.
    for (int c = 0; c < 3; c++)
    {
        KFCurve* lCurve = lNode->Get(c)->FCurveGet();
        ASSERT_EQ(lCurve->KeyGetCount(), 3) << c;
        for (int k = 0; k < 3; k++)
        {
            EXPECT_EQ(lCurve->KeyGetTime(k), Seconds(lTimes[k])) << c << " " << k;
        }
    }
}

TEST(KFCurveFilterUnrollTest, AngularTestKeepsTheReferenceWhenTriplesDifferByWholeTurns)
{
    // With the test on, the second key (a whole turn from the first) does not
    // become the reference, so the third key is unrolled against the first.
    NodePtr lNode(Rotation({{0, 0, 10}, {0, 0, 370}, {0, 0, 20}}));
    KFCurveFilterUnroll lFilter;
    lFilter.SetAngularTest(true);
    lFilter.SetTolerance(0.25);
    EXPECT_TRUE(lFilter.ApplyToNode(lNode.get(), true));
    // The 370 of the second key comes back to 10, and 20 is kept because it is unrolled against
    // the first key's 10, not against 370.
    ExpectKeys(lNode.get(), {{0, 0, 10}, {0, 0, 10}, {0, 0, 20}}, "angular test");
}

TEST(KFCurveFilterUnrollTest, AngularDistanceComparesRotationAndTripleDifference)
{
    struct Case
    {
        double mFirst[3];
        double mSecond[3];
        double mExpected;
    };
    // Identical triples give 100 and a 10 degree difference in Z gives 1. A full turn in Z, or
    // (180, 180, 180) against (0, 0, 0), gives 0.
    const Case lCases[] = {
        {{0, 0, 0}, {0, 0, 0}, 100.0},
        {{0, 0, 0}, {0, 0, 10}, 1.0},
        {{0, 0, 0}, {0, 0, 360}, 0.0},
        {{0, 0, 0}, {180, 180, 180}, 0.0},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_NEAR(KFCurveFilterUnroll::GetAngularDistance(lCase.mFirst, lCase.mSecond), lCase.mExpected, 1e-4)
            << lCase.mSecond[0] << " " << lCase.mSecond[2];
    }
}

// The time and value of every key of the three angles.
std::vector<std::vector<std::pair<int64_t, float>>> AngleKeys(KFCurveNode* pNode)
{
    // Raw tick counts and float values are kept, so two snapshots can be compared exactly with ==
    // and !=.
    std::vector<std::vector<std::pair<int64_t, float>>> lAngles(3);
    for (int c = 0; c < 3; c++)
    {
        const KFCurve* lCurve = pNode->Get(c)->FCurveGet();
        for (int k = 0; k < lCurve->KeyGetCount(); k++)
        {
            lAngles[size_t(c)].emplace_back(lCurve->KeyGetTime(k).Get(), lCurve->KeyGetValue(k));
        }
    }
    return lAngles;
}

// Refused any request (the working copy, the key synchronisation of the
// copy, the write back over the span), the filter answers false and the
// angles keep their keys; unrefused it is whole. The angles are keyed at
// different times, so that the copy needs synchronising, and turn past 180,
// so that unrolling changes values.
TEST(KFCurveFilterUnrollTest, AnUnrollRefusedItsMemoryAnswersFalseAndChangesNothing)
{
    // Child c is keyed at k + c seconds for k = 0..3 (X at 0..3 s, Y at 1..4 s, Z at 2..5 s), so
    // the times differ between curves; the values alternate 170 and -170, so every step crosses
    // 180.
    const auto lMakeNode = [] {
        NodePtr lNode(KFCurveNode::Create("R", nullptr));
        const char* lNames[3] = {"X", "Y", "Z"};
        for (int c = 0; c < 3; c++)
        {
            KFCurveNode* lChild = Leaf(lNames[c]);
            for (int k = 0; k < 4; k++)
            {
                AddKey(lChild->FCurveGet(), Seconds(double(k + c)), k % 2 == 0 ? 170.0f : -170.0f);
            }
            lNode->Add(lChild);
        }
        lNode->SetLayerType(KFCL_EULER_XYZ);
        return lNode;
    };
    // The snapshot is taken from a fresh node that is never filtered; that temporary node is
    // destroyed once AngleKeys has copied its keys.
    const auto lBefore = AngleKeys(lMakeNode().get());
    NodePtr lReference(lMakeNode());
    KFCurveFilterUnroll lReferenceFilter;
    ASSERT_TRUE(lReferenceFilter.ApplyToNode(lReference.get(), true));
    const auto lWhole = AngleKeys(lReference.get());
    // Ensures the unroll really changes values; otherwise the "changes nothing" check below could
    // pass without testing anything.
    ASSERT_NE(lWhole, lBefore);
    // The node is made outside the meter on each run: only the filter's own
    // requests are refused.
    for (uint64_t lRequest = 1;; ++lRequest)
    {
        // Each run constructs the meter with the next request number. The loop ends at the first
        // run whose meter reports no failure, and that run must also have applied the filter.
        NodePtr lNode(lMakeNode());
        bool lApplied = false;
        bool lRefused = false;
        {
            // The meter lives only inside these braces, so AngleKeys and the gtest checks after it
            // run without its influence.
            const AllocationMeter lMeter(lRequest);
            KFCurveFilterUnroll lFilter;
            lApplied = lFilter.ApplyToNode(lNode.get(), true);
            lRefused = lMeter.Failed();
        }
        const auto lAfter = AngleKeys(lNode.get());
        if (lApplied)
        {
            EXPECT_EQ(lAfter, lWhole) << "request " << lRequest;
        }
        else
        {
            EXPECT_TRUE(lRefused) << "request " << lRequest;
            EXPECT_EQ(lAfter, lBefore) << "request " << lRequest;
        }
        if (!lRefused)
        {
            EXPECT_TRUE(lApplied);
            break;
        }
    }
}

} // namespace
