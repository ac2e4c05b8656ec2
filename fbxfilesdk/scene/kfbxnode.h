// KFbxNode, the element of the scene graph: its hierarchy, attributes, targets
// and display state (connections of the object model), its typed transform
// properties, pivot sets and active-pivot record, the evaluation of its local
// and global transforms per take with their caches, and its channels per take.
#ifndef FBXFILESDK_SCENE_KFBXNODE_H
#define FBXFILESDK_SCENE_KFBXNODE_H

#include <cstdint>
#include <memory>

#include "fbxfilesdk/animation/kfbxtakenodecontainer.h"
#include "fbxfilesdk/foundation/kdynamicarray.h"
#include "fbxfilesdk/foundation/kerror.h"
#include "fbxfilesdk/foundation/kmatrix.h"
#include "fbxfilesdk/foundation/kmemory.h"
#include "fbxfilesdk/foundation/ktime.h"
#include "fbxfilesdk/foundation/kvector.h"
#include "fbxfilesdk/object/kobjectlist.h"
#include "fbxfilesdk/object/kproperty.h"
#include "fbxfilesdk/scene/kfbxnodeactivepivots.h"
#include "fbxfilesdk/scene/kfbxtransforms.h"

class KFbxCamera;
class KFbxCameraSwitcher;
class KFbxGeometry;
class KFbxLight;
class KFbxMarker;
class KFbxMesh;
class KFbxNode;
class KFbxNodeAttribute;
class KFbxNodeLimits;
class KFbxNull;
class KFbxNurb;
class KFbxNurbsCurve;
class KFbxNurbsSurface;
class KFbxPatch;
class KFbxSkeleton;

// One pivot set: what a file says of the node's offsets, pivots and geometric
// transform. Set 0 drives the evaluation; set 1 is the second set older files carry.
struct KFbxNodePivotSet
{
    KFbxNodePivotSet();
    void Reset();

    KVector4 mRotationOffset;
    KVector4 mRotationPivot;
    KVector4 mPreRotation;
    KVector4 mPostRotation;
    KVector4 mScalingOffset;
    KVector4 mScalingPivot;
    KVector4 mGeometricTranslation;
    KVector4 mGeometricRotation;
    KVector4 mGeometricScaling;
    int32_t mRotationOrder;
    bool mRotationSpaceForLimitOnly;
    bool mQuaternionInterpolate;
    // 0: the set is in use; 1: it is not.
    int32_t mPivotState;
};

// The local T, R, S and the global result of one take. Each curve of the
// "T", "R", "S" channels keeps its own key-index hint, so that curves of
// different key counts do not restart each other's key search.
struct KFbxNodeTransformCache
{
    enum
    {
        eCurveCount = 9
    };

    KFbxNodeTransformCache();
    void Invalidate();

    // A value is kept for one time, one pivot set and, for the local values,
    // one limits flag; asking with another key computes it again.
    bool HoldsLocal(int pChannel, KTime pTime, bool pLimits, int pPivotSet, bool pTimed) const
    {
        return mLocalValid[pChannel] && (!pTimed || mLocalTime[pChannel] == pTime) &&
               mLocalLimits[pChannel] == pLimits && mLocalPivotSet[pChannel] == pPivotSet;
    }
    bool HoldsGlobal(KTime pTime, int pPivotSet, bool pTimed) const
    {
        return mGlobalValid && (!pTimed || mGlobalTime == pTime) && mGlobalPivotSet == pPivotSet;
    }

    int mKeyIndex[eCurveCount];
    KTime mLocalTime[3];
    bool mLocalValid[3];
    bool mLocalLimits[3];
    int mLocalPivotSet[3];
    KVector4 mLocal[3];
    bool mGlobalValid;
    KTime mGlobalTime;
    int mGlobalPivotSet;
    KFbxGlobalTransform mGlobal;
};

struct KFbxNodeMatrixCache
{
    KFbxNodeMatrixCache();
    void Invalidate() { mValid = -1; }

    int32_t mValid;
    KTransformMatrix mMatrix;
    KVector4 mTranslation;
    KTransformMatrix mRotation;
    KTransformMatrix mScaling;
};

// The record a character or its control set keeps on a node it refers to.
// Kinds: 0 character link, 1 control-set link, 2 effector, 3 auxiliary effector.
struct KFbxNodeCharacterLink
{
    bool operator==(const KFbxNodeCharacterLink& pOther) const
    {
        return mCharacter == pOther.mCharacter && mKind == pOther.mKind && mNodeId == pOther.mNodeId &&
               mSubIndex == pOther.mSubIndex;
    }

    KFbxObject* mCharacter;
    int32_t mKind;
    int32_t mNodeId;
    int32_t mSubIndex;
};

