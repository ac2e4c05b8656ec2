// KFbxConstraintPosition: its private part, which names the shared offset
// "Translation", and the public handles over it.
#include "fbxfilesdk/character/kfbxconstraintposition.h"

#include <new>

#include "fbxfilesdk/object/kfbxsdkmanager.h"
#include "fbxfilesdk/object/kplugdestructonce.h"

// ---------------------------------------------------------------------------
// The private part

KFbxConstraintPosition_internal::KFbxConstraintPosition_internal(KFbxConstraintPosition* pOwner)
    : KFbxConstraintTransfer_internal(pOwner, "Translation")
{
}

KFbxConstraintPosition_internal::~KFbxConstraintPosition_internal()
{
    KPlugDestructOnce(*this);
}

KPlugClassInfo* KFbxConstraintPosition_internal::GetClassInfo() const
{
    return &gPlugClassInfo_KFbxConstraintPosition_internal;
}

// ---------------------------------------------------------------------------
// KFbxConstraintPosition

KFBXOBJECT_IMPLEMENT(KFbxConstraintPosition)

KFbxConstraintPosition::KFbxConstraintPosition(KFbxSdkManager* pManager, const char* pName)
    : KFbxConstraintTransfer(pManager, pName)
{
    // Gives the shared transfer setup the new private part together with the Translation handle
    // and the same "Translation" name the private part was given, so the handle and the private
    // offset use one name.
    ConstructTransfer(new (std::nothrow) KFbxConstraintPosition_internal(this), pName, Translation, "Translation");
}

KFbxConstraintPosition::~KFbxConstraintPosition() = default;

// The position kind is reported as ePOSITION, value 1 of EConstraintType.
KFbxConstraint::EConstraintType KFbxConstraintPosition::GetConstraintType() const
{
    return ePOSITION;
}

KString KFbxConstraintPosition::GetTypeName() const
{
    // This type name differs from the offset name "Translation". GetConstraintType above gives
    // ePOSITION for code that branches by kind.
    return KString("Position From Positions");
}
