// Tests of the plug class table, class filters and weak handles.
#include "fbxfilesdk/object/kplugclass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/object/kplugtesting.h"

using objtest::PlugSystemScope;
using objtest::TestPlug;

// Checks that a class index maps to a class info whose stored name and GetIndex agree with it, and
// that the index holes around the table give no info.
TEST(KPlugClassTest, StartUpTableHoldsTheFixedAndRegisteredClasses)
{
    struct Case
    {
        int mIndex;
        const char* mName;
    };
    // Index -1 is the "None" entry. The other indexes mix fixed classes (1 to 3) with ones filled
    // in at startup registration, such as 67 for the key reducer.
    const Case kCases[] = {{-1, "None"},
                           {1, "KObject"},
                           {2, "KPlug"},
                           {3, "KFbxNode_internal"},
                           {20, "KProperty"},
                           {23, "KObjectList"},
                           {26, "KFbxCharacter_Internal"},
                           {67, "KFCurveFilterKeyReducer"}};
    for (const Case& lCase : kCases)
    {
        KPlugClassInfo* lInfo = KPlugClassGetInfo(lCase.mIndex);
        ASSERT_NE(lInfo, nullptr) << lCase.mIndex;
        EXPECT_STREQ(lInfo->mName, lCase.mName);
        EXPECT_EQ(lInfo->GetIndex(), lCase.mIndex);
    }
    // Index 0 is an empty slot with neither info nor filter. Index 699 is also answered with null
    // rather than read.
    EXPECT_EQ(KPlugClassGetInfo(0), nullptr);
    EXPECT_EQ(KPlugClassGetFilter(0), nullptr);
    EXPECT_EQ(KPlugClassGetInfo(699), nullptr);
}

TEST(KPlugClassTest, IsFollowsAncestorsWhateverTheirRegistrationOrder)
{
    // KFbxMesh_internal (15) derives through KFbxGeometry_internal (8),
    // KFbxNodeAttribute_internal (11) and KFbxObject_internal (25), registered
    // partly before and partly after it.
    const KPlugClassInfo& lMesh = gPlugClassInfo_KFbxMesh_internal;
    EXPECT_TRUE(lMesh.Is(gPlugClassIndex_KFbxMesh_internal));
    EXPECT_TRUE(lMesh.Is(gPlugClassIndex_KFbxGeometry_internal));
    EXPECT_TRUE(lMesh.Is(gPlugClassIndex_KFbxObject_internal));
    EXPECT_TRUE(lMesh.Is(gPlugClassIndex_KObject));
    EXPECT_TRUE(lMesh.Is(gPlugClassIndex_KPlug));
    // Is must say no for classes that are not on the chain, such as KProperty beside the mesh
    // ancestors.
    EXPECT_FALSE(lMesh.Is(gPlugClassIndex_KProperty));
    EXPECT_FALSE(lMesh.Is(gPlugClassIndex_KFbxTakeNodeContainer_internal));
    // Is only walks upward: KObjectList counts as a KGenericObjectList, but KObject is not a
    // KObjectList even though the two are related.
    EXPECT_TRUE(gPlugClassInfo_KObjectList.Is(gPlugClassIndex_KGenericObjectList));
    EXPECT_FALSE(gPlugClassInfo_KObject.Is(gPlugClassIndex_KObjectList));
}

TEST(KPlugClassTest, FiltersAcceptTheirClassAndNoneAcceptsEverything)
{
    // Two plugs tagged with different classes, so the filters can be tried against a parent class
    // and a derived one.
    TestPlug lPlug(&gPlugClassInfo_KPlug);
    TestPlug lObjectLike(&gPlugClassInfo_KObject);
    struct Case
    {
        int mFilterIndex;
        const KPlug* mPlug;
        bool mAccepted;
    };
    // Filter -1 accepts anything, even null. Class filters reject null. Filter 2 accepts the
    // KObject-tagged plug because KObject is a KPlug, while filter 1 rejects a plain KPlug.
    const Case kCases[] = {
        {-1, nullptr, true},     {-1, &lPlug, true},  {2, &lPlug, true},
        {2, &lObjectLike, true}, {2, nullptr, false}, {1, &lPlug, false},
        {1, &lObjectLike, true}, {1, nullptr, false}, {20, &lObjectLike, false},
    };
    for (const Case& lCase : kCases)
    {
        KPlugFilter* lFilter = KPlugClassGetFilter(lCase.mFilterIndex);
        ASSERT_NE(lFilter, nullptr);
        EXPECT_EQ(lFilter->Accept(lCase.mPlug), lCase.mAccepted) << "filter " << lCase.mFilterIndex;
    }
    // The filter returned for index 1 is the one held inside KObject's class info. Comparing it
    // with another class's filter or with null gives false.
    EXPECT_TRUE(KPlugClassGetFilter(1)->IsEqual(&gPlugClassInfo_KObject.mFilter));
    EXPECT_FALSE(KPlugClassGetFilter(1)->IsEqual(KPlugClassGetFilter(2)));
    EXPECT_FALSE(KPlugClassGetFilter(1)->IsEqual(nullptr));
    EXPECT_TRUE(KPlugClassGetFilter(20)->IsClassIndex(20));
}

