// Tests of the time-warp set: lookup by id, clearing the current set, and the
// reference the set keeps on its warps.
#include "fbxfilesdk/animation/kftimewarp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "fbxfilesdk/animation/kfcurvenode.h"
#include "fbxfilesdk/object/kpointermap.h"

namespace {

TEST(KFTimeWarpTest, WarpsAreFoundByIdOnlyWhileTheirSetIsCurrent)
{
    KPointerMap lSet(20);
    KFCurveNode* lThree = KFCurveNode::Create("TW3", nullptr);
    KFCurveNode* lSeven = KFCurveNode::Create("TW7", nullptr);
    ASSERT_TRUE(AddTimeWarpToSet(lSet, 7, lSeven));
    ASSERT_TRUE(AddTimeWarpToSet(lSet, 3, lThree));

    EXPECT_EQ(GetTimeWarpById(7), nullptr);
    SetTimeWarpSet(&lSet);
    EXPECT_EQ(GetTimeWarpById(7), lSeven);
    EXPECT_EQ(GetTimeWarpById(3), lThree);
    EXPECT_EQ(GetTimeWarpById(5), nullptr);
    EXPECT_EQ(GetTimeWarpById(-7), nullptr);
    SetTimeWarpSet(nullptr);
    EXPECT_EQ(GetTimeWarpById(7), nullptr);
    EXPECT_EQ(GetTimeWarpById(3), nullptr);

    ClearTimeWarpSet(lSet);
    EXPECT_EQ(lSet.GetCount(), 0);
}

TEST(KFTimeWarpTest, ASetFilledWithWarpNodesDirectlyIsReadTheSameWay)
{
    // A reader that owns its warps may enter them itself: the values are the warps.
    KPointerMap lSet(20);
    std::unique_ptr<KFCurveNode> lWarp(KFCurveNode::Create("TW", nullptr));
    ASSERT_GE(lSet.Add(reinterpret_cast<void*>(intptr_t(4)), lWarp.get()), 0);
    SetTimeWarpSet(&lSet);
    EXPECT_EQ(GetTimeWarpById(4), lWarp.get());
    SetTimeWarpSet(nullptr);
    lSet.Clear();
}

TEST(KFTimeWarpTest, TheSetKeepsItsWarpsAliveAndReleasesThemWhenCleared)
{
    KPointerMap lSet(20);
    KFCurveNode* lWarp = KFCurveNode::Create("TW", nullptr);
    KFCurveNode* lUnused = KFCurveNode::Create("Unused", nullptr);
    ASSERT_TRUE(AddTimeWarpToSet(lSet, 1, lWarp));
    ASSERT_TRUE(AddTimeWarpToSet(lSet, 2, lUnused));
    SetTimeWarpSet(&lSet);

    // A channel that takes the warp and lets go of it again leaves it in the set.
    std::unique_ptr<KFCurveNode> lFirst(KFCurveNode::Create("T", nullptr));
    lFirst->SetTimeWarp(GetTimeWarpById(1));
    lFirst->SetTimeWarp(nullptr);
    ASSERT_EQ(GetTimeWarpById(1), lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);

    // A channel that still refers to the warp keeps it after the set is cleared;
    // the warp no channel took is deleted with the set (the leak check sees it).
    std::unique_ptr<KFCurveNode> lSecond(KFCurveNode::Create("R", nullptr));
    lSecond->SetTimeWarp(GetTimeWarpById(1));
    SetTimeWarpSet(nullptr);
    ClearTimeWarpSet(lSet);
    ASSERT_EQ(lSecond->GetTimeWarp(), lWarp);
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
}

TEST(KFTimeWarpTest, MergeSamplingPeriodIsAThirtiethOfASecond)
{
    EXPECT_EQ(GetMergeSamplingPeriod().Get() * 30, 46186158000LL);
}

} // namespace
