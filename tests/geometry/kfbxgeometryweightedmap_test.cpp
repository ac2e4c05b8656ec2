// Tests of geometry weighted maps: ownership of the mapping, and deep copies
// that survive the source's destruction in every combination of present and
// missing mappings.
#include "fbxfilesdk/geometry/kfbxgeometryweightedmap.h"

#include <gtest/gtest.h>

#include "fbxfilesdk/foundation/kweightedmapping.h"
#include "tests/object/kfbxsdkmanagertesting.h"

namespace {
using WeightedMapTest = objtest::ManagerTest;

// Builds a mapping of 2 source and 3 destination elements with two relations: source 0 to
// destination 2 at pWeight, and source 1 to destination 0 at 1 - pWeight. With pWeight 0.75 the
// second weight is 0.25, which the copy test reads back from the destination side. The caller
// receives the pointer and passes it to SetValues.
KWeightedMapping* MakeMapping(double pWeight)
{
    KWeightedMapping* lMapping = new KWeightedMapping(2, 3);
    lMapping->AddRelation(0, 2, pWeight);
    lMapping->AddRelation(1, 0, 1.0 - pWeight);
    return lMapping;
}

TEST_F(WeightedMapTest, NewMapHasNoMappingAndItsPrefix)
{
    KFbxGeometryWeightedMap* lMap = KFbxGeometryWeightedMap::Create(mManager, "m");
    ASSERT_NE(nullptr, lMap);
    EXPECT_EQ(nullptr, lMap->GetValues());
    // The class prefix "GeometryWeightedMap::" is put ahead of the name "m" given at creation.
    EXPECT_STREQ("GeometryWeightedMap::m", lMap->GetNameWithPrefix().Buffer());
    EXPECT_EQ(-1, lMap->GetErrorState().GetLastErrorID());
    // Replacing and dropping a mapping frees the former one (the leak checker
    // sees it otherwise).
    lMap->SetValues(MakeMapping(0.5));
    // This call replaces the 0.5 mapping. The 0.25 weight then read from source 0's first relation
    // shows that the newer mapping is the one held.
    lMap->SetValues(MakeMapping(0.25));
    EXPECT_EQ(0.25, lMap->GetValues()->GetRelation(KWeightedMapping::eSource, 0, 0).mWeight);
    lMap->SetValues(nullptr);
    EXPECT_EQ(nullptr, lMap->GetValues());
    // A mapping is left set at the end, so releasing the map itself also has a held mapping to
    // release.
    lMap->SetValues(MakeMapping(0.5));
}

TEST_F(WeightedMapTest, CopiesOwnTheirRelationsAndSurviveTheSource)
{
    // A case says whether the source and the target each hold a mapping before the target is
    // assigned from the source.
    struct Case
    {
        const char* mName;
        bool mSourceHasMapping;
        bool mTargetHasMapping;
    };
    // These are all four combinations of present and missing mappings on the two sides.
    const Case lCases[] = {
        {"both hold one", true, true},
        {"only the source holds one", true, false},
        {"only the target holds one", false, true},
        {"neither holds one", false, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        KFbxGeometryWeightedMap* lSource = KFbxGeometryWeightedMap::Create(mManager, "source");
        KFbxGeometryWeightedMap* lTarget = KFbxGeometryWeightedMap::Create(mManager, "target");
        if (lCase.mSourceHasMapping)
        {
            lSource->SetValues(MakeMapping(0.75));
        }
        if (lCase.mTargetHasMapping)
        {
            lTarget->SetValues(MakeMapping(0.1));
        }
        // Assign runs on a target that may already hold its own 0.1 mapping. That mapping must
        // give way to a copy of the source's mapping, or to none when the source has none.
        lTarget->Assign(*lSource);
        // Clone with kind 2 is the only kind that yields an object (see OnlyKindTwoClones), and
        // the clone keeps the source's name.
        KFbxGeometryWeightedMap* lClone = static_cast<KFbxGeometryWeightedMap*>(lSource->Clone(2));
        ASSERT_NE(nullptr, lClone);
        EXPECT_STREQ("source", lClone->GetName());
        // The source is destroyed before the copies are inspected, so the checks below pass only
        // if each copy holds relations of its own.
        lSource->Destroy();

        for (KFbxGeometryWeightedMap* lCopy : {lTarget, lClone})
        {
            KWeightedMapping* lValues = lCopy->GetValues();
            // When the source had no mapping, both copies must end with none, including a target
            // that held one before Assign.
            if (!lCase.mSourceHasMapping)
            {
                EXPECT_EQ(nullptr, lValues);
                continue;
            }
            ASSERT_NE(nullptr, lValues);
            EXPECT_EQ(2, lValues->GetElementCount(KWeightedMapping::eSource));
            EXPECT_EQ(3, lValues->GetElementCount(KWeightedMapping::eDestination));
            // This is an ASSERT because the next lines read relation 0 of source 0.
            ASSERT_EQ(1, lValues->GetRelationCount(KWeightedMapping::eSource, 0));
            EXPECT_EQ(2, lValues->GetRelation(KWeightedMapping::eSource, 0, 0).mIndex);
            EXPECT_EQ(0.75, lValues->GetRelation(KWeightedMapping::eSource, 0, 0).mWeight);
            // Destination 0's first relation is the one added from source 1, with weight 1 - 0.75
            // = 0.25.
            EXPECT_EQ(0.25, lValues->GetRelation(KWeightedMapping::eDestination, 0, 0).mWeight);
        }
        if (lCase.mSourceHasMapping)
        {
            // Changing one copy leaves the other alone.
            lTarget->GetValues()->GetRelation(KWeightedMapping::eSource, 0, 0).mWeight = 0.0;
            EXPECT_EQ(0.75, lClone->GetValues()->GetRelation(KWeightedMapping::eSource, 0, 0).mWeight);
        }
        lTarget->Destroy();
        lClone->Destroy();
    }
}

TEST_F(WeightedMapTest, OnlyKindTwoClones)
{
    KFbxGeometryWeightedMap* lMap = KFbxGeometryWeightedMap::Create(mManager, "m");
    // Kinds 0 and 1 give null; only kind 2, used in the copy test, produces a clone.
    EXPECT_EQ(nullptr, lMap->Clone(0));
    EXPECT_EQ(nullptr, lMap->Clone(1));
}
} // namespace
