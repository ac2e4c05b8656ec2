// Tests of KWeightedMapping: mirrored relations, sums, normalising and copies.
#include "fbxfilesdk/foundation/kweightedmapping.h"

#include <gtest/gtest.h>

namespace {
typedef KWeightedMapping M;

// Reads the pK-th relation of pElement on pSide and checks the index it points to on the other
// side, and its weight.
void ExpectRelation(M& pMapping, M::ESide pSide, int pElement, int pK, int pIndex, double pWeight)
{
    const M::KRelation& lRelation = pMapping.GetRelation(pSide, pElement, pK);
    EXPECT_EQ(lRelation.mIndex, pIndex);
    EXPECT_DOUBLE_EQ(lRelation.mWeight, pWeight);
}
} // namespace

TEST(KWeightedMapping, RelationIsStoredOnBothSides)
{
    M lMapping(2, 3);
    EXPECT_EQ(lMapping.GetElementCount(M::eSource), 2);
    EXPECT_EQ(lMapping.GetElementCount(M::eDestination), 3);

    // AddRelation(source, destination, weight) stores the relation twice, in insertion order:
    // under the source with the destination's index, and under the destination with the source's
    // index.
    EXPECT_TRUE(lMapping.AddRelation(0, 2, 0.5));
    lMapping.AddRelation(1, 2, 0.25);
    ASSERT_EQ(lMapping.GetRelationCount(M::eSource, 0), 1);
    ExpectRelation(lMapping, M::eSource, 0, 0, 2, 0.5);
    ASSERT_EQ(lMapping.GetRelationCount(M::eDestination, 2), 2);
    ExpectRelation(lMapping, M::eDestination, 2, 0, 0, 0.5);
    ExpectRelation(lMapping, M::eDestination, 2, 1, 1, 0.25);
    EXPECT_EQ(lMapping.GetRelationCount(M::eDestination, 0), 0);

    // FindRelation returns the position, within the element's relation list, of the relation
    // pointing at the given index, or -1.
    EXPECT_EQ(lMapping.FindRelation(M::eDestination, 2, 1), 1);
    EXPECT_EQ(lMapping.FindRelation(M::eDestination, 2, 5), -1);
    EXPECT_EQ(lMapping.FindRelation(M::eSource, 1, 2), 0);
}

TEST(KWeightedMapping, NormalizeDividesBySumAndMirrors)
{
    struct Case
    {
        double mFirst, mSecond;
        bool mAbsolute;
        double mSum, mNewFirst, mNewSecond;
    } lCases[] = {
        {1, 3, false, 4, 0.25, 0.75}, {-1, 3, true, 4, 0.25, 0.75}, {-1, 3, false, 2, -0.5, 1.5},
        {-2, 2, false, 0, 0, 0},      {0, 0, true, 0, 0, 0},
    };
    // Normalize divides each element's weights by that element's sum and writes the result into
    // each mirror. With absolute set the sum uses magnitudes, so −1 and 3 give 4; without it the
    // sum is 2 and the weights become −0.5 and 1.5. A zero sum sets the weights to 0.
    for (const Case& lCase : lCases)
    {
        M lMapping(1, 2);
        lMapping.AddRelation(0, 0, lCase.mFirst);
        lMapping.AddRelation(0, 1, lCase.mSecond);
        EXPECT_DOUBLE_EQ(lMapping.GetWeightSum(M::eSource, 0, lCase.mAbsolute), lCase.mSum);

        lMapping.Normalize(M::eSource, lCase.mAbsolute);
        ExpectRelation(lMapping, M::eSource, 0, 0, 0, lCase.mNewFirst);
        ExpectRelation(lMapping, M::eSource, 0, 1, 1, lCase.mNewSecond);
        ExpectRelation(lMapping, M::eDestination, 0, 0, 0, lCase.mNewFirst);
        ExpectRelation(lMapping, M::eDestination, 1, 0, 0, lCase.mNewSecond);
    }
}

TEST(KWeightedMapping, NormalizingOneSideLeavesOtherSumsAlone)
{
    M lMapping(2, 1);
    lMapping.AddRelation(0, 0, 2);
    lMapping.AddRelation(1, 0, 2);
    lMapping.Normalize(M::eSource, false);
    // Each source had one relation, so both become 1 and so do their mirrors: the destination sum
    // becomes 2, not 1.
    EXPECT_DOUBLE_EQ(lMapping.GetWeightSum(M::eDestination, 0, false), 2.0);

    lMapping.Normalize(M::eDestination, false);
    // Normalising the destination halves both relations and mirrors 0.5 back to source 1.
    ExpectRelation(lMapping, M::eDestination, 0, 1, 1, 0.5);
    ExpectRelation(lMapping, M::eSource, 1, 0, 0, 0.5);
}

TEST(KWeightedMapping, RepeatedPairsUpdateEachMirrorOnce)
{
    M lMapping(1, 1);
    lMapping.AddRelation(0, 0, 1);
    // The same pair added twice makes two relations on each side; normalising 1 and 3 gives 0.25
    // and 0.75, and each mirror gets its own value.
    lMapping.AddRelation(0, 0, 3);
    lMapping.Normalize(M::eSource, false);
    ExpectRelation(lMapping, M::eDestination, 0, 0, 0, 0.25);
    ExpectRelation(lMapping, M::eDestination, 0, 1, 0, 0.75);
}

TEST(KWeightedMapping, NormalizeSkipsRelationsWithoutMirror)
{
    M lMapping(1, 2);
    lMapping.AddRelation(0, 0, 1);
    lMapping.AddRelation(0, 1, 1);
    // Edited through the modifiable relation: no mirror exists any more.
    lMapping.GetRelation(M::eSource, 0, 1).mIndex = 7;
    lMapping.Normalize(M::eSource, false);
    // The relation pointing at index 7 is still scaled to 0.5 but has no mirror to update, so
    // destination 1 keeps its weight of 1.0.
    ExpectRelation(lMapping, M::eSource, 0, 1, 7, 0.5);
    ExpectRelation(lMapping, M::eDestination, 0, 0, 0, 0.5);
    ExpectRelation(lMapping, M::eDestination, 1, 0, 0, 1.0);
}

TEST(KWeightedMapping, ResetAndCopyReplaceEverything)
{
    M lMapping(2, 2);
    lMapping.AddRelation(1, 1, 0.5);

    M lCopy(lMapping);
    // Assignment replaces the 5 × 5 counts with 2 × 2 along with the relations.
    M lAssigned(5, 5);
    lAssigned = lMapping;
    for (M* lMapped : {&lCopy, &lAssigned})
    {
        EXPECT_EQ(lMapped->GetElementCount(M::eSource), 2);
        EXPECT_EQ(lMapped->GetElementCount(M::eDestination), 2);
        ExpectRelation(*lMapped, M::eDestination, 1, 0, 1, 0.5);
    }
    lCopy.GetRelation(M::eSource, 1, 0).mWeight = 9;
    // Changing the copy's weight leaves the original's 0.5.
    ExpectRelation(lMapping, M::eSource, 1, 0, 1, 0.5);

    // Reset sets new counts and drops every relation; Clear then brings the counts to zero.
    lMapping.Reset(3, 5);
    EXPECT_EQ(lMapping.GetElementCount(M::eSource), 3);
    EXPECT_EQ(lMapping.GetElementCount(M::eDestination), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(lMapping.GetRelationCount(M::eDestination, i), 0);
    }

    lMapping.Clear();
    EXPECT_EQ(lMapping.GetElementCount(M::eSource), 0);
}
