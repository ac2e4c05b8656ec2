// Plug class identity and weak handles. Every plug class has one record in a
// process-wide table under a small index; the index answers class tests and
// selects the class filter of connections and views. Beside it, a pool of
// handle cells lets objects refer to plugs that may be destroyed meanwhile.
#ifndef FBXFILESDK_OBJECT_KPLUGCLASS_H
#define FBXFILESDK_OBJECT_KPLUGCLASS_H

#include <atomic>
#include <cstdint>

class KPlug;
struct KFbxClassIdInfo;

// Restricts connections and views to one plug class. It reads the class index
// through the class's index variable, so it always sees the current index.
class KPlugFilter
{
public:
    constexpr explicit KPlugFilter(const int* pIndexCell) : mIndexCell(pIndexCell) {}
    virtual ~KPlugFilter() = default;

    // True for a plug of the filter's class; the "None" filter (index -1)
    // accepts everything, null included.
    virtual bool Accept(const KPlug* pPlug) const;
    // Accept for a connection entry that keeps pPublicClass (see
    // KPlug::GetPublicClass): a filter that can tell from the class answers
    // without reaching the plug.
    virtual bool AcceptEntry(const KPlug* pPlug, const KFbxClassIdInfo* pPublicClass) const;
    virtual bool IsClassIndex(int pIndex) const;
    virtual bool IsEqual(const KPlugFilter* pFilter) const;
    virtual int GetClassIndex() const;

private:
    const int* mIndexCell;
};

// One record per plug class.
struct KPlugClassInfo
{
    constexpr KPlugClassInfo(int* pIndexCell, const char* pName, KPlugClassInfo* pParent, int32_t pReserved)
        : mIndexCell(pIndexCell), mParent(pParent), mFilter(pIndexCell), mName(pName), mDynamic(false),
          mReserved(pReserved)
    {
    }

    int GetIndex() const { return *mIndexCell; }
    // True when this class is the class of pIndex or derives from it.
    bool Is(int pIndex) const;

    int* mIndexCell;
    KPlugClassInfo* mParent;
    KPlugFilter mFilter;
    const char* mName;
    // Set on records allocated at run time; the plug system frees them when it stops.
    bool mDynamic;
    // What the public classes make of this class's plugs, kept by that layer
    // on first use (0 while not known): it is asked of every entry a class
    // filter looks at. It sits in padding, so the record does not grow.
    mutable std::atomic<uint8_t> mPublicKind{0};
    int32_t mReserved;
};

