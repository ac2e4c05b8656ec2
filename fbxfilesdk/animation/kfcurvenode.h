// KFCurveNode: a node of an animation channel tree ("Transform" with "T", "R", "S",
// each with "X", "Y", "Z"), holding at most one KFCurve, an optional time-warp node
// and an optional chain of animation-layer nodes. A tree evaluates at a time into a
// flat array of doubles, depth first. Take nodes own the roots; readers, filters and
// layer merges edit the trees; the scene nodes evaluate them every frame.
#ifndef FBXFILESDK_ANIMATION_KFCURVENODE_H
#define FBXFILESDK_ANIMATION_KFCURVENODE_H

#include <cstdint>

#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kstring.h"
#include "fbxfilesdk/foundation/ktime.h"

class KDataType;
class KFbx;
class KFCurve;
class KPointerMap;
class KRotationOrder;
struct KMergeLayersOptions;

// Layer types: how a layer's values combine with the values beneath it.
enum
{
    KFCL_NOLAYER = 0,   // plain: added
    KFCL_ADD = 1,       // translation: added
    KFCL_EULER_XYZ = 2, // rotation: composed as rotations
    KFCL_MULT = 3,      // scaling: multiplied
    KFCL_QUAT = 4       // four-component rotation "X", "Y", "Z", "W": quaternion product
};

// Flag word of a node.
const uint32_t KFCN_BORROWED_CHILDREN = 0x08;
const uint32_t KFCN_LAYERABLE = 0x40;
const uint32_t KFCN_CACHE_ALWAYS = 0x80;

// Name, user name and data type of a node, shared by the node's copies.
class KFCurveNodeInfo : public KMemoryCounted
{
public:
    KFCurveNodeInfo(const char* pName, const char* pUserName, const KDataType* pDataType);

    KString mName;
    KString mUserName;
    const KDataType* mDataType;
    int32_t mReferenceCount;
};

class KFCurveNode : public KMemoryCounted
{
public:
    KFCurveNode(const char* pName, const char* pUserName, const KDataType* pDataType, int pLayerType = KFCL_NOLAYER,
                int pLayerID = 0);
    // Shares the source's record; takes its layer type, rotation order, quaternion
    // flag and evaluation cache, but none of its children, curve, warp or layers.
    explicit KFCurveNode(const KFCurveNode& pSource);
    KFCurveNode& operator=(const KFCurveNode&) = delete;
    virtual ~KFCurveNode();

    // Nodes of data type "TimeWarp" get no user name; the others are named twice.
    // The creating functions answer null when memory is refused.
    static KFCurveNode* Create(const char* pName, const KDataType* pDataType, int pLayerType = KFCL_NOLAYER,
                               int pLayerID = 0);
    static KFCurveNode* CreateCopy(const KFCurveNode* pSource);

    // Children. Borrowed children are taken out instead of deleted and keep their parent.
    virtual void Clear();
    virtual int Add(KFCurveNode* pChild);
    // Adds a new child, or deletes it and answers false when it is null (its
    // memory refused) or its place in the list is refused.
    bool AddOrDelete(KFCurveNode* pChild);
    virtual void Remove(int pIndex);
    virtual void Delete(int pIndex);
    virtual int GetCount() const;
    virtual KFCurveNode* Get(int pIndex) const;
    virtual bool IsChild(const KFCurveNode* pNode, bool pRecursive = false) const;
    virtual KFCurveNode* FindByDataType(const KDataType* pDataType) const;
    virtual int FindIndex(const KFCurveNode* pNode) const;
    virtual int FindIndexByName(const char* pName) const;
    virtual void SetParent(KFCurveNode* pParent);
    virtual KFCurveNode* GetParent() const;
    // Inserts before the first child whose name is not smaller, ignoring case.
    virtual int AddSortedByName(KFCurveNode* pChild);
    void DeleteChild(KFCurveNode* pChild);

    // Search.
    KFCurveNode* FindByDataTypeRecursive(const KDataType* pDataType) const;
    // A "/"-separated path; "T", "R" and "S" also match the local transform data types,
    // and a component may match anywhere below the node reached so far.
    KFCurveNode* FindByPath(const char* pPath) const;
    KFCurveNode* FindOrCreate(const char* pName, bool pWithCurve = true);
    // The curve of FindOrCreate(pName, true); null when memory is refused.
    KFCurve* FindOrCreateCurve(const char* pName);

