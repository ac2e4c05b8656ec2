// A vertex-cache deformer with its caches: replacement, and copies that take
// the cache along. The cache layer stands beside the geometry, so these run
// with the file layer, which links both.
#include <gtest/gtest.h>

#include "fbxfilesdk/components/awCache/kfbxcache.h"
#include "fbxfilesdk/geometry/kfbxvertexcachedeformer.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using VertexCacheDeformerTest = objtest::ManagerTest;

// SetCache replaces the cache rather than adding one; a null argument leaves the current cache in
// place, and destroying a connected cache clears it.
TEST_F(VertexCacheDeformerTest, ANewCacheReplacesTheOldAndNullKeepsIt)
{
    KFbxVertexCacheDeformer* lDeformer = KFbxVertexCacheDeformer::Create(mManager, "v");
    KFbxCache* lFirst = KFbxCache::Create(mManager, "first");
    KFbxCache* lSecond = KFbxCache::Create(mManager, "second");
    lDeformer->SetCache(lFirst);
    EXPECT_EQ(lFirst, lDeformer->GetCache());
    // A null argument keeps lFirst connected, so clearing needs DisconnectCaches.
    lDeformer->SetCache(nullptr);
    EXPECT_EQ(lFirst, lDeformer->GetCache());
    lDeformer->SetCache(lSecond);
    EXPECT_EQ(lSecond, lDeformer->GetCache());
    // Setting lSecond disconnects lFirst, so exactly one cache source remains.
    EXPECT_EQ(1, lDeformer->GetSrcObjectCount(KFbxCache::ClassId));
    lDeformer->DisconnectCaches();
    EXPECT_EQ(nullptr, lDeformer->GetCache());

    lDeformer->SetCache(lFirst);
    lFirst->Destroy();
    // Once its connected cache object is destroyed, GetCache answers null.
    EXPECT_EQ(nullptr, lDeformer->GetCache());
}

TEST_F(VertexCacheDeformerTest, CopyTakesPropertiesCacheAndFlags)
{
    KFbxVertexCacheDeformer* lSource = KFbxVertexCacheDeformer::Create(mManager, "source");
    KFbxCache* lCache = KFbxCache::Create(mManager, "cache");
    lSource->SetCache(lCache);
    lSource->SetCacheChannel("points");
    lSource->SetActive(false);
    lSource->SetMultiLayer(true);
    lSource->GetErrorState().SetLastErrorId(0);

    KFbxVertexCacheDeformer* lTarget = KFbxVertexCacheDeformer::Create(mManager, "target");
    // The target starts with its own cache so the checks show that Assign replaces it: afterwards
    // the target holds only the source's cache, and the source keeps it too, so both deformers
    // share one cache object.
    lTarget->SetCache(KFbxCache::Create(mManager, "stale"));
    lTarget->Assign(*lSource);
    EXPECT_EQ(lCache, lTarget->GetCache());
    EXPECT_EQ(1, lTarget->GetSrcObjectCount(KFbxCache::ClassId));
    EXPECT_EQ(lCache, lSource->GetCache());
    EXPECT_STREQ("points", lTarget->GetCacheChannel().Buffer());
    EXPECT_FALSE(lTarget->IsActive());
    EXPECT_TRUE(lTarget->GetMultiLayer());
    EXPECT_EQ(0, lTarget->GetErrorState().GetLastErrorID());
    EXPECT_STREQ("Error", lTarget->GetErrorState().GetLastErrorString());

    // Clone with argument 2 gives a new deformer under the same name, sharing the source's cache
    // and channel.
    KFbxVertexCacheDeformer* lClone = static_cast<KFbxVertexCacheDeformer*>(lSource->Clone(2));
    ASSERT_NE(nullptr, lClone);
    EXPECT_STREQ("source", lClone->GetName());
    EXPECT_EQ(lCache, lClone->GetCache());
    EXPECT_STREQ("points", lClone->GetCacheChannel().Buffer());
    // Clone with argument 0 gives no object.
    EXPECT_EQ(nullptr, lSource->Clone(0));
}
} // namespace