// The typed properties of a node, by kind, in registration order (the four
// animatable ones and the two target lists are made apart).
#define KFBXNODE_PROPERTIES_FIRST(X) X(Bool, QuaternionInterpolate)
#define KFBXNODE_PROPERTIES_MIDDLE(X)                                                                                  \
    X(Vector, RotationOffset)                                                                                          \
    X(Vector, RotationPivot)                                                                                           \
    X(Vector, ScalingOffset)                                                                                           \
    X(Vector, ScalingPivot)                                                                                            \
    X(Bool, TranslationActive)                                                                                         \
    X(Vector, TranslationMin)                                                                                          \
    X(Vector, TranslationMax)                                                                                          \
    X(Bool, TranslationMinX)                                                                                           \
    X(Bool, TranslationMinY)                                                                                           \
    X(Bool, TranslationMinZ)                                                                                           \
    X(Bool, TranslationMaxX)                                                                                           \
    X(Bool, TranslationMaxY)                                                                                           \
    X(Bool, TranslationMaxZ)                                                                                           \
    X(Order, RotationOrder)                                                                                            \
    X(Bool, RotationSpaceForLimitOnly)                                                                                 \
    X(Double, AxisLen)                                                                                                 \
    X(Vector, PreRotation)                                                                                             \
    X(Vector, PostRotation)                                                                                            \
    X(Bool, RotationActive)                                                                                            \
    X(Vector, RotationMin)                                                                                             \
    X(Vector, RotationMax)                                                                                             \
    X(Bool, RotationMinX)                                                                                              \
    X(Bool, RotationMinY)                                                                                              \
    X(Bool, RotationMinZ)                                                                                              \
    X(Bool, RotationMaxX)                                                                                              \
    X(Bool, RotationMaxY)                                                                                              \
    X(Bool, RotationMaxZ)                                                                                              \
    X(Double, RotationStiffnessX)                                                                                      \
    X(Double, RotationStiffnessY)                                                                                      \
    X(Double, RotationStiffnessZ)                                                                                      \
    X(Double, MinDampRangeX)                                                                                           \
    X(Double, MinDampRangeY)                                                                                           \
    X(Double, MinDampRangeZ)                                                                                           \
    X(Double, MaxDampRangeX)                                                                                           \
    X(Double, MaxDampRangeY)                                                                                           \
    X(Double, MaxDampRangeZ)                                                                                           \
    X(Double, MinDampStrengthX)                                                                                        \
    X(Double, MinDampStrengthY)                                                                                        \
    X(Double, MinDampStrengthZ)                                                                                        \
    X(Double, MaxDampStrengthX)                                                                                        \
    X(Double, MaxDampStrengthY)                                                                                        \
    X(Double, MaxDampStrengthZ)                                                                                        \
    X(Double, PreferedAngleX)                                                                                          \
    X(Double, PreferedAngleY)                                                                                          \
    X(Double, PreferedAngleZ)                                                                                          \
    X(Inherit, InheritType)                                                                                            \
    X(Bool, ScalingActive)                                                                                             \
    X(Vector, ScalingMin)                                                                                              \
    X(Vector, ScalingMax)                                                                                              \
    X(Bool, ScalingMinX)                                                                                               \
    X(Bool, ScalingMinY)                                                                                               \
    X(Bool, ScalingMinZ)                                                                                               \
    X(Bool, ScalingMaxX)                                                                                               \
    X(Bool, ScalingMaxY)                                                                                               \
    X(Bool, ScalingMaxZ)                                                                                               \
    X(Vector, GeometricTranslation)                                                                                    \
    X(Vector, GeometricRotation)                                                                                       \
    X(Vector, GeometricScaling)
#define KFBXNODE_PROPERTIES_LAST(X) KFBXNODE_PROPERTIES_LAST_SHARED(X) X(Int, DefaultAttributeIndex)
// Those whose default nearly every node keeps: all but the attribute index.
#define KFBXNODE_PROPERTIES_LAST_SHARED(X) X(Bool, Show) X(Bool, NegativePercentShapeSupport)

typedef bool KFbxNodeBoolValue;
typedef double KFbxNodeDoubleValue;
typedef int KFbxNodeIntValue;
typedef ERotationOrder KFbxNodeOrderValue;
typedef ETransformInheritType KFbxNodeInheritValue;
typedef KgeTVector KFbxNodeVectorValue;

// The setters of three-double values also receive the fourth component.
#define KFBXNODE_SETTER_ARGS_Bool bool pValue
#define KFBXNODE_SETTER_ARGS_Double double pValue
#define KFBXNODE_SETTER_ARGS_Int int pValue
#define KFBXNODE_SETTER_ARGS_Order ERotationOrder pValue
#define KFBXNODE_SETTER_ARGS_Inherit ETransformInheritType pValue
#define KFBXNODE_SETTER_ARGS_Vector KgeTVector pValue, double

class KFbxNode_internal : public KFbxTakeNodeContainer_internal
{
public:
    explicit KFbxNode_internal(KFbxNode* pOwner);
    ~KFbxNode_internal() override;

    KPlugClassInfo* GetClassInfo() const override;