TEST(KPlugClassTest, RegisteringBeyondTheTableAnswersMinusOneAndChangesNothing)
{
    PlugSystemScope lSystem;
    // Both an index past the table and a negative index other than -1 are refused with -1.
    EXPECT_EQ(KPlugClassRegister(&gPlugClassInfo_KPlug, 699), -1);
    EXPECT_EQ(KPlugClassRegister(&gPlugClassInfo_KPlug, -2), -1);

    // Fill the table with run-time classes; the plug system frees them when it stops.
    const int lFree = kPlugClassTableSize - KPlugClassGetCount();
    // The vector is sized once up front, so the &lIndexes[i] pointers given to each info stay
    // valid while the loop writes into it.
    std::vector<int> lIndexes(lFree);
    for (int i = 0; i < lFree; ++i)
    {
        KPlugClassInfo* lInfo = new KPlugClassInfo(&lIndexes[i], "Dynamic", &gPlugClassInfo_KObject, 0);
        lInfo->mDynamic = true;
        // Asking for -1 takes the next free slot. The first dynamic class lands at the old count,
        // kPlugClassTableSize - lFree, and each later one at the next index.
        lIndexes[i] = KPlugClassRegister(lInfo, -1);
        ASSERT_EQ(lIndexes[i], kPlugClassTableSize - lFree + i);
    }
    // A stack-allocated info that is not marked dynamic. Its rejection must leave the count at the
    // table size and the last slot still "Dynamic".
    KPlugClassInfo lExtra(&lIndexes[0], "Extra", nullptr, 0);
    EXPECT_EQ(KPlugClassRegister(&lExtra, -1), -1);
    EXPECT_EQ(KPlugClassGetCount(), kPlugClassTableSize);
    EXPECT_STREQ(KPlugClassGetInfo(kPlugClassTableSize - 1)->mName, "Dynamic");
}

TEST(KPlugHandleTest, HandleIsStableAndDiesWithItsPlugEvenAfterCellReuse)
{
    PlugSystemScope lSystem;
    TestPlug* lFirst = new TestPlug;
    KPlugHandle* lCell = lFirst->GetHandle();
    ASSERT_NE(lCell, nullptr);
    // The serial is kept so the test can later show that reusing the cell changes it.
    const uint32_t lSerial = lCell->mSerial;
    // Asking again returns the same cell and leaves its serial alone.
    EXPECT_EQ(lFirst->GetHandle(), lCell);
    EXPECT_EQ(lCell->mSerial, lSerial);

    const HdlKObject lHandle = HdlKObject::Of(lFirst);
    EXPECT_TRUE(lHandle.IsAlive());
    EXPECT_EQ(lHandle.Get(), lFirst);
    delete lFirst;
    // Deleting the plug kills every handle taken from it, and Get then answers null.
    EXPECT_FALSE(lHandle.IsAlive());
    EXPECT_EQ(lHandle.Get(), nullptr);

    // The free list hands the same cell to the next plug, with a new serial.
    TestPlug lSecond;
    EXPECT_EQ(lSecond.GetHandle(), lCell);
    EXPECT_FALSE(lHandle.IsAlive());
    const HdlKObject lSecondHandle = HdlKObject::Of(&lSecond);
    EXPECT_TRUE(lSecondHandle.IsAlive());
    // The new serial differs from both the old one and the free tag, so the stale handle can never
    // match again.
    EXPECT_NE(lSecondHandle.mSerial, lSerial);
    EXPECT_NE(lSecondHandle.mSerial, kPlugHandleFreeTag);
}

TEST(KPlugHandleTest, HandlesOfAStoppedPlugSystemStayDeadAfterARestart)
{
    // The plug is built before any plug system is running, so the handle it gets depends on
    // whichever system is live when it is asked.
    TestPlug lPlug;
    HdlKObject lOld;
    {
        PlugSystemScope lSystem;
        lOld = HdlKObject::Of(&lPlug);
        ASSERT_TRUE(lOld.IsAlive());
    }
    // The old cell's memory went with the first pool: it is neither read nor
    // given back, and the plug takes a cell of the new pool.
    PlugSystemScope lSystem;
    EXPECT_FALSE(lOld.IsAlive());
    const HdlKObject lNew = HdlKObject::Of(&lPlug);
    EXPECT_TRUE(lNew.IsAlive());
    EXPECT_EQ(lNew.Get(), &lPlug);
}

TEST(KPlugHandleTest, NothingIsAliveWhileThePlugSystemIsStopped)
{
    TestPlug lPlug;
    // With no plug system running a plug has no cell, and a handle made from it is dead.
    EXPECT_EQ(lPlug.GetHandle(), nullptr);
    EXPECT_FALSE(HdlKObject::Of(&lPlug).IsAlive());
    EXPECT_FALSE(gNullHdlKObject.IsAlive());
    PlugSystemScope lSystem;
    // The null handle stays dead even once a system is running.
    EXPECT_FALSE(gNullHdlKObject.IsAlive());
}
