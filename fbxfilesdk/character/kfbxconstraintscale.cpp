// KFbxConstraintScale: its private part, which names the shared offset
// "Scaling", and the public handles over it.
#include "fbxfilesdk/character/kfbxconstraintscale.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintScale_internal::KFbxConstraintScale_internal(KFbxConstraintScale* pOwner)
    : KFbxConstraintTransfer_internal(pOwner, "Scaling")
{
}

KFbxConstraintScale_internal::~KFbxConstraintScale_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintScale_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintScale_internal;
}

// ---------------------------------------------------------------------------
// KFbxConstraintScale

KFBXOBJECT_IMPLEMENT(KFbxConstraintScale)

KFbxConstraintScale::KFbxConstraintScale(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraintTransfer(pManager, pName)
{
    // Hands the shared transfer setup the new private part, the Scaling handle and the "Scaling"
    // name. The private part received the same string, so SetOffset's target and the private
    // offset agree.
    ConstructTransfer(new (std::nothrow) KFbxConstraintScale_internal(this), pName, Scaling, "Scaling");
}

KFbxConstraintScale::~KFbxConstraintScale() = default;

KFbxConstraint::EConstraintType KFbxConstraintScale::GetConstraintType() const
{
    // eSCALE, value 3 of EConstraintType, identifies this kind.
    return eSCALE;
}

KString KFbxConstraintScale::GetTypeName() const
{
    // Scale constraints all report the type name "Scale From Scales".
    return KString("Scale From Scales");
}
