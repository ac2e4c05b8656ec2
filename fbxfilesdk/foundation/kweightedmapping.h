// KWeightedMapping: a weighted many-to-many relation between the elements of
// two index spaces, a source side and a destination side (for example surface
// control points and the mesh vertices they shape). Each relation is stored in
// the lists of both of its elements so that either direction is walked directly.
#ifndef FBXFILESDK_FOUNDATION_KWEIGHTEDMAPPING_H
#define FBXFILESDK_FOUNDATION_KWEIGHTEDMAPPING_H

#include "fbxfilesdk/foundation/kdynamicarray.h"

class KWeightedMapping
{
public:
    enum ESide
    {
        eSource = 0,
        eDestination = 1
    };

    // One relation as an element's list holds it: the element on the other side.
    struct KRelation
    {
        int mIndex;
        double mWeight;
    };

    KWeightedMapping(int pSourceCount, int pDestinationCount);
    ~KWeightedMapping();
    KWeightedMapping(const KWeightedMapping& pOther);
    // Replaces both sides by copies of the other's lists.
    KWeightedMapping& operator=(const KWeightedMapping& pOther);

    // Drops every relation and gives each side that many elements with empty
    // lists; false when memory ran out (the sides may then be shorter).
    bool Reset(int pSourceCount, int pDestinationCount);
    // Drops every element of both sides.
    void Clear();

    // Element and relation indices must lie within their side and list.
    int GetElementCount(ESide pSide) const;
    int GetRelationCount(ESide pSide, int pElement) const;
    KRelation& GetRelation(ESide pSide, int pElement, int pRelation);
    // Position in pElement's list of its first relation to pOtherIndex; -1 when none.
    int FindRelation(ESide pSide, int pElement, int pOtherIndex) const;
    // Relates source pSource to destination pDestination in both lists; false,
    // with neither list changed, when memory runs out.
    bool AddRelation(int pSource, int pDestination, double pWeight);
    // Sum of the element's weights, or of their absolute values.
    double GetWeightSum(ESide pSide, int pElement, bool pAbsolute) const;
    // Divides each element's weights by their sum (0 when the sum is 0) and
    // writes the same weight into each mirrored relation.
    void Normalize(ESide pSide, bool pAbsolute);

private:
    static ESide Other(ESide pSide) { return pSide == eSource ? eDestination : eSource; }
    KDynamicArray* List(ESide pSide, int pElement) const;
    const KRelation* Relations(ESide pSide, int pElement) const;
    void ClearSide(ESide pSide);
    bool InitSide(ESide pSide, int pCount);
    // Index in pElement's list of the pOccurrence-th relation to pOtherIndex; -1 when none.
    int FindOccurrence(ESide pSide, int pElement, int pOtherIndex, int pOccurrence) const;
    bool CopySides(const KWeightedMapping& pOther);

    KPointerArray mSides[2];
};

#endif
