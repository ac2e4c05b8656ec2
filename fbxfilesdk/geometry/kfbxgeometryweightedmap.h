// KFbxGeometryWeightedMap, a scene object holding a weighted many-to-many
// relation between the elements of two geometries (a KWeightedMapping that
// the map owns). Copies are deep: two maps never share relation lists.
#ifndef FBXFILESDK_GEOMETRY_KFBXGEOMETRYWEIGHTEDMAP_H
#define FBXFILESDK_GEOMETRY_KFBXGEOMETRYWEIGHTEDMAP_H

#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/object/kfbxobject.h"
#include "fbxfilesdk/foundation/kmemoryowner.h"

class KFbxGeometryWeightedMap;
class KWeightedMapping;

class KFbxGeometryWeightedMap_internal : public KFbxObject_internal
{
public:
    explicit KFbxGeometryWeightedMap_internal(KFbxGeometryWeightedMap* pOwner);
    ~KFbxGeometryWeightedMap_internal() override;

    KPlugClassInfo* GetClassInfo() const override;
};

class KFbxGeometryWeightedMap : public KFbxObject
{
    KFBXOBJECT_DECLARE(KFbxGeometryWeightedMap, KFbxObject)

public:
    // Takes ownership of the mapping (null allowed) and deletes the one held before.
    void SetValues(KWeightedMapping* pValues);
    // The mapping, or null; it stays the map's.
    KWeightedMapping* GetValues() const { return mValues.get(); }

    // Afterwards this map holds a mapping of its own equal to the other's, or
    // none when the other has none. When memory runs out this map keeps what
    // it had.
    KFbxGeometryWeightedMap& Assign(const KFbxGeometryWeightedMap& pOther);

    KErrorState& GetErrorState() { return mError; }
    const KErrorState& GetErrorState() const { return mError; }

    // Kind 2 gives a copy with this map's name; other kinds null.
    KFbxObject* Clone(int pCloneType) const override;
    int GetNameSpaceType() const override;
    KFbxObject_internal* GetInternal() const override;
    void Construct() override;
    void DestroyDependents(bool pRecursive, bool pDependents) override;

private:
    KFbxGeometryWeightedMap_internal* mInternal;
    KMemoryOwner<KWeightedMapping> mValues;
    KErrorState mError;
};

#endif
