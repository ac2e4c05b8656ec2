// KFbxConstraintScale: the private part with its bound flags, object lists
// and animatable offset and weight, and the public handles over them.
#include "fbxfilesdk/character/kfbxconstraintscale.h"

#include <new>

#include "fbxfilesdk/object/kdatatype.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"

namespace {
const double kDefaultWeight = 100.0;
} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintScale_internal::KFbxConstraintScale_internal(KFbxConstraintScale* pOwner)
    : KFbxConstraint_internal(pOwner), Scaling(nullptr), Weight(nullptr), mAffectXValue(false), mAffectYValue(false),
      mAffectZValue(false), mActiveValue(false), mLockValue(false)
{
    KFBXCONSTRAINT_BIND(KFbxConstraintScale_internal, Active);
    KFBXCONSTRAINT_BIND(KFbxConstraintScale_internal, Lock);
    AddObjectList(ConstrainedObject, "Constrained Object", false, 1);
    AddObjectList(Source, "Source", true, -1);
    KFBXCONSTRAINT_BIND(KFbxConstraintScale_internal, AffectX);
    KFBXCONSTRAINT_BIND(KFbxConstraintScale_internal, AffectY);
    KFBXCONSTRAINT_BIND(KFbxConstraintScale_internal, AffectZ);
    Scaling = AddDynamicProperty("Scaling", gDataTypeVector);
    Weight = AddDynamicProperty("Weight", KDataTypeWeight);
    if (Scaling)
    {
        const double lZero[4] = {0.0, 0.0, 0.0, 1.0};
        Scaling->SetDoubles(lZero);
    }
    if (Weight)
    {
        Weight->SetDouble(kDefaultWeight);
    }
}

KFbxConstraintScale_internal::~KFbxConstraintScale_internal()
{
    if (!HasStateFlag(eKPlugDestroying))
    {
        ResetStateFlag();
        Destruct();
    }
}

KPlugClassInfo* KFbxConstraintScale_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintScale_internal;
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintScale_internal, bool, AffectX)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintScale_internal, bool, AffectY)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintScale_internal, bool, AffectZ)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintScale_internal, bool, Active)
KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintScale_internal, bool, Lock)

// ---------------------------------------------------------------------------
// KFbxConstraintScale

KFBXOBJECT_IMPLEMENT(KFbxConstraintScale)

KFbxConstraintScale::KFbxConstraintScale(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName), mInternal(nullptr)
{
    mInternal = new (std::nothrow) KFbxConstraintScale_internal(this);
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
    Scaling = FindHandle("Scaling", DTVector);
    Scaling.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    ConstraintSources = FindHandle("Source", DTObject);
}

KFbxConstraintScale::~KFbxConstraintScale() = default;

KFbxConstraint::EConstraintType KFbxConstraintScale::GetConstraintType() const
{
    return eSCALE;
}

void KFbxConstraintScale::SetOffset(KVector4 pOffset)
{
    Scaling.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

void KFbxConstraintScale::DestroyDependents(bool pRecursive, bool pDependents)
{
    KFbxConstraint::DestroyDependents(pRecursive, pDependents);
    mInternal = nullptr;
}

KFbxObject* KFbxConstraintScale::Clone(int pCloneType) const
{
    return CloneKind(pCloneType);
}

KFbxObject_internal* KFbxConstraintScale::GetInternal() const
{
    return mInternal;
}

KString KFbxConstraintScale::GetTypeName() const
{
    return KString("Scale From Scales");
}

void KFbxConstraintScale::AddChannels(KFbxTakeNode* pTakeNode)
{
    AddInternalPropertyChannels(pTakeNode);
}