// The classes registered at start-up: name, fixed index, parent. Their index
// variables and records are constant data, so no static initializer of another
// file can see them unset.
#define KPLUG_CLASS_LIST(X)                                                                                            \
    X(KFbxNode_internal, 3, KFbxTakeNodeContainer_internal)                                                            \
    X(KFbxScene_internal, 4, KFbxObject_internal)                                                                      \
    X(KFbxSkeleton_internal, 5, KFbxNodeAttribute_internal)                                                            \
    X(KFbxSkin_internal, 6, KFbxDeformer_internal)                                                                     \
    X(KFbxVertexCacheDeformer_internal, 7, KFbxDeformer_internal)                                                      \
    X(KFbxGeometry_internal, 8, KFbxNodeAttribute_internal)                                                            \
    X(KFbxTakeNodeContainer_internal, 9, KFbxObject_internal)                                                          \
    X(KFbxCluster_internal, 10, KFbxSubDeformer_internal)                                                              \
    X(KFbxNodeAttribute_internal, 11, KFbxObject_internal)                                                             \
    X(KFbxCache_internal, 12, KFbxObject_internal)                                                                     \
    X(KFbxLight_internal, 13, KFbxNodeAttribute_internal)                                                              \
    X(KFbxPose_internal, 14, KFbxObject_internal)                                                                      \
    X(KFbxMesh_internal, 15, KFbxGeometry_internal)                                                                    \
    X(KFbxTexture_internal, 16, KFbxTakeNodeContainer_internal)                                                        \
    X(KFbxConstraintSingleChainIK_internal, 17, KFbxConstraint_internal)                                               \
    X(KPlugList, 18, KPlug)                                                                                            \
    X(KDataPlug, 19, KPlug)                                                                                            \
    X(KProperty, 20, KPlug)                                                                                            \
    X(KPropertyObjectList, 21, KProperty)                                                                              \
    X(KObject, 1, KPlug)                                                                                               \
    X(KGenericObjectList, 22, KObject)                                                                                 \
    X(KObjectList, 23, KGenericObjectList)                                                                             \
    X(KFbxProperty_internal, 24, KFbxPlug_internal)                                                                    \
    X(KFbxObject_internal, 25, KObject)                                                                                \
    X(KFbxCharacter_Internal, 26, KFbxConstraint_internal)                                                             \
    X(KFbxMarker_internal, 27, KFbxNodeAttribute_internal)                                                             \
    X(KFCurveFilterMatrixConverter, 28, KFCurveFilter)                                                                 \
    X(KFbxSurfaceMaterial_internal, 29, KFbxTakeNodeContainer_internal)                                                \
    X(KFbxVideo_internal, 30, KFbxTakeNodeContainer_internal)                                                          \
    X(KFbxGenericNode_internal, 31, KFbxTakeNodeContainer_internal)                                                    \
    X(KFbxControlSetPlug_internal, 32, KFbxTakeNodeContainer_internal)                                                 \
    X(KFbxCharacterPose_internal, 33, KFbxObject_internal)                                                             \
    X(KFbxNurbsSurface_internal, 34, KFbxGeometry_internal)                                                            \
    X(KFbxCameraSwitcher_internal, 35, KFbxNodeAttribute_internal)                                                     \
    X(KFbxDeformer_internal, 36, KFbxTakeNodeContainer_internal)                                                       \
    X(KFbxShape_internal, 37, KFbxNodeAttribute_internal)                                                              \
    X(KFbxGeometryWeightedMap_internal, 38, KFbxObject_internal)                                                       \
    X(KFbxSubDeformer_internal, 39, KFbxTakeNodeContainer_internal)                                                    \
    X(KFbxNurb_internal, 40, KFbxGeometry_internal)                                                                    \
    X(KFbxPlug_internal, 41, KPlug)                                                                                    \
    X(KFbxNull_internal, 42, KFbxNodeAttribute_internal)                                                               \
    X(KFbxCamera_internal, 43, KFbxNodeAttribute_internal)                                                             \
    X(KFbxPatch_internal, 44, KFbxGeometry_internal)                                                                   \
    X(KFbxNurbsCurve_internal, 45, KFbxGeometry_internal)                                                              \
    X(KFbxBoundary_internal, 46, KFbxGeometry_internal)                                                                \
    X(KFbxTrimNurbsSurface_internal, 47, KFbxGeometry_internal)                                                        \
    X(KFbxOpticalReference_internal, 48, KFbxNodeAttribute_internal)                                                   \
    X(KFbxConstraintAim_internal, 49, KFbxConstraint_internal)                                                         \
    X(KFbxConstraintParent_internal, 50, KFbxConstraint_internal)                                                      \
    X(KFbxConstraintScale_internal, 51, KFbxConstraint_internal)                                                       \
    X(KFbxConstraintRotation_internal, 52, KFbxConstraint_internal)                                                    \
    X(KFbxConstraintPosition_internal, 53, KFbxConstraint_internal)                                                    \
    X(KFbxStreamOptions_internal, 54, KFbxObject_internal)                                                             \
    X(KFbxConstraint_internal, 55, KFbxTakeNodeContainer_internal)                                                     \
    X(KEntity, 56, KObjectSet)                                                                                         \
    X(KEntityList, 57, KGenericObjectList)                                                                             \
    X(KFCurveFilter, 58, KObject)                                                                                      \
    X(KFCurveFilterConstantKeyReducer, 59, KFCurveFilter)                                                              \
    X(KFCurveFilterUnroll, 60, KFCurveFilter)                                                                          \
    X(KFCurveFilterResample, 61, KFCurveFilter)                                                                        \
    X(KFCurveFilterGimbleKiller, 62, KFCurveFilter)                                                                    \
    X(KFCurveFilterTimeShiftAndScale, 63, KFCurveFilter)                                                               \
    X(KObjectSet, 64, KFBObject)                                                                                       \
    X(KFBObject, 65, KObject)                                                                                          \
    X(KFCurveFilterKeySync, 66, KFCurveFilter)                                                                         \
    X(KFCurveFilterKeyReducer, 67, KFCurveFilter)

