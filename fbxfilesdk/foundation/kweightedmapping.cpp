// KWeightedMapping: each side is a pointer array with one relation list
// (a KDynamicArray of KRelation) per element.
#include "fbxfilesdk/foundation/kweightedmapping.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "fbxfilesdk/foundation/kmemoryowner.h"

namespace {
// Used both for the two pointer arrays and for every relation list.
const int kGrowStep = 16;

// Adds one element's relation list to a side: empty, or a copy of pSource.
bool AddList(KPointerArray& pSide, const KDynamicArray* pSource)
{
    // With nothrow new a failed allocation gives null, which is caught on the next line; until
    // release, the owner object holds the list.
    KMemoryOwner<KDynamicArray> lList(new (std::nothrow) KDynamicArray(kGrowStep, sizeof(KWeightedMapping::KRelation)));
    // The copy is made only when a source list is given; a negative index from Add means the side
    // could not grow.
    if (!lList || (pSource && !lList->CopyFrom4ByteItems(*pSource)) || pSide.Add(lList.get()) < 0)
    {
        return false;
    }
    // The side holds the list from here on.
    lList.release();
    return true;
}
} // namespace

// Each side starts with one empty relation list per element.
KWeightedMapping::KWeightedMapping(int pSourceCount, int pDestinationCount)
    : mSides{KPointerArray(kGrowStep), KPointerArray(kGrowStep)}
{
    Reset(pSourceCount, pDestinationCount);
}

KWeightedMapping::~KWeightedMapping()
{
    Clear();
}

// Starts from empty sides so that CopySides' Clear finds nothing to delete.
KWeightedMapping::KWeightedMapping(const KWeightedMapping& pOther)
    : mSides{KPointerArray(kGrowStep), KPointerArray(kGrowStep)}
{
    CopySides(pOther);
}

KWeightedMapping& KWeightedMapping::operator=(const KWeightedMapping& pOther)
{
    // CopySides clears before copying, so copying onto itself would delete the very lists it
    // reads.
    if (this != &pOther)
    {
        CopySides(pOther);
    }
    return *this;
}

// Rebuilds source side then destination side; on an allocation failure it stops there, leaving
// only the lists added so far, and returns false.
bool KWeightedMapping::CopySides(const KWeightedMapping& pOther)
{
    Clear();
    for (ESide lSide : {eSource, eDestination})
    {
        for (int i = 0; i < pOther.GetElementCount(lSide); ++i)
        {
            if (!AddList(mSides[lSide], pOther.List(lSide, i)))
            {
                return false;
            }
        }
    }
    return true;
}

// Returns false when a list cannot be allocated; the destination side is then empty or short.
bool KWeightedMapping::Reset(int pSourceCount, int pDestinationCount)
{
    Clear();
    return InitSide(eSource, pSourceCount) && InitSide(eDestination, pDestinationCount);
}

void KWeightedMapping::Clear()
{
    ClearSide(eSource);
    ClearSide(eDestination);
}

bool KWeightedMapping::InitSide(ESide pSide, int pCount)
{
    for (int i = 0; i < pCount; ++i)
    {
        if (!AddList(mSides[pSide], nullptr))
        {
            return false;
        }
    }
    return true;
}

void KWeightedMapping::ClearSide(ESide pSide)
{
    // Each element's list is deleted before the pointer array is cleared, since the array holds
    // only raw pointers.
    KPointerArray& lSide = mSides[pSide];
    for (int i = lSide.GetCount() - 1; i >= 0; --i)
    {
        delete static_cast<KDynamicArray*>(lSide[i]);
    }
    lSide.Clear();
}

KDynamicArray* KWeightedMapping::List(ESide pSide, int pElement) const
{
    // No range check: pElement must be between 0 and the side's element count minus 1.
    return static_cast<KDynamicArray*>(mSides[pSide][pElement]);
}

const KWeightedMapping::KRelation* KWeightedMapping::Relations(ESide pSide, int pElement) const
{
    return static_cast<const KRelation*>(List(pSide, pElement)->GetData());
}

int KWeightedMapping::GetElementCount(ESide pSide) const
{
    return mSides[pSide].GetCount();
}

int KWeightedMapping::GetRelationCount(ESide pSide, int pElement) const
{
    return List(pSide, pElement)->GetCount();
}