    // Each property is bound to its pair: the setter stores, the getter answers.
    // Written out so that each can be found by its name; the definitions,
    // made from the property list, must match them.
    virtual void SetQuaternionInterpolate(bool pValue);
    virtual bool GetQuaternionInterpolate();
    virtual void SetRotationOffset(KgeTVector pValue, double);
    virtual KgeTVector GetRotationOffset();
    virtual void SetRotationPivot(KgeTVector pValue, double);
    virtual KgeTVector GetRotationPivot();
    virtual void SetScalingOffset(KgeTVector pValue, double);
    virtual KgeTVector GetScalingOffset();
    virtual void SetScalingPivot(KgeTVector pValue, double);
    virtual KgeTVector GetScalingPivot();
    virtual void SetTranslationActive(bool pValue);
    virtual bool GetTranslationActive();
    virtual void SetTranslationMin(KgeTVector pValue, double);
    virtual KgeTVector GetTranslationMin();
    virtual void SetTranslationMax(KgeTVector pValue, double);
    virtual KgeTVector GetTranslationMax();
    virtual void SetTranslationMinX(bool pValue);
    virtual bool GetTranslationMinX();
    virtual void SetTranslationMinY(bool pValue);
    virtual bool GetTranslationMinY();
    virtual void SetTranslationMinZ(bool pValue);
    virtual bool GetTranslationMinZ();
    virtual void SetTranslationMaxX(bool pValue);
    virtual bool GetTranslationMaxX();
    virtual void SetTranslationMaxY(bool pValue);
    virtual bool GetTranslationMaxY();
    virtual void SetTranslationMaxZ(bool pValue);
    virtual bool GetTranslationMaxZ();
    virtual void SetRotationOrder(ERotationOrder pValue);
    virtual ERotationOrder GetRotationOrder();
    virtual void SetRotationSpaceForLimitOnly(bool pValue);
    virtual bool GetRotationSpaceForLimitOnly();
    virtual void SetAxisLen(double pValue);
    virtual double GetAxisLen();
    virtual void SetPreRotation(KgeTVector pValue, double);
    virtual KgeTVector GetPreRotation();
    virtual void SetPostRotation(KgeTVector pValue, double);
    virtual KgeTVector GetPostRotation();
    virtual void SetRotationActive(bool pValue);
    virtual bool GetRotationActive();
    virtual void SetRotationMin(KgeTVector pValue, double);
    virtual KgeTVector GetRotationMin();
    virtual void SetRotationMax(KgeTVector pValue, double);
    virtual KgeTVector GetRotationMax();
    virtual void SetRotationMinX(bool pValue);
    virtual bool GetRotationMinX();
    virtual void SetRotationMinY(bool pValue);
    virtual bool GetRotationMinY();
    virtual void SetRotationMinZ(bool pValue);
    virtual bool GetRotationMinZ();
    virtual void SetRotationMaxX(bool pValue);
    virtual bool GetRotationMaxX();
    virtual void SetRotationMaxY(bool pValue);
    virtual bool GetRotationMaxY();
    virtual void SetRotationMaxZ(bool pValue);
    virtual bool GetRotationMaxZ();
    virtual void SetRotationStiffnessX(double pValue);
    virtual double GetRotationStiffnessX();
    virtual void SetRotationStiffnessY(double pValue);
    virtual double GetRotationStiffnessY();
    virtual void SetRotationStiffnessZ(double pValue);
    virtual double GetRotationStiffnessZ();
    virtual void SetMinDampRangeX(double pValue);
    virtual double GetMinDampRangeX();
    virtual void SetMinDampRangeY(double pValue);
    virtual double GetMinDampRangeY();
    virtual void SetMinDampRangeZ(double pValue);
    virtual double GetMinDampRangeZ();
    virtual void SetMaxDampRangeX(double pValue);
    virtual double GetMaxDampRangeX();
    virtual void SetMaxDampRangeY(double pValue);
    virtual double GetMaxDampRangeY();
    virtual void SetMaxDampRangeZ(double pValue);
    virtual double GetMaxDampRangeZ();
    virtual void SetMinDampStrengthX(double pValue);
    virtual double GetMinDampStrengthX();
    virtual void SetMinDampStrengthY(double pValue);
    virtual double GetMinDampStrengthY();
    virtual void SetMinDampStrengthZ(double pValue);
    virtual double GetMinDampStrengthZ();
    virtual void SetMaxDampStrengthX(double pValue);
    virtual double GetMaxDampStrengthX();
    virtual void SetMaxDampStrengthY(double pValue);
    virtual double GetMaxDampStrengthY();
    virtual void SetMaxDampStrengthZ(double pValue);
    virtual double GetMaxDampStrengthZ();
    virtual void SetPreferedAngleX(double pValue);
    virtual double GetPreferedAngleX();
    virtual void SetPreferedAngleY(double pValue);
    virtual double GetPreferedAngleY();
    virtual void SetPreferedAngleZ(double pValue);
    virtual double GetPreferedAngleZ();
    virtual void SetInheritType(ETransformInheritType pValue);
    virtual ETransformInheritType GetInheritType();
    virtual void SetScalingActive(bool pValue);
    virtual bool GetScalingActive();
    virtual void SetScalingMin(KgeTVector pValue, double);
    virtual KgeTVector GetScalingMin();
    virtual void SetScalingMax(KgeTVector pValue, double);
    virtual KgeTVector GetScalingMax();
    virtual void SetScalingMinX(bool pValue);
    virtual bool GetScalingMinX();
    virtual void SetScalingMinY(bool pValue);
    virtual bool GetScalingMinY();
    virtual void SetScalingMinZ(bool pValue);
    virtual bool GetScalingMinZ();
    virtual void SetScalingMaxX(bool pValue);
    virtual bool GetScalingMaxX();
    virtual void SetScalingMaxY(bool pValue);
    virtual bool GetScalingMaxY();
    virtual void SetScalingMaxZ(bool pValue);
    virtual bool GetScalingMaxZ();
    virtual void SetGeometricTranslation(KgeTVector pValue, double);
    virtual KgeTVector GetGeometricTranslation();
    virtual void SetGeometricRotation(KgeTVector pValue, double);
    virtual KgeTVector GetGeometricRotation();
    virtual void SetGeometricScaling(KgeTVector pValue, double);
    virtual KgeTVector GetGeometricScaling();
    virtual void SetShow(bool pValue);
    virtual bool GetShow();
    virtual void SetNegativePercentShapeSupport(bool pValue);
    virtual bool GetNegativePercentShapeSupport();
    virtual void SetDefaultAttributeIndex(int pValue);
    virtual int GetDefaultAttributeIndex();

