// KFbxConstraintTransfer and its private part: the bound flags, object lists,
// animatable offset and weight of the position, rotation and scale
// constraints, and the public handles over them.
#include "fbxfilesdk/character/kfbxconstrainttransfer.h"

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

KFbxConstraintTransfer_internal::KFbxConstraintTransfer_internal(KFbxConstraint* pOwner, const char* pOffsetName)
    : KFbxConstraint_internal(pOwner), Offset(nullptr), Weight(nullptr), mAffectXValue(false), mAffectYValue(false),
      mAffectZValue(false), mActiveValue(false), mLockValue(false)
{
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, Lock);
    // ConstructTransfer later finds these two lists under exactly these names, "Constrained
    // Object" and "Source", so a renamed list here has to be renamed there too.
    AddObjectList(ConstrainedObject, "Constrained Object", false, 1);
    AddObjectList(Source, "Source", true, -1);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, AffectX);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, AffectY);
    KFBXCONSTRAINT_BIND(KFbxConstraintTransfer_internal, AffectZ);
    Offset = AddDynamicProperty(pOffsetName, gDataTypeVector);
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);
    // AddDynamicProperty can leave either pointer null, so each default is written only when its
    // property exists. The offset is given four doubles whose last is 1, while the public handle
    // set in ConstructTransfer is a three-double vector starting at zeros.
    if (Offset)
    {
        const double lZero[4] = {0.0, 0.0, 0.0, 1.0};
        Offset->SetDoubles(lZero);
    }
    if (Weight)
    {
        Weight->SetDouble(KFbxConstraint::kDefaultWeight);
    }
}

KFbxConstraintTransfer_internal::~KFbxConstraintTransfer_internal()
{
    KPlugDestructOnce(*this);
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, AffectX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, AffectY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, AffectZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintTransfer_internal, bool, Lock)

// ---------------------------------------------------------------------------
// KFbxConstraintTransfer

KFbxConstraintTransfer::KFbxConstraintTransfer(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraintKind(pManager, pName), mOffset(nullptr)
{
}

KFbxConstraintTransfer::~KFbxConstraintTransfer() = default;

void KFbxConstraintTransfer::ConstructTransfer(KFbxConstraintTransfer_internal* pInternal, const char* pName,
                                               KFbxTypedProperty<fbxDouble3>& pOffset, const char* pOffsetName)
{
    // Stored before anything else because SetOffset writes through this pointer; SetOffset must
    // not be called before ConstructTransfer has run.
    mOffset = &pOffset;
    ConstructKind(pInternal, pName);
    // The handles are looked up only after ConstructKind. Each Set gives the public default: locks
    // off, Active and all three axes on, offset zero, Weight at kDefaultWeight.
    Lock = FindHandle("Lock", DTBool);
    Lock.Set(false);
    Active = FindHandle("Active", DTBool);
    Active.Set(true);
    AffectX = FindHandle("AffectX", DTBool);
    AffectX.Set(true);
    AffectY = FindHandle("AffectY", DTBool);
    AffectY.Set(true);
    AffectZ = FindHandle("AffectZ", DTBool);
    AffectZ.Set(true);
    // pOffsetName has to match the name the private part gave its offset property, or this handle
    // does not reach that property.
    pOffset = FindHandle(pOffsetName, DTVector);
    pOffset.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

void KFbxConstraintTransfer::SetOffset(KVector4 pOffset)
{
    // Only the first three components are kept: (1, 2, 3, 1) sets the offset to (1, 2, 3).
    mOffset->Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintTransfer::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
