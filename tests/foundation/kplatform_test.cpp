// Tests of the platform layer's huge-page memory: blocks come aligned to their
// size, zeroed and writable end to end, for sizes the system does not align by
// itself as well as for those it does.
#include "fbxfilesdk/foundation/kplatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(KPlatformTest, HugePagesComeAlignedToTheirSizeAndZeroed)
{
    const size_t lSizes[] = {size_t(64) << 10, size_t(2) << 20, size_t(8) << 20};
    for (size_t lSize : lSizes)
    {
        void* lBlocks[4] = {};
        for (void*& lBlock : lBlocks)
        {
            lBlock = KMapHugePages(lSize);
            ASSERT_NE(lBlock, nullptr) << lSize;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % lSize, 0u) << lSize;
            unsigned char* lBytes = static_cast<unsigned char*>(lBlock);
            EXPECT_EQ(lBytes[0], 0);
            EXPECT_EQ(lBytes[lSize - 1], 0);
            std::memset(lBytes, 0x5a, lSize);
        }
        for (void* lBlock : lBlocks)
        {
            KUnmapHugePages(lBlock, lSize);
        }
    }
}

} // namespace