    // Name and shared record.
    const char* GetName() const;
    const char* GetUserName() const;
    const KDataType* GetDataType() const;
    KFCurveNodeInfo* GetInfo() const { return mInfo; }
    void SetInfo(KFCurveNodeInfo* pInfo);

    // Curve and time warp. FCurveSet returns the former curve unless it was deleted.
    KFCurve* FCurveGet() const { return mCurve; }
    KFCurve* FCurveSet(KFCurve* pCurve, bool pDeleteOld = false);
    void FCurveReplace(KFCurve* pCurve);
    void CreateMissingFCurves();
    KFCurveNode* GetTimeWarp() const { return mTimeWarp; }
    void SetTimeWarp(KFCurveNode* pTimeWarp);
    int GetReferenceCount() const { return mReferenceCount; }

    // Layers.
    uint32_t GetFlags() const { return mFlags; }
    bool IsLayerable() const { return (mFlags & KFCN_LAYERABLE) != 0; }
    bool HasBorrowedChildren() const { return (mFlags & KFCN_BORROWED_CHILDREN) != 0; }
    int GetLayerType() const { return mLayerType; }
    int GetLayerID() const { return mLayerID; }
    int GetEffectiveLayerId(int pLayerID) const;
    KFCurveNode* GetNextLayer() const { return mNextLayer; }
    void SetNextLayer(KFCurveNode* pNode, bool pDeleteOld = true);
    KFCurveNode* GetLayerRoot() const { return mLayerRoot; }
    KFCurveNode* GetLayerNode(int pLayerID);
    void AddLayer(int pLayerID);
    KFCurveNode* InsertLayerNode(int pLayerID, bool pDeleteOld = true);
    void SetLayerType(int pLayerType, KFCurveNode* pLayerRoot = nullptr);
    int GetRotationOrder() const { return mRotationOrder; }
    void SetRotationOrder(int pOrder);
    bool GetQuaternionInterpolation() const { return mQuaternionInterpolation != 0; }
    void SetFlagOnAllLayers(int pFlag);
    bool ClearCache(int pLayerID, bool pWithLayers);
    void ClearLayerCaches();
    bool IsCacheValid() const { return mCacheState == kCacheValid; }
    // Drops the values cached by this node, its ancestors and the base nodes of its
    // layers: for code that changes the keys of the node's curve in place.
    void InvalidateCaches();

    // Copying and cloning.
    void CopyFromWithoutLayers(KFCurveNode* pSource, bool pMoveCurves = false);
    void CopyLayersFrom(KFCurveNode* pSource, bool pMoveCurves = false);
    void CopyFrom(KFCurveNode* pSource, bool pMoveCurves = false);
    KFCurveNode* CloneTree(bool pShareInfo, bool pCopyCurves, bool pNewEmptyCurves, int pLayerID);
    KFCurveNode* Clone(bool pShareInfo);

    // Queries over the tree. A channel mask holds one byte per channel (byte 0 the
    // node's own curve, byte i child i, each child reading from its own byte); null
    // chooses every channel.
    int KeyGetCount(bool pWithLayers = false) const;
    bool GetAnimationInterval(KTime& pStart, KTime& pStop) const;
    KTime GetPreviousKeyTime(KTime pTime, const bool* pChannelMask = nullptr) const;
    KTime GetNextKeyTime(KTime pTime, const bool* pChannelMask = nullptr, bool pWithLayers = false) const;

    // Key writing over the tree.
    double* KeyAppendValues(KTime pTime, double* pValues, bool pUnroll = false);
    void UnrollAgainstPreviousKey(double* pOut, const double* pValues, KTime pTime);
    // False when a rotation node lacks one of the curves the replacement reads,
    // or when memory was refused: every curve of the tree is then as it was.
    bool ReplaceKeysOverSpan(KFCurveNode* pSource, KTime pStart, KTime pStop, bool pExactSpan, bool pFillWhenEmpty,
                             KTime pOffset);
    // Turns and mirror flag that bring the Euler triple pA nearest pB.
    void GetUnrollOffsets(double* pOffsets, bool& pFlip, const double* pA, const double* pB) const;

