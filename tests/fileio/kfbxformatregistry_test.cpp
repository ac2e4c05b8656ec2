// Tests of the format registry's process-wide lifetime.
#include "fbxfilesdk/fileio/kfbxformatregistry.h"

#include <gtest/gtest.h>

TEST(KFbxFormatRegistry, LivesFromFirstAcquireToLastRelease)
{
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);
    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);

    KFbxFormatRegistry::Acquire();
    KFbxFormatRegistry* lFirst = KFbxFormatRegistry::Get();
    ASSERT_NE(lFirst, nullptr);
    KFbxFormatRegistry::Acquire();
    EXPECT_EQ(KFbxFormatRegistry::Get(), lFirst);

    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), lFirst);
    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);

    // A released registry is created afresh by the next manager.
    KFbxFormatRegistry::Acquire();
    EXPECT_NE(KFbxFormatRegistry::Get(), nullptr);
    KFbxFormatRegistry::Release();
    EXPECT_EQ(KFbxFormatRegistry::Get(), nullptr);
}