#define KPLUG_CLASS_DECLARE(pName, pIndex, pParent)                                                                    \
    extern int gPlugClassIndex_##pName;                                                                                \
    extern KPlugClassInfo gPlugClassInfo_##pName;
KPLUG_CLASS_LIST(KPLUG_CLASS_DECLARE)
#undef KPLUG_CLASS_DECLARE

// The two records without a parent: KPlug (index 2) and "None" (index -1).
extern int gPlugClassIndex_KPlug;
extern KPlugClassInfo gPlugClassInfo_KPlug;
extern int gPlugClassIndex_None;
extern KPlugClassInfo gPlugClassInfo_None;

// Entries of the table, for indexes 0 to kPlugClassTableSize - 1 (and -1).
const int kPlugClassTableSize = 699;

// Stores pRecord at pIndex, or with -1 at the next free index. Returns the
// index used; -1 (and no change) when the table is full or pIndex is outside it.
int KPlugClassRegister(KPlugClassInfo* pRecord, int pIndex);
// The record at pIndex; null for an empty entry or an index outside the table.
KPlugClassInfo* KPlugClassGetInfo(int pIndex);
// The filter of the record at pIndex; null for an empty entry. -1 gives "None".
KPlugFilter* KPlugClassGetFilter(int pIndex);
// The next free index of the table.
int KPlugClassGetCount();

// A weak-handle cell. A free cell carries kPlugHandleFreeTag as its serial.
struct KPlugHandle
{
    uint32_t mSerial;
    KPlug* mPlug;
    KPlugHandle* mNextFree;
};

const uint32_t kPlugHandleFreeTag = 0x5A5A5A5Au;
const int kPlugHandleChunkSize = 10240;

// A weak reference to a plug: it reads as dead once the plug is gone, also when
// its cell has since been given to another plug.
struct HdlKObject
{
    uint32_t mSerial;
    KPlugHandle* mCell;

    HdlKObject() : mSerial(0), mCell(nullptr) {}
    HdlKObject(uint32_t pSerial, KPlugHandle* pCell) : mSerial(pSerial), mCell(pCell) {}
    // The handle of pPlug (taking its cell on first use); the null handle for null.
    static HdlKObject Of(KPlug* pPlug);

    bool IsAlive() const;
    // The plug while alive, else null.
    KPlug* Get() const;
    bool operator==(const HdlKObject& pOther) const { return mSerial == pOther.mSerial && mCell == pOther.mCell; }
};

// The handle that refers to nothing.
extern const HdlKObject gNullHdlKObject;

// The plug system's use count: the first init creates the handle pool, the last
// release frees the dynamic class records and the pool.
void KPlugSystemInit();
void KPlugSystemRelease();
bool KPlugSystemIsRunning();

// Pool operations used by KPlug; null and no-op while the pool does not exist.
KPlugHandle* KPlugHandleTake(KPlug* pPlug);
void KPlugHandleRelease(KPlug* pPlug, KPlugHandle*& pCell);
// Whether pCell is pPlug's cell in the running pool; false for a cell kept from
// a pool that has been destroyed since.
bool KPlugHandleIsCurrent(const KPlug* pPlug, const KPlugHandle* pCell);

// The number of plugs alive in the process.
int KPlugGetLiveCount();
void KPlugCountConstructed();
void KPlugCountDestroyed();

#endif
