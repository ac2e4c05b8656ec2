// KFbxConstraintRotation: the private part with its bound flags, object lists
// and animatable offset and weight, and the public handles over them.
#include "fbxfilesdk/character/kfbxconstraintrotation.h"

#include <new>

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {
const double kDefaultWeight = 100.0;
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintRotation_internal::KFbxConstraintRotation_internal(KFbxConstraintRotation* pOwner)
    : KFbxConstraint_internal(pOwner), Rotation(nullptr), Weight(nullptr), mAffectXValue(false), mAffectYValue(false),
      mAffectZValue(false), mActiveValue(false), mLockValue(false)
{
    KFBXCONSTRAINT_BIND(KFbxConstraintRotation_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintRotation_internal, Lock);
    AddObjectList(ConstrainedObject, "Constrained Object", false, 1);
    AddObjectList(Source, "Source", true, -1);
    KFBXCONSTRAINT_BIND(KFbxConstraintRotation_internal, AffectX);
    KFBXCONSTRAINT_BIND(KFbxConstraintRotation_internal, AffectY);
    KFBXCONSTRAINT_BIND(KFbxConstraintRotation_internal, AffectZ);
    Rotation = AddDynamicProperty("Rotation", gDataTypeVector);
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);
    if (Rotation)
    {
        const double lZero[4] = {0.0, 0.0, 0.0, 1.0};
        Rotation->SetDoubles(lZero);
    }
    if (Weight)
    {
        Weight->SetDouble(kDefaultWeight);
    }
}

KFbxConstraintRotation_internal::~KFbxConstraintRotation_internal()
{
    if (!HasStateFlag(eKPlugDestroying))
    {
        ResetStateFlag();
        Destruct();
    }
}

KPlugClassInfo* KFbxConstraintRotation_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintRotation_internal;
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintRotation_internal, bool, AffectX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintRotation_internal, bool, AffectY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintRotation_internal, bool, AffectZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintRotation_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintRotation_internal, bool, Lock)

// ---------------------------------------------------------------------------
// KFbxConstraintRotation

KFBXOBJECT_IMPLEMENT(KFbxConstraintRotation)

KFbxConstraintRotation::KFbxConstraintRotation(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
    mInternal = new (std::nothrow) KFbxConstraintRotation_internal(this);
    ConstructKind(mInternal, pName);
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
    Rotation = FindHandle("Rotation", DTVector);
    Rotation.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

KFbxConstraintRotation::~KFbxConstraintRotation() = default;

KFbxConstraint::EConstraintType KFbxConstraintRotation::GetConstraintType() const
{
    return eROTATION;
}

void KFbxConstraintRotation::SetOffset(KVector4 pOffset)
{
    Rotation.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintRotation::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintRotation::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintRotation::GetInternal() const
{
    return mInternal;
}

KString KFbxConstraintRotation::GetTypeName() const
{
    return KString("Rotation From Rotations");
}

void KFbxConstraintRotation::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
