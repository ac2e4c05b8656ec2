// The growable array of the vertex-cache file layer: its growth steps, strings that stay
// valid across growth, and clearing that keeps the storage.
#include "fbxfilesdk/components/awCache/awarray.h"

#include "fbxfilesdk/components/awCache/awstring.h"

#include <gtest/gtest.h>

#include <string>

using awOS::Array;
using awString::IString;

// Each case gives the capacity after that many appends: steps of 8 up to 32 (9 items take 16, 25
// take 32), then doubling (33 take 64, 65 take 128).
TEST(AwArray, GrowsBySteps)
{
    const struct
    {
        int32_t appends;
        int32_t capacity;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {24, 24}, {25, 32}, {32, 32}, {33, 64}, {65, 128}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.appends);
        Array a(awOS::PointerElementType);
        // values only supplies distinct addresses; the array stores the pointers, which is checked
        // by reading the last one back.
        int values[200];
        for (int32_t i = 0; i < c.appends; ++i)
        {
            ASSERT_TRUE(a.Append(&values[i]));
        }
        EXPECT_EQ(a.GetCount(), c.appends);
        EXPECT_EQ(a.GetCapacity(), c.capacity);
        EXPECT_EQ(*a.GetItemAs<void*>(c.appends - 1), &values[c.appends - 1]);
    }
}

TEST(AwArray, StringsSurviveGrowthAndClear)
{
    Array a(awOS::StringElementType);
    // Appending null to a string array fails.
    EXPECT_FALSE(a.Append(nullptr));
    for (int i = 0; i < 40; ++i)
    {
        IString s;
        // AppendCopy stores the array's own copy, so each string outlives the loop's s and the
        // array's growth to 64 slots.
        s.FormatNarrow("entry %d with a text long enough to live on the heap", i);
        ASSERT_TRUE(a.AppendCopy(&s));
    }
    EXPECT_EQ(std::u16string(a.GetItemAs<IString>(0)->GetData()),
              u"entry 0 with a text long enough to live on the heap");
    EXPECT_EQ(std::u16string(a.GetItemAs<IString>(39)->GetData()),
              u"entry 39 with a text long enough to live on the heap");
    EXPECT_EQ(a.GetItem(40), nullptr);
    EXPECT_EQ(a.GetItem(-1), nullptr);
    // Clear empties the array but keeps the 64 slots reached by 40 appends; only Free releases
    // them.
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetCapacity(), 64);
    const IString again(u"again");
    ASSERT_TRUE(a.AppendCopy(&again));
    EXPECT_EQ(a.GetCount(), 1);
    a.Free();
    EXPECT_EQ(a.GetCapacity(), 0);
}