    // The target lists; null only when memory ran out for the properties.
    KPropertyObjectList* GetLookAtProperty();
    KPropertyObjectList* GetUpVectorProperty();

    // The pivot set pSet (0 or 1). Both sets are made together when one is
    // first written or handed out to be written; until then both hold the
    // defaults, which ReadPivotSet answers without making them.
    KFbxNodePivotSet& PivotSet(int pSet);
    const KFbxNodePivotSet& ReadPivotSet(int pSet) const;
    // Back to the defaults; nothing to do for sets not made.
    void ResetPivotSet(int pSet);
    // The typed values, both pivot sets and the active-pivot record back to
    // the class's defaults. What the node made for them is kept: limit
    // handles may point into its record.
    void RestoreDefaults();

    KFbxNode* mOwner;

    // The active-pivot record. Most nodes keep the initial one, or the one
    // whose limits the default properties give, which the class holds once:
    // a node makes its own on the first write (ActivePivots) and keeps it for
    // its life, so that limit handles may point into it.
    KFbxNodeActivePivots& ActivePivots();
    const KFbxNodeActivePivots& ReadActivePivots() const
    {
        return mActivePivots ? mActivePivots->mRecord : mLimitsSettled ? SettledActivePivots() : InitialActivePivots();
    }
    bool HasOwnActivePivots() const { return mActivePivots != nullptr; }
    // No typed value written apart from the defaults.
    bool HasOwnValues() const { return mValues != nullptr; }
    // For a node with neither values nor a record of its own: what bringing
    // the record to the default properties' limits does, without reading
    // them; true when the record read changed.
    bool SettleDefaultLimits();
    // Replaces the whole record; one the class holds is kept shared.
    void StoreActivePivots(const KFbxNodeActivePivots& pRecord);

    // A file gives nearly every node its local transform, which would make
    // those properties (and lay every promised slot) only to hold three
    // doubles each: while one of them is promised, the value written to it
    // is held here, and the property is made with it when first reached.
    // Channels as the node's take numbers them: 0 to 2 the local
    // translation, rotation and scaling (three doubles), 3 the visibility (one).
    void HoldChannelValue(int pChannel, const double* pValue);
    // The value held for that channel; null when none is.
    const double* HeldChannelValue(int pChannel) const;
    // The channel of the animated property promised and not made at that
    // index, numbered as above; -1 for any other index. Told by its slot, not
    // its name: asked for every animated line a file gives a node. The
    // channels' properties are the only animatable ones the node promises.
    int PromisedChannel(int pIndex) const;
    // The first index from pIndex whose promised property is animatable, or
    // -1 when none is. Only for an index past the made properties, where
    // every property is promised in the class's order.
    int NextAnimatablePromised(int pIndex) const;
    // For the bound property promised and not made at that index: the type
    // its handle's value has, which a file's line for it is read as; else
    // eFbxUndefined. Bound properties are made neither animatable nor user
    // ones, and without flag 8.
    EFbxType PromisedValueType(int pIndex) const;
    // For such a property, given a value as a line of that type is read (a
    // bool, an int for an int or an enum, a double, three doubles): true when
    // the property, made now, would answer that very value, so that writing
    // it would change nothing. False for any other index.
    bool PromisedValueHolds(int pIndex, const void* pValue);

protected:
    // Nearly every node keeps its properties' defaults and is never asked for
    // them as objects: each is made when first reached.
    void MakePromisedProperty(int pSlot) override;

private:
    template <class Value, auto pSet, auto pGet>
    KProperty* MakeBoundProperty(int pSlot);
    KProperty* MakeAnimatedProperty(int pSlot);
    KProperty* MakeTargetList(int pSlot);
    // PromisedValueHolds for a bound slot: the getter's value against the line's.
    template <class Value, auto pGet>
    bool HoldsBoundValue(const void* pValue);

    // The bound properties and target lists made so far: the node owns them,
    // the property list only holds them.
    KPointerArray mOwnedProperties;
    KPropertyObjectList* mLookAtProperty = nullptr;
    KPropertyObjectList* mUpVectorProperty = nullptr;
    std::unique_ptr<KFbxNodePivotSet[]> mPivotSets;
    static const KFbxNodeActivePivots& InitialActivePivots();
    // The initial record with the limits the default properties give.
    static const KFbxNodeActivePivots& SettledActivePivots();
    // Taken through the counted entry points, as the node itself is.
    struct OwnActivePivots : KMemoryCounted
    {
        KFbxNodeActivePivots mRecord;
    };
    std::unique_ptr<OwnActivePivots> mActivePivots;
    bool mLimitsSettled = false;

