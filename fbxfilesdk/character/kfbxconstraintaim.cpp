// KFbxConstraintAim: the private part with the three object lists and the
// world-up type, and the public properties with their defaults.
#include "fbxfilesdk/character/kfbxconstraintaim.h"

#include <new>

#include "fbxfilesdk/foundation/knameat.h"
#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

namespace {

// Indexed by EAimConstraintWoldUpType value, so the five names must stay in the enum's order, from
// eAimAtSceneUp at 0 to eAimAtNone at 4.
const char* const kWorldUpTypeNames[] = {"Scene Up", "Object Up", "Object Rotation Up", "Vector", "None"};

// Enumeration text callback for WorldUpType. It ignores the plug and reads the same table as
// GetWorldUpTypeName, so both report one name per value.
const char* WorldUpTypeText(KPlug*, int pValue)
{
    return KFbxConstraintAim::GetWorldUpTypeName(pValue);
}

} // namespace

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintAim_internal::KFbxConstraintAim_internal(KFbxConstraintAim* pOwner)
    : KFbxConstraint_internal(pOwner), mWorldUpTypeValue(KFbxConstraintAim::eAimAtSceneUp)
{
    // The constrained-object list lists the objects it is connected to, while the aim-at and
    // world-up lists list their sources. Each name must match its FindHandle string in the public
    // constructor, or a new property gets made there instead.
    AddObjectList(ConstrainedObject, "Constrained Object", false, 1);
    AddObjectList(AimAtObject, "Aim At Object", true, -1);
    AddObjectList(WorldUpObject, "World Up Object", true, 1);
    // Binding comes first because MakeEnum works on a bound property. The pair behind it, defined
    // further down, stores into mWorldUpTypeValue, which starts at eAimAtSceneUp.
    KFBXCONSTRAINT_BIND(KFbxConstraintAim_internal, WorldUpType);
    MakeEnum(WorldUpType, &WorldUpTypeText);
}

KFbxConstraintAim_internal::~KFbxConstraintAim_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintAim_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintAim_internal;
}

KFBXCONSTRAINT_DEFINE_PAIR(KFbxConstraintAim_internal, KFbxConstraintAim::EAimConstraintWoldUpType, WorldUpType)

// ---------------------------------------------------------------------------
// KFbxConstraintAim

KFBXOBJECT_IMPLEMENT(KFbxConstraintAim)

KFbxConstraintAim::KFbxConstraintAim(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraintKind(pManager, pName)
{
    // ConstructKind makes the public mirrors of the private lists and WorldUpType, so it must run
    // before the FindHandle calls that pick those mirrors up.
    ConstructKind(new (std::nothrow) KFbxConstraintAim_internal(this), pName);
    Active = FindHandle("Active", DTBool);
    Active.Set(true);
    Lock = FindHandle("Lock", DTBool);
    Lock.Set(false);
    Weight = FindHandle("Weight", DTWeight);
    Weight.Set(kDefaultWeight);
    RotationOffset = FindHandle("RotationOffset", DTVector);
    RotationOffset.Set(fbxDouble3{{0.0, 0.0, 0.0}});
    AimAtObjects = FindHandle("Aim At Object", DTObject);
    ConstrainedObject = FindHandle("Constrained Object", DTObject);
    WorldUpType = FindHandle("WorldUpType", DTEnum);
    WorldUpType.Set(eAimAtSceneUp);
    WorldUpObject = FindHandle("World Up Object", DTObject);
    WorldUpVector = FindHandle("WorldUpVector", DTVector);
    WorldUpVector.Set(fbxDouble3{{0.0, 1.0, 0.0}});
    UpVector = FindHandle("UpVector", DTVector);
    UpVector.Set(fbxDouble3{{0.0, 1.0, 0.0}});
    AimVector = FindHandle("AimVector", DTVector);
    AimVector.Set(fbxDouble3{{1.0, 0.0, 0.0}});
    AffectX = FindHandle("AffectX", DTBool);
    AffectX.Set(true);
    AffectY = FindHandle("AffectY", DTBool);
    AffectY.Set(true);
    AffectZ = FindHandle("AffectZ", DTBool);
    AffectZ.Set(true);
}

KFbxConstraintAim::~KFbxConstraintAim() = default;

const char* KFbxConstraintAim::GetWorldUpTypeName(int pValue)
{
    return KNameAt(kWorldUpTypeNames, pValue);
}

KFbxConstraint::EConstraintType KFbxConstraintAim::GetConstraintType() const
{
    return eAIM;
}

void KFbxConstraintAim::SetOffset(KVector4 pOffset)
{
    // Only three components are kept: an offset of (10, 20, 30, 1) stores (10, 20, 30) in
    // RotationOffset.
    RotationOffset.Set(fbxDouble3{{pOffset[0], pOffset[1], pOffset[2]}});
}

KString KFbxConstraintAim::GetTypeName() const
{
    return KString("Aim");
}

void KFbxConstraintAim::AddChannels(KFbxTakeNode*) {}
