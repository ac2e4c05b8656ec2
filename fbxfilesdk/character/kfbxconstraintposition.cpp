// KFbxConstraintPosition: the private part with its bound flags, object lists
// and animatable offset and weight, and the public handles over them.
#include "fbxfilesdk/character/kfbxconstraintposition.h"

#include <new>

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {
const double kDefaultWeight = 100.0;
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintPosition_internal::KFbxConstraintPosition_internal(KFbxConstraintPosition* pOwner)
    : KFbxConstraint_internal(pOwner), Translation(nullptr), Weight(nullptr), mAffectXValue(false),
      mAffectYValue(false), mAffectZValue(false), mActiveValue(false), mLockValue(false)
{
    KFBXCONSTRAINT_BIND(KFbxConstraintPosition_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintPosition_internal, Lock);
    AddObjectList(ConstrainedObject, "Constrained Object", false, 1);
    AddObjectList(Source, "Source", true, -1);
    KFBXCONSTRAINT_BIND(KFbxConstraintPosition_internal, AffectX);
    KFBXCONSTRAINT_BIND(KFbxConstraintPosition_internal, AffectY);
    KFBXCONSTRAINT_BIND(KFbxConstraintPosition_internal, AffectZ);
    Translation = AddDynamicProperty("Translation", gDataTypeVector);
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);
    if (Translation)
    {
        const double lZero[4] = {0.0, 0.0, 0.0, 1.0};
        Translation->SetDoubles(lZero);
    }
    if (Weight)
    {
        Weight->SetDouble(kDefaultWeight);
    }
}

KFbxConstraintPosition_internal::~KFbxConstraintPosition_internal()
{
    if (!HasStateFlag(eKPlugDestroying))
    {
        ResetStateFlag();
        Destruct();
    }
}

KPlugClassInfo* KFbxConstraintPosition_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintPosition_internal;
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintPosition_internal, bool, AffectX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintPosition_internal, bool, AffectY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintPosition_internal, bool, AffectZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintPosition_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintPosition_internal, bool, Lock)

// ---------------------------------------------------------------------------
// KFbxConstraintPosition

KFBXOBJECT_IMPLEMENT(KFbxConstraintPosition)

KFbxConstraintPosition::KFbxConstraintPosition(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
    mInternal = new (std::nothrow) KFbxConstraintPosition_internal(this);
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
    Translation = FindHandle("Translation", DTVector);
    Translation.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

KFbxConstraintPosition::~KFbxConstraintPosition() = default;

KFbxConstraint::EConstraintType KFbxConstraintPosition::GetConstraintType() const
{
    return ePOSITION;
}

void KFbxConstraintPosition::SetOffset(KVector4 pOffset)
{
    Translation.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintPosition::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintPosition::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintPosition::GetInternal() const
{
    return mInternal;
}

KString KFbxConstraintPosition::GetTypeName() const
{
    return KString("Position From Positions");
}

void KFbxConstraintPosition::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