    // The values of the typed properties. Nearly every node keeps them all at
    // their defaults, which the class holds once; a node makes its own copy on
    // the first write that changes one.
    struct Values : KMemoryCounted
    {
        Values();
#define KFBXNODE_DECLARE_VALUE(pKind, pName) KFbxNode##pKind##Value m##pName{};
        KFBXNODE_PROPERTIES_FIRST(KFBXNODE_DECLARE_VALUE)
        KFBXNODE_PROPERTIES_MIDDLE(KFBXNODE_DECLARE_VALUE)
        KFBXNODE_PROPERTIES_LAST_SHARED(KFBXNODE_DECLARE_VALUE)
#undef KFBXNODE_DECLARE_VALUE
    };
    static const Values& DefaultValues();
    const Values& ReadValues() const { return mValues ? *mValues : DefaultValues(); }
    // The node's own copy, made from the defaults when missing; null when
    // memory for it was refused (the write is then lost).
    Values* WritableValues();
    std::unique_ptr<Values> mValues;
    // Set for every node that carries an attribute: kept apart from the defaults.
    int mDefaultAttributeIndexValue = -1;
    enum
    {
        eHeldChannelCount = 4,
        eHeldValueCount = 10
    };
    double mHeldChannelValues[eHeldValueCount] = {};
    // Bit k: a value is held for channel k.
    uint8_t mHeldChannels = 0;
};

class KFbxNode : public KFbxTakeNodeContainer
{
    KFBXOBJECT_DECLARE(KFbxNode, KFbxTakeNodeContainer)

public:
    enum EError
    {
        eTAKE_NODE_ERROR = 0,
        eNODE_NAME_CLASH,
        eMATERIAL_NAME_CLASH,
        eTEXTURE_NAME_CLASH,
        eINVALID_OBJECT,
        eCYCLIC_GRAPH,
        eNOT_A_CHILD,
        eINDEX_OUT_OF_RANGE,
        eATTRIBUTE_NOT_CONNECTED,
        eERROR_COUNT
    };

    // Told, for each link record of a node that goes, to clear the reference the
    // record describes in its character; installed by the character classes.
    typedef void (*CharacterLinkReleaser)(KFbxNode* pNode, const KFbxNodeCharacterLink& pLink);
    static void SetCharacterLinkReleaser(CharacterLinkReleaser pReleaser);