    // Evaluation. Each writes at pValues and returns the position after its values.
    void Evaluate(double* pValues, KTime pTime, int* pKeyIndex = nullptr);
    double* EvaluateTree(double* pValues, KTime pTime, int* pKeyIndex, bool pCache);
    void EvaluateRotation(double* pValues, KTime pTime, int* pKeyIndex, bool pCache);
    double* EvaluateLayer(double* pValues, KTime pTime, int pLayerID, int* pKeyIndex = nullptr);
    double* EvaluatePlain(double* pValues, KTime pTime, int* pKeyIndex = nullptr);
    void GetNeutralValues(double* pValues) const;
    double* GetDefaultValues(double* pValues) const;
    // Values written by EvaluateTree on this node.
    int GetValueCount() const;

    // Layer combination; out may be base or layer.
    static void CombineLayer(const KFCurveNode* pNode, double* pOut, const double* pBase, const double* pLayer);
    static void CombineLayerAdd(const KFCurveNode* pNode, double* pOut, const double* pBase, const double* pLayer);
    static void CombineLayerMultiply(const KFCurveNode* pNode, double* pOut, const double* pBase, const double* pLayer);
    static void CombineLayerRotation(const KFCurveNode* pNode, double* pOut, const double* pBase, const double* pLayer);
    static void CombineLayerQuaternion(const KFCurveNode* pNode, double* pOut, const double* pBase,
                                       const double* pLayer);

    // Layer accumulation, key scans, stepped merge and layer extraction. Layer-id
    // lists and channel lists are KDynamicArray of int32_t; node lists hold nodes.
    static void AccumulateLayers(KFCurveNode* pLayer, double* pValues, KTime pTime, const KDynamicArray* pLayerIds,
                                 int pPosition, int* pKeyIndex);
    static void ScanKeyInterpolation(const KFCurveNode* pNode, uint32_t pMask, bool pWithLayers, bool& pAllMatch,
                                     bool& pAnyKey);
    static bool AllKeysHaveInterpolation(const KFCurveNode* pNode, uint32_t pMask, bool pWithLayers);
    static void MergeConstantLayers(KFCurveNode* pClone, KFCurveNode* pNode, KTime pStart, KTime pStop);
    static void CollectLayersAroundTarget(KFCurveNode* pNode, const KDynamicArray* pLayerIds, int pTargetLayerId,
                                          KPointerArray& pBelow, KPointerArray& pAbove);
    static void ExtractLayerValues(KFCurveNode* pNode, double* pValues, const double* pTargetValues, KTime pTime,
                                   const KPointerArray& pBelow, const KPointerArray& pAbove, int* pKeyIndex,
                                   const double* pPrevious);
    static void InvertLayerValues(const KFCurveNode* pNode, double* pOut, const double* pIn);
    // Turns a layered tree into plain curves over [pStart, pStop].
    static void MergeLayersOverSpan(KFCurveNode* pNode, const KDynamicArray* pLayerIds, int pTargetLayerId, int pFlags,
                                    KTime pStart, KTime pStop, KTime pStep, KFCurveNode* pDestination,
                                    KFCurveNode* pEvaluationTarget, bool pUseTimeWarp,
                                    const KMergeLayersOptions* pOptions);

    // Reading "Channel" records of an FBX file. FbxRetrieveChannel reads the
    // next "Channel" field of the current block into the matching child of
    // pParent (created when missing and pCreate is set) and returns it, or
    // null when no further channel is there; FbxRetrieveNew does the same
    // without a parent, creating. FbxInternalRetrieve reads the current
    // channel field's block into this node; FbxRetrieveLayerChannel makes the
    // "LayerChannel" of the block the base's next layer and returns it.
    static KFCurveNode* FbxRetrieveChannel(KFbx& pFile, KFCurveNode* pParent, bool pOnlyDefaults, bool pCreate,
                                           bool pWithColor);
    [[nodiscard]] static KFCurveNode* FbxRetrieveNew(KFbx& pFile, bool pOnlyDefaults, bool pWithColor);
    bool FbxInternalRetrieve(KFbx& pFile, bool pOnlyDefaults, bool pCreate, bool pWithColor);
    static KFCurveNode* FbxRetrieveLayerChannel(KFbx& pFile, KFCurveNode* pBase, bool pOnlyDefaults);

private:
    // A new node, or null when its memory or its name record is refused.
    static KFCurveNode* MakeNode(const char* pName, const char* pUserName, const KDataType* pDataType, int pLayerType,
                                 int pLayerID);