KWeightedMapping::KRelation& KWeightedMapping::GetRelation(ESide pSide, int pElement, int pRelation)
{
    return *static_cast<KRelation*>(List(pSide, pElement)->ItemAt(pRelation));
}

int KWeightedMapping::FindRelation(ESide pSide, int pElement, int pOtherIndex) const
{
    return FindOccurrence(pSide, pElement, pOtherIndex, 0);
}

int KWeightedMapping::FindOccurrence(ESide pSide, int pElement, int pOtherIndex, int pOccurrence) const
{
    const KRelation* lRelations = Relations(pSide, pElement);
    for (int i = 0; i < GetRelationCount(pSide, pElement); ++i)
    {
        // Post-decrement counts matches down: relations to [4, 7, 4] searched for 4 with
        // occurrence 1 give index 2.
        if (lRelations[i].mIndex == pOtherIndex && pOccurrence-- == 0)
        {
            return i;
        }
    }
    return -1;
}

bool KWeightedMapping::AddRelation(int pSource, int pDestination, double pWeight)
{
    KDynamicArray* lSourceList = List(eSource, pSource);
    KDynamicArray* lDestinationList = List(eDestination, pDestination);
    KRelation lForward = {pDestination, pWeight};
    KRelation lMirror = {pSource, pWeight};
    // The forward relation goes to the end of the source element's list.
    int lAt = lSourceList->InsertAt(lSourceList->GetCount(), &lForward);
    if (lAt < 0)
    {
        return false;
    }
    if (lDestinationList->InsertAt(lDestinationList->GetCount(), &lMirror) < 0)
    {
        // The mirror could not be stored, so the forward relation is taken back and both sides
        // keep the same pairs.
        lSourceList->RemoveAt(lAt);
        return false;
    }
    return true;
}

double KWeightedMapping::GetWeightSum(ESide pSide, int pElement, bool pAbsolute) const
{
    const KRelation* lRelations = Relations(pSide, pElement);
    double lSum = 0.0;
    for (int i = 0; i < GetRelationCount(pSide, pElement); ++i)
    {
        // With pAbsolute, weights -1 and 3 sum to 4 instead of 2.
        lSum += pAbsolute ? std::fabs(lRelations[i].mWeight) : lRelations[i].mWeight;
    }
    return lSum;
}

void KWeightedMapping::Normalize(ESide pSide, bool pAbsolute)
{
    ESide lOther = Other(pSide);
    for (int lElement = 0; lElement < GetElementCount(pSide); ++lElement)
    {
        // Taken once before the loop, because the loop overwrites the weights it sums.
        double lSum = GetWeightSum(pSide, lElement, pAbsolute);
        int lCount = GetRelationCount(pSide, lElement);
        for (int i = 0; i < lCount; ++i)
        {
            KRelation& lRelation = GetRelation(pSide, lElement, i);
            // Weights 1 and 3 (sum 4) become 0.25 and 0.75; a zero sum sets every weight of the
            // element to 0.
            double lWeight = lSum == 0.0 ? 0.0 : lRelation.mWeight / lSum;
            if (pAbsolute)
            {
                // With absolute sums, -1 and 3 give -0.25, stored as 0.25, and 0.75.
                lWeight = std::fabs(lWeight);
            }
            lRelation.mWeight = lWeight;

            // The k-th relation to an element pairs with that element's k-th
            // relation back, so repeated pairs each update their own mirror.
            int lTarget = lRelation.mIndex;
            // An index outside the other side has no list to mirror into, so only this side
            // changes.
            if (lTarget < 0 || lTarget >= GetElementCount(lOther))
            {
                continue;
            }
            int lOccurrence = 0;
            // Counts earlier relations of this element to the same target, so that the k-th one
            // updates the k-th mirror.
            for (int j = 0; j < i; ++j)
            {
                if (GetRelation(pSide, lElement, j).mIndex == lTarget)
                {
                    ++lOccurrence;
                }
            }
            // The mirror is the relation in the target's list whose index points back at lElement.
            int lMirror = FindOccurrence(lOther, lTarget, lElement, lOccurrence);
            if (lMirror >= 0)
            {
                GetRelation(lOther, lTarget, lMirror).mWeight = lWeight;
            }
        }
    }
}