    KErrorState& GetErrorState() { return mError; }
    const char* GetError() const { return mError.GetLastErrorString(); }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }

    // Hierarchy.
    KFbxNode* GetParent() const;
    // Refuses (error 5) a node that is this node or one of its ancestors.
    bool AddChild(KFbxNode* pNode);
    KFbxNode* RemoveChild(KFbxNode* pNode);
    int GetChildCount(bool pRecursive = false) const;
    KFbxNode* GetChild(int pIndex) const;
    static KFbxNode* GetSrcNode(const KFbxObject* pObject, int pIndex);
    // Depth first, a child before its descendants and those before the next sibling.
    KFbxNode* FindChild(const char* pName, bool pRecursive = true, bool pInitialName = false) const;
    // Whether pUpper is pLower or lies above it through any of the parents a
    // file may have given a node. The search goes up from pLower and down from
    // pUpper in turns and ends when either side has nothing left, so it costs
    // the smaller of the two; it is a walk, and walks do not nest. Refused
    // the memory for its lists, it answers true, with the failure counted.
    static bool IsAboveOrSelf(const KFbxNode* pUpper, const KFbxNode* pLower);

    // Attributes.
    int GetNodeAttributeCount() const;
    KFbxNodeAttribute* GetNodeAttributeByIndex(int pIndex) const;
    int GetNodeAttributeIndex(const KFbxNodeAttribute* pAttribute) const;
    int GetDefaultNodeAttributeIndex() const;
    bool SetDefaultNodeAttributeIndex(int pIndex);
    KFbxNodeAttribute* GetNodeAttribute() const;
    KFbxNodeAttribute* SetNodeAttribute(KFbxNodeAttribute* pAttribute);
    bool AddNodeAttribute(KFbxNodeAttribute* pAttribute);
    KFbxNull* GetNull() const;
    KFbxMarker* GetMarker() const;
    KFbxSkeleton* GetSkeleton() const;
    KFbxGeometry* GetGeometry() const;
    KFbxMesh* GetMesh() const;
    KFbxNurb* GetNurb() const;
    KFbxPatch* GetPatch() const;
    KFbxNurbsCurve* GetNurbsCurve() const;
    KFbxNurbsSurface* GetNurbsSurface() const;
    KFbxCamera* GetCamera() const;
    KFbxCameraSwitcher* GetCameraSwitcher() const;
    KFbxLight* GetLight() const;

    // Targets.
    void SetLookAtTarget(KFbxNode* pNode);
    KFbxNode* GetLookAtTarget() const;
    void SetUpVectorTarget(KFbxNode* pNode);
    KFbxNode* GetUpVectorTarget() const;
    void SetPostTargetRotation(const KVector4& pVector) { mPostTargetRotation = pVector; }
    KVector4 GetPostTargetRotation() const { return mPostTargetRotation; }
    void SetUpTargetRotation(const KVector4& pVector) { mUpTargetRotation = pVector; }
    KVector4 GetUpTargetRotation() const { return mUpTargetRotation; }

    // Display state.
    void SetVisibility(bool pVisible);
    bool GetVisibility() const;
    void SetShadingMode(int pMode) { mShadingMode = pMode; }
    int GetShadingMode() const { return mShadingMode; }
    void SetMultiLayer(bool pMultiLayer) { mMultiLayer = pMultiLayer; }
    bool GetMultiLayer() const { return mMultiLayer; }
    void SetMultiTakeMode(int pMode) { mMultiTakeMode = pMode; }
    int GetMultiTakeMode() const { return mMultiTakeMode; }
    void SetCullingMode(int pMode) { mCullingMode = pMode; }
    int GetCullingMode() const { return mCullingMode; }
    void SetOldVersion(bool pOld) { mOldVersion = pOld; }
    bool IsOldVersion() const { return mOldVersion; }
    // The fields a model block sets beside its properties, shading and
    // visibility (version flag, layer and take modes, culling, target
    // rotations), as a new node holds them.
    void RestoreDefaultModelFields();
    bool IsAnyDescendantFlagSet(bool pRecursive) const;

    // Child names read from older files, resolved after reading.
    int AddChildName(const char* pName);
    const char* GetChildName(int pIndex) const;
    int GetChildNameCount() const { return mChildNames.GetCount(); }

    // Character links.
    int AddCharacterLink(KFbxObject* pCharacter, int pKind, int pNodeId, int pSubIndex);
    int FindCharacterLink(KFbxObject* pCharacter, int pKind, int pNodeId, int pSubIndex) const;
    int RemoveCharacterLink(KFbxObject* pCharacter, int pKind, int pNodeId, int pSubIndex);
    int GetCharacterLinkCount() const { return mCharacterLinks.GetCount(); }

    // Copies.
    KFbxNode& Assign(const KFbxNode& pOther);
    // Every property's value and flags back to what a new node holds, and
    // the pivot sets and active record with them; the properties the class
    // does not make (user properties, those a file or a caller added) go.
    // Attributes, targets and the fields that are no property stay.
    void RestoreDefaultProperties();

    // Pivot sets (pSet 0 or 1; set 0 also updates the active record).
    void SetRotationOffset(int pSet, const KVector4& pVector);
    KVector4& GetRotationOffset(int pSet);
    void SetRotationPivot(int pSet, const KVector4& pVector);
    KVector4& GetRotationPivot(int pSet);
    void SetScalingOffset(int pSet, const KVector4& pVector);
    KVector4& GetScalingOffset(int pSet);
    void SetScalingPivot(int pSet, const KVector4& pVector);
    KVector4& GetScalingPivot(int pSet);
    void SetPreRotation(int pSet, const KVector4& pVector);
    KVector4& GetPreRotation(int pSet);
    void SetPostRotation(int pSet, const KVector4& pVector);
    KVector4& GetPostRotation(int pSet);
    void SetGeometricTranslation(int pSet, const KVector4& pVector);
    KVector4 GetGeometricTranslation(int pSet) const;
    void SetGeometricRotation(int pSet, const KVector4& pVector);
    KVector4 GetGeometricRotation(int pSet) const;
    void SetGeometricScaling(int pSet, const KVector4& pVector);
    KVector4 GetGeometricScaling(int pSet) const;
    void SetRotationOrder(int pSet, ERotationOrder pOrder);
    void GetRotationOrder(int pSet, ERotationOrder& pOrder) const;
    void SetRotationSpaceForLimitOnly(int pSet, bool pOn);
    bool GetRotationSpaceForLimitOnly(int pSet) const;
    void SetQuaternionInterpolate(int pSet, bool pOn);
    bool GetQuaternionInterpolate(int pSet) const;
    void SetPivotState(int pSet, int pState);
    int GetPivotState(int pSet) const;

    void SetTransformationInheritType(ETransformInheritType pType);
    void GetTransformationInheritType(ETransformInheritType& pType) const;
    void SetRotationActive(bool pOn);
    void SetRotationActiveValue(bool pOn);
    bool GetRotationActive() const;
    KFbxNodeActivePivots& GetActivePivots();
    // The handles on the active record's limits, made when first asked for;
    // null when memory for them was refused or the node is being destroyed.
    // A change made through them invalidates the cached transforms of this
    // node and its descendants.
    KFbxNodeLimits* GetLimits() const;
    void ActivatePivotSet(int pSet);
    void ResetPivotSetRecursive(int pSet);
    void UpdatePivotsAndLimitsFromProperties();
    void UpdatePropertiesFromPivotsAndLimits();
    // A change of limits or inherit type made straight on the active record is
    // seen by the next evaluation only after this.
    void InvalidateTransformCaches();
    static const char* GetRotationOrderName(int pOrder);
    static const char* GetTransformInheritTypeName(int pType);

    // Transform evaluation.
    KTransformMatrix& GetGlobalFromCurrentTake(KTime pTime, int pPivotSet = 0);
    KTransformMatrix& GetGlobalFromDefaultTake(int pPivotSet = 0);
    KVector4& GetLocalTFromCurrentTake(KTime pTime, bool pApplyLimits = false);
    KVector4& GetLocalRFromCurrentTake(KTime pTime, bool pApplyLimits = false);
    KVector4& GetLocalSFromCurrentTake(KTime pTime, bool pApplyLimits = false);
    KVector4& GetLocalTFromDefaultTake(bool pApplyLimits = false);
    KVector4& GetLocalRFromDefaultTake(bool pApplyLimits = false);
    KVector4& GetLocalSFromDefaultTake(bool pApplyLimits = false);
    void UpdateLocalTRSFromCurrentTake(KTime pTime, bool pApplyLimits);
    void UpdateLocalTRSFromDefaultTake(bool pApplyLimits);
    void SetMatrixCacheFromMatrix(const KTransformMatrix& pMatrix);

    // Channels and takes.
    bool GetAnimationIntervalRecursive(KTime& pStart, KTime& pStop);
    bool SetDefaultTranslation(const KVector4& pVector);
    bool SetDefaultRotation(const KVector4& pVector);
    bool SetDefaultScaling(const KVector4& pVector);
    KVector4& GetDefaultTranslation(KVector4& pVector) const;
    KVector4& GetDefaultRotation(KVector4& pVector) const;
    KVector4& GetDefaultScaling(KVector4& pVector) const;

    // KFbxObject and KFbxTakeNodeContainer.
    void DestroyDependents(bool pRecursive, bool pDependents) override;
    int GetNameSpaceType() const override;
    KFbxObject* Clone(int pCloneType) const override;
    KFbxObject_internal* GetInternal() const override;
    KString GetTypeName() const override;
    void GetTypeFlags(KStringList& pFlags) const override;
    void AddChannels(KFbxTakeNode* pTakeNode) override;
    bool KeepDeferredTakeNode(KFbxProperty& pProperty, bool pCreatesChannel) override;
    bool KeepDeferredTakeNodeOfPrivate(KProperty* pMirror, bool pCreatesChannel) override;
    // While take 0 is promised: what PrivatePropertyAdded does for the
    // animated private property promised at that index, done without making
    // it (the channel takes the default the property is made with). False,
    // having done nothing, for any other index.
    bool KeepPromisedChannelDefault(int pIndex);
    // While the handles are only promised: the work each animatable handle
    // not settled yet would do if the handles were listed now (its channels),
    // done on its private property; those handles are then settled, so that
    // the private properties may be written as their handles would be. False
    // when that work made the handles after all.
    bool SettlePromisedHandles();
    // While the handles are only promised: writes pValue (of type pType) into
    // the private property of that name as its handle's Set would, channels
    // included, without making the handles; pAnswer is what Set would answer.
    // False, having written nothing, when only a handle can take the value.
    bool SetPromisedValue(const char* pName, const void* pValue, EFbxType pType, bool& pAnswer);
    // While take 0 is promised, for the animated property promised at that
    // index and not made: the type its value is read as (three doubles for a
    // local transform, one for the visibility), else eFbxUndefined.
    EFbxType PromisedChannelValueType(int pIndex) const;
    // The channel that property feeds (0 to 2 the transform's, 3 the
    // visibility) while it and take 0 are promised; -1 otherwise.
    int PromisedChannelAt(int pIndex) const;
    // For that property, given pValue of its type with the flags its making
    // gives (animatable, flag 8, not user): true when the node keeps the
    // value without making the property, as the value the property is made
    // with and, in take 0's channel defaults, as the write would have left
    // them. False, having kept nothing, when the property must be made.
    bool PromisedChannelKeeps(int pIndex, const void* pValue);
    // False when KeepDeferredTakeNode (a property of that name, false) keeps
    // the promised take whatever the property holds: the name reaches none of
    // the channels take 0 starts with.
    static bool NameReachesStartingChannels(const char* pName);
    // The same for a name of that length known to hold no '/'.
    static bool PlainNameReachesStartingChannels(const char* pName, size_t pLength);
    // The attribute whose channels the promised take 0 will hold once made
    // (they are built then, from what the attribute kept for them), or null;
    // always null once take 0 is made.
    KFbxNodeAttribute* GetAttributeOfPromisedChannels() const
    {
        return IsDefaultTakeNodeDeferred() ? mPromisedChannelsOf : nullptr;
    }
    // Only while take 0 is promised; null withdraws the promise.
    void PromiseAttributeChannels(KFbxNodeAttribute* pAttribute) { mPromisedChannelsOf = pAttribute; }
    bool SetCurrentTakeNode(const char* pName) override;
    bool SetCurrentTakeNodeByIndex(int pIndex) override;
    bool GetAnimationInterval(KTime& pStart, KTime& pStop) override;

    KFbxNode_internal* GetNodeInternal() const { return mInternal; }