    // The time-warp set counts as one more user of each warp it holds.
    friend bool AddTimeWarpToSet(KPointerMap& pSet, int pId, KFCurveNode* pWarp);
    friend void ClearTimeWarpSet(KPointerMap& pSet);

    enum
    {
        kCacheInvalid = 1,
        kCacheValid = 2,
        kCacheSize = 4
    };

    void DetachFromParent();
    int CachedValueCount() const;
    int PlainValueCount() const;
    bool HasEulerCurves() const;
    void EvaluateEulerCurves(double* pValues, KTime pTime, int* pKeyIndex);
    void EvaluateEulerPlainPath(double* pValues, KTime pTime, int* pKeyIndex, bool pCache);
    bool EvaluateQuaternionPath(double* pValues, KTime pTime, int* pKeyIndex, double pFx);
    void CombineNextLayer(double* pStart, int pStartCount, KTime pTime, bool pCache);
    // ReplaceKeysOverSpan without putting the curves back after a refusal.
    bool ReplaceKeysOverSpanInTree(KFCurveNode* pSource, KTime pStart, KTime pStop, bool pExactSpan,
                                   bool pFillWhenEmpty, KTime pOffset);
    KFCurveNode* InsertLayerAfter(int pLayerID);
    void CollectPreviousKeyTime(KTime pTime, const bool* pMask, KTime& pBest, bool& pFound) const;
    void CollectNextKeyTime(KTime pTime, const bool* pMask, bool pWithLayers, KTime& pBest, bool& pFound) const;

    uint8_t mQuaternionInterpolation;
    KFCurveNodeInfo* mInfo;
    uint32_t mFlags;
    int32_t mReferenceCount;
    KPointerArray mChildren;
    KFCurve* mCurve;
    KFCurveNode* mTimeWarp;
    KFCurveNode* mNextLayer;
    KFCurveNode* mLayerRoot;
    KFCurveNode* mParent;
    int32_t mLayerType;
    int32_t mLayerID;
    int32_t mRotationOrder;
    int32_t mCacheState;
    double mCacheValues[kCacheSize];
    KTime mCacheTime;
};

// Four-component and array maths of the quaternion interpolation; every routine
// lets its output be one of its inputs.
double Length4d(const double* pA);
double Dot4d(const double* pA, const double* pB);
void Scale4d(double* pOut, const double* pA, double pScale);
void Add4d(double* pOut, const double* pA, const double* pB);
void AddArrayd(double* pOut, const double* pA, const double* pB, int pCount);
void ScaleArrayd(double* pOut, const double* pA, double pScale, int pCount);
void LerpArrayd(double* pOut, const double* pA, const double* pB, double pT, int pCount);
// The de Casteljau point at pT of the cubic Bezier with control points p0 to p3.
void BezierArrayd(double* pOut, const double* pP0, const double* pP1, const double* pP2, const double* pP3, double pT,
                  int pCount);
void RotationMatrixFromQuaternion(double* pMatrix, const double* pQuaternion);
void RotationMatrixFromEulerXYZ(double* pMatrix, double pX, double pY, double pZ);

// Euler continuity, in degrees. NearestEquivalentAngle is a plus the whole turns that
// bring it nearest b. ClosestEulerByAxes picks, of the two Euler solutions of a
// rotation, the one nearest the reference and answers whether it took the other one.
double NearestEquivalentAngle(double pA, double pB);
bool ClosestEulerByAxes(double* pOut, const double* pAngles, const double* pReference, int pAxis0, int pAxis1,
                        int pAxis2);
// For the spheric order the angles are kept as they are.
bool ClosestEuler(const KRotationOrder& pOrder, double* pOut, const double* pAngles, const double* pReference);

#endif