private:
    // One walk over connections, which a file may have made cyclic: each node
    // is reached once. Walks do not nest.
    class Walk
    {
    public:
        Walk();
        // False when this walk has reached the node before.
        bool Visit(const KFbxNode* pNode) const;

    private:
        uint64_t mStamp;
    };

    // Visits the nodes below this one, each once, depth first: a node before
    // its descendants and those before its next sibling; only the children
    // when pRecursive is false. Answers the first node for which pVisit
    // answers true, or null. pVisit must not start a walk of its own.
    template <class Visit>
    KFbxNode* FindDescendant(Visit pVisit, bool pRecursive = true) const;
    // KeepPromisedChannelDefault's work for a channel (0 to 2 the
    // transform's, 3 the visibility) whose property is promised.
    void KeepHeldChannelDefault(int pChannel);
    // KeepDeferredTakeNode for a property of that name and data type whose
    // value pGet(pValue, pType) reads, answering false when it reads none.
    // pChannel is the channel the name feeds (-1 for none), which a caller
    // may know without comparing the name.
    template <class GetValue>
    bool KeepChannelDefault(const char* pName, int pChannel, const KFbxDataType& pDataType, GetValue pGet,
                            bool pCreatesChannel);

    enum EChannel
    {
        eT = 0,
        eR = 1,
        eS = 2
    };
    KVector4& GetLocalFromCurrentTake(EChannel pChannel, KTime pTime, bool pApplyLimits);
    KVector4& GetLocalFromDefaultTake(EChannel pChannel, bool pApplyLimits);
    void ApplyLimits(EChannel pChannel, KVector4& pValue) const;
    // Evaluates from the highest ancestor whose cache is stale down to this node.
    void EvaluateGlobal(KTime pTime, bool pCurrentTake, int pPivotSet);
    void ComposeGlobal(KFbxNodeTransformCache& pCache, KFbxNodeTransformCache* pParent, bool pCurrentTake, KTime pTime);
    void SetTarget(bool pLookAt, KFbxNode* pNode);
    KFbxNode* GetTarget(bool pLookAt) const;
    void ReleaseCharacterLinks();
    void CopyPivotSet(int pSet, const KFbxNode& pOther);
    // Links the default take's transform and visibility curves to this node's properties.
    void LinkDefaultTakeChannels();
    // The values the transform and visibility curves of take 0 are made with.
    void ReadChannelDefaults(float* pDefaults) const;
    // While take 0 is only promised: the values its channel pChannel would
    // give at any time, as its curves would hold them. False once it is made.
    bool ReadPromisedTransform(EChannel pChannel, KVector4& pValue) const;

    // The transform caches of the current take (0) and the default take (1),
    // made together when a transform is first evaluated: most nodes of a large
    // scene never are. None made reads as every result invalid.
    KFbxNodeTransformCache& TransformCache(bool pCurrentTake);
    bool HasValidGlobal() const;
    struct TransformCaches : KMemoryCounted
    {
        KFbxNodeTransformCache mTakes[2];
    };

    // What every connection, re-parenting and walk of the hierarchy reads of
    // a node, kept together at the front of its own part: one cache line of
    // the node serves them all.
    KFbxNode_internal* mInternal;
    std::unique_ptr<TransformCaches> mTransformCaches;
    mutable uint64_t mWalkStamp;
    // What a destroy reads of a node besides: right after, so that a node
    // taken apart among many others reaches the fewest cache lines.
    // Made when a matrix is first kept; none made reads as invalid.
    std::unique_ptr<KFbxNodeMatrixCache[]> mMatrixCaches;
    mutable KFbxNodeLimits* mLimits;
    // Set once the node let its limit handles go, never to make them again.
    bool mLimitsReleased = false;
    bool mOldVersion;
    bool mMultiLayer;
    bool mDescendantFlag;
    int mShadingMode;
    KPointerArray mChildNames;
    KDynamicArray mCharacterLinks;
    // Lookups that fail record their error too, const or not.
    mutable KErrorState mError;
    int mMultiTakeMode;
    // The pivot set in the active record while a global evaluation runs.
    int mEvaluatedPivotSet;
    int mCullingMode;
    KVector4 mPostTargetRotation;
    KVector4 mUpTargetRotation;
    // Until take 0 is made: the defaults its "T", "R", "S" (X, Y, Z each)
    // and "Visibility" curves would hold by now, as curves keep them.
    enum
    {
        eChannelDefaultCount = 10
    };
    float mChannelDefaults[eChannelDefaultCount];
    KFbxNodeAttribute* mPromisedChannelsOf = nullptr;
};

template <class Visit>
KFbxNode* KFbxNode::FindDescendant(Visit pVisit, bool pRecursive) const
{
    KPointerArray lStack;
    const Walk lWalk;
    lWalk.Visit(this);
    const KFbxNode* lNode = this;
    for (;;)
    {
        if (lNode == this || pRecursive)
        {
            // Pushed in reverse so that children come off the stack in index order.
            for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            {
                KFbxNode* lChild = lNode->GetChild(i);
                if (lWalk.Visit(lChild))
                {
                    lStack.Add(lChild);
                }
            }
        }
        if (lStack.GetCount() == 0)
        {
            return nullptr;
        }
        KFbxNode* lNext = static_cast<KFbxNode*>(lStack.RemoveLast());
        if (pVisit(lNext))
        {
            return lNext;
        }
        lNode = lNext;
    }
}

#endif
